// Helpers shared by the tests: a temporary folder removed afterwards, whole
// file reads and writes, running the standard tools, the working folder kept
// for a test, and the path of the project's test data.
#pragma once

#include <string>
#include <string_view>

namespace medl::test {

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

#ifdef MEDL_TEST_DATA
inline std::string TestData(std::string_view name) { return std::string(MEDL_TEST_DATA) + "/" + std::string(name); }
#endif

}  // namespace medl::test
