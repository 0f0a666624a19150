#include "exchange/guimport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/esmall.h"
#include "exchange/exchangetest.h"
#include "exchange/guexport.h"
#include "forms/dialogs/efiledlgaction.h"
#include "kit/faultfileops.h"
#include "kit/exchangeclub.h"
#include "model/gufileio.h"
#include "model/gumisc.h"
#include "reports/gureport.h"

namespace medl {
namespace {

using test::ExchangeTest;
using Lines = std::vector<std::string>;

// A "*Tävling" record of that date with the fees 150 / 60 / 120 (no tag).
Lines Competition(const std::string& date) {
  return {"Natt-OL,OK Ravinen,", W("Lördag,") + date + ",,,", "150.00,60.00,120.00,*1.5,0,0", ",,PL,0.00,0.00,0.00,0.00",
          ",,,,"};
}
Lines With(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Lines CompetitionTagged(const std::string& date) { return With({W("*Tävling")}, Competition(date)); }

std::string EntryLine(const std::string& first, const std::string& last, const std::string& klass,
                      const std::string& fees = "120.00,0.00", const std::string& flags = "3,0") {
  return first + "," + last + "," + klass + "," + flags + ",0,0,0,0,0,0,0,0,,0," + fees;
}

bool Read(const std::string& date) {
  std::int32_t n = 0;
  bool found = false, eof = false;
  AnmSeek(FindRtn, date, n, found, eof);
  return found;
}

int FailedLines(const std::vector<std::string>& log) {
  int n = 0;
  for (const std::string& l : log) n += l.size() >= 12 && l.compare(l.size() - 12, 12, "..felaktig!!") == 0;
  return n;
}

const CategoryAnmRec& SeasonTotals() { return *CategoryAnmCell(CurInfo, CurInfo.anmval, 0); }

TEST_F(ExchangeTest, AReimportedCompetitionIsRewrittenAndTheFileEntriesReplaceTheStoredOnes) {
  const std::int32_t anna = AddMember("Berg", "Anna");
  const std::int32_t kim = AddMember("Dahl", "Kim");
  ClearAnmRec();
  CurAnm.tDatum = "24-05-18";
  CurAnm.persAnm[1] = test::Entry(anna, "D21", 3, 0, 120, 0);
  CurAnm.persAnm[2] = test::Entry(kim, "H21", 3, 1, 120, 60);
  CurAnm.persAnm[3] = test::Entry(anna, "D21", 3, 0, 120, 0);
  test::StoreCompetition();
  ASSERT_EQ(SeasonTotals().AnmCount, 2);

  ASSERT_TRUE(Import(With(CompetitionTagged("24-05-18"), {"*Medlanm", EntryLine("Kim", "Dahl", "H21")})));
  EXPECT_EQ(AnmCount(), 1);
  ASSERT_TRUE(Read("24-05-18"));
  EXPECT_EQ(CurAnm.persAnm[1].prec, kim);
  EXPECT_EQ(CurAnm.persAnm[2].prec, 0);  // the old slots past the file's last entry are cleared
  EXPECT_EQ(CurAnm.persAnm[3].prec, 0);
  EXPECT_EQ(CurAnm.Sum.nord, 1);
  EXPECT_EQ(CurAnm.Sum.neft, 0);
  EXPECT_EQ(CurAnm.Sum.ord, 120);
  EXPECT_EQ(SeasonTotals().AnmCount, 1);
  EXPECT_EQ(SeasonTotals().EanmCount, 0);
  EXPECT_EQ(SeasonTotals().sumAnmavg, 120);
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   1 Rader:   8"));
}

TEST_F(ExchangeTest, TheCompetitionLimitStopsTheFileWhileAStoredOneIsStillRewritten) {
  for (int i = 1; i <= kMaxCompetitions; ++i) ASSERT_GT(AddCompetition("24-07-01"), 0) << i;
  ASSERT_TRUE(Import(With(CompetitionTagged("24-07-01"), With(Competition("24-08-01"), Competition("24-09-01")))));
  const std::string limit = W("Max antal tävlingsinbjudningar uppnått kan ej addera!");
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, limit);
  EXPECT_TRUE(Logged(limit));
  EXPECT_EQ(AnmCount(), kMaxCompetitions);
  EXPECT_FALSE(Read("24-08-01"));
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   1 Rader:  11"));
}

TEST_F(ExchangeTest, TeamRowsPastTheTwentiethAndEntriesPastTheTwoHundredthAreRefused) {
  Lines teams = CompetitionTagged("24-06-01");
  for (int i = 1; i <= kTeamRows + 1; ++i) teams.insert(teams.end(), {"*Laganm", "1,Lag " + std::to_string(i) + ",100.00,0,0,0,0"});
  Lines entries = CompetitionTagged("24-06-02");
  for (int i = 1; i <= kEntrySlots + 1; ++i)
    entries.insert(entries.end(), {"*Medlanm", EntryLine("Nr", "Person " + std::to_string(i), "H21")});
  ASSERT_TRUE(Import(With(teams, entries)));

  EXPECT_EQ(FailedLines(LogLines()), 2);
  EXPECT_TRUE(Logged("1,Lag 21,100.00,0,0,0,0..felaktig!!"));
  ASSERT_TRUE(Read("24-06-01"));
  EXPECT_EQ(CurLag.L[0].antal, kTeamRows);
  EXPECT_EQ(CurLag.L[20].namn, "Lag 20");
  EXPECT_EQ(CurAnm.Sum.nord, kTeamRows);
  EXPECT_EQ(CurAnm.Sum.all, 2000);
  ASSERT_TRUE(Read("24-06-02"));
  EXPECT_EQ(CurAnm.Sum.nord, kEntrySlots);
  EXPECT_EQ(CurAnm.persAnm[200].lastname, "Person 200");
  EXPECT_EQ(MedlCount(), kEntrySlots);  // the refused entry added no member
  EXPECT_EQ(SeasonTotals().AnmCount, kEntrySlots);
}

struct SectionCase {
  const char* name;
  int close;  // 1 the season, 2 the member file, 3 the register too
  Lines lines;
  const char* refusal;
};

class SectionsNeedTheirFiles : public ExchangeTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionsNeedTheirFiles, OrTheSectionIsRefusedWithALogLine) {
  const SectionCase& c = GetParam();
  if (c.close >= 1) CloseCompetitionFiles();
  if (c.close >= 2) CloseMemberFile();
  if (c.close >= 3) CloseRegister();
  ASSERT_TRUE(Import(c.lines));
  EXPECT_TRUE(Logged(W(c.refusal))) << c.name;
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   0 Rader:   1")) << c.name;  // the file ends at the tag
  if (c.close < 3) {
    OpenMemberFile();
    EXPECT_EQ(MedlCount(), 0) << c.name;
    ChooseSeason(1);
    EXPECT_EQ(AnmCount(), 0) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refused, SectionsNeedTheirFiles,
    ::testing::Values(
        SectionCase{"members", 2, {"*Personer", "1,Berg,Anna,"}, "Förening ej vald: *Personer importeras ej!"},
        SectionCase{"season", 2, {"*AnmVal", "2"}, "Förening ej vald: *AnmVal importeras ej!"},
        SectionCase{"competitions", 1, With({W("*Tävling")}, Competition("24-05-18")),
                    "Säsong ej vald: *Tävling importeras ej!"},
        SectionCase{"entries", 1, {"*MedlAnm", "Anna,Berg,H21"}, "Säsong ej vald: *Medlanm importeras ej!"},
        SectionCase{"teams", 1, {"*Laganm", "1,Lag,0"}, "Säsong ej vald: *Laganm importeras ej!"},
        SectionCase{"club", 3, {"*Bas", "Ny klubb"}, "Databas ej vald/ datafiler saknas!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, AnEntryTakesTheMemberOfItsNamesOrANewMemberWhereverTheNameSorts) {
  const std::int32_t olle = AddMember("Bergman", "Olle");
  AddMember(W("Östlund"), "Per");
  ASSERT_TRUE(Import(With(CompetitionTagged("24-05-18"), {"*Medlanm", EntryLine("Anna", "Berg", "D21"), "*Medlanm",
                                                          EntryLine("OLLE", "bergman", "H21")})));
  EXPECT_EQ(MedlCount(), 3);
  ASSERT_TRUE(Read("24-05-18"));
  const persanmRec anna = CurAnm.persAnm[1];
  EXPECT_NE(anna.prec, olle);
  EXPECT_EQ(anna.lastname, "Berg");
  EXPECT_EQ(CurAnm.persAnm[2].prec, olle);
  EXPECT_EQ(CurAnm.persAnm[2].firstname, "Olle");
  std::int32_t n = anna.prec;
  bool found = false, eof = false;
  MedlSeek(RcRtn, "", n, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurMedl.firstname, "Anna");
  EXPECT_EQ(CurMedl.aktiv, "D21");
  // The stand-in of the shared lookup finds both by record number now.
  EXPECT_TRUE(LookupEntryMember(anna));
}

TEST_F(ExchangeTest, CancellingInTheProgressWindowEndsTheWholeImport) {
  const std::string in = Path("in");
  std::filesystem::create_directories(in);
  WriteLines("in/a.mdl", {"*Personer", "1,Berg,Anna,", "2,Berg,Olle,", "3,Dahl,Kim,"});
  WriteLines("in/b.mdl", {"*Personer", "4,Ek,Eva,"});
  services_.events.on_pump = [] {
    if (TCountForm* w = CounterWindow(1)) w->cancelbtnClick();
  };
  ScopedViewScript<TFileDlgActionForm> user([in](TFileDlgActionForm& d) {
    ASSERT_TRUE(d.GoToFolder(in));
    d.SetFileSelection({0, 1});
    d.IncludeClick();
    d.OkClick();
  });
  ImportFiles(owner());
  EXPECT_EQ(MedlCount(), 1);
  const auto log = LogLines();
  EXPECT_TRUE(Logged("<< avbrutet >>"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "IMPORT KLAR!"), 1);
  EXPECT_FALSE(Logged("importerar \"" + in + "/b.mdl\""));
  EXPECT_FALSE(LstIsOpen());
}

TEST_F(ExchangeTest, AZeroFeeTakesTheCompetitionsFeeAndTheLateFeeOnlyForALateEntry) {
  ClearAnmRec();
  CurAnm.tDatum = "24-05-18";
  CurAnm.avgee = 300;
  CurAnm.avgeu = 100;
  CurAnm.avgeo = 200;
  test::StoreCompetition();
  ASSERT_TRUE(Import(With(CompetitionTagged("24-05-18"),
                          {"*Medlanm", EntryLine("Anna", "Berg", "D21", "0.00,0.00", "3,0"), "*Medlanm",
                           EntryLine("Olle", "Berg", "H16", "0.00,0.00", "2,1")})));
  ASSERT_TRUE(Read("24-05-18"));
  EXPECT_EQ(CurAnm.persAnm[1].avgift, 120);
  EXPECT_EQ(CurAnm.persAnm[1].eavgift, 0);
  EXPECT_EQ(CurAnm.persAnm[2].avgift, 60);
  EXPECT_EQ(CurAnm.persAnm[2].eavgift, 100);
}

TEST_F(ExchangeTest, AnEntrysTimePerKilometreIsWorkedOutFromItsTimeAndCourseAsTheGridDoes) {
  // Fields 12 and 15: the own time in seconds and the course length in metres.
  const auto line = [](const std::string& first, int ltid, int bansize) {
    return first + ",Berg,H21,3,0,0,0,0,1,10,2700," + std::to_string(ltid) + ",0,," + std::to_string(bansize) +
           ",120.00,0.00";
  };
  ASSERT_TRUE(Import(With(CompetitionTagged("24-05-18"), {"*Medlanm", line("Anna", 3000, 5000), "*Medlanm",
                                                          line("Olle", 3000, 501), "*Medlanm", line("Per", 3000, 500),
                                                          "*Medlanm", line("Kim", 0, 5000)})));
  ASSERT_TRUE(Read("24-05-18"));
  const std::map<std::string, std::uint32_t> expected = {{"Anna", 600}, {"Olle", 5988}, {"Per", 0}, {"Kim", 0}};
  for (int i = 1; i <= 4; ++i) {
    const persanmRec& e = CurAnm.persAnm[i];
    SCOPED_TRACE(e.firstname.str());
    ASSERT_EQ(expected.count(e.firstname.str()), 1u);
    EXPECT_EQ(e.kmtid, expected.at(e.firstname.str()));  // 500 m and shorter: none
    std::uint32_t grid = 0;
    KmTime(e.ltid, e.bansize, grid);
    EXPECT_EQ(e.kmtid, grid);
  }
}

TEST_F(ExchangeTest, AClubRecordAddsAClubAndReadsItsFieldsAsTheExportWritesThem) {
  const Lines bas = {"*Bas",
                     "Beta IF,111-1,222-2,bg,a1,100.00,,,,,,,,,,,50.00,7",
                     "Box 1,2,3,4,",
                     ",,,,",
                     ",,,,",
                     W("Kassör,Eva,,,"),
                     ".",
                     W("Avgift, tack"),
                     ".", ".", ".", ".", ".", ".", "."};
  ASSERT_TRUE(Import(With(bas, {"*Personer", "1,berg,anna,,,,mejl@example.se,,,A1,,,,,,,,,"})));
  EXPECT_EQ(RegisterUsed, 2);
  EXPECT_EQ(CurInfo.Klubb, "Beta IF");
  EXPECT_EQ(CurInfo.EgetBG, "111-1");
  EXPECT_EQ(CurInfo.EgetPG, "222-2");
  EXPECT_EQ(CurInfo.postgiromode, Tgirotyp::bankgiro1);
  EXPECT_EQ(CurInfo.Category[1].Name, "A1");
  EXPECT_EQ(CurInfo.Category[1].medlavg, 100);
  EXPECT_EQ(CurInfo.Category[5].Name, "ZZ");  // an empty field keeps the default
  EXPECT_EQ(CurInfo.avge, 120);
  EXPECT_EQ(CurInfo.avgo, 50);
  EXPECT_FALSE(CurInfo.licens);  // 7 is no licence
  EXPECT_EQ(CurInfo.adress[4], "4");
  EXPECT_EQ(CurInfo.adressK[1], W("Kassör"));
  EXPECT_EQ(CurInfo.girotext[1], "");
  EXPECT_EQ(CurInfo.girotext[2], "Avgift");
  ASSERT_EQ(MedlCount(), 1);
  std::string key;
  std::int32_t n = 0;
  bool found = false, eof = false;
  MedlSeek(ClearRtn, key, n, found, eof);
  MedlSeek(NextRtn, key, n, found, eof);
  EXPECT_EQ(CurMedl.lastname, "Berg");
  EXPECT_EQ(CurMedl.emailadr, "mejl@example.se");  // field 17 was lost: field 7 holds it
  EXPECT_TRUE(Logged("Adderade:   2 Modifierade:   0 Rader:  17"));
}

TEST_F(ExchangeTest, TwoClubRecordsAddTwoClubsAndTheFirstIsWrittenBack) {
  Lines bas = {"*Bas", "Beta IF"};
  for (int i = 0; i < 13; ++i) bas.push_back(".");
  Lines gamma = {"Gamma IK"};
  for (int i = 0; i < 13; ++i) gamma.push_back(".");
  ASSERT_TRUE(Import(With(bas, gamma)));
  EXPECT_EQ(RegisterUsed, 3);
  EXPECT_EQ(CurInfo.Klubb, "Gamma IK");
  EXPECT_TRUE(MedlOpen);
  std::int32_t n = 2;
  bool found = false, eof = false;
  CloseMemberFile();
  ClubSeek(RcRtn, "", n, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurInfo.Klubb, "Beta IF");
}

// A club record over the files an earlier club of its number left (the
// register was made anew): the question names the member file and its
// members; on no the import ends with every file as it was, on yes the old
// files are kept aside with their bytes and the import goes on into the new
// club, the log naming where they went.
TEST_F(ExchangeTest, AClubRecordOverTheFilesOfAnOldClubOfItsNumberAsksAndKeepsThemAside) {
  AddMember("Alm", "Bo");
  AddMember("Berg", "Eva");
  AddMember("Ceder", "Per");
  CloseMemberFile();
  CloseRegister();
  for (const char* f : {"MedlVorp.DAT", "MedlVorp.DIA"}) std::filesystem::remove(Path(f));
  NewRegister();
  std::map<std::string, std::string> old;
  for (const char* f : {"Medl01.DAT", "Medl01.IX", "Medl01.DIA", "Anm0101.DAT", "Lag0101.DAT"})
    old[f] = test::ReadFile(Path(f));
  Lines bas = {"*Bas", "Beta IF"};
  for (int i = 0; i < 13; ++i) bas.push_back(".");
  const Lines lines = With(bas, {"*Personer", "0001,Dahl,Lisa"});
  const std::string question =
      W("\"Medl01.DAT\" har 3 medlemmar. För en ny förening nr 1 flyttas de gamla filerna till \"undan1\" i "
        "databiblioteket. OK?");

  services_.boxes.answers = {id::kNo};
  Import(lines);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, question);
  EXPECT_EQ(RegisterUsed, 0);
  EXPECT_FALSE(MedlOpen);
  for (const auto& [f, bytes] : old) EXPECT_EQ(test::ReadFile(Path(f)), bytes) << f;
  EXPECT_TRUE(Logged(W("Ingen ny förening nr 1: de gamla filerna är kvar")));

  services_.boxes.answers = {id::kYes};
  Import(lines);
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  EXPECT_EQ(services_.boxes.shown[1].text, question);
  for (const auto& [f, bytes] : old) EXPECT_EQ(test::ReadFile(Path("undan1/" + f)), bytes) << f;
  EXPECT_TRUE(Logged("De gamla filerna flyttade till \"undan1\" i databiblioteket"));
  EXPECT_EQ(RegisterUsed, 1);
  EXPECT_EQ(CurInfo.Klubb, "Beta IF");
  ASSERT_TRUE(MedlOpen);
  EXPECT_EQ(MedlCount(), 1);  // only the member the file brought
}

struct BadNumber {
  const char* name;
  Lines lines;  // the refused line last
};

class NumbersOutOfRange : public ExchangeTest, public ::testing::WithParamInterface<BadNumber> {};

TEST_P(NumbersOutOfRange, RefuseTheirRecordWithALogLine) {
  const BadNumber& c = GetParam();
  ASSERT_TRUE(Import(c.lines));
  EXPECT_EQ(FailedLines(LogLines()), 1) << c.name;
  EXPECT_TRUE(Logged(c.lines.back() + "..felaktig!!")) << c.name;
  EXPECT_EQ(MedlCount(), 0) << c.name;
  EXPECT_EQ(CurInfo.anmval, 1) << c.name;
  if (AnmCount() > 0) {
    ASSERT_TRUE(Read("24-05-18"));
    EXPECT_EQ(CurAnm.Sum.nord, 0) << c.name;
    EXPECT_EQ(CurLag.L[0].antal, 0) << c.name;
  }
}

Lines Tagged(const std::string& tag, const std::string& line) { return With(CompetitionTagged("24-05-18"), {tag, line}); }

INSTANTIATE_TEST_SUITE_P(
    Refused, NumbersOutOfRange,
    ::testing::Values(BadNumber{"chip", {"*Personer", "1,Berg,Anna,,,,,,,,,,2147483648,,,,,,"}},
                      BadNumber{"points", {"*Personer", "1,Berg,Anna,,,,,,,,,,,,,,,30000000.00,"}},
                      BadNumber{"season", {"*AnmVal", "11"}},
                      BadNumber{"place", Tagged("*Medlanm", "Anna,Berg,H21,3,0,0,0,0,32768,0,0,0,0,,0,1.00,0.00")},
                      BadNumber{"feeclass", Tagged("*Medlanm", "Anna,Berg,H21,4,0,0,0,0,1,0,0,0,0,,0,1.00,0.00")},
                      BadNumber{"entrykind", Tagged("*Medlanm", "Anna,Berg,H21,3,2,0,0,0,1,0,0,0,0,,0,1.00,0.00")},
                      BadNumber{"course", Tagged("*Medlanm", "Anna,Berg,H21,3,0,0,0,0,1,0,0,0,0,,-1,1.00,0.00")},
                      BadNumber{"hex", Tagged("*Medlanm", "Anna,Berg,H21,3,0,0,0,0,$10000,0,0,0,0,,0,1.00,0.00")},
                      BadNumber{"teams", Tagged("*Laganm", "32768,Lag,1.00,0,0,0,0")},
                      BadNumber{"negativeteams", Tagged("*Laganm", "-5,Laget,-100.00,0,0,0,0")},
                      BadNumber{"fee", Tagged("*Medlanm", "Anna,Berg,H21,3,0,0,0,0,1,0,0,0,0,,0,100000000.01,0.00")},
                      BadNumber{"latefee", Tagged("*Medlanm", "Anna,Berg,H21,3,1,0,0,0,1,0,0,0,0,,0,1.00,-100000001")},
                      BadNumber{"teamfee", Tagged("*Laganm", "1,Lag,100000000.01,0,0,0,0")},
                      BadNumber{"teamtime", Tagged("*Laganm", "1,Lag,1.00,0,0,0,0x80000000")}),
    [](const auto& info) { return std::string(info.param.name); });

// A member line or an entry line that names nobody, and an amount no fee
// can be (beyond the largest, or past what a Real holds), are refused: no
// member, entry or competition is stored, and the log counts only the
// competition before them.
struct RefusedLine {
  const char* name;
  Lines lines;
  int added;
};

class LinesNoRecordCanTake : public ExchangeTest, public ::testing::WithParamInterface<RefusedLine> {};

TEST_P(LinesNoRecordCanTake, AreRefusedAndCountNothing) {
  const RefusedLine& c = GetParam();
  ASSERT_TRUE(Import(c.lines));
  EXPECT_EQ(MedlCount(), 0);
  EXPECT_FALSE(Read("24-05-19"));
  if (Read("24-05-18")) {
    EXPECT_EQ(CurAnm.Sum.nord, 0);
  }
  EXPECT_TRUE(Logged("Adderade:   " + std::to_string(c.added) +
                     " Modifierade:   0 Rader: " + IntStr(static_cast<std::int32_t>(c.lines.size()), 3)));
}

const std::string k1e308 = "1" + std::string(308, '0') + ".00";
const std::string kPastAReal = "1" + std::string(400, '0') + ".00";

Lines CompetitionWithFee(const std::string& fee) {
  Lines lines = CompetitionTagged("24-05-19");
  lines[3] = fee + ",60.00,120.00,*1.5,0,0";
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Refused, LinesNoRecordCanTake,
    ::testing::Values(RefusedLine{"nul", {"*Personer", std::string(300, '\0')}, 0},
                      RefusedLine{"blanks", {"*Personer", "1, , ,Storgatan 1,"}, 0},
                      RefusedLine{"entry", Tagged("*Medlanm", EntryLine("", " ", "H21")), 1},
                      RefusedLine{"huge", Tagged("*Medlanm", EntryLine("Anna", "Berg", "H21", k1e308 + ",0.00")), 1},
                      RefusedLine{"real", Tagged("*Medlanm", EntryLine("Anna", "Berg", "H21", "1.00," + kPastAReal)), 1},
                      RefusedLine{"competition", CompetitionWithFee(k1e308), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, TheLargestFeeIsTaken) {
  ASSERT_TRUE(Import(Tagged("*Medlanm", EntryLine("Anna", "Berg", "H21", "100000000.00,0.00"))));
  ASSERT_TRUE(Read("24-05-18"));
  EXPECT_EQ(CurAnm.Sum.ord, 1e8);
}

// The log's counts are the records the file stored, whatever the order of
// its sections: a competition read twice counts once, and a member that an
// entry adds counts as added.
TEST_F(ExchangeTest, TheLogCountsTheRecordsTheFileStored) {
  ASSERT_TRUE(Import(With(With(CompetitionTagged("24-05-18"), {"*Medlanm", EntryLine("Olle", "Berg", "H21"),
                                                              "*Personer", "1,Dahl,Anna,"}),
                          With(CompetitionTagged("24-05-18"), {"*Medlanm", EntryLine("Kim", "Ek", "H21")}))));
  EXPECT_EQ(AnmCount(), 1);
  EXPECT_EQ(MedlCount(), 3);
  EXPECT_TRUE(Logged("Adderade:   4 Modifierade:   0 Rader:  18"));
  // Entries in a file of their own go to the competition read last, which
  // the file then rewrites.
  ASSERT_TRUE(Import({"*Medlanm", EntryLine("Eva", "Ek", "D21")}, "b.mdl"));
  EXPECT_EQ(MedlCount(), 4);
  ASSERT_TRUE(Read("24-05-18"));
  EXPECT_EQ(CurAnm.Sum.nord, 2);
  EXPECT_TRUE(Logged("Adderade:   1 Modifierade:   1 Rader:   2"));
}

TEST_F(ExchangeTest, ARecordCutShortByATagIsDroppedAndNoLinesCarryIntoTheNext) {
  const Lines first = Competition("24-05-18");
  ASSERT_TRUE(Import(With({"skräp", W("*Tävling"), first[0], first[1], W("*Tävling")}, Competition("24-05-19"))));
  EXPECT_EQ(AnmCount(), 1);
  EXPECT_TRUE(Read("24-05-19"));
  EXPECT_EQ(CurAnm.Tvl, "Natt-OL");
  EXPECT_EQ(FailedLines(LogLines()), 0);
}

TEST_F(ExchangeTest, AnUnknownTagEndsTheFileWithItsLineNumber) {
  ASSERT_TRUE(Import({"; en kommentar", "", "*Okänt", "*Personer", "1,Berg,Anna,"}));
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, W("Okänd identifierare! Rad:    3"));
  EXPECT_TRUE(Logged("; en kommentar"));
  EXPECT_TRUE(Logged(W("Okänd identifierare! Rad:    3")));
  EXPECT_EQ(MedlCount(), 0);
}

TEST_F(ExchangeTest, EntriesAndTeamRowsWithoutACompetitionAreRefused) {
  ASSERT_TRUE(Import({"*Medlanm", EntryLine("Anna", "Berg", "H21"), "*Laganm", "1,Lag,1.00,0,0,0,0"}));
  EXPECT_EQ(FailedLines(LogLines()), 2);
  EXPECT_EQ(MedlCount(), 0);
  EXPECT_EQ(AnmCount(), 0);
}

TEST_F(ExchangeTest, AFileThatCannotBeOpenedIsLoggedAndTheNextImported) {
  WriteLines("b.mdl", {"*Personer", "1,Berg,Anna,"});
  EXPECT_TRUE(ImportFile(owner(), "saknas.mdl", dir_.path(), 1, 2));
  EXPECT_TRUE(ImportFile(owner(), "b.mdl", dir_.path(), 2, 2));
  EXPECT_EQ(MedlCount(), 1);
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   0 Rader:   0"));
  EXPECT_TRUE(Logged("Adderade:   1 Modifierade:   0 Rader:   2"));
  const auto log = LogLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("saknas.mdl") != std::string::npos; }));
}

// A team line with a negative count is refused; the sound team rows of the
// same competition, a discount row with a negative fee and a place that is a
// result code among them (as the team grid stores them), are taken, exported
// again and counted in the totals.
TEST_F(ExchangeTest, ANegativeTeamCountIsRefusedAndTheSoundTeamsStay) {
  ASSERT_TRUE(Import(With(CompetitionTagged("24-06-01"), {"*Laganm", "2,Lag Ett,100.00,1,5,0,3000", "*Laganm",
                                                          "-5,Laget,-100.00,0,0,0,0", "*Laganm",
                                                          "1,Rabatt,-20.00,-3,0,0,0"})));
  EXPECT_EQ(FailedLines(LogLines()), 1);
  EXPECT_TRUE(Logged("-5,Laget,-100.00,0,0,0,0..felaktig!!"));
  ASSERT_TRUE(Read("24-06-01"));
  EXPECT_EQ(CurLag.L[0].antal, 3);
  EXPECT_EQ(CurLag.L[0].avgift, 180);
  EXPECT_EQ(CurAnm.Sum.nord, 3);
  EXPECT_EQ(CurAnm.Sum.all, 180);

  ASSERT_TRUE(WriteTavlingar(owner(), Path("ut.mdl")));
  const auto lines = test::FileLines(Path("ut.mdl"));
  std::vector<std::string> teams;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == "*Laganm") teams.push_back(lines[i + 1]);
  EXPECT_EQ(teams, (std::vector<std::string>{"2,Lag Ett,100.00,1,5,0,3000", "1,Rabatt,-20.00,-3,0,0,0"}));
}

// ---- A kill during an import ------------------------------------------------------------

std::array<CategoryAnmRec, kCategories + 1> ImportedSeasonCells() {
  std::array<CategoryAnmRec, kCategories + 1> cells;
  for (int c = 0; c <= kCategories; ++c) cells[static_cast<std::size_t>(c)] = CurInfo.CategoryAnm[CurInfo.anmval][c];
  return cells;
}

// The program killed before every change of the files that an import of a
// competition with two entries makes (one of a member, one of a new
// member), and just after it: at the next start the season's statistics
// are those before the import or after it, never ahead of the competition
// file, and behind it only between the competition's last write and the
// club record's write after it; after the import they are those of an end
// in order.
TEST_F(ExchangeTest, AfterAKillAnywhereInAnImportTheStatisticsAreThoseOfTheStoredCompetition) {
  CurInfo.Category[1].Name = "SE";
  AddMember("Berg", "Anna", "0001", "SE");
  CloseMemberFile();
  test::TempDir base;
  CopyFolder(Konfig.DataDir.str(), base.path());
  KillAndRestart(base.path());
  const auto before = ImportedSeasonCells();
  // The changes of one write of the club record.
  const int club_write = ChangesOf([] { ASSERT_TRUE(WriteBackClub()); });
  ASSERT_GT(club_write, 0);

  test::TempDir work;
  CopyFolder(base.path(), work.path());
  KillAndRestart(work.path());
  // The last image: the import done.
  const auto images = FolderBeforeEachChange([this] {
    ASSERT_TRUE(Import(With(CompetitionTagged("24-05-18"), {"*Medlanm", EntryLine("Anna", "Berg", "D21"), "*Medlanm",
                                                            EntryLine("Kim", "Dahl", "H21", "120.00,60.00", "3,1")})));
  });
  ASSERT_FALSE(HasFatalFailure());
  const auto after = ImportedSeasonCells();
  EXPECT_EQ(after[0].AnmCount, before[0].AnmCount + 1);
  EXPECT_EQ(after[0].EanmCount, before[0].EanmCount + 1);
  EXPECT_EQ(after[1].AnmCount, before[1].AnmCount + 1);  // Anna's fee category
  std::int32_t rec = 0;
  bool found = false, eof = false;
  AnmSeek(FindRtn, "24-05-18", rec, found, eof);
  ASSERT_TRUE(found);
  AnmRec done;  // as the file holds it
  ASSERT_TRUE(ReadRecord(AnmFile, rec, done));
  EXPECT_EQ(done.Sum.nord, 1);
  EXPECT_EQ(done.Sum.neft, 1);
  // The changes of one write of the competition (the add's last: its own number).
  const int record_write = ChangesOf([&] { ASSERT_TRUE(WriteRecord(AnmFile, rec, done)); });
  CloseMemberFile();
  KillAndRestart(work.path());
  EXPECT_EQ(ImportedSeasonCells(), after) << "an end in order";

  std::vector<std::pair<int, int>> seen;  // (the competition stored, the statistics counting it)
  for (const auto& folder : images) {
    KillAndRestart(folder->path());
    ASSERT_FALSE(HasFatalFailure());
    AnmRec held;
    const bool read = SlotInFile(AnmFile, rec) && ReadRecord(AnmFile, rec, held);
    // An add cut off before its last write leaves the record's own number
    // 0 (nothing reads it); the open keys such a record when it has no key.
    held.iLnr = done.iLnr;
    const bool stored = read && held == done;
    const auto cells = ImportedSeasonCells();
    EXPECT_TRUE(cells == before || cells == after) << "image " << seen.size();
    seen.emplace_back(stored ? 1 : 0, cells == after ? 1 : 0);
  }
  ASSERT_EQ(seen.back(), std::make_pair(1, 1));
  int behind = 0;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_LE(seen[i].second, seen[i].first) << "image " << i << ": counted before it was stored";
    if (seen[i].first <= seen[i].second) continue;
    ++behind;
    // Only past the competition's key: the write of its own number, its
    // flush, then the club record's write, the last changes of the import.
    EXPECT_GE(i + 1 + static_cast<std::size_t>(record_write + club_write), seen.size() - 1) << "image " << i;
  }
  EXPECT_GE(behind, 1);
}

// The club record that cannot be written after an imported competition stops
// the import there with its box, as any write the system refuses does; the
// competition stays stored, and its statistics reach the register at the
// next write-back once there is room.
TEST_F(ExchangeTest, AClubRecordRefusedAfterAnImportedCompetitionStopsTheImport) {
  AddMember("Berg", "Anna", "0001");
  test::RegisterWritesFail full(&files_);
  SetFileOps(&full);
  full.failing = true;
  EXPECT_FALSE(Import(With(With(CompetitionTagged("24-05-18"), {"*Medlanm", EntryLine("Anna", "Berg", "D21")}),
                           CompetitionTagged("24-05-25"))));
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text.rfind(W("Kan ej spara föreningen \"Alfa OK\" "), 0), 0u)
      << services_.boxes.shown[0].text;
  EXPECT_TRUE(Logged(W("Kan ej spara föreningen \"Alfa OK\"")));
  EXPECT_FALSE(Logged("IMPORT KLAR!"));
  EXPECT_TRUE(Read("24-05-18"));
  EXPECT_FALSE(Read("24-05-25"));
  const auto counted = ImportedSeasonCells();
  EXPECT_EQ(counted[0].AnmCount, 1);
  full.failing = false;
  CloseMemberFile();
  SetFileOps(&files_);
  KillAndRestart(Konfig.DataDir.str());
  EXPECT_EQ(ImportedSeasonCells(), counted);
}

// ---- A full disk under the data folder ------------------------------------------------

// Every write from the nth on fails as on a full disk.
class FullDataDiskTest : public ExchangeTest {
 protected:
  void FillDisk(int nth = 1) {
    SetFileOps(&faults_);
    faults_.Arm(FaultFileOps::kWrite | FaultFileOps::kCreate | FaultFileOps::kTruncate, nth,
                FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
  }
  void TearDown() override {
    SetFileOps(&files_);
    ExchangeTest::TearDown();
  }
  FaultFileOps faults_{&files_};
};

struct FailedWrite {
  const char* name;
  Lines lines;
  const char* what;  // the log line that names what could not be written
};

class WritesOntoAFullDisk : public FullDataDiskTest, public ::testing::WithParamInterface<FailedWrite> {};

// The first write that fails stops the import: its reason is logged, shown
// and left in the status line; no line is called malformed, and the log
// does not say that the import is done.
TEST_P(WritesOntoAFullDisk, StopTheImportWithTheirReason) {
  const FailedWrite& c = GetParam();
  const std::int32_t members = MedlCount();
  FillDisk();
  EXPECT_FALSE(Import(c.lines)) << c.name;
  EXPECT_TRUE(faults_.fired());
  const auto log = LogLines();
  EXPECT_EQ(FailedLines(log), 0) << c.name;
  EXPECT_FALSE(Logged("IMPORT KLAR!")) << c.name;
  EXPECT_TRUE(Logged("<< avbrutet >>")) << c.name;
  EXPECT_FALSE(LstIsOpen());
  // What could not be written, and on the next line why.
  const auto what = std::find(log.begin(), log.end(), W(c.what));
  ASSERT_NE(what, log.end()) << c.name;
  ASSERT_NE(what + 1, log.end());
  const std::string& reason = what[1];
  EXPECT_EQ(reason.rfind("Btree: ", 0), 0u) << reason;
  EXPECT_NE(reason.find(W("(disken är full: \"")), std::string::npos) << reason;
  EXPECT_EQ(std::count(log.begin(), log.end(), *what), 1) << "one failure, then nothing more is written";
  const std::string told = (*what + " " + reason).substr(0, 160);
  ASSERT_EQ(services_.boxes.shown.size(), 1u) << c.name;
  EXPECT_EQ(services_.boxes.shown[0].text, told);
  EXPECT_EQ(MsgBuf.str(), told);

  SetFileOps(&files_);  // room again: nothing of the failed record is there
  EXPECT_EQ(MedlCount(), members) << c.name;
  EXPECT_FALSE(Read("24-05-18")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Stopped, WritesOntoAFullDisk,
    ::testing::Values(
        FailedWrite{"members", {"*Personer", "1,Berg,Anna,", "2,Berg,Olle,", "3,Dahl,Kim,"},
                    "Medlemmen kunde inte sparas: Anna Berg"},
        FailedWrite{"competition", CompetitionTagged("24-05-18"), "Tävlingen kunde inte sparas: OK Ravinen Lördag 24-05-18"},
        FailedWrite{"entry", Tagged("*Medlanm", EntryLine("Anna", "Berg", "D21")),
                    "Medlemmen kunde inte sparas: Anna Berg"},
        // The club that was current is written back first.
        FailedWrite{"club", With({"*Bas", "Beta IF"}, Lines(13, ".")), "Kan ej spara föreningen \"Alfa OK\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed write ends the whole run: the files after it are not imported.
TEST_F(FullDataDiskTest, TheFilesAfterAFailedWriteAreNotImported) {
  const std::string in = Path("in");
  std::filesystem::create_directories(in);
  WriteLines("in/a.mdl", {"*Personer", "1,Berg,Anna,"});
  WriteLines("in/b.mdl", {"*Personer", "2,Ek,Eva,"});
  ScopedViewScript<TFileDlgActionForm> user([in](TFileDlgActionForm& d) {
    ASSERT_TRUE(d.GoToFolder(in));
    d.SetFileSelection({0, 1});
    d.IncludeClick();
    d.OkClick();
  });
  FillDisk();
  ImportFiles(owner());
  SetFileOps(&files_);
  EXPECT_EQ(MedlCount(), 0);
  EXPECT_FALSE(Logged("importerar \"" + in + "/b.mdl\""));
  EXPECT_FALSE(Logged("IMPORT KLAR!"));
  EXPECT_EQ(services_.boxes.shown.size(), 1u);
}

}  // namespace
}  // namespace medl
