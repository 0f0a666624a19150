// Helpers shared by the tests: a temporary folder removed afterwards, whole
// file reads and writes, running the standard tools, the working folder kept
// for a test, child processes, and the path of the project's test data.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace medl::test {

// A new folder under $TMPDIR (else /tmp), removed with the object, unless
// MEDL_KEEP_TESTDIR is set (and not "0"): then it is kept, and its path and
// the test it served are written to stderr, so that what a test wrote (a PDF
// of a printed list, a club's files) can be looked at afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Whether MEDL_KEEP_TESTDIR asks for the test folders to be kept.
bool KeepTestFolders();

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
bool Exists(const std::string& path);

// Runs a shell command and returns what it wrote to standard output;
// `exit_status` (when given) receives its exit status, -1 when it could
// not run.
std::string RunTool(const std::string& command, int* exit_status = nullptr);
// A word for the shell: the text between single quotes.
std::string ShellQuote(std::string_view text);
// Whether a program of that name is on the PATH.
bool HaveTool(const std::string& name);
// Whether this run must have every tool the tests use (MEDL_REQUIRE_TOOLS=1,
// as scripts/test.sh sets it): then a missing tool fails its tests instead
// of skipping them, so that a run without them never passes as complete.
bool ToolsRequired();
// Leaves the test when what it needs is not installed: skipped, or failed
// when ToolsRequired().
#define MEDL_NEED_TOOL(installed, why)                          \
  do {                                                          \
    if (!(installed)) {                                         \
      if (::medl::test::ToolsRequired()) FAIL() << (why);        \
      GTEST_SKIP() << (why);                                    \
    }                                                           \
  } while (0)

// Puts the working folder back as it was when the object was made.
class KeptWorkingDirectory {
 public:
  KeptWorkingDirectory();
  ~KeptWorkingDirectory();
  KeptWorkingDirectory(const KeptWorkingDirectory&) = delete;
  KeptWorkingDirectory& operator=(const KeptWorkingDirectory&) = delete;

 private:
  std::string path_;
};

// A forked child process: it runs `first`, then waits until Finish (or the
// object's end) and runs `then`. The object is made once `first` is done or
// the child has died in it, so a test can look at what `first` left (a file
// half written by a child killed there) while the child still runs or after
// it is gone.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<void()>& first, const std::function<void()>& then = {});
  ~ChildProcess() { Finish(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Lets the child go on and waits for its end: its wait status.
  int Finish();

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  bool finished_ = false;
  int status_ = 0;
};

// The id of a process that has ended (its child was waited for).
pid_t EndedProcessId();

#ifdef MEDL_TEST_DATA
inline std::string TestData(std::string_view name) { return std::string(MEDL_TEST_DATA) + "/" + std::string(name); }
#endif

}  // namespace medl::test
