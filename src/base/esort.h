// The in-memory sort: up to 8,192 items of 48 bytes per level, keyed by a
// length-prefixed text of up to 43 characters at byte 4 (bytes 0 .. 3 are the
// caller's, as a rule a record reference). Levels nest up to five deep and
// work last-in first-out; every SortInit, also a refused one, is paired with
// one SortDone.
//
//   if (SortInit(n)) { for (...) SortAdd(item); SortRun(); ... SortGet(item); }
//   SortDone();
//
// Keys compare byte by byte as unsigned values, a proper prefix first; equal
// keys come back in no defined order. The sort lets pending events run
// every tenth step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace medl {

constexpr int kSortLevels = 5;
constexpr std::int32_t kSortMaxItems = 8192;
constexpr std::size_t kSortItemSize = 48;
constexpr std::size_t kSortKeyMax = 43;

using SortItem = std::array<std::uint8_t, kSortItemSize>;

// An item with a reference and a key (cut to 43 characters).
SortItem MakeSortItem(std::int32_t ref, std::string_view key);
std::int32_t SortItemRef(const SortItem& item);
std::string SortItemKey(const SortItem& item);

// Opens a level for at most max items; true when it can be used. A refused
// level (too many items, too little memory) stays open empty and takes no
// items; a sixth level opens nothing. Either way SortDone closes it.
bool SortInit(std::int32_t max);
// Copies the item in; ignored once the level holds its maximum.
void SortAdd(const SortItem& item);
// Sorts the added items; reading starts at the first.
void SortRun();
// The next item in key order, or a zeroed item when none is left.
void SortGet(SortItem& item);
// Closes the innermost level. Nothing when no level is open.
void SortDone();

// For tests: the number of open levels (refused ones included).
int SortLevel();
void ResetSort();

}  // namespace medl
