/*
 * Tests the class check (PrintKlassKontroll), the entry form (PrintAnmBlankett) and entry-number
 * renumbering (RenumberLnr) against a member file. CompetingMembers reverses the club's sort order
 * (10 down to 1), so a test can tell a report's own sort order from the club's and confirm that
 * CurInfo.SortOrdn is unchanged afterwards. Helpers read a member by record number, find one by
 * key and walk the whole key index. Member picks go through a PickPlayer whose order and cancel
 * flag decide which members each report sees.
 */
#include "reports/gulistklass.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/glodefs.h"
#include "isam/efiler.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gufileio.h"
#include "model/gurecords.h"
#include "listtest.h"

namespace medl {
namespace {

using test::AddRunner;
using test::At;
using test::JobLines;
using test::JobsTitled;

class CompetingMembers : public test::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    CurPrEnv.Printer = test::MakeSetup(test::kReportMargins);
    // SortOrdn[1] becomes 10; tests check this value after each report to show the club's order
    // was put back.
    for (int f = 1; f <= 10; ++f) CurInfo.SortOrdn[f] = static_cast<std::int8_t>(11 - f);
  }

  // Returns CurMedl by value, so later seeks do not change the record a test holds.
  MedlRec Read(std::int32_t n) {
    bool found = false;
    bool eof = false;
    MedlSeek(RcRtn, "", n, found, eof);
    EXPECT_TRUE(found) << n;
    return CurMedl;
  }

  // Whether the member is found under this key and which record it is.
  std::int32_t FoundByKey(const std::string& key) {
    std::int32_t n = 0;
    bool found = false;
    bool eof = false;
    MedlSeek(FindRtn, key, n, found, eof);
    // 0 means not found; this relies on no member having record number 0.
    return found ? n : 0;
  }

  // The members in key order.
  std::vector<std::int32_t> KeyWalk() {
    std::vector<std::int32_t> members;
    std::string key;
    std::int32_t n = 0;
    bool found = false;
    bool eof = false;
    // ClearRtn resets the walk; NextRtn then returns members in key order until eof.
    MedlSeek(ClearRtn, key, n, found, eof);
    for (MedlSeek(NextRtn, key, n, found, eof); !eof; MedlSeek(NextRtn, key, n, found, eof)) members.push_back(n);
    return members;
  }

  std::vector<std::string> OnlyJobLines(const std::string& title) {
    const auto jobs = JobsTitled(surfaces_, title);
    EXPECT_EQ(jobs.size(), 1u);
    // Also requires that this job is the only one printed.
    EXPECT_EQ(surfaces_.jobs.size(), 1u);
    return jobs.empty() ? std::vector<std::string>{} : JobLines(*jobs[0]);
  }

  test::PickPlayer user_;
  test::ScopedMedlPickMaker picks_{user_.Maker()};  // the reports' member picks play through user_
};

// ---- The class check -------------------------------------------------------------------

TEST_F(CompetingMembers, TheClassCheckListsWhatDoesNotFitAndCountsIt) {
  // Worked cases for 2024: Berg is 19 in H21 and Ek is 19 in D18, so both get the age message,
  // while Ceder (H19) and Dahl (H20) pass. Fors has letters in the personal number, and Alm and
  // Gran have no readable birth year. The footer "5 [ 7]" counts the five flagged members out of
  // the seven picked.
  AddRunner("Alm", "Bo", "H21", "");               // no birth year
  AddRunner("Berg", "Anna", "H21", "050101-1234");  // 19 in 2024
  AddRunner("Ceder", "Cilla", "H19", "050101-1234");
  AddRunner("Dahl", "Dan", "H20", "050101-1234");
  AddRunner("Ek", "Eva", "D18", "050101-1234");
  AddRunner("Fors", "Fia", "D21", "AB0101-1234");
  AddRunner("Gran", "Gun", "D21", "7");
  AddRunner("Holm", "Hans", "", "");  // no class: not picked
  PrintKlassKontroll(owner_);

  ASSERT_EQ(user_.asked.size(), 1u);
  EXPECT_EQ(user_.asked[0].options, (MedlPickOptions{.multi = true, .sorter = true, .filter = true}));
  EXPECT_TRUE(user_.asked[0].onlyWithClass);
  // The class check asks with the club's own sort order, whose first field is 10.
  EXPECT_EQ(user_.asked[0].sortOrder[1], 10);  // the club's own sort order
  EXPECT_EQ(OnlyJobLines("klasskontroll"),
            (std::vector<std::string>{
                At({{1, "klasskontroll 2024"}}),
                At({{1, "OK Orion"}}),
                At({{1, "Bo Alm"}, {40, " H21"}, {50, " "}}),
                At({{1, "\"Födelseår saknas!!\""}}),
                At({{1, "Anna Berg"}, {40, " H21"}, {50, " 050101-1234"}}),
                At({{1, "\"Fel ålder i klassbeteckningen\""}}),
                At({{1, "Eva Ek"}, {40, " D18"}, {50, " 050101-1234"}}),
                At({{1, "\"Fel ålder i klassbeteckningen\""}}),
                At({{1, "Fia Fors"}, {40, " D21"}, {50, " AB0101-1234"}}),
                At({{1, "\"Fel tecken i personnumret, endast numerer tillåtna\""}}),
                At({{1, "Gun Gran"}, {40, " D21"}, {50, " 7"}}),
                At({{1, "\"Födelseår saknas!!\""}}),
                At({{1, "Antal:   5 [  7]"}}),
            }));
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_EQ(ParkedFilters(), 0);
}

TEST_F(CompetingMembers, TheClassCheckOfAnEmptyMemberFileOnlySaysSo) {
  PrintKlassKontroll(owner_);
  EXPECT_EQ(MsgBuf, "Inga aktiva medlemmar inmatade!");
  EXPECT_TRUE(user_.asked.empty());
  EXPECT_TRUE(surfaces_.jobs.empty());
}

// One cancelled pick for each of the three commands. Renumbering first needs a yes, so the box
// answer is set before the call. Alm keeps the entry number "9999" he was added with.
TEST_F(CompetingMembers, ACancelledPickPrintsNothingAndPutsTheFilterBack) {
  AddRunner("Alm", "Bo", "H21");
  user_.cancel = true;
  PrintKlassKontroll(owner_);
  PrintAnmBlankett(owner_);
  services_.boxes.answers = {id::kYes};
  RenumberLnr(owner_);
  EXPECT_EQ(user_.asked.size(), 3u);
  EXPECT_TRUE(surfaces_.jobs.empty());
  EXPECT_EQ(Read(1).Lnr, "9999");
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_EQ(CurInfo.SortOrdn[1], 10);
  EXPECT_EQ(ParkedFilters(), 0);
}

// ---- The entry form ----------------------------------------------------------------------

TEST_F(CompetingMembers, TheEntryFormPutsTheFirstHalfLeftAndTheRestRight) {
  std::vector<std::int32_t> order;
  order.push_back(AddRunner("Alm", "Bo", "H21", "750101-1234", "0001"));
  order.push_back(AddRunner("Berg", "Anna", "D16", "750101-1234", "0002"));
  order.push_back(AddRunner("Ceder", "Cilla", "H35", "750101-1234", "0003"));
  order.push_back(AddRunner("Dahl", "Dan", "H21", "750101-1234", "0004"));
  order.push_back(AddRunner("Ek", "Eva", "D14", "750101-1234", "0005"));
  // The player returns the members in this order, which sets the order of the form.
  user_.order = order;
  PrintAnmBlankett(owner_);

  ASSERT_EQ(user_.asked.size(), 1u);
  EXPECT_EQ(user_.asked[0].options,
            (MedlPickOptions{.multi = true, .sorter = true, .filter = true, .nrforce = true}));
  EXPECT_TRUE(user_.asked[0].onlyWithClass);
  // Number, class, last name, first name; nothing else.
  const std::vector<int> sorted = {3, 4, 0, 0, 0, 0, 0, 0, 2, 1};
  for (int f = 1; f <= 10; ++f) EXPECT_EQ(user_.asked[0].sortOrder[f], sorted[f - 1]) << f;

  std::vector<std::string> lines = OnlyJobLines(W("anmälningslista"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], At({{1, "anmälningslista 2024"}}));
  EXPECT_EQ(lines[1], At({{1, "OK Orion"}}));
  EXPECT_EQ(lines[2], At({{1, "Tävling: ............................."}}));
  // Five members split as three in the left column and two in the right, filled top to bottom;
  // entry number "0001" prints as "   1".
  const std::vector<std::string> rows(lines.end() - 4, lines.end());
  EXPECT_EQ(rows, (std::vector<std::string>{
                      At({{1, "   1"}, {6, "O  Bo Alm"}, {50, "H21"}, {56, "   4"}, {61, "O  Dan Dahl"}, {105, "H21"}}),
                      At({{1, "   2"}, {6, "O  Anna Berg"}, {50, "D16"}, {56, "   5"}, {61, "O  Eva Ek"}, {105, "D14"}}),
                      At({{1, "   3"}, {6, "O  Cilla Ceder"}, {50, "H35"}}),
                      At({{1, "Antal aktiva medlemmar:  5"}}),
                  }));
  EXPECT_EQ(CurInfo.SortOrdn[1], 10);
  EXPECT_EQ(ParkedFilters(), 0);
}

TEST_F(CompetingMembers, OneMemberStandsAloneInTheLeftColumn) {
  AddRunner("Alm", "Bo", "H21", "750101-1234", "0999");  // 999 and above print no number
  PrintAnmBlankett(owner_);
  const std::vector<std::string> lines = OnlyJobLines(W("anmälningslista"));
  ASSERT_GE(lines.size(), 2u);
  // Entry number 999 leaves the number column empty, so the line starts at column 6.
  EXPECT_EQ(lines[lines.size() - 2], At({{6, "O  Bo Alm"}, {50, "H21"}}));
  EXPECT_EQ(lines.back(), At({{1, "Antal aktiva medlemmar:  1"}}));
}

// ---- Renumbering --------------------------------------------------------------------------

TEST_F(CompetingMembers, RenumberingNeedsAnExplicitYes) {
  const std::int32_t alm = AddRunner("Alm", "Bo", "H21", "750101-1234", "0042");
  // Both No and 0 (the box could not be shown) count as refusal: no pick follows and the number
  // stays "0042".
  for (int answer : {id::kNo, 0}) {  // 0: the question could not be shown
    SCOPED_TRACE(answer);
    services_.boxes.answers = {answer};
    RenumberLnr(owner_);
  }
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  EXPECT_EQ(services_.boxes.shown[0].text, W("Anmälningsnumren kommer att förstöras. Fortsätta"));
  EXPECT_EQ(services_.boxes.shown[0].flags & mb::kButtonMask, mb::kYesNo);
  EXPECT_TRUE(user_.asked.empty());
  EXPECT_EQ(Read(alm).Lnr, "0042");
}

TEST_F(CompetingMembers, RenumberingNumbersThePickInItsOrderAndPrintsNothing) {
  const std::int32_t alm = AddRunner("Alm", "Bo", "H21", "750101-1234", "0042");
  const std::int32_t berg = AddRunner("Berg", "Anna", "D16");
  const std::int32_t ceder = AddRunner("Ceder", "Cilla", "H21E", "750101-1234", "0007");
  const std::int32_t dahl = AddRunner("Dahl", "Dan", "", "750101-1234", "0002");  // no class: keeps its number
  // Renumbering follows the pick order, so Ceder, Alm and Berg get 0001 to 0003.
  user_.order = {ceder, alm, berg};
  services_.boxes.answers = {id::kYes};
  RenumberLnr(owner_);

  ASSERT_EQ(user_.asked.size(), 1u);
  EXPECT_EQ(user_.asked[0].options, (MedlPickOptions{.multi = true, .sorter = true, .filter = true}));
  EXPECT_TRUE(user_.asked[0].onlyWithClass);
  // Class, number, last name, first name.
  const std::vector<int> sorted = {3, 4, 0, 0, 0, 0, 0, 0, 1, 2};
  for (int f = 1; f <= 10; ++f) EXPECT_EQ(user_.asked[0].sortOrder[f], sorted[f - 1]) << f;
  EXPECT_EQ(Read(ceder).Lnr, "0001");
  EXPECT_EQ(Read(alm).Lnr, "0002");
  EXPECT_EQ(Read(berg).Lnr, "0003");
  // Dahl was never picked, so his 0002 now duplicates Alm's.
  EXPECT_EQ(Read(dahl).Lnr, "0002");
  // After each rewrite, every member can still be found under the key stored in its record.
  for (std::int32_t n : {alm, berg, ceder, dahl}) EXPECT_EQ(FoundByKey(Read(n).SortOrdn.str()), n);
  EXPECT_TRUE(surfaces_.jobs.empty());
  EXPECT_EQ(CounterLevel(), 0);
  EXPECT_EQ(CurInfo.SortOrdn[1], 10);
  EXPECT_EQ(ParkedFilters(), 0);
}

// A member written by another program under a key that its names no longer
// give: rewriting it moves its index entry to the key it is now stored under.
TEST_F(CompetingMembers, RenumberingKeepsAMemberWithAStaleKeyFindable) {
  const std::int32_t alm = AddRunner("Alm", "Bo", "H21");
  const std::int32_t berg = AddRunner("Berg", "Anna", "D16");
  // Removes Alm through MedlDelete, then writes the record straight back with WriteRecord and
  // indexes it under an all-capitals key that does not match the form its names produce.
  MedlDelete(RcRtn, "", alm, false);
  const std::string stale = "ALM               BO        75";
  CurMedl.SortOrdn = stale;
  ASSERT_TRUE(WriteRecord(MedlFile, alm, CurMedl));
  efiler::AddKey(MedlFile, 1, alm, stale);
  ASSERT_TRUE(IsamOK);
  ASSERT_EQ(FoundByKey(stale), alm);

  services_.boxes.answers = {id::kYes};
  RenumberLnr(owner_);
  const MedlRec renumbered = Read(alm);
  EXPECT_EQ(renumbered.Lnr, "0001");
  // Rewriting stores the key built from the names in their stored case.
  EXPECT_EQ(renumbered.SortOrdn, "Alm               Bo        75");
  EXPECT_EQ(FoundByKey(renumbered.SortOrdn.str()), alm);
  EXPECT_EQ(FoundByKey(stale), 0);
  // The stale entry is gone and left no duplicate behind, so the walk holds each member once.
  EXPECT_EQ(KeyWalk(), (std::vector<std::int32_t>{alm, berg}));
}

}  // namespace
}  // namespace medl
