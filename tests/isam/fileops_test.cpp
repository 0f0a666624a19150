/*
 * Checks the rename primitives on real files in a temporary directory. RenameNoReplace refuses an
 * existing target and reports a missing source. FaultFileOps counts rename calls and fails the one
 * it is armed for, which shows that Replace leaves the old file whole when its rename fails and
 * moves the new file in when it succeeds.
 */
#include "isam/fileops.h"

#include <gtest/gtest.h>

#include "isam/faultfileops.h"
#include "support/testsupport.h"

namespace medl::test {
namespace {

TEST(RenameNoReplaceTest, NeverReplacesAnExistingFile) {
  TempDir dir;
  WriteFile(dir.File("old.DAT"), "old records");
  WriteFile(dir.File("new.DAT"), "new records");

  // The refused rename must leave both files as they were, so each file's content is checked
  // afterwards.
  EXPECT_EQ(RenameNoReplace(dir.File("new.DAT"), dir.File("old.DAT")), winerr::kFileExists);
  EXPECT_EQ(ReadFile(dir.File("old.DAT")), "old records");
  EXPECT_EQ(ReadFile(dir.File("new.DAT")), "new records");

  EXPECT_EQ(RenameNoReplace(dir.File("old.DAT"), dir.File("aside.DAT")), 0);
  EXPECT_FALSE(Exists(dir.File("old.DAT")));
  EXPECT_EQ(ReadFile(dir.File("aside.DAT")), "old records");
  EXPECT_EQ(RenameNoReplace(dir.File("gone.DAT"), dir.File("x.DAT")), winerr::kFileNotFound);
}

TEST(RenameNoReplaceTest, FaultOpsCountAndFailRenames) {
  TempDir dir;
  WriteFile(dir.File("a"), "a");
  FaultFileOps faults;
  // Armed for the second rename: the first call goes through, the second returns kGenFailure
  // without moving b, and both calls still count in Calls.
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
  // Failing the first rename makes Replace fail, and the target must still hold the old content.
  faults.Arm(FaultFileOps::kRename, 1, FaultFileOps::Action::kFail);
  EXPECT_EQ(faults.Replace(dir.File(".tmp"), dir.File("lista.mdl")), winerr::kGenFailure);
  EXPECT_EQ(ReadFile(dir.File("lista.mdl")), "old");
  EXPECT_EQ(faults.Replace(dir.File(".tmp"), dir.File("lista.mdl")), 0);
  EXPECT_EQ(ReadFile(dir.File("lista.mdl")), "new");
  EXPECT_FALSE(Exists(dir.File(".tmp")));
  EXPECT_EQ(ReplaceName(dir.File("gone"), dir.File("x")), winerr::kFileNotFound);
}

}  // namespace
}  // namespace medl::test
