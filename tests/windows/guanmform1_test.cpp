#include "windows/guanmform1.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/esmall.h"
#include "base/etider.h"
#include "forms/bases/epickform32.h"
#include "model/gumisc.h"
#include "windows/competitiontest.h"

namespace medl {
namespace {

using namespace anmcol;

class EntryGridTest : public test::CompetitionTest {
 protected:
  void SetUp() override {
    CompetitionTest::SetUp();
    ClearAnmRec();
    CurAnm.tDatum = "24-05-12";
    CurAnm.mtabell = 11;
  }
  // Types text into the cell of `kind` of `row`, as the user would: the
  // editor opens, the text is typed, the editor closes.
  static void Type(TanmDlg1& grid, int kind, int row, const std::string& text) {
    const int col = grid.ColumnOf(kind);
    grid.EditorOpened(col, row);
    grid.EditorClosed(col, row, text);
  }
  static const persanmRec& Slot(int i) { return CurAnm.persAnm[i]; }
};

TEST_F(EntryGridTest, TheWinnersTimeGoesToTheClassAndDecidesEachBadge) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  Enter(2, Runner("Ek", "Bo", "H21", "0002"), "Ek", "Bo", "H21");
  Enter(3, Runner("Lind", "Per", "H21E", "0003"), "Lind", "Per", "H21E");
  TanmDlg1 grid;
  Type(grid, kLtid, 1, "60:00");
  Type(grid, kLtid, 2, "70:01");
  Type(grid, kLtid, 3, "55:00");
  Type(grid, kSegrtid, 1, "50:00");

  EXPECT_EQ(Slot(1).segrtid, 3000);
  EXPECT_EQ(Slot(2).segrtid, 3000);
  EXPECT_EQ(grid.KindCell(kSegrtid, 2), "50:00");
  EXPECT_EQ(Slot(1).mark, 3);  // " G": within 120 % of the winner
  EXPECT_EQ(Slot(2).mark, 1);  // " B": past 140 %, within 150 %
  EXPECT_EQ(grid.KindCell(kMark, 1), " G");
  EXPECT_EQ(grid.KindCell(kMark, 2), " B");
  EXPECT_EQ(Slot(3).segrtid, 0);  // another class
  EXPECT_EQ(Slot(3).mark, 0);

  grid.BitBtn1Click();
  EXPECT_EQ(grid.ModalResult(), mr::kOk);
  EXPECT_EQ(Slot(1).mark, 3);  // OK does not read the badge cell
  EXPECT_EQ(Slot(2).mark, 1);
  EXPECT_EQ(Slot(2).ltid, 4201);
}

TEST_F(EntryGridTest, OnlyTheOpenEditorHandsItsTextOverAndOnce) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  test::CountingGrid grid;
  const int place = grid.ColumnOf(kPlac);
  grid.EditorOpened(place, 1);
  grid.EditorClosed(place, 1, "3");
  grid.EditorClosed(place, 1, "4");                 // the same editor again
  grid.EditorOpened(grid.ColumnOf(kNstart), 1);
  grid.EditorClosed(place, 1, "5");                 // another cell than the open one
  grid.EditorClosed(grid.ColumnOf(kNstart), 1, "12");
  EXPECT_EQ(Slot(1).plats, 3);
  EXPECT_EQ(Slot(1).startande, 12);
  EXPECT_EQ(grid.Cell(place, 1), "3");
  EXPECT_EQ(grid.stored, (std::map<std::pair<int, int>, int>{{{kPlac, 1}, 1}, {{kNstart, 1}, 1}}));
}

TEST_F(EntryGridTest, TheCourseLengthOfAClassGivesEachItsKilometreTime) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  Enter(2, Runner("Ek", "Bo", "H21", "0002"), "Ek", "Bo", "H21");
  CurAnm.persAnm[2].kmtid = 77;
  TanmDlg1 grid;
  Type(grid, kLtid, 1, "50:00");
  Type(grid, kBanla, 2, "500");  // 500 m or less: the kilometre time stays
  EXPECT_EQ(Slot(1).bansize, 500u);
  EXPECT_EQ(Slot(2).kmtid, 77u);
  Type(grid, kBanla, 2, "5000");
  EXPECT_EQ(Slot(1).bansize, 5000u);
  EXPECT_EQ(Slot(1).kmtid, 600u);  // seconds per kilometre
  EXPECT_EQ(grid.KindCell(kKmtid, 1), "010:00");
  EXPECT_EQ(Slot(2).kmtid, 0u);  // no own time yet
  grid.BitBtn1Click();
  EXPECT_EQ(Slot(1).kmtid, 600u);
  EXPECT_EQ(Slot(1).bansize, 5000u);
}

TEST_F(EntryGridTest, SpaceRunsTheBadgesRoundAndDeleteClearsIt) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  TanmDlg1 grid;
  grid.CellChosen(grid.ColumnOf(kMark), 1);
  std::vector<std::string> shown;
  for (int i = 0; i < 10; ++i) {
    grid.KeyUp(vk::kSpace);
    shown.push_back(grid.KindCell(kMark, 1));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{" B", " S", " G", "uJ", "uB", "uS", "uG", "uE", "uM", " B"}));
  grid.KeyUp('A');
  EXPECT_EQ(Slot(1).mark, 1);
  grid.KeyUp(vk::kDelete);
  EXPECT_EQ(Slot(1).mark, 0);
  EXPECT_EQ(grid.KindCell(kMark, 1), "  ");
  EXPECT_FALSE(grid.Editable(grid.ColumnOf(kMark), 1));  // typing does not reach it

  grid.CellChosen(grid.ColumnOf(kKlass), 1);  // not the badge column
  grid.KeyUp(vk::kSpace);
  EXPECT_EQ(Slot(1).mark, 0);
}

TEST_F(EntryGridTest, FeesFollowTheClassAndAZeroFeeTakesTheClasssFee) {
  CurAnm.avge = 150;
  CurAnm.avgu = 60;
  CurAnm.avgo = 120;
  Enter(1, Runner("Berg", "Anna", "H16", "0001"), "Berg", "Anna", "H16");
  TanmDlg1 grid;
  Type(grid, kAvg, 1, "0");
  EXPECT_EQ(Slot(1).avgift, 60);
  EXPECT_EQ(Slot(1).avgflag, fee::kYouth);
  EXPECT_EQ(grid.KindCell(kAvg, 1), "0");  // the cell keeps what was typed
  Type(grid, kEavg, 1, "0");                 // the late surcharge: 90 - 60
  EXPECT_EQ(Slot(1).eavgift, 30);
  EXPECT_EQ(Slot(1).eavgflag, fee::kLate);
  Type(grid, kKlass, 1, "h21e");
  EXPECT_EQ(Slot(1).klass, "H21E");
  EXPECT_EQ(Slot(1).avgflag, fee::kElite);
  Type(grid, kAvg, 1, "12.6");
  EXPECT_EQ(Slot(1).avgift, 12.6);
  grid.BitBtn1Click();
  ASSERT_EQ(grid.ModalResult(), mr::kOk);
  EXPECT_EQ(Slot(1).avgift, 12.6);
}

TEST_F(EntryGridTest, ZeroTypedAsFeeIsStoredAsZeroAtOk) {
  CurAnm.avgu = 60;
  Enter(1, Runner("Berg", "Anna", "H16", "0001"), "Berg", "Anna", "H16");
  TanmDlg1 grid;
  Type(grid, kAvg, 1, "0");
  grid.BitBtn1Click();
  EXPECT_EQ(Slot(1).avgift, 0);  // the counters read it as the class's fee
  EXPECT_EQ(Slot(1).avgflag, fee::kYouth);
}

TEST_F(EntryGridTest, AnEditorLeftUnchangedChangesNothing) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  TanmDlg1 grid;
  const persanmRec before = Slot(1);
  for (int kind : {kEavg, kAvg, kLogi1, kNstart, kSegrtid}) {
    const int col = grid.ColumnOf(kind);
    const std::string text = grid.EditorOpened(col, 1);
    grid.EditorClosed(col, 1, text);
  }
  // An empty surcharge typed in would have made the entry a late one.
  EXPECT_EQ(Slot(1), before);
}

TEST_F(EntryGridTest, ExtraFeeMarksAreSetByAnyTextButBlanks) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  TanmDlg1 grid;
  struct Case {
    const char* text;
    bool marked;
  } cases[] = {{"X", true}, {" ", false}, {"x", true}, {"", false}, {"  ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Type(grid, kLogi2, 1, "?");
    Type(grid, kLogi2, 1, c.text);
    EXPECT_EQ(Slot(1).logi[2], c.marked);
  }
  Type(grid, kLogi3, 1, "X");
  Type(grid, kLogi3, 1, "");
  grid.BitBtn1Click();
  EXPECT_FALSE(Slot(1).logi[3]);  // also as OK reads the cells
}

TEST_F(EntryGridTest, MinusRemovesTheEntryAtOkAndPlusKeepsItAgain) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  Enter(2, Runner("Ek", "Bo", "H21", "0002"), "Ek", "Bo", "H21");
  TanmDlg1 grid;
  const int plus = grid.ColumnOf(kPlus);
  EXPECT_EQ(grid.Look(plus, 1), CellLook::kPlus);
  Type(grid, kPlus, 1, "-");
  Type(grid, kPlus, 2, "-");
  EXPECT_EQ(grid.Look(plus, 1), CellLook::kMinus);
  EXPECT_EQ(Slot(1).prec, 0);
  Type(grid, kPlus, 2, "+");  // changed one's mind: the entry stays
  EXPECT_EQ(grid.Look(plus, 2), CellLook::kPlus);
  const std::int16_t member2 = Slot(2).prec;
  EXPECT_NE(member2, 0);
  grid.BitBtn1Click();
  EXPECT_EQ(Slot(1), persanmRec{});  // every byte 0
  EXPECT_EQ(Slot(2).prec, member2);
  EXPECT_EQ(Slot(2).lastname, "Ek");
}

TEST_F(EntryGridTest, CancelPutsTheEntriesAndTheColumnOrderBack) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  const persAnmArr before = CurAnm.persAnm;
  const auto order = CurInfo.anmFormData1;
  TanmDlg1 grid;
  Type(grid, kPlus, 1, "-");
  Type(grid, kLtid, 1, "45:00");
  grid.ColumnMoved(13, 2);
  EXPECT_NE(CurInfo.anmFormData1, order);
  grid.BitBtn2Click();
  EXPECT_EQ(grid.ModalResult(), mr::kCancel);
  EXPECT_EQ(CurAnm.persAnm, before);
  EXPECT_EQ(CurInfo.anmFormData1, order);
}

TEST_F(EntryGridTest, PlacesAndStartersBeyondSixteenBitsAreBadNumbers) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  Enter(2, Runner("Ek", "Bo", "H21", "0002"), "Ek", "Bo", "H21");
  TanmDlg1 grid;
  Type(grid, kPlac, 1, "3");
  Type(grid, kPlac, 1, "70000");
  EXPECT_EQ(Slot(1).plats, 3);  // never wrapped into the field
  Type(grid, kNstart, 2, "40000");
  EXPECT_EQ(Slot(2).startande, 0);
  EXPECT_EQ(Slot(1).startande, 0);
  grid.BitBtn1Click();
  EXPECT_EQ(grid.ModalResult(), mr::kNone);  // stays open
  EXPECT_EQ(grid.Panel(4), GridInputErrorText());
  EXPECT_EQ(grid.CurrentRow(), 2);  // the last bad cell
  EXPECT_EQ(grid.CurrentCol(), grid.ColumnOf(kNstart));
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_EQ(grid.EditorRequests(), 1);
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
  EXPECT_EQ(Slot(1).plats, 3);
  Type(grid, kPlac, 1, "-3");
  Type(grid, kNstart, 2, "12");
  grid.BitBtn1Click();
  EXPECT_EQ(grid.ModalResult(), mr::kOk);
  EXPECT_EQ(Slot(1).plats, -3);
  EXPECT_EQ(Slot(2).startande, 12);
}

TEST_F(EntryGridTest, ANumberThatDoesNotReadKeepsWhatWasReadAndMarksItsCell) {
  for (int i = 1; i <= 9; ++i) Enter(i, Runner("Berg", "Anna", "H21", "000" + std::to_string(i)), "Berg", "Anna", "H21");
  CurAnm.persAnm[3].klass = "D21";  // alone in its class: the course length stays its own
  TanmDlg1 grid;
  Type(grid, kAvg, 8, "12,50");
  Type(grid, kBanla, 3, "4k");
  grid.BitBtn1Click();
  EXPECT_EQ(grid.ModalResult(), mr::kNone);
  EXPECT_EQ(Slot(8).avgift, 12);
  EXPECT_EQ(Slot(3).bansize, 4u);
  EXPECT_EQ(grid.CurrentRow(), 8);
  EXPECT_EQ(grid.CurrentCol(), grid.ColumnOf(kAvg));
  EXPECT_EQ(grid.TopRow(), 5);
}

TEST_F(EntryGridTest, ClassMateCopiesReachOnlyPresentEntries) {
  Enter(1, Runner("Berg", "Anna", "", "0001"), "Berg", "Anna", "");
  TanmDlg1 grid;  // slots 2 .. 200 are free, with an empty class too
  Type(grid, kNstart, 1, "25");
  Type(grid, kSegrtid, 1, "40:00");
  Type(grid, kBanla, 1, "3000");
  EXPECT_EQ(Slot(1).startande, 25);
  for (int r = 2; r <= kEntrySlots; ++r) ASSERT_EQ(Slot(r), persanmRec{}) << r;
  EXPECT_EQ(grid.KindCell(kNstart, 2), "");
}

// Typing as the view hands it on, into cells that take none: the names of
// every row and every cell of a row without a member. Nothing shows, no
// entry changes, and OK stores the entries there were.
TEST_F(EntryGridTest, NamesAndRowsWithoutAMemberTakeNoTyping) {
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  const persAnmArr before = CurAnm.persAnm;
  test::CountingGrid grid;
  struct Case {
    int kind;
    int row;
    const char* text;
  } cases[] = {
      {kEfternamn, 2, "Nilsson"}, {kFornamn, 2, "Kalle"}, {kKlass, 2, "H40"}, {kPlac, 2, "1"},
      {kPlus, 3, "+"},           {kMark, 3, "G"},        {kKmtid, 3, "05:00"}, {kEfternamn, 1, "Ek"},
      {kFornamn, 1, "Bo"},       {kKmtid, 1, "04:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " in row " + std::to_string(c.row));
    const int col = grid.ColumnOf(c.kind);
    const std::string shown = grid.Cell(col, c.row);
    EXPECT_FALSE(grid.Editable(col, c.row));
    EXPECT_EQ(grid.EditorOpened(col, c.row), shown);
    grid.EditorClosed(col, c.row, c.text);
    EXPECT_EQ(grid.Cell(col, c.row), shown);
  }
  EXPECT_EQ(grid.stored, (std::map<std::pair<int, int>, int>{}));
  EXPECT_EQ(CurAnm.persAnm, before);
  // The names are drawn as cells that take nothing, on every row.
  EXPECT_EQ(grid.Look(grid.ColumnOf(kEfternamn), 2), CellLook::kTooltip);
  EXPECT_EQ(grid.Look(grid.ColumnOf(kKmtid), 200), CellLook::kTooltip);
  EXPECT_EQ(grid.Look(grid.ColumnOf(kPlus), 2), CellLook::kPlain);
  EXPECT_TRUE(grid.Editable(grid.ColumnOf(kKlass), 1));  // the entry's own cells do
  grid.BitBtn1Click();
  EXPECT_EQ(grid.ModalResult(), mr::kOk);
  EXPECT_EQ(CurAnm.persAnm, before);
}

// The cells that take no typing go by their kind, wherever the user has
// moved the columns.
TEST_F(EntryGridTest, MovedColumnsKeepWhichCellsTakeTyping) {
  for (int c = 0; c < kKinds; ++c) CurInfo.anmFormData1[c] = static_cast<std::int8_t>(c);
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  TanmDlg1 grid;
  grid.ColumnMoved(grid.ColumnOf(kKlass), 2);  // the class where the last name stood
  ASSERT_EQ(grid.KindAt(3), kEfternamn);
  EXPECT_TRUE(grid.Selectable(2, 1));
  EXPECT_FALSE(grid.Selectable(3, 1));
  EXPECT_FALSE(grid.Editable(4, 5));
  Type(grid, kKlass, 1, "H40");
  Type(grid, kEfternamn, 1, "Nilsson");
  Type(grid, kEfternamn, 5, "Nilsson");
  EXPECT_EQ(grid.Cell(3, 1), "Berg");
  EXPECT_EQ(grid.Cell(3, 5), "");
  grid.BitBtn1Click();
  EXPECT_EQ(Slot(1).klass, "H40");
  EXPECT_EQ(Slot(1).lastname, "Berg");
  EXPECT_EQ(Slot(5), persanmRec{});
}

TEST_F(EntryGridTest, TheColumnsShowTheirKindsAndTheirMasks) {
  Enter(1, Runner("af Berg", "anna-lena", "H21", "0001"), "af berg", "anna-lena", "h21");
  CurAnm.persAnm[1].avgift = 120;
  CurAnm.persAnm[1].logi[1] = true;
  CurAnm.persAnm[1].ltid = 3600;
  CurAnm.persAnm[1].stid = 5025;
  CurAnm.persAnm[1].plats = -5;
  CurAnm.persAnm[1].kmtid = 3600;
  TanmDlg1 grid;
  EXPECT_EQ(grid.ColCount(), 18);
  EXPECT_EQ(grid.RowCount(), 201);
  EXPECT_EQ(grid.Caption(10), "stid");
  EXPECT_EQ(grid.Caption(14), "stid");
  EXPECT_EQ(grid.Caption(15), W("mä"));
  EXPECT_EQ(grid.WidthChars(2), 18);
  EXPECT_EQ(grid.Cell(2, 1), "Af Berg");
  EXPECT_EQ(grid.Cell(3, 1), "Anna-Lena");
  EXPECT_EQ(grid.Cell(4, 1), "h21");
  EXPECT_EQ(grid.EditorOpened(4, 1), "H21");  // the class in upper case
  EXPECT_EQ(grid.Panel(4), "klassbeteckning");
  EXPECT_EQ(grid.Panel(1), "  1");
  EXPECT_EQ(grid.Panel(3), "17");
  EXPECT_EQ(grid.Cell(5, 1), "120.00");
  EXPECT_EQ(grid.Cell(7, 1), "X");
  EXPECT_EQ(grid.Cell(8, 1), " ");
  EXPECT_EQ(grid.Cell(10, 1), "083:45");
  EXPECT_EQ(grid.Cell(11, 1), "-5");
  EXPECT_EQ(grid.Cell(13, 1), "060");
  EXPECT_EQ(grid.Cell(17, 1), "060:00");
  EXPECT_EQ(grid.Look(2, 1), CellLook::kTooltip);
  EXPECT_FALSE(grid.Selectable(2, 1));
  EXPECT_FALSE(grid.Selectable(17, 1));
  EXPECT_FALSE(grid.Selectable(2, 2));  // nor on a free row
  // The start time takes three minute digits as the other times do.
  EXPECT_EQ(grid.EditMask(10, 1), "000:00; ");
  EXPECT_EQ(grid.EditMask(11, 1), "#000; ");
  EXPECT_EQ(grid.EditMask(16, 1), "00000; ");
  EXPECT_EQ(grid.EditMask(4, 1), "");
  EXPECT_EQ(grid.RowHint(1), "af berg anna-lena");
  EXPECT_FALSE(grid.WwwVisible());
}

TEST_F(EntryGridTest, AStoredOrderWithADuplicateIsResetAndAMovedColumnKeepsItsPlace) {
  for (int c = 0; c < kKinds; ++c) CurInfo.anmFormData1[c] = static_cast<std::int8_t>(c);
  CurInfo.anmFormData1[5] = 4;
  {
    TanmDlg1 grid;
    for (int c = 0; c < kKinds; ++c) EXPECT_EQ(CurInfo.anmFormData1[c], c);
    grid.ColumnMoved(13, 2);  // "ltid" to the second place
    EXPECT_EQ(grid.KindAt(2), kLtid);
    EXPECT_EQ(grid.KindAt(3), kEfternamn);
    EXPECT_EQ(grid.KindAt(13), kNstart);  // the columns between shift
    EXPECT_EQ(grid.KindAt(14), kSegrtid);  // the columns after it stay
    EXPECT_EQ(grid.ColumnOf(kLtid), 2);
    grid.BitBtn1Click();
  }
  TanmDlg1 again;
  EXPECT_EQ(again.KindAt(2), kLtid);  // the order survives in the club record
  EXPECT_EQ(again.Caption(2), "ltid");
}

class EntryPickTest : public EntryGridTest {
 protected:
  // The dialog "välj" as the user leaves it: these lines picked, then OK.
  static std::function<void(TEPickForm&)> PickLines(std::vector<int> lines) {
    return [lines](TEPickForm& d) {
      for (int i : lines) d.SetSelected(i, true);
      d.okBtnClick();
    };
  }
};

TEST_F(EntryPickTest, PickedMembersFillTheSlotsAfterTheLastEntryAndTheEditorGoesToTheClass) {
  const std::int32_t anna = Runner("Berg", "Anna", "D21", "0001", "SE");
  Runner("Ek", "Bo", "H16", "0002", "JU");
  Runner("Lind", "Per", "H35", "0003", "SE");
  Runner("Ahl", "Eva", "D45", "0004", "SE");
  Runner("Utan", "Klass", "", "0005", "SE");  // no class: not in the list
  Enter(3, anna, "Berg", "Anna", "D21");
  CurAnm.persAnm[4].lastname = "Gammal";  // marked "-" earlier: not a gap to fill
  CurAnm.persAnm[4].ltid = 999;
  CurInfo.SortOrdn[1] = 1;
  const auto filter_before = CurInfo.SortOrdn;
  TanmDlg1 grid;
  std::vector<std::string> lines;
  ScopedViewScript<TEPickForm> user([&](TEPickForm& d) {
    for (int i = 0; i < d.Count(); ++i) lines.push_back(d.Line(i));
    PickLines({0, 1, 2, 3})(d);
  });
  grid.btnMedlPickClick();
  ASSERT_EQ(lines.size(), 4u);  // by member number first
  EXPECT_EQ(lines[0].substr(0, 5), "0001 ");
  EXPECT_EQ(lines[3].substr(0, 5), "0004 ");
  // Anna was entered already; the others follow entry 3.
  EXPECT_EQ(Slot(4).lastname, "Ek");
  EXPECT_EQ(Slot(4).ltid, 0);  // nothing of what the slot held
  EXPECT_EQ(Slot(4).klass, "H16");
  EXPECT_EQ(Slot(4).avgift, 35);
  EXPECT_EQ(Slot(4).avgflag, fee::kYouth);
  EXPECT_EQ(Slot(5).lastname, "Lind");
  EXPECT_EQ(Slot(6).lastname, "Ahl");
  EXPECT_EQ(Slot(7), persanmRec{});
  EXPECT_EQ(grid.Cell(grid.ColumnOf(kEfternamn), 6), "Ahl");
  EXPECT_EQ(grid.CurrentRow(), 4);
  EXPECT_EQ(grid.CurrentCol(), grid.ColumnOf(kKlass));
  EXPECT_EQ(grid.EditorRequests(), 1);
  EXPECT_EQ(CurInfo.SortOrdn, filter_before);  // the member filter is back
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_EQ(ParkedFilters(), 0);

  grid.btnMedlPickClick();  // every one entered now: nothing more
  EXPECT_EQ(Slot(7), persanmRec{});
  EXPECT_EQ(grid.EditorRequests(), 1);
}

TEST_F(EntryPickTest, MembersBeyondTheLastSlotAreNotEntered) {
  const std::int32_t anna = Runner("Berg", "Anna", "D21", "0001");
  Runner("Ek", "Bo", "H21", "0002");
  Runner("Lind", "Per", "H21", "0003");
  Enter(199, anna, "Berg", "Anna", "D21");
  TanmDlg1 grid;
  ScopedViewScript<TEPickForm> user(PickLines({1, 2}));
  grid.btnMedlPickClick();
  EXPECT_EQ(Slot(200).lastname, "Ek");
  int entered = 0;
  for (int r = 1; r <= kEntrySlots; ++r) entered += Slot(r).prec > 0;
  EXPECT_EQ(entered, 2);
}

// ---- The grid with its counters ------------------------------------------------------

class ShowEntryGridTest : public EntryGridTest {
 protected:
  void SetUp() override {
    EntryGridTest::SetUp();
    Enter(1, Runner("Ek", "Bo", "H21", "0002"), "Ek", "Bo", "H21");
    Enter(2, Runner("Berg", "Anna", "D21", "0001"), "Berg", "Anna", "D21");
    Enter(3, Runner("Lind", "Per", "H21E", "0003", "JU"), "Lind", "Per", "H21E");
    for (int i = 1; i <= 3; ++i) CurAnm.persAnm[i].avgflag = fee::kOther;
    rec_ = StoreCompetition();
  }
  std::int32_t rec_ = 0;
};

TEST_F(ShowEntryGridTest, OkSortsTheEntriesByClassAndCountsThemAgain) {
  ASSERT_EQ(Slot(1).klass, "H21E");  // already sorted by the store
  // Now out of order, as the user leaves them: a new D21 entry at the end.
  Enter(4, Runner("Ahl", "Eva", "D21", "0004"), "Ahl", "Eva", "D21");
  CurAnm.persAnm[4].avgflag = fee::kOther;
  AnmFeeTotals(1);
  const SumRec before = CurAnm.Sum;
  ScopedViewScript<TanmDlg1> user([](TanmDlg1& g) {
    g.EditorOpened(g.ColumnOf(kLtid), 4);
    g.EditorClosed(g.ColumnOf(kLtid), 4, "40:00");
    g.BitBtn1Click();
  });
  ShowAnmDlg(nullptr);
  std::vector<std::string> order;
  for (int r = 1; r <= 4; ++r) order.push_back(Slot(r).klass.str() + " " + Slot(r).lastname.str());
  EXPECT_EQ(order, (std::vector<std::string>{"H21E Lind", "H21 Ek", "D21 Berg", "D21 Ahl"}));
  EXPECT_EQ(CurAnm.Sum.nord, before.nord);
  EXPECT_EQ(CurAnm.Sum.ord, before.ord);
}

TEST_F(ShowEntryGridTest, CancelAndClosingTheWindowLeaveEntriesCountersAndStatisticsAsTheyWere) {
  const std::vector<std::uint8_t> stored = StoredBytes(rec_);
  const auto stats = SeasonStats();
  ASSERT_EQ(stats[0].AnmCount, 3);
  const AnmRec before = CurAnm;
  const std::vector<std::function<void(TanmDlg1&)>> ends = {
      [](TanmDlg1& g) { g.BitBtn2Click(); },
      [](TanmDlg1&) {},  // the window closed by its frame
  };
  for (const auto& end : ends) {
    ScopedViewScript<TanmDlg1> user([&](TanmDlg1& g) {
      g.EditorOpened(g.ColumnOf(kPlus), 1);
      g.EditorClosed(g.ColumnOf(kPlus), 1, "-");
      g.EditorOpened(g.ColumnOf(kAvg), 2);
      g.EditorClosed(g.ColumnOf(kAvg), 2, "300");
      EXPECT_EQ(SeasonStats()[0].AnmCount, 0);  // out while the grid shows
      end(g);
    });
    ShowAnmDlg(nullptr);
    EXPECT_EQ(CurAnm, before);
    EXPECT_EQ(SeasonStats(), stats);
  }
  AnmUpdate(rec_);
  EXPECT_TRUE(StoredBytes(rec_) == stored);
}

}  // namespace
}  // namespace medl
