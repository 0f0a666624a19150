/*
 * Sends a built message over SMTP with libcurl, on the caller's thread or on background threads.
 * TSendEmail collects addresses, body and attachments; Send or SendAsync copies them into a Job,
 * which builds the wire message, checks host and port, and calls the current SmtpTransport for up
 * to kSendAttempts tries. In each attempt the libcurl callbacks share one Connection to feed the
 * message, log redacted protocol lines and remember the server's last refusal. Background jobs
 * report through a queue whose work runs only when RunPostedWork is called; SendLock keeps sends
 * one at a time.
 */
#include "exchange/sendemail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <memory>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/fileops.h"

namespace medl {
namespace {

// Limits connecting and each server reply. It is also the stall window: a transfer slower than 1
// byte per second for this long is aborted.
constexpr long kTimeoutSeconds = 60;

// ---- The main thread's queue ----------------------------------------------------------

struct PostedWork {
  std::mutex lock;
  std::deque<std::function<void()>> queue;
  // Called after each post, so the loop that calls RunPostedWork can be woken.
  std::function<void()> wake;
};

PostedWork& Posted() {
  // Function-local static, so the queue exists on first use from any thread.
  static PostedWork posted;
  return posted;
}

// Background sends go one at a time.
std::mutex& SendLock() {
  static std::mutex lock;
  return lock;
}

void InitCurlOnce() {
  static std::once_flag once;
  // std::call_once runs the global libcurl setup exactly once, whichever thread gets here first.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Utf8(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }

std::string HostForUrl(const std::string& host) {
  // An IPv6 literal needs brackets in the URL: "2001:db8::1" becomes "[2001:db8::1]".
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// ---- One attempt over libcurl ----------------------------------------------------------

struct Connection {
  SmtpObserver* observer = nullptr;
  AuthRedactor redactor;
  const std::string* message = nullptr;
  // Bytes of the message already handed to libcurl.
  std::size_t at = 0;
  // Set once libcurl first asked for message data; Job::Run does not retry after that.
  bool started = false;
  std::string last_refusal;  // the last reply of the server that refused something
};

// Copies the next piece of the message into libcurl's buffer and reports the running total;
// returning 0 once all is given ends the upload. Example: a 10000-byte message read 4096 bytes at
// a time reports 4096, 8192, 10000, then 10000 again on the empty last call.
std::size_t ReadMessage(char* buffer, std::size_t size, std::size_t count, void* data) {
  auto* c = static_cast<Connection*>(data);
  c->started = true;
  const std::size_t n = std::min(size * count, c->message->size() - c->at);
  std::copy_n(c->message->data() + c->at, n, buffer);
  c->at += n;
  c->observer->Sent(static_cast<std::int64_t>(c->at));
  return n;
}

int DebugLine(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  auto* c = static_cast<Connection*>(user);
  // Only informational text and protocol lines are logged, never the message data.
  if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
  const std::string_view chunk(data, size);
  std::size_t at = 0;
  // Each chunk may hold several lines: it is split at LF, a trailing CR is dropped and empty lines
  // are skipped.
  while (at < chunk.size()) {
    std::size_t end = chunk.find('\n', at);
    if (end == std::string_view::npos) end = chunk.size();
    std::string line(chunk.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    for (char& ch : line)  // what the server sends is shown, never obeyed
      if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
    if (type == CURLINFO_TEXT) {
      c->observer->ConnectionLine("* " + line);
      continue;
    }
    const bool outgoing = type == CURLINFO_HEADER_OUT;
    // Remembers the last incoming reply starting with 4 or 5 and a digit, e.g. "550 5.1.1 User
    // unknown", for the failure text.
    if (!outgoing && line.size() >= 3 && (line[0] == '4' || line[0] == '5') && std::isdigit(static_cast<unsigned char>(line[1])))
      c->last_refusal = line;
    // Outgoing lines go through the redactor, which follows the AUTH exchange across lines.
    c->observer->ConnectionLine((outgoing ? "> " : "< ") + c->redactor.Line(line, outgoing));
  }
  return 0;
}

std::string WithReply(std::string text, const std::string& reply) {
  return reply.empty() ? text : text + " (the server said: " + reply + ")";
}

// The failure in words, and whether trying again may help.
SmtpAttempt Failure(CURLcode code, const SmtpServer& server, const char* detail, const Connection& c) {
  SmtpAttempt a;
  a.transfer_started = c.started;
  const std::string where = server.host + ":" + std::to_string(server.port);
  const std::string more = detail && *detail ? std::string(": ") + detail : std::string();
  // A 5xx reply is final and a 4xx one is temporary; the retry choice below relies on this.
  const bool refused = !c.last_refusal.empty() && c.last_refusal[0] == '5';
  // Errors with a clear cause get their own text; among them only connect, timeout and TLS
  // handshake failures are retried.
  switch (code) {
    case CURLE_LOGIN_DENIED:
      a.error = WithReply("Authentication failed: the server refused the user name or password", c.last_refusal);
      return a;
    case CURLE_PEER_FAILED_VERIFICATION:
      a.error = "The certificate of " + where + " could not be verified" + more;
      return a;
    case CURLE_SSL_CACERT_BADFILE:
      a.error = "The CA file " + server.ca_file + " cannot be read" + more;
      return a;
    case CURLE_USE_SSL_FAILED:
      a.error = WithReply("The server " + where + " does not offer STARTTLS, so nothing was sent", c.last_refusal);
      return a;
    case CURLE_COULDNT_RESOLVE_HOST:
      a.error = "Unknown host " + server.host;
      return a;
    case CURLE_COULDNT_CONNECT:
      a.error = "Cannot connect to " + where + more;
      a.retry = true;
      return a;
    case CURLE_OPERATION_TIMEDOUT:
      a.error = "The server " + where + " did not answer in time";
      a.retry = true;
      return a;
    case CURLE_SSL_CONNECT_ERROR:
      a.error = "The TLS connection to " + where + " failed" + more;
      a.retry = true;
      return a;
    default: break;
  }
  // Any other code with a remembered refusal: a 421 reply gives a retry, a 550 reply does not.
  if (!c.last_refusal.empty()) {
    a.error = "The server refused the message: " + c.last_refusal;
    a.retry = !refused;  // a 4xx reply may pass
    return a;
  }
  // Otherwise libcurl's own text; only a broken send, a broken receive or an empty answer are
  // retried.
  a.error = std::string(curl_easy_strerror(code)) + more;
  a.retry = code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING;
  return a;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Recipients = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

SmtpTransport*& TransportSlot() {
  // Set by SetSmtpTransport and never deleted here; null means the libcurl transport.
  static SmtpTransport* transport = nullptr;
  return transport;
}

}  // namespace

// ---- The connection rules -----------------------------------------------------------------

bool UsesStartTls(int port) { return port == 25 || port == 587 || port == 2587; }

// Letters, digits, dots and hyphens, not starting with a dot or hyphen and without "..". Any text
// with ':' is taken as IPv6 and needs only hex digits, ':' and '.'. Example: "smtp.example.se" and
// "::1" pass, "-mail" fails.
bool ValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  if (host.find(':') != std::string_view::npos)  // IPv6
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; });
  return std::string(host).find("..") == std::string::npos && host.front() != '.' && host.front() != '-' &&
         std::all_of(host.begin(), host.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
         });
}

// Keeps credentials out of the log. An outgoing AUTH line keeps the command and mechanism, e.g.
// "AUTH PLAIN [redacted]" (a bare "AUTH LOGIN" stays as it is), and starts the auth state. Every
// later outgoing line is replaced until the server answers with something other than 334.
std::string AuthRedactor::Line(const std::string& line, bool outgoing) {
  if (!outgoing) {
    if (in_auth_ && line.rfind("334", 0) != 0) in_auth_ = false;
    return line;
  }
  if (StartsWithAnyCase(line, "AUTH ")) {
    in_auth_ = true;
    const std::size_t mech_end = line.find(' ', 5);
    return mech_end == std::string::npos ? line : line.substr(0, mech_end) + " [redacted]";
  }
  return in_auth_ ? "[redacted]" : line;
}

// One attempt. Encrypted ports other than the STARTTLS ones (e.g. 465) use implicit TLS with
// smtps; all others use smtp. Both callbacks point at the local Connection, which outlives
// curl_easy_perform.
SmtpAttempt CurlSmtpTransport::Deliver(const SmtpServer& server, const WireMessage& message, SmtpObserver& observer) {
  InitCurlOnce();
  Connection c;
  c.observer = &observer;
  c.message = &message.text;
  Easy curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return {false, "The mail library could not start", false, false};
  CURL* h = curl.get();
  const bool encrypted = server.ssl || server.tls;
  const bool implicit = encrypted && !UsesStartTls(server.port);
  const std::string url =
      std::string(implicit ? "smtps://" : "smtp://") + HostForUrl(server.host) + ":" + std::to_string(server.port);
  const std::string from = "<" + message.envelope_from + ">";
  Recipients rcpt(nullptr, curl_slist_free_all);
  for (const std::string& to : message.envelope_to) {
    // curl_slist_append returns the list head, or null with the old list untouched. Release then
    // reset moves ownership to the returned head without freeing anything, and on failure rcpt
    // still frees the old list.
    curl_slist* more = curl_slist_append(rcpt.get(), ("<" + to + ">").c_str());
    if (!more) return {false, "Out of memory", false, false};
    rcpt.release();
    rcpt.reset(more);
  }
  // libcurl may write its error text here during perform, so the buffer stays alive until Failure
  // reads it.
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kTimeoutSeconds);
  if (encrypted) {
    // STARTTLS is required, not optional: a server without it fails with CURLE_USE_SSL_FAILED
    // before the message goes out.
    if (!implicit) curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // TLS 1.2 at least, with both the certificate and the host name verified; a given CA file is
    // used as the CA bundle.
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, SystemPath(server.ca_file).c_str());
  } else {
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
  }
  // Converted to UTF-8 and kept in locals for the whole call.
  const std::string user = Utf8(server.user);
  const std::string password = Utf8(server.password);
  if (server.auth) {
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
  }
  // Envelope addresses in angle brackets: MAIL FROM is the From address, RCPT TO each envelope
  // recipient.
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  // Upload of the exact message size, fed by ReadMessage.
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.text.size()));
  curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadMessage);
  curl_easy_setopt(h, CURLOPT_READDATA, &c);
  // Verbose output goes to DebugLine, which decides what reaches the log.
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, DebugLine);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &c);
  const CURLcode code = curl_easy_perform(h);
  if (code == CURLE_OK) return {true, "", true, false};
  return Failure(code, server, detail, c);
}

// A transport set through SetSmtpTransport wins; otherwise the single libcurl transport made on
// first call is used.
SmtpTransport& CurrentSmtpTransport() {
  static CurlSmtpTransport curl;
  SmtpTransport* set = TransportSlot();
  return set ? *set : curl;
}

// Null restores the libcurl transport. The caller keeps ownership and must keep the transport
// alive while sends may run.
void SetSmtpTransport(SmtpTransport* transport) { TransportSlot() = transport; }

// ---- The sender -------------------------------------------------------------------------

// What one send needs, copied from the sender, so that a background send
// shares nothing with the main thread.
struct TSendEmail::Job : SmtpObserver {
  MailMessage message;
  SmtpServer server;
  int log_mode = kLogLib;
  LogHandler log;
  WorkBeginHandler begin;
  WorkHandler work;
  WorkEndHandler end;
  std::chrono::milliseconds pause{0};
  bool posted = false;  // the handlers run on the main thread

  // Background jobs send handler calls through the main-thread queue; other jobs call handlers
  // directly. The lambdas capture copies of the handler and the data, not the Job.
  void Report(std::function<void()> f) {
    if (posted) PostToMainThread(std::move(f));
    else f();
  }
  void Log(std::string text) {
    if (log) Report([h = log, text = std::move(text)] { h(text); });
  }
  // Unit lines appear in kLogLib and kLogAll, protocol lines in kLogComponent and kLogAll, and
  // warnings in every mode but kLogNone.
  void UnitLine(const std::string& text) {
    if (log_mode == kLogLib || log_mode == kLogAll) Log(text);
  }
  void Warning(const std::string& text) {
    if (log_mode != kLogNone) Log("Warning: " + text);
  }
  void ConnectionLine(const std::string& line) override {
    if (log_mode == kLogComponent || log_mode == kLogAll) Log(line);
  }
  void Sent(std::int64_t bytes) override {
    if (work) Report([h = work, bytes] { h(bytes); });
  }

  // The empty text when sent, else the failure.
  std::string Run() {
    std::string error;
    std::optional<WireMessage> wire = BuildMessage(message, error);
    // Host and port are checked only once the message has built; a build failure has already
    // filled error.
    if (wire && !ValidHostName(server.host)) error = "The SMTP server \"" + server.host + "\" is no host name";
    else if (wire && (server.port < 1 || server.port > 65535)) error = "The port " + std::to_string(server.port) + " is no port";
    if (!error.empty()) {
      UnitLine("Send failed: " + error);
      return error;
    }
    const bool encrypted = server.ssl || server.tls;
    const std::string how = !encrypted ? "no encryption" : UsesStartTls(server.port) ? "STARTTLS, TLS 1.2 or later" : "TLS 1.2 or later";
    // An unencrypted server gets a warning, a stronger one when a user name and password would
    // cross in the clear.
    if (!encrypted && server.auth) Warning("no encryption is set: the user name and password go to the server in the clear");
    else if (!encrypted) Warning("no encryption is set: the message goes to the server in the clear");
    const auto size = static_cast<std::int64_t>(wire->text.size());
    // begin receives the total size that the later Sent counts run up to.
    if (begin) Report([h = begin, size] { h(size); });
    const std::string where = server.host + ":" + std::to_string(server.port);
    for (int attempt = 1;; ++attempt) {
      UnitLine("Connecting to " + where + " (" + how + ")" +
               (attempt > 1 ? ", attempt " + std::to_string(attempt) + " of " + std::to_string(kSendAttempts) : ""));
      const SmtpAttempt a = CurrentSmtpTransport().Deliver(server, *wire, *this);
      if (a.ok) {
        if (end) Report([h = end] { h(); });
        UnitLine("Message sent to " + std::to_string(wire->envelope_to.size()) + " recipient(s)");
        return {};
      }
      // Stops on a failure not worth retrying, once message data began to flow (so a message the
      // server may have taken is not sent twice), or after the last allowed attempt. Otherwise it
      // sleeps for the pause and tries again on a new connection.
      if (!a.retry || a.transfer_started || attempt == kSendAttempts) {
        UnitLine("Send failed: " + a.error);
        return a.error;
      }
      UnitLine("Attempt " + std::to_string(attempt) + " failed: " + a.error + "; trying again");
      std::this_thread::sleep_for(pause);
    }
  }
};

// One sender for the whole program, made on first call; libcurl's global setup also runs here.
TSendEmail& TSendEmail::New() {
  InitCurlOnce();
  static TSendEmail instance;
  return instance;
}

// Waits for background sends still running when the sender is destroyed.
TSendEmail::~TSendEmail() {
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

// Resets only the message; the server settings, handlers and log mode stay.
void TSendEmail::Clear() { message_ = MailMessage{}; }

void TSendEmail::OnLog(LogHandler handler, int mode) {
  log_ = std::move(handler);
  log_mode_ = mode;
}

void TSendEmail::From(std::string_view address, std::string_view name) {
  // The address is trimmed of blanks and the name kept as given; both are checked only when a send
  // builds the message.
  message_.from = {TrimBlanks(address), std::string(name)};
}

void TSendEmail::AddTo(std::string_view address, std::string_view name) {
  // An address that is blank after trimming adds nothing, as in the CC and BCC lists.
  if (!TrimBlanks(address).empty()) message_.to.push_back({TrimBlanks(address), std::string(name)});
}

void TSendEmail::AddCC(std::string_view address, std::string_view name) {
  if (!TrimBlanks(address).empty()) message_.cc.push_back({TrimBlanks(address), std::string(name)});
}

void TSendEmail::AddBCC(std::string_view address, std::string_view name) {
  if (!TrimBlanks(address).empty()) message_.bcc.push_back({TrimBlanks(address), std::string(name)});
}

void TSendEmail::AddReceiptRecipient(std::string_view address, std::string_view name) {
  // A later call replaces the earlier receipt address.
  if (!TrimBlanks(address).empty()) message_.receipt = MailAddress{TrimBlanks(address), std::string(name)};
}

// The flag is ignored: the body is always sent as HTML.
void TSendEmail::Message(std::string_view text, bool) { message_.body = std::string(text); }

void TSendEmail::AddAttachment(std::string_view path, MailDisposition disposition) {
  message_.attachments.push_back({std::string(path), disposition});
}

// Everything a send needs is copied at call time, so later changes to the sender do not reach a
// running job.
std::shared_ptr<TSendEmail::Job> TSendEmail::NewJob(bool posted) const {
  auto job = std::make_shared<Job>();
  job->message = message_;
  job->server = server_;
  job->log_mode = log_mode_;
  job->log = log_;
  job->begin = work_begin_;
  job->work = work_;
  job->end = work_end_;
  job->pause = retry_pause_;
  job->posted = posted;
  return job;
}

// Runs on the caller's thread with handlers called directly, waiting behind any background send.
std::string TSendEmail::Send() {
  const std::shared_ptr<Job> job = NewJob(false);
  std::lock_guard<std::mutex> one_at_a_time(SendLock());
  return job->Run();
}

void TSendEmail::SendAsync(CompletionHandler done) {
  std::shared_ptr<Job> job = NewJob(true);
  ++background_;
  auto& thread = threads_.emplace_back();
  const auto it = std::prev(threads_.end());
  // The iterator names this thread's entry. The posted completion joins and erases it on the main
  // thread, then calls done with whether the send failed and the failure text. The thread ends
  // right after posting, so that join is short.
  thread = std::thread([this, job, done = std::move(done), it] {
    std::string failure;
    {
      std::lock_guard<std::mutex> one_at_a_time(SendLock());
      failure = job->Run();
    }
    PostToMainThread([this, done, failure, it] {
      if (it->joinable()) it->join();
      threads_.erase(it);
      --background_;
      if (done) done(!failure.empty(), failure);
    });
  });
}

// ---- The main thread ---------------------------------------------------------------------

void PostToMainThread(std::function<void()> work) {
  // The wake function is copied under the lock and called outside it, so it may post or take the
  // lock itself.
  std::function<void()> wake;
  {
    PostedWork& p = Posted();
    std::lock_guard<std::mutex> guard(p.lock);
    p.queue.push_back(std::move(work));
    wake = p.wake;
  }
  if (wake) wake();
}

// Runs queued work in order, taking one item at a time and running it outside the lock, so work
// that posts more work is also run in this call. Returns how many items ran, 0 when the queue was
// empty.
int RunPostedWork() {
  int ran = 0;
  for (;;) {
    std::function<void()> work;
    {
      PostedWork& p = Posted();
      std::lock_guard<std::mutex> guard(p.lock);
      if (p.queue.empty()) return ran;
      work = std::move(p.queue.front());
      p.queue.pop_front();
    }
    work();
    ++ran;
  }
}

// Sets the function PostToMainThread calls after each post; an empty function turns waking off.
void SetMainThreadWake(std::function<void()> wake) {
  PostedWork& p = Posted();
  std::lock_guard<std::mutex> guard(p.lock);
  p.wake = std::move(wake);
}

}  // namespace medl
