// A cache of data-file bytes shared by the open blocks: the data file is
// read in chunks of 4 KiB, kept least-recently-used, so that reading a
// record again, or the next record of a walk in slot order, costs no
// system call. The file's last chunk is kept with the number of bytes the
// file holds of it, so that the cache knows where the file ends. It only
// ever holds what the file holds: every write to the data file updates the
// chunks it covers (and a write past the end moves the end of the last
// chunk), a write that failed (or wrote part of its bytes) drops them with
// the last chunk, and a cut drops what lies past the cut and shortens the
// chunk it falls in. Writes go to the file exactly as without the cache.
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
  // After the data file was cut (or extended) to `size`, or a cut failed:
  // then everything of the block goes.
  void Cut(const FileBlock& b, std::int64_t size, bool ok);
  void DropBlock(const FileBlock& b);

  // Reads and misses since the cache was made, for tests and benchmarks.
  std::int64_t hits() const { return hits_; }
  std::int64_t misses() const { return misses_; }

 private:
  struct Chunk {
    const FileBlock* owner = nullptr;
    std::int64_t index = 0;   // chunk number in the file
    // Bytes from its start that the file holds: fewer than kChunkBytes only
    // in the file's last chunk.
    std::size_t valid = kChunkBytes;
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
  // The oldest chunk, given up so that it can take other bytes.
  Chunk* Take();
  void Hash(Chunk* c, const FileBlock& b, std::int64_t index);
  // Keeps `c` (whose bytes the file holds) with its first `valid` bytes.
  void Keep(Chunk* c, const FileBlock& b, std::int64_t index, std::size_t valid);
  void SetValid(Chunk* c, std::size_t valid);
  // The block's cached last chunk, the one that ends short of kChunkBytes.
  Chunk* LastOf(const FileBlock* b) const;
  bool FillOne(FileBlock& b, std::int64_t index, std::int64_t pos, std::size_t len, std::uint8_t* dst,
               std::size_t copied);

  std::vector<Chunk> chunks_;
  std::vector<Chunk*> buckets_;
  Chunk* newest_ = nullptr;  // the ring runs newest -> next -> ... -> oldest -> newest
  std::vector<Chunk*> last_chunks_;  // the cached last chunks, at most one per block
  std::vector<std::uint8_t> scratch_;
  const FileBlock* last_block_ = nullptr;  // where the last miss ended, for read-ahead
  std::int64_t next_index_ = -1;
  std::int64_t hits_ = 0;
  std::int64_t misses_ = 0;
};

// Reads bytes of the block's data file through the engine's record cache.
bool ReadData(FileBlock& b, std::int64_t pos, std::size_t len, void* out);

}  // namespace medl::isam
