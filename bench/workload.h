// The work both stores do in the benchmark: records of 1,124 bytes, each
// with one 30-character key in an index that admits duplicates, and the
// interface through which the benchmark drives either store.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

namespace medl::bench {

constexpr int kRecLen = 1124;
constexpr int kKeyLen = 30;

// The key of rank i (0-based): ascending with i, 30 printable characters.
inline std::string KeyOf(std::int32_t rank) {
  static const std::string kTail = "ANDERSSONBERGLUNDCARLSSONDAHL";
  std::string number = std::to_string(static_cast<std::int64_t>(rank) * 3 + 1);
  number.insert(0, number.size() < 9 ? 9 - number.size() : 0, '0');
  std::string k = "M" + number + kTail.substr(static_cast<std::size_t>(rank % 9));
  k.resize(kKeyLen, 'X');
  return k;
}

// The record of reference `ref` with key `key`: status word 0, the
// reference, the key, then filler.
inline void FillRecord(std::vector<std::uint8_t>& rec, std::int32_t ref, const std::string& key) {
  rec.assign(kRecLen, 0);
  for (int i = 8 + kKeyLen; i < kRecLen; ++i) rec[i] = static_cast<std::uint8_t>('a' + i % 26);
  for (int i = 0; i < 4; ++i) rec[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(ref) >> (8 * i));
  for (int i = 0; i < kKeyLen; ++i) rec[8 + i] = static_cast<std::uint8_t>(key[i]);
}

inline std::int32_t RecordRef(const std::uint8_t* rec) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(rec[4 + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// What one store counts through its file layer, and the changing calls it
// made (each a transaction of its own: an engine call or an SQL statement).
struct IoCounts {
  std::int64_t syncs = 0;
  std::int64_t reads = 0;
  std::int64_t writes = 0;
  std::int64_t changing_calls = 0;
};

// One entry of a walk as a store gave it, with the start of the record it
// read for it (its reference and key); checked after the walk is timed.
struct WalkEntry {
  std::int32_t ref = 0;
  std::uint8_t len = 0;
  char key[kKeyLen] = {};
  std::uint8_t record_head[8 + kKeyLen] = {};

  void Set(std::int32_t r, const char* k, std::size_t n, const std::uint8_t* rec) {
    ref = r;
    len = static_cast<std::uint8_t>(n < kKeyLen ? n : kKeyLen);
    std::memcpy(key, k, len);
    std::memcpy(record_head, rec, sizeof record_head);
  }
};

// A walk's result: the entries in order, folded into a hash, and their number.
struct WalkResult {
  std::uint64_t hash = 1469598103934665603ull;
  std::int64_t entries = 0;
  bool records_match = true;  // every record read belonged to its entry

  void Add(const std::string_view key, std::int32_t ref) {
    for (const char c : key) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((static_cast<std::uint32_t>(ref) >> (8 * i)) & 0xFF)) * 1099511628211ull;
    ++entries;
  }
  void Add(const WalkEntry& e) {
    Add(std::string_view(e.key, e.len), e.ref);
    if (RecordRef(e.record_head) != e.ref || std::memcmp(e.record_head + 8, e.key, e.len) != 0) records_match = false;
  }
};

class Store {
 public:
  virtual ~Store() = default;
  virtual const char* name() const = 0;
  // Makes new, empty files (removing old ones) and opens them.
  virtual void Create() = 0;
  virtual void Open() = 0;
  // Closes, so that everything done has reached the files.
  virtual void Close() = 0;
  // Around the operations of one phase (one pass of finds, one walk, all
  // the inserts or all the deletes): a store that runs a phase as one
  // transaction begins and commits it here.
  virtual void BeginPhase() {}
  virtual void EndPhase() {}
  // Each call is one operation: for a durable store it is done when it
  // returns.
  virtual void Insert(std::int32_t ref, const std::string& key, const std::vector<std::uint8_t>& rec) = 0;
  // Finds the record of `key` into `rec`; false when not found.
  virtual bool Find(const std::string& key, std::int32_t& ref, std::vector<std::uint8_t>& rec) = 0;
  // Visits every entry in key order, reading its record; `out` has room
  // for every entry (no allocation while the walk is timed).
  virtual void Walk(std::vector<WalkEntry>& out, std::vector<std::uint8_t>& rec) = 0;
  virtual void Delete(std::int32_t ref, const std::string& key) = 0;
  virtual std::int64_t Count() = 0;
  virtual IoCounts Io() const = 0;
  // A failure of the store is fatal for the benchmark.
  [[noreturn]] static void Fail(const std::string& what);
};

}  // namespace medl::bench
