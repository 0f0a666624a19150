// The test folder: removed with its object, or kept where MEDL_KEEP_TESTDIR
// asks for it, with its path told.
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace medl::test {
namespace {

// Sets MEDL_KEEP_TESTDIR (unset for nullopt) and puts back what it was.
class KeepSetting {
 public:
  explicit KeepSetting(std::optional<std::string> value) {
    if (const char* was = std::getenv("MEDL_KEEP_TESTDIR")) was_ = was;
    if (value) setenv("MEDL_KEEP_TESTDIR", value->c_str(), 1);
    else unsetenv("MEDL_KEEP_TESTDIR");
  }
  ~KeepSetting() {
    if (was_) setenv("MEDL_KEEP_TESTDIR", was_->c_str(), 1);
    else unsetenv("MEDL_KEEP_TESTDIR");
  }
  KeepSetting(const KeepSetting&) = delete;
  KeepSetting& operator=(const KeepSetting&) = delete;

 private:
  std::optional<std::string> was_;
};

TEST(TestFolder, IsKeptWithWhatItHoldsExactlyWhenTheSettingAsksForIt) {
  struct Case {
    std::optional<std::string> setting;
    bool kept;
  };
  for (const Case& c : {Case{std::nullopt, false}, Case{"", false}, Case{"0", false}, Case{"1", true},
                        Case{"yes", true}}) {
    const std::string shown = c.setting ? '"' + *c.setting + '"' : "unset";
    const KeepSetting setting(c.setting);
    std::string path;
    testing::internal::CaptureStderr();
    {
      const TempDir dir;
      path = dir.path();
      std::filesystem::create_directories(dir.File("docs/Vorp"));
      WriteFile(dir.File("docs/Vorp/utskrift-0001.pdf"), "%PDF-1.4\n");
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::filesystem::exists(path + "/docs/Vorp/utskrift-0001.pdf"), c.kept) << shown;
    EXPECT_EQ(std::filesystem::exists(path), c.kept) << shown;
    if (c.kept) {
      // The path and the test it served, to find it by.
      EXPECT_NE(told.find(path), std::string::npos) << told;
      EXPECT_NE(told.find("TestFolder.IsKeptWithWhatItHoldsExactlyWhenTheSettingAsksForIt"), std::string::npos)
          << told;
      std::filesystem::remove_all(path);
    } else {
      EXPECT_EQ(told, "") << shown;
    }
  }
}

}  // namespace
}  // namespace medl::test
