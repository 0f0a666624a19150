/*
 * Tests the team-entry grid TlagAnmDlg1, which edits the CurLag record: row 0 holds totals and
 * rows 1 to kTeamRows hold teams. Tests either build the grid directly or let ShowLagAnmDlg run it
 * while a ScopedViewScript plays the user's part. Each cell is edited through ColumnOf,
 * EditorOpened and EditorClosed in that order; OK (BitBtn1Click) frees "-" rows and recomputes
 * totals, while Cancel (BitBtn2Click) leaves CurLag as it was. The column order is kept in
 * CurInfo.anmFormData2 from one dialog to the next.
 */
#include "windows/gulagform1.h"

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"

namespace medl {
namespace {

class TeamGridTest : public test::ProcessTest {
 protected:
  // Each test starts from empty info and team records, so rows and column order come only from
  // what the test sets.
  void SetUp() override {
    ClearInfoRec();
    ClearLagRec();
  }
  // Resets process-wide state so one test's records do not reach the next.
  void TearDown() override { ResetProcessState(); }
  // Plays one cell edit as the grid sees it: the editor opens on the kind's current column, then
  // closes with the text, which the grid checks and stores.
  static void Type(TlagAnmDlg1& grid, int kind, int row, const std::string& text) {
    const int col = grid.ColumnOf(kind);
    grid.EditorOpened(col, row);
    grid.EditorClosed(col, row, text);
  }
  // Fills a team row directly; antal 1 marks it as one counted team.
  static void Team(int row, const std::string& name, double fee) {
    CurLag.L[row].antal = 1;
    CurLag.L[row].namn = name;
    CurLag.L[row].avgift = fee;
  }
  // Replaces platform services for the test; the place test reads its recorded beeps.
  ScopedTestServices services_;
};

TEST_F(TeamGridTest, TwoTeamsOf300And250GiveATotalsRowOf2And550) {
  ScopedViewScript<TlagAnmDlg1> user([](TlagAnmDlg1& g) {
    // The editor opens on row 1 in the name column.
    EXPECT_EQ(g.CurrentRow(), 1);
    EXPECT_EQ(g.CurrentCol(), g.ColumnOf(lagcol::kNamn));
    Type(g, lagcol::kNamn, 1, "OK Orion 1");
    // Typing a name turns the plus/minus cell to "+" without waiting for OK.
    EXPECT_EQ(g.KindCell(lagcol::kPlusMinus, 1), "+");  // at once
    EXPECT_EQ(g.Look(g.ColumnOf(lagcol::kPlusMinus), 1), CellLook::kPlus);
    Type(g, lagcol::kAvg, 1, "300");
    Type(g, lagcol::kNamn, 2, "OK Orion 2");
    Type(g, lagcol::kAvg, 2, "250");
    g.BitBtn1Click();
  });
  ShowLagAnmDlg(nullptr);
  // Row 0 totals: two teams and 300 + 250 = 550.
  EXPECT_EQ(CurLag.L[0].antal, 2);
  EXPECT_EQ(CurLag.L[0].avgift, 550.0);
  EXPECT_EQ(CurLag.L[1].antal, 1);
  EXPECT_EQ(CurLag.L[2].namn, "OK Orion 2");
}

TEST_F(TeamGridTest, MinusFreesTheRowAtOkAndCancelKeepsIt) {
  Team(1, "Lag A", 300);
  Team(2, "Lag B", 250);
  CurLag.L[2].plats = 4;
  // Totals are computed before the snapshot so the comparison after Cancel covers row 0 too.
  LagTotals();
  const LagRec before = CurLag;
  ScopedViewScript<TlagAnmDlg1> cancel([](TlagAnmDlg1& g) {
    Type(g, lagcol::kPlusMinus, 2, "-");
    Type(g, lagcol::kNamn, 1, "Lag C");
    // Cancel drops both the minus mark and the rename.
    g.BitBtn2Click();
  });
  ShowLagAnmDlg(nullptr);
  EXPECT_EQ(CurLag, before);

  ScopedViewScript<TlagAnmDlg1> ok([](TlagAnmDlg1& g) {
    Type(g, lagcol::kPlusMinus, 2, "-");
    EXPECT_EQ(g.Look(g.ColumnOf(lagcol::kPlusMinus), 2), CellLook::kMinus);
    g.BitBtn1Click();
  });
  ShowLagAnmDlg(nullptr);
  // At OK a "-" row is cleared completely and the totals fall to the remaining team.
  EXPECT_EQ(CurLag.L[2], laganmRec{});  // every byte 0
  EXPECT_EQ(CurLag.L[0].antal, 1);
  EXPECT_EQ(CurLag.L[0].avgift, 300.0);
}

// A free row takes its name and nothing else: a fee, a place or a time
// typed beside no name would show and never be stored.
TEST_F(TeamGridTest, AFreeRowTakesItsNameBeforeAnythingElse) {
  Team(1, "Lag A", 300);
  const LagRec before = CurLag;
  TlagAnmDlg1 grid;
  for (int kind : {lagcol::kPlusMinus, lagcol::kAvg, lagcol::kPlac, lagcol::kNstart, lagcol::kLtid, lagcol::kStid}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(grid.Editable(grid.ColumnOf(kind), 2));
    // Each non-name cell of a free row refuses the text and stays empty.
    Type(grid, kind, 2, "250");
    EXPECT_EQ(grid.KindCell(kind, 2), "");
  }
  EXPECT_EQ(CurLag, before);
  Type(grid, lagcol::kNamn, 2, "Lag B");
  Type(grid, lagcol::kAvg, 2, "250");
  grid.BitBtn1Click();
  // With the name typed first, the fee is accepted and OK closes the dialog.
  ASSERT_EQ(grid.ModalResult(), mr::kOk);
  EXPECT_EQ(CurLag.L[2].avgift, 250.0);
}

// A team whose name is emptied is no team any more: it is not counted.
TEST_F(TeamGridTest, AnEmptiedNameFreesTheRow) {
  Team(1, "Lag A", 300);
  Team(2, "Lag B", 250);
  ScopedViewScript<TlagAnmDlg1> user([](TlagAnmDlg1& g) {
    // Emptying the name marks the row "-" at once and locks its other cells.
    Type(g, lagcol::kNamn, 2, "");
    EXPECT_EQ(g.KindCell(lagcol::kPlusMinus, 2), "-");
    EXPECT_FALSE(g.Editable(g.ColumnOf(lagcol::kAvg), 2));
    g.BitBtn1Click();
  });
  ShowLagAnmDlg(nullptr);
  EXPECT_EQ(CurLag.L[2], laganmRec{});
  EXPECT_EQ(CurLag.L[0].antal, 1);
  EXPECT_EQ(CurLag.L[0].avgift, 300.0);
}

TEST_F(TeamGridTest, PlusAfterMinusKeepsTheTeam) {
  Team(1, "Lag A", 300);
  TlagAnmDlg1 grid;
  Type(grid, lagcol::kPlusMinus, 1, "-");
  // "+" undoes the earlier "-", so OK keeps the team.
  Type(grid, lagcol::kPlusMinus, 1, "+");
  grid.BitBtn1Click();
  EXPECT_EQ(CurLag.L[1].antal, 1);
  EXPECT_EQ(CurLag.L[1].namn, "Lag A");
}

TEST_F(TeamGridTest, WithTwentyTeamsRowTwentyIsCurrentAndStoredLikeTheOthers) {
  for (int r = 1; r <= kTeamRows; ++r) Team(r, "Lag " + std::to_string(r), 100);
  TlagAnmDlg1 grid;
  // With every row filled, the last row is current and the view scrolls so it is visible, starting
  // from row 17.
  EXPECT_EQ(grid.CurrentRow(), 20);
  EXPECT_EQ(grid.TopRow(), 17);
  EXPECT_EQ(grid.EditorRequests(), 1);
  EXPECT_EQ(grid.Cell(grid.ColumnOf(lagcol::kNamn), 20), "Lag 20");
  Type(grid, lagcol::kLtid, 20, "83:45");
  Type(grid, lagcol::kPlac, 20, "-5");
  grid.BitBtn1Click();
  // "83:45" is minutes and seconds: 83 × 60 + 45 = 5025.
  EXPECT_EQ(CurLag.L[20].ltid, 5025);
  // -5 is a valid place code and is stored as typed.
  EXPECT_EQ(CurLag.L[20].plats, -5);
}

TEST_F(TeamGridTest, TheColumnsShowTheirKindsAndTheLegendOfThePlaces) {
  Team(1, "Lag A", 12.5);
  CurLag.L[1].segrtid = 3600;
  TlagAnmDlg1 grid;
  EXPECT_EQ(grid.ColCount(), 8);
  // Eight columns; 21 rows are row 0 plus the 20 team rows.
  EXPECT_EQ(grid.RowCount(), 21);
  EXPECT_EQ(grid.Caption(2), "lag/klass/namn");
  EXPECT_EQ(grid.WidthChars(2), 30);
  EXPECT_EQ(grid.Cell(3, 1), "12.50");
  // segrtid 3600 seconds shows as the minutes 060, padded to three digits.
  EXPECT_EQ(grid.Cell(7, 1), "060");
  EXPECT_EQ(grid.EditMask(4, 1), "");  // no masks
  // Opening the editor on the place column puts the legend of place codes in panel 4.
  grid.EditorOpened(grid.ColumnOf(lagcol::kPlac), 1);
  EXPECT_EQ(grid.Panel(4), W("0=inga, -1=felstämplat, -2=utgått, -3=ej startat, -4=inställt, -5=godkänd, "
                             "-6=diskvalif, -7=ej godkänd, -8=inställt, -9=struken, -10=ej fullföljt, -11=fullföljt"));
  EXPECT_EQ(grid.Panel(1), "  1");
  EXPECT_EQ(grid.Panel(3), "7");
  EXPECT_EQ(grid.RowHint(1), "Lag A");
}

TEST_F(TeamGridTest, PlacesBeyondSixteenBitsAreBadNumbersAndTheRowStays) {
  Team(1, "Lag A", 300);
  CurLag.L[1].plats = 2;
  TlagAnmDlg1 grid;
  // 99999 does not fit in 16 bits, so the place keeps 2.
  Type(grid, lagcol::kPlac, 1, "99999");
  EXPECT_EQ(CurLag.L[1].plats, 2);
  Type(grid, lagcol::kNstart, 1, "3x");
  grid.BitBtn1Click();
  // The bad start count keeps the dialog open: OK gives no result, panel 4 shows the input-error
  // text, the start column is made current and one beep sounds.
  EXPECT_EQ(grid.ModalResult(), mr::kNone);
  EXPECT_EQ(grid.Panel(4), GridInputErrorText());
  EXPECT_EQ(grid.CurrentCol(), grid.ColumnOf(lagcol::kNstart));
  // The digits before the bad character are stored.
  EXPECT_EQ(CurLag.L[1].startande, 3);
  EXPECT_EQ(CurLag.L[1].plats, 2);
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
}

TEST_F(TeamGridTest, AnOrderAboveSevenIsResetAndTheNameColumnIsCurrentWhereverItStands) {
  for (int c = 0; c < lagcol::kKinds; ++c) CurInfo.anmFormData2[c] = static_cast<std::int8_t>(c);
  // 9 is beyond the last column index 7, so construction resets the whole order to 0 through 7, as
  // the next loop checks.
  CurInfo.anmFormData2[3] = 9;
  {
    TlagAnmDlg1 grid;
    for (int c = 0; c < lagcol::kKinds; ++c) EXPECT_EQ(CurInfo.anmFormData2[c], c);
    // Moving the name column from 2 to 6 updates the kind map; OK stores the new order.
    grid.ColumnMoved(2, 6);
    EXPECT_EQ(grid.KindAt(6), lagcol::kNamn);
    grid.BitBtn1Click();
  }
  TlagAnmDlg1 again;
  // The new dialog starts in the name column, now at 6.
  EXPECT_EQ(again.CurrentCol(), 6);
  EXPECT_EQ(again.Caption(6), "lag/klass/namn");
  const auto order = CurInfo.anmFormData2;
  again.ColumnMoved(6, 1);
  // Cancel after a move keeps the stored order unchanged.
  again.BitBtn2Click();
  EXPECT_EQ(CurInfo.anmFormData2, order);
}

}  // namespace
}  // namespace medl
