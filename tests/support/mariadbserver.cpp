#include "support/mariadbserver.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace medl::test {

namespace {

// The program of that name in PATH or in the system folders, or "".
std::string Find(const std::string& name) {
  std::vector<std::string> dirs;
  if (const char* path = std::getenv("PATH")) {
    std::string all = path;
    std::size_t start = 0;
    while (start <= all.size()) {
      const std::size_t end = std::min(all.find(':', start), all.size());
      dirs.push_back(all.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* d : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"}) dirs.push_back(d);
  for (const std::string& d : dirs) {
    const std::string p = d + "/" + name;
    if (!d.empty() && ::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

std::string CurrentUser() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw ? pw->pw_name : "root";
}

// Starts argv with standard input from `in` and output to `out` ("" for
// /dev/null); returns the child's id or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& in, const std::string& out) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int fd_in = ::open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
  const int fd_out = ::open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd_in < 0 || fd_out < 0) ::_exit(127);
  ::dup2(fd_in, 0);
  ::dup2(fd_out, 1);
  ::dup2(fd_out, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool MariaDbServer::Installed() {
  return !Find("mariadbd").empty() && !Find("mariadb-install-db").empty() && !Find("mariadb").empty();
}

bool MariaDbServer::Start() {
  const std::string data = dir_.File("data");
  socket_ = dir_.File("server.sock");
  const std::string user = "--user=" + CurrentUser();
  const int installed = Wait(Spawn({Find("mariadb-install-db"), "--no-defaults", "--datadir=" + data, user,
                                    "--auth-root-authentication-method=normal", "--skip-test-db"},
                                   "", dir_.File("install.log")));
  if (installed != 0) {
    error_ = "mariadb-install-db failed: " + ReadFile(dir_.File("install.log"));
    return false;
  }
  server_ = Spawn({Find("mariadbd"), "--no-defaults", "--datadir=" + data, "--socket=" + socket_, "--skip-networking",
                   user, "--pid-file=" + dir_.File("server.pid"), "--log-error=" + dir_.File("server.log"),
                   "--sql-mode=STRICT_ALL_TABLES", "--innodb-buffer-pool-size=16M"},
                  "", "");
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
                       const std::string& script_path) {
  std::vector<std::string> argv = {Find("mariadb"), "--no-defaults", "--socket=" + socket_, "--user=root",
                                   "--default-character-set=latin1", "--batch", "--skip-column-names"};
  if (script_path.empty()) argv.push_back("--execute=" + statements);
  if (!db.empty()) argv.push_back(db);
  const std::string out = dir_.File("client.out");
  const int code = Wait(Spawn(argv, script_path, out));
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
  Wait(server_);
}

}  // namespace medl::test
