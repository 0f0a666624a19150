/*
 * Encodes and decodes the data header and the key headers at their fixed little-endian offsets,
 * builds index items and weighs key bytes that differ. It also sends every write and cut of a
 * block's data and index files through helpers that keep the block's known file sizes. Data-file
 * writes and cuts also go to the engine's record tracker together with their outcome, so the
 * tracker sees failed ones too. Index-file writes do not go to it.
 */
#include "isam/btbase.h"

#include <cstring>

#include "base/codepage.h"
#include "isam/engine.h"

namespace medl::isam {

using namespace coding;

// NumKeys fills bytes 16..19. Byte 20 then carries the being-modified flag, which DecodeDataHeader
// does not read back.
void EncodeDataHeader(const DataHeader& h, bool being_modified, std::uint8_t* out) {
  PutI32(out + 0, h.first_free);
  PutI32(out + 4, h.number_free);
  PutI32(out + 8, h.num_rec);
  PutI32(out + 12, h.rec_len);
  PutI32(out + 16, h.num_keys);
  out[kBeingModifiedOffset] = being_modified ? 1 : 0;
}

DataHeader DecodeDataHeader(const std::uint8_t* in) {
  DataHeader h;
  h.first_free = GetI32(in + 0);
  h.number_free = GetI32(in + 4);
  h.num_rec = GetI32(in + 8);
  h.rec_len = GetI32(in + 12);
  // Only the low byte of NumKeys is read. With kMaxKeys at 100, that byte is enough.
  h.num_keys = in[16];
  return h;
}

void EncodeKeyHeader(const KeyHeader& h, std::uint8_t* out) {
  PutI32(out + 0, h.first_free);
  PutI32(out + 4, h.number_free);
  PutI32(out + 8, h.num_pages);
  PutI32(out + 12, h.page_bytes);
  PutI32(out + 16, h.root);
  out[20] = h.allow_dups;
  // Byte 21 is written as zero and is never decoded. KeyCount follows at 22.
  out[21] = 0;
  PutI32(out + 22, h.key_count);
  PutU16(out + 26, h.items_per_page);
}

KeyHeader DecodeKeyHeader(const std::uint8_t* in) {
  KeyHeader h;
  h.first_free = GetI32(in + 0);
  h.number_free = GetI32(in + 4);
  h.num_pages = GetI32(in + 8);
  h.page_bytes = GetI32(in + 12);
  h.root = GetI32(in + 16);
  h.allow_dups = in[20];
  h.key_count = GetI32(in + 22);
  h.items_per_page = GetU16(in + 26);
  if (h.items_per_page == 0) h.items_per_page = kItemsPerPage;
  return h;
}

void MakeItem(std::uint8_t* it, int key_len, std::int32_t ref, std::int32_t child,
              const std::uint8_t* key, int len) {
  // The length is clamped into 0..key_len. With key_len 10 and len 4, 4 key bytes are copied and 6
  // are zeroed. With len 14, 10 bytes are copied and none are zeroed.
  len = std::clamp(len, 0, key_len);
  PutI32(it, ref);
  PutI32(it + 4, child);
  it[8] = static_cast<std::uint8_t>(len);
  std::memcpy(it + kItemHead, key, static_cast<std::size_t>(len));
  std::memset(it + kItemHead + len, 0, static_cast<std::size_t>(key_len - len));
}

// Never returns 0, because callers only pass bytes already known to differ.
int WeighKeyBytes(std::uint8_t x, std::uint8_t y) { return Cp1252ToUnicode(x) < Cp1252ToUnicode(y) ? -1 : 1; }

bool WriteData(FileBlock& b, std::int64_t pos, std::size_t len, const void* bytes) {
  // A write that fails part way may still have made the file longer.
  b.data_size = std::max(b.data_size, pos + static_cast<std::int64_t>(len));
  const bool ok = FileWrite(b.data, pos, len, bytes);
  // The tracker is told about failed writes as well, with ok false.
  Engine().records.Wrote(b, pos, len, bytes, ok);
  return ok;
}

bool WriteIndex(FileBlock& b, std::int64_t pos, std::size_t len, const void* bytes) {
  b.index_size = std::max(b.index_size, pos + static_cast<std::int64_t>(len));
  return FileWrite(b.index, pos, len, bytes);
}

bool TruncateData(FileBlock& b, std::int64_t size) {
  // A file no longer than `size` needs no system call and counts as cut.
  if (b.data_size <= size) return true;
  const bool ok = FileWrite(b.data, size, 0, nullptr);
  // The tracker hears of the cut before ok is checked, so it also sees a failed one.
  Engine().records.Cut(b, size, ok);
  if (!ok) return false;
  b.data_size = size;
  return true;
}

bool TruncateIndex(FileBlock& b, std::int64_t size) {
  if (b.index_size <= size) return true;
  if (!FileWrite(b.index, size, 0, nullptr)) return false;
  b.index_size = size;
  return true;
}

}  // namespace medl::isam
