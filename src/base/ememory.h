// Checked memory blocks: fixed blocks that printer set-ups are handed over in.
// Every call takes the caller's name; a failure is shown as message 201:
// the error number in four places, the call (" globalalloc error " ...) and
// the caller's name. An empty block stands for an invalid handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace medl {

class GlobBlock {
 public:
  GlobBlock() = default;
  bool valid() const { return data_ != nullptr; }
  std::size_t size() const { return size_; }
  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  friend GlobBlock GlobAlloc(std::string_view caller, std::size_t size);
  friend void GlobFree(std::string_view caller, GlobBlock& block);
  std::unique_ptr<std::uint8_t, Free> data_;
  std::size_t size_ = 0;
};

// The flags value of an invalid handle.
inline constexpr unsigned kGlobInvalidHandle = 0x8000;

// A fixed, zeroed block of size bytes; an empty block when it could not be had.
GlobBlock GlobAlloc(std::string_view caller, std::size_t size);
// The block's bytes; nullptr for an invalid handle.
std::uint8_t* GlobLock(std::string_view caller, GlobBlock& block);
// Fixed blocks are never locked: false, and nothing is reported.
bool GlobUnlock(std::string_view caller, GlobBlock& block);
std::size_t GlobSize(std::string_view caller, GlobBlock& block);
// Releases the block; it is empty afterwards.
void GlobFree(std::string_view caller, GlobBlock& block);
// The low byte of the block's flags (0 for a fixed block).
std::uint8_t GlobFlags(std::string_view caller, GlobBlock& block);

}  // namespace medl
