/*
 * Holds the process-wide record buffers, their history rings and state tables, a stack of parked
 * member filters, and the per-category member counts of CurInfo. Cache copies a buffer into its
 * ring, placing it by the numbers in the state table. SaveFilter and RestoreFilter push and pop
 * the stack in pairs. SeasonStatsCopy takes a season's entry statistics from CurInfo at
 * construction and can later compare or put them back.
 */
#include "model/gubuffers.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace medl {

InfoRec CurInfo;
InfoRec SavedInfo;
MedlRec CurMedl;
AnmRec CurAnm;
LagRec CurLag;
History<MedlRec> MedlHistory;
History<AnmRec> AnmHistory;
History<LagRec> LagHistory;
StateTable InfoState{};
StateTable MedlState{};
StateTable AnmState{};
StateTable LagState{};

namespace {

// One parked member filter.
struct ParkedFilter {
  // Categories 1..5 are kept at 0..4 and sort positions 1..10 at 0..9.
  bool SortO = false;
  Strng_3 persfilter;
  std::array<bool, 5> categoryFilter{};
  std::array<bool, 5> xfilter{};
  std::array<std::int8_t, 10> sortOrdn{};
};

// Saves nest: a pick inside a pick must not lose the club's own filter,
// which the next write-back of the club record would store.
std::vector<ParkedFilter>& FilterStack() {
  // A function-local static, built on first use.
  static std::vector<ParkedFilter> stack;
  return stack;
}

template <class Rec>
void Cache(const Rec& current, History<Rec>& ring, StateTable& st, std::int32_t recNr) {
  // The last slot holding recNr is reused. Otherwise the ring position moves on: 5 wraps to 1, and
  // a fresh table's 0 also goes to 1. A -1 always takes the next position, even when a slot
  // already holds -1.
  int slot = 0;
  for (int i = 1; i <= kHistoryCopies; ++i)
    if (st[state::HistorySlot(i)] == recNr) slot = i;
  if (slot == 0 || recNr == -1) {
    int pos = st[state::kRingPos] + 1;
    if (pos < 1 || pos > kHistoryCopies) pos = 1;
    st[state::kRingPos] = pos;
    slot = pos;
  }
  st[state::HistorySlot(slot)] = recNr;
  ring[slot] = current;
}

// Counts one member more (+1) or less (-1) in category c and the totals.
void CountInCategory(int c, int step) {
  // The category's sum is recomputed as Count × medlavg, and the total moves by the difference:
  // going from 3 to 4 members at 100 adds 100 to both sums.
  CategoryRec& cat = CurInfo.Category[c];
  CategoryRec& totals = CurInfo.Category[0];
  cat.Count = AddClamped16(cat.Count, step);
  const double old = cat.sumavg;
  cat.sumavg = cat.Count * cat.medlavg;
  totals.Count = AddClamped16(totals.Count, step);
  totals.sumavg = totals.sumavg - old + cat.sumavg;
}

}  // namespace

void ResetRecords() {
  CurInfo = {};
  SavedInfo = {};
  CurMedl = {};
  CurAnm = {};
  CurLag = {};
  MedlHistory = {};
  AnmHistory = {};
  LagHistory = {};
  InfoState = {};
  MedlState = {};
  AnmState = {};
  LagState = {};
  FilterStack().clear();
}

void CacheMedlRec(std::int32_t recNr) { Cache(CurMedl, MedlHistory, MedlState, recNr); }
void CacheAnmRec(std::int32_t recNr) { Cache(CurAnm, AnmHistory, AnmState, recNr); }
void CacheLagRec(std::int32_t recNr) { Cache(CurLag, LagHistory, LagState, recNr); }

void SaveFilter(int mode) {
  ParkedFilter saved;
  saved.SortO = CurInfo.SortO;
  // Each value is saved before it is cleared. The sort order is saved in every mode but cleared
  // only in modes 1 and 2.
  CurInfo.SortO = true;
  saved.persfilter = CurInfo.persfilter;
  CurInfo.persfilter = "";
  for (int i = 1; i <= 5; ++i) {
    saved.categoryFilter[i - 1] = CurInfo.Category[i].filter;
    saved.xfilter[i - 1] = CurInfo.xfilter[i];
    CurInfo.Category[i].filter = false;
    CurInfo.xfilter[i] = false;
  }
  for (int i = 1; i <= 10; ++i) {
    saved.sortOrdn[i - 1] = CurInfo.SortOrdn[i];
    if (mode == 1 || mode == 2) CurInfo.SortOrdn[i] = 0;
  }
  FilterStack().push_back(saved);
}

void RestoreFilter() {
  auto& stack = FilterStack();
  if (stack.empty()) return;  // nothing parked: the filter in use stays
  const ParkedFilter saved = stack.back();
  stack.pop_back();
  CurInfo.SortO = saved.SortO;
  CurInfo.persfilter = saved.persfilter;
  for (int i = 1; i <= 5; ++i) {
    CurInfo.Category[i].filter = saved.categoryFilter[i - 1];
    CurInfo.xfilter[i] = saved.xfilter[i - 1];
  }
  for (int i = 1; i <= 10; ++i) CurInfo.SortOrdn[i] = saved.sortOrdn[i - 1];
}

int ParkedFilters() { return static_cast<int>(FilterStack().size()); }

int FindCategory() {
  // The first match wins; an empty avgkod matches a category without a name.
  for (int i = 1; i <= kCategories; ++i)
    if (CurInfo.Category[i].Name == CurMedl.avgkod) return i;
  return -1;
}

int FindFreeCategory() {
  for (int i = 1; i <= kCategories; ++i)
    if (CurInfo.Category[i].Name.empty()) return i;
  return -1;
}

void CategoryAddMember() {
  int c = FindCategory();
  // An unknown code names the first free category; with none free it is counted in category
  // kCategories. Removing a member never frees a name.
  if (c < 1) {
    c = FindFreeCategory();
    if (c >= 1)
      CurInfo.Category[c].Name = CurMedl.avgkod;
    else
      c = kCategories;
  }
  CountInCategory(c, +1);
}

void CategoryRemoveMember() {
  int c = FindCategory();
  if (c < 1) c = kCategories;
  CountInCategory(c, -1);
}

std::int16_t AddClamped16(std::int16_t value, int step) {
  // Summed in int so that nothing overflows: 32767 plus 1 stays 32767.
  const int sum = value + step;
  return static_cast<std::int16_t>(std::clamp(sum, int{std::numeric_limits<std::int16_t>::min()},
                                              int{std::numeric_limits<std::int16_t>::max()}));
}

CategoryAnmRec* CategoryAnmCell(InfoRec& rec, int season, int category) {
  if (season < 1 || season > kSeasons || category < 0 || category > kCategories) return nullptr;
  return &rec.CategoryAnm[season][category];
}

// The season is fixed at construction, so Restore and Changed use it even if anmval changes later.
// Out of range, the cells stay zero, Restore writes nothing and Changed is false.
SeasonStatsCopy::SeasonStatsCopy() : season_(CurInfo.anmval) {
  for (int c = 0; c <= kCategories; ++c)
    if (const CategoryAnmRec* cell = CategoryAnmCell(CurInfo, season_, c)) cells_[static_cast<std::size_t>(c)] = *cell;
}

void SeasonStatsCopy::Restore() const {
  for (int c = 0; c <= kCategories; ++c)
    if (CategoryAnmRec* cell = CategoryAnmCell(CurInfo, season_, c)) *cell = cells_[static_cast<std::size_t>(c)];
}

bool SeasonStatsCopy::Changed() const {
  for (int c = 0; c <= kCategories; ++c)
    if (const CategoryAnmRec* cell = CategoryAnmCell(CurInfo, season_, c);
        cell != nullptr && !(*cell == cells_[static_cast<std::size_t>(c)]))
      return true;
  return false;
}

}  // namespace medl
