#include "isam/reccache.h"

#include <algorithm>
#include <cstring>

#include "isam/engine.h"
#include "isam/isamerrors.h"

namespace medl::isam {

void RecordCache::Allocate(std::size_t chunks) {
  chunks_.clear();
  buckets_.clear();
  last_chunks_.clear();
  newest_ = nullptr;
  last_block_ = nullptr;
  next_index_ = -1;
  if (chunks == 0) return;
  chunks_.resize(chunks);
  for (std::size_t i = 0; i < chunks; ++i) {
    Chunk& c = chunks_[i];
    c.bytes = std::make_unique<std::uint8_t[]>(kChunkBytes);
    c.next = &chunks_[(i + 1) % chunks];
    c.prev = &chunks_[(i + chunks - 1) % chunks];
  }
  newest_ = &chunks_[0];
  std::size_t nb = 16;
  while (nb < 2 * chunks) nb *= 2;
  buckets_.assign(nb, nullptr);
}

std::size_t RecordCache::Bucket(const FileBlock* b, std::int64_t index) const {
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(b) ^ static_cast<std::uint64_t>(index);
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h >> 32) & (buckets_.size() - 1);
}

RecordCache::Chunk* RecordCache::Lookup(const FileBlock* b, std::int64_t index) const {
  for (Chunk* c = buckets_[Bucket(b, index)]; c; c = c->hash_next) {
    if (c->owner == b && c->index == index) return c;
  }
  return nullptr;
}

void RecordCache::Unhash(Chunk* c) {
  Chunk** p = &buckets_[Bucket(c->owner, c->index)];
  while (*p && *p != c) p = &(*p)->hash_next;
  if (*p) *p = c->hash_next;
  c->hash_next = nullptr;
}

// A dropped chunk becomes the oldest, so it is taken first.
void RecordCache::Drop(Chunk* c) {
  if (!c->owner) return;
  Unhash(c);
  SetValid(c, kChunkBytes);
  c->owner = nullptr;
  if (c == newest_) {
    newest_ = c->next;
    return;
  }
  if (c == newest_->prev) return;
  c->prev->next = c->next;
  c->next->prev = c->prev;
  c->next = newest_;
  c->prev = newest_->prev;
  newest_->prev->next = c;
  newest_->prev = c;
}

void RecordCache::MakeNewest(Chunk* c) {
  if (c == newest_) return;
  if (c != newest_->prev) {
    c->prev->next = c->next;
    c->next->prev = c->prev;
    c->next = newest_;
    c->prev = newest_->prev;
    newest_->prev->next = c;
    newest_->prev = c;
  }
  newest_ = c;
}

RecordCache::Chunk* RecordCache::Take() {
  Chunk* c = newest_->prev;
  Drop(c);
  return c;
}

void RecordCache::Keep(Chunk* c, const FileBlock& b, std::int64_t index, std::size_t valid) {
  if (c->owner != &b || c->index != index) {
    Drop(c);
    Hash(c, b, index);
  }
  SetValid(c, valid);
  MakeNewest(c);
}

RecordCache::Chunk* RecordCache::LastOf(const FileBlock* b) const {
  for (Chunk* c : last_chunks_) {
    if (c->owner == b) return c;
  }
  return nullptr;
}

void RecordCache::SetValid(Chunk* c, std::size_t valid) {
  const bool was_last = c->valid < kChunkBytes;
  const bool last = valid < kChunkBytes;
  if (last && !was_last) {
    // A file has one end: a last chunk the block had before goes.
    if (Chunk* other = LastOf(c->owner); other && other != c) Drop(other);
    last_chunks_.push_back(c);
  } else if (was_last && !last) {
    last_chunks_.erase(std::find(last_chunks_.begin(), last_chunks_.end(), c));
  }
  c->valid = valid;
}

bool RecordCache::Read(FileBlock& b, std::int64_t pos, std::size_t len, void* out) {
  const std::size_t cap = chunks_.size();
  if (cap == 0 || !b.data.exclusive || pos < 0 || len == 0 || len > cap * kChunkBytes / 4) {
    return FileRead(b.data, pos, len, out);
  }
  auto* dst = static_cast<std::uint8_t*>(out);
  const auto cs = static_cast<std::int64_t>(kChunkBytes);
  const std::int64_t first = pos / cs;
  const std::int64_t last = (pos + static_cast<std::int64_t>(len) - 1) / cs;
  // What the cache holds, up to the first missing chunk.
  std::int64_t i = first;
  std::size_t copied = 0;
  for (; i <= last; ++i) {
    Chunk* c = Lookup(&b, i);
    if (!c) break;
    MakeNewest(c);
    const std::size_t off = i == first ? static_cast<std::size_t>(pos - first * cs) : 0;
    const std::size_t n = std::min(kChunkBytes - off, len - copied);
    if (off + n > c->valid) {
      // The file ends inside this chunk, before the bytes asked for.
      if (off < c->valid) std::memcpy(dst + copied, c->bytes.get() + off, c->valid - off);
      ++hits_;
      IsamSetError(isamerr::kShortRead);
      return false;
    }
    std::memcpy(dst + copied, c->bytes.get() + off, n);
    copied += n;
  }
  if (i > last) {
    ++hits_;
    return true;
  }
  // The rest in one read, with the chunks after it when the reads go on
  // through the file. A read that ends short has met the end of the file:
  // the chunk it ends in is kept with the bytes the file holds of it.
  ++misses_;
  const std::int64_t missing = i;
  std::size_t count = static_cast<std::size_t>(last - missing + 1);
  if (&b == last_block_ && missing == next_index_) count = std::max(count, std::min(kReadAhead, cap / 4));
  if (count == 1) return FillOne(b, missing, pos, len, dst, copied);
  scratch_.resize(count * kChunkBytes);
  std::size_t done = 0;
  if (!FileReadSome(b.data, missing * cs, scratch_.size(), scratch_.data(), done)) return false;
  last_block_ = &b;
  next_index_ = missing + static_cast<std::int64_t>(count);
  for (std::size_t k = 0; k * kChunkBytes < done; ++k) {
    const std::int64_t index = missing + static_cast<std::int64_t>(k);
    Chunk* c = Lookup(&b, index);
    if (!c) c = Take();
    const std::size_t valid = std::min(kChunkBytes, done - k * kChunkBytes);
    std::memcpy(c->bytes.get(), scratch_.data() + k * kChunkBytes, valid);
    Keep(c, b, index, valid);
  }
  const std::size_t off = copied == 0 ? static_cast<std::size_t>(pos - missing * cs) : 0;
  const std::size_t avail = done > off ? done - off : 0;
  const std::size_t n = std::min(len - copied, avail);
  std::memcpy(dst + copied, scratch_.data() + off, n);
  copied += n;
  if (copied < len) {
    IsamSetError(isamerr::kShortRead);
    return false;
  }
  return true;
}

void RecordCache::Hash(Chunk* c, const FileBlock& b, std::int64_t index) {
  c->owner = &b;
  c->index = index;
  Chunk*& slot = buckets_[Bucket(&b, index)];
  c->hash_next = slot;
  slot = c;
}

// A miss of one chunk, the common one when records are read in no order
// (most records lie inside one chunk): the file is read straight into the
// oldest chunk, which then holds it, so the chunk is not read into the
// scratch buffer and copied again. The chunk is given up before the read;
// it is kept only when the read gave bytes of it.
bool RecordCache::FillOne(FileBlock& b, std::int64_t index, std::int64_t pos, std::size_t len,
                          std::uint8_t* dst, std::size_t copied) {
  Chunk* c = Take();
  std::size_t done = 0;
  const auto cs = static_cast<std::int64_t>(kChunkBytes);
  if (!FileReadSome(b.data, index * cs, kChunkBytes, c->bytes.get(), done)) return false;
  last_block_ = &b;
  next_index_ = index + 1;
  if (done > 0) Keep(c, b, index, done);
  const std::size_t off = copied == 0 ? static_cast<std::size_t>(pos - index * cs) : 0;
  const std::size_t avail = done > off ? done - off : 0;
  const std::size_t n = std::min(len - copied, avail);
  std::memcpy(dst + copied, c->bytes.get() + off, n);
  if (copied + n < len) {
    IsamSetError(isamerr::kShortRead);
    return false;
  }
  return true;
}

void RecordCache::Wrote(const FileBlock& b, std::int64_t pos, std::size_t len, const void* bytes, bool ok) {
  if (chunks_.empty() || len == 0 || pos < 0) return;
  const auto cs = static_cast<std::int64_t>(kChunkBytes);
  const auto* src = static_cast<const std::uint8_t*>(bytes);
  const std::int64_t end = pos + static_cast<std::int64_t>(len);
  Chunk* tail = LastOf(&b);
  const std::int64_t file_end = tail ? tail->index * cs + static_cast<std::int64_t>(tail->valid) : 0;
  if (!ok) {
    // A write that failed part way may have made the file longer.
    if (tail && end > file_end) Drop(tail);
  } else if (tail && end > file_end) {
    // The file grows to the end of the write; what lies between its old end
    // and the write reads as zeros.
    const std::size_t valid = static_cast<std::size_t>(std::min(cs, end - tail->index * cs));
    std::memset(tail->bytes.get() + tail->valid, 0, valid - tail->valid);
    SetValid(tail, valid);
  }
  for (std::int64_t i = pos / cs; i <= (end - 1) / cs; ++i) {
    Chunk* c = Lookup(&b, i);
    if (!c) continue;
    if (!ok) {
      Drop(c);
      continue;
    }
    const std::int64_t from = std::max(pos, i * cs);
    const std::int64_t to = std::min(end, (i + 1) * cs);
    std::memcpy(c->bytes.get() + (from - i * cs), src + (from - pos), static_cast<std::size_t>(to - from));
  }
}

void RecordCache::Cut(const FileBlock& b, std::int64_t size, bool ok) {
  const auto cs = static_cast<std::int64_t>(kChunkBytes);
  for (Chunk& c : chunks_) {
    if (c.owner != &b) continue;
    if (!ok || c.index * cs >= size) {
      Drop(&c);
      continue;
    }
    // The chunk the file now ends in keeps the bytes before the end; a cut
    // that lengthens the file adds zeros.
    const std::size_t valid = static_cast<std::size_t>(std::min(cs, size - c.index * cs));
    if (valid > c.valid) std::memset(c.bytes.get() + c.valid, 0, valid - c.valid);
    SetValid(&c, valid);
  }
}

void RecordCache::DropBlock(const FileBlock& b) {
  for (Chunk& c : chunks_) {
    if (c.owner == &b) Drop(&c);
  }
  if (last_block_ == &b) last_block_ = nullptr;
}

bool ReadData(FileBlock& b, std::int64_t pos, std::size_t len, void* out) {
  return Engine().records.Read(b, pos, len, out);
}

}  // namespace medl::isam
