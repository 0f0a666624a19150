/*
 * Tests the exchange export writers. It covers the field helpers that keep texts, amounts and giro
 * codes fit for comma-separated lines, and the member, competition, entry and club lines built
 * from records. It also checks how unwritable, unfinished and full-disk exports are reported. The
 * fixture tests use ExchangeTest's club data base. FaultFileOps is installed through SetFileOps to
 * make a rename or write fail, and files_ is put back before checking. One member export is
 * imported back to show its fields survive the round trip.
 */
#include "exchange/guexport.h"
#include "reports/gureport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "exchange/exchangetest.h"
#include "kit/exchangeclub.h"
#include "kit/faultfileops.h"

namespace medl {
namespace {

using test::ExchangeTest;

using test::FileLines;

// Section tags are the lines that start with '*', so a test can check the order of sections
// without their data lines.
std::vector<std::string> Tags(const std::vector<std::string>& lines) {
  std::vector<std::string> tags;
  for (const std::string& l : lines)
    if (!l.empty() && l[0] == '*') tags.push_back(l);
  return tags;
}

TEST(ExchangeValues, TextsKeepEveryReaderOnTheirFields) {
  // A comma becomes a semicolon so it cannot split a field. In "a\tb\r\nc", the tab, CR and LF
  // each become one space, giving "a b  c", while other punctuation is kept.
  EXPECT_EQ(ExchangeText("Storg. 1, lgh 2"), "Storg. 1; lgh 2");
  EXPECT_EQ(ExchangeText("a\tb\r\nc"), "a b  c");
  EXPECT_EQ(ExchangeText("*;'\"\\"), "*;'\"\\");
  // Amounts are written with two decimals and a point: 150 becomes "150.00" and -7.5 becomes
  // "-7.50".
  EXPECT_EQ(ExchangeAmount(150), "150.00");
  EXPECT_EQ(ExchangeAmount(-7.5), "-7.50");
  for (Tgirotyp k : {Tgirotyp::plusgiro, Tgirotyp::postgiro, Tgirotyp::postgiro1, Tgirotyp::bankgiro,
                     Tgirotyp::bankgiro1})
    EXPECT_EQ(GiroKindOfCode(GiroKindCode(k)), k);
  EXPECT_EQ(GiroKindCode(Tgirotyp::postgiro1), "PG");
  // A code that matches no kind reads as plusgiro.
  EXPECT_EQ(GiroKindOfCode("xx"), Tgirotyp::plusgiro);
}

TEST(ExchangeValues, AMemberWithoutNumbersEndsInItsMailAddressAndTwoCommas) {
  MedlRec m;
  m.Lnr = "0012";
  m.lastname = "Berg";
  m.firstname = "Anna";
  m.emailadr = "anna@example.se";
  // Empty numbers leave their fields empty, and the mail address is written twice.
  EXPECT_EQ(PersonLine(m), "0012,Berg,Anna,,,,anna@example.se,,,,,,,,,,anna@example.se,,");
  m.rankingpoints = 12345;
  m.bricknummersi = 7;
  // rankingpoints 12345 is written as 123.45 in the second-last field, and bricknummersi 7 lands
  // in the thirteenth field.
  EXPECT_EQ(PersonLine(m), "0012,Berg,Anna,,,,anna@example.se,,,,,,7,,,,anna@example.se,123.45,");
}

TEST_F(ExchangeTest, ALongMemberLineIsWrittenWholeAndReadBackWhole) {
  // Every text is filled to a set length and the numbers are large, so the member line runs past
  // 255 characters.
  test::MemberSpec full{"0001", std::string(30, 'L'), std::string(14, 'F'), std::string(22, 'A'),
                        "1234567", std::string(12, 'O'), std::string(40, 'm'), "12345678901", "XY", "ZZ",
                        std::string(14, '9'), "Funktion", "H21E", 2000000000, 2000000001, 2000000002, 2000000003};
  test::StoreMember(full);
  const MedlRec stored = CurMedl;
  ASSERT_TRUE(WriteMedlemmar(owner(), Path("m.mdl")));
  const auto lines = FileLines(Path("m.mdl"));
  // Five lines are expected, with the member line last.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_GT(lines[4].size(), 255u);
  EXPECT_EQ(lines[4], PersonLine(stored));

  // Deleting the member first means the count of 1 after import can only come from the file.
  MedlDelete(FindRtn, stored.SortOrdn.view(), 0, true);
  ASSERT_EQ(MedlCount(), 0);
  ASSERT_TRUE(ImportFile(owner(), "m.mdl", dir_.path(), 1, 1));
  ASSERT_EQ(MedlCount(), 1);
  std::string key;
  std::int32_t n = 0;
  bool found = false, eof = false;
  // ClearRtn resets the walk and NextRtn loads the first, and only, member into CurMedl.
  MedlSeek(ClearRtn, key, n, found, eof);
  MedlSeek(NextRtn, key, n, found, eof);
  EXPECT_EQ(CurMedl.emailadr, stored.emailadr);
  EXPECT_EQ(CurMedl.rankingpoints, stored.rankingpoints);
  EXPECT_EQ(CurMedl.ranking, stored.ranking);
}

TEST_F(ExchangeTest, CompetitionsWithoutEntriesShareATagAndTeamsAreWrittenInPlaceOfEntries) {
  const std::int32_t anna = AddMember("Berg", "Anna");
  AddCompetition("24-04-01", "Utan 1");
  AddCompetition("24-04-02", "Utan 2");
  ClearAnmRec();
  CurAnm.tDatum = "24-04-03";
  CurAnm.persAnm[1] = test::Entry(anna, "D21", 3, 0, 100, 0);
  test::StoreCompetition();
  ClearAnmRec();
  CurAnm.tDatum = "24-04-04";
  CurAnm.persAnm[1] = test::Entry(anna, "D21", 3, 0, 100, 0);  // filled, yet a team competition
  CurLag.L[2] = laganmRec{1, "Ett", 10, 0, 0, 0, 0, {}};
  CurLag.L[5] = laganmRec{1, "Tva", 10, 0, 0, 0, 0, {}};
  test::StoreCompetition();
  AddCompetition("24-04-05", "Utan 3");

  ASSERT_TRUE(WriteTavlingar(owner(), Path("t.mdl")));
  const auto lines = FileLines(Path("t.mdl"));
  const std::string tv = W("*Tävling");
  // The first two competitions without entries share one tag. The entry competition brings
  // *MedlAnm, and the team competition writes one *Laganm per team in place of its filled entry.
  EXPECT_EQ(Tags(lines), (std::vector<std::string>{"*AnmVal", tv, "*MedlAnm", tv, "*Laganm", "*Laganm", tv}));
  EXPECT_EQ(lines.at(4), "1");
  EXPECT_EQ(lines.at(6), "Utan 1,,");
  EXPECT_EQ(lines.at(11), "Utan 2,,");
  // The team's fee of 10 is written as "10.00".
  EXPECT_EQ(lines.at(30), "1,Ett,10.00,0,0,0,0");
}

TEST_F(ExchangeTest, AnEntryIsWrittenWithTheNamesOfTheMemberFound) {
  const std::int32_t anna = AddMember("Berg", "Anna");
  const std::int32_t olle = AddMember("Dahl", "Olle");
  persanmRec moved = test::Entry(anna, "D21", 3, 0, 100, 0);
  // Even with prec pointing to Olle, the lookup finds Anna, so the member is found by the entry's
  // names and not by this number.
  moved.prec = static_cast<std::int16_t>(olle);  // the number now holds another person
  persanmRec gone = test::Entry(olle, "H21", 3, 0, 100, 0);
  gone.lastname = "Zetterlund";  // sorts after every member
  gone.firstname = "Zelda";
  EXPECT_TRUE(LookupEntryMember(moved));
  EXPECT_EQ(CurMedl.firstname, "Anna");
  EXPECT_EQ(EntryLine(moved, CurMedl).substr(0, 14), "Anna,Berg,D21,");
  EXPECT_FALSE(LookupEntryMember(gone));
  // With no member found, EntryLine writes a fixed placeholder in place of the names.
  EXPECT_EQ(EntryLine(gone, CurMedl).substr(0, 30), W("Okänd,ev. raderad medlem,H21,3"));
}

TEST_F(ExchangeTest, AFileThatCannotBeWrittenIsReportedAndNothingCounted) {
  // The folder does not exist, so opening the file fails and the message names it.
  EXPECT_FALSE(WriteForening(owner(), Path("saknas/k.mdl")));
  EXPECT_EQ(MsgBuf.str().rfind(W("Kan ej öppna IxportFile: "), 0), 0u) << MsgBuf.str();
  EXPECT_FALSE(ExportForening(owner()));  // the dialog is cancelled
  // With the member file closed, the member export refuses before any dialog and says so.
  CloseMemberFile();
  EXPECT_FALSE(ExportMedlemmar(owner()));
  EXPECT_EQ(MsgBuf.str(), W("Förening ej vald! Inget exporterades."));
}

TEST_F(ExchangeTest, AnExportWhoseFileCannotBeCompletedIsReportedAsFailed) {
  AddMember("Berg", "Anna");
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  // The export is finished by a rename. Failing the first rename leaves no m.mdl at all.
  faults.Arm(FaultFileOps::kRename, 1, FaultFileOps::Action::kFail);
  EXPECT_FALSE(WriteMedlemmar(owner(), Path("m.mdl")));
  SetFileOps(&files_);
  EXPECT_TRUE(faults.fired());
  EXPECT_EQ(MsgBuf.str().rfind("Kan ej skriva IxportFile: ", 0), 0u) << MsgBuf.str();
  EXPECT_FALSE(test::Exists(Path("m.mdl")));
}

// A full disk under an earlier export: the earlier file stays whole, and the
// message says why in the words every message gives a full disk.
TEST_F(ExchangeTest, AnExportOntoAFullDiskSaysSoAndKeepsTheEarlierFile) {
  AddMember("Berg", "Anna");
  ASSERT_TRUE(WriteMedlemmar(owner(), Path("m.mdl")));
  const std::string earlier = test::ReadFile(Path("m.mdl"));
  AddMember("Dahl", "Kim");
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  // From the first write on, every write fails with the full-disk error, translated from ENOSPC.
  faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
  EXPECT_FALSE(WriteMedlemmar(owner(), Path("m.mdl")));
  SetFileOps(&files_);
  EXPECT_TRUE(faults.fired());
  EXPECT_EQ(MsgBuf.str(), "Kan ej skriva IxportFile: \"" + Path("m.mdl") + W("\" disken är full"));
  // The earlier export's bytes stay exactly as they were.
  EXPECT_EQ(test::ReadFile(Path("m.mdl")), earlier);
}

TEST_F(ExchangeTest, TheClubRecordIsWrittenAsFourteenLines) {
  test::FillClub();
  // BasLines turns the club record filled by FillClub into fourteen lines.
  const auto lines = BasLines(CurInfo);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "Alfa OK,987-6543,12345-6,BN,A1,250.00,UN,125.50,,0.00,,0.00,ZZ,50.00,160.00,70.00,130.00,1");
  EXPECT_EQ(lines[1], W("Box 12,175 21 Järfälla,,,"));
  EXPECT_EQ(lines[5], W("Medlemsavgift för 2024"));
  EXPECT_EQ(lines[6], ".");
  EXPECT_EQ(lines[7], "Tack!");
}

}  // namespace
}  // namespace medl
