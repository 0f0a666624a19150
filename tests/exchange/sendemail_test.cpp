/*
 * Tests the mail sender from the built message outward. BuildMessage and its helpers turn a
 * MailMessage into a WireMessage, whose envelope and text are checked byte by byte. Next come the
 * port and host rules and the AuthRedactor. Then TSendEmail's retries, logging and background send
 * run through a scripted SmtpTransport installed with SetSmtpTransport. Last, whole sends go to a
 * loopback SMTP server that really speaks TLS and AUTH. Each fixture's SetUp clears the TSendEmail
 * from New and sets every setting and callback the tests read, and each TearDown puts back the
 * transport, the log hook and the 2000 ms retry pause.
 */
#include "exchange/sendemail.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "exchange/mimemessage.h"
#include "exchange/smtptest.h"
#include "kit/processtest.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::LoopbackSmtp;
using test::ReceivedMail;
using test::SmtpMode;
using test::SmtpServerOptions;
using test::TestCa;

// ---- The message ------------------------------------------------------------------------

MailMessage ClubMessage() {
  // Builds the message most tests start from: the sender is also the one To, there are two Bcc
  // recipients, and the subject, one Bcc name and the body hold letters outside ASCII. Encoding
  // and Bcc hiding are therefore both exercised by one message.
  MailMessage m;
  m.from = {"kansli@orion.se", "OK Orion"};
  m.to.push_back({"kansli@orion.se", "OK Orion"});
  // This Bcc name holds its own address in parentheses, so a search of the headers for the domain
  // also catches a Bcc name that leaked.
  m.bcc.push_back({"anna@example.se", "Anna Berg (anna@example.se)"});
  m.bcc.push_back({"bo@example.se", W("Bo Öst")});
  m.subject = W("Årsmöte");
  m.body = W("<p>Välkomna!</p>");
  return m;
}

// Cuts the text at the first empty line. If there is none, find gives npos and substr keeps the
// whole text, so a message without a body reads as all headers.
std::string HeadersOf(const std::string& text) { return text.substr(0, text.find("\r\n\r\n")); }

TEST(MailMessage, BccGoesInTheEnvelopeOnlyAndTheTextsAreUtf8) {
  std::string error;
  const auto wire = BuildMessage(ClubMessage(), error);
  ASSERT_TRUE(wire) << error;
  EXPECT_EQ(wire->envelope_from, "kansli@orion.se");
  // The envelope lists the To first, then each Bcc in the order added, although the headers name
  // no Bcc at all.
  EXPECT_EQ(wire->envelope_to, (std::vector<std::string>{"kansli@orion.se", "anna@example.se", "bo@example.se"}));
  const std::string headers = HeadersOf(wire->text);
  // Both Bcc addresses end in example.se and the To does not, so this one search shows that no Bcc
  // address or Bcc name reached the headers.
  EXPECT_EQ(headers.find("example.se"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("Bcc"), std::string::npos);
  EXPECT_NE(headers.find("\r\nTo: OK Orion <kansli@orion.se>\r\n"), std::string::npos) << headers;
  // The subject must go out as one UTF-8 base64 encoded word; the expected bytes are written as
  // escapes so the check does not depend on the source file's encoding.
  EXPECT_NE(headers.find("\r\nSubject: =?UTF-8?B?" + Base64("\xC3\x85rsm\xC3\xB6te") + "?=\r\n"), std::string::npos);
  EXPECT_NE(headers.find("\r\nContent-Type: text/html; charset=UTF-8\r\n"), std::string::npos);
  EXPECT_NE(headers.find("\r\nMessage-ID: <"), std::string::npos);
  EXPECT_NE(headers.find("@orion.se>\r\n"), std::string::npos);
  // Date must be the very first header: rfind from position 0 can only match a prefix.
  EXPECT_EQ(headers.rfind("Date: ", 0), 0u);
  // The body starts four bytes past the first CRLF CRLF and must decode back to the UTF-8 of the
  // HTML.
  const std::string body = wire->text.substr(wire->text.find("\r\n\r\n") + 4);
  EXPECT_EQ(FromBase64(body), std::optional<std::string>("<p>V\xC3\xA4lkomna!</p>"));
}

TEST(MailMessage, DisplayNamesAreEncodedWhenTheyAreNotPlainWords) {
  // Each case pairs a display name with the header text expected. Plain words and spaces stay as
  // they are. A comma, quotes with angle brackets, or a letter outside ASCII turn the whole name
  // into one UTF-8 base64 encoded word.
  struct Case {
    std::string name;
    std::string header;
  } cases[] = {
      {"Anna Berg", "Anna Berg"},
      {"Berg, Anna", "=?UTF-8?B?" + Base64("Berg, Anna") + "?="},
      {"\"Anna\" <x@y.se>", "=?UTF-8?B?" + Base64("\"Anna\" <x@y.se>") + "?="},
      {W("Åsa"), "=?UTF-8?B?" + Base64("\xC3\x85sa") + "?="},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodedHeaderText(c.name, true), c.header) << c.name;
  // A long name is cut into words of at most 75 characters, never inside a letter.
  const std::string long_name = EncodedHeaderText(std::string(40, '\xE5'), true);
  // Words are joined by CRLF and a space. end + 3 steps over that fold to the next word, and the
  // last word ends at the string's end because find gives npos there.
  for (std::size_t at = 0, end; at < long_name.size(); at = end + 3) {
    end = std::min(long_name.find("\r\n ", at), long_name.size());
    const std::string word = long_name.substr(at, end - at);
    EXPECT_LE(word.size(), 75u);
    // Drops the 10-character "=?UTF-8?B?" prefix and the 2-character "?=" suffix to reach the
    // base64 payload of the word.
    const auto bytes = FromBase64(word.substr(10, word.size() - 12));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size() % 2, 0u) << word;  // whole two-byte letters
  }
}

TEST(MailMessage, ControlCharactersAndBadAddressesAreRefusedBeforeAnythingIsBuilt) {
  // Each case spoils one field of the club message and names the part of the error that must
  // identify the field. A line end in a subject, name or address would start a new header line or
  // a new SMTP command, so it must be refused before any text is built.
  struct Case {
    const char* what;
    void (*spoil)(MailMessage&);
    const char* error_part;
  } cases[] = {
      {"subject line end", [](MailMessage& m) { m.subject = "Hej\r\nBcc: all@example.se"; }, "subject"},
      {"name line end", [](MailMessage& m) { m.to[0].name = "Anna\nX-Evil: 1"; }, "To name"},
      {"address line end", [](MailMessage& m) { m.bcc[0].address = "a@example.se\r\nRCPT TO:<b@x.se>"; }, "BCC address"},
      {"address with a name", [](MailMessage& m) { m.to[0].address = "Anna <a@example.se>"; }, "To address"},
      {"address without a domain", [](MailMessage& m) { m.cc.push_back({"anna@", ""}); }, "CC address"},
      {"from", [](MailMessage& m) { m.from.address = "kansli"; }, "From address"},
      {"no recipient", [](MailMessage& m) { m.to.clear(), m.bcc.clear(); }, "no recipient"},
  };
  for (const Case& c : cases) {
    // A fresh message for each case, so only one fault is present at a time.
    MailMessage m = ClubMessage();
    c.spoil(m);
    std::string error;
    EXPECT_FALSE(BuildMessage(m, error)) << c.what;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.what << ": " << error;
  }
}

TEST(MailMessage, AddressesAreCheckedAsPlainMailboxes) {
  // A plain mailbox is a bare local part and domain. Dotted and plus forms, a bracketed IP literal
  // and an apostrophe pass. Empty parts, spaces, doubled or leading dots, a label starting with a
  // hyphen, angle brackets and a byte outside ASCII all fail.
  for (const char* good : {"anna@example.se", "a.b+c@sub.example.se", "x@[192.0.2.1]", "O'Hara@example.com"})
    EXPECT_TRUE(ValidMailAddress(good)) << good;
  for (const char* bad : {"", "anna", "@example.se", "anna@", "an na@example.se", "anna@exa mple.se", "a..b@example.se",
                          ".a@example.se", "anna@-example.se", "anna@example..se", "<anna@example.se>",
                          "anna@example.se>", "\xE5sa@example.se"})
    EXPECT_FALSE(ValidMailAddress(bad)) << bad;
}

TEST(MailMessage, InlinePicturesAreRelatedToTheBodyAndAttachmentsMixedAfterIt) {
  test::TempDir dir;
  test::WriteFile(dir.File("logo.png"), "PNGBYTES");
  test::WriteFile(Cp1252ToUtf8(dir.File(W("årsmöte.pdf"))), "PDFBYTES");  // the system's name is UTF-8
  MailMessage m = ClubMessage();
  m.body = "<img src=\"cid:logo.png\">";
  // The inline picture's Content-ID is its file name, so cid:logo.png in the body points at it.
  m.attachments = {{dir.File("logo.png"), MailDisposition::kInline}, {dir.File(W("årsmöte.pdf")), MailDisposition::kAttachment}};
  std::string error;
  const auto wire = BuildMessage(m, error);
  ASSERT_TRUE(wire) << error;
  const std::string& t = wire->text;
  // The outer part is multipart/mixed. It holds a multipart/related part of HTML plus the picture,
  // followed by the PDF; the position checks below prove that nesting by order in the text.
  EXPECT_NE(HeadersOf(t).find("Content-Type: multipart/mixed;"), std::string::npos);
  const std::size_t related = t.find("Content-Type: multipart/related;");
  const std::size_t html = t.find("Content-Type: text/html; charset=UTF-8");
  const std::size_t picture = t.find("Content-Type: image/png");
  const std::size_t pdf = t.find("Content-Type: application/pdf");
  ASSERT_NE(related, std::string::npos);
  EXPECT_LT(related, html);
  EXPECT_LT(html, picture);
  EXPECT_LT(picture, pdf);
  EXPECT_NE(t.find("Content-Disposition: inline; filename=\"logo.png\"\r\nContent-ID: <logo.png>"), std::string::npos);
  // A file name outside ASCII takes the RFC 2231 filename* form with percent-encoded UTF-8.
  EXPECT_NE(t.find("Content-Disposition: attachment; filename*=UTF-8''%C3%A5rsm%C3%B6te.pdf"), std::string::npos);
  EXPECT_NE(t.find(Base64("PNGBYTES")), std::string::npos);
  // A file that cannot be read stops the message with its name.
  m.attachments.push_back({dir.File("gone.pdf"), MailDisposition::kAttachment});
  // The message is built again with one more attachment that does not exist; the build must fail
  // and its error must name that file.
  EXPECT_FALSE(BuildMessage(m, error));
  EXPECT_NE(error.find("gone.pdf"), std::string::npos) << error;
}

TEST(MailMessage, Base64RoundTripsAndRefusesWhatIsNotBase64) {
  // Lengths 0 to 3 cover every padding case, the three-byte string holds NUL and 0xFF, and 200
  // bytes span several lines.
  for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                  std::string("\0\xFF\x10", 3), std::string(200, 'x')})
    EXPECT_EQ(FromBase64(Base64(bytes, true)), std::optional<std::string>(bytes));
  // 57 bytes are 19 groups of three, which is 76 characters, and the first line break must come
  // right after them.
  EXPECT_EQ(Base64(std::string(57, 'a'), true).find("\r\n"), 76u);
  // A character outside the alphabet and padding in the middle are both refused rather than
  // skipped.
  EXPECT_FALSE(FromBase64("ab$c"));
  EXPECT_FALSE(FromBase64("a=bc"));
}

// ---- The connection rules and the log --------------------------------------------------------

TEST(SmtpRules, PortsTwentyFiveFiveEightySevenAndTwoFiveEightySevenUseStartTls) {
  // Only 25, 587 and 2587 take STARTTLS; 2587 is the port of the loopback STARTTLS server.
  // Neighbours such as 26 and 588 show the match is exact.
  for (int port : {25, 587, 2587}) EXPECT_TRUE(UsesStartTls(port)) << port;
  for (int port : {465, 2465, 26, 588, 0}) EXPECT_FALSE(UsesStartTls(port)) << port;
  // A host may be a name, an IPv4 or an IPv6 literal. A path, a user part, a space, a line end or
  // an empty label makes it invalid.
  for (const char* host : {"smtp.gmail.com", "127.0.0.1", "::1", "mail-1.example.se"}) EXPECT_TRUE(ValidHostName(host));
  for (const char* host : {"", "smtp.gmail.com/x", "user@host", "a b", "host\r\n", ".x", "a..b"})
    EXPECT_FALSE(ValidHostName(host)) << host;
}

TEST(SmtpRules, AuthLinesAndTheCredentialsAfterThemAreRedacted) {
  // The redactor keeps state between lines; the second argument tells whether the line goes to the
  // server. AUTH PLAIN carries the credentials on its own line, so only the part after the
  // mechanism is replaced.
  AuthRedactor r;
  EXPECT_EQ(r.Line("EHLO box", true), "EHLO box");
  EXPECT_EQ(r.Line("AUTH PLAIN AGthbnNsaQBoZW1saWd0", true), "AUTH PLAIN [redacted]");
  EXPECT_EQ(r.Line("235 2.7.0 Authentication successful", false), "235 2.7.0 Authentication successful");
  EXPECT_EQ(r.Line("MAIL FROM:<kansli@orion.se>", true), "MAIL FROM:<kansli@orion.se>");
  AuthRedactor login;
  // After AUTH LOGIN, matched without regard to case, each client line is hidden while the
  // server's 334 prompts stay. Once a final reply such as 535 arrives, client lines like QUIT are
  // shown again.
  EXPECT_EQ(login.Line("auth login", true), "auth login");
  EXPECT_EQ(login.Line("334 VXNlciBOYW1lAA==", false), "334 VXNlciBOYW1lAA==");
  EXPECT_EQ(login.Line("a2Fuc2xp", true), "[redacted]");
  EXPECT_EQ(login.Line("334 UGFzc3dvcmQA", false), "334 UGFzc3dvcmQA");
  EXPECT_EQ(login.Line("aGVtbGlndA==", true), "[redacted]");
  EXPECT_EQ(login.Line("535 5.7.8 Authentication credentials invalid", false),
            "535 5.7.8 Authentication credentials invalid");
  EXPECT_EQ(login.Line("QUIT", true), "QUIT");
}

// ---- Sending: attempts -------------------------------------------------------------------

// A transport that answers from a script and counts its attempts.
class ScriptedTransport : public SmtpTransport {
 public:
  // Records each message and writes one greeting line to the observer, so log modes can be told
  // apart. It then pops the next scripted attempt, and an empty script means success. The send
  // tests below read the four values as success, the error, whether the message had begun and
  // whether another attempt may follow.
  SmtpAttempt Deliver(const SmtpServer&, const WireMessage& m, SmtpObserver& observer) override {
    delivered.push_back(m);
    observer.ConnectionLine("< 220 scripted");
    if (answers.empty()) return {true, "", true, false};
    SmtpAttempt a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<SmtpAttempt> answers;
  std::vector<WireMessage> delivered;
};

class SendTest : public test::ProcessTest {
 protected:
  // Installs the script as transport and removes the retry pause so five attempts take no time. It
  // then sets every field and callback the tests read, so nothing set by an earlier test remains.
  void SetUp() override {
    SetSmtpTransport(&transport_);
    mail_.SetRetryPause(std::chrono::milliseconds(0));
    mail_.Clear();
    mail_.OnLog([this](const std::string& t) { log_.push_back(t); }, kLogLib);
    mail_.OnWorkBegin({});
    mail_.OnWork({});
    mail_.OnWorkEnd({});
    mail_.From("kansli@orion.se", "OK Orion");
    mail_.AddTo("anna@example.se", "Anna");
    mail_.Host("smtp.orion.se");
    mail_.Port(587);
    mail_.TLS(true);
    mail_.SSL(false);
    mail_.Auth(true);
    mail_.UserName("kansli");
    mail_.Password("hemligt");
    mail_.CaFile("");
  }
  // Puts back the real transport and the 2000 ms pause. Posted work is run last, so queued
  // callbacks that capture this fixture run while it still exists.
  void TearDown() override {
    SetSmtpTransport(nullptr);
    mail_.OnLog({}, kLogLib);
    mail_.SetRetryPause(std::chrono::milliseconds(2000));
    RunPostedWork();
  }
  ScriptedTransport transport_;
  TSendEmail& mail_ = TSendEmail::New();
  std::vector<std::string> log_;
};

TEST_F(SendTest, AConnectionThatNeverCameIsTriedAgainUpToFiveAttempts) {
  // Two failed connections that allow another attempt are followed by the empty script's success:
  // three deliveries and no error.
  transport_.answers = {{false, "Cannot connect", false, true}, {false, "Cannot connect", false, true}};
  EXPECT_EQ(mail_.Send(), "");
  EXPECT_EQ(transport_.delivered.size(), 3u);
  transport_.delivered.clear();
  // Six failures are scripted but only five attempts are made; the last error is returned and
  // logged.
  transport_.answers.assign(6, {false, "Cannot connect to smtp.orion.se:587", false, true});
  EXPECT_EQ(mail_.Send(), "Cannot connect to smtp.orion.se:587");
  EXPECT_EQ(transport_.delivered.size(), 5u);
  EXPECT_EQ(log_.back(), "Send failed: Cannot connect to smtp.orion.se:587");
}

TEST_F(SendTest, NoAttemptIsMadeAgainOnceTheMessageBeganOrWhenTheFailureIsFinal) {
  // The message had begun, so a second attempt could send a second copy; it is tried once only.
  transport_.answers = {{false, "The connection was broken", true, true}};
  EXPECT_EQ(mail_.Send(), "The connection was broken");
  EXPECT_EQ(transport_.delivered.size(), 1u);
  // A final failure is not tried again either; delivered counts across both sends, so 2 means a
  // single attempt here.
  transport_.answers = {{false, "Authentication failed", false, false}};
  EXPECT_EQ(mail_.Send(), "Authentication failed");
  EXPECT_EQ(transport_.delivered.size(), 2u);
}

TEST_F(SendTest, LogModesChooseWhoseLinesAreShownAndPlainTextIsWarnedOf) {
  struct Case {
    int mode;
    bool unit;
    bool connection;
  } cases[] = {{kLogComponent, false, true}, {kLogLib, true, false}, {kLogAll, true, true}, {kLogNone, false, false}};
  for (const Case& c : cases) {
    log_.clear();
    mail_.OnLog([this](const std::string& t) { log_.push_back(t); }, c.mode);
    // With SSL already off and authentication on, turning TLS off sends the password unencrypted,
    // which raises the warning.
    mail_.TLS(false);
    EXPECT_EQ(mail_.Send(), "");
    const auto has = [&](const std::string& part) {
      return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(has("Message sent to 1 recipient"), c.unit) << c.mode;
    EXPECT_EQ(has("< 220 scripted"), c.connection) << c.mode;
    EXPECT_EQ(has("Warning: no encryption is set: the user name and password go to the server in the clear"),
              c.mode != kLogNone) << c.mode;
  }
}

TEST_F(SendTest, ABackgroundSendReportsOnTheMainThreadInOrderAndSendsACopy) {
  std::vector<std::string> events;
  // Log lines go into the same list as the work events so their order against each other can be
  // checked.
  mail_.OnLog([&](const std::string& t) { events.push_back("log " + t); }, kLogLib);
  mail_.OnWorkBegin([&](std::int64_t) { events.push_back("begin"); });
  mail_.OnWorkEnd([&] { events.push_back("end"); });
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id completed_on;
  bool done = false;
  // The callback records its thread, which must be the test's own thread, the one that runs
  // RunPostedWork.
  mail_.SendAsync([&](bool error, const std::string& text) {
    completed_on = std::this_thread::get_id();
    events.push_back(error ? "error " + text : "done");
    done = true;
  });
  // The send counts as soon as SendAsync returns, before any posted work has run.
  EXPECT_EQ(mail_.BackgroundSends(), 1);
  // Clearing right after the start must not change what goes out. The send works on its own copy,
  // and the one recipient from SetUp in the envelope below proves it.
  mail_.Clear();  // the next message is made while the first goes
  // Up to 500 rounds of 10 ms, about five seconds, pumping posted work until the callback has run.
  for (int i = 0; i < 500 && !done; ++i) {
    RunPostedWork();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(completed_on, main);
  EXPECT_EQ(mail_.BackgroundSends(), 0);
  ASSERT_EQ(transport_.delivered.size(), 1u);
  EXPECT_EQ(transport_.delivered[0].envelope_to, std::vector<std::string>{"anna@example.se"});
  // Begin and end enclose the connection line; the line saying the message was sent and the
  // callback come after end.
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "log Connecting to smtp.orion.se:587 (STARTTLS, TLS 1.2 or later)",
                                              "end", "log Message sent to 1 recipient(s)", "done"}));
}

// ---- Sending through a real server on loopback ----------------------------------------------

class LoopbackSendTest : public test::ProcessTest {
 protected:
  // Skips without the python server or openssl. Otherwise it makes the test CA, a 50 ms retry
  // pause and a message whose Bcc must reach the envelope only. The CA file is the test CA's, so
  // the server certificate can be verified.
  void SetUp() override {
    MEDL_NEED_TOOL(test::SmtpTestToolsInstalled(), "python3-aiosmtpd and openssl are needed (scripts/setup.sh)");
    ASSERT_TRUE(ca_.ok());
    mail_.SetRetryPause(std::chrono::milliseconds(50));
    mail_.Clear();
    mail_.OnLog([this](const std::string& t) { log_.push_back(t); }, kLogAll);
    mail_.OnWorkBegin({});
    mail_.OnWork([this](std::int64_t sent) { sent_ = sent; });
    mail_.OnWorkEnd({});
    mail_.From("kansli@orion.se", "OK Orion");
    mail_.AddTo("kansli@orion.se", "OK Orion");
    mail_.AddBCC("anna@example.se", "Anna Berg");
    mail_.Subject(W("Årsmöte"));
    mail_.Message(W("<p>Välkomna!</p>"), true);
    mail_.Auth(true);
    mail_.UserName("kansli");
    mail_.Password("hemligt");
    mail_.CaFile(ca_.pem());
  }
  void TearDown() override {
    mail_.OnLog({}, kLogLib);
    mail_.OnWork({});
    mail_.SetRetryPause(std::chrono::milliseconds(2000));
  }
  // Points the sender at the server's address and port and sets the two encryption switches.
  void Use(const LoopbackSmtp& server, bool ssl, bool tls) {
    mail_.Host(server.host());
    mail_.Port(server.port());
    mail_.SSL(ssl);
    mail_.TLS(tls);
  }
  bool Logged(const std::string& part) const {
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  test::TempDir dir_;
  // ca_ is declared after dir_ because members are initialised in declaration order, and the CA
  // writes its files into that folder.
  TestCa ca_{dir_, "club"};
  TSendEmail& mail_ = TSendEmail::New();
  std::vector<std::string> log_;
  std::int64_t sent_ = 0;
};

TEST_F(LoopbackSendTest, StartTlsWithAuthDeliversOneMessage) {
  LoopbackSmtp server;
  ASSERT_TRUE(server.Start(ca_, SmtpMode::kStartTls)) << server.error();
  Use(server, false, true);
  // On failure the whole log is printed.
  ASSERT_EQ(mail_.Send(), "") << testing::PrintToString(log_);
  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].from, "kansli@orion.se");
  // The envelope holds the To and the Bcc, while the headers received show no Bcc address.
  EXPECT_EQ(mails[0].to, (std::vector<std::string>{"kansli@orion.se", "anna@example.se"}));
  EXPECT_EQ(mails[0].login, "kansli");
  EXPECT_TRUE(mails[0].tls == "TLSv1.2" || mails[0].tls == "TLSv1.3") << mails[0].tls;
  EXPECT_EQ(mails[0].Headers().find("anna@example.se"), std::string::npos);
  // OnWork reported a positive amount sent.
  EXPECT_GT(sent_, 0);
  EXPECT_TRUE(Logged("> STARTTLS"));
  EXPECT_TRUE(Logged("[redacted]"));
  // Neither the password nor its base64 in any credentials line is ever logged.
  for (const std::string& line : log_) {
    EXPECT_EQ(line.find("hemligt"), std::string::npos) << line;
    // PLAIN credentials are NUL, user, NUL, password, which makes fifteen bytes here. They are
    // written with an explicit length so the leading NUL is kept.
    EXPECT_EQ(line.find(Base64(std::string("\0kansli\0hemligt", 15))), std::string::npos) << line;
    EXPECT_EQ(line.find(Base64("hemligt")), std::string::npos) << line;
  }
}

TEST_F(LoopbackSendTest, ImplicitTlsOnAnyOtherPortDeliversOneMessage) {
  LoopbackSmtp server;
  ASSERT_TRUE(server.Start(ca_, SmtpMode::kImplicit)) << server.error();
  // Implicit TLS on the server's random port, so no STARTTLS command may appear in the log.
  Use(server, true, true);
  ASSERT_EQ(mail_.Send(), "") << testing::PrintToString(log_);
  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_FALSE(mails[0].tls.empty());
  EXPECT_EQ(mails[0].login, "kansli");
  EXPECT_FALSE(Logged("> STARTTLS"));
}

TEST_F(LoopbackSendTest, AWrongPasswordFailsWithAClearLineAndIsNotTriedAgain) {
  LoopbackSmtp server;
  ASSERT_TRUE(server.Start(ca_, SmtpMode::kStartTls)) << server.error();
  Use(server, false, true);
  // The server takes only the password from SmtpServerOptions, so this one is expected to be
  // refused with a 535 reply.
  mail_.Password("fel");
  const std::string failure = mail_.Send();
  EXPECT_EQ(failure.rfind("Authentication failed: the server refused the user name or password", 0), 0u) << failure;
  EXPECT_NE(failure.find("535"), std::string::npos) << failure;
  EXPECT_TRUE(Logged("Send failed: Authentication failed")) << testing::PrintToString(log_);
  EXPECT_TRUE(server.Mails().empty());
  // One connection only: an authentication failure is final and is not tried again.
  EXPECT_EQ(server.Connections(), 1);
}

TEST_F(LoopbackSendTest, AForeignCertificateOrAnotherHostsCertificateFailsBeforeAnyCredentialGoes) {
  TestCa foreign(dir_, "foreign");
  ASSERT_TRUE(foreign.ok());
  struct Case {
    const char* what;
    const TestCa& ca;
    std::string certificate_ip;
  } cases[] = {{"foreign CA", foreign, ""}, {"other host", ca_, "127.0.0.254"}};
  for (const Case& c : cases) {
    for (SmtpMode mode : {SmtpMode::kStartTls, SmtpMode::kImplicit}) {
      SCOPED_TRACE(c.what);
      log_.clear();
      LoopbackSmtp server;
      SmtpServerOptions options;
      options.mode = mode;
      options.certificate_ip = c.certificate_ip;
      ASSERT_TRUE(server.Start(c.ca, options)) << server.error();
      Use(server, false, true);
      const std::string failure = mail_.Send();
      // The error must begin with the certificate text, and no AUTH line may be logged, which
      // shows the check came before any credential.
      EXPECT_EQ(failure.rfind("The certificate of " + server.host() + ":" + std::to_string(server.port()) +
                                  " could not be verified",
                              0),
                0u)
          << failure;
      EXPECT_TRUE(Logged("Send failed: The certificate of")) << testing::PrintToString(log_);
      EXPECT_FALSE(Logged("> AUTH"));
      EXPECT_TRUE(server.Mails().empty());
      // Tried once: no second attempt (a server of TLS from the first byte
      // counts a connection only once its side of the handshake passed).
      EXPECT_LE(server.Connections(), 1);
      if (mode == SmtpMode::kStartTls) {
        EXPECT_EQ(server.Connections(), 1);
      }
    }
  }
  // Without a CA file the system's store is asked, which knows no test CA.
  LoopbackSmtp server;
  ASSERT_TRUE(server.Start(ca_, SmtpMode::kImplicit)) << server.error();
  Use(server, true, false);
  mail_.CaFile("");
  EXPECT_NE(mail_.Send().find("could not be verified"), std::string::npos);
}

TEST_F(LoopbackSendTest, ADroppedConnectionIsTriedAgainButARefusedMessageIsNot) {
  SmtpServerOptions drop;
  drop.mode = SmtpMode::kPlain;
  // The server closes the first connection before its greeting. The second attempt goes through,
  // so there are two connections and one mail.
  drop.drop_first = true;
  LoopbackSmtp dropping;
  ASSERT_TRUE(dropping.Start(ca_, drop)) << dropping.error();
  Use(dropping, false, false);
  EXPECT_EQ(mail_.Send(), "") << testing::PrintToString(log_);
  EXPECT_EQ(dropping.Connections(), 2);
  EXPECT_EQ(dropping.Mails().size(), 1u);
  EXPECT_TRUE(Logged("Attempt 1 failed"));
  EXPECT_TRUE(Logged("Warning: no encryption is set: the user name and password go to the server in the clear"));

  SmtpServerOptions refuse;
  refuse.mode = SmtpMode::kStartTls;
  // Every DATA gets 451. Since the message had begun, no second attempt is made.
  refuse.fail_data = true;
  LoopbackSmtp refusing;
  ASSERT_TRUE(refusing.Start(ca_, refuse)) << refusing.error();
  Use(refusing, false, true);
  const std::string failure = mail_.Send();
  EXPECT_NE(failure.find("451"), std::string::npos) << failure;
  EXPECT_EQ(refusing.Connections(), 1);  // the message went once: no second copy
}

TEST_F(LoopbackSendTest, NobodyListeningIsReportedAfterFiveAttempts) {
  mail_.Host("127.0.0.1");
  mail_.Port(1);  // nothing listens on port 1
  mail_.TLS(true);
  const std::string failure = mail_.Send();
  // The error starts with the address tried, and the log names the last attempt as 5 of 5.
  EXPECT_EQ(failure.rfind("Cannot connect to 127.0.0.1:1", 0), 0u) << failure;
  EXPECT_TRUE(Logged("attempt 5 of 5"));
}

}  // namespace
}  // namespace medl
