/*
 * Keeps index pages of every open block in one fixed pool of buffers, linked in a ring by recency
 * and found by a hash of block, key and page. Fetch answers from the most recent buffer, then the
 * hash, and otherwise takes the least recently used unpinned buffer through Victim, writing its
 * page first when dirty, then reads the file into it. Assign hashes a buffer and makes it the most
 * recent; Release, DropBlock and DropKey unhash buffers and leave them where they lie in the ring.
 * Write, FlushBlock and Victim are where pages reach the file.
 */
#include "isam/pagecache.h"

#include <cstring>
#include <new>

#include "isam/btlog.h"
#include "isam/isamerrors.h"

namespace medl::isam {

int PageCache::Allocate(int requested) {
  Free();
  // A failed allocation stops the loop, so the pool may be smaller than asked; zero buffers leaves
  // no ring and no hash table.
  for (int i = 0; i < requested; ++i) {
    PageBuffer* buf = new (std::nothrow) PageBuffer;
    if (!buf) break;
    buffers_.emplace_back(buf);
  }
  const std::size_t n = buffers_.size();
  if (n == 0) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    buffers_[i]->next = buffers_[(i + 1) % n].get();
    buffers_[i]->prev = buffers_[(i + n - 1) % n].get();
  }
  head_ = buffers_[0].get();
  // The bucket count is a power of two of at least 16 and twice the buffers, so Bucket can mask:
  // 20 buffers give 16, 32, then 64.
  std::size_t nb = 16;
  while (nb < 2 * n) nb *= 2;
  buckets_.assign(nb, nullptr);
  // Reserved up front so SinkFree fills it without allocating.
  scratch_.reserve(n);
  return static_cast<int>(n);
}

void PageCache::Free() {
  buffers_.clear();
  buckets_.clear();
  scratch_.clear();
  head_ = nullptr;
}

std::size_t PageCache::Bucket(const FileBlock* b, int key, std::int32_t page) const {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(b);
  h ^= (static_cast<std::uint64_t>(key) << 32) ^ static_cast<std::uint32_t>(page);
  h *= 0x9E3779B97F4A7C15ull;
  // The high half of the product is used, because it mixes all the input bits; the mask relies on
  // the power-of-two size.
  return static_cast<std::size_t>(h >> 32) & (buckets_.size() - 1);
}

void PageCache::HashInsert(PageBuffer* buf) {
  PageBuffer*& slot = buckets_[Bucket(buf->owner, buf->key, buf->page)];
  buf->hash_next = slot;
  slot = buf;
}

void PageCache::HashRemove(PageBuffer* buf) {
  // A buffer with no owner is not in any chain.
  if (!buf->owner) return;
  PageBuffer** p = &buckets_[Bucket(buf->owner, buf->key, buf->page)];
  while (*p && *p != buf) p = &(*p)->hash_next;
  if (*p) *p = buf->hash_next;
  buf->hash_next = nullptr;
}

PageBuffer* PageCache::Lookup(const FileBlock& b, int key, std::int32_t page) const {
  // Without buckets the mask in Bucket would wrap, so an unallocated cache answers nothing.
  if (buckets_.empty()) return nullptr;
  for (PageBuffer* p = buckets_[Bucket(&b, key, page)]; p; p = p->hash_next) {
    if (p->owner == &b && p->key == key && p->page == page) return p;
  }
  return nullptr;
}

void PageCache::Touch(PageBuffer* buf) {
  // Already the most recent buffer.
  if (buf == head_->prev) return;
  if (buf == head_) {
    // In a ring, moving the head on one step makes the old head the one before it, the most
    // recent.
    head_ = head_->next;
    return;
  }
  buf->prev->next = buf->next;
  buf->next->prev = buf->prev;
  buf->next = head_;
  buf->prev = head_->prev;
  head_->prev->next = buf;
  head_->prev = buf;
}

PageBuffer* PageCache::Victim() {
  PageBuffer* buf = head_;
  // At most one full turn of the ring from the least recently used end; the first unpinned buffer
  // is taken.
  for (std::size_t i = 0; i < buffers_.size() && buf->pins > 0; ++i) buf = buf->next;
  if (buf->pins > 0) {
    IsamSetError(isamerr::kTooFewBuffers);
    return nullptr;
  }
  // A failed write leaves the buffer dirty and still holding its page.
  if (buf->dirty && !Write(buf)) return nullptr;
  HashRemove(buf);
  buf->owner = nullptr;
  buf->freed = false;
  return buf;
}

void PageCache::Assign(PageBuffer* buf, FileBlock& b, int key, std::int32_t page) {
  buf->owner = &b;
  buf->key = key;
  buf->page = page;
  buf->dirty = false;
  buf->freed = false;
  HashInsert(buf);
  Touch(buf);
}

PageBuffer* PageCache::Fetch(FileBlock& b, int key, std::int32_t page, bool check) {
  const KeyDesc& kd = b.keys[key];
  if (page < 1 || page > kd.h.num_pages) {
    IsamSetError(isamerr::kDamaged);
    return nullptr;
  }
  // The most recently used buffer first: a walk or a lookup often comes
  // back to the page it fetched last.
  if (PageBuffer* last = head_->prev; last->owner == &b && last->key == key && last->page == page) return last;
  if (PageBuffer* hit = Lookup(b, key, page)) {
    Touch(hit);
    return hit;
  }
  PageBuffer* buf = Victim();
  if (!buf) return nullptr;
  if (!FileRead(b.index, b.PagePos(key, page), static_cast<std::size_t>(kd.h.page_bytes), buf->bytes)) {
    return nullptr;
  }
  // The buffer is assigned only after the read and the count check, so a failed fetch leaves it
  // unowned and unhashed.
  if (check) {
    const int count = Page(buf->bytes, kd.item_size).count();
    if (count < 0 || count > kItemsPerPage) {
      IsamSetError(isamerr::kDamaged);
      return nullptr;
    }
  }
  Assign(buf, b, key, page);
  return buf;
}

PageBuffer* PageCache::AssignZeroed(FileBlock& b, int key, std::int32_t page) {
  PageBuffer* buf = Victim();
  if (!buf) return nullptr;
  std::memset(buf->bytes, 0, static_cast<std::size_t>(b.keys[key].h.page_bytes));
  Assign(buf, b, key, page);
  return buf;
}

bool PageCache::Write(PageBuffer* buf) {
  FileBlock& b = *buf->owner;
  // Write-ahead: the before-images of this call reach the log first.
  if (!FlushLogIfPending(b)) return false;
  // A freed page keeps only its 4-byte chain link on disk; any other page writes its used part.
  const std::size_t len = buf->freed ? 4 : static_cast<std::size_t>(buf->page_view().used_bytes());
  // Cleared before the write and set again on failure, so a failed write leaves the page marked
  // for writing.
  buf->dirty = false;
  if (!WriteIndex(b, b.PagePos(buf->key, buf->page), len, buf->bytes)) {
    buf->dirty = true;
    return false;
  }
  return true;
}

bool PageCache::FlushBlock(FileBlock& b, bool release) {
  bool any_freed = false;
  PageBuffer* buf = head_;
  for (std::size_t i = 0; i < buffers_.size(); ++i, buf = buf->next) {
    if (buf->owner != &b) continue;
    if (buf->dirty && !Write(buf)) return false;
    // Freed pages are let go even without `release`, since their buffers hold nothing worth
    // keeping.
    if (release || buf->freed) {
      HashRemove(buf);
      buf->owner = nullptr;
      buf->freed = false;
      any_freed = true;
    }
  }
  if (any_freed) SinkFree();
  return true;
}

void PageCache::Release(PageBuffer* buf) {
  HashRemove(buf);
  buf->owner = nullptr;
  buf->dirty = false;
  buf->freed = false;
}

void PageCache::DropBlock(const FileBlock& b) {
  for (auto& buf : buffers_) {
    if (buf->owner == &b) Release(buf.get());
  }
}

void PageCache::DropKey(const FileBlock& b, int key) {
  for (auto& buf : buffers_) {
    if (buf->owner == &b && buf->key == key) Release(buf.get());
  }
}

void PageCache::SinkFree() {
  scratch_.clear();
  // Owned buffers are collected first, because Touch reorders the ring the loop walks; touching
  // them in their old order leaves the free ones at the head.
  PageBuffer* buf = head_;
  for (std::size_t i = 0; i < buffers_.size(); ++i, buf = buf->next) {
    if (buf->owner) scratch_.push_back(buf);
  }
  for (PageBuffer* owned : scratch_) Touch(owned);
}

int PageCache::DirtyCount(const FileBlock& b) const {
  int n = 0;
  for (const auto& buf : buffers_) n += (buf->owner == &b && buf->dirty) ? 1 : 0;
  return n;
}

}  // namespace medl::isam
