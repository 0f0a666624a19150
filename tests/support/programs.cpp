/*
 * Finds programs and runs them as forked children without a shell, their descriptors redirected to
 * files. StartProgram returns at once with the child's pid, and WaitProgram, RunProgram and
 * StopProgram then reap it with waitpid, so each started program is waited for once.
 */
#include "support/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace medl::test {

std::string FindProgram(const std::string& name) {
  std::vector<std::string> dirs;
  if (const char* path = std::getenv("PATH")) {
    const std::string all = path;
    std::size_t start = 0;
    while (start <= all.size()) {
      // Two colons in a row, or a trailing colon, yield an empty entry, which the lookup below
      // skips instead of reading it as the current folder.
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

pid_t StartProgram(const std::vector<std::string>& argv, const std::string& output, const std::string& input) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Runs only in the child: if either file cannot be opened, or execv fails, the child exits with
  // 127, which WaitProgram reports as an exit code.
  const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
  const int out = ::open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(out, 2);
  ::execv(args[0], args.data());
  ::_exit(127);
}

int WaitProgram(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunProgram(const std::vector<std::string>& argv, const std::string& output) {
  return WaitProgram(StartProgram(argv, output));
}

void StopProgram(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // 200 polls 50 ms apart give the ten seconds before SIGKILL.
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGKILL);
  WaitProgram(pid);
}

}  // namespace medl::test
