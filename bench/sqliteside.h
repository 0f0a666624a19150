// SQLite as a store of the benchmark: one table with the record as a blob
// and its key in an index that admits duplicates, reached through prepared
// statements that are reused. Its files go through a VFS that wraps the
// default one and counts the syncs, reads and writes.
#pragma once

#include <memory>
#include <string>

#include "workload.h"

namespace medl::bench {

// How SQLite keeps its file: without journal or syncs (fast), or durable
// when a statement returns, with a rollback journal or a write-ahead log.
enum class SqliteJournal { kOff, kTruncate, kWal };

struct SqliteSettings {
  std::string folder;
  int cache_kib = 474;  // the page cache, in KiB
  SqliteJournal journal = SqliteJournal::kTruncate;  // kOff: synchronous=OFF, else FULL
  // The whole of a phase in one transaction, instead of one per statement.
  bool one_transaction_per_phase = false;
};

// A short name of the settings, for tables and file names: "per statement",
// "one transaction", "TRUNCATE", "WAL".
std::string SqliteModeName(const SqliteSettings& settings);

std::unique_ptr<Store> MakeSqliteStore(const SqliteSettings& settings);

// The settings the store runs with, as SQLite reports them.
std::string SqliteDescription(const SqliteSettings& settings);
const char* SqliteVersion();

// The plans of the walk and the find, as EXPLAIN QUERY PLAN gives them; the
// walk must need no sort and the find must search the index.
std::string SqlitePlanCheck(const SqliteSettings& settings, bool& ok);

}  // namespace medl::bench
