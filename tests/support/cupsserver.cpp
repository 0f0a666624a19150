/*
 * Runs a private CUPS daemon from a test folder, listening on a socket file there, with printers
 * whose device is a loopback TCP listener in this process that keeps the bytes of each connection
 * as one string. Start writes the configuration (and, when accounts are set, a PAM setup that
 * checks only them), opens the listener and its thread, starts cupsd, possibly wrapped in env and
 * unshare, points libcups at the socket through CUPS_SERVER and polls until it answers.
 * AddPrinter, JobOf, Jobs and WaitForJob then work through lpadmin and IPP requests, while Printed
 * and WaitForPrinted read what the listener collected under a mutex. The destructor stops the
 * daemon before the thread, then closes the listener and clears the variable.
 */
#include "support/cupsserver.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <regex>
#include <thread>

#include "support/programs.h"

namespace medl::test {

namespace {

// The variable libcups reads to choose its server; Start sets it to the socket path and the
// destructor removes it.
constexpr const char* kServerEnv = "CUPS_SERVER";
// Every wait below polls each kStepMs up to kWaitMs: at most 600 tries, about 30 seconds.
constexpr int kWaitMs = 30000;
constexpr int kStepMs = 50;

// A printer that takes PDF and hands it on as pdftopdf made it, on the
// papers named (PPD names: "A4", "Letter", "EnvDL"), the first its own,
// each with a border of 12 points.
std::string PpdOf(const std::vector<std::string>& papers) {
  struct Paper {
    const char* name;
    const char* text;
    int width, height;
  };
  // Sizes in PostScript points: A4 is 595 by 842.
  static const Paper kPapers[] = {{"A4", "A4", 595, 842}, {"Letter", "US Letter", 612, 792},
                                  {"EnvDL", "Envelope DL", 312, 624}};
  std::string sizes, regions, areas, dimensions;
  // Names missing from kPapers add nothing, and a name given twice is written twice.
  for (const std::string& name : papers) {
    for (const Paper& p : kPapers) {
      if (name != p.name) continue;
      const std::string w = std::to_string(p.width), h = std::to_string(p.height);
      const std::string head = std::string(p.name) + "/" + p.text + ": ";
      sizes += "*PageSize " + head + "\"<</PageSize[" + w + " " + h + "]>>setpagedevice\"\n";
      regions += "*PageRegion " + head + "\"<</PageSize[" + w + " " + h + "]>>setpagedevice\"\n";
      // Each paper loses 12 points on every side: A4 gives "12 12 583 830".
      areas += "*ImageableArea " + head + "\"12 12 " + std::to_string(p.width - 12) + " " +
               std::to_string(p.height - 12) + "\"\n";
      dimensions += "*PaperDimension " + head + "\"" + w + " " + h + "\"\n";
    }
  }
  // The default is the first name as given, even one kPapers lacks; an empty list falls back to
  // A4.
  const std::string own = papers.empty() ? "A4" : papers.front();
  // The cupsFilter2 line takes application/vnd.cups-pdf as application/pdf at cost 0 with no
  // filter program, so what reaches the listener is pdftopdf's output.
  return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
         "*LanguageEncoding: ISOLatin1\n*PCFileName: \"TESTPDF.PPD\"\n*Manufacturer: \"Test\"\n"
         "*Product: \"(Test PDF printer)\"\n*ModelName: \"Test PDF printer\"\n"
         "*ShortNickName: \"Test PDF printer\"\n*NickName: \"Test PDF printer\"\n"
         "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
         "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"10\"\n*LandscapeOrientation: Plus90\n"
         "*TTRasterizer: Type42\n*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
         "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: " +
         own + "\n" + sizes + "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n"
         "*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: " + own + "\n" + regions +
         "*CloseUI: *PageRegion\n*DefaultImageableArea: " + own + "\n" + areas + "*DefaultPaperDimension: " + own +
         "\n" + dimensions;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A connection to the server of that socket, closed when it goes.
class Connection {
 public:
  // Connects to the socket path with no encryption and a 5000 ms timeout; http_ stays null when
  // the server does not answer, which callers test through get().
  explicit Connection(const std::string& socket)
      : http_(httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr)) {}
  ~Connection() {
    if (http_) httpClose(http_);
  }
  // Copies are deleted so that no handle is closed twice.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  http_t* get() const { return http_; }

 private:
  http_t* http_;
};

// Takes the first attribute of that name with any value tag; gives "" when it is absent or holds
// no string.
std::string StringOf(ipp_t* response, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* s = a ? ippGetString(a, 0, nullptr) : nullptr;
  return s ? s : "";
}

// Gives 0 when the attribute is absent.
int IntegerOf(ipp_t* response, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  return a ? ippGetInteger(a, 0) : 0;
}

// IPP numbers job states in order, with stopped, canceled, aborted and completed (6 to 9) last, so
// any of these ends a wait.
bool Final(int state) { return state >= IPP_JSTATE_STOPPED; }

// The first of the files that exists; empty when none does.
std::string FirstThere(std::initializer_list<const char*> files) {
  for (const char* file : files)
    if (::access(file, R_OK) == 0) return file;
  return "";
}

std::string PamWrapperLibrary() {
  return FirstThere({"/usr/lib/x86_64-linux-gnu/libpam_wrapper.so", "/usr/lib/aarch64-linux-gnu/libpam_wrapper.so",
                     "/usr/lib64/libpam_wrapper.so", "/usr/lib/libpam_wrapper.so"});
}

std::string PamMatrixModule() {
  return FirstThere({"/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so",
                     "/usr/lib/aarch64-linux-gnu/pam_wrapper/pam_matrix.so", "/usr/lib64/pam_wrapper/pam_matrix.so",
                     "/usr/lib/pam_wrapper/pam_matrix.so"});
}

}  // namespace

// True only when the daemon, the three admin tools, the pdftopdf filter and the socket backend are
// all present.
bool CupsServer::Installed() {
  return !FindProgram("cupsd").empty() && !FindProgram("lpadmin").empty() && !FindProgram("cupsreject").empty() &&
         !FindProgram("cupsdisable").empty() && ::access("/usr/lib/cups/filter/pdftopdf", X_OK) == 0 &&
         ::access("/usr/lib/cups/backend/socket", X_OK) == 0;
}

bool CupsServer::CanCheckPasswords() {
  return !PamWrapperLibrary().empty() && !PamMatrixModule().empty() && !FindProgram("env").empty();
}

// Needs root, because unshare --mount and mounting a tmpfs need it.
bool CupsServer::CanFillSpool() {
  return ::geteuid() == 0 && !FindProgram("unshare").empty() && !FindProgram("mount").empty() &&
         !FindProgram("sh").empty();
}

CupsServer::CupsServer() : socket_(dir_.File("cups.sock")) {}

bool CupsServer::Start() {
  // The server runs its filters and backends as another user when it runs
  // as root: they must reach the folder.
  ::chmod(dir_.path().c_str(), 0755);
  // mkdir failures are ignored, so a second Start finds the folders already there.
  for (const char* sub : {"spool", "cache", "state", "tmp", "log", "ssl"}) ::mkdir(dir_.File(sub).c_str(), 0755);
  std::string job_policy;
  if (!accounts_.empty()) {
    // PAM's wrapper reads the server's PAM service from the test's folder:
    // its matrix module checks the accounts above and nothing else.
    ::mkdir(dir_.File("pam.d").c_str(), 0755);
    std::string passdb;
    // One line "user:password:cups" for each account, in the form the matrix module's passdb
    // reads.
    for (const Account& a : accounts_) passdb += a.user + ":" + a.password + ":cups\n";
    WriteFile(dir_.File("passdb"), passdb);
    const std::string module = PamMatrixModule() + " passdb=" + dir_.File("passdb") + "\n";
    // The auth and account stacks both go through the matrix module, so any login that passdb does
    // not name fails.
    WriteFile(dir_.File("pam.d/cups"), "auth required " + module + "account required " + module);
    // The operations of jobs ask for a login, as a site's policy does;
    // what a printer tells of itself stays open to all (the filters ask it).
    job_policy = "  <Limit Validate-Job Create-Job Print-Job Print-URI Send-Document>\n    AuthType Basic\n"
                 "    Require user " + may_print_ + "\n    Order deny,allow\n  </Limit>\n";
  }
  // DefaultAuthType None with Allow all leaves every operation open except the job operations
  // limited in job_policy.
  WriteFile(dir_.File("cupsd.conf"), "Listen " + socket_ +
                                         "\n"
                                         "LogLevel info\n"
                                         "WebInterface No\n"
                                         "Browsing Off\n"
                                         "DefaultAuthType None\n"
                                         "DefaultEncryption Never\n"
                                         "ErrorPolicy abort-job\n"
                                         "PreserveJobHistory Yes\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n" +
                                         // Where a printer's jobs are sent, a login is Basic.
                                         (accounts_.empty() ? "" : "<Location /printers>\n  AuthType Basic\n  Order allow,deny\n  Allow all\n</Location>\n") +
                                         "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Policy default>\n" + job_policy +
                                         "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  // A login asked for is given: the server does not take the client's
  // own user from the local socket in its place.
  const std::string peer_cred = accounts_.empty() ? "" : "PeerCred Off\n";
  // Every file the daemon keeps (spool, cache, state, logs, keys) is placed under the test folder.
  WriteFile(dir_.File("cups-files.conf"), peer_cred + "ServerRoot " + dir_.path() + "\nRequestRoot " + dir_.File("spool") +
                                              "\nCacheDir " + dir_.File("cache") + "\nStateDir " +
                                              dir_.File("state") + "\nTempDir " + dir_.File("tmp") +
                                              "\nServerKeychain " + dir_.File("ssl") +
                                              "\nCreateSelfSignedCerts no\nPrintcap " + dir_.File("printcap") +
                                              "\nAccessLog " + dir_.File("log/access_log") + "\nErrorLog " +
                                              dir_.File("log/error_log") + "\nPageLog " + dir_.File("log/page_log") +
                                              "\n");

  // The printers' far end: a listener on the loopback interface.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // sin_port stays 0, so bind lets the kernel pick a free port, which getsockname then reads back
  // into port_.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // On any failure Start gives up before cupsd runs; a listener that was opened is closed by the
  // destructor.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error_ = "no listener for the printers";
    return false;
  }
  port_ = ntohs(address.sin_port);
  // The listener thread runs before cupsd starts, so a printer's first job always finds its far
  // end.
  listening_ = std::thread([this] { Listen(); });

  // -f keeps cupsd in the foreground, so the process StartProgram returns is the daemon and Stop
  // can end it.
  std::vector<std::string> argv = {FindProgram("cupsd"), "-f", "-c", dir_.File("cupsd.conf"), "-s",
                                   dir_.File("cups-files.conf")};
  if (!accounts_.empty()) {
    // env puts the PAM wrapper into the daemon through LD_PRELOAD and points it at the test's
    // pam.d.
    argv.insert(argv.begin(), {FindProgram("env"), "LD_PRELOAD=" + PamWrapperLibrary(), "PAM_WRAPPER=1",
                               "PAM_WRAPPER_SERVICE_DIR=" + dir_.File("pam.d")});
  }
  // With both options the command becomes unshare, sh -c script spool-folder, env ..., cupsd ...:
  // the script mounts a 256 KiB tmpfs on $0 (the spool folder) and then execs the rest ($@), so
  // server_ is the process that ends up as cupsd.
  if (small_spool_) {
    // The spool on a small file system of the server's own mount namespace:
    // it goes with the server.
    argv.insert(argv.begin(), {FindProgram("unshare"), "--mount", "--propagation", "private", FindProgram("sh"), "-c",
                               "mount -t tmpfs -o size=256k,mode=0755 medl-spool \"$0\" && exec \"$@\"",
                               dir_.File("spool")});
  }
  server_ = StartProgram(argv, dir_.File("cupsd.out"));
  ::setenv(kServerEnv, socket_.c_str(), 1);
  // Passing null makes libcups drop the server it chose before and read CUPS_SERVER again.
  cupsSetServer(nullptr);  // libcups reads the variable again
  for (int waited = 0; waited < kWaitMs; waited += kStepMs) {
    {
      // The scope closes each trial connection before the next step.
      const Connection http(socket_);
      if (http.get()) return true;
    }
    int status = 0;
    // If the daemon has already exited, the wait stops at once and server_ is cleared, so Stop has
    // nothing to end.
    if (::waitpid(server_, &status, WNOHANG) == server_) {
      server_ = -1;
      break;
    }
    Sleep(kStepMs);
  }
  // The message joins the daemon's own output with the tail of its error log.
  error_ = "cupsd did not answer: " + ReadFile(dir_.File("cupsd.out")) + Log();
  return false;
}

// Can be called more than once; only a running server is stopped.
void CupsServer::Stop() {
  if (server_ > 0) StopProgram(server_);
  server_ = -1;
}

// The daemon goes first, so no backend opens new connections; the thread sees stopping_ within one
// 100 ms poll and is joined before listener_, which it polls, is closed.
CupsServer::~CupsServer() {
  Stop();
  stopping_ = true;
  if (listening_.joinable()) listening_.join();
  if (listener_ >= 0) ::close(listener_);
  ::unsetenv(kServerEnv);
  cupsSetServer(nullptr);
}

// Works only after a Start with a small spool.
bool CupsServer::FillSpool() {
  if (!small_spool_ || server_ <= 0) return false;
  // The server's own view of its files, through its mount namespace.
  const std::string filler = "/proc/" + std::to_string(server_) + "/root" + dir_.File("spool/filler");
  std::FILE* out = std::fopen(filler.c_str(), "wb");
  if (!out) {
    error_ = "cannot write " + filler;
    return false;
  }
  static const char kBlock[4096] = {};
  // Writes 4096-byte zero blocks until one write falls short, that is, until the 256 KiB tmpfs is
  // full.
  while (std::fwrite(kBlock, 1, sizeof kBlock, out) == sizeof kBlock) {
  }
  std::fclose(out);
  return true;
}

// Runs the tool with its output in admin.out; a nonzero exit puts the tool's name and output into
// error_.
bool CupsServer::Admin(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {FindProgram(program)};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string out = dir_.File("admin.out");
  if (RunProgram(argv, out) == 0) return true;
  error_ = program + ": " + ReadFile(out);
  return false;
}

// Each call overwrites printer.ppd before lpadmin reads it; -E enables the printer and lets it
// accept jobs.
bool CupsServer::AddPrinter(const std::string& name, const std::vector<std::string>& papers) {
  const std::string ppd = dir_.File("printer.ppd");
  WriteFile(ppd, PpdOf(papers));
  // waiteof=false stops the socket backend from waiting for the far end to finish, because the
  // listener reads until the backend closes the connection.
  const std::string device = "socket://127.0.0.1:" + std::to_string(port_) + "/?waiteof=false&snmp=false";
  return Admin("lpadmin", {"-p", name, "-E", "-v", device, "-P", ppd, "-o",
                           "printer-error-policy=abort-job"});
}

// Get-Job-Attributes for one job; the Job stays at its defaults (id 0) when there is no connection
// or the status is an error.
CupsServer::Job CupsServer::JobOf(int id) {
  Job job;
  const Connection http(socket_);
  if (!http.get()) return job;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  // As the job's owner: the server keeps a job's name from others.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  ipp_t* response = cupsDoRequest(http.get(), request, "/");
  // Statuses up to successful-ok-conflicting-attributes all count as success.
  if (response && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
    job.id = IntegerOf(response, "job-id");
    job.state = IntegerOf(response, "job-state");
    const std::string printer = StringOf(response, "job-printer-uri");
    // The printer's name is the last part of its URI; with no '/' at all, rfind gives npos, npos +
    // 1 is 0, and the whole string is kept.
    job.printer = printer.substr(printer.rfind('/') + 1);
    job.name = StringOf(response, "job-name");
    job.media = StringOf(response, "media");
    job.orientation = IntegerOf(response, "orientation-requested");
    job.user = StringOf(response, "job-originating-user-name");
    job.format = StringOf(response, "document-format-supplied");
    // Some servers give the format only as document-format.
    if (job.format.empty()) job.format = StringOf(response, "document-format");
  }
  ippDelete(response);
  return job;
}

// With state 0 any final state ends the wait; on timeout the last reading is returned, whatever
// its state.
CupsServer::Job CupsServer::WaitForJob(int id, int state) {
  Job job;
  for (int waited = 0; waited < kWaitMs; waited += kStepMs) {
    job = JobOf(id);
    if (job.id && (state ? job.state == state : Final(job.state))) break;
    Sleep(kStepMs);
  }
  return job;
}

std::vector<int> CupsServer::Jobs() {
  std::vector<int> ids;
  const Connection http(socket_);
  if (!http.get()) return ids;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  // The server's root URI with which-jobs=all lists the jobs of every printer, including finished
  // ones, which PreserveJobHistory keeps.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
  ipp_t* response = cupsDoRequest(http.get(), request, "/");
  for (ipp_attribute_t* a = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr; a;
       a = ippFindNextAttribute(response, "job-id", IPP_TAG_INTEGER))
    ids.push_back(ippGetInteger(a, 0));
  ippDelete(response);
  return ids;
}

// Serves one connection at a time, to its end, and stores its bytes as one entry in the order
// connections close; every wait lasts at most 100 ms, so stopping_ is checked often.
void CupsServer::Listen() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 100) <= 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::string bytes;
    char buffer[65536];
    for (;;) {
      pollfd reading{connection, POLLIN, 0};
      // An idle connection keeps being read until the backend closes it, unless the server is
      // stopping.
      if (::poll(&reading, 1, 100) == 0) {
        if (stopping_) break;
        continue;
      }
      const ssize_t n = ::read(connection, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(connection);
    // Printed reads printed_ from the test's thread, so appending needs the lock.
    const std::lock_guard<std::mutex> lock(printed_mutex_);
    printed_.push_back(std::move(bytes));
  }
}

std::vector<std::string> CupsServer::Printed() {
  const std::lock_guard<std::mutex> lock(printed_mutex_);
  return printed_;
}

// Returns as soon as at least count entries exist; on timeout it gives whatever has arrived,
// perhaps fewer.
std::vector<std::string> CupsServer::WaitForPrinted(std::size_t count) {
  for (int waited = 0; waited < kWaitMs; waited += kStepMs) {
    std::vector<std::string> printed = Printed();
    if (printed.size() >= count) return printed;
    Sleep(kStepMs);
  }
  return Printed();
}

std::string CupsServer::Log() const {
  const std::string log = ReadFile(dir_.File("log/error_log"));
  // Only the last 4000 bytes of the error log are kept, so error messages stay short.
  return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
}

// Reads the first "Page size" that pdfinfo reports and truncates it: "595.276 x 841.89" gives 595
// by 841. A rotation of 90 or 270 swaps the two, and output without a size gives {0, 0}.
std::pair<int, int> ShownPageSize(const std::string& file) {
  const std::string info = RunTool("pdfinfo " + ShellQuote(file));
  std::smatch m;
  const std::regex size_re("Page size: +([0-9.]+) x ([0-9.]+)"), rot_re("Page rot: +([0-9]+)");
  if (!std::regex_search(info, m, size_re)) return {0, 0};
  int w = static_cast<int>(std::stod(m[1])), h = static_cast<int>(std::stod(m[2]));
  if (std::regex_search(info, m, rot_re) && std::stoi(m[1]) % 180 != 0) std::swap(w, h);
  return {w, h};
}

}  // namespace medl::test
