/*
 * Wraps another set of file operations, counting calls by kind and letting one armed fault take
 * effect at the nth matching call. Each operation first asks Due, which counts it, runs
 * before_change for writes, truncations and flushes, and decides whether the fault fires; the
 * operation then reports the error, writes half, or passes the call on. A crash sets a lasting
 * flag until Recover: writes, truncations, flushes and syncs then report success without touching
 * the files, while creates, deletes and renames report write protection.
 */
#include "kit/faultfileops.h"

#include <bit>

namespace medl {

void FaultFileOps::Arm(unsigned mask, int nth, Action action, int error) {
  // An nth of 0 or less arms nothing but still clears fired.
  armed_ = nth > 0;
  fired_ = false;
  mask_ = mask;
  remaining_ = nth;
  action_ = action;
  error_ = error;
}

int FaultFileOps::Calls(unsigned mask) const {
  int n = 0;
  for (int i = 0; i < kKinds; ++i) {
    // Bit i of the mask is kind i, so Calls(kChanges) sums the write, truncate and flush counts.
    if (mask & (1u << i)) n += counts_[i];
  }
  return n;
}

void FaultFileOps::ResetCounts() {
  for (int& c : counts_) c = 0;
}

bool FaultFileOps::Due(Op op) {
  const int kind = std::countr_zero(static_cast<unsigned>(op));
  if (kind < kKinds) ++counts_[kind];
  // The hook runs before the fault check, numbered with this change included.
  if ((op & kChanges) && before_change) before_change(Calls(kChanges));
  if (!armed_ || !(mask_ & op)) return false;
  // With nth 3, the first two matching calls only count down and the third fires.
  if (--remaining_ > 0) return false;
  // Only kFailOnward stays armed; remaining_ then drops below 1, so every later matching call
  // fires too.
  armed_ = action_ == Action::kFailOnward;
  fired_ = true;
  if (action_ == Action::kCrash) crashed_ = true;
  return true;
}

int FaultFileOps::OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) {
  // A crash due on a call that changes nothing only sets the flag and lets the call through.
  if (Due(kOpen) && action_ != Action::kCrash) return error_;
  return target().OpenExisting(path, shared, read_only, handle);
}

int FaultFileOps::Create(const std::string& path, int& handle) {
  if (Due(kCreate) && action_ != Action::kCrash) return error_;
  if (crashed_) return winerr::kWriteProtect;
  return target().Create(path, handle);
}

int FaultFileOps::Close(int handle) {
  if (Due(kClose) && action_ != Action::kCrash) {
    // The handle is closed anyway, so the failing close leaves no open handle.
    target().Close(handle);
    return error_;
  }
  return target().Close(handle);
}

int FaultFileOps::Delete(const std::string& path) {
  if (Due(kDelete) && action_ != Action::kCrash) return error_;
  if (crashed_) return winerr::kWriteProtect;
  return target().Delete(path);
}

int FaultFileOps::Size(int handle, std::int64_t& size) {
  if (Due(kSize) && action_ != Action::kCrash) return error_;
  return target().Size(handle, size);
}

int FaultFileOps::ReadAt(int handle, std::int64_t pos, void* buf, std::size_t count, std::size_t& done) {
  if (Due(kRead) && action_ != Action::kCrash) {
    done = 0;
    return error_;
  }
  return target().ReadAt(handle, pos, buf, count, done);
}

int FaultFileOps::WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count,
                          std::size_t& done) {
  if (Due(kWrite) && !crashed_) {
    switch (action_) {
      case Action::kFail:
      case Action::kFailOnward:
        done = 0;
        return error_;
      case Action::kShortWrite:
        target().WriteAt(handle, pos, buf, count / 2, done);
        return 0;
      case Action::kTornWrite:
        target().WriteAt(handle, pos, buf, count / 2, done);
        return error_;
      case Action::kCrash:
        break;
    }
  }
  if (crashed_) {
    // The crashing write and every later one claim all their bytes while the file keeps its old
    // contents.
    done = count;
    return 0;
  }
  return target().WriteAt(handle, pos, buf, count, done);
}

int FaultFileOps::Truncate(int handle, std::int64_t size) {
  if (Due(kTruncate) && !crashed_) return error_;
  if (crashed_) return 0;
  return target().Truncate(handle, size);
}

int FaultFileOps::Flush(int handle) {
  if (Due(kFlush) && !crashed_) return error_;
  if (crashed_) return 0;
  return target().Flush(handle);
}

int FaultFileOps::LockRange(int handle, std::int64_t pos, std::int64_t length) {
  if (Due(kLock) && action_ != Action::kCrash) return error_;
  return target().LockRange(handle, pos, length);
}

int FaultFileOps::UnlockRange(int handle, std::int64_t pos, std::int64_t length) {
  if (Due(kLock) && action_ != Action::kCrash) return error_;
  return target().UnlockRange(handle, pos, length);
}

int FaultFileOps::Rename(const std::string& from, const std::string& to) {
  if (Due(kRename) && action_ != Action::kCrash) return error_;
  if (crashed_) return winerr::kWriteProtect;
  return target().Rename(from, to);
}

int FaultFileOps::Replace(const std::string& from, const std::string& to) {
  if (Due(kRename) && action_ != Action::kCrash) return error_;
  if (crashed_) return winerr::kWriteProtect;
  return target().Replace(from, to);
}

int FaultFileOps::SyncFolder(const std::string& folder) {
  if (Due(kSync) && !crashed_) return error_;
  if (crashed_) return 0;
  return target().SyncFolder(folder);
}

}  // namespace medl
