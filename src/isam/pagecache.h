// The pool of index page buffers shared by every open block, kept in a ring
// in least-recently-used order: the head is the least recently used buffer,
// the one before it the most recently used.
//
// A buffer holds a page exactly as it lies in the file (all PageBytes of
// it), so the bytes past the page's used part are known too. A buffer
// pointer stays valid only until the next fetch, unless the buffer is
// pinned (PagePin): a fetch may take any unpinned buffer.
//
// How it fails. A call that answers nullptr or false has set IsamOK false
// and IsamError: the number of the failed read or write of the index or
// log file (10140, 9904 for a bad handle, 10070 for a short read, 10075 for
// a short write, the system's error and the file latched, btfileio.h), or
// one named below. The cache writes to the files only when it takes a
// dirty buffer for another page and when it is told to (Write,
// FlushBlock); each such write first flushes the log of the buffer's block
// (write-ahead, btlog.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "isam/btbase.h"

namespace medl::isam {

struct PageBuffer {
  PageBuffer* prev = nullptr;
  PageBuffer* next = nullptr;
  PageBuffer* hash_next = nullptr;
  FileBlock* owner = nullptr;  // none when free
  std::int32_t page = 0;
  int key = 0;
  bool dirty = false;
  // The page was freed in this call: its first four bytes hold the link of
  // the free-page chain, and only they are written.
  bool freed = false;
  int pins = 0;
  alignas(8) std::uint8_t bytes[kMaxPageBytes];

  Page page_view() const { return Page(const_cast<std::uint8_t*>(bytes), owner->keys[key].item_size); }
};

class PageCache {
 public:
  PageCache() = default;
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  // Allocates up to `requested` buffers one by one; returns how many.
  int Allocate(int requested);
  void Free();
  int size() const { return static_cast<int>(buffers_.size()); }

  // The buffer holding page `page` of key `key`, read if needed. A page
  // number outside 1 .. NumPages of the key, or (when `check` is set) a
  // stored Count outside 0..62, is refused as damage (10140). 10000 when
  // every buffer is pinned. A buffer taken for the read whose dirty page
  // cannot be written stays dirty and holds its page; one whose read failed
  // holds nothing.
  PageBuffer* Fetch(FileBlock& b, int key, std::int32_t page, bool check = true);
  // A buffer for a new page that lies in a zeroed row: filled with zeros,
  // not read. Fails as Fetch does in taking a buffer.
  PageBuffer* AssignZeroed(FileBlock& b, int key, std::int32_t page);

  void MarkDirty(PageBuffer* buf) { buf->dirty = true; }
  // Writes the buffer's page (its used part, or the chain link of a freed
  // page). A reused buffer is about to take another page. On failure the
  // buffer stays dirty; the file may hold part of the page.
  bool Write(PageBuffer* buf);
  // Writes every dirty buffer of the block; with `release`, frees them all.
  // Stops at the first write that fails: the buffers before it are written
  // (and with `release` freed), that one and the rest stay dirty and held.
  bool FlushBlock(FileBlock& b, bool release);
  // Frees the buffers of the block (or of one of its keys) unwritten.
  void DropBlock(const FileBlock& b);
  void DropKey(const FileBlock& b, int key);
  void Release(PageBuffer* buf);
  // Moves the free buffers to the least recently used end, keeping the order
  // of the others.
  void SinkFree();

  // For tests: the buffer holding a page, without touching it.
  PageBuffer* Lookup(const FileBlock& b, int key, std::int32_t page) const;
  PageBuffer* head() const { return head_; }
  int DirtyCount(const FileBlock& b) const;

 private:
  void Touch(PageBuffer* buf);
  PageBuffer* Victim();
  std::size_t Bucket(const FileBlock* b, int key, std::int32_t page) const;
  void HashInsert(PageBuffer* buf);
  void HashRemove(PageBuffer* buf);
  void Assign(PageBuffer* buf, FileBlock& b, int key, std::int32_t page);

  std::vector<std::unique_ptr<PageBuffer>> buffers_;
  std::vector<PageBuffer*> buckets_;
  std::vector<PageBuffer*> scratch_;
  PageBuffer* head_ = nullptr;
};

// Keeps a buffer from being taken by a fetch while it is in use.
class PagePin {
 public:
  explicit PagePin(PageBuffer* buf) : buf_(buf) {
    if (buf_) ++buf_->pins;
  }
  ~PagePin() {
    if (buf_) --buf_->pins;
  }
  PagePin(const PagePin&) = delete;
  PagePin& operator=(const PagePin&) = delete;
  PageBuffer* get() const { return buf_; }

 private:
  PageBuffer* buf_;
};

}  // namespace medl::isam
