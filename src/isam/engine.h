// Process-wide state of the record-file engine: whether it runs, its
// locking mode, the page buffer pool and the list of open blocks. The engine
// is used from one thread.
#pragma once

#include <vector>

#include "isam/pagecache.h"
#include "isam/reccache.h"

namespace medl::isam {

// The record cache made at every start unless SetRecordCacheBytes says
// otherwise: room for the club's whole member file.
constexpr std::size_t kDefaultRecordCacheBytes = 2 << 20;

struct EngineState {
  bool started = false;
  int network_mode = 0;
  PageCache cache;
  RecordCache records;
  std::size_t record_cache_bytes = kDefaultRecordCacheBytes;
  std::vector<FileBlock*> open_blocks;  // in the order they were opened
  // The block the entry check last found among the open blocks (none once
  // it leaves them), so that calls on one block do not search the list.
  const FileBlock* checked_block = nullptr;
};

extern constinit EngineState g_engine;
inline EngineState& Engine() { return g_engine; }
inline PageCache& Cache() { return Engine().cache; }

}  // namespace medl::isam
