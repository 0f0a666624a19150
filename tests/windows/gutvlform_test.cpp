/*
 * Tests the competition dialog model TtvlDlg on the CurAnm buffer without a window. Text, status
 * and focus are read from its fields, typing goes through test::CompetitionTyping, and nested
 * dialogs are answered by ScopedViewScript. The dialog shows CurAnm in its edits once built and
 * writes them back on OK. A duplicate date key is refused with a letter offered, and fees are
 * parsed when an edit is left and at OK. While a fee edit has the focus, the entries' totals are
 * out of CurAnm.Sum and the season statistics, and they are counted back in at the new fee. Cancel
 * and closing restore the buffer.
 */
#include "windows/gutvlform.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "base/esmall.h"
#include "forms/dialogs/edatepick.h"
#include "forms/dialogs/eadressform.h"
#include "windows/guanmform1.h"
#include "windows/gulagform1.h"
#include "windows/competitiontest.h"
#include "windowevents.h"

namespace medl {
namespace {

using E = TtvlDlg::Edit;

class CompetitionDialogTest : public test::CompetitionTest {
 protected:
  // A new competition in the buffer, as the register's "Ny" makes it.
  static void NewCompetition() { ClearAnmRec(); }
  // The dialog confirmed with the date typed; its result.
  static int AddOn(const std::string& date) {
    // Starts from a cleared buffer, so each call is a fresh competition; ModalResult then tells
    // whether OK was accepted.
    NewCompetition();
    TtvlDlg dlg(nullptr, true);
    test::CompetitionTyping(dlg).Type(TtvlDlg::edTvl, "Natt-OL").Type(TtvlDlg::edTvlDatum, date).Press(
        &TtvlDlg::BitBtn1Click);
    return dlg.ModalResult();
  }
  // Writes CurAnm as a new record. AnmStore fills n, which is returned so that a test can seek the
  // record later.
  std::int32_t Store() {
    std::int32_t n = 0;
    AnmStore(true, n);
    EXPECT_TRUE(IsamOK);
    return n;
  }
};

TEST_F(CompetitionDialogTest, ASecondCompetitionOnADayIsOfferedTheNextLetter) {
  ASSERT_EQ(AddOn("2024-05-12"), mr::kOk);
  // The stored date key drops the century: 2024-05-12 becomes 24-05-12.
  EXPECT_EQ(CurAnm.tDatum, "24-05-12");
  // Only a stored key is seen by the next dialog's duplicate check.
  Store();

  NewCompetition();
  TtvlDlg second(nullptr, true);
  test::CompetitionTyping typing(second);
  typing.Type(TtvlDlg::edTvlDatum, "2024-05-12").Press(&TtvlDlg::BitBtn1Click);
  // The duplicate refuses OK, puts the first free letter A after the typed date, keeps the focus
  // on the date edit and beeps once.
  EXPECT_EQ(second.ModalResult(), mr::kNone);
  EXPECT_EQ(second.status,
            W("Tävlingsdatumet finns redan registrerad. \"24-05-12\" Måste vara unik, lägg till littera."));
  EXPECT_EQ(second.text[TtvlDlg::edTvlDatum], "2024-05-12A");
  EXPECT_EQ(second.focus, TtvlDlg::edTvlDatum);
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
  // A second OK with the offered text goes through.
  typing.Press(&TtvlDlg::BitBtn1Click);
  ASSERT_EQ(second.ModalResult(), mr::kOk);
  EXPECT_EQ(CurAnm.tDatum, "24-05-12A");
  Store();

  NewCompetition();
  TtvlDlg third(nullptr, true);
  test::CompetitionTyping third_typing(third);
  third_typing.Type(TtvlDlg::edTvlDatum, "2024-05-12a").Press(&TtvlDlg::BitBtn1Click);  // the letter as typed
  // The lower-case a is looked up as A, which is taken, so B is offered.
  EXPECT_EQ(third.text[TtvlDlg::edTvlDatum], "2024-05-12B");
  third_typing.Press(&TtvlDlg::BitBtn1Click);
  EXPECT_EQ(CurAnm.tDatum, "24-05-12B");
}

TEST_F(CompetitionDialogTest, TheLetterIsStoredInUpperCaseAndNoneIsOfferedAfterZ) {
  ASSERT_EQ(AddOn("2024-06-01c"), mr::kOk);
  EXPECT_EQ(CurAnm.tDatum, "24-06-01C");  // as the lookup saw it
  Store();
  EXPECT_TRUE(AnmKeyExists("24-06-01C"));
  ASSERT_EQ(AddOn("2024-06-01z"), mr::kOk);
  Store();
  NewCompetition();
  TtvlDlg dlg(nullptr, true);
  test::CompetitionTyping(dlg).Type(TtvlDlg::edTvlDatum, "2024-06-01Z").Press(&TtvlDlg::BitBtn1Click);
  // After z, which is also stored as Z, there is no further letter, so OK is refused and the text
  // is left as typed.
  EXPECT_EQ(dlg.ModalResult(), mr::kNone);
  EXPECT_EQ(dlg.text[TtvlDlg::edTvlDatum], "2024-06-01Z");
  EXPECT_EQ(dlg.status,
            W("Tävlingsdatumet finns redan registrerad. \"24-06-01Z\" Måste vara unik, ingen littera efter Z."));
}

TEST_F(CompetitionDialogTest, TheLookupSeesTheKeyThatIsStored) {
  ASSERT_EQ(AddOn("2024-07-01A"), mr::kOk);
  Store();
  // Two letters: the key keeps the first, which is taken.
  NewCompetition();
  TtvlDlg dlg(nullptr, true);
  test::CompetitionTyping(dlg).Type(TtvlDlg::edTvlDatum, "2024-07-01AB").Press(&TtvlDlg::BitBtn1Click);
  EXPECT_EQ(dlg.ModalResult(), mr::kNone);
  // Only the letters are replaced: the date part plus the offered B make up the whole text.
  EXPECT_EQ(dlg.text[TtvlDlg::edTvlDatum], "2024-07-01B");
}

TEST_F(CompetitionDialogTest, TheCenturyComesFromTheStoredYear) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {{"85-06-01", "1985-06-01  "}, {"99-12-31", "1999-12-31  "}, {"05-01-02", "2005-01-02  "},
               {"79-03-03", "2079-03-03  "}, {"24-05-12A", "2024-05-12A "}};
  // The two-digit years 85 and 99 show in the 1900s, and 05 and 79 in the 2000s. The shown text is
  // padded to 12 characters with or without a letter.
  for (const Case& c : cases) {
    ClearAnmRec();
    CurAnm.tDatum = c.stored;
    TtvlDlg dlg(nullptr, false);
    EXPECT_EQ(dlg.text[TtvlDlg::edTvlDatum], c.shown) << c.stored;
    // OK with nothing edited must give back the same key, with the century dropped again and the
    // letter kept.
    dlg.BitBtn1Click();
    EXPECT_EQ(CurAnm.tDatum, c.stored);  // and back as it was
  }
}

TEST_F(CompetitionDialogTest, PickingTheDateFillsTheDeadlinesNotSetYet) {
  NewCompetition();
  // The club deadline is stored as weekday, space and date, and the dialog splits it over two
  // edits.
  CurAnm.iDatum = W("Onsdag 2024-05-08");
  TtvlDlg dlg(nullptr, true);
  EXPECT_EQ(dlg.text[TtvlDlg::edlDag], "Onsdag");
  EXPECT_EQ(dlg.text[TtvlDlg::edlDatum], "2024-05-08");
  ScopedViewScript<TEdateDlg> user([](TEdateDlg& d) {
    d.DayChosen({2024, 5, 12});
    d.OkClick();
  });
  // The picked date goes to the competition's own row. Rows whose day is still 00, as in a cleared
  // buffer, take it too, while the club deadline that is already set is kept.
  dlg.PickDateClick(TtvlDlg::kTvlDate);
  EXPECT_EQ(dlg.text[TtvlDlg::edTvlDatum], "2024-05-12");
  EXPECT_EQ(dlg.text[TtvlDlg::edTvlDag], W("Söndag "));
  EXPECT_EQ(dlg.text[TtvlDlg::edaDatum], "2024-05-12");  // was day 00
  EXPECT_EQ(dlg.text[TtvlDlg::edaDag], W("Söndag "));
  EXPECT_EQ(dlg.text[TtvlDlg::edeDatum], "2024-05-12");
  EXPECT_EQ(dlg.text[TtvlDlg::edlDatum], "2024-05-08");  // already set: kept
  dlg.BitBtn1Click();
  ASSERT_EQ(dlg.ModalResult(), mr::kOk);
  // OK drops the century from tDatum and keeps the weekday alone in Dag. For a deadline it joins
  // weekday and date with a space.
  EXPECT_EQ(CurAnm.tDatum, "24-05-12");
  EXPECT_EQ(CurAnm.Dag, W("Söndag "));
  EXPECT_EQ(CurAnm.aDatum, W("Söndag 2024-05-12"));
  EXPECT_EQ(CurAnm.iDatum, W("Onsdag 2024-05-08"));
}

TEST_F(CompetitionDialogTest, TheWeekdayFollowsATypedDateWhenTheEditIsLeftAndAtOk) {
  struct Case {
    E date;
    const char* typed;
    const char* day_before;  // UTF-8
    const char* day_after;   // UTF-8
  } cases[] = {
      {TtvlDlg::edTvlDatum, "2026-05-10", "Måndag", "Söndag "},
      {TtvlDlg::edTvlDatum, "2026-05-10a", "Måndag", "Söndag "},  // with a letter
      {TtvlDlg::edaDatum, "2024-02-29", "Onsdag", "Torsdag"},
      {TtvlDlg::edlDatum, "2024-05-08", "Onsdag", "Onsdag"},      // right already: kept as it is
      {TtvlDlg::edeDatum, "2026-02-30", "Måndag", ""},            // no such day: no weekday
      {TtvlDlg::edeDatum, "2026-05-00", "Måndag", "Måndag"},      // not set yet: as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each date edit sits two enumerators after the previous one, starting at edTvlDatum, with its
    // weekday edit right before it. DateRow counts in that same order.
    const auto row = static_cast<TtvlDlg::DateRow>((c.date - TtvlDlg::edTvlDatum) / 2);
    const E day = static_cast<E>(c.date - 1);
    // Both paths must give the same weekday: leaving the edit, and Enter, which confirms while the
    // edit still has the focus.
    for (const bool left : {true, false}) {
      NewCompetition();
      TtvlDlg dlg(nullptr, true);
      dlg.text[day] = W(c.day_before);
      test::CompetitionTyping typing(dlg);
      typing.Type(c.date, c.typed);
      if (left) {
        typing.Leave();
        EXPECT_EQ(dlg.text[day], W(c.day_after));
      }
      typing.Confirm(&TtvlDlg::BitBtn1Click);  // Enter confirms without leaving the edit
      ASSERT_EQ(dlg.ModalResult(), mr::kOk);
      const std::string stored = row == TtvlDlg::kTvlDate ? CurAnm.Dag.str()
                                 : row == TtvlDlg::kArrDeadline ? CurAnm.aDatum.str()
                                 : row == TtvlDlg::kClubDeadline ? CurAnm.iDatum.str()
                                                                  : CurAnm.eDatum.str();
      // The competition date stores the weekday alone. A deadline stores the trimmed weekday, a
      // space and the typed text: 2024-02-29 stores "Torsdag 2024-02-29", and 2026-02-30, having
      // no weekday, stores " 2026-02-30".
      EXPECT_EQ(stored, row == TtvlDlg::kTvlDate ? W(c.day_after) : RTrimStr(W(c.day_after)) + " " + c.typed);
    }
  }
}

TEST_F(CompetitionDialogTest, FeesShowTheirDecimalsUnlessWholeAndABadFeeStopsOk) {
  NewCompetition();
  CurAnm.avge = 12.6;
  CurAnm.avgu = 35;
  CurAnm.avgo = 0;
  CurAnm.logi[2] = 150.5;
  TtvlDlg dlg(nullptr, true);
  // Fees show two decimals unless they are whole, and a zero fee shows an empty edit: 12.6 becomes
  // 12.60, while 35 stays 35. edefaktor is text, and a cleared buffer gives it *1.5.
  EXPECT_EQ(dlg.text[TtvlDlg::edElit], "12.60");
  EXPECT_EQ(dlg.text[TtvlDlg::edungd], "35");
  EXPECT_EQ(dlg.text[TtvlDlg::edother], "");
  EXPECT_EQ(dlg.text[TtvlDlg::edxavg2], "150.50");
  EXPECT_EQ(dlg.text[TtvlDlg::edefaktor], "*1.5");
  test::CompetitionTyping typing(dlg);
  typing.Focus(TtvlDlg::edElit).Leave();  // entering the edit reads it back unchanged
  // Reading 12.60 back must not change the stored 12.6 or any other fee.
  EXPECT_EQ(CurAnm.avge, 12.6);
  EXPECT_EQ(CurAnm.logi[2], 150.5);

  // A comma is not read as a decimal point: the parse of 3,5 stops after 3.
  typing.Type(TtvlDlg::edTvlDatum, "2024-08-01").Type(TtvlDlg::edungd, "3,5").Type(TtvlDlg::edother, "90");
  typing.Press(&TtvlDlg::BitBtn1Click);
  // OK stops at the bad fee, shows the error and moves the focus there, yet the other fees have
  // already been written to CurAnm.
  EXPECT_EQ(dlg.ModalResult(), mr::kNone);
  EXPECT_EQ(dlg.status, W("fel på avgiften, endast numeriskt värde"));
  EXPECT_EQ(dlg.focus, TtvlDlg::edungd);
  EXPECT_EQ(CurAnm.avgu, 3);     // what was read is kept
  EXPECT_EQ(CurAnm.avgo, 90);    // the others are still stored
  // With a point, the same fee parses fully, 3.50 giving 3.5, and OK is accepted.
  typing.Type(TtvlDlg::edungd, "3.50").Press(&TtvlDlg::BitBtn1Click);
  EXPECT_EQ(dlg.ModalResult(), mr::kOk);
  EXPECT_EQ(CurAnm.avgu, 3.5);
}

TEST_F(CompetitionDialogTest, EveryFieldIsStoredFromItsControl) {
  NewCompetition();
  TtvlDlg dlg(nullptr, true);
  const std::pair<E, const char*> typed[] = {
      {TtvlDlg::edTvl, "DM, natt"},       {TtvlDlg::edArr, "OK Linné"},   {TtvlDlg::edTvlDatum, "2024-09-14"},
      {TtvlDlg::edaDatum, "2024-09-01"},  {TtvlDlg::edPostgiro, "12 34 56-7"}, {TtvlDlg::edBankgiro, "123-4567"},
      {TtvlDlg::edefaktor, "50"},         {TtvlDlg::edstartl, "15"},      {TtvlDlg::edresultat, "25.5"},
      {TtvlDlg::edArrurl, "https://linne.example/dm"},
  };
  test::CompetitionTyping typing(dlg);
  for (const auto& [e, t] : typed) typing.Type(e, W(t));
  typing.Type(TtvlDlg::edaDag, "Fredag");  // read-only: filled by the picker only
  // Leaving derives the deadline's weekday from edaDatum, so the typed Fredag never reaches the
  // record.
  typing.Leave();
  dlg.cbLicens = true;
  dlg.cbVakthund = true;
  // Radio index 1 selects bankgiro, and badge table item 2 stores 12.
  dlg.rgGiro = 1;
  dlg.SetBadgeTable(2);
  typing.Press(&TtvlDlg::BitBtn1Click);
  ASSERT_EQ(dlg.ModalResult(), mr::kOk);
  EXPECT_EQ(CurAnm.Tvl, "DM, natt");
  EXPECT_EQ(CurAnm.Arr, W("OK Linné"));
  EXPECT_EQ(CurAnm.aDatum, W("Söndag 2024-09-01"));  // the weekday follows the typed date
  EXPECT_EQ(CurAnm.pgiro, "12 34 56-7");
  EXPECT_EQ(CurAnm.bgiro, "123-4567");
  EXPECT_EQ(CurAnm.postgiromode, Tgirotyp::bankgiro);
  EXPECT_EQ(CurAnm.mtabell, 12);
  EXPECT_TRUE(CurAnm.licens);
  EXPECT_TRUE(CurAnm.vakthund);
  EXPECT_EQ(CurAnm.efaktor, "50");
  EXPECT_EQ(CurAnm.startlista, 15);
  EXPECT_EQ(CurAnm.resultatlista, 25.5);
  EXPECT_EQ(CurAnm.arrurl, "https://linne.example/dm");
}

TEST_F(CompetitionDialogTest, ABadgeTableThatIsNoItemIsKept) {
  NewCompetition();
  CurAnm.mtabell = 15;
  TtvlDlg dlg(nullptr, true);
  // No item matches table 15, so the combo shows none (-1) and OK leaves mtabell alone.
  EXPECT_EQ(dlg.comtabell, -1);
  test::CompetitionTyping(dlg).Type(TtvlDlg::edTvlDatum, "2024-10-01").Press(&TtvlDlg::BitBtn1Click);
  EXPECT_EQ(CurAnm.mtabell, 15);
}

// ---- The fee bracket ----------------------------------------------------------------

class FeeBracketTest : public CompetitionDialogTest {
 protected:
  // Builds two entries at the other fee of 80, so the stored total is 2 × 80 = 160. Each test then
  // opens the dialog on this buffer as an existing competition.
  void SetUp() override {
    CompetitionDialogTest::SetUp();
    NewCompetition();
    CurAnm.tDatum = "24-05-12";
    CurAnm.avgo = 80;
    Enter(1, Runner("Berg", "Anna", "H35", "0001"), "Berg", "Anna", "H35");
    Enter(2, Runner("Ek", "Bo", "H40", "0002"), "Ek", "Bo", "H40");
    for (int i = 1; i <= 2; ++i) CurAnm.persAnm[i].avgflag = fee::kOther;
    rec_ = StoreCompetition();
    ASSERT_EQ(CurAnm.Sum.o, 160);
    AnmDelete(RcRtn, "", rec_, false);  // its key out, as the register's change takes it
  }
  // Record number of the stored competition.
  std::int32_t rec_ = 0;
};

TEST_F(FeeBracketTest, OkByEnterInAFeeEditCountsTheEntriesAtTheNewFee) {
  TtvlDlg dlg(nullptr, false);
  test::CompetitionTyping typing(dlg);
  typing.Focus(TtvlDlg::edother);
  // Entering a fee edit takes the entries out: the buffer's sum and the season's entry count drop
  // to zero until the fee is read again.
  EXPECT_TRUE(dlg.FeesOut());
  EXPECT_EQ(CurAnm.Sum.o, 0);
  EXPECT_EQ(SeasonStats()[0].AnmCount, 0);
  typing.Type(TtvlDlg::edother, "95").Confirm(&TtvlDlg::BitBtn1Click);  // the edit was never left
  ASSERT_EQ(dlg.ModalResult(), mr::kOk);
  EXPECT_FALSE(dlg.FeesOut());
  // OK reads the new fee and counts both entries back in at it: 2 × 95 = 190.
  EXPECT_EQ(CurAnm.Sum.o, 190);
  EXPECT_EQ(CurAnm.Sum.no, 2);
  EXPECT_EQ(SeasonStats()[0].AnmCount, 2);
  EXPECT_EQ(SeasonStats()[0].sumAnmavg, 190);
  typing.Leave();  // the focus leaving as the window closes
  // The bracket is already closed, so the late leave counts nothing twice.
  EXPECT_EQ(CurAnm.Sum.o, 190);
}

TEST_F(FeeBracketTest, TheEntryButtonsCountTheEntriesInBeforeTheGridOpens) {
  TtvlDlg dlg(nullptr, false);
  // EditEnter opens the bracket just as focusing a fee edit does.
  dlg.EditEnter(TtvlDlg::edxavg1);
  dlg.SetText(TtvlDlg::edother, "100");
  SumRec in_grid;
  ScopedViewScript<TanmDlg1> grid([&](TanmDlg1& g) {
    in_grid = CurAnm.Sum;  // the grid's own bracket
    g.BitBtn1Click();
  });
  // The button reads the fee text and counts the entries in at 100 first. The grid then holds its
  // own bracket, which is why it sees no entries, and on return the totals stand at 2 × 100.
  dlg.btnIanmClick1();
  EXPECT_EQ(in_grid.no, 0);
  EXPECT_EQ(CurAnm.Sum.no, 2);
  EXPECT_EQ(CurAnm.Sum.o, 200);
  EXPECT_EQ(SeasonStats()[0].AnmCount, 2);
}

TEST_F(FeeBracketTest, LeavingAndEnteringFeeEditsKeepsTheTotalsRight) {
  TtvlDlg dlg(nullptr, false);
  test::CompetitionTyping typing(dlg);
  // Leaving the fee edit reads 70 and counts the two entries back in at it: 140.
  typing.Type(TtvlDlg::edother, "70").Leave();
  EXPECT_EQ(CurAnm.Sum.o, 140);
  typing.Focus(TtvlDlg::edElit).Leave();
  typing.Focus(TtvlDlg::edefaktor);  // no bracket for the late rule
  EXPECT_FALSE(dlg.FeesOut());
  // Entering and leaving a fee edit with its text unchanged leaves the totals and the season
  // statistics at 140.
  EXPECT_EQ(CurAnm.Sum.o, 140);
  EXPECT_EQ(SeasonStats()[0].sumAnmavg, 140);
}

TEST_F(FeeBracketTest, CancelAfterTheGridLeavesTheStoredCompetitionAndTheStatisticsAsTheyWere) {
  const auto stats = SeasonStats();
  const AnmRec before = CurAnm;
  TtvlDlg dlg(nullptr, false);
  test::CompetitionTyping typing(dlg);
  typing.Type(TtvlDlg::edother, "99");
  ScopedViewScript<TanmDlg1> grid([](TanmDlg1& g) {
    // Closing the plus cell of row 1 with - drops that entry, and the grid's OK keeps the result
    // in the buffer.
    g.EditorOpened(g.ColumnOf(anmcol::kPlus), 1);
    g.EditorClosed(g.ColumnOf(anmcol::kPlus), 1, "-");
    g.BitBtn1Click();
  });
  typing.Press(&TtvlDlg::btnIanmClick1);
  EXPECT_EQ(CurAnm.persAnm[2].prec, 0);  // one entry fewer, sorted
  EXPECT_EQ(SeasonStats()[0].AnmCount, 1);
  // Cancel restores both the buffer and the season statistics to their state before the dialog,
  // although the grid had lowered the season count to 1.
  typing.Press(&TtvlDlg::BitBtn2Click);
  EXPECT_EQ(CurAnm, before);
  EXPECT_EQ(SeasonStats(), stats);
}

// ---- Entry buttons ------------------------------------------------------------------

TEST_F(CompetitionDialogTest, IndividualEntriesKeepTheTeamGridShutAndTeamsTheEntryGrid) {
  NewCompetition();
  for (int i = 1; i <= 5; ++i) {
    Enter(i, Runner("Berg", "Nr" + std::to_string(i), "H21", "000" + std::to_string(i)), "Berg",
          "Nr" + std::to_string(i), "H21");
    CurAnm.persAnm[i].avgflag = fee::kOther;
  }
  // Recounts the buffer's totals, so the dialog sees five individual entries.
  AnmRecount(nullptr, 1);
  {
    TtvlDlg dlg(nullptr, true);
    // With individual entries, the entry grid and the badge table are open and the team grid is
    // shut; the image only shows that entries exist.
    EXPECT_TRUE(dlg.btnIanmEnabled);
    EXPECT_TRUE(dlg.comtabellEnabled);
    EXPECT_FALSE(dlg.btnLanmEnabled);
    EXPECT_TRUE(dlg.imgAnmExistsVisible);
    ScopedViewScript<TlagAnmDlg1> team([](TlagAnmDlg1&) { ADD_FAILURE() << "the team grid opened"; });
    // The team button refuses, beeps once and never shows the team grid.
    dlg.btnLanmClick();
    EXPECT_EQ(dlg.status, W("Individuella anmälningar. Radera dessa först"));
    EXPECT_EQ(services_.beep.beeps.size(), 1u);
    EXPECT_EQ(team.shown, 0u);
  }
  NewCompetition();
  CurLag.L[1] = laganmRec{1, "Lag A", 300};
  // One totalled team turns the switches round: only the team grid can be opened, and the badge
  // table is shut too.
  LagTotals();
  TtvlDlg dlg(nullptr, true);
  EXPECT_FALSE(dlg.btnIanmEnabled);
  EXPECT_FALSE(dlg.comtabellEnabled);
  EXPECT_TRUE(dlg.btnLanmEnabled);
  EXPECT_TRUE(dlg.imgAnmExistsVisible);
  ScopedViewScript<TanmDlg1> grid([](TanmDlg1&) { ADD_FAILURE() << "the entry grid opened"; });
  dlg.btnIanmClick1();
  EXPECT_EQ(grid.shown, 0u);
}

TEST_F(CompetitionDialogTest, TwoTeamsGiveTheCompetitionAnOrdinarySumOf550) {
  NewCompetition();
  TtvlDlg dlg(nullptr, true);
  EXPECT_FALSE(dlg.imgAnmExistsVisible);
  ScopedViewScript<TlagAnmDlg1> team([](TlagAnmDlg1& g) {
    const int name = g.ColumnOf(lagcol::kNamn);
    const int fee = g.ColumnOf(lagcol::kAvg);
    // Each cell is opened and then closed with its text, as a user's edit would be; the fees 300
    // and 250 total 550.
    for (auto [row, text, cost] : {std::tuple{1, "Lag A", "300"}, std::tuple{2, "Lag B", "250"}}) {
      g.EditorOpened(name, row);
      g.EditorClosed(name, row, text);
      g.EditorOpened(fee, row);
      g.EditorClosed(fee, row, cost);
    }
    g.BitBtn1Click();
  });
  dlg.btnLanmClick();
  // Team row 0 holds the count and the total of the team rows, and the competition's ordinary sum
  // takes that total.
  EXPECT_EQ(CurLag.L[0].antal, 2);
  EXPECT_EQ(CurLag.L[0].avgift, 550.0);
  EXPECT_EQ(CurAnm.Sum.ord, 550);
  EXPECT_EQ(CurAnm.Sum.nord, 2);
  EXPECT_EQ(CurAnm.Sum.all, 550);
  EXPECT_FALSE(dlg.btnIanmEnabled);
  EXPECT_TRUE(dlg.imgAnmExistsVisible);
  // The date lets OK accept the dialog; the record is then stored and read back by its number to
  // see the team data come with it.
  test::CompetitionTyping(dlg).Type(TtvlDlg::edTvlDatum, "2024-11-11").Press(&TtvlDlg::BitBtn1Click);
  std::int32_t n = 0;
  AnmStore(true, n);
  ASSERT_TRUE(IsamOK);
  bool found = false;
  bool eof = false;
  // Clearing first ensures that the values checked below come from the seek.
  ClearAnmRec();
  AnmSeek(RcRtn, "", n, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurLag.L[0].antal, 2);  // the team record went with it
  EXPECT_EQ(CurAnm.Sum.ord, 550);
}

// ---- Address, web page, history ------------------------------------------------------

TEST_F(CompetitionDialogTest, TheAddressDialogEditsTheOrganisersAddress) {
  NewCompetition();
  TtvlDlg dlg(nullptr, true);
  ScopedViewScript<TadressDlg> user([](TadressDlg& d) {
    // The memo's lines are split at CRLF: the second line lands in adress[2], and the first is
    // what edAdress shows.
    d.MemoChanged("OK Linné\r\nBox 1\r\n901 10 Umeå");
    d.OkClick();
  });
  dlg.btnAdressClick();
  EXPECT_EQ(CurAnm.adress[2], "Box 1");
  EXPECT_EQ(dlg.text[TtvlDlg::edAdress], "OK Linné");
}

TEST_F(CompetitionDialogTest, OnlyHttpAndHttpsPagesAreOpenedThroughTheLinkService) {
  NewCompetition();
  TtvlDlg dlg(nullptr, true);
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://linne.example/dm", true}, {" HTTP://linne.example ", true}, {"www.linne.example", false},
      {"file:///etc/passwd", false},     {"javascript:alert(1)", false},  {"mailto:a@b.example", false},
      {"", false},
  };
  // Only an http or https scheme opens the page, in any letter case and with surrounding spaces
  // allowed. Any other text, empty included, beeps instead. Either way, the typed text is stored
  // as it is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    services_.urls.opened.clear();
    services_.beep.beeps.clear();
    test::CompetitionTyping(dlg).Type(TtvlDlg::edArrurl, c.url).Press(&TtvlDlg::BitBtn3Click);
    EXPECT_EQ(CurAnm.arrurl, c.url);
    EXPECT_EQ(services_.urls.opened.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(services_.beep.beeps.size(), c.opened ? 0u : 1u);
  }
  services_.urls.answer = false;  // the desktop refuses it
  services_.beep.beeps.clear();
  test::CompetitionTyping(dlg).Type(TtvlDlg::edArrurl, "https://linne.example").Press(&TtvlDlg::BitBtn3Click);
  // A refused open beeps as well.
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
}

TEST_F(CompetitionDialogTest, TheHistoryPopupOffersRecentCompetitionsAndADeadlineBringsItsDay) {
  NewCompetition();
  CurAnm.Tvl = "Vinter-OL";
  CurAnm.tDatum = "23-02-04";
  CurAnm.Dag = W("Lördag");
  CurAnm.eDatum = "Torsdag 2023-02-02";
  // Puts the buffer into the history cache, so a dialog opened later offers its values.
  CacheAnmRec(-1);
  NewCompetition();
  TtvlDlg dlg(nullptr, true);
  const std::vector<std::string> names = dlg.HistoryItems(TtvlDlg::edTvl);
  // The name's list starts with an empty item before the cached names.
  ASSERT_EQ(names, (std::vector<std::string>{"", "Vinter-OL"}));
  EXPECT_TRUE(dlg.HistoryItems(TtvlDlg::edaDag).empty());  // a read-only edit offers nothing
  EXPECT_EQ(dlg.HistoryItems(TtvlDlg::edefaktor), std::vector<std::string>{"*1.5"});

  // Which item a caption is (the buffers of other competitions may be there too).
  const auto item = [&dlg](E e, const std::string& caption) {
    const std::vector<std::string> items = dlg.HistoryItems(e);
    // Starts at 1 because item 0 is the empty one.
    for (std::size_t i = 1; i < items.size(); ++i)
      if (items[i] == caption) return static_cast<int>(i);
    ADD_FAILURE() << caption;
    return 0;
  };
  // A deadline item carries its weekday, which goes to the day edit beside the date.
  dlg.HistoryChosen(TtvlDlg::edeDatum, item(TtvlDlg::edeDatum, "Torsdag 2023-02-02"));
  EXPECT_EQ(dlg.text[TtvlDlg::edeDag], "Torsdag");
  EXPECT_EQ(dlg.text[TtvlDlg::edeDatum], "2023-02-02");
  // A competition date item brings that competition's stored Dag with it.
  dlg.HistoryChosen(TtvlDlg::edTvlDatum, item(TtvlDlg::edTvlDatum, "2023-02-04"));
  EXPECT_EQ(dlg.text[TtvlDlg::edTvlDatum], "2023-02-04");
  EXPECT_EQ(dlg.text[TtvlDlg::edTvlDag], W("Lördag"));
  dlg.HistoryChosen(TtvlDlg::edTvl, 1);
  dlg.BitBtn1Click();
  EXPECT_EQ(CurAnm.Tvl, "Vinter-OL");
  EXPECT_EQ(CurAnm.eDatum, "Torsdag 2023-02-02");
  EXPECT_EQ(CurAnm.tDatum, "23-02-04");
}

TEST_F(CompetitionDialogTest, CancelAndClosingTheWindowWriteTheCopiesBack) {
  NewCompetition();
  CurAnm.tDatum = "24-05-12";
  const AnmRec before = CurAnm;
  // Cancel, and a window closed with no button, must give the same result.
  for (bool by_cancel : {true, false}) {
    ScopedViewScript<TtvlDlg> user([by_cancel](TtvlDlg& d) {
      test::CompetitionTyping typing(d);
      typing.Type(TtvlDlg::edTvl, "Annat").Type(TtvlDlg::edElit, "999").Leave();
      if (by_cancel) typing.Press(&TtvlDlg::BitBtn2Click);
    });
    TtvlDlg dlg(nullptr, false);
    // Without the cancel press, the script ends with no button, and Run reports kCancel. Both ways
    // the typed name and the left fee edit are undone in CurAnm.
    EXPECT_EQ(dlg.Run(), mr::kCancel);
    EXPECT_EQ(CurAnm, before);
  }
}

}  // namespace
}  // namespace medl
