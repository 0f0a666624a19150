/*
 * Checks file helpers that report success as 0 and failure as a winerr code. The helpers are a
 * rename that refuses to replace an existing name, and a replace that moves a new file over an old
 * one. Also tested are a FaultFileOps wrapper that counts calls by kind and fails the one it is
 * armed for, and PosixFileOps reads at offsets near the end of a file.
 */
#include "base/fileops.h"

#include <gtest/gtest.h>

#include "kit/faultfileops.h"
#include "support/testsupport.h"

namespace medl::test {
namespace {

TEST(RenameNoReplaceTest, NeverReplacesAnExistingFile) {
  TempDir dir;
  WriteFile(dir.File("old.DAT"), "old records");
  WriteFile(dir.File("new.DAT"), "new records");

  EXPECT_EQ(RenameNoReplace(dir.File("new.DAT"), dir.File("old.DAT")), winerr::kFileExists);
  EXPECT_EQ(ReadFile(dir.File("old.DAT")), "old records");
  EXPECT_EQ(ReadFile(dir.File("new.DAT")), "new records");

  // Moving to a free name succeeds and takes the content along; a missing source gives
  // kFileNotFound.
  EXPECT_EQ(RenameNoReplace(dir.File("old.DAT"), dir.File("aside.DAT")), 0);
  EXPECT_FALSE(Exists(dir.File("old.DAT")));
  EXPECT_EQ(ReadFile(dir.File("aside.DAT")), "old records");
  EXPECT_EQ(RenameNoReplace(dir.File("gone.DAT"), dir.File("x.DAT")), winerr::kFileNotFound);
}

TEST(RenameNoReplaceTest, FaultOpsCountAndFailRenames) {
  TempDir dir;
  WriteFile(dir.File("a"), "a");
  FaultFileOps faults;
  // Armed for the second rename: the first passes, the second fails with kGenFailure and leaves b
  // where it was, and both count as calls.
  faults.Arm(FaultFileOps::kRename, 2, FaultFileOps::Action::kFail);
  EXPECT_EQ(faults.Rename(dir.File("a"), dir.File("b")), 0);
  EXPECT_EQ(faults.Rename(dir.File("b"), dir.File("c")), winerr::kGenFailure);
  EXPECT_TRUE(Exists(dir.File("b")));
  EXPECT_EQ(faults.Calls(FaultFileOps::kRename), 2);
  EXPECT_EQ(faults.Calls(FaultFileOps::kAll), 2);
}

TEST(ReplaceTest, ANewFileTakesTheNameOfAnOldOneInOneStep) {
  TempDir dir;
  WriteFile(dir.File("lista.mdl"), "old");
  WriteFile(dir.File(".tmp"), "new");
  FaultFileOps faults;
  faults.Arm(FaultFileOps::kRename, 1, FaultFileOps::Action::kFail);
  // The first rename fails, so the old file keeps its content; the fault was for that call alone,
  // so the retry moves .tmp over lista.mdl.
  EXPECT_EQ(faults.Replace(dir.File(".tmp"), dir.File("lista.mdl")), winerr::kGenFailure);
  EXPECT_EQ(ReadFile(dir.File("lista.mdl")), "old");
  EXPECT_EQ(faults.Replace(dir.File(".tmp"), dir.File("lista.mdl")), 0);
  EXPECT_EQ(ReadFile(dir.File("lista.mdl")), "new");
  EXPECT_FALSE(Exists(dir.File(".tmp")));
  EXPECT_EQ(ReplaceName(dir.File("gone"), dir.File("x")), winerr::kFileNotFound);
}

// A read that meets the end of the file gives the bytes before it; one
// that starts at or past the end gives none. Neither is an error.
TEST(PosixFileOpsTest, AReadEndsWhereTheFileEnds) {
  TempDir dir;
  WriteFile(dir.File("f"), std::string(100, 'x'));
  PosixFileOps ops;
  int h = -1;
  ASSERT_EQ(ops.OpenExisting(dir.File("f"), false, true, h), 0);
  char buf[200];
  const struct {
    std::int64_t pos;
    std::size_t count;
    std::size_t done;
  } cases[] = {{0, 100, 100}, {0, 200, 100}, {80, 50, 20}, {99, 1, 1}, {100, 10, 0}, {300, 10, 0}};
  for (const auto& c : cases) {
    // Preset to 99 so each case shows that ReadAt set the count: position 80 with 50 asked gives
    // the 20 bytes left.
    std::size_t done = 99;
    EXPECT_EQ(ops.ReadAt(h, c.pos, buf, c.count, done), 0) << c.pos;
    EXPECT_EQ(done, c.done) << c.pos << " " << c.count;
  }
  EXPECT_EQ(ops.Close(h), 0);
}

}  // namespace
}  // namespace medl::test
