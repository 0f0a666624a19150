/*
 * Brings up a private MariaDB server for one test and talks to it only through the command-line
 * client. Start runs the installer into a fresh data folder, launches the server on a socket in
 * the test's folder, and polls it with Run until a trivial query answers. Run is the single path
 * to the server, and the destructor also uses it to ask for shutdown, killing the process only
 * when it has not exited after about thirty seconds.
 */
#include "support/mariadbserver.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/programs.h"

namespace medl::test {

namespace {

// Falls back to "root" when the effective user has no passwd entry, so the server and installer
// still get a --user value.
std::string CurrentUser() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw ? pw->pw_name : "root";
}

// Runs argv with its input from `in` and its output into `out` ("" for
// /dev/null), and waits for it.
int RunWith(const std::vector<std::string>& argv, const std::string& in, const std::string& out) {
  // StartProgram takes the output before the input, the reverse of this function's order; an empty
  // name means /dev/null for either.
  return WaitProgram(StartProgram(argv, out, in));
}

}  // namespace

bool MariaDbServer::Installed() {
  return !FindProgram("mariadbd").empty() && !FindProgram("mariadb-install-db").empty() &&
         !FindProgram("mariadb").empty();
}

bool MariaDbServer::Start() {
  const std::string data = dir_.File("data");
  socket_ = dir_.File("server.sock");
  // A temporary folder of its own: a starting server removes what it takes
  // for its own left-over temporary tables, which would be another
  // server's at work.
  const std::string tmp = "--tmpdir=" + dir_.File("tmp");
  ::mkdir(dir_.File("tmp").c_str(), 0700);
  const std::string user = "--user=" + CurrentUser();
  const int installed = RunWith({FindProgram("mariadb-install-db"), "--no-defaults", "--datadir=" + data, tmp, user,
                                 "--auth-root-authentication-method=normal", "--skip-test-db"},
                                "", dir_.File("install.log"));
  if (installed != 0) {
    error_ = "mariadb-install-db failed: " + ReadFile(dir_.File("install.log"));
    return false;
  }
  server_ = StartProgram({FindProgram("mariadbd"), "--no-defaults", "--datadir=" + data, tmp, "--socket=" + socket_,
                          "--skip-networking", user, "--pid-file=" + dir_.File("server.pid"),
                          "--log-error=" + dir_.File("server.log"), "--sql-mode=STRICT_ALL_TABLES",
                          "--innodb-buffer-pool-size=16M"},
                         "");
  // 300 tries 100 ms apart make the half-minute limit; if waitpid reaps the server first, server_
  // becomes -1 so the destructor does not try to stop a process that is gone.
  for (int i = 0; i < 300; ++i) {
    std::string out;
    if (Run("", "select 1", out) == 0) return true;
    int status = 0;
    if (::waitpid(server_, &status, WNOHANG) == server_) {
      server_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  error_ = "the server did not answer: " + ReadFile(dir_.File("server.log"));
  return false;
}

int MariaDbServer::Run(const std::string& db, const std::string& statements, std::string& output,
                       const std::string& script_path, const std::vector<std::string>& options) {
  std::vector<std::string> argv = {FindProgram("mariadb"), "--no-defaults", "--socket=" + socket_, "--user=root",
                                   "--default-character-set=latin1", "--batch", "--skip-column-names"};
  argv.insert(argv.end(), options.begin(), options.end());
  // With a script, --execute is left out and the file becomes the client's standard input, so
  // `statements` is then ignored.
  if (script_path.empty()) argv.push_back("--execute=" + statements);
  if (!db.empty()) argv.push_back(db);
  const std::string out = dir_.File("client.out");
  // client.out is rewritten on each run and also receives stderr, so `output` holds this run's
  // results and error messages together.
  const int code = RunWith(argv, script_path, out);
  output = ReadFile(out);
  return code;
}

MariaDbServer::~MariaDbServer() {
  if (server_ <= 0) return;
  std::string out;
  Run("", "shutdown", out);
  for (int i = 0; i < 300; ++i) {
    int status = 0;
    if (::waitpid(server_, &status, WNOHANG) == server_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(server_, SIGKILL);
  WaitProgram(server_);
}

}  // namespace medl::test
