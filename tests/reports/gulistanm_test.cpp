/*
 * Tests the member entry report (PrintMedlAnmRapport) in its statistics, count and full modes, and
 * the badge list (PrintMarken), against a member file and a competition file built by the fixture.
 * MemberEntries adds four runners in SetUp and stores competitions through Competition, which
 * fills the CurAnm slots and saves them with AnmStore. Member picks go through a PickPlayer, so a
 * test can check what the user was asked and can cancel it. After a report runs, each test reads
 * the printed jobs with JobsTitled and JobLines and checks that the filters, parked filters and
 * progress-window level are back where they started. RecountPicked walks the competition file
 * separately to cross-check the figures the statistics print.
 */
#include "reports/gulistanm.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "forms/print/ewrite32.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gurecords.h"
#include "listtest.h"

namespace medl {
namespace {

using test::AddRunner;
using test::At;
using test::JobLines;
using test::JobsTitled;

// True only for an exact whole-line match, anywhere in the job.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind(start, 0) can only match at index 0, so this is a prefix test; it is used where the
// columns after the prefix are not pinned down.
bool HasStarting(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// Three members with a class (Alm and Berg entered, Ceder not) and Dahl
// without a class, entered too; three competitions, the first entered by
// both Alm and Berg.
class MemberEntries : public test::ReportTest {
 protected:
  // Dahl gets an empty class, so pickers that are limited to members with a class never offer him.
  void SetUp() override {
    ReportTest::SetUp();
    CurPrEnv.Printer = test::MakeSetup(test::kReportMargins);
    // An identity sort order (field f at position f), so the sortOrder[1] == 1 check later shows
    // that the club's order reached the pick unchanged.
    for (int f = 1; f <= 10; ++f) CurInfo.SortOrdn[f] = static_cast<std::int8_t>(f);
    alm_ = AddRunner("Alm", "Bo", "H21");
    berg_ = AddRunner("Berg", "Anna", "D16");
    ceder_ = AddRunner("Ceder", "Cilla", "H35");
    dahl_ = AddRunner("Dahl", "Dan", "");
  }

  // Only record number, class and fee are set; a fee of 0 leaves the competition's class fee to
  // apply. prec is 16-bit, and the 32000 used later still fits.
  static persanmRec Entry(std::int32_t member, const char* klass, double fee) {
    persanmRec e;
    e.prec = static_cast<std::int16_t>(member);
    e.klass = klass;
    e.avgift = fee;
    return e;
  }

  // Adds a competition with these entries in slots 1, 2, ...
  std::int32_t Competition(const std::string& date, const std::string& arr, std::vector<persanmRec> entries) {
    // Starts each competition from a cleared CurAnm, so slots and fields from the previous call do
    // not carry over.
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.Arr = arr;
    CurAnm.Dag = "Fredag";
    CurAnm.Tvl = "Natt-OL";
    // Per the note on EnterSeason, D16 is charged avgu (60) and H21 avgo (120); efaktor "*1.5"
    // scales the late fee, so a late H21 entry costs 120 * 1.5 = 180.
    CurAnm.avge = 150;
    CurAnm.avgu = 60;
    CurAnm.avgo = 120;
    CurAnm.efaktor = "*1.5";
    // The two extras (logi) cost 200 and 50; an entry's logi[1] or logi[2] flag charges that
    // amount.
    CurAnm.logi[1] = 200;
    CurAnm.logi[2] = 50;
    // Entries go into slots 1, 2, ...; slot 0 is never used.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      persanmRec& slot = CurAnm.persAnm[static_cast<int>(i) + 1];
      slot = entries[i];
      const std::int32_t member = slot.prec;
      bool found = false;
      bool eof = false;
      std::int32_t nr = member;
      // Looks the member up by record number and copies the names into the slot; a number with no
      // member, such as 32000, leaves the names empty.
      MedlSeek(RcRtn, "", nr, found, eof);
      if (found) {
        slot.firstname = CurMedl.firstname;
        slot.lastname = CurMedl.lastname;
      }
    }
    std::int32_t n = 0;
    // true stores a new competition; n returns its record number, and the date labels any failure.
    AnmStore(true, n);
    EXPECT_TRUE(IsamOK) << date;
    return n;
  }

  // Alm: 100.00, and late at the class fee 120 * 1.5 with extra 1 (200.00).
  // Berg: the class fee of D16 (60.00), and 80.00 not started with extra 2.
  // Dahl (no class, so never picked): 70.00.
  void EnterSeason() {
    // Berg's fee of 0 falls back to the D16 class fee of 60.
    Competition("24-05-10", "Mora OK", {Entry(alm_, "H21", 100), Entry(berg_, "D16", 0)});
    persanmRec late = Entry(alm_, "H21", 0);
    late.eavgflag = fee::kLate;
    late.logi[1] = true;
    Competition("24-06-01", "Falun OK", {late});
    persanmRec away = Entry(berg_, "D16", 80);
    // plats -3 marks an entry as not started, the same test RecountPicked uses.
    away.plats = -3;
    away.logi[2] = true;
    Competition("24-07-01", W("Rättvik SK"), {Entry(dahl_, "", 70), away});
  }

  // The entries of the members picked, counted over the competition file.
  struct Recount {
    // Tallies over picked members only: all entries, those with a late flag, and those not
    // started.
    int entries = 0, late = 0, notStarted = 0;
    // A set, so a competition entered by two picked members counts once.
    std::set<std::int32_t> competitions;
  };
  Recount RecountPicked(const std::set<std::int32_t>& picked) {
    Recount r;
    std::int32_t n = 0;
    bool found = false;
    bool eof = false;
    // ClearRtn resets the walk; each NextRtn then moves to the next competition until eof.
    AnmSeek(ClearRtn, "", n, found, eof);
    for (AnmSeek(NextRtn, "", n, found, eof); !eof; AnmSeek(NextRtn, "", n, found, eof)) {
      // Looks at every slot, so one competition adds one to entries per picked member it holds.
      for (int i = 1; i <= kEntrySlots; ++i) {
        const persanmRec& s = CurAnm.persAnm[i];
        if (!picked.count(s.prec)) continue;
        ++r.entries;
        r.late += s.eavgflag != 0;
        r.notStarted += s.plats == -3;
        r.competitions.insert(n);
      }
    }
    return r;
  }

  std::vector<std::string> StatisticsLines() {
    const auto jobs = JobsTitled(surfaces_, W("sammanställning"));
    EXPECT_EQ(jobs.size(), 1u);
    // Returns an empty vector when the job is missing, so the test fails on an expectation rather
    // than by indexing past the end.
    return jobs.empty() ? std::vector<std::string>{} : JobLines(*jobs[0]);
  }

  test::PickPlayer user_;
  // Declared after user_, so it is built from user_.Maker() once user_ exists (members are
  // initialised in declaration order).
  test::ScopedMedlPickMaker picks_{user_.Maker()};  // the reports' member picks play through user_
  std::int32_t alm_ = 0, berg_ = 0, ceder_ = 0, dahl_ = 0;
};

// ---- The member entry report ----------------------------------------------------------

TEST_F(MemberEntries, StatisticsCountEachEntryOnceAndAgreeWithARecount) {
  // Worked figures: Alm has 2 entries and Berg 2, so 4. Fees are 100 + 180 + 60 + 80 = 420. Extras
  // are 200 + 50 = 250, of which 50 is Berg's not-started entry. Two members have entries, and the
  // most entries by one member is 2. Mora, Falun and Rättvik give 3 competitions. Dahl's 70 is
  // absent because he cannot be picked.
  EnterSeason();
  PrintMedlAnmRapport(owner_, anmrapport::kStatistics);

  ASSERT_EQ(surfaces_.jobs.size(), 1u);  // mode 0 prints only the statistics
  const std::vector<std::string> lines = StatisticsLines();
  // Drops the title line; the title is checked on its own below.
  const std::vector<std::string> figures(lines.begin() + 1, lines.end());
  EXPECT_EQ(figures, (std::vector<std::string>{
                         At({{1, "Antal tävlingsanmälningar:    4"}}),
                         At({{1, "Antal \"ej start\" anmäln. :    1"}}),
                         At({{1, "Därav efteranmälningar   :    1"}}),
                         At({{1, "Antal anmälda medlemmar  :    2"}}),
                         At({{1, "Mest anmälda medlemmen   :    2"}}),
                         At({{1, "Antal olika tävlingar    :    3"}}),
                         At({{1, "Summa anmälningsavgifter :     420.00"}}),
                         At({{1, "Summa \"ej start\" avgifter:      80.00"}}),
                         At({{1, "Summa logi mm            :     250.00"}}),
                         At({{1, "Summa logi mm \"ej start\" :      50.00"}}),
                     }));
  EXPECT_EQ(lines.front(), At({{1, "sammanställning"}}));

  // The picker offers only members with a class, so Alm, Berg and Ceder stand for everyone who can
  // be picked.
  const Recount r = RecountPicked({alm_, berg_, ceder_});
  // std::stoi skips the padding after the label and stops at the first non-digit.
  auto figure = [&](int line) { return std::stoi(figures[static_cast<std::size_t>(line)].substr(27)); };
  EXPECT_EQ(figure(0), r.entries);
  EXPECT_EQ(figure(1), r.notStarted);
  EXPECT_EQ(figure(2), r.late);
  EXPECT_EQ(figure(5), static_cast<int>(r.competitions.size()));
}

// The club has its own filter on (xfilter[2] with "<60"); after the report it must still be on,
// xfilter[1] must be off and nothing may be left parked.
TEST_F(MemberEntries, PicksAmongMembersWithAClassAndPutsTheFilterBack) {
  EnterSeason();
  CurInfo.xfilter[2] = true;
  CurInfo.persfilter = "<60";
  PrintMedlAnmRapport(owner_, anmrapport::kStatistics);
  ASSERT_EQ(user_.asked.size(), 1u);
  const test::PickPlayer::Asked& asked = user_.asked[0];
  EXPECT_EQ(asked.title, W("Välj medlem(mar)"));
  // Designated initialisers, so every option not named must be false.
  EXPECT_EQ(asked.options, (MedlPickOptions{.multi = true, .sorter = true, .sforce = true, .filter = true}));
  EXPECT_TRUE(asked.onlyWithClass);
  EXPECT_EQ(asked.sortOrder[1], 1);  // the club's sort order stays
  EXPECT_TRUE(CurInfo.xfilter[2]);
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_EQ(CurInfo.persfilter, "<60");
  EXPECT_EQ(ParkedFilters(), 0);
  EXPECT_EQ(CounterLevel(), 0);
}

// The count list skips Ceder, who has no entries, and Dahl, who cannot be picked; each listed
// member gets their own entry count.
TEST_F(MemberEntries, TheCountListShowsOnlyMembersWithEntriesAndTheirNumbers) {
  EnterSeason();
  PrintMedlAnmRapport(owner_, anmrapport::kCount);
  const auto list = JobsTitled(surfaces_, "medlemsrapport");
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(surfaces_.jobs.size(), 2u);  // the list, then the statistics
  const std::vector<std::string> lines = JobLines(*list[0]);
  EXPECT_EQ(lines.front(), At({{1, "medlemsrapport"}}));
  const std::string countLine = At({{1, "Antal tävlingsanmälningar   :   2"}});
  // The count line appears twice because Alm and Berg each have 2 entries.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), countLine), 2);
  EXPECT_TRUE(HasLine(lines, At({{1, "Antal \"ej start\" anmälningar:   1"}})));
  EXPECT_TRUE(HasLine(lines, At({{1, "Antal utskrivna medlemmar:  2"}})));
  auto names = [&](const std::string& last) {
    // Counts lines whose text from index 1 begins with the last name, which is where the list puts
    // it.
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(last, 1) == 1; });
  };
  EXPECT_EQ(names("Alm"), 1);
  EXPECT_EQ(names("Berg"), 1);
  EXPECT_EQ(names("Ceder"), 0);  // picked, but without entries
  EXPECT_EQ(names("Dahl"), 0);   // entered, but without a class
  // After the list comes the statistics job: a title plus the ten figures.
  EXPECT_EQ(StatisticsLines().size(), 11u);
}

// One job per member with entries (Alm and Berg) and then the statistics, so three jobs in all.
TEST_F(MemberEntries, TheFullReportPrintsOneJobPerMemberWithEveryEntryAndItsSums) {
  EnterSeason();
  PrintMedlAnmRapport(owner_, anmrapport::kFull);
  const auto members = JobsTitled(surfaces_, W("anmälningar"));
  ASSERT_EQ(members.size(), 2u);
  ASSERT_EQ(surfaces_.jobs.size(), 3u);
  const std::vector<std::string> alm = JobLines(*members[0]);
  EXPECT_EQ(alm.front(), At({{1, "anmälningar"}}));
  EXPECT_TRUE(HasLine(alm, At({{1, "Namn        : Bo Alm"}})));
  EXPECT_TRUE(HasStarting(alm, At({{1, "Mora OK"}, {20, " Fredag 24-05-10"}, {55, " 100.00"}, {63, "   "}})));
  // The late entry prints 120 * 1.5 = 180 and marks the extra with X next to its 200.
  EXPECT_TRUE(HasStarting(alm, At({{1, "Falun OK"}, {20, " Fredag 24-06-01"}, {55, " 180.00"}, {63, "X 200.00"}})));
  // Alm's totals: fees 100 + 180 = 280 and extras 200.
  EXPECT_TRUE(HasLine(alm, At({{1, "Antal tävlingsanmälningar   :   2"}, {55, " 280.00"}, {65, " 200.00"}})));
  EXPECT_TRUE(HasLine(alm, At({{1, "Antal \"ej start\" anmälningar:   0"}, {55, "   0.00"}, {65, "   0.00"}})));
  const std::vector<std::string> berg = JobLines(*members[1]);
  EXPECT_TRUE(HasLine(berg, At({{1, "Antal \"ej start\" anmälningar:   1"}, {55, "  80.00"}, {65, "  50.00"}})));
  EXPECT_EQ(CounterLevel(), 0);
  // Every job that began must also have been ended.
  for (const auto& job : surfaces_.jobs) EXPECT_TRUE(job->ended);
}

TEST_F(MemberEntries, CancellingTheFirstMembersJobEndsTheReportWithoutStatistics) {
  EnterSeason();
  // The hook runs whenever events are pumped; it cancels the progress window only while the first
  // member's job is printing.
  services_.events.on_pump = [] {
    if (PrintState().running && PrintState().job_title == W("medlvorp:anmälningar"))
      CounterWindow(CounterLevel())->cancelbtnClick();
  };
  PrintMedlAnmRapport(owner_, anmrapport::kFull);
  // Cancelling stops at that job: nothing follows it, not even the statistics.
  ASSERT_EQ(surfaces_.jobs.size(), 1u);
  EXPECT_TRUE(surfaces_.jobs[0]->aborted);
  EXPECT_EQ(CounterLevel(), 0);
  EXPECT_EQ(ParkedFilters(), 0);
}

TEST_F(MemberEntries, AMembersJobThatCannotBeWrittenEndsTheReportWithoutStatistics) {
  EnterSeason();
  // Job ends fail from the first job on, so the first member's job cannot be written; the report
  // shows one box and stops.
  surfaces_.failing_ends_from = 1;
  PrintMedlAnmRapport(owner_, anmrapport::kFull);
  ASSERT_EQ(surfaces_.jobs.size(), 1u);
  EXPECT_TRUE(surfaces_.jobs[0]->end_failed);
  EXPECT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(CounterLevel(), 0);
  EXPECT_EQ(ParkedFilters(), 0);
}

TEST_F(MemberEntries, AMembersJobThePrintSystemTakesNotEndsTheReportWithOneBox) {
  EnterSeason();
  // The device refuses to start the job; the message box quotes the printer name and the reason it
  // gave.
  surfaces_.device.refused_start = PrintEndFailure{"Kansliet", W("skrivaren tar inte emot utskrifter"), true};
  PrintMedlAnmRapport(owner_, anmrapport::kFull);
  ASSERT_EQ(surfaces_.jobs.size(), 1u) << "no member after the first";
  EXPECT_FALSE(surfaces_.jobs[0]->begun);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text,
            W("Skrivaren \"Kansliet\" tog inte emot utskriften: skrivaren tar inte emot utskrifter"));
  EXPECT_EQ(CounterLevel(), 0);
  EXPECT_EQ(ParkedFilters(), 0);
}

TEST_F(MemberEntries, CancellingTheProgressWindowEndsTheStatisticsBeforeTheyPrint) {
  EnterSeason();
  // Cancels as soon as the first progress window is open, before any job begins.
  services_.events.on_pump = [] {
    if (CounterLevel() == 1) CounterWindow(1)->cancelbtnClick();
  };
  PrintMedlAnmRapport(owner_, anmrapport::kStatistics);
  EXPECT_TRUE(surfaces_.jobs.empty());
  EXPECT_EQ(CounterLevel(), 0);
}

TEST_F(MemberEntries, NothingHappensWithoutCompetitionsOrWhenThePickIsCancelled) {
  // With no competitions stored, the report only sets MsgBuf and never asks for a pick.
  PrintMedlAnmRapport(owner_, anmrapport::kFull);
  EXPECT_EQ(MsgBuf, W("Inga tävlingsinbjudningar/medlemmar inmatade!"));
  EXPECT_TRUE(user_.asked.empty());

  EnterSeason();
  user_.cancel = true;
  // A cancelled pick in each mode asks once and prints nothing.
  for (int mode : {anmrapport::kStatistics, anmrapport::kFull, anmrapport::kCount})
    PrintMedlAnmRapport(owner_, mode);
  EXPECT_EQ(user_.asked.size(), 3u);
  EXPECT_TRUE(surfaces_.jobs.empty());
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_EQ(ParkedFilters(), 0);
}

// ---- The badge list ---------------------------------------------------------------------

persanmRec WithMark(persanmRec e, std::uint8_t mark) {
  e.mark = mark;
  return e;
}

// A member is listed under the highest mark they earned: Alm's 3 then 4 puts him under 4, and
// Berg's 250 lies beyond the table, so it leaves her at 1. All nine badge headings print, even the
// empty ones. Names sit three to a line at columns 1, 27 and 53.
TEST_F(MemberEntries, EachMemberStandsUnderTheHighestBadgeOfTheSeason) {
  const std::int32_t ek = AddRunner("Ek", "Eva", "D14");
  const std::int32_t fors = AddRunner("Fors", "Fia", "D12");
  const std::int32_t gran = AddRunner("Gran", "Gun", "D10");
  // Alm: gold, then youth iron (a higher index); Berg bronze; Ceder, Ek, Fors
  // and Gran youth gold, four names across two lines. Dahl (no class) is not
  // picked. A mark beyond the table and an entry of a record number beyond
  // every member count for nobody.
  Competition("24-05-10", "Mora OK",
              {WithMark(Entry(alm_, "H21", 0), 3), WithMark(Entry(berg_, "D16", 0), 1),
               WithMark(Entry(ceder_, "H35", 0), 7), WithMark(Entry(ek, "D14", 0), 7),
               WithMark(Entry(fors, "D12", 0), 7), WithMark(Entry(gran, "D10", 0), 7),
               WithMark(Entry(dahl_, "", 0), 9), WithMark(Entry(32000, "H21", 0), 2)});
  Competition("24-06-01", "Falun OK", {WithMark(Entry(alm_, "H21", 0), 4), WithMark(Entry(berg_, "D16", 0), 250)});

  PrintMarken(owner_);
  ASSERT_EQ(user_.asked.size(), 1u);
  EXPECT_EQ(user_.asked[0].options, (MedlPickOptions{.multi = true, .filter = true}));
  const auto jobs = JobsTitled(surfaces_, W("erövrade märken"));
  ASSERT_EQ(jobs.size(), 1u);
  const std::vector<std::string> lines = JobLines(*jobs[0]);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       At({{1, "erövrade märken 2024-05-16"}}),
                       At({{1, "Brons"}}),
                       At({{1, "Anna Berg"}}),
                       At({{1, "Silver"}}),
                       At({{1, "Guld"}}),
                       At({{1, "ungdomens Järn"}}),
                       At({{1, "Bo Alm"}}),
                       At({{1, "ungdomens Brons"}}),
                       At({{1, "ungdomens Silver"}}),
                       At({{1, "ungdomens Guld"}}),
                       At({{1, "Cilla Ceder"}, {27, "Eva Ek"}, {53, "Fia Fors"}}),
                       At({{1, "Gun Gran"}}),
                       At({{1, "ungdomens Elit"}}),
                       At({{1, "ungdomens Mästar"}}),
                   }));
  // Ten lines in pen 2: a rule under each of the nine headings plus one at the foot.
  EXPECT_EQ(test::LinesOfPen(jobs[0]->pages[0], 2), 9 + 1);  // a rule over each badge, and the foot's
  EXPECT_EQ(ParkedFilters(), 0);
  EXPECT_EQ(CounterLevel(), 0);
}

// Names as long as their cells (26 characters) would touch the next: the
// cells of that badge widen to the widest name and a blank, and the line
// holds as many as fit (two of 27 where three of 26 stood).
TEST_F(MemberEntries, NamesAsLongAsTheirCellsWidenTheCellsOfTheirBadge) {
  // This name is 26 characters, as wide as a default cell.
  const std::int32_t lindqvist = AddRunner("Lindqvist-Johansson", "Mikael", "D14");
  ASSERT_EQ(W("Mikael Lindqvist-Johansson").size(), 26u);
  const std::int32_t ek = AddRunner("Ek", "Eva", "D14");
  Competition("24-05-10", "Mora OK",
              {WithMark(Entry(lindqvist, "D14", 0), 7), WithMark(Entry(ek, "D14", 0), 7),
               WithMark(Entry(ceder_, "H35", 0), 7), WithMark(Entry(alm_, "H21", 0), 1),
               WithMark(Entry(berg_, "D16", 0), 1)});
  PrintMarken(owner_);
  const auto jobs = JobsTitled(surfaces_, W("erövrade märken"));
  ASSERT_EQ(jobs.size(), 1u);
  const std::vector<std::string> lines = JobLines(*jobs[0]);
  // The names of a badge in pick order: key order, Alm, Berg, Ceder, Ek, Lindqvist.
  EXPECT_TRUE(HasLine(lines, At({{1, "Bo Alm"}, {27, "Anna Berg"}}))) << lines.size();
  // The widened 27-character cells move the second name from column 27 to column 28.
  EXPECT_TRUE(HasLine(lines, At({{1, "Cilla Ceder"}, {28, "Eva Ek"}})));
  // Only two widened cells fit on a line, so the third name wraps onto a line of its own.
  EXPECT_TRUE(HasLine(lines, At({{1, "Mikael Lindqvist-Johansson"}})));
}

// BadgeName covers marks 1 to 9 only; 0 and 10 give an empty string.
TEST(BadgeNames, NineBadgesAndNothingBeyond) {
  EXPECT_EQ(BadgeName(1), "Brons");
  EXPECT_EQ(BadgeName(4), W("ungdomens Järn"));
  EXPECT_EQ(BadgeName(9), W("ungdomens Mästar"));
  EXPECT_EQ(BadgeName(0), "");
  EXPECT_EQ(BadgeName(10), "");
}

}  // namespace
}  // namespace medl
