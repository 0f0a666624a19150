/*
 * Keeps up to five nested sort levels as a stack of item vectors in file state. SortInit pushes a
 * level after its size and memory checks, SortAdd appends to the innermost level, SortRun sorts it
 * in place by key, SortGet hands its items out in order, and SortDone pops it. g_level also counts
 * refused sixth and deeper levels. For those, Innermost yields nullptr, so any add, run or get on
 * them does nothing.
 */
#include "base/esort.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/msgnumbers.h"
#include "base/services.h"

namespace medl {
namespace {

// count and limit change meaning at SortRun: with 10 items added, count 10 becomes limit 10 and
// count restarts at 0 as the read position.
struct Level {
  std::vector<SortItem> items;  // positions 1 .. n are items[0 .. n - 1]
  int memory_state = 0;         // 0 allocated, 4 refused by the memory check
  std::int32_t count = 0;       // items added; after SortRun, the read position
  std::int32_t limit = 0;       // the maximum; after SortRun, the number of items
};

// Levels 1 .. 5; a sixth and deeper SortInit is only counted.
std::vector<Level> g_levels;
// Counts every open level, refused ones too. g_levels holds at most the first five, so the two
// differ once g_level passes 5.
int g_level = 0;

std::string_view KeyOf(const SortItem& item) {
  // The length byte at 4 is capped at 43, so a key never reads past byte 47.
  const std::size_t len = std::min<std::size_t>(item[4], kSortKeyMax);
  return {reinterpret_cast<const char*>(item.data() + 5), len};
}

bool KeyLess(const SortItem& a, const SortItem& b) {
  std::string_view ka = KeyOf(a), kb = KeyOf(b);
  const std::size_t n = std::min(ka.size(), kb.size());
  const int c = std::memcmp(ka.data(), kb.data(), n);  // unsigned bytes
  // When the common bytes match, the shorter key sorts first: "AB" before "ABC".
  return c != 0 ? c < 0 : ka.size() < kb.size();
}

void QuickSort(std::vector<SortItem>& items, std::int32_t lo, std::int32_t hi) {
  auto at = [&items](std::int32_t pos) -> SortItem& { return items[static_cast<std::size_t>(pos - 1)]; };
  // The pivot is a copy, so the swaps below cannot change the value the two scans compare against.
  const SortItem pivot = at((lo + hi) / 2);
  std::int32_t i = lo, j = hi;
  do {
    while (KeyLess(at(i), pivot)) ++i;
    while (KeyLess(pivot, at(j))) --j;
    if (i <= j) {
      std::swap(at(i), at(j));
      ++i;
      --j;
    }
    if (i % 10 == 0) Events().ProcessEvents();
  } while (i <= j);
  if (lo < j) QuickSort(items, lo, j);
  if (i < hi) QuickSort(items, i, hi);
}

Level* Innermost() {
  if (g_level < 1 || g_level > kSortLevels) return nullptr;
  return &g_levels.back();
}

}  // namespace

SortItem MakeSortItem(std::int32_t ref, std::string_view key) {
  SortItem item{};
  coding::PutI32(item.data(), ref);
  const std::size_t len = std::min(key.size(), kSortKeyMax);
  item[4] = static_cast<std::uint8_t>(len);
  std::memcpy(item.data() + 5, key.data(), len);
  return item;
}

std::int32_t SortItemRef(const SortItem& item) { return coding::GetI32(item.data()); }

std::string SortItemKey(const SortItem& item) { return std::string(KeyOf(item)); }

bool SortInit(std::int32_t max) {
  if (g_level >= kSortLevels) {
    MsgTxt(kMsgInfoBox, W("För många olika sorteringar pågående under samma tid. Max:") + IntStr(kSortLevels, 2));
    ++g_level;  // counted, so that its SortDone does not close the caller's level
    return false;
  }
  ++g_level;
  g_levels.emplace_back();
  Level& level = g_levels.back();
  if (max > kSortMaxItems) {
    MsgTxt(kMsgInfoBox, W("Antal element för stort! Max:") + IntStr(kSortMaxItems, 5));
    return false;  // open without room: it takes no items
  }
  // A negative max reserves nothing and leaves a limit of 0, so the level takes no items.
  const std::int32_t wanted = std::max<std::int32_t>(max, 0);
  if (!EnoughMem(kSortMaxItems * sizeof(void*)) ||
      !EnoughMem(static_cast<std::int64_t>(wanted) * static_cast<std::int64_t>(kSortItemSize))) {
    level.memory_state = 4;
    MsgTxt(kMsgInfoBox, W("Minnet räcker inte för sortering"));
    return false;
  }
  level.items.reserve(static_cast<std::size_t>(wanted));
  level.limit = wanted;
  return true;
}

void SortAdd(const SortItem& item) {
  Level* level = Innermost();
  if (!level || level->count >= level->limit) return;
  ++level->count;
  level->items.push_back(item);
}

void SortRun() {
  Level* level = Innermost();
  if (!level) return;
  level->limit = level->count;
  level->count = 0;
  if (level->limit >= 2) QuickSort(level->items, 1, level->limit);
}

void SortGet(SortItem& item) {
  Level* level = Innermost();
  if (!level || level->count >= level->limit) {
    item.fill(0);
    return;
  }
  ++level->count;
  SortItem& held = level->items[static_cast<std::size_t>(level->count - 1)];
  item = held;
  held.fill(0);  // handed out
}

void SortDone() {
  if (g_level <= 0) return;
  // Levels past the fifth were only counted and have no entry in g_levels, so for them only the
  // count drops.
  if (g_level <= kSortLevels) g_levels.pop_back();
  --g_level;
}

int SortLevel() { return g_level; }

void ResetSort() {
  g_levels.clear();
  g_level = 0;
}

}  // namespace medl
