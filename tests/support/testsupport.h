// Helpers shared by the tests: a temporary folder removed afterwards, whole
// file reads and writes, and the path of the project's test data.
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

#ifdef MEDL_TEST_DATA
inline std::string TestData(std::string_view name) { return std::string(MEDL_TEST_DATA) + "/" + std::string(name); }
#endif

}  // namespace medl::test
