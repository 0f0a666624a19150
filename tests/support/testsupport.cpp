/*
 * Implements the shared test helpers on POSIX calls and the standard library. TempDir makes its
 * folder with mkdtemp and throws when it cannot. RunTool goes through popen, so its commands are
 * run by /bin/sh, and ShellQuote is what keeps a file name one word there. ChildProcess passes
 * control back and forth with its forked child over two pipes: one tells the parent that the first
 * step is done, the other lets the child go on.
 */
#include "support/testsupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace medl::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X's in place, so pattern
  // then holds the created path.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/medl-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

bool KeepTestFolders() {
  const char* keep = std::getenv("MEDL_KEEP_TESTDIR");
  return keep && *keep && std::string_view(keep) != "0";
}

TempDir::~TempDir() {
  if (KeepTestFolders()) {
    // Said on stderr, with the test it served, so that it can be found.
    std::string whose;
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
      whose = std::string(" (") + test->test_suite_name() + "." + test->name() + ")";
    std::fprintf(stderr, "MEDL_KEEP_TESTDIR: kept %s%s\n", path_.c_str(), whose.c_str());
    return;
  }
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string RunTool(const std::string& command, int* exit_status) {
  std::string out;
  if (exit_status) *exit_status = -1;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  // Stays -1 when pclose fails or the shell ended by a signal.
  if (exit_status && status != -1 && WIFEXITED(status)) *exit_status = WEXITSTATUS(status);
  return out;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    // A quote cannot stand inside single quotes, so it closes the quoted part, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

bool HaveTool(const std::string& name) {
  int status = -1;
  RunTool("command -v " + ShellQuote(name) + " >/dev/null 2>&1", &status);
  return status == 0;
}

bool ToolsRequired() {
  const char* required = std::getenv("MEDL_REQUIRE_TOOLS");
  return required && std::string_view(required) == "1";
}

KeptWorkingDirectory::KeptWorkingDirectory() {
  char* cwd = getcwd(nullptr, 0);
  path_ = cwd ? cwd : ".";
  std::free(cwd);
}

KeptWorkingDirectory::~KeptWorkingDirectory() {
  if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << path_;
}

ChildProcess::ChildProcess(const std::function<void()>& first, const std::function<void()>& then) {
  int ready[2] = {-1, -1};
  int go[2] = {-1, -1};
  if (::pipe(ready) != 0 || ::pipe(go) != 0) throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  // In the child: after first() it sends the ready byte, then blocks on the go pipe until Finish
  // closes the parent's writing end.
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    first();
    char c = 1;
    if (::write(ready[1], &c, 1) != 1) ::_exit(2);
    (void)!::read(go[0], &c, 1);  // a byte, or the end when the test's side goes
    if (then) then();
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(go[0]);
  // The parent keeps the only open writing end of the go pipe; closing it in Finish is what
  // releases the child.
  go_ = go[1];
  char c = 0;
  (void)!::read(ready[0], &c, 1);  // the byte, or the end when the child died
  ::close(ready[0]);
}

int ChildProcess::Finish() {
  // Later calls, including the destructor's, return the status of the first wait.
  if (finished_) return status_;
  finished_ = true;
  ::close(go_);
  ::waitpid(pid_, &status_, 0);
  return status_;
}

pid_t EndedProcessId() {
  const pid_t pid = ::fork();
  // The child is reaped before returning, so the pid no longer names a live process of this
  // program.
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace medl::test
