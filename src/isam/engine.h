// Process-wide state of the record-file engine: whether it runs, its
// locking mode, the page buffer pool and the list of open blocks. The engine
// is used from one thread.
#pragma once

#include <vector>

#include "isam/pagecache.h"

namespace medl::isam {

struct EngineState {
  bool started = false;
  int network_mode = 0;
  PageCache cache;
  std::vector<FileBlock*> open_blocks;  // in the order they were opened
};

EngineState& Engine();
inline PageCache& Cache() { return Engine().cache; }

}  // namespace medl::isam
