// The file primitives and the engine status they leave.
#include <fcntl.h>

#include "base/fileops.h"
#include "isam/btfileio.h"
#include "isamtest.h"
#include "kit/faultfileops.h"

namespace medl::test {
namespace {

// Fixture whose Created prepares a file under the test folder, creates it and returns it open, so
// each test that uses it closes it itself.
class FileIoTest : public EngineTest {
 protected:
  IsamFile Created(const std::string& name) {
    IsamFile f;
    PrepareFile(f, Block(name));
    EXPECT_TRUE(FileCreate(f));
    return f;
  }
};

TEST(IsamErrorClassTest, ClassesByNumber) {
  // Pairs of error number and expected class, chosen at the edges of the ranges: 10009 is still
  // class 3 while 10010 is class 4, and 0 is class 0.
  const std::vector<std::pair<int, int>> table = {
      {0, 0},     {9903, 1},  {10200, 1}, {10299, 1}, {10410, 1},  {9900, 2},  {10065, 2},
      {10399, 2}, {10001, 3}, {10009, 3}, {10010, 4}, {10140, 4},  {10180, 4}, {9904, 4},
  };
  // Only IsamError is set here, so the class is worked out from that number alone.
  for (const auto& [number, cls] : table) {
    IsamError = number;
    EXPECT_EQ(IsamErrorClass(), cls) << number;
  }
  // Clears the last number set (9904) so that it does not reach later tests.
  IsamResetStatus();
}

TEST_F(FileIoTest, MissingFileAndMissingFolderAreTold) {
  IsamFile f;
  PrepareFile(f, Block("nothing.DAT"));
  // Reset before each call, so the status read afterwards comes from that call alone.
  IsamResetStatus();
  EXPECT_FALSE(FileOpenExisting(f, false, false));
  EXPECT_EQ(IsamError, 9903);
  EXPECT_EQ(IsamErrorClass(), 1);
  EXPECT_EQ(IsamDosError, 2);
  EXPECT_EQ(IsamDosFunc, 0x6C00);

  // A missing folder gives 9900 (class 2) for open and create alike, while deleting a missing file
  // in an existing folder gives 9903.
  PrepareFile(f, Block("no-folder/nothing.DAT"));
  IsamResetStatus();
  EXPECT_FALSE(FileOpenExisting(f, false, false));
  EXPECT_EQ(IsamError, 9900);
  EXPECT_EQ(IsamErrorClass(), 2);
  IsamResetStatus();
  EXPECT_FALSE(FileCreate(f));
  EXPECT_EQ(IsamError, 9900);
  IsamResetStatus();
  EXPECT_FALSE(FileDelete(Block("nothing.DAT")));
  EXPECT_EQ(IsamError, 9903);
}

TEST_F(FileIoTest, ShortReadAndWriteAreNotLatched) {
  IsamFile f = Created("f.DAT");
  std::uint8_t buf[10] = {};
  IsamResetStatus();
  // Reading 10 bytes from the new, empty file is a short read: 10070, with no system error
  // recorded because no system call failed.
  EXPECT_FALSE(FileRead(f, 0, 10, buf));
  EXPECT_EQ(IsamError, 10070);
  EXPECT_EQ(IsamDosError, 0);

  FaultFileOps ops;
  SetFileOps(&ops);
  // The first write call is armed to write fewer bytes than asked, which gives 10075 and again no
  // system error.
  ops.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kShortWrite);
  IsamResetStatus();
  EXPECT_FALSE(FileWrite(f, 0, 10, buf));
  EXPECT_EQ(IsamError, 10075);
  EXPECT_EQ(IsamDosError, 0);
  FileClose(f);
}

TEST_F(FileIoTest, FirstFailureOfAnOperationIsLatched) {
  IsamFile f = Created("f.DAT");
  FaultFileOps ops;
  SetFileOps(&ops);
  std::uint8_t buf[4] = {};
  IsamResetStatus();
  // The write fails with access denied (10140) and then the close fails with an invalid handle:
  // IsamError follows the close, the system error fields keep the write's, and
  // LastPrimitiveFailure holds the close's.
  ops.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFail, winerr::kAccessDenied);
  EXPECT_FALSE(FileWrite(f, 0, 4, buf));
  EXPECT_EQ(IsamError, 10140);
  ops.Arm(FaultFileOps::kClose, 1, FaultFileOps::Action::kFail, winerr::kInvalidHandle);
  EXPECT_FALSE(FileClose(f));
  EXPECT_EQ(IsamError, 9904);  // the step that reported last
  EXPECT_EQ(IsamDosError, 5);  // the first failure
  EXPECT_EQ(IsamDosFunc, 0x4000);
  EXPECT_EQ(LastPrimitiveFailure().func, 0x3E00);
  EXPECT_EQ(LastPrimitiveFailure().win_error, 6);
}

TEST_F(FileIoTest, ZeroFillAndTruncation) {
  IsamFile f = Created("f.DAT");
  std::uint8_t ones[3000];
  std::fill(std::begin(ones), std::end(ones), 0xFF);
  ASSERT_TRUE(FileWrite(f, 0, sizeof ones, ones));
  // Zeroes bytes 100 to 2599 and leaves the size at 3000, so bytes 99 and 2600 stay 0xFF.
  ASSERT_TRUE(FileZeroFill(f, 100, 2500));
  ASSERT_TRUE(FileClose(f));
  const auto bytes = Bytes(Block("f.DAT"));
  ASSERT_EQ(bytes.size(), 3000u);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 2500);
  EXPECT_EQ(bytes[99], 0xFF);
  EXPECT_EQ(bytes[2600], 0xFF);

  ASSERT_TRUE(FileOpenExisting(f, false, false));
  // A write of no bytes at 1234 sets the size of the 3000-byte file to 1234.
  ASSERT_TRUE(FileWrite(f, 1234, 0, nullptr));
  std::int64_t size = 0;
  ASSERT_TRUE(FileSize(f, size));
  EXPECT_EQ(size, 1234);
  EXPECT_TRUE(FileClose(f));
}

TEST_F(FileIoTest, NoSharingKeepsOthersOutAndCreateTruncatesNothingHeld) {
  IsamFile held = Created("f.DAT");
  const std::uint8_t data[5] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(FileWrite(held, 0, 5, data));
  EXPECT_TRUE(fcntl(held.handle, F_GETFD) & FD_CLOEXEC);

  IsamFile other;
  PrepareFile(other, held.name);
  IsamResetStatus();
  // An unshared holder keeps out every other open, create or delete, and the refusal reports a
  // sharing violation.
  EXPECT_FALSE(FileOpenExisting(other, false, false));
  EXPECT_EQ(IsamDosError, winerr::kSharingViolation);
  EXPECT_FALSE(FileOpenExisting(other, true, true));
  EXPECT_FALSE(FileCreate(other));
  EXPECT_FALSE(FileDelete(held.name));
  ASSERT_TRUE(FileClose(held));
  EXPECT_EQ(Bytes(held.name).size(), 5u);  // the refused create truncated nothing

  IsamResetStatus();
  IsamFile a;
  IsamFile b;
  PrepareFile(a, held.name);
  PrepareFile(b, held.name);
  // Two shared openers, one of them read-only, are admitted together.
  EXPECT_TRUE(FileOpenExisting(a, true, true));
  EXPECT_TRUE(FileOpenExisting(b, true, false));  // shared openers admit each other
  EXPECT_TRUE(FileClose(a));
  EXPECT_TRUE(FileClose(b));
}

TEST_F(FileIoTest, FlushWithTooManyOpenFilesReopensTheFile) {
  IsamFile f = Created("f.DAT");
  FaultFileOps ops;
  SetFileOps(&ops);
  // The flush fails once with too many open files, yet FileFlush succeeds and the file stays open
  // and writable.
  ops.Arm(FaultFileOps::kFlush, 1, FaultFileOps::Action::kFail, winerr::kTooManyOpenFiles);
  IsamResetStatus();
  EXPECT_TRUE(FileFlush(f));
  EXPECT_TRUE(IsamOK);
  EXPECT_TRUE(f.is_open());
  const std::uint8_t byte = 7;
  EXPECT_TRUE(FileWrite(f, 0, 1, &byte));
  EXPECT_TRUE(FileClose(f));
}

}  // namespace
}  // namespace medl::test
