// The current buffers: one process-wide record per kind on which every
// operation works, five history copies of each of the recent member,
// competition and team records, and the state tables that go with them.
// Also the parking of the member filter and the members per fee category.
#pragma once

#include <array>
#include <cstdint>

#include "model/gudefs.h"

namespace medl {

// A state table: [0] changed flag, [1] record number in the buffer (0 =
// none), [2] ring position 1..5, [3..7] record numbers of history slots 1..5.
using StateTable = std::array<std::int32_t, 8>;
namespace state {
constexpr int kChanged = 0;
constexpr int kRecNr = 1;
constexpr int kRingPos = 2;
constexpr int HistorySlot(int slot) { return 2 + slot; }  // slot 1..5
}  // namespace state

constexpr int kHistoryCopies = 5;
template <class Rec>
using History = IndexedArray<Rec, 1, kHistoryCopies>;

extern InfoRec CurInfo;
extern InfoRec SavedInfo;  // the club record as last read or stored
extern MedlRec CurMedl;
extern AnmRec CurAnm;
extern LagRec CurLag;
extern History<MedlRec> MedlHistory;
extern History<AnmRec> AnmHistory;
extern History<LagRec> LagHistory;
extern StateTable InfoState;
extern StateTable MedlState;
extern StateTable AnmState;
extern StateTable LagState;

// Back to the state at process start: all buffers and history copies zero,
// the state tables zero and no member filter parked. For tests and start-up.
void ResetRecords();

// Copies the current buffer into its history ring under recNr; a number
// already held reuses its slot, -1 always takes the next slot.
void CacheMedlRec(std::int32_t recNr);
void CacheAnmRec(std::int32_t recNr);
void CacheLagRec(std::int32_t recNr);

// Parks the member filter of CurInfo and clears it, so that a caller can pick
// members by its own selection: SortO set, birth-year condition, category and
// extra filter flags cleared, and with mode 1 or 2 the sort order too.
// RestoreFilter puts back the most recently parked filter; saves nest.
void SaveFilter(int mode);
void RestoreFilter();
int ParkedFilters();  // how many saves wait for their restore

// Fee categories of CurInfo for avgkod of CurMedl.
int FindCategory();      // 1..5 whose Name equals avgkod, else -1
int FindFreeCategory();  // first 1..5 with an empty Name, else -1
void CategoryAddMember();     // counts CurMedl (creating its category when free; else in 5)
void CategoryRemoveMember();  // uncounts CurMedl (from 5 when its code has no category)

// Saturating 16-bit counting, for counters kept in 16-bit fields.
std::int16_t AddClamped16(std::int16_t value, int step);

// The entry statistics cell of a season 1..10 and category 0..5 of a club
// record, or nullptr when either is out of range.
CategoryAnmRec* CategoryAnmCell(InfoRec& rec, int season, int category);

// The entry statistics of CurInfo's current season (categories 0..5), taken
// when made, to be put back as they were (nothing without a season).
class SeasonStatsCopy {
 public:
  SeasonStatsCopy();
  void Restore() const;
  // Whether CurInfo's statistics of that season differ from the copy.
  bool Changed() const;

 private:
  int season_;
  std::array<CategoryAnmRec, kCategories + 1> cells_{};
};

}  // namespace medl
