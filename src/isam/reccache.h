// A cache of data-file bytes shared by the open blocks: the data file is
// read in chunks of 4 KiB, kept least-recently-used, so that reading a
// record again, or the next record of a walk in slot order, costs no
// system call. It only ever holds what the file holds: every write to the
// data file updates the chunks it covers, a write that failed (or wrote
// part of its bytes) drops them, and a cut drops what lies past the cut.
// Writes go to the file exactly as without the cache.
//
// Blocks opened for sharing are read past the cache, since another
// program may change their files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "isam/btbase.h"

namespace medl::isam {

class RecordCache {
 public:
  static constexpr std::size_t kChunkBytes = 4096;
  // Chunks read at once when a read follows the previous one in the file.
  static constexpr std::size_t kReadAhead = 16;

  RecordCache() = default;
  RecordCache(const RecordCache&) = delete;
  RecordCache& operator=(const RecordCache&) = delete;

  // Makes room for `chunks` chunks (0: no cache); everything held is dropped.
  void Allocate(std::size_t chunks);
  void Free() { Allocate(0); }
  std::size_t capacity() const { return chunks_.size(); }

  // Reads len bytes at pos of the block's data file, as FileRead does (the
  // same status on a failure or a short read).
  bool Read(FileBlock& b, std::int64_t pos, std::size_t len, void* out);
  // After a write of the data file: its bytes when it succeeded, else the
  // chunks it touched are dropped.
  void Wrote(const FileBlock& b, std::int64_t pos, std::size_t len, const void* bytes, bool ok);
  // After the data file was cut at `size` (or a cut failed: then everything
  // of the block goes).
  void Cut(const FileBlock& b, std::int64_t size, bool ok);
  void DropBlock(const FileBlock& b);

  // Reads and misses since the cache was made, for tests and benchmarks.
  std::int64_t hits() const { return hits_; }
  std::int64_t misses() const { return misses_; }

 private:
  struct Chunk {
    const FileBlock* owner = nullptr;
    std::int64_t index = 0;   // chunk number in the file
    std::size_t valid = 0;    // bytes from its start that the file holds
    Chunk* prev = nullptr;    // least recently used ring
    Chunk* next = nullptr;
    Chunk* hash_next = nullptr;
    std::unique_ptr<std::uint8_t[]> bytes;
  };

  Chunk* Lookup(const FileBlock* b, std::int64_t index) const;
  std::size_t Bucket(const FileBlock* b, std::int64_t index) const;
  void Unhash(Chunk* c);
  void Drop(Chunk* c);
  void MakeNewest(Chunk* c);
  Chunk* Oldest();
  void Hash(Chunk* c, const FileBlock& b, std::int64_t index);
  bool FillOne(FileBlock& b, std::int64_t index, std::int64_t pos, std::size_t len, std::uint8_t* dst,
               std::size_t copied);

  std::vector<Chunk> chunks_;
  std::vector<Chunk*> buckets_;
  Chunk* newest_ = nullptr;  // the ring runs newest -> next -> ... -> oldest -> newest
  std::vector<std::uint8_t> scratch_;
  const FileBlock* last_block_ = nullptr;  // where the last miss ended, for read-ahead
  std::int64_t next_index_ = -1;
  std::int64_t hits_ = 0;
  std::int64_t misses_ = 0;
};

// Reads bytes of the block's data file through the engine's record cache.
bool ReadData(FileBlock& b, std::int64_t pos, std::size_t len, void* out);

}  // namespace medl::isam
