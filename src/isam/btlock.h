// The engine's locking layer and its lock registry. InitIsam chooses the
// layer: in local mode (0) every lock succeeds at once and nothing is
// registered; in network mode (2) byte ranges of files are locked for real,
// and a range that another holder has is tried again for a while.
//
// The registry keeps, per file handle, the ranges the handle has locked and
// how often: a range locked again with the same start and length is only
// counted, and is unlocked when it has been released as often. Closing a
// file releases its handle's ranges (FileClose, btfileio.h).
//
// The system locks are the range locks of the file operations (fileops.h),
// which belong to the open file, not to the process: two handles of one
// process exclude each other as two programs do, and closing one handle
// leaves the locks of the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace medl::isam {

// A lock is tried every step until the total of waiting is used up: 12
// attempts with 64 ms between them.
constexpr int kLockRetryTotalMs = 768;
constexpr int kLockRetryStepMs = 64;
// The lock taken while a shared block is opened retries four times as long.
constexpr int kOpenLockRetryTotalMs = 4 * kLockRetryTotalMs;

// Why the last call of the registry failed.
enum LockReason : int {
  kLockDone = 0,
  kLockListFull = 1,     // a list would grow beyond LockRegistry::kMaxEntries
  kLockOtherLength = 2,  // the handle holds a range of that start with another length
  kLockNotHeld = 3,      // the handle holds no such range
  kLockRefused = 4,      // the system refused the lock, at every attempt
  kUnlockRefused = 5,    // the system refused the unlock
};

// Waits between two attempts of a lock.
using LockSleep = std::function<void(int ms)>;
// Puts `sleep` in place of the real wait (an empty one restores it), so
// that tests need not wait.
void SetLockSleep(LockSleep sleep);

class LockRegistry {
 public:
  // The handle list grows by 25 entries, a range list by 50; no list holds
  // more than 4,000.
  static constexpr std::size_t kHandleStep = 25;
  static constexpr std::size_t kRangeStep = 50;
  static constexpr std::size_t kMaxEntries = 4000;

  // Locks `length` bytes from `offset` for `handle`, trying again every
  // `retry_step_ms` while the system refuses, until `retry_total_ms` of
  // waiting are used up. A range that overlaps another of the same handle
  // is refused at once (the system would merge the two, so that releasing
  // one would release both). On failure the registry is as it was.
  bool Lock(int handle, std::int64_t offset, std::int64_t length, int retry_total_ms, int retry_step_ms);
  // Takes one count off the range; the last one unlocks it.
  bool Release(int handle, std::int64_t offset, std::int64_t length);
  // Unlocks every range of the handle and forgets the handle, even when the
  // system refuses an unlock (reason 5 then).
  bool ReleaseAll(int handle);
  // The same for every handle.
  bool ReleaseEverything();
  // Forgets everything without unlocking (the handles are gone).
  void Forget() { holders_.clear(); }

  LockReason reason() const { return reason_; }

  // What the registry holds.
  std::size_t Handles() const { return holders_.size(); }
  std::size_t HandleCapacity() const { return holders_.capacity(); }
  std::size_t Ranges(int handle) const;
  std::size_t RangeCapacity(int handle) const;
  // How often the range from `offset` is held by the handle; 0 when not.
  int Count(int handle, std::int64_t offset) const;

 private:
  struct Range {
    std::int64_t start;
    std::int64_t length;
    int count;
  };
  struct Holder {
    int handle;
    std::vector<Range> ranges;  // sorted by start
  };

  bool Fail(LockReason reason) {
    reason_ = reason;
    return false;
  }
  static std::vector<Range>::iterator StartAt(std::vector<Range>& ranges, std::int64_t offset);
  // Room for one more range of the handle, within the limit.
  bool MakeRoom(int handle);
  std::vector<Holder>::iterator Find(int handle);
  std::vector<Holder>::const_iterator Find(int handle) const;
  bool UnlockAll(const Holder& h);

  std::vector<Holder> holders_;  // sorted by handle
  std::vector<Range> spare_;     // the range list of the next new handle
  LockReason reason_ = kLockDone;
};

// The layer the engine locks through; stopped it behaves as local mode.
class LockLayer {
 public:
  // Mode 0 (local) or 2 (network); any other is refused.
  bool Start(int mode);
  // Releases whatever is still locked; false when the system refused an
  // unlock. The layer is stopped either way.
  bool Stop();
  int mode() const { return mode_; }

  bool Lock(int handle, std::int64_t offset, std::int64_t length, int retry_total_ms = kLockRetryTotalMs,
            int retry_step_ms = kLockRetryStepMs);
  bool Release(int handle, std::int64_t offset, std::int64_t length);
  bool ReleaseAll(int handle) { return registry_.ReleaseAll(handle); }
  LockReason reason() const { return registry_.reason(); }
  const LockRegistry& registry() const { return registry_; }

  // Back to local mode with nothing registered and nothing unlocked.
  void Reset();

 private:
  int mode_ = 0;
  LockRegistry registry_;
};

// The process's locking layer.
LockLayer& Locks();

}  // namespace medl::isam
