// What the benchmark ran on: the processor, memory, system and compiler,
// and the kind of file system of the folder it works in.
#pragma once

#include <string>

namespace medl::bench {

std::string MachineDescription();

// The file system of `folder` by its statfs magic; `in_memory` is set for
// tmpfs and ramfs, where a sync costs nothing.
std::string FileSystemOf(const std::string& folder, bool& in_memory);

}  // namespace medl::bench
