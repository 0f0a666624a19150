/*
 * Tests the process-wide record buffers: the five-slot history ring kept for each record kind, the
 * parking of the club's filter around a pick, the member counts per fee category and the bounds of
 * the season statistics cells. Every test reads and writes the global buffers (CurMedl, CurAnm,
 * CurLag, CurInfo) and their state tables directly. Tests that loop over several cases call
 * ResetRecords at the top of each turn, so one case starts from the same buffers as the next.
 */
#include "model/gubuffers.h"

#include "kit/processtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace medl {
namespace {

class Buffers : public test::ProcessTest {
 protected:
  // The buffers, state tables and parked filters are globals shared by every test; without this
  // reset one test's rings, parked filters or counts would carry over into the next.
  void TearDown() override { ResetProcessState(); }
};

// The three rings run one algorithm; each is driven through its own buffer.
struct Ring {
  const char* name;
  // Copies the kind's current buffer into its history under the given record number.
  void (*cache)(std::int32_t);
  void (*mark)(int);       // puts a distinctive value into the current buffer
  int (*markOf)(int slot);  // reads it back from a history slot
  // The kind's state table; the test reads its ring position and history slot numbers, and also
  // writes slot numbers directly to set up a duplicate or a -1.
  StateTable* state;
};

const std::vector<Ring>& Rings() {
  // Built once as a function-local static; each mark uses a field every buffer of its kind has
  // (the running number, or the time of the last team row), so a slot's copy can be told from the
  // others.
  static const std::vector<Ring> rings = {
      {"member", CacheMedlRec, [](int v) { CurMedl.iLnr = v; }, [](int s) { return int{MedlHistory[s].iLnr}; },
       &MedlState},
      {"competition", CacheAnmRec, [](int v) { CurAnm.iLnr = static_cast<std::int16_t>(v); },
       [](int s) { return int{AnmHistory[s].iLnr}; }, &AnmState},
      {"team", CacheLagRec, [](int v) { CurLag.L[20].ltid = v; }, [](int s) { return int{LagHistory[s].L[20].ltid}; },
       &LagState},
  };
  return rings;
}

TEST_F(Buffers, HistoryRingReusesANumbersSlotAndWrapsAfterFive) {
  for (const Ring& r : Rings()) {
    ResetRecords();
    StateTable& st = *r.state;
    r.mark(-100);
    r.cache(-1);  // as at start: slot 1 holds the initial buffer
    // Numbers 1 to 4 go into slots 2 to 5, each new number moving the ring on by one, so the
    // position ends at 5.
    for (int n = 1; n <= 4; ++n) {
      r.mark(n * 10);
      r.cache(n);
    }
    EXPECT_EQ(st[state::kRingPos], 5) << r.name;
    EXPECT_EQ(r.markOf(1), -100) << r.name;
    EXPECT_EQ(st[state::HistorySlot(1)], -1) << r.name;

    r.mark(21);  // record 2 again: its slot (3) takes the new copy, the ring stands
    r.cache(2);
    EXPECT_EQ(st[state::kRingPos], 5) << r.name;
    EXPECT_EQ(r.markOf(3), 21) << r.name;

    r.mark(50);  // a sixth number overwrites slot 1
    r.cache(5);
    EXPECT_EQ(st[state::kRingPos], 1) << r.name;
    EXPECT_EQ(st[state::HistorySlot(1)], 5) << r.name;
    EXPECT_EQ(r.markOf(1), 50) << r.name;
    // After the wrap, slots 2 to 5 still hold numbers 1 to 4, in the order they were cached.
    for (int s = 2; s <= 5; ++s) EXPECT_EQ(st[state::HistorySlot(s)], s - 1) << r.name;

    r.mark(-2);  // -1 never reuses a slot, even one that holds -1
    // Slot 4 is made to claim -1: the -1 copy still goes to the next ring slot, 2, and slot 4
    // keeps its copy of record 3 with mark 30.
    st[state::HistorySlot(4)] = -1;
    r.cache(-1);
    EXPECT_EQ(st[state::kRingPos], 2) << r.name;
    EXPECT_EQ(r.markOf(2), -2) << r.name;
    EXPECT_EQ(r.markOf(4), 30) << r.name;

    st[state::HistorySlot(3)] = 7;  // a number held twice uses the later slot
    st[state::HistorySlot(5)] = 7;
    r.mark(77);
    r.cache(7);
    EXPECT_EQ(r.markOf(5), 77) << r.name;
    // Slot 3 keeps the copy of record 2 made earlier with mark 21, and the position does not move,
    // because a held number reuses its slot.
    EXPECT_EQ(r.markOf(3), 21) << r.name;
    EXPECT_EQ(st[state::kRingPos], 2) << r.name;
  }
}

// Every field set here differs from what SaveFilter leaves: odd categories and the first two extra
// filters are on, and every third sort field is negated.
void SetFilter(InfoRec& r) {
  r.SortO = false;
  r.persfilter = "<60";
  for (int i = 1; i <= 5; ++i) {
    r.Category[i].filter = i % 2 == 1;
    r.xfilter[i] = i <= 2;
  }
  // i % 3 == 0 gives -3, -6 and -9; the other fields hold their own index.
  for (int i = 1; i <= 10; ++i) r.SortOrdn[i] = static_cast<std::int8_t>(i % 3 == 0 ? -i : i);
}

bool SortCleared(const InfoRec& r) {
  for (int i = 1; i <= 10; ++i)
    if (r.SortOrdn[i] != 0) return false;
  return true;
}

TEST_F(Buffers, SaveFilterClearsTheFilterAndRestoreBringsItBack) {
  // Modes 1 and 2 also clear the sort order, while modes 0 and 3 keep it, as the branch below
  // checks.
  for (int mode : {0, 1, 2, 3}) {
    ResetRecords();
    SetFilter(CurInfo);
    const InfoRec before = CurInfo;
    SaveFilter(mode);
    EXPECT_TRUE(CurInfo.SortO);
    EXPECT_TRUE(CurInfo.persfilter.empty());
    for (int i = 1; i <= 5; ++i) {
      EXPECT_FALSE(CurInfo.Category[i].filter) << mode;
      EXPECT_FALSE(CurInfo.xfilter[i]) << mode;
    }
    if (mode == 1 || mode == 2) {
      EXPECT_TRUE(SortCleared(CurInfo)) << mode;
    } else {
      EXPECT_EQ(CurInfo.SortOrdn, before.SortOrdn) << mode;
    }
    RestoreFilter();
    // Whatever the mode cleared, one restore gives back the whole club record, and nothing stays
    // parked.
    EXPECT_TRUE(CurInfo == before) << mode;
    EXPECT_EQ(ParkedFilters(), 0);
  }
}

// A pick inside a pick: the inner restore gives back the outer pick's
// cleared filter, the outer restore the club's own.
TEST_F(Buffers, NestedFilterSavesRestoreTheClubsOwnFilter) {
  SetFilter(CurInfo);
  const InfoRec club = CurInfo;
  SaveFilter(0);
  const InfoRec outerPick = CurInfo;
  // Mode 0 kept the sort order of the outer pick; the inner save with mode 1 parks that state and
  // clears the sort.
  SaveFilter(1);
  EXPECT_EQ(ParkedFilters(), 2);
  EXPECT_TRUE(SortCleared(CurInfo));
  RestoreFilter();
  EXPECT_TRUE(CurInfo == outerPick);
  RestoreFilter();
  EXPECT_TRUE(CurInfo == club);

  RestoreFilter();  // nothing parked: the filter in use stays
  EXPECT_TRUE(CurInfo == club);
}

class Categories : public Buffers {
 protected:
  // Names categories 1, 3 and 5 with fees 100, 50 and 25, and leaves 2 and 4 unnamed for the tests
  // of unknown codes.
  void SetUp() override {
    Buffers::SetUp();
    CurInfo.Category[1].Name = "AB";
    CurInfo.Category[1].medlavg = 100;
    CurInfo.Category[3].Name = "JU";
    CurInfo.Category[3].medlavg = 50;
    CurInfo.Category[5].Name = "ZZ";
    CurInfo.Category[5].medlavg = 25;
  }
  void Add(const char* code) {
    CurMedl.avgkod = code;
    CategoryAddMember();
  }
  void Remove(const char* code) {
    CurMedl.avgkod = code;
    CategoryRemoveMember();
  }
  // Each category's sum must equal its count times its fee, and row 0 must hold the totals of rows
  // 1 to 5.
  void ExpectTotalsAddUp() {
    int count = 0;
    double sum = 0;
    for (int c = 1; c <= 5; ++c) {
      count += CurInfo.Category[c].Count;
      sum += CurInfo.Category[c].sumavg;
      EXPECT_DOUBLE_EQ(CurInfo.Category[c].sumavg, CurInfo.Category[c].Count * CurInfo.Category[c].medlavg);
    }
    EXPECT_EQ(CurInfo.Category[0].Count, count);
    EXPECT_DOUBLE_EQ(CurInfo.Category[0].sumavg, sum);
  }
};

TEST_F(Categories, MembersAreCountedByTheirFeeCode) {
  Add("ZZ");
  EXPECT_EQ(CurInfo.Category[5].Count, 1);
  Add("AB");
  Add("AB");
  Add("JU");
  EXPECT_EQ(CurInfo.Category[1].Count, 2);
  EXPECT_DOUBLE_EQ(CurInfo.Category[1].sumavg, 200);
  EXPECT_EQ(CurInfo.Category[0].Count, 4);
  // 275 is 2*100 + 50 + 25; removing one AB member below takes 100 off, leaving 175.
  EXPECT_DOUBLE_EQ(CurInfo.Category[0].sumavg, 275);
  ExpectTotalsAddUp();

  Remove("AB");
  EXPECT_EQ(CurInfo.Category[1].Count, 1);
  EXPECT_DOUBLE_EQ(CurInfo.Category[0].sumavg, 175);
  ExpectTotalsAddUp();
}

TEST_F(Categories, AnUnknownCodeCreatesItsCategoryInTheFirstFreeSlot) {
  CurMedl.avgkod = "NY";
  // -1 means no category carries the code; 2 is the first unnamed slot, so NY is named there, and
  // the next unknown code, N2, goes to 4.
  EXPECT_EQ(FindCategory(), -1);
  EXPECT_EQ(FindFreeCategory(), 2);
  CategoryAddMember();
  EXPECT_EQ(CurInfo.Category[2].Name.str(), "NY");
  EXPECT_EQ(CurInfo.Category[2].Count, 1);
  EXPECT_EQ(FindCategory(), 2);
  Add("N2");
  EXPECT_EQ(CurInfo.Category[4].Name.str(), "N2");
  ExpectTotalsAddUp();
}

TEST_F(Categories, WithAllFiveNamedAnUnknownCodeCountsInFive) {
  CurInfo.Category[2].Name = "BB";
  CurInfo.Category[4].Name = "DD";
  CurMedl.avgkod = "QQ";
  EXPECT_EQ(FindFreeCategory(), -1);
  CategoryAddMember();
  EXPECT_EQ(CurInfo.Category[5].Count, 1);
  // The member is counted in 5, but the category keeps its name ZZ; removing with the same unknown
  // code takes the count in 5 off again.
  EXPECT_EQ(CurInfo.Category[5].Name.str(), "ZZ");
  Remove("QQ");
  EXPECT_EQ(CurInfo.Category[5].Count, 0);
  EXPECT_EQ(CurInfo.Category[0].Count, 0);
  ExpectTotalsAddUp();
}

// A club record from outside may hold any count: counting stops at the
// 16-bit bounds instead of turning a full category into a negative one.
TEST_F(Categories, CountsStopAtTheBoundsOfTheirSixteenBits) {
  CurInfo.Category[1].Count = 32767;
  CurInfo.Category[0].Count = 32767;
  Add("AB");
  EXPECT_EQ(CurInfo.Category[1].Count, 32767);
  EXPECT_EQ(CurInfo.Category[0].Count, 32767);
  // The sum started at zero, and it is expected to be count times fee, 32767 * 100, not the 100
  // that one addition to zero would give.
  EXPECT_DOUBLE_EQ(CurInfo.Category[1].sumavg, 32767 * 100.0);

  CurInfo.Category[3].Count = -32768;
  CurInfo.Category[0].Count = -32768;
  Remove("JU");
  EXPECT_EQ(CurInfo.Category[3].Count, -32768);
  EXPECT_EQ(CurInfo.Category[0].Count, -32768);
}

TEST_F(Buffers, SeasonStatisticsCellsAreBounded) {
  // Seasons 1 to 10 and categories 0 to 5 give a cell; an index outside either range gives null
  // instead of a pointer past the array.
  EXPECT_EQ(CategoryAnmCell(CurInfo, 1, 0), &CurInfo.CategoryAnm[1][0]);
  EXPECT_EQ(CategoryAnmCell(CurInfo, 10, 5), &CurInfo.CategoryAnm[10][5]);
  EXPECT_EQ(CategoryAnmCell(CurInfo, 0, 1), nullptr);
  EXPECT_EQ(CategoryAnmCell(CurInfo, 11, 1), nullptr);
  EXPECT_EQ(CategoryAnmCell(CurInfo, 3, 6), nullptr);
  EXPECT_EQ(CategoryAnmCell(CurInfo, 3, -1), nullptr);
}

}  // namespace
}  // namespace medl
