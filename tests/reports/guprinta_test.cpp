/*
 * Checks the line-level printers behind the competition lists, entry letters and settlements, and
 * the member entry report, along with the texts built for entry slips, labels and the sum slip.
 * The EntryLines fixture stores five runners and fills the current competition with its dates,
 * address, payee, fees and extras. Each test then puts entries into CurAnm.persAnm slots, opens a
 * job with StartJob or StartShortLineJob, calls one routine and compares the recorded lines,
 * placed by column, with the expected text. The EntrySlipTexts fixture fills the competition and
 * member buffers once, and its tests compare the strings the slip and label builders return.
 */
#include "reports/guprinta.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "forms/print/ewrite32.h"
#include "forms/pdfcheck.h"
#include "model/gubuffers.h"
#include "model/guanmfile.h"
#include "model/gudefaults.h"
#include "reports/guprintm.h"
#include "reports/gureport.h"
#include "reporttest.h"

namespace medl {
namespace {

using test::At;
using test::PrintedLines;
using test::ReportTest;

// Pads a list cell to 32 characters, measured on W(utf8): "D16 Anna Berg" has 13, so 19 blanks
// follow. The text must be no longer than 32.
std::string Cell(const std::string& utf8) { return utf8 + std::string(32 - W(utf8).size(), ' '); }

class EntryLines : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // Only Alm has a chip number, so only his letter line shows one. He is registered in H21, so
    // his H21E entry is marked as another class.
    alm_ = AddRunner("Alm", "Bo", "0007", "H21", 412345);
    berg_ = AddRunner("Berg", "Anna", "0003", "D16", 0);
    ceder_ = AddRunner("Ceder", "Cilla", "0005", "H35", 0);
    dahl_ = AddRunner("Dahl", "Dan", "0009", "H21E", 0);
    ek_ = AddRunner("Ek", "Eva", "0011", "D14", 0);
    ClearAnmRec();
    CurAnm.Tvl = "Vasakavlen";
    CurAnm.Arr = "Mora OK";
    CurAnm.Dag = W("Lördag");
    CurAnm.tDatum = "24-05-25";
    CurAnm.aDatum = W("Måndag  2024-05-13");
    CurAnm.iDatum = "Fredag  2024-05-10";
    CurAnm.eDatum = "Onsdag  2024-05-15";
    CurAnm.adress[1] = W("Skogsvägen 1");
    CurAnm.adress[3] = "792 00 Mora";
    CurAnm.pgiro = "123456-7";
    // The elite, youth and other fees. The expected tables agree with late entries costing 1.5
    // times these: elite late 225, youth late 90, other late 180.
    CurAnm.avge = 150;
    CurAnm.avgu = 60;
    CurAnm.avgo = 120;
    CurAnm.efaktor = "*1.5";
    // The extras' prices: extra 1 costs 200 and extra 2 costs 50.
    CurAnm.logi[1] = 200;
    CurAnm.logi[2] = 50;
  }

  std::int32_t AddRunner(const std::string& last, const std::string& first, const std::string& lnr,
                         const std::string& klass, std::int32_t chip) {
    ClearMedlRec();
    CurMedl.lastname = last;
    CurMedl.firstname = first;
    CurMedl.persnr = "750101-1234";
    CurMedl.Lnr = lnr;
    CurMedl.aktiv = klass;
    CurMedl.bricknummersi = chip;
    std::int32_t n = 0;
    MedlStore(true, n);
    EXPECT_TRUE(IsamOK) << last;
    return n;
  }

  // A fresh entry record with no result, start time or place. late selects the late fee flag, and
  // extra1 and extra2 book extras 1 and 2.
  static persanmRec Entry(const std::string& last, const std::string& first, std::int32_t prec, const char* klass,
                          std::uint8_t feeClass, bool late = false, bool extra1 = false, bool extra2 = false) {
    persanmRec e;
    e.lastname = last;
    e.firstname = first;
    e.prec = static_cast<std::int16_t>(prec);
    e.klass = klass;
    e.avgflag = feeClass;
    e.eavgflag = late ? fee::kLate : fee::kOrdinary;
    e.logi[1] = extra1;
    e.logi[2] = extra2;
    return e;
  }

  // Elite, youth and other entries, ordinary and late, with extras 1 and 2.
  void FillLetter() {
    // Alm and Berg book extra 1; Berg and Ek book extra 2. Ceder, Dahl and Ek are late.
    CurAnm.persAnm[1] = Entry("Alm", "Bo", alm_, "H21E", fee::kElite, false, true);
    CurAnm.persAnm[2] = Entry("Berg", "Anna", berg_, "D16", fee::kYouth, false, true, true);
    CurAnm.persAnm[3] = Entry("Ceder", "Cilla", ceder_, "H35", fee::kOther, true);
    CurAnm.persAnm[4] = Entry("Dahl", "Dan", dahl_, "H21E", fee::kElite, true);
    CurAnm.persAnm[5] = Entry("Ek", "Eva", ek_, "D14", fee::kYouth, true, false, true);
    AnmFeeTotals(+1);
  }

  std::int32_t alm_ = 0, berg_ = 0, ceder_ = 0, dahl_ = 0, ek_ = 0;
};

// ---- Competition lists -----------------------------------------------------------------

TEST_F(EntryLines, InvitationBlockWithGroupRulesAndTheWatchdogCross) {
  // The watchdog flag adds the cross. last differs from the block's group date, so the group rules
  // are drawn and last takes the new date.
  CurAnm.vakthund = true;
  Strng18 last = "xyz";
  StartJob();
  PrintTvlListaRad(tvlkind::kInvitations, last, "Fredag  2024-05-10");
  EXPECT_EQ(last, "Fredag  2024-05-10");
  // The routine is expected to leave the font depth at 1.
  EXPECT_EQ(PrintState().font_depth, 1);
  const RecordedJob& job = EndJob();
  const RecordedPage& page = job.pages[0];
  const auto lines = PrintedLines(page);
  EXPECT_EQ(test::Texts(lines), (std::vector<std::string>{
                                    At({{1, "Vasakavlen"}, {32, "Lördag 24-05-25"}, {52, "Måndag  2024-05-13"}}),
                                    At({{1, "Mora OK"}, {32, "Fredag  2024-05-10"}, {52, "Onsdag  2024-05-15"}}),
                                    At({{1, "Skogsvägen 1, , 792 00 Mora, "}}),
                                }));
  // Lines are told apart by pen width: pen 2 for the group rules and the block rule, pen 1 for the
  // underline and the cross's strokes.
  EXPECT_EQ(test::LinesOfPen(page, 2), 3);  // two for the new group, one under the block
  ASSERT_EQ(test::LinesOfPen(page, 1), 5);  // the underline and the cross
  // The cross is found by its place among the last lines drawn: from column 71 to 74 at 46 units a
  // character, and from the first text line down to the third.
  const RecordedLine& cross = page.lines[page.lines.size() - 3];
  EXPECT_EQ(cross.x1, test::kLeft + 71 * 46);
  EXPECT_EQ(cross.x2, test::kLeft + 74 * 46);
  EXPECT_EQ(cross.y1, lines[0].y);
  EXPECT_EQ(cross.y2, lines[2].y);
}

TEST_F(EntryLines, TheSameGroupPrintsNoGroupRules) {
  Strng18 last = "Fredag  2024-05-10";
  StartJob();
  PrintTvlListaRad(tvlkind::kInvitations, last, "Fredag  2024-05-10");
  // last already equals the block's date, so only the rule under the block is drawn.
  EXPECT_EQ(test::LinesOfPen(EndJob().pages[0], 2), 1);
}

// The list of entries: cells of 32 from column 10, two on an 80-character
// line; a deleted member prints as unknown, not as the member whose key
// follows the entry's names.
TEST_F(EntryLines, EntriesListTheirCellsAndADeletedMemberAsUnknown) {
  // Berglund is stored as a separate member with the same last name as Berg, so the deleted Berg
  // entry cannot be resolved to another runner by name.
  const std::int32_t berglund = AddRunner("Berglund", "Bo", "0013", "H21", 0);
  MedlDelete(RcRtn, "", berg_, true);
  ASSERT_TRUE(IsamOK);
  CurAnm.persAnm[1] = Entry("Alm", "Bo", alm_, "H21E", fee::kElite);
  // 36000 seconds is 10 hours, printed as "10:00" before Alm's name.
  CurAnm.persAnm[1].stid = 36000;
  CurAnm.persAnm[3] = Entry("Berg", "Anna", berg_, "D16", fee::kYouth);
  CurAnm.persAnm[7] = Entry("Berglund", "Bo", berglund, "H21", fee::kOther);
  int n = 0;
  StartJob();
  // The counting pass only returns the number of lines in n; the test expects it to draw nothing.
  PrintTvlAnmLista(tvlkind::kEntries, n);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(EndJob().pages[0].texts.empty());  // counting prints nothing

  Strng18 last;
  StartJob();
  PrintTvlListaRad(tvlkind::kEntries, last, "Fredag  2024-05-10");
  const auto lines = EndJobLines();
  ASSERT_EQ(lines.size(), 5u);
  // Slots 1, 3 and 7 are filled and the empty slots are skipped. Two cells fit a line, so the
  // third goes alone onto the next.
  EXPECT_EQ(lines[3], At({{1, "Anmälda:"}, {10, Cell("H21E 10:00 Bo Alm")}, {42, Cell("D16 Okänd ev. raderad medlem")}}));
  EXPECT_EQ(lines[4], At({{10, Cell("H21 Bo Berglund")}}));
}

TEST_F(EntryLines, ResultCellsTakeALineEachOnAnEightyCharacterColumn) {
  CurAnm.persAnm[1] = Entry("Alm", "Bo", alm_, "H21E", fee::kElite);
  CurAnm.persAnm[1].plats = 3;
  // Worked result: a time of 3725 s prints as 062:05, the winner's 3000 s as 050, and the
  // difference of 725 s as 012:05. 3000 / 3725 × 100 = 80.54 is printed after P.
  CurAnm.persAnm[1].ltid = 3725;
  CurAnm.persAnm[1].segrtid = 3000;
  CurAnm.persAnm[2] = Entry("Berg", "Anna", berg_, "D16", fee::kYouth);
  // A negative place is expected to print as the status word "utgått" instead of a time.
  CurAnm.persAnm[2].plats = -2;
  Strng18 last;
  StartJob();
  PrintTvlListaRad(tvlkind::kResults, last, "2024-05-25");
  const auto lines = EndJobLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], At({{1, "Anmälda:"}}));
  EXPECT_EQ(lines[4], At({{10, Cell("H21E Bo Alm")}, {42, "  3 062:05 [050] [!012:05] P80.54"}}));
  EXPECT_EQ(lines[5], At({{10, Cell("D16 Anna Berg")}, {42, "utgått"}}));
}

// On a line too short for an entry beside its result (10 + 32 + 46 > 77),
// each result goes on the line under its entry, ending where the line ends.
TEST_F(EntryLines, OnAShortLineEachResultGoesUnderItsEntry) {
  CurAnm.persAnm[1] = Entry("Alm", "Bo", alm_, "H21E", fee::kElite);
  CurAnm.persAnm[1].plats = 3;
  CurAnm.persAnm[1].ltid = 3725;
  CurAnm.persAnm[1].segrtid = 3000;
  CurAnm.persAnm[2] = Entry("Berg", "Anna", berg_, "D16", fee::kYouth);
  CurAnm.persAnm[2].plats = -2;
  StartShortLineJob();
  int n = 0;
  PrintTvlAnmLista(tvlkind::kResults, n);
  EXPECT_EQ(n, 6);  // "Anmälda:", two lines an entry, and one more as on a longer line
  Strng18 last;
  PrintTvlListaRad(tvlkind::kResults, last, "2024-05-25");
  // Each entry now takes two lines, so two entries give four lines under "Anmälda:".
  const auto lines = EndShortLineJobLines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[3], At({{1, "Anmälda:"}}));
  EXPECT_EQ(lines[4], At({{10, Cell("H21E Bo Alm")}}));
  EXPECT_EQ(lines[5], At({{31, "  3 062:05 [050] [!012:05] P80.54"}}));
  EXPECT_EQ(lines[6], At({{10, Cell("D16 Anna Berg")}}));
  EXPECT_EQ(lines[7], At({{31, "utgått"}}));
}

TEST_F(EntryLines, AResultBlockWithoutEntriesPrintsNothingWhileTheOtherKindsAlwaysPrint) {
  Strng18 last = "xyz";
  StartJob();
  // No entries in a results block means no text, no lines, and last left as it was.
  PrintTvlListaRad(tvlkind::kResults, last, "2024-05-25");
  const RecordedJob& job = EndJob();
  EXPECT_TRUE(job.pages[0].texts.empty());
  EXPECT_TRUE(job.pages[0].lines.empty());
  EXPECT_EQ(last, "xyz");
  for (int kind : {tvlkind::kInvitations, tvlkind::kEntries}) {
    StartJob();
    PrintTvlListaRad(kind, last, "2024-05-25");
    // Invitations and entries print their three block lines even with no entries.
    EXPECT_EQ(EndJobLines().size(), 3u) << kind;
  }
}

TEST_F(EntryLines, ATeamCompetitionListsItsTeamsNotItsSlots) {
  CurAnm.persAnm[1] = Entry("Alm", "Bo", alm_, "H21E", fee::kElite);
  CurLag.L[1].antal = 1;
  CurLag.L[1].namn = "Mora OK 1";
  CurLag.L[1].plats = 2;
  CurLag.L[3].antal = 2;
  CurLag.L[3].namn = "Mora OK D21";
  // Only team slots 1 and 3 are filled; slot 2 is skipped, and each team prints with its member
  // count.
  LagTotals();
  Strng18 last;
  StartJob();
  PrintTvlListaRad(tvlkind::kEntries, last, "2024-05-25");
  const auto lines = EndJobLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], At({{1, "Anmälda:"}, {10, Cell("1 st Mora OK 1")}, {42, Cell("2 st Mora OK D21")}}));
}

// ---- Entry letters --------------------------------------------------------------------------

TEST_F(EntryLines, LetterLineWithAndWithoutLicenceColumns) {
  // Ceder is late and books no extras, so he shows "X" in the late column and no extra mark; Alm
  // booked extra 1, shown as "1".
  const persanmRec alm = Entry("Alm", "Bo", alm_, "H21E", fee::kElite, false, true);
  persanmRec ceder = Entry("Ceder", "Cilla", ceder_, "H35", fee::kOther, true);
  struct Case {
    bool licence;
    std::string alm;
    std::string ceder;
  };
  // With licences, the name is printed last name first, the person number gets its own column, and
  // the fields after it move 8 columns right.
  const Case cases[] = {
      {false,
       At({{1, "0007"}, {7, "Bo Alm"}, {33, "412345,"}, {57, "H21E *"}, {70, "150.00"}, {78, "1      "}}),
       At({{1, "0005"}, {7, "Cilla Ceder"}, {57, "H35"}, {70, "180.00"}, {78, "      X"}})},
      {true,
       At({{1, "0007"}, {7, "Alm Bo"}, {29, "750101-1234"}, {41, "412345,"}, {65, "H21E *"}, {78, "150.00"},
           {85, "1    "}}),
       At({{1, "0005"}, {7, "Ceder Cilla"}, {29, "750101-1234"}, {65, "H35"}, {78, "180.00"}, {85, "    X"}})},
  };
  for (const Case& c : cases) {
    CurAnm.licens = c.licence;
    bool otherClass = false;
    StartJob();
    LookupEntryMember(alm);
    // FormAnmBrevRad reads the member LookupEntryMember loaded just before, so the lookup must
    // come first for each entry.
    FormAnmBrevRad(true, alm, 150, otherClass);
    EXPECT_TRUE(otherClass);  // registered in H21
    otherClass = false;
    LookupEntryMember(ceder);
    FormAnmBrevRad(true, ceder, 180, otherClass);
    EXPECT_FALSE(otherClass);
    EXPECT_EQ(PrintState().font_depth, 1);
    const auto lines = PrintedLines(EndJob().pages[0]);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, c.alm);
    EXPECT_EQ(lines[1].text, c.ceder);
    // A line pitch is 101 units, so an entry with a fee takes two pitches.
    EXPECT_EQ(lines[1].y - lines[0].y, 2 * 101);  // a line with fee is followed by an empty one
  }
}

// On a line shorter than the letter's (88 characters, 90 with licence
// numbers) the fee and the extras go on the line under the entry, which a
// letter leaves empty, that many characters further left: the entry still
// takes two lines and nothing reaches past the line.
TEST_F(EntryLines, OnAShortLineTheFeeAndExtrasGoUnderTheEntry) {
  const persanmRec alm = Entry("Alm", "Bo", alm_, "H21E", fee::kElite, false, true);
  struct Case {
    bool licence;
    std::string entry, fees;
  };
  // The fee column moves left by the letter's overrun of the 77-character line: 70 − 11 = 59
  // without licence (88 − 77), and 78 − 13 = 65 with it (90 − 77).
  const Case cases[] = {
      {false, At({{1, "0007"}, {7, "Bo Alm"}, {33, "412345,"}, {57, "H21E *"}}), At({{59, "150.00"}, {67, "1      "}})},
      {true, At({{1, "0007"}, {7, "Alm Bo"}, {29, "750101-1234"}, {41, "412345,"}, {65, "H21E *"}}),
       At({{65, "150.00"}, {72, "1    "}})},
  };
  for (const Case& c : cases) {
    CurAnm.licens = c.licence;
    bool otherClass = false;
    StartShortLineJob();
    LookupEntryMember(alm);
    FormAnmBrevRad(true, alm, 150, otherClass);
    // The position after the call shows the entry took two lines, just as on a full-width line.
    const int next = PrintState().position.y;
    const RecordedJob& job = EndJob();
    const auto lines = PrintedLines(job.pages[0], test::kShortLineLeft);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, c.entry);
    EXPECT_EQ(lines[1].text, c.fees);
    EXPECT_EQ(next - lines[0].y, 2 * 101);
  }
}

TEST_F(EntryLines, LetterLineWithoutFeeMarksALateEntryAndAnUnknownMemberHasNoNumber) {
  persanmRec gone = Entry("Berg", "Anna", 0, "D16", fee::kYouth, true);
  // With member number 0 and the unknown member loaded, the line shows no member number and names
  // the unknown member. Without a fee the late column shows "eftanm".
  SetUnknownMember();
  bool otherClass = false;
  StartJob();
  FormAnmBrevRad(false, gone, 60, otherClass);
  EXPECT_FALSE(otherClass);
  EXPECT_EQ(EndJobLines(),
            (std::vector<std::string>{At({{7, "Okänd ev. raderad medlem"}, {57, "D16"}, {70, "eftanm"}})}));
}

TEST_F(EntryLines, TeamRowOfTheLetter) {
  CurLag.L[2].antal = 1;
  CurLag.L[2].namn = "Mora OK 1";
  CurLag.L[2].avgift = 450;
  StartJob();
  // The first call, with the fee, adds the team fee column; the second prints the name and count
  // only.
  PrintAnmBrevLagRad(true, 2);
  PrintAnmBrevLagRad(false, 2);
  EXPECT_EQ(EndJobLines(), (std::vector<std::string>{At({{6, "Mora OK 1"}, {41, "  1"}, {50, " 450.00"}}),
                                                     At({{6, "Mora OK 1"}, {41, "  1"}})}));
}

// Seven '=' then " SLUT " then 67 '=', 80 characters in all.
std::string SlutLine() { return std::string(7, '=') + " SLUT " + std::string(67, '='); }

// The settlement of an individual letter with elite, youth and other
// entries, late ones among them, and extras 1 and 2.
TEST_F(EntryLines, SettlementTablesAndTheTotalToPay) {
  FillLetter();
  StartJob();
  // The arguments are the counts of extras 1, 2 and 3 and whether any entry was of another class;
  // the last one adds the "*" footnote line.
  PrintAnmBrevRedovisning(2, 2, 0, true);
  EXPECT_EQ(PrintState().font_depth, 1);
  const RecordedJob& job = EndJob();
  const auto lines = PrintedLines(job.pages[0]);
  // Fees: elite 150 + 225 = 375, youth 60 + 90 = 150, other 180, 705 in total. Extras: 2 × 200 + 2
  // × 50 = 500. With the start list's 10 and the result list's 20, the total is 705 + 500 + 10 +
  // 20 = 1235.
  EXPECT_EQ(test::Texts(lines),
            (std::vector<std::string>{
                At({{1, "* klassbeteckningen annan än enl. soft-listan"}}),
                SlutLine(),
                At({{1, "Redovisning: \"OK Orion\""}}),
                At({{5, "Anmärkning"}, {16, "Antal"}, {22, "Avgift...."}, {47, "Antal"}, {58, "Avgift...."}}),
                At({{5, "1"}, {16, "    2"}, {22, "    400.00"}, {40, "Elit.."}, {47, "    2"}, {58, "    375.00"}}),
                At({{5, "2"}, {16, "    2"}, {22, "    100.00"}, {40, "Ungdom"}, {47, "    2"}, {58, "    150.00"}}),
                At({{40, "Övriga"}, {47, "    1"}, {58, "    180.00"}}),
                At({{5, "Totalt"}, {16, "    4"}, {22, "    500.00"}, {40, "Totalt"}, {47, "    5"}, {58, "    705.00"}}),
                At({{40, "Startlista/utdrag"}, {58, "     10.00"}}),
                // The label is longer than the 18 columns its amount leaves it:
                // the figures stand a blank after it, their field of 10 moved
                // from 58 to 61 (its blanks cover the label's last letters here).
                At({{40, "Resultatlista/klubbutdrag"}, {61, "     20.00"}}),
                At({{5, "Avgiften betalas till plusgiro \"123456-7\""}}),
                At({{40, "Att betala"}, {58, "   1235.00"}}),
            }));
  // The total in the big font, underlined together with its label.
  const auto& texts = job.pages[0].texts;
  const auto found = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "   1235.00"; });
  ASSERT_NE(found, texts.end());
  const RecordedText& total = *found;
  EXPECT_EQ(total.font.points, 14);
  // Pen-1 lines are the rules of the two tables and the total's underline, nine in all.
  EXPECT_EQ(test::LinesOfPen(job.pages[0], 1), 9);  // the two tables and the total
  // The underline is the second-to-last line drawn; it runs from the label's column 40 to the end
  // of the total's text.
  const RecordedLine& under = job.pages[0].lines[job.pages[0].lines.size() - 2];
  EXPECT_EQ(under.x1, test::kLeft + 40 * 46);
  EXPECT_EQ(under.x2, total.x + total.width);
}

TEST_F(EntryLines, ASettlementWithoutExtrasShowsOnlyTheFees) {
  CurAnm.persAnm[1] = Entry("Alm", "Bo", alm_, "H21E", fee::kElite);
  AnmFeeTotals(+1);
  // With the result list set to 0 its line drops out, and only the start list's 10 is added: 150 +
  // 10 = 160.
  CurAnm.resultatlista = 0;
  StartJob();
  PrintAnmBrevRedovisning(0, 0, 0, false);
  const auto lines = EndJobLines();
  // No extras and no other-class entry, so neither the extras table nor the footnote line appears.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{SlutLine(), At({{1, "Redovisning: \"OK Orion\""}}),
                                      At({{47, "Antal"}, {58, "Avgift...."}}),
                                      At({{40, "Elit.."}, {47, "    1"}, {58, "    150.00"}}),
                                      At({{40, "Totalt"}, {47, "    1"}, {58, "    150.00"}}),
                                      At({{40, "Startlista/utdrag"}, {58, "     10.00"}})}));
  EXPECT_EQ(lines.back(), At({{40, "Att betala"}, {58, "    160.00"}}));
}

TEST_F(EntryLines, TeamSettlementAndToWhomTheFeesGo) {
  // Team sums: 3 ordinary entries for 900 and 1 late for 450, which prints as 4 entries for 1350;
  // with the start list, 1360 is to pay.
  CurAnm.Sum.nord = 3;
  CurAnm.Sum.ord = 900;
  CurAnm.Sum.neft = 1;
  CurAnm.Sum.eft = 450;
  CurAnm.resultatlista = 0;
  StartJob();
  PrintAnmBrevLagRedovisning();
  EXPECT_EQ(EndJobLines(), (std::vector<std::string>{
                               SlutLine(),
                               At({{1, "Redovisning: \"OK Orion\""}}),
                               At({{47, "Antal"}, {58, "Avgift...."}}),
                               At({{40, "Avg..."}, {47, "    4"}, {58, "   1350.00"}}),
                               At({{40, "Totalt"}, {47, "    4"}, {58, "   1350.00"}}),
                               At({{40, "Startlista/utdrag"}, {58, "     10.00"}}),
                               At({{5, "Avgiften betalas till plusgiro \"123456-7\""}}),
                               At({{40, "Att betala"}, {58, "   1360.00"}}),
                           }));

  struct Case {
    Tgirotyp mode;
    const char* pgiro;
    const char* bgiro;
    const char* line;
  };
  // Expected payee lines: a "faktura" number, in any case, or an empty number makes the fees
  // invoiced. Only the number of the mode's own giro kind is read, so plusgiro ignores a bankgiro
  // field of "faktura".
  const Case cases[] = {
      {Tgirotyp::postgiro, "12-3", "", "Avgiften betalas till postgiro \"12-3\""},
      {Tgirotyp::bankgiro1, "", "5050-1055", "Avgiften betalas till bankgiro \"5050-1055\""},
      {Tgirotyp::bankgiro, "12-3", "Faktura", "Avgiften faktureras klubbadressen"},
      {Tgirotyp::plusgiro, "fakturA", "", "Avgiften faktureras klubbadressen"},
      {Tgirotyp::plusgiro, "", "", "Avgiften faktureras klubbadressen"},
      {Tgirotyp::plusgiro, "12-3", "faktura", "Avgiften betalas till plusgiro \"12-3\""},
  };
  for (const Case& c : cases) {
    CurAnm.postgiromode = c.mode;
    CurAnm.pgiro = c.pgiro;
    CurAnm.bgiro = c.bgiro;
    StartJob();
    PrintAnmBrevLagRedovisning();
    const auto lines = EndJobLines();
    // The payee line is the one just before "Att betala", the last line.
    EXPECT_EQ(lines[lines.size() - 2], At({{5, c.line}})) << c.line;
  }
}

// The whole letter on the Qt surface, read back from its PDF file.
TEST_F(EntryLines, ALetterPrintedToPdfReadsBackWithItsSettlement) {
  test::App();
  // The Qt surfaces, the job twinned with Qt's PDF writer.
  test::TwinSurfaces twins(dir_.path() + "/pdf-qt", dir_.path() + "/pdf");
  SetPrintSurfaces(&twins);
  SetPrintToPdfFolder(dir_.path() + "/pdf");
  FillLetter();
  ASSERT_TRUE(PrinterInit(W("anmälan"), test::MakeSetup(test::kReportMargins), owner_));
  PrintAnmBrevHeading();
  const FeeTable table = BuildFeeTable();
  int extras[4] = {};
  bool otherClass = false;
  // Slots start at 1, and a slot with a record number below 1 is empty. Each slot's booked extras
  // are added to extras[1..3], and extras[0] stays unused.
  for (int i = 1; i <= kEntrySlots; ++i) {
    const persanmRec& slot = CurAnm.persAnm[i];
    if (slot.prec < 1) continue;
    LookupEntryMember(slot);
    for (int k = 1; k <= 3; ++k) extras[k] += slot.logi[k];
    // SlotFee takes the entry's fee from the table built for this competition; Dahl's late elite
    // fee gives the "225.00" searched for below.
    FormAnmBrevRad(true, slot, SlotFee(slot, table), otherClass);
  }
  PrintAnmBrevRedovisning(extras[1], extras[2], extras[3], otherClass);
  PrinterExit(false);
  ClearPrintToPdfSetting();

  const std::string file = dir_.path() + "/pdf/utskrift-0001.pdf";
  ASSERT_TRUE(test::Exists(file));
  std::string text;
  // The PDF's text is read back through the pdftotext tool. If the pipe cannot be opened, text
  // stays empty and every part check below fails.
  if (FILE* pipe = ::popen(("pdftotext -layout '" + file + "' -").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  for (const char* part : {"Ceder", "225.00", "* klassbeteckningen annan än enl. soft-listan", "SLUT",
                           "Avgiften betalas till plusgiro \"123456-7\"", "Att betala", "1235.00"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // Compares the PDF folder with the Qt twin's folder; one agreeing pair is expected.
  EXPECT_EQ(test::ExpectTwinsAgree(dir_.path() + "/pdf", dir_.path() + "/pdf-qt"), 1);
  SetPrintSurfaces(nullptr);
}

// ---- The member entry report ---------------------------------------------------------------

TEST_F(EntryLines, MemberEntryLinesPrintInMode1AndMeasureInEveryMode) {
  persanmRec e = Entry("Alm", "Bo", alm_, "H21E", fee::kElite, false, true);
  e.plats = 3;
  e.startande = 25;
  e.ltid = 3725;
  e.segrtid = 3000;
  e.mark = 3;
  e.bansize = 5000;
  e.stid = 36000;
  persanmRec late = Entry("Alm", "Bo", alm_, "H21", fee::kOther, true, false, true);
  late.plats = -3;
  LookupEntryMember(e);

  double logi = -1;
  bool isLate = true, notStarted = true;
  StartJob();
  // Mode 0 only measures: it reports extra 1's price in logi and the late and not-started flags,
  // but draws nothing.
  PrintMedlAnmRader(0, e, 150, logi, isLate, notStarted);
  EXPECT_EQ(logi, 200);
  EXPECT_FALSE(isLate);
  EXPECT_FALSE(notStarted);
  EXPECT_TRUE(EndJob().pages[0].texts.empty());

  StartJob();
  PrintMedlAnmRader(1, e, 150, logi, isLate, notStarted);
  // The late entry books only extra 2 and has place −3, so logi becomes 50, and isLate and
  // notStarted become true.
  PrintMedlAnmRader(1, late, 180, logi, isLate, notStarted);
  EXPECT_EQ(logi, 50);
  EXPECT_TRUE(isLate);
  EXPECT_TRUE(notStarted);
  // Pace: 3725 s over 5000 m is 62.08 minutes for 5 km, 12.42 a kilometre.
  EXPECT_EQ(EndJobLines(),
            (std::vector<std::string>{
                At({{1, "Mora OK"}, {20, " Lördag 24-05-25"}, {55, " 150.00"}, {63, "  200.00 " + std::string(14, ' ')}}),
                At({{10, "H21E      start 10:00 3 av [25] tid 062:05  G [050] 5000 12.42 P 80.54"}}),
                At({{1, "Mora OK"}, {20, " Lördag 24-05-25"}, {55, " 180.00"}, {63, "X " + std::string(7, ' ') + " 50.00 " + std::string(7, ' ')}}),
                At({{10, "H21       ej startat "}}),
            }));
}

// On a line shorter than the report's 86 characters, the fee, the late
// mark and the extras stand that many further left; a second line that the
// line does not hold keeps its column: the fields that do not fit go on
// from column 10 of the line below, each text on a character cell (the
// line ends 0.59 of a cell past its 77th, as Courier New 12 on A4 portrait).
TEST_F(EntryLines, OnAShortLineTheMemberEntryFiguresMoveLeft) {
  persanmRec e = Entry("Alm", "Bo", alm_, "H21E", fee::kElite, true, false, true);
  e.plats = 3;
  e.startande = 25;
  e.ltid = 3725;
  e.segrtid = 3000;
  e.mark = 3;
  e.bansize = 5000;
  e.stid = 36000;
  persanmRec short_ = e;  // without a start time the line fits
  short_.stid = 0;
  persanmRec gone = e;  // a status word
  gone.plats = -3;
  LookupEntryMember(e);
  double logi = 0;
  bool isLate = false, notStarted = false;
  StartShortLineJob();
  EXPECT_EQ(MemberEntryShift(), 86 - 77);
  PrintMedlAnmRader(1, e, 150, logi, isLate, notStarted);
  const int after = PrintState().position.y;
  PrintMedlAnmRader(1, short_, 150, logi, isLate, notStarted);
  PrintMedlAnmRader(1, gone, 150, logi, isLate, notStarted);
  const std::string first =
      At({{1, "Mora OK"}, {20, " Lördag 24-05-25"}, {46, " 150.00"}, {54, "X " + std::string(7, ' ') + " 50.00 " + std::string(7, ' ')}});
  // The full second line overflows, so "P 80.54" goes on from column 10 of a third line. Without
  // the start time the line fits, and the status word replaces the result fields.
  EXPECT_EQ(EndShortLineJobLines(),
            (std::vector<std::string>{
                first,
                At({{10, "H21E      start 10:00 3 av [25] tid 062:05  G [050] 5000 12.42"}}),
                At({{10, "P 80.54"}}),
                first,
                At({{10, "H21E      3 av [25] tid 062:05  G [050] 5000 12.42 P 80.54"}}),
                first,
                At({{10, "H21E      start 10:00 ej startat "}}),
            }));
  // The first entry took three line pitches of 101 from its first text line.
  EXPECT_EQ(after, surfaces_.jobs.back()->pages[0].texts.front().y + 3 * 101);  // three lines taken
}

}  // namespace
}  // namespace medl

namespace medl {
namespace {

// Fixes the competition and member buffers that the slip and label text builders read, with both
// payee numbers set.
class EntrySlipTexts : public test::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    CurInfo.EgetPG = "12345-6";
    CurInfo.EgetBG = "987-6543";
    ClearAnmRec();
    CurAnm.Arr = "Mora OK";
    CurAnm.Tvl = "Vasakavlen";
    CurAnm.tDatum = "24-05-25";
    CurAnm.adress[1] = W("Skogsvägen 1");
    CurAnm.adress[2] = "";
    CurAnm.adress[3] = "792 00 Mora";
    CurAnm.adress[4] = "Sverige";
    CurAnm.logi[1] = 200;
    CurAnm.logi[2] = 50;
    CurAnm.logi[3] = 35.5;
    ClearMedlRec();
    CurMedl.firstname = "Bo";
    CurMedl.lastname = "Alm";
    CurMedl.adress = "Storgatan 5";
    CurMedl.postnr = "123 45";
    CurMedl.ort = "Orsa";
  }
};

TEST_F(EntrySlipTexts, AnOrganisersLabelHasFourLinesWithoutAddressLine4) {
  LabelText text;
  FormAnmAdress(text);
  EXPECT_EQ(text, W("Mora OK\rSkogsvägen 1\r\r792 00 Mora"));
  CurAnm.Arr = std::string(30, 'A');
  for (int k = 1; k <= 3; ++k) CurAnm.adress[k] = std::string(22, 'x');
  FormAnmAdress(text);
  // Thirty characters of name plus three lines of 22 characters, each after one separator, give 30
  // + 3 × 23; nothing is cut.
  EXPECT_EQ(text.size(), 30u + 3 * 23);
}

TEST_F(EntrySlipTexts, AnEntrySlipListsTheExtrasBookedAndTheLateMark) {
  persanmRec entry;
  entry.klass = "H21";
  entry.logi[1] = true;
  entry.logi[3] = true;
  entry.eavgflag = fee::kLate;
  // Extras 1 and 3 are booked and show their prices, extra 2 leaves an empty line, and the Extra4
  // label is printed without an amount.
  const GiroSlipText slip = AnmGiroText(entry, 120);
  EXPECT_EQ(slip.gtxt, W("\"Mora OK\"/ Vasakavlen 24-05-25\r\n"
                         "PG:12345-6, BG:987-6543\r\n"
                         "\r\n"
                         "Klass : \"H21\"\r\n"
                         "Anmavg:  120.00\r\n"
                         "Extra1 : 200.00\r\n"
                         "\r\n"
                         "Extra3 :  35.50\r\n"
                         "Extra4 :\r\n"
                         "Efteranmäld\r\n"));
  EXPECT_EQ(slip.gadrtxt, "Bo Alm\r\nStorgatan 5\r\n123 45 Orsa\r\n");
  EXPECT_EQ(slip.AttBetala, "");
  entry.eavgflag = fee::kOrdinary;
  // An ordinary entry ends with an empty line where the late mark would be.
  EXPECT_TRUE(AnmGiroText(entry, 120).gtxt.ends_with("Extra4 :\r\n\r\n"));
}

TEST_F(EntrySlipTexts, TheSumSlipListsFiguresForPlusAndPostgiroAndATableForBankgiro) {
  // Three groups of count, fee and extras amount: entries, "ej start" and late entries.
  const EntrySums sums{{3, 350, 200}, {1, 100, 0}, {1, 150, 50}};
  CurInfo.Klubb = "OK Orion";
  CurInfo.postgiromode = Tgirotyp::postgiro;
  EXPECT_EQ(MedlAnmSummaText(sums).gtxt, W("\"OK Orion\"\r\n"
                                           "PG:12345-6, BG:987-6543\r\n"
                                           "\r\n"
                                           "Antal anmälningar :    3\r\n"
                                           "Anmälningsavgift  :  350.00\r\n"
                                           "Logi mm           :  200.00\r\n"
                                           "\r\n"
                                           "Antal \"ej start\"  :    1\r\n"
                                           "Anmälningsavgift  :  100.00\r\n"
                                           "Logi mm           :    0.00\r\n"
                                           "\r\n"
                                           "Antal efteranm... :    1\r\n"
                                           "Anmälningsavgift  :  150.00\r\n"
                                           "Logi mm           :   50.00\r\n"));
  // Both bankgiro kinds print the sums as a table: a heading row of three 18-character fields
  // after 17 blanks, then one row per group.
  for (Tgirotyp kind : {Tgirotyp::bankgiro, Tgirotyp::bankgiro1}) {
    CurInfo.postgiromode = kind;
    const std::string cells = std::string(17, ' ') + " antal............ avgift........... logi.............\r\n";
    EXPECT_EQ(MedlAnmSummaText(sums).gtxt,
              W("\"OK Orion\"\r\nPG:12345-6, BG:987-6543\r\n") + cells +
                  W("anmälningar          3               350.00            200.00          \r\n"
                    "\"ej start\"           1               100.00              0.00          \r\n"
                    "efteranmäln.         1               150.00             50.00          \r\n"));
  }
  // A mode value outside those tested above gives only the two heading lines and no figures.
  CurInfo.postgiromode = static_cast<Tgirotyp>(9);
  EXPECT_EQ(MedlAnmSummaText(sums).gtxt, "\"OK Orion\"\r\nPG:12345-6, BG:987-6543\r\n");
}

}  // namespace
}  // namespace medl
