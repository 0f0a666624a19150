// The file block and the formats of its files: the data header, the key
// headers and the index pages, with the key order. Shared by the layers of
// the engine; callers outside the engine see only `FileBlockPtr`.
//
// Data file: slot r of RecLen bytes at r * RecLen; slot 0 is the header.
// Index file: rows of RowSize bytes (the sum of every key's PageBytes); row 0
// holds the key headers, row p holds page p of every key. Integers are
// little-endian at fixed offsets.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/coding.h"
#include "base/ulktypes.h"
#include "isam/btfileio.h"

namespace medl {

// Key text of an index: at most 30 single-byte characters.
using IsamKeyStr = LStr<30>;

// The key lengths and duplicate flags of a new block: 100 pairs of bytes
// (KeyLen 1..30, AllowDups 0/1); pair i describes key number i + 1.
struct IsamKeyDescr {
  static constexpr int kStoredSize = 200;
  std::array<std::uint8_t, kStoredSize> bytes{};

  void Set(int key_number, int key_len, bool allow_dups) {
    bytes[2 * (key_number - 1)] = static_cast<std::uint8_t>(key_len);
    bytes[2 * (key_number - 1) + 1] = allow_dups ? 1 : 0;
  }
  int KeyLen(int key_number) const { return bytes[2 * (key_number - 1)]; }
  bool AllowDups(int key_number) const { return bytes[2 * (key_number - 1) + 1] != 0; }
};

struct FileBlock;
using FileBlockPtr = FileBlock*;

namespace isam {

constexpr int kMaxKeys = 100;
constexpr int kMaxKeyLen = 30;
constexpr int kItemsPerPage = 62;
constexpr int kHalfPage = 31;  // every page but the root holds 31 to 62 items
constexpr int kMaxDepth = 8;   // levels of the walking path
constexpr int kPageHead = 6;   // Count (2) and Leftmost (4)
constexpr int kItemHead = 9;   // DataRef (4), Child (4), key length (1)
constexpr int kMaxPageBytes = kPageHead + kItemsPerPage * (kMaxKeyLen + kItemHead);  // 2,424
constexpr int kDataHeaderBytes = 21;
constexpr int kKeyHeaderBytes = 28;
constexpr int kMinRecLen = 21;
constexpr std::uint32_t kBlockTag = 0x11195851;
constexpr std::int64_t kMaxDataFileBytes = 0x7FFFFFFF;

constexpr int PageBytesFor(int key_len) { return kPageHead + kItemsPerPage * (key_len + kItemHead); }

// Slot 0 of the data file (bytes 0..20; NumKeys is written as 4 bytes and
// read from its low byte).
struct DataHeader {
  std::int32_t first_free = -1;
  std::int32_t number_free = 0;
  std::int32_t num_rec = 0;
  std::int32_t rec_len = 0;
  std::int32_t num_keys = 0;
};
void EncodeDataHeader(const DataHeader& h, bool being_modified, std::uint8_t* out);
DataHeader DecodeDataHeader(const std::uint8_t* in);
constexpr int kBeingModifiedOffset = 20;

// The 28-byte header of one index.
struct KeyHeader {
  std::int32_t first_free = -1;
  std::int32_t number_free = 0;
  std::int32_t num_pages = 0;
  std::int32_t page_bytes = 0;
  std::int32_t root = 0;
  std::uint8_t allow_dups = 0;
  std::int32_t key_count = 0;
  std::uint16_t items_per_page = kItemsPerPage;
};
void EncodeKeyHeader(const KeyHeader& h, std::uint8_t* out);
KeyHeader DecodeKeyHeader(const std::uint8_t* in);  // a stored 0 items per page reads as 62

struct WalkLevel {
  std::int32_t page = 0;
  int index = 0;  // items before the position on this page (0 = before the first)
};

// One index of an open block.
struct KeyDesc {
  KeyHeader h;
  int key_len = 0;
  int item_size = 0;  // key_len + 9
  std::int64_t row_offset = 0;
  bool header_dirty = false;
  std::array<WalkLevel, kMaxDepth> path{};
  int depth = 0;
  bool position_valid = false;

  bool dups() const { return h.allow_dups != 0; }
};

// What a changing call in save mode keeps so that it can be undone: the
// log records still to be written and, in memory, the bytes of every file
// region it changes as they were before the call.
struct Journal {
  std::vector<std::uint8_t> pending;  // log records not yet in the log file
  std::int64_t log_size = 1;          // bytes in the log file
  bool data_header_logged = false;
  bool key_header_logged = false;
  int key = 0;                        // the index the call changes
  DataHeader data_image;              // headers as the call found them
  KeyHeader key_image;
  struct Region {
    bool in_index;  // else in the data file
    std::int64_t pos;
    std::size_t at;  // offset of the old bytes in `arena`
    std::size_t len;
    std::int32_t page;  // index pages: the page number (0 for other regions)
  };
  std::vector<Region> regions;
  std::vector<std::uint8_t> arena;
  std::int64_t data_size_before = 0;
  std::int64_t index_size_before = 0;
  bool page_taken_from_chain = false;
  std::int32_t first_chain_link = 0;  // the link of the first page taken from the chain
  bool active = false;
};

}  // namespace isam

struct FileBlock {
  std::uint32_t tag = 0;
  IsamFile data;
  IsamFile index;
  IsamFile log;
  int num_keys = 0;
  isam::DataHeader dh;
  bool data_header_dirty = false;
  std::vector<isam::KeyDesc> keys;  // keys[1 .. num_keys]; keys[0] is unused
  std::int64_t row_size = 0;
  std::int32_t rows = 0;      // index rows after row 0
  bool modified = false;
  bool read_only = false;
  bool save_mode = false;
  bool log_kept = false;
  std::int64_t data_size = 0;   // bytes in the data file
  std::int64_t index_size = 0;  // bytes in the index file
  isam::Journal journal;
  std::vector<std::uint8_t> scratch;  // reused by calls, so they allocate nothing

  std::int64_t PagePos(int key, std::int32_t page) const {
    return static_cast<std::int64_t>(page) * row_size + keys[key].row_offset;
  }
  std::int64_t SlotPos(std::int32_t ref) const {
    return static_cast<std::int64_t>(ref) * dh.rec_len;
  }
};

namespace isam {

// A packed page as it lies in the file (and in a page buffer): Count,
// Leftmost, then Count items of key_len + 9 bytes. Items count from 1.
class Page {
 public:
  Page(std::uint8_t* bytes, int item_size) : p_(bytes), isz_(item_size) {}
  int count() const { return coding::GetI16(p_); }
  void set_count(int n) { coding::PutI16(p_, static_cast<std::int16_t>(n)); }
  std::int32_t leftmost() const { return coding::GetI32(p_ + 2); }
  void set_leftmost(std::int32_t v) { coding::PutI32(p_ + 2, v); }
  std::uint8_t* item(int i) const { return p_ + kPageHead + (i - 1) * isz_; }
  // Child 0 is Leftmost, child i the Child of item i.
  std::int32_t child(int i) const { return i == 0 ? leftmost() : coding::GetI32(item(i) + 4); }
  int item_size() const { return isz_; }
  std::uint8_t* bytes() const { return p_; }
  // Bytes written for this page: the head and the Count items.
  int used_bytes() const { return kPageHead + std::clamp(count(), 0, kItemsPerPage) * isz_; }

 private:
  std::uint8_t* p_;
  int isz_;
};

inline std::int32_t ItemRef(const std::uint8_t* it) { return coding::GetI32(it); }
inline std::int32_t ItemChild(const std::uint8_t* it) { return coding::GetI32(it + 4); }
inline void SetItemChild(std::uint8_t* it, std::int32_t v) { coding::PutI32(it + 4, v); }
// The length byte, bounded by the index's key length.
inline int ItemKeyLen(const std::uint8_t* it, int key_len) { return std::min<int>(it[8], key_len); }
inline const std::uint8_t* ItemKey(const std::uint8_t* it) { return it + kItemHead; }
// Writes an item: DataRef, Child, the key text (cut to key_len); the key
// bytes past its length are zero.
void MakeItem(std::uint8_t* it, int key_len, std::int32_t ref, std::int32_t child,
              const std::uint8_t* key, int len);

// The order of two different key bytes by their UTF-16 units: -1 or 1.
int WeighKeyBytes(std::uint8_t x, std::uint8_t y);
// The same for the bytes at `i`. A byte outside 80..9F hex is its own
// unit, so two such bytes compare as they are; only the others are weighed.
inline int WeighFirstDifference(const std::uint8_t* a, const std::uint8_t* b, int i) {
  const std::uint8_t x = a[i];
  const std::uint8_t y = b[i];
  if ((x & 0xE0) != 0x80 && (y & 0xE0) != 0x80) return x < y ? -1 : 1;
  return WeighKeyBytes(x, y);
}

// Key order: both texts are taken from Windows-1252 to UTF-16 and compared
// unit by unit, a proper prefix being smaller. Equal bytes have equal
// units, so the common start is skipped eight bytes at a time (the last
// eight overlapping those before); the first bytes that differ decide.
inline int CompareKeyText(const std::uint8_t* a, int alen, const std::uint8_t* b, int blen) {
  const int n = std::min(alen, blen);
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (n >= 8) {
      for (int at = 0;; at = std::min(at + 8, n - 8)) {
        std::uint64_t x, y;
        std::memcpy(&x, a + at, 8);
        std::memcpy(&y, b + at, 8);
        if (x != y) return WeighFirstDifference(a, b, at + std::countr_zero(x ^ y) / 8);
        if (at == n - 8) return alen < blen ? -1 : (alen > blen ? 1 : 0);
      }
    }
  }
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return alen < blen ? -1 : (alen > blen ? 1 : 0);
  return WeighFirstDifference(a, b, i);
}

// Compares the entry (key, ref) with an item; in a unique index the
// reference takes no part.
inline int CompareEntry(const KeyDesc& kd, const std::uint8_t* key, int len, std::int32_t ref,
                        const std::uint8_t* it) {
  const int c = CompareKeyText(key, len, ItemKey(it), ItemKeyLen(it, kd.key_len));
  if (c != 0 || !kd.dups()) return c;
  const std::int32_t r = ItemRef(it);
  return ref < r ? -1 : (ref > r ? 1 : 0);
}

// Writes to the data or index file of a block, keeping its known size.
bool WriteData(FileBlock& b, std::int64_t pos, std::size_t len, const void* bytes);
bool WriteIndex(FileBlock& b, std::int64_t pos, std::size_t len, const void* bytes);
// Cuts a file back to `size` when a write of this call made it longer.
bool TruncateData(FileBlock& b, std::int64_t size);
bool TruncateIndex(FileBlock& b, std::int64_t size);

inline const std::uint8_t* KeyBytes(const IsamKeyStr& k) {
  return reinterpret_cast<const std::uint8_t*>(k.view().data());
}

}  // namespace isam
}  // namespace medl
