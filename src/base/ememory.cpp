/*
 * Each public call first checks the block through FlagsOf, where an empty block is the invalid
 * handle, and passes any error to Report. Report shows it as message kMsgInfoBox, and only when
 * the error is nonzero. GlobAlloc is the only way to fill a block and GlobFree the only way to
 * empty it. The memory is released with free when the block is freed or destroyed.
 */
#include "base/ememory.h"

#include <cerrno>
#include <string>

#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/msgnumbers.h"

namespace medl {
namespace {

void Report(int error, const char* call, std::string_view caller) {
  if (error == 0) return;
  MsgTxt(kMsgInfoBox, IntStr(error, 4) + call + std::string(caller));
}

// The flags of a block, with the error of an invalid one.
unsigned FlagsOf(const GlobBlock& block, int& error) {
  error = 0;
  if (block.valid()) return 0;
  error = EBADF;
  // Its low byte is zero, so GlobFlags returns 0 for valid and invalid blocks alike; only the
  // report tells them apart.
  return kGlobInvalidHandle;
}

}  // namespace

GlobBlock GlobAlloc(std::string_view caller, std::size_t size) {
  GlobBlock block;
  // errno is cleared so that a stale value is not reported. A failure that leaves it 0 is reported
  // as ENOMEM.
  errno = 0;
  // calloc leaves fresh pages untouched, so a huge request fails instead of
  // being taken on trust.
  void* p = std::calloc(size == 0 ? 1 : size, 1);
  if (!p) {
    Report(errno ? errno : ENOMEM, " globalalloc error ", caller);
    return block;
  }
  block.data_.reset(static_cast<std::uint8_t*>(p));
  // A request of 0 bytes still allocated one byte, so the block is valid, but its size reads 0.
  block.size_ = size;
  GlobFlags(caller, block);
  return block;
}

std::uint8_t GlobFlags(std::string_view caller, GlobBlock& block) {
  int error = 0;
  const unsigned flags = FlagsOf(block, error);
  if (flags == kGlobInvalidHandle) Report(error, " globalflags error ", caller);
  return static_cast<std::uint8_t>(flags & 0xFF);
}

std::uint8_t* GlobLock(std::string_view caller, GlobBlock& block) {
  GlobFlags(caller, block);
  if (!block.valid()) Report(EBADF, " globallock error ", caller);
  return block.data();
}

bool GlobUnlock(std::string_view caller, GlobBlock& block) {
  GlobFlags(caller, block);
  if (!block.valid()) Report(EBADF, " globalunlock error ", caller);
  return false;
}

std::size_t GlobSize(std::string_view caller, GlobBlock& block) {
  int error = 0;
  FlagsOf(block, error);
  if (error) Report(error, " globalsize error ", caller);
  return block.size();
}

void GlobFree(std::string_view caller, GlobBlock& block) {
  GlobFlags(caller, block);
  if (!block.valid()) {
    Report(EBADF, " globalfree error ", caller);
    return;
  }
  block.data_.reset();
  block.size_ = 0;
}

}  // namespace medl
