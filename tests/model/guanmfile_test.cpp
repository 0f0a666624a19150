#include "model/guanmfile.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "kit/clubdbfixture.h"
#include "kit/faultfileops.h"

namespace medl::test {
namespace {

constexpr std::size_t kLaganmOffset = 46291;

class CompetitionFile : public ClubDbTest {
 protected:
  void SetUp() override {
    ClubDbTest::SetUp();
    NewRegister();
    AddClub("OK Orion");
    ChooseSeason(2);
    ASSERT_TRUE(SeasonOpen);
  }

  // The team link of competition n as it lies in the file.
  std::int32_t LinkOnFile(std::int32_t n) {
    const std::string bytes = ReadFile(Path("Anm0201.DAT"));
    return coding::GetI32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + n * AnmRec::kSize +
                          kLaganmOffset);
  }

  // A competition with one team row.
  std::int32_t AddTeamCompetition(const std::string& date, const std::string& team) {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurLag.L[1].antal = 1;
    CurLag.L[1].namn = team;
    CurLag.L[1].avgift = 300;
    LagTotals();
    std::int32_t n = 0;
    AnmStore(true, n);
    return n;
  }

  bool TeamLive(std::int32_t t, std::string* name = nullptr) {
    bool found = false;
    bool eof = false;
    LagSeek(RcRtn, "", t, found, eof);
    if (found && name) *name = CurLag.L[1].namn.str();
    return found;
  }

  // The dates of the season's competitions in key order.
  std::vector<std::string> Dates() {
    std::vector<std::string> dates;
    std::string key;
    std::int32_t n = 0;
    bool found = false;
    bool eof = false;
    AnmSeek(ClearRtn, key, n, found, eof);
    for (AnmSeek(NextRtn, key, n, found, eof); !eof; AnmSeek(NextRtn, key, n, found, eof))
      dates.push_back(found ? CurAnm.tDatum.str() : "?");
    return dates;
  }

  persanmRec Entry(const std::string& last, const std::string& first, std::int32_t prec, const std::string& klass,
                   std::int32_t ltid) {
    persanmRec e;
    e.lastname = last;
    e.firstname = first;
    e.prec = static_cast<std::int16_t>(prec);
    e.klass = klass;
    e.ltid = ltid;
    e.avgflag = fee::kOther;
    return e;
  }
};

TEST_F(CompetitionFile, ATeamRecordLivesWhileItHasTeams) {
  const std::int32_t a = AddTeamCompetition("24-06-01", "Lag 1");
  ASSERT_GT(a, 0);
  EXPECT_EQ(CurAnm.laganm, 1);
  EXPECT_EQ(CurLag.L[0].antal, 1);
  EXPECT_EQ(CurLag.L[0].avgift, 300);
  EXPECT_TRUE(AnmHasEntries());

  std::int32_t n = a;
  bool found = false;
  bool eof = false;
  AnmSeek(RcRtn, "", n, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurLag.L[1].namn, "Lag 1");

  CurLag.L[1].antal = 0;  // the team grid emptied the rows
  LagTotals();
  AnmUpdate(a);
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(CurAnm.laganm, 0);
  EXPECT_EQ(LinkOnFile(a), 0);
  EXPECT_FALSE(TeamLive(1));
  EXPECT_FALSE(AnmHasEntries());
}

// Reading a competition whose team record has emptied deletes the team
// record and clears the link in the file at once: the freed slot may go to
// another competition, which must keep it when the first one is deleted.
TEST_F(CompetitionFile, AnEmptyTeamRecordMetOnReadingIsUnlinkedInTheFile) {
  const std::int32_t a = AddTeamCompetition("24-06-01", "Lag A");
  std::int32_t t = 1;
  ASSERT_TRUE(TeamLive(t));
  CurLag = LagRec{};  // all rows empty, as a foreign program could leave it
  LagStore(false, t);
  ASSERT_TRUE(IsamOK);

  std::int32_t n = a;
  bool found = false;
  bool eof = false;
  AnmSeek(RcRtn, "", n, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurAnm.laganm, 0);
  EXPECT_EQ(LinkOnFile(a), 0);
  EXPECT_FALSE(TeamLive(1));

  const std::int32_t b = AddTeamCompetition("24-06-02", "Lag B");
  EXPECT_EQ(CurAnm.laganm, 1);  // the freed team slot is reused

  AnmDelete(RcRtn, "", a, true);
  EXPECT_EQ(MsgBuf, W("Anmälningen \"24-06-01\", raderad..."));
  std::string name;
  EXPECT_TRUE(TeamLive(1, &name));
  EXPECT_EQ(name, "Lag B");
  n = b;
  AnmSeek(RcRtn, "", n, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurAnm.laganm, 1);
  EXPECT_EQ(AnmCount(), 1);
}

// A competition whose key was taken out (a delete without the record) and
// that is then stored again: whichever change of that store fails, the
// competition is as before, keyed and unchanged.
TEST_F(CompetitionFile, ARewriteThatFailsPutsTheCompetitionBackAsItWas) {
  AddCompetition("24-05-01", "Varserien");
  const std::int32_t b = AddCompetition("24-06-01", "Natt-OL");
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  const int failures = FailEachChangeInTurn(
      faults,
      [&] {
        AnmDelete(RcRtn, "", b, false);
        EXPECT_TRUE(IsamOK);
        CurAnm.tDatum = "24-09-01";  // a new date and so a new key
        CurAnm.Tvl = "Hostnatt";
      },
      [&] {
        std::int32_t n = b;
        AnmStore(false, n);
      },
      [&](int nth) {
        EXPECT_FALSE(IsamOK) << nth;
        EXPECT_EQ(Dates(), (std::vector<std::string>{"24-05-01", "24-06-01"})) << nth;
        std::int32_t r = b;
        bool found = false;
        bool eof = false;
        AnmSeek(RcRtn, "", r, found, eof);
        EXPECT_TRUE(found && CurAnm.Tvl == "Natt-OL") << nth;
      });
  SetFileOps(&files_);
  EXPECT_GT(failures, 2);
  EXPECT_EQ(Dates(), (std::vector<std::string>{"24-05-01", "24-09-01"}));
}

// Whichever change of a delete fails, the competition is wholly there
// (keyed, readable) or wholly gone.
TEST_F(CompetitionFile, ADeleteThatFailsLeavesTheCompetitionWhole) {
  AddCompetition("24-05-01");
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  std::int32_t b = 0;
  const int failures = FailEachChangeInTurn(
      faults, [&] { b = AddTeamCompetition("24-06-01", "Lag"); }, [&] { AnmDelete(RcRtn, "", b, true); },
      [&](int nth) {
        std::int32_t r = b;
        bool found = false;
        bool eof = false;
        AnmSeek(RcRtn, "", r, found, eof);
        EXPECT_EQ(Dates(), found ? (std::vector<std::string>{"24-05-01", "24-06-01"})
                                 : (std::vector<std::string>{"24-05-01"}))
            << nth;
        if (found) AnmDelete(RcRtn, "", b, true);
        EXPECT_EQ(Dates(), (std::vector<std::string>{"24-05-01"})) << nth;
      });
  SetFileOps(&files_);
  EXPECT_GT(failures, 2);
  EXPECT_EQ(Dates(), (std::vector<std::string>{"24-05-01"}));
}

TEST_F(CompetitionFile, AFreedTeamSlotIsNeverFreedAgain) {
  std::int32_t first = 0;
  std::int32_t second = 0;
  CurLag.L[0].antal = 1;
  LagStore(true, first);
  CurLag.L[0].antal = 1;
  LagStore(true, second);
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 2);

  LagGetDelete(RcRtn, "", first, true);
  EXPECT_TRUE(IsamOK);
  LagGetDelete(RcRtn, "", first, true);
  EXPECT_FALSE(IsamOK);

  // Two new team records take two slots: the free chain holds slot 1 once.
  std::int32_t x = 0;
  std::int32_t y = 0;
  CurLag.L[0].antal = 1;
  LagStore(true, x);
  CurLag.L[0].antal = 1;
  LagStore(true, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 3);
  EXPECT_TRUE(TeamLive(2));
}

TEST_F(CompetitionFile, TheTwoHundredthCompetitionIsRefused) {
  for (int i = 1; i <= kMaxCompetitions; ++i) ASSERT_GT(AddCompetition("24-07-01"), 0) << i;
  const std::string data = ReadFile(Path("Anm0201.DAT"));
  const std::int32_t n = AddCompetition("24-07-02");
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(MsgBuf, W("Maxantalet [ 200] uppnått. Kan ej addera!"));
  EXPECT_EQ(AnmCount(), kMaxCompetitions);
  EXPECT_EQ(ReadFile(Path("Anm0201.DAT")), data);
  EXPECT_TRUE(AnmKeyExists("24-07-01"));
  EXPECT_FALSE(AnmKeyExists("24-07-02"));
}

TEST_F(CompetitionFile, AnEntryWithoutItsOwnFeeIsChargedByItsKindAndFeeClass) {
  ClearAnmRec();
  CurAnm.avge = 120;
  CurAnm.avgu = 35;
  CurAnm.avgo = 80;
  CurAnm.efaktor = "*1.5";
  const FeeTable table = BuildFeeTable();
  struct Case {
    std::uint8_t eavgflag;
    std::uint8_t avgflag;
    double avgift;
    double eavgift;
    double fee;
  };
  const Case cases[] = {
      {0, 1, 0, 0, 120}, {0, 2, 0, 0, 35}, {0, 3, 0, 0, 80},  {0, 0, 0, 0, 80}, {1, 1, 0, 0, 180},
      {1, 2, 0, 0, 52.5}, {1, 3, 0, 0, 120}, {2, 1, 0, 0, 0}, {0, 4, 0, 0, 0},  {1, 2, 50, 10, 60},
  };
  for (const Case& c : cases) {
    persanmRec slot;
    slot.eavgflag = c.eavgflag;
    slot.avgflag = c.avgflag;
    slot.avgift = c.avgift;
    slot.eavgift = c.eavgift;
    EXPECT_EQ(SlotFee(slot, table), c.fee) << int{c.eavgflag} << " " << int{c.avgflag};
  }

  // A late youth entry with an extra goes into the totals and, as its
  // member is found, into the season's statistics of the member's category.
  CurInfo.Category[1].Name = "SE";
  const std::int32_t m = AddMember("Alm", "Bo", "0001", "SE");
  CurAnm.logi[1] = 25;
  persanmRec& e = CurAnm.persAnm[1];
  e = Entry("Alm", "Bo", m, "H10", 0);
  e.eavgflag = fee::kLate;
  e.avgflag = fee::kYouth;
  e.logi[1] = true;
  AnmFeeTotals(+1);
  EXPECT_EQ(CurAnm.Sum.neu, 1);
  EXPECT_EQ(CurAnm.Sum.neft, 1);
  EXPECT_EQ(CurAnm.Sum.eu, 52.5);
  EXPECT_EQ(CurAnm.Sum.all, 77.5);
  EXPECT_EQ(CurInfo.CategoryAnm[2][1].EanmCount, 1);
  EXPECT_EQ(CurInfo.CategoryAnm[2][1].sumEanmavg, 52.5);
  EXPECT_EQ(CurInfo.CategoryAnm[2][0].EanmCount, 1);
  AnmFeeTotals(-1);
  EXPECT_EQ(CurAnm.Sum, SumRec{});
  EXPECT_EQ(CurInfo.CategoryAnm[2][0], CategoryAnmRec{});
}

TEST_F(CompetitionFile, RecountSortsByClassTimeAndMemberAndCreditsOnlyMembersWhoseNamesMatch) {
  CurInfo.Category[1].Name = "SE";
  const std::int32_t alm = AddMember("Alm", "Bo", "0007", "SE");
  const std::int32_t berg = AddMember("Berg", "Anna", "0003", "SE");
  const std::int32_t ceder = AddMember("Ceder", "Cilla", "0005", "SE");
  const std::int32_t bergman = AddMember("Bergman", "Britt", "0001", "SE");
  ClearAnmRec();
  CurAnm.persAnm[1] = Entry("Ceder", "Cilla", ceder, "D21", 3000);
  CurAnm.persAnm[2] = Entry("Berg", "Anna", berg, "H21", 2500);
  CurAnm.persAnm[3] = Entry("Alm", "Bo", alm, "H21E", 4000);
  // An entry whose member record number now holds another member, and whose
  // names lead the key search to a member of other names.
  CurAnm.persAnm[4] = Entry("Berg", "Ann", ceder, "H21", 100);
  CurAnm.persAnm[5] = Entry("Alm", "Bo", alm, "H21", 0);
  CurAnm.persAnm[6] = Entry("Bergman", "Britt", bergman, "H21", 2500);
  // A member found by its names after its record number changed.
  CurAnm.persAnm[7] = Entry("BERG", "anna", 999, "D21", 1000);

  AnmRecount(nullptr, -1);  // as the entry grid opens: the order stays
  std::vector<std::string> order;
  for (int i = 1; i <= 7; ++i) order.push_back(CurAnm.persAnm[i].lastname.str());
  EXPECT_EQ(order, (std::vector<std::string>{"Ceder", "Berg", "Alm", "Berg", "Alm", "Bergman", "BERG"}));
  EXPECT_EQ(CurAnm.Sum.nord, -7);
  EXPECT_EQ(CurInfo.CategoryAnm[2][1].AnmCount, -6);

  CurAnm.Sum = SumRec{};
  CurInfo.CategoryAnm[2][1] = CategoryAnmRec{};
  CurInfo.CategoryAnm[2][0] = CategoryAnmRec{};
  AnmRecount(nullptr, +1);
  std::vector<std::string> sorted;
  for (int i = 1; i <= kEntrySlots; ++i) {
    const persanmRec& e = CurAnm.persAnm[i];
    if (e.prec < 1) continue;
    sorted.push_back(e.lastname.str() + " " + e.firstname.str() + " " + e.klass.str());
  }
  EXPECT_EQ(sorted, (std::vector<std::string>{"Alm Bo H21E", "Alm Bo H21", "Bergman Britt H21", "Berg Anna H21",
                                              "BERG anna D21", "Ceder Cilla D21", "Berg Ann H21"}));
  EXPECT_EQ(CurAnm.Sum.nord, 7);                         // every entry is in the totals
  EXPECT_EQ(CurInfo.CategoryAnm[2][1].AnmCount, 6);      // the unknown one is not credited
  EXPECT_EQ(CurInfo.CategoryAnm[2][0].AnmCount, 6);
  EXPECT_EQ(CounterLevel(), 0);
}

TEST_F(CompetitionFile, StatisticsOutsideASeasonChangeNothing) {
  ClearMedlRec();
  for (int season : {0, 11, -1}) {
    CurInfo.anmval = static_cast<std::int16_t>(season);
    const InfoRec before = CurInfo;
    InfoStatAdd(+1, 0, 80);
    EXPECT_EQ(CurInfo, before) << season;
  }
  CurInfo.anmval = 10;
  InfoStatAdd(+1, 0, 80);
  EXPECT_EQ(CurInfo.CategoryAnm[10][5].AnmCount, 1);  // a member without a category counts in 5
  EXPECT_EQ(CurInfo.CategoryAnm[10][0].sumAnmavg, 80);
}

}  // namespace
}  // namespace medl::test
