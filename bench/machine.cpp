/*
 * Describes the benchmark machine in one line, from /proc/cpuinfo, /proc/meminfo, uname, sysconf
 * and the compiler's version macro, and names a folder's file system by its statfs type.
 */
#include "machine.h"

#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace medl::bench {

namespace {

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    // This is a prefix test. The first "model name" line wins, and substr skips the ": " after the
    // colon.
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown processor";
}

std::string MemoryTotal() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long kib = 0;
  in >> key >> kib;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f GiB", static_cast<double>(kib) / (1024.0 * 1024.0));
  return buf;
}

}  // namespace

std::string MachineDescription() {
  utsname u{};
  uname(&u);
  std::string out = CpuModel() + ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " cores, " + MemoryTotal() +
                    "; " + u.sysname + " " + u.release + " " + u.machine + "; compiler " + __VERSION__;
#ifdef NDEBUG
  out += ", optimised build";
#else
  out += ", debug build (assertions on)";
#endif
  return out;
}

std::string FileSystemOf(const std::string& folder, bool& in_memory) {
  struct statfs st {};
  in_memory = false;
  // in_memory is already false when statfs fails.
  if (statfs(folder.c_str(), &st) != 0) return "unknown (statfs failed)";
  const auto magic = static_cast<unsigned long>(st.f_type);
  const char* name = nullptr;
  switch (magic) {
    case 0x01021994: name = "tmpfs"; in_memory = true; break;
    case 0x858458f6: name = "ramfs"; in_memory = true; break;
    case 0xEF53: name = "ext2/ext3/ext4"; break;
    case 0x58465342: name = "xfs"; break;
    case 0x9123683E: name = "btrfs"; break;
    case 0x794c7630: name = "overlayfs"; break;
    case 0x2FC12FC1: name = "zfs"; break;
    case 0xF2F52010: name = "f2fs"; break;
    default: break;
  }
  char buf[96];
  // Types not listed above print as "other" with their hex value.
  std::snprintf(buf, sizeof buf, "%s (statfs type 0x%lx)", name ? name : "other", magic);
  return buf;
}

}  // namespace medl::bench
