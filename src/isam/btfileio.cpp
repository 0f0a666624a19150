/*
 * Holds the engine's process-wide status and its file primitives. Each primitive is a thin call
 * through CurrentFileOps() that turns a nonzero Windows error into engine status via
 * ReportPrimitiveFailure. The last primitive failure is kept apart in g_last_failure, which lock
 * refusals also update without touching IsamOK. The first system failure after IsamResetStatus
 * fixes IsamDosFunc, IsamDosError and IsamDosFile, while later failures only overwrite IsamError.
 * Short reads and writes and damage found in contents set IsamError without any Windows error.
 */
#include "isam/btfileio.h"

#include <algorithm>
#include <array>

#include "base/fileops.h"
#include "isam/btlock.h"
#include "isam/isamerrors.h"

namespace medl {

bool IsamOK = true;
int IsamError = 0;
int IsamDosError = 0;
std::uint16_t IsamDosFunc = 0;
std::string IsamDosFile;

namespace {

// Overwritten by every failed primitive, reported or not, and never cleared by IsamResetStatus.
PrimitiveFailure g_last_failure;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A single shared block of 256 KiB of zeros, written repeatedly by FileZeroFill so that no call
// allocates.
constexpr std::size_t kZeroBlock = 256 * 1024;
const std::array<std::uint8_t, kZeroBlock> kZeros{};

}  // namespace

// The tests run in order: not-found numbers first, then the locked or unreachable list, then
// 10001..10009, and anything else is class 4. For example, 10250 gives 1, 10065 gives 2, 10005
// gives 3 and 10070 gives 4.
int IsamErrorClass() {
  const int e = IsamError;
  if (e == 0) return 0;
  if (e == 9903 || InRange(e, 10200, 10299) || e == 10410) return 1;
  switch (e) {
    case 9900: case 10065: case 10110: case 10306: case 10330: case 10332: case 10335:
    case 10355: case 10360: case 10390: case 10397: case 10399:
      return 2;
    default:
      break;
  }
  if (InRange(e, 10001, 10009)) return 3;
  return 4;
}

void IsamResetStatus() {
  IsamOK = true;
  IsamError = 0;
  IsamDosError = 0;
  IsamDosFunc = 0;
  IsamDosFile.clear();
}

void IsamSetError(int number) {
  IsamOK = false;
  IsamError = number;
}

void IsamSetDamage(int number, const std::string& file) {
  IsamSetError(number);
  // The file is recorded only when no system failure and no earlier file were latched.
  if (IsamDosError == 0 && IsamDosFile.empty()) IsamDosFile = file;
}

// Transfers only single out an invalid handle. The same Windows error can map differently by kind:
// kInvalidAccess is access denied at open but general at create.
int EngineErrorFor(Primitive kind, int win_error) {
  using namespace isamerr;
  switch (kind) {
    case Primitive::kTransfer:
      return win_error == winerr::kInvalidHandle ? kInvalidHandle : kGeneral;
    case Primitive::kOpenExisting:
      switch (win_error) {
        case winerr::kFileNotFound: return kFileNotFound;
        case winerr::kPathNotFound:
        case winerr::kBadNetPath: return kPathNotFound;
        case winerr::kTooManyOpenFiles: return kTooManyOpenFiles;
        case winerr::kInvalidAccess: return kAccessDeniedAtOpen;
        default: return kGeneral;
      }
    case Primitive::kCreate:
      switch (win_error) {
        case winerr::kPathNotFound:
        case winerr::kBadNetPath: return kPathNotFound;
        case winerr::kTooManyOpenFiles: return kTooManyOpenFiles;
        default: return kGeneral;
      }
    case Primitive::kDelete:
      switch (win_error) {
        case winerr::kFileNotFound: return kFileNotFound;
        case winerr::kPathNotFound:
        case winerr::kBadNetPath: return kPathNotFound;
        default: return kGeneral;
      }
  }
  // Reached only for a kind outside the four enumerators.
  return kGeneral;
}

PrimitiveFailure LastPrimitiveFailure() { return g_last_failure; }

void ReportPrimitiveFailure(Primitive kind, std::uint16_t func, int win_error, const std::string& file) {
  g_last_failure = {func, win_error};
  IsamOK = false;
  IsamError = EngineErrorFor(kind, win_error);
  // Only IsamDosError is checked here, so a file latched earlier by IsamSetDamage is replaced by
  // this one.
  if (IsamDosError == 0) {
    IsamDosFunc = func;
    IsamDosError = win_error;
    IsamDosFile = file;
  }
}

void PrepareFile(IsamFile& f, std::string name) {
  f.handle = -1;
  f.name = std::move(name);
  f.exclusive = false;
}

bool FileOpenExisting(IsamFile& f, bool shared, bool read_only) {
  int handle = -1;
  if (const int e = CurrentFileOps().OpenExisting(f.name, shared, read_only, handle); e != 0) {
    ReportPrimitiveFailure(Primitive::kOpenExisting, dosfunc::kOpen, e, f.name);
    return false;
  }
  f.handle = handle;
  // A shared open is not exclusive. FileFlush relies on this to choose between reporting and
  // reopening.
  f.exclusive = !shared;
  return true;
}

bool FileCreate(IsamFile& f) {
  int handle = -1;
  if (const int e = CurrentFileOps().Create(f.name, handle); e != 0) {
    ReportPrimitiveFailure(Primitive::kCreate, dosfunc::kOpen, e, f.name);
    return false;
  }
  f.handle = handle;
  // A file just created counts as exclusive.
  f.exclusive = true;
  return true;
}

bool FileClose(IsamFile& f) {
  // The handle's ranges leave the lock registry first: the number may be
  // given to another file after the close. A close that reports an error
  // has released the handle too: closing it again could close another file
  // that has been given the same number since.
  isam::Locks().ReleaseAll(f.handle);
  const int e = CurrentFileOps().Close(f.handle);
  f.handle = -1;
  if (e != 0) {
    ReportPrimitiveFailure(Primitive::kTransfer, dosfunc::kClose, e, f.name);
    return false;
  }
  return true;
}

bool FileDelete(const std::string& name) {
  if (const int e = CurrentFileOps().Delete(name); e != 0) {
    ReportPrimitiveFailure(Primitive::kDelete, dosfunc::kDelete, e, name);
    return false;
  }
  return true;
}

bool FileSize(IsamFile& f, std::int64_t& size) {
  if (const int e = CurrentFileOps().Size(f.handle, size); e != 0) {
    ReportPrimitiveFailure(Primitive::kTransfer, dosfunc::kSeekEnd, e, f.name);
    return false;
  }
  return true;
}

bool FileRead(IsamFile& f, std::int64_t pos, std::size_t count, void* buf) {
  std::size_t done = 0;
  if (const int e = CurrentFileOps().ReadAt(f.handle, pos, buf, count, done); e != 0) {
    ReportPrimitiveFailure(Primitive::kTransfer, dosfunc::kRead, e, f.name);
    return false;
  }
  // A short read with no system error gives kShortRead and latches no function or file.
  if (done != count) {
    IsamSetError(isamerr::kShortRead);
    return false;
  }
  return true;
}

bool FileReadSome(IsamFile& f, std::int64_t pos, std::size_t count, void* buf, std::size_t& done) {
  // `done` is reset first, so a failed call never leaves a stale count.
  done = 0;
  if (const int e = CurrentFileOps().ReadAt(f.handle, pos, buf, count, done); e != 0) {
    ReportPrimitiveFailure(Primitive::kTransfer, dosfunc::kRead, e, f.name);
    return false;
  }
  return true;
}

bool FileWrite(IsamFile& f, std::int64_t pos, std::size_t count, const void* buf) {
  // A zero count means truncation at pos. Its failure is reported under the write function code.
  if (count == 0) {
    if (const int e = CurrentFileOps().Truncate(f.handle, pos); e != 0) {
      ReportPrimitiveFailure(Primitive::kTransfer, dosfunc::kWrite, e, f.name);
      return false;
    }
    return true;
  }
  std::size_t done = 0;
  if (const int e = CurrentFileOps().WriteAt(f.handle, pos, buf, count, done); e != 0) {
    ReportPrimitiveFailure(Primitive::kTransfer, dosfunc::kWrite, e, f.name);
    return false;
  }
  // A short write with no system error gives kShortWrite.
  if (done != count) {
    IsamSetError(isamerr::kShortWrite);
    return false;
  }
  return true;
}

bool FileFlush(IsamFile& f) {
  const int e = CurrentFileOps().Flush(f.handle);
  if (e == 0) return true;
  // Any error other than too many open files is reported as a plain flush failure.
  if (e != winerr::kTooManyOpenFiles) {
    ReportPrimitiveFailure(Primitive::kTransfer, dosfunc::kFlush, e, f.name);
    return false;
  }
  // Too many open files: a shared file reports it; any other is closed and
  // opened again, which forces its buffers out.
  if (!f.exclusive) {
    ReportPrimitiveFailure(Primitive::kTransfer, dosfunc::kFlush, e, f.name);
    // The report sets the general number first, which is then replaced by kFlushShared.
    IsamError = isamerr::kFlushShared;
    return false;
  }
  // The close's own result is ignored. The file is then reopened exclusive and writable, and a
  // failure there is reported as an open failure.
  CurrentFileOps().Close(f.handle);
  f.handle = -1;
  return FileOpenExisting(f, false, false);
}

bool FileZeroFill(IsamFile& f, std::int64_t pos, std::size_t count) {
  // Written in chunks of kZeroBlock: 600 KiB goes as 256, 256 and 88 KiB. The loop stops at the
  // first failed write, leaving the earlier chunks in place.
  while (count > 0) {
    const std::size_t n = std::min(count, kZeroBlock);
    if (!FileWrite(f, pos, n, kZeros.data())) return false;
    pos += static_cast<std::int64_t>(n);
    count -= n;
  }
  return true;
}

int HandleLockRange(int handle, std::int64_t pos, std::int64_t length) {
  const int e = CurrentFileOps().LockRange(handle, pos, length);
  // Only recorded: IsamOK and IsamError stay as they were, so the locking layer can retry.
  if (e != 0) RecordPrimitiveFailure(dosfunc::kLock, e);
  return e;
}

int HandleUnlockRange(int handle, std::int64_t pos, std::int64_t length) {
  const int e = CurrentFileOps().UnlockRange(handle, pos, length);
  if (e != 0) RecordPrimitiveFailure(dosfunc::kUnlock, e);
  return e;
}

void RecordPrimitiveFailure(std::uint16_t func, int win_error) { g_last_failure = {func, win_error}; }

}  // namespace medl
