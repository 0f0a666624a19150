/*
 * Tests the send-mail form and what it stores. The saved password is sealed with a per-user key
 * file, and the settings file reader and writer are checked on their own. TFormSendEmail is then
 * followed through presets, LoadSettings, saving, loading, failed and background sends, and the
 * member list that picks Bcc recipients. Form tests run on ClubDbTest with user folders in its
 * temp dir, a fixed clock so log lines carry a known stamp, and a transport that takes every
 * message. Only the member-list test that needs a real server swaps that transport for the
 * loopback SMTP server.
 */
#include "exchange/usendemail.h"

#include <sys/stat.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/userdirs.h"
#include "exchange/listedpick.h"
#include "exchange/protectedtext.h"
#include "exchange/sendemail.h"
#include "exchange/smtptest.h"
#include "forms/bases/clubpicks.h"
#include "forms/ixport/inifile.h"
#include "kit/clubdbfixture.h"
#include "kit/faultfileops.h"
#include "model/gumedlfile.h"

namespace medl {
namespace {

// Returns only the permission bits. st is value-initialised, so if stat fails the file reads as
// mode 0.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// ---- The password's protection and the settings file ---------------------------------------

TEST(ProtectedText, ASealedPasswordOpensOnlyWithItsKeyAndAPlainOneIsTakenAsItStands) {
  test::TempDir dir;
  const std::string key = dir.File("sendemail.key");
  std::string error;
  // Sealing creates the key file when it is absent: 32 bytes, readable and writable by its owner
  // only.
  const auto sealed = ProtectText(W("hemligt lösen"), key, error);
  ASSERT_TRUE(sealed) << error;
  // A sealed value starts with kProtectedMarker, which is how UnprotectText tells it from an older
  // plain value.
  EXPECT_EQ(sealed->rfind(kProtectedMarker, 0), 0u);
  EXPECT_EQ(sealed->find("hemligt"), std::string::npos);
  EXPECT_EQ(test::ReadFile(key).size(), 32u);
  EXPECT_EQ(ModeOf(key), 0600u);
  EXPECT_NE(ProtectText(W("hemligt lösen"), key, error), sealed);  // a fresh nonce each time
  std::string back;
  EXPECT_EQ(UnprotectText(*sealed, key, back), StoredSecret::kProtected);
  EXPECT_EQ(back, W("hemligt lösen"));
  // A value without the marker comes back unchanged as kPlain.
  EXPECT_EQ(UnprotectText("gammalt", key, back), StoredSecret::kPlain);
  EXPECT_EQ(back, "gammalt");
  // Another user's key, a changed value, a missing key: nothing opens.
  std::string spoilt = *sealed;
  // Changing one character near the end alters the sealed bytes. That must make the value
  // unreadable and leave back empty.
  spoilt[spoilt.size() - 3] = spoilt[spoilt.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_EQ(UnprotectText(spoilt, key, back), StoredSecret::kUnreadable);
  EXPECT_EQ(back, "");
  // The marker followed by text that is not the sealed form is unreadable too.
  EXPECT_EQ(UnprotectText(std::string(kProtectedMarker) + "***", key, back), StoredSecret::kUnreadable);
  const std::string other = dir.File("other.key");
  // Sealing anything with other.key creates a second key, which cannot open the first value.
  ASSERT_TRUE(ProtectText("x", other, error));
  EXPECT_EQ(UnprotectText(*sealed, other, back), StoredSecret::kUnreadable);
  EXPECT_EQ(UnprotectText(*sealed, dir.File("none.key"), back), StoredSecret::kUnreadable);
}

TEST(IniFile, SectionsAndKeysReadBackWithoutRegardToCaseAndLinesKeepTheirBreaks) {
  test::TempDir dir;
  const std::string path = dir.File("s.ini");
  TIniFile ini(path);
  ini.WriteString("CONFIGURATION", "smtp_host", "smtp.orion.se");
  ini.WriteInteger("CONFIGURATION", "encrypted", 3);
  ini.WriteBool("CONFIGURATION", "read_confirmation", true);
  // The memo mixes CRLF, LF, a lone CR and a literal backslash-n. EscapeLines must keep them apart
  // so each one comes back exactly.
  const std::string memo = "rad 1\r\nrad 2\n\\n inte en radbrytning\r";
  ini.WriteString("RECIPIENT", "message", EscapeLines(memo));
  ASSERT_EQ(ini.UpdateFile(), 0);
  // UpdateFile leaves the file readable and writable by its owner only.
  EXPECT_EQ(ModeOf(path), 0600u);
  const TIniFile back(path);
  EXPECT_EQ(back.ReadString("configuration", "SMTP_HOST", ""), "smtp.orion.se");
  EXPECT_EQ(back.ReadInteger("CONFIGURATION", "encrypted", 0), 3);
  EXPECT_TRUE(back.ReadBool("CONFIGURATION", "read_confirmation", false));
  EXPECT_EQ(UnescapeLines(back.ReadString("RECIPIENT", "message", "")), memo);
  EXPECT_EQ(back.ReadString("RECIPIENT", "to", "kvar"), "kvar");
  EXPECT_EQ(back.ReadInteger("CONFIGURATION", "smtp_host", 7), 7);  // not a number
  EXPECT_FALSE(back.SectionExists("NONE"));
}

TEST(IniFile, ASectionOrKeyNamedTwiceIsKeptAndAWriteChangesWhatAReadFinds) {
  test::TempDir dir;
  const std::string path = dir.File("s.ini");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // Written by hand: a key is repeated within one section, and the section is repeated further
  // down in another case.
  std::fputs("[CONFIGURATION]\r\nsmtp_host=first\r\nsmtp_host=again\r\n[recipient]\r\nto=a\r\n"
             "[configuration]\r\nsmtp_host=second\r\nsmtp_port=25\r\n", f);
  std::fclose(f);
  TIniFile ini(path);
  // On reading, the first occurrence wins, yet a key found only in the later section of the same
  // name is still read.
  EXPECT_EQ(ini.ReadString("CONFIGURATION", "smtp_host", ""), "first");
  EXPECT_EQ(ini.ReadString("CONFIGURATION", "smtp_port", ""), "25");
  // Writes change what a later read finds, both for existing keys and for a new one, and leave
  // other sections as they were.
  ini.WriteString("CONFIGURATION", "smtp_host", "changed");
  ini.WriteString("CONFIGURATION", "smtp_port", "587");
  ini.WriteString("CONFIGURATION", "smtp_user", "new");
  ASSERT_EQ(ini.UpdateFile(), 0);
  const TIniFile back(path);
  EXPECT_EQ(back.ReadString("CONFIGURATION", "smtp_host", ""), "changed");
  EXPECT_EQ(back.ReadString("CONFIGURATION", "smtp_port", ""), "587");
  EXPECT_EQ(back.ReadString("CONFIGURATION", "smtp_user", ""), "new");
  EXPECT_EQ(back.ReadString("RECIPIENT", "to", ""), "a");
}

// ---- The form --------------------------------------------------------------------------------

class SendEmailFormTest : public test::ClubDbTest {
 protected:
  // Runs ClubDbTest's SetUp first, then sets user folders inside its temp dir, a fixed clock and
  // the taking transport.
  void SetUp() override {
    ClubDbTest::SetUp();
    SetUserFolders(dir_.path() + "/config", dir_.path() + "/docs");
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
    SetSmtpTransport(&transport_);
  }
  // Undoes things in reverse order: real transport, no pick maker, no folders. Posted work then
  // runs before the database fixture is torn down.
  void TearDown() override {
    SetSmtpTransport(nullptr);
    SetMedlPickMaker({});
    SetUserFolders("", "");
    RunPostedWork();
    ClubDbTest::TearDown();
  }
  // A transport that takes every message.
  class Taking : public SmtpTransport {
   public:
    // Keeps the server settings and the message, and reports success with no further attempt.
    SmtpAttempt Deliver(const SmtpServer& s, const WireMessage& m, SmtpObserver&) override {
      servers.push_back(s);
      messages.push_back(m);
      return {true, "", true, false};
    }
    std::vector<SmtpServer> servers;
    std::vector<WireMessage> messages;
  };
  Taking transport_;
};

TEST_F(SendEmailFormTest, TheFormStartsWithTheFirstPresetAndAPresetLeavesUserAndPassword) {
  TFormSendEmail form(nullptr);
  // A new form starts with the first preset's host and port and encryption item 3.
  EXPECT_EQ(form.edtHost, "smtp.gmail.com");
  EXPECT_EQ(form.edtPort, "465");
  EXPECT_EQ(form.cmbEncrypted, 3);
  EXPECT_EQ(form.cmbAuth, 1);
  EXPECT_EQ(form.cmbLogMode, 1);
  EXPECT_EQ(form.cmbPriority, 2);
  EXPECT_EQ(form.page, EmailPage::kConfiguration);
  EXPECT_EQ(std::count(form.mmMessage.begin(), form.mmMessage.end(), '\n'), 5);  // six lines
  form.edtUser = "kansli";
  form.edtPassword = "hemligt";
  form.cmbAuth = 0;
  // A preset sets host, port and encryption and turns authentication back on, but leaves user and
  // password as typed.
  form.ragLoadSettingsClick(7);  // "Elastic Email"
  EXPECT_EQ(form.edtHost, "smtp.elasticemail.com");
  EXPECT_EQ(form.edtPort, "587");
  EXPECT_EQ(form.cmbEncrypted, 0);
  EXPECT_EQ(form.cmbAuth, 1);
  EXPECT_EQ(form.edtUser, "kansli");
  EXPECT_EQ(form.edtPassword, "hemligt");
}

TEST_F(SendEmailFormTest, LoadSettingsHandsTheFormToTheSender) {
  struct Case {
    int encryption;
    bool ssl;
    bool tls;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const Case& c : cases) {
    TFormSendEmail form(nullptr);
    form.cmbEncrypted = c.encryption;
    // The test expects a port of "25x" to come out as 587, not 25.
    form.edtPort = "25x";
    form.edtFrom = "kansli@orion.se";
    form.edtTo = "anna@example.se";
    // A Cc of spaces only gives no Cc recipient.
    form.edtCc = "  ";
    form.cmbPriority = 0;
    // Attachment lines have the form KIND=path; the line without a known prefix is dropped, which
    // leaves two.
    form.lbAttachment = {"ATTACHMENTS=/tmp/a.pdf", "INLINE=/tmp/b.png", "skräp"};
    form.LoadSettings();
    // The form hands its values to the TSendEmail from New, which is read back here.
    const TSendEmail& mail = TSendEmail::New();
    EXPECT_EQ(mail.server().ssl, c.ssl) << c.encryption;
    EXPECT_EQ(mail.server().tls, c.tls) << c.encryption;
    EXPECT_EQ(mail.server().port, 587);
    EXPECT_TRUE(mail.message().cc.empty());
    EXPECT_EQ(mail.message().to.size(), 1u);
    EXPECT_EQ(mail.message().priority, 0);
    ASSERT_EQ(mail.message().attachments.size(), 2u);
    EXPECT_EQ(mail.message().attachments[1].disposition, MailDisposition::kInline);
    EXPECT_FALSE(mail.message().receipt);
  }
}

TEST_F(SendEmailFormTest, SavedSettingsHoldNoPasswordInTheClearAndLoadBack) {
  {
    TFormSendEmail form(nullptr);
    form.edtFrom = "kansli@orion.se";
    form.edtUser = "kansli";
    form.edtPassword = W("hemligt lösen");
    form.edtTo = "anna@example.se";
    form.edtSubject = W("Årsmöte");
    form.mmMessage = "<p>rad 1</p>\n<p>rad 2</p>";
    form.cmbLogMode = 2;
    // A successful save shows no box.
    form.btnSaveConfigurationClick();
    EXPECT_TRUE(services_.boxes.shown.empty());
  }
  const std::string path = SendEmailSettingsPath();
  // The settings live in a Vorp folder under the config folder set in SetUp.
  EXPECT_EQ(path, dir_.path() + "/config/Vorp/sendemail.ini");
  const std::string file = test::ReadFile(path);
  // No part of the password appears in the clear, and its key line starts with the marker.
  EXPECT_EQ(file.find("hemligt"), std::string::npos) << file;
  EXPECT_NE(file.find("smtp_password=" + std::string(kProtectedMarker)), std::string::npos) << file;
  EXPECT_EQ(ModeOf(path), 0600u);
  // Both the settings file and the key file are readable and writable by their owner only.
  EXPECT_EQ(ModeOf(SendEmailKeyPath()), 0600u);

  // A new form loads every field back, with the password unsealed by the same key.
  TFormSendEmail form(nullptr);
  form.btnLoadConfigurationClick();
  EXPECT_EQ(form.edtPassword, W("hemligt lösen"));
  EXPECT_EQ(form.edtSubject, W("Årsmöte"));
  EXPECT_EQ(form.mmMessage, "<p>rad 1</p>\n<p>rad 2</p>");
  EXPECT_EQ(form.cmbLogMode, 2);
  EXPECT_EQ(form.edtTo, "anna@example.se");
  EXPECT_EQ(form.memoLog.back(), "16-05-2024 08:30:05 Settings loaded from " + path);
}

TEST_F(SendEmailFormTest, AnOlderFileIsReadAsItStandsAndSavedSealed) {
  MakeFolders(dir_.path() + "/config/Vorp");
  // An older file: a plain password, an encryption value with no item, no RECIPIENT section and no
  // port key.
  test::WriteFile(SendEmailSettingsPath(),
                  "[CONFIGURATION]\r\nsmtp_host=mail.orion.se\r\nsmtp_password=gammalt\r\nencrypted=9\r\n");
  TFormSendEmail form(nullptr);
  form.edtTo = "kvar@example.se";
  form.btnLoadConfigurationClick();
  EXPECT_EQ(form.edtHost, "mail.orion.se");
  EXPECT_EQ(form.edtPassword, "gammalt");
  EXPECT_EQ(form.cmbEncrypted, -1);          // no such item: none shown
  EXPECT_EQ(form.edtTo, "kvar@example.se");  // no RECIPIENT section: as it was
  EXPECT_EQ(form.edtPort, "465");            // no key: as it was
  // Saving seals the plain password, and a new form still loads it unchanged.
  form.btnSaveConfigurationClick();
  const std::string file = test::ReadFile(SendEmailSettingsPath());
  EXPECT_EQ(file.find("gammalt"), std::string::npos) << file;
  TFormSendEmail again(nullptr);
  again.btnLoadConfigurationClick();
  EXPECT_EQ(again.edtPassword, "gammalt");
}

TEST_F(SendEmailFormTest, ASealedPasswordThatDoesNotOpenIsSaidInTheLogAndNotUsed) {
  TFormSendEmail form(nullptr);
  form.edtPassword = "hemligt";
  form.btnSaveConfigurationClick();
  // Without the key file the sealed password cannot be opened, so the field stays empty and the
  // log asks for it again.
  std::remove(SendEmailKeyPath().c_str());
  TFormSendEmail other(nullptr);
  other.btnLoadConfigurationClick();
  EXPECT_EQ(other.edtPassword, "");
  EXPECT_NE(std::find(other.memoLog.begin(), other.memoLog.end(),
                      "16-05-2024 08:30:05 The stored password cannot be opened with this user's key; enter it again"),
            other.memoLog.end());
}

TEST_F(SendEmailFormTest, ASaveThatCannotBeWrittenSaysSoAndLeavesTheFileBefore) {
  TFormSendEmail form(nullptr);
  form.edtHost = "smtp.orion.se";
  form.btnSaveConfigurationClick();
  const std::string before = test::ReadFile(SendEmailSettingsPath());
  // Write, flush and rename each fail once in turn. Each time a box names the file, and the file
  // from the first save stays byte for byte.
  for (unsigned op : {FaultFileOps::kWrite, FaultFileOps::kFlush, FaultFileOps::kRename}) {
    // The faulty ops wrap files_ and are swapped back right after the save, so the checks read
    // with the real ones.
    FaultFileOps faults(&files_);
    SetFileOps(&faults);
    faults.Arm(op, 1, FaultFileOps::Action::kFail, winerr::kDiskFull);
    form.edtHost = "smtp.annan.se";
    form.btnSaveConfigurationClick();
    SetFileOps(&files_);
    ASSERT_FALSE(services_.boxes.shown.empty()) << op;
    EXPECT_EQ(services_.boxes.shown.back().text,
              "The settings could not be written to " + SendEmailSettingsPath() + " (error 112)");
    EXPECT_EQ(test::ReadFile(SendEmailSettingsPath()), before) << op;
  }
  // A key file that cannot be made saves nothing, so no password is lost.
  std::remove(SendEmailSettingsPath().c_str());
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  // The first create is the key file's, since the password must be sealed before the settings can
  // be written.
  faults.Arm(FaultFileOps::kCreate, 1, FaultFileOps::Action::kFail, winerr::kAccessDenied);
  form.edtPassword = "hemligt";
  form.btnSaveConfigurationClick();
  SetFileOps(&files_);
  EXPECT_EQ(services_.boxes.shown.back().text,
            "The settings were not saved: Cannot write the key file " + SendEmailKeyPath());
  // With the key missing, the settings file is not written either.
  EXPECT_FALSE(test::Exists(SendEmailSettingsPath()));
}

TEST_F(SendEmailFormTest, AFailedSendShowsItsTextInABoxAndTheFormStaysOpen) {
  TFormSendEmail form(nullptr);
  form.edtFrom = "kansli@orion.se";
  // An invalid To fails before any connection is made. The form moves to the log page, shows the
  // error in a box captioned SendEmail, and nothing reaches the transport.
  form.edtTo = "inte en adress";
  form.btnSendClick();
  EXPECT_EQ(form.page, EmailPage::kLog);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, "The To address \"inte en adress\" is not a valid e-mail address");
  EXPECT_EQ(services_.boxes.shown[0].caption, "SendEmail");
  EXPECT_TRUE(transport_.messages.empty());
  EXPECT_EQ(form.memoLog.back(), "16-05-2024 08:30:05 Send failed: The To address \"inte en adress\" is not a valid e-mail address");
}

TEST_F(SendEmailFormTest, TheFormDoesNotCloseWhileABackgroundSendRuns) {
  TFormSendEmail form(nullptr);
  form.edtFrom = "kansli@orion.se";
  form.edtTo = "anna@example.se";
  form.btnSendAsyncClick();
  // While the background send runs, the form refuses to close and logs why.
  EXPECT_FALSE(form.CanClose());
  EXPECT_EQ(form.memoLog.back(), "16-05-2024 08:30:05 A message is still being sent; the form can close when it has been sent");
  form.btnSendClick();  // refused meanwhile
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, "A message is being sent in the background. Wait until it has been sent.");
  // Pumps posted work for up to about five seconds, until no background send is left.
  for (int i = 0; i < 500 && TSendEmail::New().BackgroundSends() > 0; ++i) {
    RunPostedWork();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  EXPECT_EQ(services_.boxes.shown[1].text, "Message sent!");
  EXPECT_EQ(transport_.messages.size(), 1u);
  // On completion the progress bar is full and the form may close.
  EXPECT_EQ(form.progressPosition, form.progressMax);
  EXPECT_TRUE(form.CanClose());
}

class MailListTest : public SendEmailFormTest {
 protected:
  void SetUp() override {
    SendEmailFormTest::SetUp();
    NewRegister();
    AddClub("OK Orion");
    CurInfo.Category[kCategories].filter = true;  // the club's filter: the fee category "ZZ" of both
    anna_ = Member("Berg", "Anna", "anna@example.se");
    bo_ = Member(W("Öst"), "Bo", "bo@example.se");
  }
  // Adds a member, seeks its record by number and stores the e-mail address on it; the record
  // number is returned for the picks.
  std::int32_t Member(const std::string& last, const std::string& first, const std::string& email) {
    const std::int32_t n = AddMember(last, first);
    ClearMedlRec();
    std::int32_t rc = n;
    bool found = false, end = false;
    MedlSeek(RcRtn, "", rc, found, end);
    CurMedl.emailadr = email;
    MedlUpdate(n);
    return n;
  }
  // The picks the member list is to give.
  void PickGives(std::vector<std::int32_t> recs, bool confirmed = true) { test::MembersPicked(recs, asked_, confirmed); }
  std::int32_t anna_ = 0;
  std::int32_t bo_ = 0;
  test::PickAsked asked_;
};

TEST_F(MailListTest, ThreePicksOneWithRecordZeroGoAsOneMessageToTheTwoMembersInBcc) {
  MEDL_NEED_TOOL(test::SmtpTestToolsInstalled(), "python3-aiosmtpd and openssl are needed (scripts/setup.sh)");
  SetSmtpTransport(nullptr);  // the real connection
  test::TempDir certs;
  test::TestCa ca(certs, "club");
  ASSERT_TRUE(ca.ok());
  test::LoopbackSmtp server;
  ASSERT_TRUE(server.Start(ca, test::SmtpMode::kStartTls)) << server.error();
  // Record 0 sits between the two members in the picks and adds no recipient.
  PickGives({anna_, 0, bo_});
  TFormSendEmail form(nullptr);
  form.edtFrom = "kansli@orion.se";
  form.edtFromName = "OK Orion";
  form.edtHost = server.host();
  form.edtPort = std::to_string(server.port());
  // Encryption item 2 is TLS only, which matches the STARTTLS server.
  form.cmbEncrypted = 2;
  form.edtUser = "kansli";
  form.edtPassword = "hemligt";
  form.edtCaFile = ca.pem();
  form.edtSubject = W("Årsmöte");
  form.maillistBtnClick();
  // The member list must be asked for with this title and with e-mail only, multiple choice,
  // sorting and a forced filter, but with no forced sort and no forced number.
  EXPECT_EQ(asked_.name, W("Emaila medlem(mar)"));
  const MedlPickOptions& o = asked_.member;
  EXPECT_TRUE(o.emailonly && o.multi && o.sorter && !o.sforce && o.filter && o.fforce && !o.nrforce);
  EXPECT_TRUE(services_.boxes.shown.empty()) << services_.boxes.shown[0].text;
  const std::vector<test::ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u) << testing::PrintToString(form.memoLog);
  // One message goes out. Its To is the sender's own address and name, and the picked members
  // appear in the envelope only.
  EXPECT_EQ(mails[0].to, (std::vector<std::string>{"kansli@orion.se", "anna@example.se", "bo@example.se"}));
  EXPECT_EQ(mails[0].login, "kansli");
  EXPECT_FALSE(mails[0].tls.empty());
  const std::string headers = mails[0].Headers();
  EXPECT_EQ(headers.find("anna@"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("bo@"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\r\nTo: OK Orion <kansli@orion.se>\r\n"), std::string::npos) << headers;
  EXPECT_EQ(form.page, EmailPage::kLog);
}

TEST_F(MailListTest, TheFormsOwnToStaysAndACancelledPickSendsNothing) {
  // A form with a To of its own keeps that To and adds the picked member after it.
  PickGives({bo_});
  TFormSendEmail form(nullptr);
  form.edtFrom = "kansli@orion.se";
  form.edtTo = "styrelsen@orion.se";
  form.edtHost = "smtp.orion.se";
  form.maillistBtnClick();
  ASSERT_EQ(transport_.messages.size(), 1u);
  EXPECT_EQ(transport_.messages[0].envelope_to, (std::vector<std::string>{"styrelsen@orion.se", "bo@example.se"}));
  // A pick that is not confirmed sends nothing, so the count stays at one.
  PickGives({bo_}, false);
  form.maillistBtnClick();
  EXPECT_EQ(transport_.messages.size(), 1u);
}

}  // namespace
}  // namespace medl
