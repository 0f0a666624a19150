// The SendEmail unit: one shared sender of HTML messages through an SMTP
// server, in the foreground or in one background thread.
//
//   TSendEmail& mail = TSendEmail::New();
//   mail.Clear();
//   mail.OnLog([](const std::string& t) { ... }, kLogLib);
//   mail.From("kansli@orion.se", "OK Orion");
//   mail.AddBCC("anna@example.se", "Anna Berg");
//   mail.Subject("Årsmöte");  mail.Message("<p>Välkomna!</p>", true);
//   mail.Host("smtp.example.se");  mail.Port(587);  mail.TLS(true);
//   mail.Auth(true);  mail.UserName("kansli");  mail.Password(secret);
//   const std::string failure = mail.Send();     // empty: sent
//   mail.SendAsync([](bool error, const std::string& text) { ... });
//
// The connection: with SSL or TLS set, ports 25, 587 and 2587 use STARTTLS
// and every other port TLS from the first byte; either way TLS 1.2 or later,
// the server's certificate chain and host name verified against the
// system's CA store, or against the CA file when one is set (a private
// server). Without SSL and TLS nothing is encrypted, and the log says so.
// Connect and read time-outs are 60 seconds. A connection that fails is
// tried again up to five attempts in all, but only as long as no byte of
// the message has gone to the server, so that nobody gets it twice; a
// refused login, a certificate that does not verify or a recipient the
// server refuses ends the send at once.
//
// The log: log mode 0 passes the connection's own lines (the SMTP dialogue,
// with every AUTH line and the credentials after it shown as "[redacted]"),
// 1 the unit's own lines (connecting, sent, the failure), 2 both, 3 none.
// Texts of the unit are English; message texts are Windows-1252.
//
// Threads: Send runs on the calling thread and calls the handlers there.
// SendAsync sends a copy of the message in a thread of its own and returns
// at once; background sends wait for one another (one process-wide lock).
// Its handlers (log, progress, completion) run on the main thread: the
// thread posts them (PostToMainThread) and the main thread runs them in
// the order they were posted (RunPostedWork). The program installs a wake
// that makes its event loop run them (SetMainThreadWake); a test runs them
// itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "exchange/mimemessage.h"

namespace medl {

// ---- The log modes ------------------------------------------------------------------

inline constexpr int kLogComponent = 0;  // the connection's lines
inline constexpr int kLogLib = 1;        // the unit's own lines
inline constexpr int kLogAll = 2;
inline constexpr int kLogNone = 3;

// ---- The server ---------------------------------------------------------------------

struct SmtpServer {
  std::string host;
  int port = 587;
  bool auth = false;
  std::string user;
  std::string password;
  bool ssl = false;
  bool tls = false;
  std::string ca_file;  // empty: the system's CA store
};

// Whether the connection to the port begins in plain text and turns to TLS
// by STARTTLS (ports 25, 587, 2587), rather than TLS from the first byte.
bool UsesStartTls(int port);
// Whether the text names a host the unit connects to: a DNS name, an IPv4
// address or an IPv6 address, nothing else.
bool ValidHostName(std::string_view host);

// ---- The transport ------------------------------------------------------------------

// What one attempt to hand over a message reports while it runs.
class SmtpObserver {
 public:
  virtual ~SmtpObserver() = default;
  // A line of the connection (the dialogue, the TLS set-up), already
  // redacted.
  virtual void ConnectionLine(const std::string& line) = 0;
  // The bytes of the message handed over so far.
  virtual void Sent(std::int64_t bytes) = 0;
};

struct SmtpAttempt {
  bool ok = false;
  std::string error;             // why it failed (English)
  bool transfer_started = false;  // some of the message went to the server
  bool retry = false;            // the failure may pass: the connection broke or never came
};

class SmtpTransport {
 public:
  virtual ~SmtpTransport() = default;
  virtual SmtpAttempt Deliver(const SmtpServer& server, const WireMessage& message, SmtpObserver& observer) = 0;
};

// The transport over libcurl.
class CurlSmtpTransport : public SmtpTransport {
 public:
  SmtpAttempt Deliver(const SmtpServer& server, const WireMessage& message, SmtpObserver& observer) override;
};

// The transport in use (libcurl unless a test set another); nullptr
// restores libcurl. The caller keeps ownership.
SmtpTransport& CurrentSmtpTransport();
void SetSmtpTransport(SmtpTransport* transport);

// Hides credentials in the SMTP dialogue: an AUTH command shows only its
// mechanism, and every line the client sends after it while the server
// answers 334 shows "[redacted]". One redactor per connection.
class AuthRedactor {
 public:
  // The line as it may be logged; `outgoing` for the client's lines.
  std::string Line(const std::string& line, bool outgoing);

 private:
  bool in_auth_ = false;
};

// ---- The sender ----------------------------------------------------------------------

using LogHandler = std::function<void(const std::string& text)>;
using WorkBeginHandler = std::function<void(std::int64_t size)>;
using WorkHandler = std::function<void(std::int64_t sent)>;
using WorkEndHandler = std::function<void()>;
using CompletionHandler = std::function<void(bool error, const std::string& text)>;

inline constexpr int kSendAttempts = 5;

class TSendEmail {
 public:
  // The one shared instance, made on first use (on the main thread).
  static TSendEmail& New();
  ~TSendEmail();

  // Recipients, attachments, subject and message of the previous send
  // are gone (the server settings and handlers stay).
  void Clear();

  void OnLog(LogHandler handler, int mode);
  void OnWorkBegin(WorkBeginHandler handler) { work_begin_ = std::move(handler); }
  void OnWork(WorkHandler handler) { work_ = std::move(handler); }
  void OnWorkEnd(WorkEndHandler handler) { work_end_ = std::move(handler); }

  // An address that is empty after trimming adds nothing.
  void From(std::string_view address, std::string_view name);
  void AddTo(std::string_view address, std::string_view name);
  void AddCC(std::string_view address, std::string_view name);
  void AddBCC(std::string_view address, std::string_view name);
  void AddReceiptRecipient(std::string_view address, std::string_view name);
  void Priority(int priority) { message_.priority = priority; }  // 0 highest .. 4 lowest
  void Subject(std::string_view text) { message_.subject = std::string(text); }
  // The HTML body (the flag is kept for its callers: the body is always HTML).
  void Message(std::string_view text, bool html);
  void AddAttachment(std::string_view path, MailDisposition disposition);

  void Host(std::string_view host) { server_.host = std::string(host); }
  void Port(int port) { server_.port = port; }
  void Auth(bool on) { server_.auth = on; }
  void UserName(std::string_view user) { server_.user = std::string(user); }
  void Password(std::string_view password) { server_.password = std::string(password); }
  void SSL(bool on) { server_.ssl = on; }
  void TLS(bool on) { server_.tls = on; }
  void CaFile(std::string_view path) { server_.ca_file = std::string(path); }

  // Sends now; the empty text when sent, else the failure's text. Every
  // send ends with its connection closed.
  std::string Send();
  // Starts a background send and returns; `done` runs on the main thread
  // afterwards with the error flag and the failure's text (empty when sent).
  void SendAsync(CompletionHandler done);
  // Background sends started and not yet completed on the main thread.
  int BackgroundSends() const { return background_; }

  // What the next send would hand over (for tests and the form).
  const MailMessage& message() const { return message_; }
  const SmtpServer& server() const { return server_; }
  int log_mode() const { return log_mode_; }

  // The pause between two attempts (2 seconds; tests shorten it).
  void SetRetryPause(std::chrono::milliseconds pause) { retry_pause_ = pause; }

 private:
  TSendEmail() = default;
  struct Job;
  // A copy of what the next send needs; `posted`: its handlers run on the
  // main thread.
  std::shared_ptr<Job> NewJob(bool posted) const;

  std::list<std::thread> threads_;
  MailMessage message_;
  SmtpServer server_;
  LogHandler log_;
  int log_mode_ = kLogLib;
  WorkBeginHandler work_begin_;
  WorkHandler work_;
  WorkEndHandler work_end_;
  int background_ = 0;
  std::chrono::milliseconds retry_pause_{2000};
};

// ---- The main thread ---------------------------------------------------------------------

// Hands work to the main thread (from any thread).
void PostToMainThread(std::function<void()> work);
// On the main thread: runs the posted work, in order, until none is left.
// Answers how many ran.
int RunPostedWork();
// Called (on the posting thread) after each post, so that the main thread
// comes to run it; empty: nothing is called.
void SetMainThreadWake(std::function<void()> wake);

}  // namespace medl
