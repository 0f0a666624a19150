/*
 * Checks, dumps and drives the record-file blocks of filer.h by reading their files directly,
 * apart from RunCalls, which goes through the engine's calls. The Verifier first reads the data
 * file up to the slots its header names, then walks the free chain and each slot's status word. It
 * then reads the index file up to the pages its key headers name and walks every index's tree and
 * free page chain, adding each fault to a VerifyReport. VerifyBlock reads the files by name, and
 * VerifyOpenBlock reads them through an open block's handles. DumpBlock prints the same headers,
 * and EscapeKeyText / UnescapeKeyText give key texts a printable form for messages, dumps and call
 * scripts.
 */
#include "isam/isamtool.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <new>
#include <sstream>
#include <utility>

#include "base/fileops.h"
#include "base/isamname.h"
#include "isam/filer.h"

namespace medl::isam {

using namespace coding;

// Makes a key text printable and reversible by UnescapeKeyText. A backslash is doubled, bytes 0x20
// to 0x7E stay as they are, and any other byte becomes \x with two lowercase hex digits. For
// example, the three bytes 'a', 0x07, '\' give the eight characters a\x07\\.
std::string EscapeKeyText(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c <= 0x7E) {
      out += ch;
    } else {
      // Five bytes hold the backslash, the x, two digits and the terminator.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// Undoes EscapeKeyText and also accepts uppercase hex digits. It returns false at the first
// backslash that is followed by neither a second backslash nor x and two hex digits; `text` then
// holds what was decoded before that point. For example, \x7F gives the single byte 0x7F, and a
// trailing \x7 is refused.
bool UnescapeKeyText(std::string_view escaped, std::string& text) {
  text.clear();
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      text += escaped[i];
      continue;
    }
    if (i + 1 < escaped.size() && escaped[i + 1] == '\\') {
      text += '\\';
      ++i;
      continue;
    }
    // Two digits must follow the x: i + 3 is the index of the second digit, so it must lie inside
    // the string.
    if (i + 3 >= escaped.size() || escaped[i + 1] != 'x') return false;
    unsigned v = 0;
    for (std::size_t d = 2; d <= 3; ++d) {
      const char h = escaped[i + d];
      v <<= 4;
      if (h >= '0' && h <= '9') {
        v |= static_cast<unsigned>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        v |= static_cast<unsigned>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        v |= static_cast<unsigned>(h - 'A' + 10);
      } else {
        return false;
      }
    }
    text += static_cast<char>(v);
    // Together with the loop's ++i, this moves past all four characters of the escape.
    i += 3;
  }
  return true;
}

namespace {

std::string Str(std::int64_t v) { return std::to_string(v); }

// One file of a block to be read: by its name (opened for the read and
// closed again), or through the handle of an open block's file.
struct FileSource {
  // The name used to open the file, and also the path shown in messages.
  std::string name;
  // -1 means the file is opened by name for this one read; any other value is used as given and is
  // left open.
  int handle = -1;
};

// The first `limit` bytes of a file (all of it when it is shorter) read into
// memory, and the file's size; `missing` is set when it does not exist.
// Damaged files can be of any size, so no caller asks for more than the
// headers it has read can use.
bool ReadPart(const FileSource& file, std::int64_t limit, std::vector<std::uint8_t>& bytes, std::int64_t& size,
              std::string& error, bool* missing = nullptr, int* win_error = nullptr) {
  // The file is opened only when no handle is given, and it is closed again before any result is
  // returned. The read always starts at offset 0 and replaces the whole contents of `bytes`.
  FileOps& ops = CurrentFileOps();
  const std::string& name = file.name;
  int handle = file.handle;
  if (handle < 0) {
    if (const int e = ops.OpenExisting(name, true, true, handle); e != 0) {
      // `missing` is written only when the open fails, so the caller must clear it first.
      if (missing) *missing = e == winerr::kFileNotFound;
      if (win_error) *win_error = e;
      error = "cannot open " + SystemPath(name) + " (Windows error " + Str(e) + ")";
      return false;
    }
  }
  size = 0;
  std::size_t done = 0;
  int e = ops.Size(handle, size);
  bool no_memory = false;
  if (e == 0) {
    try {
      // The read is clamped to 0 .. file size. A limit of 0 therefore reads nothing but still
      // reports the size, and the log check relies on this.
      bytes.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 0, size)));
      e = ops.ReadAt(handle, 0, bytes.data(), bytes.size(), done);
    } catch (const std::bad_alloc&) {
      no_memory = true;
    }
  }
  if (file.handle < 0) ops.Close(handle);
  if (no_memory) {
    if (win_error) *win_error = winerr::kNotEnoughMemory;
    error = "cannot read " + SystemPath(name) + ": " + Str(size) + " bytes do not fit in memory";
    return false;
  }
  // A read of fewer bytes than asked has no system error of its own, so it is reported as a
  // general failure.
  if (e != 0 || done != bytes.size()) {
    if (win_error) *win_error = e != 0 ? e : winerr::kGenFailure;
    error = "cannot read " + SystemPath(name);
    return false;
  }
  return true;
}

bool ReadPart(const std::string& name, std::int64_t limit, std::vector<std::uint8_t>& bytes, std::int64_t& size,
              std::string& error, bool* missing = nullptr) {
  return ReadPart(FileSource{name}, limit, bytes, size, error, missing);
}

// Bytes of the index file that hold the key headers of up to 100 keys.
constexpr std::int64_t kKeyHeaderRowBytes = (kMaxKeys - 1) * static_cast<std::int64_t>(kMaxPageBytes) + kKeyHeaderBytes;

// The index file is made of rows. Each row holds one page of every key, laid out in key order, and
// row 0 holds the key headers at the same offsets. The three vectors are indexed by key number,
// and entry 0 is unused.
struct IndexLayout {
  std::vector<KeyHeader> headers;  // from 1
  std::vector<int> key_len;
  std::vector<std::int64_t> row_offset;
  std::int64_t row_size = 0;
};

// Decodes the headers one after another, each one's page size giving the next one's offset. A
// header is accepted only with 62 items per page and a page size that splits into the page head
// plus 62 whole items. Each item's key length must also come out as 1 to 30. It fails on the first
// key that breaks a rule.
bool ReadLayout(const std::vector<std::uint8_t>& ix, int num_keys, IndexLayout& lay, std::string& error) {
  lay.headers.assign(static_cast<std::size_t>(num_keys) + 1, KeyHeader{});
  lay.key_len.assign(static_cast<std::size_t>(num_keys) + 1, 0);
  lay.row_offset.assign(static_cast<std::size_t>(num_keys) + 1, 0);
  std::int64_t offset = 0;
  for (int k = 1; k <= num_keys; ++k) {
    // A file cut short inside the headers is caught here, before any decoding reads past the
    // bytes.
    if (offset + kKeyHeaderBytes > static_cast<std::int64_t>(ix.size())) {
      error = "index file too short for the header of key " + Str(k);
      return false;
    }
    const KeyHeader h = DecodeKeyHeader(ix.data() + offset);
    const std::int64_t pb = h.page_bytes;
    if (h.items_per_page != kItemsPerPage) {
      error = "key " + Str(k) + ": " + Str(h.items_per_page) + " items per page (62 expected)";
      return false;
    }
    if (pb < kPageHead || (pb - kPageHead) % kItemsPerPage != 0 ||
        (pb - kPageHead) / kItemsPerPage - kItemHead < 1 || (pb - kPageHead) / kItemsPerPage - kItemHead > kMaxKeyLen) {
      error = "key " + Str(k) + ": page size " + Str(pb) + " gives no key length of 1 to 30";
      return false;
    }
    lay.headers[k] = h;
    lay.key_len[k] = static_cast<int>((pb - kPageHead) / kItemsPerPage - kItemHead);
    lay.row_offset[k] = offset;
    offset += pb;
  }
  // One row is the sum of all the keys' page sizes, so page p of key k lies at p * row_size +
  // row_offset[k].
  lay.row_size = offset;
  return true;
}

// The data file's bytes that its header's slots cover, never more than a
// data file's 32-bit offsets reach.
std::int64_t DataBytesFor(const std::vector<std::uint8_t>& head) {
  // Gives just the header size when the header was not read or is implausible, so the second read
  // asks for nothing more. The cap stops a damaged NumRec from asking for more than a data file
  // can hold. For example, NumRec 3 and RecLen 100 give (3 + 1) * 100 = 400 bytes: the header slot
  // and three records.
  if (head.size() < static_cast<std::size_t>(kDataHeaderBytes)) return kDataHeaderBytes;
  const DataHeader h = DecodeDataHeader(head.data());
  if (h.rec_len < kMinRecLen || h.num_rec < 0) return kDataHeaderBytes;
  return std::min((static_cast<std::int64_t>(h.num_rec) + 1) * h.rec_len, kMaxDataFileBytes + 1);
}

// The index file's bytes that the pages its key headers name lie in.
std::int64_t IndexBytesFor(const IndexLayout& lay) {
  // Uses the largest NumPages of all keys, plus row 0. For example, NumPages of 5 and 2 with a row
  // of 1000 bytes give 6000 bytes.
  std::int64_t pages = 0;
  for (std::size_t k = 1; k < lay.headers.size(); ++k) pages = std::max<std::int64_t>(pages, lay.headers[k].num_pages);
  return (pages + 1) * lay.row_size;
}

// The data file up to its header's last slot, and its size.
bool ReadDataFile(const FileSource& name, std::vector<std::uint8_t>& dat, std::int64_t& size, std::string& error,
                  int* win_error = nullptr) {
  // The first read takes only the header, and the second replaces it with the bytes the header's
  // slots cover.
  return ReadPart(name, kDataHeaderBytes, dat, size, error, nullptr, win_error) &&
         ReadPart(name, DataBytesFor(dat), dat, size, error, nullptr, win_error);
}

// The index file up to the last page its headers name, with its layout.
bool ReadIndexFile(const FileSource& name, int num_keys, std::vector<std::uint8_t>& ix, IndexLayout& lay,
                   std::int64_t& size, std::string& error, int* win_error = nullptr) {
  // Three steps, each sized by the one before: the header row, the decoded layout, then every row
  // the headers name. `size` is the whole file's size.
  return ReadPart(name, kKeyHeaderRowBytes, ix, size, error, nullptr, win_error) &&
         ReadLayout(ix, num_keys, lay, error) && ReadPart(name, IndexBytesFor(lay), ix, size, error, nullptr, win_error);
}

// The files of a block to be checked.
struct BlockSources {
  FileSource data;
  FileSource index;
  FileSource log;
};

// Checks one block in one Run. The members from key_ on hold the state of the index being walked,
// and CheckKey resets them before each index.
class Verifier {
 public:
  Verifier(VerifyReport& r, const RecordKeyText& keys, RecordFieldCheck fields = {})
      : r_(r), keys_(keys), fields_(std::move(fields)) {}

  // The data check must come first, because its header (NumKeys, NumRec, RecLen) and its free map
  // size every later step. It returns true only when no fault at all was recorded.
  bool Run(const BlockSources& files) {
    std::string error;
    std::int64_t size = 0;
    int e = 0;
    if (!ReadDataFile(files.data, dat_, size, error, &e)) return ReadFault(e, files.data.name, error, false);
    if (!CheckData()) return false;
    CheckFields();
    // Of the log only its size counts.
    std::vector<std::uint8_t> log;
    bool missing = false;
    // A limit of 0 gives the log's size alone. A log of one byte is the idle state, and a missing
    // log is not a fault.
    if (ReadPart(files.log, 0, log, size, error, &missing)) {
      if (size > 1) Fault("the log holds records of an interrupted call (opening the block replays them)");
    } else if (!missing) {
      Fault(error);
    }
    // A block without keys has no index file to read.
    if (h_.num_keys == 0) return r_.faults.empty();
    if (!ReadIndexFile(files.index, h_.num_keys, ix_, lay_, size, error, &e)) {
      return ReadFault(e, files.index.name, error, true);
    }
    r_.key_counts.assign(static_cast<std::size_t>(h_.num_keys) + 1, 0);
    r_.depths.assign(static_cast<std::size_t>(h_.num_keys) + 1, 0);
    for (int k = 1; k <= h_.num_keys; ++k) CheckKey(k);
    return r_.faults.empty();
  }

 private:
  // Always returns false, so a check can end with return Fault(...).
  bool Fault(std::string text) {
    r_.faults.push_back(std::move(text));
    return false;
  }
  // A file that could not be read (a system error), or whose headers the
  // read could not take (no error: damage).
  bool ReadFault(int win_error, const std::string& file, std::string text, bool index) {
    if (win_error != 0 && r_.read_error == 0) {
      r_.read_error = win_error;
      r_.read_file = file;
      return Fault(std::move(text));
    }
    return index ? IndexFault(std::move(text)) : DataFault(std::move(text));
  }
  bool DataFault(std::string text) {
    r_.data_damaged = true;
    return Fault(std::move(text));
  }
  bool IndexFault(std::string text) {
    r_.index_damaged = true;
    ++tree_faults_;
    return Fault(std::move(text));
  }
  // Records a structured fault for the current index (key_) together with its text line. It does
  // not count toward tree_faults_, so the record check still runs.
  void KeyFaultOf(KeyFault::Kind kind, std::int32_t ref, std::string text, std::string line) {
    r_.key_faults.push_back({kind, key_, ref, std::move(text)});
    Fault(std::move(line));
  }

  // Returns false only for header damage that makes the slots unreadable. All other faults are
  // recorded and the checking goes on.
  bool CheckData() {
    if (dat_.size() < static_cast<std::size_t>(kDataHeaderBytes)) return DataFault("data file shorter than its header");
    h_ = DecodeDataHeader(dat_.data());
    if (h_.rec_len < kMinRecLen) return DataFault("record length " + Str(h_.rec_len) + " (21 or more expected)");
    if (h_.num_keys > kMaxKeys) return DataFault("the data header names " + Str(h_.num_keys) + " keys");
    if (dat_[kBeingModifiedOffset] != 0) DataFault("the data file is marked as being modified");
    if (h_.num_rec < 0) return DataFault("NumRec " + Str(h_.num_rec));
    // `slots` counts what was read, the header slot included. For example, RecLen 100 and 350
    // bytes read give 3 slots, the header plus 2 records. A NumRec of 5 is then reported and
    // lowered to 2, so that Slot() never points past dat_.
    const std::int64_t slots = static_cast<std::int64_t>(dat_.size()) / h_.rec_len;
    if (static_cast<std::int64_t>(h_.num_rec) + 1 > slots) {
      DataFault("the header names " + Str(h_.num_rec) + " slots, the file holds " + Str(slots - 1));
      h_.num_rec = static_cast<std::int32_t>(std::max<std::int64_t>(slots - 1, 0));
    }
    free_.assign(static_cast<std::size_t>(h_.num_rec) + 1, false);
    // Each free slot's first four bytes link to the next free slot, and -1 ends the chain. The
    // walk stops at the first link outside the slots or the first repeated slot, so a cyclic chain
    // cannot loop forever.
    std::int32_t cur = h_.first_free;
    std::int32_t n = 0;
    while (cur != -1) {
      if (cur < 1 || cur > h_.num_rec) {
        DataFault("free chain: link " + Str(cur) + " outside the slots");
        break;
      }
      if (free_[cur]) {
        DataFault("free chain: slot " + Str(cur) + " appears twice");
        break;
      }
      free_[cur] = true;
      ++n;
      cur = GetI32(Slot(cur));
    }
    if (n != h_.number_free) DataFault("free chain holds " + Str(n) + " slots, NumberFree is " + Str(h_.number_free));
    // A slot that is not on the free chain counts as live only when its status word (its first
    // four bytes) is 0.
    for (std::int32_t s = 1; s <= h_.num_rec; ++s) {
      if (free_[s]) continue;
      if (GetI32(Slot(s)) == 0) {
        ++r_.live_records;
      } else {
        DataFault("slot " + Str(s) + " is neither live nor on the free chain");
      }
    }
    return true;
  }

  // The caller's check gives a list of texts for each live record, and each text is recorded with
  // its slot.
  void CheckFields() {
    if (!fields_) return;
    for (std::int32_t s = 1; s <= h_.num_rec; ++s) {
      if (!Live(s)) continue;
      const std::span<const std::uint8_t> record(Slot(s), static_cast<std::size_t>(h_.rec_len));
      for (const std::string& f : fields_(record)) Fault("slot " + Str(s) + ": " + f);
    }
  }

  const std::uint8_t* Slot(std::int32_t s) const {
    return dat_.data() + static_cast<std::int64_t>(s) * h_.rec_len;
  }

  // Also checks the bounds of `ref`, so references taken from a damaged index can be tested
  // without reading outside dat_.
  bool Live(std::int32_t ref) const {
    return ref >= 1 && ref <= h_.num_rec && !free_[ref] && GetI32(Slot(ref)) == 0;
  }

  // The key text the live record `ref` gives for the current index.
  bool KeyOf(std::int32_t ref, std::string& text) const {
    text.clear();
    const std::span<const std::uint8_t> record(Slot(ref), static_cast<std::size_t>(h_.rec_len));
    return keys_ && keys_(key_, record, text);
  }

  // Checks index k in four steps: it walks the tree from the root (0 means an empty tree),
  // compares the entries with KeyCount, walks the free page chain, and looks for pages that are
  // neither in the tree nor free. The records are checked against the index only when this index
  // had no tree fault.
  void CheckKey(int k) {
    const KeyHeader& kh = lay_.headers[k];
    const std::string key = "key " + Str(k) + ": ";
    // These are the full rows after row 0 that were read. For example, 6000 bytes and a row of
    // 1000 bytes give 5. A NumPages beyond that would put pages outside ix_, so the index is left
    // unchecked, with its count and depth left at 0.
    const std::int64_t rows = (static_cast<std::int64_t>(ix_.size()) / lay_.row_size) - 1;
    key_ = k;
    tree_faults_ = 0;
    if (kh.num_pages < 0 || kh.num_pages > rows) {
      IndexFault(key + "NumPages " + Str(kh.num_pages) + ", the file holds " + Str(rows) + " rows");
      return;
    }
    // state_ is sized by NumPages, and Walk tests every page number against that size.
    state_.assign(static_cast<std::size_t>(kh.num_pages) + 1, 0);
    held_.assign(static_cast<std::size_t>(h_.num_rec) + 1, 0);
    keyed_.assign(static_cast<std::size_t>(h_.num_rec) + 1, false);
    prefix_ = key;
    leaf_depth_ = 0;
    entries_ = 0;
    have_prev_ = false;
    if (kh.root < 0 || kh.root > kh.num_pages) {
      IndexFault(key + "root page " + Str(kh.root) + " outside the pages");
    } else if (kh.root != 0) {
      Walk(kh.root, 1);
    }
    if (entries_ != kh.key_count) {
      IndexFault(key + "the tree holds " + Str(entries_) + " entries, KeyCount is " + Str(kh.key_count));
    }
    r_.key_counts[k] = entries_;
    r_.depths[k] = leaf_depth_;
    // The free chain runs through each free page's first four bytes. A page already marked in the
    // tree, or marked free before, ends the walk, so a cycle stops.
    std::int32_t cur = kh.first_free;
    std::int32_t n = 0;
    while (cur != -1) {
      if (cur < 1 || cur > kh.num_pages) {
        IndexFault(key + "free page chain: link " + Str(cur) + " outside the pages");
        break;
      }
      if (state_[cur] != 0) {
        IndexFault(key + "free page chain: page " + Str(cur) +
                   (state_[cur] == 1 ? " is in the tree" : " appears twice"));
        break;
      }
      state_[cur] = 2;
      ++n;
      cur = GetI32(PageAt(cur));
    }
    if (n != kh.number_free) IndexFault(key + "free page chain holds " + Str(n) + ", NumberFree is " + Str(kh.number_free));
    for (std::int32_t p = 1; p <= kh.num_pages; ++p) {
      if (state_[p] == 0) IndexFault(key + "page " + Str(p) + " is neither in the tree nor on the free chain");
    }
    // tree_faults_ counts only this index's header and tree faults, since CheckKey reset it.
    if (tree_faults_ == 0 && keys_) CheckRecordsHeld(key);
  }

  // Every live record whose key text is known is held once, under that
  // key: judged only when the tree itself is whole, since a damaged tree
  // hides its entries. (A block of no known kind may hold any records in
  // an index.)
  void CheckRecordsHeld(const std::string& key) {
    std::string text;
    for (std::int32_t s = 1; s <= h_.num_rec; ++s) {
      if (!Live(s) || !KeyOf(s, text)) continue;
      if (held_[s] > 1) KeyFaultOf(KeyFault::Kind::kTwice, s, {}, key + "slot " + Str(s) + " has " + Str(held_[s]) + " entries");
      if (keyed_[s]) continue;
      KeyFaultOf(KeyFault::Kind::kUnkeyed, s, text,
                 key + "slot " + Str(s) + " is a live record without an entry (" + EscapeKeyText(text) + ")");
    }
  }

  // Row p, at the offset of the index key_ within the row.
  const std::uint8_t* PageAt(std::int32_t p) const {
    return ix_.data() + static_cast<std::int64_t>(p) * lay_.row_size + lay_.row_offset[key_];
  }

  // Walks in key order: child 0, item 1, child 1, item 2, and so on, so Entry meets the entries
  // sorted. The depth cap and the marks in state_ end cycles and runaway chains of pages.
  void Walk(std::int32_t page, int depth) {
    const std::string at = prefix_ + "page " + Str(page) + ": ";
    if (depth > kMaxDepth) {
      IndexFault(at + "deeper than " + Str(kMaxDepth) + " levels");
      return;
    }
    if (page < 1 || page >= static_cast<std::int32_t>(state_.size())) {
      IndexFault(at + "outside the pages");
      return;
    }
    if (state_[page] != 0) {
      IndexFault(at + "reached twice");
      return;
    }
    state_[page] = 1;
    const int key_len = lay_.key_len[key_];
    const int isz = key_len + kItemHead;
    Page pg(const_cast<std::uint8_t*>(PageAt(page)), isz);
    const int count = pg.count();
    const bool root = depth == 1;
    // A root needs at least 1 item and any other page at least kHalfPage, and no page may hold
    // more than 62. A count that is out of bounds ends the page there, so item() never reads past
    // it. A count that is only below the minimum is reported and the page is still walked.
    if (count < (root ? 1 : kHalfPage) || count > kItemsPerPage) {
      IndexFault(at + Str(count) + " items");
      if (count < 0 || count > kItemsPerPage) return;
    }
    // A page is a leaf when its leftmost child is 0. The first leaf met fixes the depth that every
    // other leaf must have.
    const bool leaf = pg.leftmost() == 0;
    if (leaf) {
      if (leaf_depth_ == 0) leaf_depth_ = depth;
      if (depth != leaf_depth_) IndexFault(at + "leaf at depth " + Str(depth) + ", others at " + Str(leaf_depth_));
    }
    for (int i = 0; i <= count; ++i) {
      if (i > 0) {
        const std::uint8_t* it = pg.item(i);
        // Byte 8 of an item holds its stored key length, which must not exceed the index's key
        // length.
        if (it[8] > key_len) IndexFault(at + "item " + Str(i) + " has key length " + Str(it[8]));
        // Items of a leaf have child 0, and items of an inner page have a child that is not 0.
        if ((ItemChild(it) == 0) != leaf) IndexFault(at + "item " + Str(i) + " does not match the page's leaf kind");
        Entry(at, i, it, key_len);
      }
      if (!leaf && pg.child(i) != 0) Walk(pg.child(i), depth + 1);
    }
  }

  // Counts the entry and compares it with the one walked just before. Equal texts are in order
  // only in a duplicate index, and there only when the references rise. A reference that is not a
  // live record is reported and is neither counted in held_ nor marked in keyed_.
  void Entry(const std::string& at, int i, const std::uint8_t* it, int key_len) {
    ++entries_;
    const int len = ItemKeyLen(it, key_len);
    const std::int32_t ref = ItemRef(it);
    const std::string text = ToText(ItemKey(it), len);
    const std::string item = at + "item " + Str(i) + " (" + EscapeKeyText(text) + ")";
    if (have_prev_) {
      int c = CompareKeyText(prev_.data(), static_cast<int>(prev_.size()), ItemKey(it), len);
      const bool dups = lay_.headers[key_].allow_dups != 0;
      if (c == 0 && dups) c = prev_ref_ < ref ? -1 : (prev_ref_ > ref ? 1 : 0);
      if (c >= 0) IndexFault(item + " is out of order");
    }
    // prev_ takes the current entry even when it was out of order, so the next entry is compared
    // with this one.
    prev_.assign(ItemKey(it), ItemKey(it) + len);
    prev_ref_ = ref;
    have_prev_ = true;
    if (!Live(ref)) {
      KeyFaultOf(KeyFault::Kind::kNotLive, ref, text,
                 at + "item " + Str(i) + " refers to slot " + Str(ref) + ", which is not a live record");
      return;
    }
    ++held_[ref];
    std::string wanted;
    if (KeyOf(ref, wanted) && wanted != text) {
      KeyFaultOf(KeyFault::Kind::kWrongText, ref, text,
                 item + " of slot " + Str(ref) + " is not the key its record is stored under (" +
                     EscapeKeyText(wanted) + ")");
      return;
    }
    // This is also reached when the record's key text is unknown, so such an entry counts as the
    // record's own.
    keyed_[ref] = true;
  }

  static std::string ToText(const std::uint8_t* p, int len) {
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len));
  }

  VerifyReport& r_;
  const RecordKeyText& keys_;
  RecordFieldCheck fields_;
  std::vector<std::uint8_t> dat_;
  std::vector<std::uint8_t> ix_;
  DataHeader h_;
  // Indexed by slot; true for each slot on the data file's free chain.
  std::vector<bool> free_;
  IndexLayout lay_;
  // The index now being checked. PageAt, KeyOf and KeyFaultOf read it.
  int key_ = 0;
  int tree_faults_ = 0;  // faults of the current index's headers and tree
  std::string prefix_;
  std::vector<std::uint8_t> state_;  // 0 unseen, 1 in the tree, 2 on the free chain
  std::vector<std::int32_t> held_;   // entries of the current index per slot
  std::vector<bool> keyed_;          // the slot has an entry under its own key
  // 0 until the first leaf is met.
  int leaf_depth_ = 0;
  // Counts the entries met by the walk of the current index, for comparison with KeyCount.
  std::int32_t entries_ = 0;
  bool have_prev_ = false;
  // The text and reference of the entry walked just before; valid only when have_prev_ is set.
  std::vector<std::uint8_t> prev_;
  std::int32_t prev_ref_ = 0;
};

}  // namespace

// Resets the report and reads the block's files by their names on disk. The engine's state plays
// no part.
bool VerifyBlock(std::string_view block_name, VerifyReport& report, const RecordKeyText& keys,
                 const RecordFieldCheck& fields) {
  report = VerifyReport{};
  const BlockFileNames names = BlockNamesOnDisk(block_name);
  Verifier v(report, keys, fields);
  return v.Run({FileSource{names.data}, FileSource{names.index}, FileSource{names.log}});
}

// Reads through the handles of the open block, so it sees only what is in the files. Outside save
// mode, pages the engine's cache still holds are not seen. No field check is made here.
bool VerifyOpenBlock(FileBlockPtr block, VerifyReport& report, const RecordKeyText& keys) {
  report = VerifyReport{};
  if (!IsOpenBlock(block)) {
    report.faults.push_back("the block is not open");
    return false;
  }
  Verifier v(report, keys);
  const auto source = [](const IsamFile& f) { return FileSource{f.name, f.handle}; };
  return v.Run({source(block->data), source(block->index), source(block->log)});
}

// Builds a record that is live (status word 0) and holds the serial in bytes 4 to 7. The rest
// repeats a 12-character unit made from the serial; for example, serial 7 gives REC00000007:. The
// record is built with at least 8 bytes and then cut to rec_len.
std::vector<std::uint8_t> SerialRecord(std::uint32_t serial, int rec_len) {
  std::vector<std::uint8_t> r(static_cast<std::size_t>(std::max(rec_len, 8)), 0);
  PutU32(r.data() + 4, serial);
  char unit[16];
  std::snprintf(unit, sizeof unit, "REC%08u:", serial);
  for (std::size_t i = 8; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(unit[(i - 8) % 12]);
  r.resize(static_cast<std::size_t>(rec_len));
  return r;
}

// The whole word must be a decimal number that fits in 32 bits. An empty word, a trailing
// character or an overflow gives false.
bool ParseNumber(std::string_view word, std::int32_t& value) {
  const char* end = word.data() + word.size();
  const auto [at, ec] = std::from_chars(word.data(), end, value);
  return !word.empty() && ec == std::errc() && at == end;
}

// For example, "10:1" gives key length 10 with duplicates, and "10:2" or "10" is refused.
bool ParseKeyDescription(std::string_view pair, int& key_len, bool& dups) {
  const auto colon = pair.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view flag = pair.substr(colon + 1);
  std::int32_t len = 0;
  // LEN is stored in one byte of the description: the engine judges 0..255.
  if (!ParseNumber(pair.substr(0, colon), len) || len < 0 || len > 255 || (flag != "0" && flag != "1")) return false;
  key_len = len;
  dups = flag == "1";
  return true;
}

// Runs a script of engine calls, one per line: create RECLEN NKEYS LEN:DUPS..., open, close,
// addrec SERIAL REF, deleterec REF, and addkey or deletekey KEY REF TEXT. Blank lines are skipped.
// The first malformed line or engine refusal ends the script with the line number in `error`. A
// block still open at the end is closed.
bool RunCalls(std::string_view block_name, std::string_view calls, std::string& error) {
  std::istringstream in{std::string(calls)};
  std::string line;
  FileBlockPtr block = nullptr;
  int rec_len = 0;
  int line_no = 0;
  // Closes an open block before returning false.
  auto fail = [&](const std::string& why) {
    error = "line " + Str(line_no) + ": " + why + " (" + line + ")";
    if (block) CloseFileBlock(block);
    return false;
  };
  while (std::getline(in, line)) {
    ++line_no;
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string cmd;
    words >> cmd;
    // The next word as a number; false when there is none or it is malformed.
    auto number = [&](std::int32_t& value) {
      std::string word;
      return static_cast<bool>(words >> word) && ParseNumber(word, value);
    };
    auto at_end = [&] {
      std::string more;
      return !(words >> more);
    };
    if (cmd == "create") {
      std::int32_t num_keys = 0;
      // create sets the record length used by later addrec lines, and an open replaces it with the
      // data header's.
      if (!number(rec_len) || !number(num_keys)) return fail("create RECLEN NKEYS LEN:DUPS ... expected");
      IsamKeyDescr descr;
      for (int k = 1; k <= num_keys; ++k) {
        std::string pair;
        int key_len = 0;
        bool dups = false;
        if (!(words >> pair) || !ParseKeyDescription(pair, key_len, dups)) {
          return fail("key description LEN:DUPS expected (DUPS 0 or 1)");
        }
        // Descriptions past key 100 are parsed but not kept. CreateFileBlock then refuses the key
        // count, and the status check ends the script.
        if (k <= kMaxKeys) descr.Set(k, key_len, dups);
      }
      if (!at_end()) return fail("more key descriptions than keys");
      CreateFileBlock(block_name, rec_len, num_keys, descr);
    } else if (cmd == "open" || cmd == "close") {
      if (!at_end()) return fail(cmd + " takes nothing more");
      if (cmd == "open") {
        // Always opened for writing, in save mode.
        OpenFileBlock(block, block_name, false, false, true, false);
        // The header is read only after a successful open, since a failed open leaves `block` as
        // it was.
        if (IsamOK) rec_len = block->dh.rec_len;
      } else {
        CloseFileBlock(block);
      }
    } else if (cmd == "addrec") {
      std::int32_t serial = 0;
      std::int32_t want = 0;
      if (!number(serial) || !number(want) || !at_end()) return fail("addrec SERIAL REF expected");
      std::int32_t ref = 0;
      AddRec(block, ref, SerialRecord(static_cast<std::uint32_t>(serial), rec_len));
      // The script names the slot it expects, so a record that lands elsewhere, for example
      // because a free slot was not reused, fails the line.
      if (IsamOK && ref != want) return fail("record went to slot " + Str(ref));
    } else if (cmd == "deleterec") {
      std::int32_t ref = 0;
      if (!number(ref) || !at_end()) return fail("deleterec REF expected");
      DeleteRec(block, ref);
    } else if (cmd == "addkey" || cmd == "deletekey") {
      std::int32_t key = 0;
      std::int32_t ref = 0;
      if (!number(key) || !number(ref)) return fail(cmd + " KEY REF TEXT expected");
      std::string rest;
      // The text is the rest of the line. Only the one space after REF is dropped, so any further
      // spaces belong to the text, and escapes can give any byte.
      std::getline(words, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (rest.empty()) return fail("key text missing");
      std::string text;
      if (!UnescapeKeyText(rest, text)) return fail("malformed key text");
      if (cmd == "addkey") {
        AddKey(block, key, ref, IsamKeyStr(text));
      } else {
        DeleteKey(block, key, ref, IsamKeyStr(text));
      }
    } else {
      return fail("unknown call");
    }
    // Every call's status is checked, so an engine refusal ends the script with its number.
    if (!IsamOK) return fail("engine error " + Str(IsamError));
  }
  if (block) CloseFileBlock(block);
  return true;
}

// Prints the data header as decoded, without judging it, and then each key header. With `pages`,
// it also prints every page's count, leftmost child and items. Only the data file's header is
// read, but the size printed is that of the whole file.
bool DumpBlock(std::string_view block_name, bool pages, std::ostream& out, std::string& error) {
  const BlockFileNames names = BlockNamesOnDisk(block_name);
  std::vector<std::uint8_t> dat;
  std::int64_t size = 0;
  if (!ReadPart(names.data, kDataHeaderBytes, dat, size, error)) return false;
  if (dat.size() < static_cast<std::size_t>(kDataHeaderBytes)) {
    error = "data file shorter than its header";
    return false;
  }
  const DataHeader h = DecodeDataHeader(dat.data());
  out << SystemPath(names.data) << ": " << size << " bytes\n"
      << "  FirstFree " << h.first_free << "  NumberFree " << h.number_free << "  NumRec " << h.num_rec
      << "  RecLen " << h.rec_len << "  NumKeys " << h.num_keys << "  being modified "
      << int(dat[kBeingModifiedOffset]) << "\n";
  // With no keys, or more than an index can hold, there is no index layout to read.
  if (h.num_keys == 0 || h.num_keys > kMaxKeys) return true;
  std::vector<std::uint8_t> ix;
  IndexLayout lay;
  if (!ReadIndexFile(FileSource{names.index}, h.num_keys, ix, lay, size, error)) return false;
  out << SystemPath(names.index) << ": " << size << " bytes, row size " << lay.row_size << "\n";
  for (int k = 1; k <= h.num_keys; ++k) {
    const KeyHeader& kh = lay.headers[k];
    out << "  key " << k << ": KeyLen " << lay.key_len[k] << (kh.allow_dups ? " duplicates" : " unique")
        << "  Root " << kh.root << "  NumPages " << kh.num_pages << "  KeyCount " << kh.key_count
        << "  FirstFree " << kh.first_free << "  NumberFree " << kh.number_free << "\n";
    if (!pages) continue;
    const int isz = lay.key_len[k] + kItemHead;
    for (std::int32_t p = 1; p <= kh.num_pages; ++p) {
      const std::int64_t pos = static_cast<std::int64_t>(p) * lay.row_size + lay.row_offset[k];
      // A file shorter than its NumPages ends this key's page listing at the first missing page.
      if (pos + kh.page_bytes > static_cast<std::int64_t>(ix.size())) {
        out << "    page " << p << ": past the end of the file\n";
        break;
      }
      Page pg(ix.data() + pos, isz);
      // The count as stored is printed, but only a count clamped to 0 .. 62 is used to list items,
      // so no item is read past the page.
      const int count = std::clamp(pg.count(), 0, kItemsPerPage);
      out << "    page " << p << ": Count " << pg.count() << "  Leftmost " << pg.leftmost() << "\n";
      for (int i = 1; i <= count; ++i) {
        const std::uint8_t* it = pg.item(i);
        out << "      " << i << ": ref " << ItemRef(it) << "  child " << ItemChild(it) << "  "
            << EscapeKeyText(std::string(reinterpret_cast<const char*>(ItemKey(it)),
                                         static_cast<std::size_t>(ItemKeyLen(it, lay.key_len[k]))))
            << "\n";
      }
    }
  }
  return true;
}

}  // namespace medl::isam
