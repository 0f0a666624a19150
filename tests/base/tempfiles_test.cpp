#include "base/tempfiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/testsupport.h"

namespace medl {
namespace {

using test::ChildProcess;
using test::Exists;

TEST(TempFiles, TheOwnerPartIsTheProcessIdAndADash) {
  EXPECT_EQ(TempOwnerPart(), std::to_string(::getpid()) + "-");
}

// What a writer left goes when its process has ended and nobody holds the
// file; everything else in the folder stays.
TEST(TempFiles, OnlyTheFilesOfWritersThatAreGoneAreRemoved) {
  test::TempDir dir;
  ChildProcess live([] {});
  const std::string dead = std::to_string(test::EndedProcessId());
  const std::string running = std::to_string(live.pid());
  const std::string self = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {".x.P64." + dead + "-a1B2c3", true},
      {".x.P64." + dead + "-1.tmp", true},
      {".x.P64." + running + "-a1B2c3", false},  // its writer runs
      {".x.P64." + self + "-a1B2c3", false},
      {".x.P64." + dead + "-held", false},  // locked below: a writer elsewhere holds it
      {".x.P64.a1B2c3", false},             // no process in the name
      {".x.P64." + dead + "-", false},
      {".x.P64.-a1B2c3", false},
      {".x.P64.12x4-a1B2c3", false},
      {"x.P64." + dead + "-a1B2c3", false},
      {".y.P64." + dead + "-a1B2c3", false},
      {".x.P64." + dead + "-link", false},  // a link, not a file
      {".x.P64." + dead + "-folder", false},
  };
  for (const Case& c : cases) {
    if (c.name.ends_with("-link")) {
      test::WriteFile(dir.File("target"), "t");
      ASSERT_EQ(::symlink("target", dir.File(c.name).c_str()), 0);
    } else if (c.name.ends_with("-folder")) {
      std::filesystem::create_directory(dir.File(c.name));
    } else {
      test::WriteFile(dir.File(c.name), "half");
    }
  }
  const int held = ::open(dir.File(".x.P64." + dead + "-held").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  EXPECT_EQ(RemoveDeadTempFiles(dir.path(), ".x.P64.", ""), 2);
  for (const Case& c : cases) EXPECT_EQ(Exists(dir.File(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(Exists(dir.File("target")));
  ::close(held);

  // A suffix must end the name.
  test::WriteFile(dir.File(".ixport-" + dead + "-1.tmp"), "half");
  test::WriteFile(dir.File(".ixport-" + dead + "-1.tmp~"), "half");
  EXPECT_EQ(RemoveDeadTempFiles(dir.path(), ".ixport-", ".tmp"), 1);
  EXPECT_FALSE(Exists(dir.File(".ixport-" + dead + "-1.tmp")));
  EXPECT_TRUE(Exists(dir.File(".ixport-" + dead + "-1.tmp~")));
  EXPECT_EQ(RemoveDeadTempFiles(dir.File("missing"), ".ixport-", ".tmp"), 0);
}

}  // namespace
}  // namespace medl
