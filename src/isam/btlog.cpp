/*
 * Keeps the undo of a save-mode call in two forms. Before-image records of headers and index pages
 * collect in the journal's pending buffer, and the raw bytes of every changed page and data range
 * are kept in memory. A call runs BeginCall, then the Log and Keep functions before each first
 * change, and FlushLogIfPending before its own writes. It ends with CommitCall (the log is cut to
 * one byte) or RepairCall (the kept bytes are written back), then EndCall. ReplayLog rebuilds
 * pages and headers from the log file alone after an interrupted call or a failed repair.
 */
#include "isam/btlog.h"

#include <cstring>
#include <vector>

#include "isam/engine.h"
#include "isam/isamerrors.h"
#include "isam/pagecache.h"

namespace medl::isam {

using namespace coding;

namespace {

// Record layout: tag at byte 0, key at 2, the 28-byte header image at 4 and the link at 32, which
// is 2+2+28+4 = 36 bytes.
void AppendHeaderRecord(Journal& j, int key, const std::uint8_t header[kKeyHeaderBytes], std::int32_t link) {
  std::uint8_t rec[kLogHeaderRecordBytes];
  PutU16(rec, kLogHeaderTag);
  PutU16(rec + 2, static_cast<std::uint16_t>(key));
  std::memcpy(rec + 4, header, kKeyHeaderBytes);
  PutI32(rec + 32, link);
  j.pending.insert(j.pending.end(), rec, rec + kLogHeaderRecordBytes);
}

// The five fields fill bytes 0..19. The memset zeroes the rest, so the unused tail of the image is
// always the same.
void EncodeDataImage(const DataHeader& h, std::uint8_t out[kKeyHeaderBytes]) {
  std::memset(out, 0, kKeyHeaderBytes);
  PutI32(out + 0, h.first_free);
  PutI32(out + 4, h.number_free);
  PutI32(out + 8, h.num_rec);
  PutI32(out + 12, h.rec_len);
  PutI32(out + 16, h.num_keys);
}

// A page is logged and kept at most once per call, so its first image, the one from before any
// change, is the one that counts. Data regions carry page 0 and are skipped by the in_index test.
bool PageKept(const Journal& j, std::int32_t page) {
  for (const auto& r : j.regions) {
    if (r.in_index && r.page == page) return true;
  }
  return false;
}

// The region stores an offset into the arena rather than a pointer, because inserting into the
// arena may reallocate it.
void Keep(Journal& j, bool in_index, std::int64_t pos, const std::uint8_t* bytes, std::size_t len,
          std::int32_t page) {
  const std::size_t at = j.arena.size();
  j.arena.insert(j.arena.end(), bytes, bytes + len);
  j.regions.push_back({in_index, pos, at, len, page});
}

// The largest NumPages over keys 1..num_keys, or 0 when the block has no keys. It recomputes
// b.rows once headers change.
std::int32_t MaxPages(const FileBlock& b) {
  std::int32_t rows = 0;
  for (int k = 1; k <= b.num_keys; ++k) rows = std::max(rows, b.keys[k].h.num_pages);
  return rows;
}

}  // namespace

// The dirty flag is cleared only when the write succeeds, so a failed write leaves the header
// marked for writing.
bool WriteDataHeader(FileBlock& b, bool being_modified) {
  std::uint8_t h[kDataHeaderBytes];
  EncodeDataHeader(b.dh, being_modified, h);
  if (!WriteData(b, 0, kDataHeaderBytes, h)) return false;
  b.data_header_dirty = false;
  return true;
}

bool WriteKeyHeader(FileBlock& b, int key) {
  std::uint8_t h[kKeyHeaderBytes];
  EncodeKeyHeader(b.keys[key].h, h);
  if (!WriteIndex(b, b.keys[key].row_offset, kKeyHeaderBytes, h)) return false;
  b.keys[key].header_dirty = false;
  return true;
}

// A committed log is one byte long, so a size above 1 means images of an earlier call are still
// waiting.
bool FinishFailedRepair(FileBlock& b) {
  if (!b.save_mode || b.journal.log_size <= 1) return true;
  return ReplayLog(b);
}

// Snapshots the headers and both file sizes as the call finds them. With key 0 the old key_image
// is left as it is and is never used, because the key-header functions and RepairCall act only for
// key > 0.
void BeginCall(FileBlock& b, int key) {
  if (!b.save_mode) return;
  Journal& j = b.journal;
  j.pending.clear();
  j.regions.clear();
  j.arena.clear();
  j.data_header_logged = false;
  j.key_header_logged = false;
  j.page_taken_from_chain = false;
  j.key = key;
  j.data_image = b.dh;
  if (key > 0) j.key_image = b.keys[key].h;
  j.data_size_before = b.data_size;
  j.index_size_before = b.index_size;
  j.active = true;
}

void EndCall(FileBlock& b) { b.journal.active = false; }

// A page record is 6 head bytes, count × item size packed items, then page number and Leftmost.
// With count 3 and item size 20 that is 6+60+8 = 74 bytes. Only the packed items go to the log,
// but the whole page_bytes are kept in memory.
bool LogPage(FileBlock& b, PageBuffer* buf) {
  Journal& j = b.journal;
  if (!j.active || PageKept(j, buf->page)) return true;
  const Page pg = buf->page_view();
  const int count = pg.count();
  // Replay reads the count as the record's tag, so a count outside 1..kItemsPerPage would not be
  // read back as a page record.
  if (count < 1 || count > kItemsPerPage) {
    IsamSetError(isamerr::kDamaged);
    return false;
  }
  const std::size_t items = static_cast<std::size_t>(count) * pg.item_size();
  std::uint8_t head[6];
  PutU16(head, static_cast<std::uint16_t>(count));
  PutU16(head + 2, static_cast<std::uint16_t>(buf->key));
  PutU16(head + 4, 0);
  j.pending.insert(j.pending.end(), head, head + 6);
  j.pending.insert(j.pending.end(), pg.item(1), pg.item(1) + items);
  std::uint8_t tail[8];
  PutI32(tail, buf->page);
  PutI32(tail + 4, pg.leftmost());
  j.pending.insert(j.pending.end(), tail, tail + 8);
  Keep(j, true, b.PagePos(buf->key, buf->page), buf->bytes,
       static_cast<std::size_t>(b.keys[buf->key].h.page_bytes), buf->page);
  return true;
}

void KeepPage(FileBlock& b, PageBuffer* buf) {
  Journal& j = b.journal;
  if (!j.active || PageKept(j, buf->page)) return;
  Keep(j, true, b.PagePos(buf->key, buf->page), buf->bytes,
       static_cast<std::size_t>(b.keys[buf->key].h.page_bytes), buf->page);
}

void KeepDataBytes(FileBlock& b, std::int64_t pos, const std::uint8_t* bytes, std::size_t len) {
  if (b.journal.active) Keep(b.journal, false, pos, bytes, len, 0);
}

// The image is j.data_image, the header as BeginCall saw it, not the current b.dh.
void LogDataHeader(FileBlock& b, std::int32_t link) {
  Journal& j = b.journal;
  if (!j.active || j.data_header_logged) return;
  std::uint8_t image[kKeyHeaderBytes];
  EncodeDataImage(j.data_image, image);
  AppendHeaderRecord(j, 0, image, link);
  j.data_header_logged = true;
}

// This is appended on every call, with no once-only flag. Replay never restores a header from a
// key-0 image with link 0, so only the slot word comes back.
void LogDataSlotRestore(FileBlock& b, std::int32_t slot, std::int32_t old_word) {
  Journal& j = b.journal;
  if (!j.active) return;
  DataHeader h = j.data_image;
  h.first_free = slot;
  std::uint8_t image[kKeyHeaderBytes];
  EncodeDataImage(h, image);
  AppendHeaderRecord(j, 0, image, old_word);
}

void LogKeyHeader(FileBlock& b, std::int32_t link) {
  Journal& j = b.journal;
  if (!j.active || j.key_header_logged) return;
  std::uint8_t image[kKeyHeaderBytes];
  EncodeKeyHeader(j.key_image, image);
  AppendHeaderRecord(j, j.key, image, link);
  j.key_header_logged = true;
}

// Example: the call takes page 5 (link 7), then page 7 (link 9). The log gets [found, FirstFree 5,
// link 7], then [before, FirstFree 7, link 9] and [found, FirstFree 5, link 7]. Replay restores
// the header from the first, writes 9 into page 7 and 7 into page 5 twice.
void LogChainTake(FileBlock& b, const KeyHeader& before, std::int32_t link) {
  Journal& j = b.journal;
  if (!j.active) return;
  std::uint8_t image[kKeyHeaderBytes];
  if (!j.page_taken_from_chain) {
    j.page_taken_from_chain = true;
    j.first_chain_link = link;
    EncodeKeyHeader(j.key_image, image);
    AppendHeaderRecord(j, j.key, image, link);
    j.key_header_logged = true;
    return;
  }
  EncodeKeyHeader(before, image);
  AppendHeaderRecord(j, j.key, image, link);
  EncodeKeyHeader(j.key_image, image);
  AppendHeaderRecord(j, j.key, image, j.first_chain_link);
}

// log_size grows before the write. A write that fails part way therefore still leaves log_size
// above 1, and the log counts as holding records for CommitCall and FinishFailedRepair.
bool FlushLogIfPending(FileBlock& b) {
  Journal& j = b.journal;
  if (!b.save_mode || j.pending.empty()) return true;
  const std::size_t n = j.pending.size();
  const std::int64_t at = j.log_size;
  j.log_size += static_cast<std::int64_t>(n);
  if (!FileWrite(b.log, at, n, j.pending.data())) return false;
  j.pending.clear();
  return FileFlush(b.log);
}

// Pending is dropped first in every case. log_size goes back to 1 only after the cut and the flush
// succeed, so a failed cut leaves the images counted for replay.
bool CommitCall(FileBlock& b) {
  Journal& j = b.journal;
  j.pending.clear();
  if (j.log_size <= 1) return true;
  if (!FileWrite(b.log, 1, 0, nullptr) || !FileFlush(b.log)) return false;
  j.log_size = 1;
  return true;
}

// The block's cached pages and records are dropped first, so that no stale dirty buffer is written
// over the restored bytes later.
bool RepairCall(FileBlock& b) {
  Journal& j = b.journal;
  Cache().DropBlock(b);
  Engine().records.DropBlock(b);
  bool ok = true;
  // Old bytes first, newest kept last: a region kept twice (it cannot be)
  // would end with its oldest bytes.
  for (auto it = j.regions.rbegin(); it != j.regions.rend(); ++it) {
    const std::uint8_t* bytes = j.arena.data() + it->at;
    // ok stands to the right of &&, so each write is still tried after an earlier one fails.
    ok = (it->in_index ? WriteIndex(b, it->pos, it->len, bytes) : WriteData(b, it->pos, it->len, bytes)) && ok;
  }
  b.dh = j.data_image;
  ok = WriteDataHeader(b, false) && ok;
  if (j.key > 0) {
    KeyDesc& kd = b.keys[j.key];
    kd.h = j.key_image;
    ok = WriteKeyHeader(b, j.key) && ok;
    kd.position_valid = false;
  }
  // The restored key header may have fewer pages, so rows is derived again before the files are
  // truncated.
  b.rows = MaxPages(b);
  // Truncating to the sizes before the call removes rows and slots the call appended.
  ok = TruncateData(b, j.data_size_before) && ok;
  ok = FileFlush(b.data) && ok;
  if (b.index.is_open()) {
    ok = TruncateIndex(b, j.index_size_before) && ok;
    ok = FileFlush(b.index) && ok;
  }
  // The log is cut only when every step succeeded. Otherwise its images stay for the next replay.
  if (ok) ok = CommitCall(b);
  j.active = false;
  return ok;
}

namespace {

// The replay failed; unless a file operation failed (and is named with the
// system's error), the log that could not be replayed is named.
bool Fail(const FileBlock& b) {
  IsamSetDamage(isamerr::kRepairFailed, b.log.name);
  return false;
}

// Page p fills row p. With row_size 512 and index_size 2048, pages 1..3 pass and page 4 would end
// past the file. Page 0 is always refused.
bool PhysicalPage(const FileBlock& b, std::int64_t page) {
  return page >= 1 && (page + 1) * b.row_size <= b.index_size;
}

// Slots are checked the same way, with rec_len as the row size and the data file's size.
bool PhysicalSlot(const FileBlock& b, std::int64_t slot) {
  return slot >= 1 && (slot + 1) * b.dh.rec_len <= b.data_size;
}

// Applies one header image after checking it against the block. With
// `restore` false only its link goes back; the header is left as it is.
bool ReplayHeader(FileBlock& b, int key, const std::uint8_t* image, std::int32_t link, bool restore) {
  if (key == 0) {
    DataHeader h;
    h.first_free = GetI32(image);
    h.number_free = GetI32(image + 4);
    h.num_rec = GetI32(image + 8);
    h.rec_len = GetI32(image + 12);
    h.num_keys = GetI32(image + 16);
    if (h.rec_len != b.dh.rec_len || h.num_keys != b.num_keys || h.num_rec < 0 || h.number_free < 0 ||
        h.number_free > h.num_rec || (h.first_free != -1 && (h.first_free < 1 || h.first_free > h.num_rec)) ||
        (h.num_rec > 0 && !PhysicalSlot(b, h.num_rec))) {
      return Fail(b);
    }
    // The link goes into the first four bytes of the slot that the image's FirstFree names.
    if (link != kLinkHeaderOnly) {
      // The link of a slot put back on the chain, or (0) the status word of
      // a record whose delete is undone.
      if (h.first_free == -1 || !PhysicalSlot(b, h.first_free) || link < -1 || link > h.num_rec) return Fail(b);
      std::uint8_t w[4];
      PutI32(w, link);
      if (!WriteData(b, b.SlotPos(h.first_free), 4, w)) return Fail(b);
    }
    if (!restore) return true;
    b.dh = h;
    if (!WriteDataHeader(b, false)) return Fail(b);
    return true;
  }
  // Key numbers above num_keys are refused here, before b.keys is indexed.
  if (key > b.num_keys) return Fail(b);
  KeyDesc& kd = b.keys[key];
  KeyHeader h = DecodeKeyHeader(image);
  // The image's items-per-page value is not compared or used; the block's own value is kept.
  h.items_per_page = kd.h.items_per_page;
  if (h.page_bytes != kd.h.page_bytes || h.allow_dups != kd.h.allow_dups || h.num_pages < 0 ||
      (h.num_pages > 0 && !PhysicalPage(b, h.num_pages)) || h.root < 0 || h.root > h.num_pages ||
      h.number_free < 0 || h.key_count < 0 ||
      (h.first_free != -1 && (h.first_free < 1 || h.first_free > h.num_pages))) {
    return Fail(b);
  }
  if (link != kLinkHeaderOnly) {
    // Unlike the data chain, a page link of 0 is refused: an index chain link is -1 or a page
    // number.
    if (h.first_free == -1 || link == 0 || link < -1 || link > h.num_pages) return Fail(b);
    std::uint8_t w[4];
    PutI32(w, link);
    if (!WriteIndex(b, b.PagePos(key, h.first_free), 4, w)) return Fail(b);
  }
  if (!restore) return true;
  kd.h = h;
  if (!WriteKeyHeader(b, key)) return Fail(b);
  return true;
}

}  // namespace

bool ReplayLog(FileBlock& b) {
  if (b.read_only) {
    IsamSetError(isamerr::kRepairOnReadOnly);
    return false;
  }
  // Caches are dropped and positions invalidated because the pages are rewritten from under them.
  Cache().DropBlock(b);
  Engine().records.DropBlock(b);
  // Pages change under every walk: the next NextKey finds its place again
  // from the entry it is given.
  for (int k = 1; k <= b.num_keys; ++k) b.keys[k].position_valid = false;
  // The size is only remembered, so that the final CommitCall sees a log above one byte and cuts
  // it; it does not bound the read.
  std::int64_t size = 0;
  if (!FileSize(b.log, size)) return Fail(b);

  // Record by record from the file: a log is read no further than its
  // records go, whatever its size says.
  std::int64_t pos = 1;
  bool ended_by_tag = false;
  // Large enough for the biggest page record, 14 bytes around at most kMaxPageBytes of items.
  std::uint8_t rec[14 + kMaxPageBytes];
  std::uint8_t page[kMaxPageBytes];
  // The first image of a header in a call's log is the header as the call
  // found it, and restores it; a later image of that header only puts a
  // taken page back on the chain, and a data header image with link 0 (never
  // a first one) only puts back the status word of a record whose delete is
  // undone. So whatever whole records of a call reach the log, their replay
  // leaves every chain sound.
  std::vector<bool> header_restored(static_cast<std::size_t>(b.num_keys) + 1, false);
  for (;;) {
    std::size_t left = 0;
    // left is the number of bytes actually read from pos, so a short tail ends the loop instead of
    // failing it.
    if (!FileReadSome(b.log, pos, sizeof rec, rec, left)) return Fail(b);
    if (left < 2) break;
    const std::uint16_t tag = GetU16(rec);
    if (tag >= 1 && tag <= kItemsPerPage) {
      if (left < 4) break;
      const int key = GetU16(rec + 2);
      if (key < 1 || key > b.num_keys) return Fail(b);
      const KeyDesc& kd = b.keys[key];
      // Items start at rec+6, the page number at rec+6+items and Leftmost at rec+10+items. The
      // page is rebuilt with the count at 0, Leftmost at 2 and the items at kPageHead. Bytes past
      // the items are not written.
      const std::size_t items = static_cast<std::size_t>(tag) * kd.item_size;
      if (left < 14 + items) break;  // a record cut short ends the log
      const std::int32_t page_no = GetI32(rec + 6 + items);
      if (!PhysicalPage(b, page_no)) return Fail(b);
      PutU16(page, tag);
      std::memcpy(page + 2, rec + 10 + items, 4);
      std::memcpy(page + kPageHead, rec + 6, items);
      if (!WriteIndex(b, b.PagePos(key, page_no), kPageHead + items, page)) return Fail(b);
      pos += static_cast<std::int64_t>(14 + items);
    } else if (tag == kLogHeaderTag) {
      if (left < kLogHeaderRecordBytes) break;
      const int key = GetU16(rec + 2);
      const std::int32_t link = GetI32(rec + 32);
      bool restore = false;
      // key <= num_keys is tested first, so header_restored is never indexed out of range. An
      // out-of-range key reaches ReplayHeader, which fails.
      if (key <= b.num_keys && !(key == 0 && link == 0) && !header_restored[key]) {
        restore = true;
        header_restored[key] = true;
      }
      if (!ReplayHeader(b, key, rec + 4, link, restore)) return false;
      pos += kLogHeaderRecordBytes;
    } else if (tag == kLogEndTag) {
      ended_by_tag = true;
      break;
    } else {
      return Fail(b);
    }
  }
  // Only a log ended by the end tag gets its data header rewritten with the being-modified byte
  // clear.
  if (ended_by_tag && !WriteDataHeader(b, false)) return Fail(b);
  if (!FileFlush(b.data)) return Fail(b);
  if (b.index.is_open() && !FileFlush(b.index)) return Fail(b);
  b.rows = MaxPages(b);
  // Setting log_size to the file's size makes CommitCall cut the log whatever was read of it.
  b.journal.log_size = size;
  if (!CommitCall(b)) return Fail(b);
  return true;
}

}  // namespace medl::isam
