// File operations for tests: they pass every call to the real ones and can
// make one chosen call fail, write short, or "crash" (from that call on no
// change reaches the files, as when the process dies there).
#pragma once

#include <functional>

#include "base/fileops.h"

namespace medl {

class FaultFileOps final : public ForwardingFileOps {
 public:
  // Kinds of calls, as bits of a mask.
  enum Op : unsigned {
    kOpen = 1u << 0,
    kCreate = 1u << 1,
    kClose = 1u << 2,
    kDelete = 1u << 3,
    kSize = 1u << 4,
    kRead = 1u << 5,
    kWrite = 1u << 6,
    kTruncate = 1u << 7,
    kFlush = 1u << 8,
    kLock = 1u << 9,
    kRename = 1u << 10,  // Rename and Replace
    kSync = 1u << 11,    // SyncFolder
  };
  static constexpr unsigned kChanges = kWrite | kTruncate | kFlush;
  static constexpr int kKinds = 12;
  static constexpr unsigned kAll = (1u << kKinds) - 1;

  enum class Action {
    kFail,        // the call does nothing and reports the error
    kShortWrite,  // a write writes half of its bytes and reports success
    kTornWrite,   // a write writes half of its bytes and reports the error
    kCrash,       // this call and every later change are dropped silently
    kFailOnward,  // this call and every later one of the kinds fail (a full disk)
  };

  explicit FaultFileOps(FileOps* base = nullptr) : ForwardingFileOps(base) {}

  // Arms one fault for the nth call (1-based, counted from now) among the
  // kinds in `mask`. A new Arm replaces the old one. `error` is the Windows
  // error code reported (WinErrorFromErrno gives the one of a system errno).
  void Arm(unsigned mask, int nth, Action action, int error = winerr::kGenFailure);
  void Disarm() { armed_ = false; }
  bool fired() const { return fired_; }
  bool crashed() const { return crashed_; }
  void Recover() { crashed_ = false; }

  // Calls seen among the kinds in `mask` since construction or ResetCounts.
  int Calls(unsigned mask) const;
  void ResetCounts();

  // Called before every change (write, truncate, flush) with its number,
  // counted like Calls(kChanges); a crash test can end the process there.
  std::function<void(int change_number)> before_change;

  int OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) override;
  int Create(const std::string& path, int& handle) override;
  int Close(int handle) override;
  int Delete(const std::string& path) override;
  int Size(int handle, std::int64_t& size) override;
  int ReadAt(int handle, std::int64_t pos, void* buf, std::size_t count, std::size_t& done) override;
  int WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count,
              std::size_t& done) override;
  int Truncate(int handle, std::int64_t size) override;
  int Flush(int handle) override;
  int LockRange(int handle, std::int64_t pos, std::int64_t length) override;
  int UnlockRange(int handle, std::int64_t pos, std::int64_t length) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Replace(const std::string& from, const std::string& to) override;
  int SyncFolder(const std::string& folder) override;

 private:
  // Counts the call; returns the action to take for it, if the armed fault
  // is due now.
  bool Due(Op op);

  int counts_[kKinds] = {};
  bool armed_ = false;
  bool fired_ = false;
  bool crashed_ = false;
  unsigned mask_ = 0;
  int remaining_ = 0;
  Action action_ = Action::kFail;
  int error_ = 0;
};

}  // namespace medl
