// The locking layer and its registry: locks that keep two handles of one
// process apart as they keep two processes apart, counted ranges, the
// reasons of refusals, the retries, the growth and limit of the lists, and
// the layer InitIsam chooses.
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <sstream>

#include "isam/btlock.h"
#include "isamtest.h"
#include "kit/faultfileops.h"

namespace medl::test {
namespace {

using isam::Locks;

constexpr std::uint16_t kLockFunc = 0x5C00;

class LockTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The waits are counted, not waited; `on_wait_` sees the number of each.
    isam::SetLockSleep([this](int ms) {
      waits_.push_back(ms);
      if (on_wait_) on_wait_(static_cast<int>(waits_.size()));
    });
    path_ = Block("locks.DAT");
    WriteFile(path_, std::string(64, '\0'));
    SetFileOps(&ops_);
  }
  void TearDown() override {
    isam::SetLockSleep({});
    EngineTest::TearDown();
    for (const IsamFile& f : files_) {
      if (f.is_open()) ::close(f.handle);
    }
  }

  // A handle of its own on the test file: another open file, as another
  // program would have.
  IsamFile& Handle() {
    IsamFile& f = files_.emplace_back();
    PrepareFile(f, path_);
    EXPECT_TRUE(FileOpenExisting(f, /*shared=*/true, false));
    return f;
  }
  bool Lock(const IsamFile& f, std::int64_t at, std::int64_t len) { return Locks().Lock(f.handle, at, len); }
  bool Release(const IsamFile& f, std::int64_t at, std::int64_t len) { return Locks().Release(f.handle, at, len); }
  const isam::LockRegistry& Registry() { return Locks().registry(); }

  std::string path_;
  std::vector<int> waits_;
  std::function<void(int)> on_wait_;
  std::deque<IsamFile> files_;
  FaultFileOps ops_;  // the system's files, with the calls counted
};

TEST_F(LockTest, TwoHandlesOfOneProcessExcludeEachOther) {
  Start(8, 2);
  IsamFile& a = Handle();
  IsamFile& b = Handle();
  IsamFile& c = Handle();
  ASSERT_TRUE(Lock(a, 100, 10));
  EXPECT_TRUE(waits_.empty());
  EXPECT_FALSE(Lock(b, 105, 10));
  EXPECT_EQ(Locks().reason(), isam::kLockRefused);
  EXPECT_EQ(waits_, std::vector<int>(11, 64));
  EXPECT_EQ(LastPrimitiveFailure().func, kLockFunc);
  EXPECT_EQ(LastPrimitiveFailure().win_error, winerr::kLockViolation);
  EXPECT_TRUE(IsamOK);  // the layer's callers decide what to report
  EXPECT_EQ(Registry().Ranges(b.handle), 0u);

  // Closing another handle of the file leaves a's lock in place.
  ASSERT_TRUE(FileClose(c));
  EXPECT_FALSE(Lock(b, 105, 10));
  EXPECT_TRUE(Lock(b, 110, 10));  // the next bytes are free

  // Closing a releases its ranges and takes its handle out of the registry.
  const int a_handle = a.handle;
  ASSERT_TRUE(FileClose(a));
  EXPECT_EQ(Registry().Ranges(a_handle), 0u);
  ASSERT_TRUE(Lock(b, 100, 10));
  // b's two ranges meet, and releasing one keeps the other.
  ASSERT_TRUE(Release(b, 110, 10));
  IsamFile& d = Handle();
  EXPECT_FALSE(Lock(d, 109, 1));
  EXPECT_TRUE(Lock(d, 110, 1));
  EXPECT_EQ(Registry().Handles(), 2u);
  FileClose(b);
  FileClose(d);
  EXPECT_EQ(Registry().Handles(), 0u);
}

TEST_F(LockTest, ADoubledLockNeedsTwoReleases) {
  Start(8, 2);
  IsamFile& a = Handle();
  IsamFile& b = Handle();
  ASSERT_TRUE(Lock(a, 8, 4));
  ASSERT_TRUE(Lock(a, 8, 4));
  EXPECT_EQ(ops_.Calls(FaultFileOps::kLock), 1);  // the second only counts
  EXPECT_EQ(Registry().Count(a.handle, 8), 2);
  ASSERT_TRUE(Release(a, 8, 4));
  EXPECT_EQ(Registry().Count(a.handle, 8), 1);
  EXPECT_FALSE(Lock(b, 8, 4));
  waits_.clear();
  ASSERT_TRUE(Release(a, 8, 4));
  EXPECT_EQ(Registry().Handles(), 0u);
  EXPECT_TRUE(Lock(b, 8, 4));
  EXPECT_TRUE(waits_.empty());
  EXPECT_FALSE(Release(a, 8, 4));
  EXPECT_EQ(Locks().reason(), isam::kLockNotHeld);
}

TEST_F(LockTest, RefusalsKeepTheRegistryAndTheLocksAsTheyWere) {
  Start(8, 2);
  IsamFile& a = Handle();
  IsamFile& b = Handle();
  ASSERT_TRUE(Lock(a, 20, 10));
  struct Case {
    const char* what;
    std::function<bool()> call;
    isam::LockReason reason;
    int system_calls;
  };
  const std::vector<Case> cases = {
      {"same start, other length", [&] { return Lock(a, 20, 11); }, isam::kLockOtherLength, 0},
      {"overlapping a range of its own", [&] { return Lock(a, 25, 10); }, isam::kLockRefused, 0},
      {"overlapping from below", [&] { return Lock(a, 15, 6); }, isam::kLockRefused, 0},
      {"release of another length", [&] { return Release(a, 20, 5); }, isam::kLockNotHeld, 0},
      {"release of another start", [&] { return Release(a, 21, 10); }, isam::kLockNotHeld, 0},
      {"release by a handle without ranges", [&] { return Release(b, 20, 10); }, isam::kLockNotHeld, 0},
      {"the system refuses the unlock",
       [&] {
         ops_.Arm(FaultFileOps::kLock, 1, FaultFileOps::Action::kFail);
         return Release(a, 20, 10);
       },
       isam::kUnlockRefused, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ops_.ResetCounts();
    waits_.clear();
    EXPECT_FALSE(c.call());
    EXPECT_EQ(Locks().reason(), c.reason);
    EXPECT_EQ(ops_.Calls(FaultFileOps::kLock), c.system_calls);
    EXPECT_TRUE(waits_.empty());
    EXPECT_EQ(Registry().Handles(), 1u);
    EXPECT_EQ(Registry().Ranges(a.handle), 1u);
    EXPECT_EQ(Registry().Count(a.handle, 20), 1);
    EXPECT_FALSE(Locks().Lock(b.handle, 29, 1, 0, 64));  // still locked
  }
  ops_.Disarm();
  EXPECT_TRUE(Release(a, 20, 10));
  EXPECT_TRUE(Lock(b, 20, 10));
  // A range of no bytes is refused rather than taken as the whole file.
  EXPECT_FALSE(Lock(a, 40, 0));
  EXPECT_EQ(Locks().reason(), isam::kLockRefused);
  EXPECT_TRUE(Lock(b, 40, 1));
}

TEST_F(LockTest, RetriesEveryStepUntilTheWaitIsUsedUp) {
  Start(8, 2);
  IsamFile& a = Handle();
  IsamFile& b = Handle();
  ASSERT_TRUE(Lock(a, 0, 1));
  struct Case {
    int total;
    int step;
    int attempts;
  };
  for (const Case& c : {Case{isam::kLockRetryTotalMs, isam::kLockRetryStepMs, 12},
                        Case{isam::kOpenLockRetryTotalMs, isam::kLockRetryStepMs, 48}, Case{100, 64, 2},
                        Case{0, 64, 1}, Case{768, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.step));
    ops_.ResetCounts();
    waits_.clear();
    EXPECT_FALSE(Locks().Lock(b.handle, 0, 1, c.total, c.step));
    EXPECT_EQ(Locks().reason(), isam::kLockRefused);
    EXPECT_EQ(ops_.Calls(FaultFileOps::kLock), c.attempts);
    EXPECT_EQ(waits_, std::vector<int>(static_cast<std::size_t>(c.attempts - 1), c.step));
  }
  // The layer's own retries are the first of these.
  ops_.ResetCounts();
  EXPECT_FALSE(Lock(b, 0, 1));
  EXPECT_EQ(ops_.Calls(FaultFileOps::kLock), 12);

  // A range that comes free while the lock waits is taken at the next try.
  waits_.clear();
  on_wait_ = [&](int n) {
    if (n == 3) Release(a, 0, 1);
  };
  EXPECT_TRUE(Lock(b, 0, 1));
  EXPECT_EQ(waits_.size(), 3u);
  EXPECT_EQ(Registry().Count(b.handle, 0), 1);
  EXPECT_EQ(Registry().Ranges(a.handle), 0u);
}

TEST_F(LockTest, LocalModeLocksNothingAndEveryLockSucceeds) {
  Start(8, 0);
  IsamFile& a = Handle();
  IsamFile& b = Handle();
  EXPECT_TRUE(Lock(a, 0, 10));
  EXPECT_TRUE(Lock(b, 0, 10));
  EXPECT_TRUE(Lock(a, 0, 20));
  EXPECT_TRUE(Release(b, 5, 1));
  EXPECT_EQ(ops_.Calls(FaultFileOps::kLock), 0);
  EXPECT_EQ(Registry().Handles(), 0u);
  EXPECT_TRUE(waits_.empty());
}

// Locks that the system always grants, on handles that need no file.
class GrantingFileOps final : public FileOps {
 public:
  int OpenExisting(const std::string&, bool, bool, int&) override { return winerr::kAccessDenied; }
  int Create(const std::string&, int&) override { return winerr::kAccessDenied; }
  int Close(int) override { return 0; }
  int Delete(const std::string&) override { return winerr::kAccessDenied; }
  int Size(int, std::int64_t&) override { return winerr::kInvalidHandle; }
  int ReadAt(int, std::int64_t, void*, std::size_t, std::size_t&) override { return winerr::kInvalidHandle; }
  int WriteAt(int, std::int64_t, const void*, std::size_t, std::size_t&) override { return winerr::kInvalidHandle; }
  int Truncate(int, std::int64_t) override { return winerr::kInvalidHandle; }
  int Flush(int) override { return winerr::kInvalidHandle; }
  int LockRange(int, std::int64_t, std::int64_t) override { return ++locks, 0; }
  int UnlockRange(int, std::int64_t, std::int64_t) override { return ++unlocks, 0; }
  int locks = 0;
  int unlocks = 0;
};

TEST_F(LockTest, ListsGrowInStepsUpToTheirLimit) {
  Start(8, 2);
  GrantingFileOps ops;
  SetFileOps(&ops);
  const std::size_t kMax = isam::LockRegistry::kMaxEntries;
  // Handles, taken from the top so that every one goes in front.
  for (std::size_t i = 0; i < kMax; ++i) {
    ASSERT_TRUE(Locks().Lock(static_cast<int>(kMax - i), 0, 1));
    if (i == 0) {
      EXPECT_EQ(Registry().HandleCapacity(), 25u);
    }
    if (i == 25) {
      EXPECT_EQ(Registry().HandleCapacity(), 50u);
    }
  }
  EXPECT_EQ(Registry().HandleCapacity(), kMax);
  EXPECT_FALSE(Locks().Lock(static_cast<int>(kMax + 1), 0, 1));
  EXPECT_EQ(Locks().reason(), isam::kLockListFull);
  EXPECT_EQ(ops.locks, static_cast<int>(kMax));  // the refused one locked nothing
  EXPECT_EQ(Registry().Handles(), kMax);
  EXPECT_TRUE(Locks().Lock(1, 0, 1));  // a held range is still counted
  EXPECT_EQ(Registry().Count(1, 0), 2);
  for (std::size_t h = 1; h <= kMax; ++h) ASSERT_TRUE(Locks().ReleaseAll(static_cast<int>(h)));
  EXPECT_EQ(Registry().Handles(), 0u);
  EXPECT_EQ(ops.unlocks, static_cast<int>(kMax));

  // Ranges of one handle.
  ops.locks = 0;
  for (std::size_t i = 0; i < kMax; ++i) {
    ASSERT_TRUE(Locks().Lock(7, static_cast<std::int64_t>(2 * (kMax - i)), 1));
    if (i == 0) {
      EXPECT_EQ(Registry().RangeCapacity(7), 50u);
    }
    if (i == 50) {
      EXPECT_EQ(Registry().RangeCapacity(7), 100u);
    }
  }
  EXPECT_FALSE(Locks().Lock(7, 1, 1));
  EXPECT_EQ(Locks().reason(), isam::kLockListFull);
  EXPECT_EQ(ops.locks, static_cast<int>(kMax));
  EXPECT_EQ(Registry().Ranges(7), kMax);
  EXPECT_TRUE(Locks().Lock(8, 1, 1));  // another handle has a list of its own
  // Stopping the engine stops the layer, and releases what it still holds.
  ops.unlocks = 0;
  isam::ExitIsam();
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(ops.unlocks, static_cast<int>(kMax) + 1);
  EXPECT_EQ(Registry().Handles(), 0u);
  EXPECT_EQ(Locks().mode(), 0);
}

TEST_F(LockTest, InitIsamChoosesTheLayerByMode) {
  for (const int mode : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE(mode);
    const bool valid = mode == 0 || mode == 2;
    EXPECT_EQ(isam::InitIsam(mode, 8), valid ? 8 : 0);
    EXPECT_EQ(IsamOK, valid);
    if (!valid) {
      EXPECT_EQ(IsamError, 10310);
      continue;
    }
    EXPECT_EQ(Locks().mode(), mode);
    isam::ExitIsam();
    EXPECT_TRUE(IsamOK);
    EXPECT_EQ(Locks().mode(), 0);
  }
}

// Reads one line from a pipe.
std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

TEST_F(LockTest, AHeldRangeMakesAnotherProcessGiveUpAfterItsRetries) {
  Start(8, 2);
  IsamFile& a = Handle();
  ASSERT_TRUE(Lock(a, 3, 1));
  int to_parent[2];
  int to_child[2];
  ASSERT_EQ(::pipe(to_parent), 0);
  ASSERT_EQ(::pipe(to_child), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child waits for real, and counts its waits.
    int waits = 0;
    isam::SetLockSleep([&](int ms) {
      ++waits;
      ::usleep(static_cast<useconds_t>(ms) * 1000);
    });
    IsamFile mine;
    PrepareFile(mine, path_);
    if (!FileOpenExisting(mine, true, false)) ::_exit(2);
    std::ostringstream out;
    const bool first = Locks().Lock(mine.handle, 3, 1);
    out << first << ' ' << Locks().reason() << ' ' << waits << ' ' << LastPrimitiveFailure().func << ' '
        << LastPrimitiveFailure().win_error << '\n';
    char go = 0;
    const std::string report = out.str();
    if (::write(to_parent[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) ::_exit(3);
    if (::read(to_child[0], &go, 1) != 1) ::_exit(4);
    waits = 0;
    const bool second = Locks().Lock(mine.handle, 3, 1);
    const std::string again = std::to_string(second) + ' ' + std::to_string(waits) + '\n';
    if (::write(to_parent[1], again.data(), again.size()) != static_cast<ssize_t>(again.size())) ::_exit(3);
    ::_exit(0);
  }
  ::close(to_parent[1]);
  ::close(to_child[0]);
  EXPECT_EQ(ReadLine(to_parent[0]), "0 4 11 " + std::to_string(kLockFunc) + " 33");
  // Released here, the range is the other process's at its first try.
  ASSERT_TRUE(Release(a, 3, 1));
  ASSERT_EQ(::write(to_child[1], "g", 1), 1);
  EXPECT_EQ(ReadLine(to_parent[0]), "1 0");
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(to_parent[0]);
  ::close(to_child[1]);
  // The other process's lock went with it.
  EXPECT_TRUE(Lock(a, 3, 1));
}

}  // namespace
}  // namespace medl::test
