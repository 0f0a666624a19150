// Helpers shared by the tests: a temporary folder removed afterwards, whole
// file reads and writes, the output of a tool run, the working folder kept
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

// What a command line (run by the shell) writes to its standard output.
std::string RunTool(const std::string& command);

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
