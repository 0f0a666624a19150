/*
 * Checks the text helpers behind the result and entry reports, using records built in place. The
 * helpers covered turn a place, times, course and points into one line, and choose the status word
 * for a zero or negative place. Others date a competition, pick an entry fee and append up to a
 * cap. The last case uses the member file of ReportTest and checks how an entry finds its member
 * after that member is deleted.
 */
#include "reports/gureport.h"

#include <string>

#include "base/codepage.h"
#include "model/gubuffers.h"
#include "reporttest.h"

namespace medl {
namespace {

using test::ReportTest;

// Sets only the result fields; with bansize left at 0 the expected texts carry no course or pace
// column.
persanmRec Result(const char* klass, int plats, int startande, int ltid, int segrtid, unsigned bansize = 0) {
  persanmRec s;
  s.klass = klass;
  s.plats = static_cast<std::int16_t>(plats);
  s.startande = static_cast<std::int16_t>(startande);
  s.ltid = ltid;
  s.segrtid = segrtid;
  s.bansize = bansize;
  return s;
}

struct ResultCase {
  const char* name;
  persanmRec slot;
  ListMedium medium;
  const char* expected;  // UTF-8
};

TEST(EntryResultText, PlaceTimesCourseAndPointsAsTheResultListsPrintThem) {
  // In placed, 3725 s prints 062:05, the winner's 3000 s [050], the 725 s behind [!012:05], and
  // 3000/3725 gives P80.54; the course case adds 5000 and 62.08 min over 5 km as 12.42.
  const ResultCase cases[] = {
      {"placed", Result("H21", 3, 25, 3725, 3000), ListMedium::kPrinted, "  3 [ 25] 062:05 [050] [!012:05] P80.54"},
      {"course", Result("H21", 3, 25, 3725, 3000, 5000), ListMedium::kPrinted,
       "  3 [ 25] 062:05 [050] [!012:05] 5000 12.42 P80.54"},
      {"status_with_times", Result("D16", -5, 0, 3600, 3000), ListMedium::kPrinted, "godkänd 060 [050] [!010] P83.33"},
      {"faster_than_the_winner", Result("H21", 1, 0, 2900, 3000), ListMedium::kPrinted, "  1 048:20 [050] P103.45"},
      {"no_own_time", Result("H21", 0, 12, 0, 3000, 4000), ListMedium::kPrinted, "resultat saknas [ 12] [050] 4000"},
      {"no_result_on_screen", Result("H21", 0, 0, 0, 0), ListMedium::kScreen, "inga"},
      {"no_winners_time_no_time_behind", Result("H21", 4, 0, 3000, 0), ListMedium::kPrinted, "  4 050 P0.00"},
      {"minute_class", Result("pre1", 2, 10, 3725, 3000, 2000), ListMedium::kPrinted, "  2 [ 10]  62 [ 50] 2000 31.04"},
      {"unknown_code", Result("H21", -12, 0, 0, 0), ListMedium::kPrinted, "-12"},
  };
  for (const ResultCase& c : cases) EXPECT_EQ(EntryResultText(c.slot, c.medium), W(c.expected)) << c.name;
}

TEST(TeamResultText, ScreenListsKeepTheSecondsAndTheTimeBehindHasNoBlank) {
  laganmRec row;
  row.plats = 2;
  row.startande = 8;
  row.ltid = 4000;
  row.segrtid = 3600;
  // 4000 s prints 066:40, 400 s behind [!006:40], and 3600/4000 gives P90.00; only the screen form
  // keeps the winner's seconds.
  EXPECT_EQ(TeamResultText(row), "  2 [  8] 066:40 [060][!006:40] P90.00");
  EXPECT_EQ(TeamResultText(row, ListMedium::kScreen), "  2 [  8] 066:40 [060:00][!006:40] P90.00");
  row.plats = -11;
  row.ltid = 0;
  EXPECT_EQ(TeamResultText(row), W("fullföljt [  8] [060]"));
}

TEST(StatusWord, PrintedListsNameAMissingResultAndPlacesHaveNoWord) {
  EXPECT_EQ(StatusWord(0), "resultat saknas");
  EXPECT_EQ(StatusWord(0, ListMedium::kScreen), "inga");
  EXPECT_EQ(StatusWord(-3), "ej startat");
  EXPECT_EQ(StatusWord(-11, ListMedium::kScreen), W("fullföljt"));
  EXPECT_EQ(StatusWord(5), "");
  EXPECT_EQ(PlaceText(-6), "diskvalif");
  EXPECT_EQ(PlaceText(12), " 12");
}

TEST(CompetitionDateText, TheLateDeadlineGivesTheCentury) {
  AnmRec anm;
  anm.tDatum = "24-05-10a";
  anm.eDatum = "Onsdag  2024-05-08";
  // The year in eDatum gives the century to the two-digit tDatum, and its letter stays; with no
  // eDatum the date is left as stored.
  EXPECT_EQ(CompetitionDateText(anm), "2024-05-10a");
  anm.eDatum = "";
  EXPECT_EQ(CompetitionDateText(anm), "24-05-10a");
}

TEST(MemberEntryFee, OwnFeeElseTheClassFeeLateOrByTheMembersClass) {
  ResetRecords();
  CurAnm.avge = 150;
  CurAnm.avgu = 60;
  CurAnm.avgo = 120;
  CurAnm.efaktor = "*1.5";
  CurMedl.aktiv = "H16";
  persanmRec slot;
  slot.klass = "H21E";
  // With no own fee the class fee applies, and the late flag scales it by the factor text: 150
  // becomes 225; the open class O falls back to the member's class, and 60 * 1.5 gives 90.
  EXPECT_EQ(MemberEntryFee(slot), 150);
  slot.eavgflag = fee::kLate;
  EXPECT_EQ(MemberEntryFee(slot), 225);
  slot.klass = "O";  // an open class is charged by the member's class
  EXPECT_EQ(MemberEntryFee(slot), 90);
  slot.avgift = 100;
  slot.eavgift = 20;
  // An own fee plus its own late fee, 100 + 20, wins over every class fee.
  EXPECT_EQ(MemberEntryFee(slot), 120);
  ResetRecords();
}

TEST(AppendCapped, StopsAtTheCap) {
  // Three characters short of the cap, only bcd of bcdef fit, so the text ends in abcd and a later
  // append adds nothing.
  std::string text(kGiroAddressMax - 3, 'a');
  AppendCapped(text, "bcdef", kGiroAddressMax);
  EXPECT_EQ(text.size(), kGiroAddressMax);
  EXPECT_EQ(text.substr(text.size() - 4), "abcd");
  AppendCapped(text, "x", kGiroAddressMax);
  EXPECT_EQ(text.size(), kGiroAddressMax);
}

// A member deleted since the entry: the key of the entry's names leads to
// the next member in key order, who is not the entry's member.
TEST_F(ReportTest, AnEntryOfADeletedMemberNamesTheUnknownMemberNotTheNextOne) {
  const std::int32_t berg = AddMember("Berg", "Anna", "0003");
  const std::int32_t berglund = AddMember("Berglund", "Bo", "0004");
  MedlDelete(RcRtn, "", berg, true);
  ASSERT_TRUE(IsamOK);
  persanmRec deleted;
  deleted.lastname = "Berg";
  deleted.firstname = "Anna";
  deleted.prec = static_cast<std::int16_t>(berg);
  // Berg's names key now leads to Berglund, so the lookup fails and fills CurMedl with the unknown
  // member's fields.
  EXPECT_FALSE(LookupEntryMember(deleted));
  EXPECT_EQ(CurMedl.firstname, W("Okänd"));
  EXPECT_EQ(CurMedl.lastname, "ev. raderad medlem");
  EXPECT_EQ(CurMedl.Lnr, "9999");

  // Its record number taken by a new member: still unknown.
  const std::int32_t ceder = AddMember("Ceder", "Cilla", "0005");
  // Ceder reuses the freed record number, but its names differ from the entry's, so it is still
  // not taken as the entry's member.
  ASSERT_EQ(ceder, berg);
  EXPECT_FALSE(LookupEntryMember(deleted));
  EXPECT_EQ(CurMedl.lastname, "ev. raderad medlem");

  persanmRec moved;
  moved.lastname = "Berglund";
  moved.firstname = "Bo";
  moved.prec = static_cast<std::int16_t>(ceder);
  // The names lead to Berglund even though prec holds Ceder's number, so the lookup succeeds and
  // MedlState ends on Berglund's record.
  EXPECT_TRUE(LookupEntryMember(moved));
  EXPECT_EQ(CurMedl.Lnr, "0004");
  EXPECT_EQ(MedlState[state::kRecNr], berglund);
}

}  // namespace
}  // namespace medl
