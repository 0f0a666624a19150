// The record-file engine as a store of the benchmark: one block with one
// duplicates index of key length 30, driven through the Efiler facade. Its
// file operations are the system's, counted on the way.
#pragma once

#include <memory>
#include <string>

#include "workload.h"

namespace medl::bench {

struct EngineSettings {
  std::string folder;
  int page_buffers = 200;
  bool save_mode = true;  // every call logged and written through
};

std::unique_ptr<Store> MakeEngineStore(const EngineSettings& settings);

// Starts and stops the engine (once for the whole run).
void StartEngine(int page_buffers, std::size_t record_cache_bytes);
void StopEngine();

}  // namespace medl::bench
