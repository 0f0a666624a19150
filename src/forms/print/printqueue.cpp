#include "forms/print/printqueue.h"

#include <cups/cups.h>
#include <cups/pwg.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/tempfiles.h"

namespace medl {
namespace {

// How long the print server may take to take a connection: a local one
// answers at once, one that hangs is not waited for longer.
constexpr int kConnectMs = 10000;
// How long a server that stopped taking a document may take to say why.
constexpr int kAnswerMs = 2000;

// The print server's program where the system's package installs it.
constexpr const char* kInstalledServer = "/usr/sbin/cupsd";

constexpr const char* kDocumentPrefix = ".medlvorp-utskrift-";
constexpr const char* kDocumentSuffix = ".pdf";

// ---- Logins ------------------------------------------------------------------

// Declines: there is no display to ask on.
class NoQueueLogins : public QueueLoginService {
 public:
  std::optional<QueueLogin> Ask(const QueueLoginRequest&) override { return std::nullopt; }
};

NoQueueLogins g_no_logins;
QueueLoginService* g_logins = nullptr;

// What the user gave and how the server took it.
struct LoginMemory {
  std::optional<QueueLogin> given;  // UTF-8, as libcups sends it
  std::string password;             // what libcups is handed (it keeps the pointer until its next call)
  int given_on = 0;                 // the connection the login was last given on
  bool refused = false;             // the server refused it
  bool declined = false;            // the user declined to give one
};
LoginMemory g_login;
int g_connection = 0;  // the number of the last connection made

std::string ServerShown() {
  const std::string server = cupsServer();
  return server.empty() || server.front() == '/' ? "localhost" : Utf8ToCp1252(server);
}

// libcups asks for a password (its prompt names its own user and server):
// the login given before, when it was not yet refused on this connection,
// else the user's answer; nothing once the user has declined.
const char* AnswerPassword(const char*, http_t*, const char*, const char* resource, void*) {
  if (g_login.declined) return nullptr;
  if (g_login.given && g_login.given_on != g_connection && !g_login.refused) {
    g_login.given_on = g_connection;
    cupsSetUser(g_login.given->user.c_str());
    return g_login.password.c_str();
  }
  // Asked again on the connection it was given on: refused.
  if (g_login.given && g_login.given_on == g_connection) g_login.refused = true;
  std::string printer = resource ? resource : "";
  if (const auto at = printer.find("/printers/"); at != std::string::npos) printer = printer.substr(at + 10);
  const QueueLoginRequest request{Utf8ToCp1252(printer), ServerShown(),
                                  Utf8ToCp1252(g_login.given ? g_login.given->user : cupsUser()), g_login.refused};
  std::optional<QueueLogin> answer = QueueLogins().Ask(request);
  if (!answer) {
    g_login.declined = true;
    return nullptr;
  }
  g_login.given = QueueLogin{Cp1252ToUtf8(answer->user), Cp1252ToUtf8(answer->password)};
  g_login.password = g_login.given->password;
  g_login.given_on = g_connection;
  g_login.refused = false;
  cupsSetUser(g_login.given->user.c_str());
  return g_login.password.c_str();
}

// A connection to the print server, closed when it goes. The program's
// login dialog answers the server's questions for a password.
class ServerConnection {
 public:
  ServerConnection()
      : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr)) {
    ++g_connection;
    cupsSetPasswordCB2(&AnswerPassword, nullptr);
  }
  ~ServerConnection() {
    if (http_) httpClose(http_);
  }
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;
  http_t* get() const { return http_; }

 private:
  http_t* http_;
};

// A printer of the print server, with what it tells of its options.
class Destination {
 public:
  Destination(http_t* http, const std::string& printer)
      : dest_(http ? cupsGetNamedDest(http, Cp1252ToUtf8(printer).c_str(), nullptr) : nullptr) {}
  ~Destination() {
    if (info_) cupsFreeDestInfo(info_);
    if (dest_) cupsFreeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  cups_dest_t* dest() const { return dest_; }
  cups_dinfo_t* Info(http_t* http) {
    if (!info_ && dest_) info_ = cupsCopyDestInfo(http, dest_);
    return info_;
  }
  std::string Option(const char* name) const {
    const char* v = dest_ ? cupsGetOption(name, dest_->num_options, dest_->options) : nullptr;
    return v ? v : "";
  }

 private:
  cups_dest_t* dest_;
  cups_dinfo_t* info_ = nullptr;
};

std::string LastSaid() {
  const char* said = cupsLastErrorString();
  return said ? Utf8ToCp1252(said) : std::string();
}

std::string WithSaid(const std::string& words, const std::string& said) {
  return said.empty() ? words : words + " (" + said + ")";
}

std::string ServerSilentWords() { return W("utskriftsservern svarar inte"); }
std::string GoneWords() { return W("skrivaren finns inte längre"); }
std::string RefusingWords() { return W("skrivaren tar inte emot utskrifter"); }
std::string TookNotWholeWords() { return W("utskriftsservern tog inte emot hela utskriften"); }

// The words of a server that does not let the job be made for want of a
// login: the user declined to give one, or gave one the server refused.
std::string NotAllowedWords(ipp_status_t status) {
  if (g_login.refused) return W("utskriftsservern godtog inte användarnamnet och lösenordet");
  if (g_login.declined || status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED)
    return W("ingen inloggning på utskriftsservern gavs");
  return W("utskriftsservern tillåter inte utskriften");
}

bool NotAllowed(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_FORBIDDEN ||
         status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
}

// The words of an answer that did not take the job.
std::string WordsOf(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return RefusingWords();
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE: return GoneWords();
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return ServerSilentWords();
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED: return NotAllowedWords(status);
    // What a server says of a document it could not keep whole, too large
    // for it or for its full spool disk alike.
    case IPP_STATUS_ERROR_REQUEST_ENTITY: return TookNotWholeWords();
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED: return W("skrivaren kan inte skriva PDF");
    default: return W("utskriftsservern tog inte emot utskriften");
  }
}

// The state attributes of a printer, asked of the server itself (its
// state message is not among a destination's options).
struct PrinterAttributes {
  bool found = false;
  bool accepting = true;
  bool stopped = false;
  std::string message;
};

PrinterAttributes AskPrinter(http_t* http, const Destination& printer) {
  PrinterAttributes a;
  const std::string uri = printer.Option("printer-uri-supported");
  if (uri.empty()) return a;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs", "printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  if (response && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
    a.found = true;
    if (ipp_attribute_t* s = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
      a.stopped = ippGetInteger(s, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* acc = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
      a.accepting = ippGetBoolean(acc, 0) != 0;
    if (ipp_attribute_t* m = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
      const char* text = ippGetString(m, 0, nullptr);
      if (text) a.message = Utf8ToCp1252(text);
    }
  }
  ippDelete(response);
  return a;
}

// Why the server stopped taking a document while it was sent: the HTTP
// status it answered (a full spool disk answers "Request Entity Too Large"),
// read from the connection when the sending only broke off, or the broken
// connection in the system's words.
struct SendStop {
  std::string words;
  std::string said;
};

// The status of the answer the server wrote before it closed the
// connection, read from the connection itself (libcups gives up on a
// connection whose sending broke); HTTP_STATUS_ERROR when there is none.
http_status_t AnswerLeftOn(http_t* http) {
  const int fd = httpGetFd(http);
  if (fd < 0) return HTTP_STATUS_ERROR;
  std::string head;
  char buffer[512];
  pollfd waiting{fd, POLLIN, 0};
  while (head.size() < 64 && ::poll(&waiting, 1, kAnswerMs) > 0) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  // "HTTP/1.1 413 Request Entity Too Large"
  int status = 0;
  if (head.rfind("HTTP/1.", 0) != 0 || head.size() < 12 ||
      std::from_chars(head.data() + 9, head.data() + 12, status).ec != std::errc())
    return HTTP_STATUS_ERROR;
  return static_cast<http_status_t>(status);
}

SendStop StoppedSending(http_t* http, http_status_t sending) {
  const std::string broken = LastSaid();
  http_status_t answered = sending;
  if (answered < HTTP_STATUS_BAD_REQUEST) answered = AnswerLeftOn(http);
  if (answered >= HTTP_STATUS_BAD_REQUEST)
    return {TookNotWholeWords(), Utf8ToCp1252(httpStatus(answered))};
  return {W("utskriftsservern slutade ta emot utskriften"), broken};
}

// Cancels a job that did not get its document, on a connection of its own
// (the job's may be broken).
void CancelJob(const Destination& dest, int job_id) {
  const ServerConnection http;
  if (http.get() && dest.dest()) cupsCancelDestJob(http.get(), dest.dest(), job_id);
}

// Asks the printer whether it would take a job of this user, as the job
// itself is asked (at the printer's own resource, where a login is asked
// for): IPP_STATUS_OK when it would, or when the server cannot tell.
ipp_status_t ValidateJob(http_t* http, const Destination& printer) {
  const std::string uri = printer.Option("printer-uri-supported");
  if (uri.empty()) return IPP_STATUS_OK;
  char scheme[32], userpass[256], host[256], resource[1024];
  int port = 0;
  if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, userpass, sizeof userpass, host,
                      sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
    return IPP_STATUS_OK;
  ipp_t* request = ippNewRequest(IPP_OP_VALIDATE_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
  ippDelete(cupsDoRequest(http, request, resource));
  const ipp_status_t status = cupsLastError();
  return status == IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED ? IPP_STATUS_OK : status;
}

// ---- The queue's state ---------------------------------------------------------

// Whether this machine has a print server to answer: one is named (in the
// environment or the client's configuration), or installed here. A machine
// without one has no printers, and its jobs go to PDF files as ever.
bool PrintServerExpected() {
  if (std::getenv("CUPS_SERVER")) return true;
  const std::string server = cupsServer();
  if (!server.empty() && server != "localhost" && server.front() != '/') return true;
  return ::access(kInstalledServer, X_OK) == 0;
}

}  // namespace

QueueLoginService& QueueLogins() { return g_logins ? *g_logins : g_no_logins; }
void SetQueueLogins(QueueLoginService* service) { g_logins = service; }

void ForgetQueueLogins() {
  if (g_login.given) {
    std::fill(g_login.given->password.begin(), g_login.given->password.end(), '\0');
    cupsSetUser(nullptr);  // the user's own name again
  }
  std::fill(g_login.password.begin(), g_login.password.end(), '\0');
  g_login = LoginMemory{};
}

std::string PrintServerSilence() {
  if (!PrintServerExpected()) return {};
  const ServerConnection http;
  if (http.get()) return {};
  return WithSaid(ServerSilentWords(), LastSaid());
}

QueueState QueueStateOf(const std::string& printer) {
  QueueState state;
  const ServerConnection http;
  if (!http.get()) {
    state.kind = QueueState::Kind::kNoServer;
    state.words = ServerSilentWords();
    state.said = LastSaid();
    return state;
  }
  const Destination dest(http.get(), printer);
  if (!dest.dest()) {
    const ipp_status_t status = cupsLastError();
    const bool silent = status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
    state.kind = silent ? QueueState::Kind::kNoServer : QueueState::Kind::kGone;
    state.words = silent ? ServerSilentWords() : GoneWords();
    state.said = silent ? LastSaid() : std::string();
    return state;
  }
  const PrinterAttributes a = AskPrinter(http.get(), dest);
  if (!a.accepting) {
    state.kind = QueueState::Kind::kRefusing;
    state.words = RefusingWords();
    state.said = a.message;
    return state;
  }
  // A server that asks for a login asks for it now, before the job is drawn.
  if (const ipp_status_t validated = ValidateJob(http.get(), dest); NotAllowed(validated)) {
    state.kind = QueueState::Kind::kNotAllowed;
    state.words = NotAllowedWords(validated);
    state.said = LastSaid();
    return state;
  }
  if (a.stopped) {
    state.kind = QueueState::Kind::kPaused;
    state.words = PausedQueueNote();
    state.said = a.message;
  }
  return state;
}

// ---- Papers ------------------------------------------------------------------------

std::string QueueMediaName(int width, int height) {
  const pwg_media_t* media = pwgMediaForSize(width * 10, height * 10);
  return media && media->pwg ? media->pwg : "";
}

bool QueueExists(const std::string& printer) {
  const ServerConnection http;
  return http.get() && Destination(http.get(), printer).dest() != nullptr;
}

std::string DefaultQueue() {
  const ServerConnection http;
  if (!http.get()) return {};
  cups_dest_t* dest = cupsGetNamedDest(http.get(), nullptr, nullptr);
  const std::string name = dest && dest->name ? Utf8ToCp1252(dest->name) : std::string();
  if (dest) cupsFreeDests(1, dest);
  return name;
}

std::string QueueMakeAndModel(const std::string& printer) {
  const ServerConnection http;
  if (!http.get()) return {};
  return Utf8ToCp1252(Destination(http.get(), printer).Option("printer-make-and-model"));
}

QueuePapers QueuePapersOf(const std::string& printer) {
  QueuePapers out;
  const ServerConnection http;
  if (!http.get()) return out;
  Destination dest(http.get(), printer);
  cups_dinfo_t* info = dest.dest() ? dest.Info(http.get()) : nullptr;
  if (!info) return out;
  auto paper = [](const cups_size_t& size) { return QueuePaper{size.media, size.width, size.length}; };
  const int count = cupsGetDestMediaCount(http.get(), dest.dest(), info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (cupsGetDestMediaByIndex(http.get(), dest.dest(), info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
      out.papers.push_back(paper(size));
  }
  // The printer's own paper is its "media-default"; libcups's default
  // paper takes letter where the printer has no option of its own.
  cups_size_t own{};
  ipp_attribute_t* media = cupsFindDestDefault(http.get(), dest.dest(), info, CUPS_MEDIA);
  const char* named = media ? ippGetString(media, 0, nullptr) : nullptr;
  if ((named && cupsGetDestMediaByName(http.get(), dest.dest(), info, named, CUPS_MEDIA_FLAGS_DEFAULT, &own)) ||
      cupsGetDestMediaDefault(http.get(), dest.dest(), info, CUPS_MEDIA_FLAGS_DEFAULT, &own))
    out.preferred = paper(own);
  return out;
}

std::optional<QueueMargins> QueueMediaMargins(const std::string& printer, const std::string& media) {
  if (media.empty()) return std::nullopt;
  const ServerConnection http;
  if (!http.get()) return std::nullopt;
  Destination dest(http.get(), printer);
  cups_dinfo_t* info = dest.dest() ? dest.Info(http.get()) : nullptr;
  if (!info) return std::nullopt;
  cups_size_t size{};
  if (!cupsGetDestMediaByName(http.get(), dest.dest(), info, media.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size))
    return std::nullopt;
  return QueueMargins{size.left, size.top, size.right, size.bottom};
}

// ---- Sending a document --------------------------------------------------------

QueueAnswer SubmitToQueue(const QueueJob& job) {
  QueueAnswer answer;
  auto refused = [&](const std::string& words, const std::string& said) {
    answer.job_id = 0;
    answer.words = words;
    answer.said = said;
    return answer;
  };
  std::ifstream document(SystemPath(job.file), std::ios::binary);
  if (!document) return refused(W("utskriften kunde inte läsas"), job.file);

  const ServerConnection http;
  if (!http.get()) return refused(ServerSilentWords(), LastSaid());
  Destination dest(http.get(), job.printer);
  if (!dest.dest()) {
    const ipp_status_t status = cupsLastError();
    return refused(status == IPP_STATUS_ERROR_NOT_FOUND ? GoneWords() : WordsOf(status), LastSaid());
  }
  cups_dinfo_t* info = dest.Info(http.get());
  if (!info) return refused(WordsOf(cupsLastError()), LastSaid());

  int num_options = 0;
  cups_option_t* options = nullptr;
  if (!job.media.empty()) num_options = cupsAddOption(CUPS_MEDIA, job.media.c_str(), num_options, &options);
  num_options = cupsAddOption(CUPS_ORIENTATION, job.landscape ? CUPS_ORIENTATION_LANDSCAPE : CUPS_ORIENTATION_PORTRAIT,
                              num_options, &options);
  const std::string title = Cp1252ToUtf8(job.title);
  int job_id = 0;
  ipp_status_t status = cupsCreateDestJob(http.get(), dest.dest(), info, &job_id, title.c_str(), num_options, options);
  cupsFreeOptions(num_options, options);
  if (status > IPP_STATUS_OK_CONFLICTING || job_id <= 0) return refused(WordsOf(cupsLastError()), LastSaid());

  http_status_t sending = cupsStartDestDocument(http.get(), dest.dest(), info, job_id, title.c_str(),
                                                CUPS_FORMAT_PDF, 0, nullptr, 1);
  bool read_failed = false;
  char buffer[65536];
  while (sending == HTTP_STATUS_CONTINUE) {
    document.read(buffer, sizeof buffer);
    const std::streamsize n = document.gcount();
    if (n > 0) sending = cupsWriteRequestData(http.get(), buffer, static_cast<std::size_t>(n));
    if (document.eof()) break;
    if (!document) {
      read_failed = true;
      break;
    }
  }
  if (read_failed || sending != HTTP_STATUS_CONTINUE) {
    // The server stopped taking the document: what it answered, when it
    // answered before it stopped, else the system's word for the broken
    // connection. A document that could not be read is told as such.
    const SendStop stop = read_failed ? SendStop{W("utskriften kunde inte läsas"), job.file}
                                      : StoppedSending(http.get(), sending);
    CancelJob(dest, job_id);
    return refused(stop.words, stop.said);
  }
  status = cupsFinishDestDocument(http.get(), dest.dest(), info);
  if (status > IPP_STATUS_OK_CONFLICTING) return refused(WordsOf(status), LastSaid());
  answer.job_id = job_id;
  // The queue as it is once it has the job, not as it was when the job began.
  answer.waiting = AskPrinter(http.get(), dest).stopped;
  return answer;
}

std::string NewQueueDocumentFile() {
  std::error_code error;
  std::string folder = std::filesystem::temp_directory_path(error).string();
  if (error || folder.empty()) folder = "/tmp";
  RemoveDeadTempFiles(folder, kDocumentPrefix, kDocumentSuffix);
  static std::atomic<int> next{0};
  for (;;) {
    const std::string name = folder + "/" + kDocumentPrefix + TempOwnerPart() + std::to_string(++next) + kDocumentSuffix;
    if (!std::filesystem::exists(name, error)) return Utf8ToCp1252(name);
  }
}

// ---- The surface ---------------------------------------------------------------------

QueuePrintSurface::QueuePrintSurface(QueueJob job, std::unique_ptr<PrintSurface> document)
    : job_(std::move(job)), document_(std::move(document)) {}

QueuePrintSurface::~QueuePrintSurface() {
  Abort();
  RemoveDocument();
}

void QueuePrintSurface::RemoveDocument() {
  if (!job_.file.empty() && FileFound(job_.file)) CurrentFileOps().Delete(job_.file);
}

bool QueuePrintSurface::Begin(const PrintJobSpec& spec) {
  begin_failure_.reset();
  const QueueState state = QueueStateOf(job_.printer);
  switch (state.kind) {
    case QueueState::Kind::kReady:
    case QueueState::Kind::kPaused: break;
    default:
      begin_failure_ = PrintEndFailure{job_.printer, WithSaid(state.words, state.said), true};
      return false;
  }
  document_->SelectFont(Font());
  return document_->Begin(spec);
}

void QueuePrintSurface::NewPage() { document_->NewPage(); }

bool QueuePrintSurface::End() {
  if (!document_->Printing()) return false;
  if (!document_->End()) {
    end_failure_ = document_->EndFailure();
    RemoveDocument();
    return false;
  }
  const QueueAnswer answer = SubmitToQueue(job_);
  RemoveDocument();
  if (!answer.taken()) {
    end_failure_ = {job_.printer, WithSaid(answer.words, answer.said), true};
    return false;
  }
  delivery_ = {{}, job_.printer, answer.job_id, answer.waiting};
  return true;
}

void QueuePrintSurface::Abort() {
  if (document_->Printing()) document_->Abort();
  RemoveDocument();
}

bool QueuePrintSurface::Printing() const { return document_->Printing(); }

PrintDeviceInfo QueuePrintSurface::Device() const { return document_->Device(); }

}  // namespace medl
