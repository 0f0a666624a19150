/*
 * Builds the about box's texts: the version, the build line and a five-line memory summary
 * formatted into a fixed buffer. The helpers turn byte counts into whole megabytes and pairs of
 * available and total bytes into a used percentage.
 */
#include "forms/dialogs/about32.h"

#include <cstdio>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"

#ifndef MEDL_VERSION
// Without a version given to the build, the text is "0", which shows as "ver 0".
#define MEDL_VERSION "0"
#endif

namespace medl {

namespace {

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

double UsedPercent(std::int64_t avail, std::int64_t total) {
  // A total of zero or less gives 0 instead of dividing; 1 GB free of 4 GB gives 75.
  return total > 0 ? (1.0 - static_cast<double>(avail) / static_cast<double>(total)) * 100.0 : 0.0;
}

// Integer division truncates; 1.5 MB worth of bytes gives 1.
long long Megabytes(std::int64_t bytes) { return static_cast<long long>(bytes / kMegabyte); }

}  // namespace

std::string ProgramVersion() { return MEDL_VERSION; }

std::string MemorySummary(const MemoryTotals& t, std::int64_t lowest_phys_left, std::int64_t lowest_virtual_left) {
  char text[512];
  // snprintf stops at the buffer's end and always ends the text with a terminator.
  std::snprintf(text, sizeof text,
                "system %d%% av totalt %lldmb\r\npagefile %2.0f%% av totalt %lldmb\r\nvirtual %2.0f%% av totalt "
                "%lldmb\r\nsystemleft %2.0fmb\r\ntotalleft %2.0fmb",
                t.load_percent, Megabytes(t.total_phys), UsedPercent(t.avail_swap, t.total_swap),
                Megabytes(t.total_swap), UsedPercent(t.avail_virtual, t.total_virtual), Megabytes(t.total_virtual),
                static_cast<double>(lowest_phys_left) / kMegabyte, static_cast<double>(lowest_virtual_left) / kMegabyte);
  return text;
}

TAboutBox::TAboutBox()
    : caption_(AppTitle),
      product_(AppName),
      version_("ver " + ProgramVersion()),
      maker_(W("Vorp programvara, bygge ") + kBuildNumber),
      comments_(MemorySummary(MemoryStatus().Totals(), LowestPhysMemLeft(), LowestVirtualMemLeft())) {}

}  // namespace medl
