// SQLite as a store of the benchmark: one table with the record as a blob
// and its key in an index that admits duplicates, reached through prepared
// statements that are reused. Its files go through a VFS that wraps the
// default one and counts the syncs, reads and writes.
#pragma once

#include <memory>
#include <string>

#include "workload.h"

namespace medl::bench {

struct SqliteSettings {
  std::string folder;
  int cache_kib = 474;  // the page cache, in KiB
  bool durable = true;  // journal_mode=TRUNCATE, synchronous=FULL; else both OFF
};

std::unique_ptr<Store> MakeSqliteStore(const SqliteSettings& settings);

// The settings the store runs with, as SQLite reports them.
std::string SqliteDescription(const SqliteSettings& settings);
const char* SqliteVersion();

// The plans of the walk and the find, as EXPLAIN QUERY PLAN gives them; the
// walk must need no sort and the find must search the index.
std::string SqlitePlanCheck(const SqliteSettings& settings, bool& ok);

}  // namespace medl::bench
