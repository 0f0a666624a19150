/*
 * Keeps a registry of byte ranges locked on each handle. Locking the same range again on a handle
 * only raises its count, and the system unlock happens only when the count falls back to one.
 * Holders are sorted by handle and each holder's ranges by start, and both are found by binary
 * search. Lock reserves room in both lists before asking the system, retries a refused lock in
 * fixed steps, and makes room again after waiting. LockLayer puts the registry behind a mode: in
 * mode 0 every lock and release succeeds without touching files, and Locks() gives the single
 * process-wide layer.
 */
#include "isam/btlock.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

#include "base/fileops.h"
#include "isam/btfileio.h"

namespace medl::isam {

namespace {

// When set, this replaces the thread sleep between lock retries.
LockSleep g_sleep;

void Wait(int ms) {
  if (g_sleep) {
    g_sleep(ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

// Makes room for one more entry, growing by `step` when the list is full.
template <typename T>
bool Room(std::vector<T>& list, std::size_t step) {
  // Never grows past kMaxEntries. A failed reservation returns false instead of throwing, so the
  // caller can refuse before any system lock is taken.
  if (list.size() >= LockRegistry::kMaxEntries) return false;
  if (list.size() == list.capacity()) {
    try {
      list.reserve(std::min(list.capacity() + step, LockRegistry::kMaxEntries));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

// Ranges are half-open, so 0..10 and 10..20 (start 10, length 10) do not overlap.
bool Overlap(std::int64_t a, std::int64_t alen, std::int64_t b, std::int64_t blen) {
  return a < b + blen && b < a + alen;
}

}  // namespace

void SetLockSleep(LockSleep sleep) { g_sleep = std::move(sleep); }

std::vector<LockRegistry::Range>::iterator LockRegistry::StartAt(std::vector<Range>& ranges,
                                                                  std::int64_t offset) {
  // Gives the first range starting at or after `offset`. Since a handle's ranges never overlap,
  // only this range and the one before it can meet a new range.
  return std::lower_bound(ranges.begin(), ranges.end(), offset,
                          [](const Range& r, std::int64_t v) { return r.start < v; });
}

bool LockRegistry::MakeRoom(int handle) {
  const auto h = Find(handle);
  // An existing holder needs room only in its own range list. A new handle needs room in holders_
  // and a preallocated spare_ list, so that registering after the system lock allocates nothing.
  if (h != holders_.end() && h->handle == handle) return Room(h->ranges, kRangeStep);
  if (!Room(holders_, kHandleStep)) return false;
  // The new handle's first range list, made before the lock is taken.
  if (spare_.capacity() < kRangeStep) {
    try {
      spare_.reserve(kRangeStep);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

std::vector<LockRegistry::Holder>::iterator LockRegistry::Find(int handle) {
  return std::lower_bound(holders_.begin(), holders_.end(), handle,
                          [](const Holder& h, int v) { return h.handle < v; });
}

std::vector<LockRegistry::Holder>::const_iterator LockRegistry::Find(int handle) const {
  return std::lower_bound(holders_.begin(), holders_.end(), handle,
                          [](const Holder& h, int v) { return h.handle < v; });
}

bool LockRegistry::Lock(int handle, std::int64_t offset, std::int64_t length, int retry_total_ms,
                        int retry_step_ms) {
  reason_ = kLockDone;
  if (const auto h = Find(handle); h != holders_.end() && h->handle == handle) {
    auto& ranges = h->ranges;
    const auto at = StartAt(ranges, offset);
    if (at != ranges.end() && at->start == offset) {
      // The same start with another length is refused without asking the system.
      if (at->length != length) return Fail(kLockOtherLength);
      ++at->count;
      return true;
    }
    // This only checks ranges held on the same handle. The clash is recorded as a lock violation,
    // and the system is not asked.
    if ((at != ranges.end() && Overlap(offset, length, at->start, at->length)) ||
        (at != ranges.begin() && Overlap(offset, length, (at - 1)->start, (at - 1)->length))) {
      RecordPrimitiveFailure(dosfunc::kLock, winerr::kLockViolation);
      return Fail(kLockRefused);
    }
  }
  // Room for the entries is made before the system lock is taken, so that
  // a lock is not taken when it cannot be registered.
  if (!MakeRoom(handle)) return Fail(kLockListFull);

  int used = 0;
  // A refused attempt adds one step before the wait. With a total of 1000 and a step of 250, there
  // are four attempts and three waits of 250 ms. A step of 0 or less allows a single attempt.
  while (HandleLockRange(handle, offset, length) != 0) {
    used += retry_step_ms;
    if (retry_step_ms <= 0 || used >= retry_total_ms) return Fail(kLockRefused);
    Wait(retry_step_ms);
  }

  // Looked up again: the registry may have changed during the waits.
  if (!MakeRoom(handle)) {
    // The system lock is dropped again when it cannot be registered.
    HandleUnlockRange(handle, offset, length);
    return Fail(kLockListFull);
  }
  auto h = Find(handle);
  if (h == holders_.end() || h->handle != handle) {
    // A new holder takes the spare list. spare_ is then emptied, so the next new handle reserves
    // its own.
    h = holders_.insert(h, Holder{handle, std::move(spare_)});
    spare_ = {};
  }
  // The insert keeps the ranges ordered by start, which StartAt depends on.
  h->ranges.insert(StartAt(h->ranges, offset), Range{offset, length, 1});
  return true;
}

bool LockRegistry::Release(int handle, std::int64_t offset, std::int64_t length) {
  reason_ = kLockDone;
  const auto h = Find(handle);
  if (h == holders_.end() || h->handle != handle) return Fail(kLockNotHeld);
  // A linear search for the exact start and length. A release that differs from the locked range
  // in either counts as not held.
  const auto at = std::find_if(h->ranges.begin(), h->ranges.end(),
                               [&](const Range& r) { return r.start == offset && r.length == length; });
  if (at == h->ranges.end()) return Fail(kLockNotHeld);
  if (at->count > 1) {
    --at->count;
    return true;
  }
  // When the system unlock fails, the range stays registered with its count of one.
  if (HandleUnlockRange(handle, offset, length) != 0) return Fail(kUnlockRefused);
  h->ranges.erase(at);
  // A holder without ranges is removed, so lookups and ReleaseAll treat the handle as unknown.
  if (h->ranges.empty()) holders_.erase(h);
  return true;
}

bool LockRegistry::UnlockAll(const Holder& h) {
  bool ok = true;
  // Every range is unlocked even after a failure, and ok stays false once any unlock fails.
  for (const Range& r : h.ranges) ok = HandleUnlockRange(h.handle, r.start, r.length) == 0 && ok;
  return ok;
}

bool LockRegistry::ReleaseAll(int handle) {
  reason_ = kLockDone;
  const auto h = Find(handle);
  // An unknown handle has nothing to release and succeeds.
  if (h == holders_.end() || h->handle != handle) return true;
  const bool ok = UnlockAll(*h);
  // The holder is dropped even when some unlocks failed.
  holders_.erase(h);
  return ok || Fail(kUnlockRefused);
}

bool LockRegistry::ReleaseEverything() {
  reason_ = kLockDone;
  bool ok = true;
  for (const Holder& h : holders_) ok = UnlockAll(h) && ok;
  holders_.clear();
  return ok || Fail(kUnlockRefused);
}

std::size_t LockRegistry::Ranges(int handle) const {
  const auto h = Find(handle);
  return h == holders_.end() || h->handle != handle ? 0 : h->ranges.size();
}

std::size_t LockRegistry::RangeCapacity(int handle) const {
  const auto h = Find(handle);
  return h == holders_.end() || h->handle != handle ? 0 : h->ranges.capacity();
}

int LockRegistry::Count(int handle, std::int64_t offset) const {
  const auto h = Find(handle);
  if (h == holders_.end() || h->handle != handle) return 0;
  for (const Range& r : h->ranges) {
    if (r.start == offset) return r.count;
  }
  return 0;
}

bool LockLayer::Start(int mode) {
  // Only modes 0 and 2 are accepted. Any other value leaves the mode unchanged.
  if (mode != 0 && mode != 2) return false;
  mode_ = mode;
  return true;
}

bool LockLayer::Stop() {
  mode_ = 0;
  // The mode drops to 0 before every registered range is unlocked.
  return registry_.ReleaseEverything();
}

bool LockLayer::Lock(int handle, std::int64_t offset, std::int64_t length, int retry_total_ms,
                     int retry_step_ms) {
  // In mode 0 this succeeds without touching the registry or the file.
  return mode_ == 0 || registry_.Lock(handle, offset, length, retry_total_ms, retry_step_ms);
}

bool LockLayer::Release(int handle, std::int64_t offset, std::int64_t length) {
  return mode_ == 0 || registry_.Release(handle, offset, length);
}

void LockLayer::Reset() {
  mode_ = 0;
  // Calls the registry's Forget after setting mode 0. Unlike Stop, it unlocks nothing itself.
  registry_.Forget();
}

LockLayer& Locks() {
  // A function-local static, built on the first call.
  static LockLayer layer;
  return layer;
}

}  // namespace medl::isam
