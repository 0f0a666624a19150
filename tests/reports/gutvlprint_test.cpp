/*
 * Prints the competition lists, entry letters and result exchange over a small club of two
 * runners, and checks the recorded print jobs. Each test builds competitions in CurAnm, stores
 * them, and sets the competition pick through a scoped maker that lives until the test ends. It
 * then runs one print entry point and reads back the job titles, printed lines, page texts and
 * rules. Hooks on event pumping and failing job ends let a test cancel mid-print or fail a job's
 * end, and then check that later letters are dropped and the progress counters unwind.
 */
#include "reports/gutvlprint.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/glodefs.h"
#include "forms/print/ewrite32.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "reports/guprinta.h"
#include "reports/gureport.h"
#include "kit/playedpicks.h"
#include "listtest.h"
#include "reporttest.h"
#include "support/scopedpicks.h"

namespace medl {
namespace {

using test::PrintedLines;
using test::ReportTest;
using test::AddRunner;
using test::JobLines;
using test::Texts;

// While it lives, the competition picks give those competitions in that
// order, confirmed (only competitions the pick offers: kit/playedpicks.h).
test::ScopedAnmPickMaker Listed(const std::vector<std::int32_t>& recs) {
  // The user is copied into the lambda, so the maker keeps its picks after this function returns.
  test::PickUser user;
  user.picks = recs;
  return test::ScopedAnmPickMaker(
      [user](WindowHandle, std::string_view title, const AnmPickOptions& o) -> std::unique_ptr<TEPick> {
        return test::PlayCompetitionPick(title, o, user);
      });
}

// While it lives, the competition picks give every competition they offer.
test::ScopedAnmPickMaker EveryOffered() {
  return test::ScopedAnmPickMaker(test::PlayedCompetitionPicks());
}

// Passes the expected UTF-8 text through W, as the exact comparisons do, then tests whether any
// printed line contains it.
bool Printed(const std::vector<std::string>& lines, const std::string& utf8) {
  const std::string part = W(utf8);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Gives every test a printer set-up with the report margins, a footer, and two runners whose
// record numbers later entries refer to.
class CompetitionLists : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    CurPrEnv.Printer = test::MakeSetup(test::kReportMargins);
    CurPrEnv.Footer = "fot";
    alm_ = AddRunner("Alm", "Bo", "H21", "750101-1234", "0007");
    berg_ = AddRunner("Berg", "Anna", "D16", "750101-1234", "0003");
  }

  // Any positive place also gets 12 starters, 3000 s and a winner's 2900 s, so a placed entry
  // prints as, e.g., "  1 [ 12]"; zero or negative places keep empty times.
  persanmRec Entry(std::int32_t member, const std::string& last, const std::string& first, const char* klass,
                   int plats = 0, int mark = 0) {
    persanmRec e;
    e.prec = static_cast<std::int16_t>(member);
    e.lastname = last;
    e.firstname = first;
    e.klass = klass;
    e.avgflag = fee::kOther;
    e.plats = static_cast<std::int16_t>(plats);
    e.mark = static_cast<std::uint8_t>(mark);
    if (plats > 0) {
      e.startande = 12;
      e.ltid = 3000;
      e.segrtid = 2900;
    }
    return e;
  }
  // Starts CurAnm afresh: a competition of Mora OK on that date.
  static void NewCompetition(const std::string& tvl, const std::string& date, const std::string& deadline = "") {
    ClearAnmRec();
    CurAnm.Tvl = tvl;
    CurAnm.Arr = "Mora OK";
    CurAnm.Dag = W("Lördag");
    CurAnm.tDatum = date;
    CurAnm.iDatum = deadline;
    CurAnm.eDatum = "Onsdag  2024-05-01";
    CurAnm.avgo = 100;
    CurAnm.pgiro = "123456-7";
  }
  static std::int32_t Store() {
    // The fee totals are worked out before the record is written, so the stored competition
    // carries them.
    AnmFeeTotals(1);
    std::int32_t n = 0;
    // n receives the stored record's number, which the picks use to name this competition.
    AnmStore(true, n);
    EXPECT_TRUE(IsamOK);
    return n;
  }

  std::int32_t alm_ = 0;
  std::int32_t berg_ = 0;
};

TEST_F(CompetitionLists, AnEmptySeasonLeavesItsTextInTheStatusLine) {
  // With no competition stored, the check reports true and leaves the empty-season text in MsgBuf.
  EXPECT_TRUE(NoCompetitionsToList());
  EXPECT_EQ(MsgBuf, W("Inga tävlingsinbjudningar inmatade!"));
  NewCompetition("Vasakavlen", "24-05-25");
  Store();
  // MsgBuf is cleared first, so the empty result afterwards shows the check wrote no text once a
  // competition exists.
  MsgBuf.assign("");
  EXPECT_FALSE(NoCompetitionsToList());
  EXPECT_TRUE(MsgBuf.empty());
}

TEST_F(CompetitionLists, TheResultListShowsResultsUpToTodayAndOnlyTheEntriesOfLaterOnes) {
  NewCompetition("Vasakavlen", "24-05-10");
  CurAnm.persAnm[1] = Entry(alm_, "Alm", "Bo", "H21", 1);
  Store();
  // Dagsprinten's entry gets place 2, yet "  2 [ 12]" must be absent below, because a lettered
  // date counts as later than today.
  NewCompetition("Dagsprinten", "24-05-16a");  // today, but with a letter: later than today
  CurAnm.persAnm[1] = Entry(berg_, "Berg", "Anna", "D16", 2);
  Store();
  NewCompetition("Tomma loppet", "24-05-12");
  Store();  // no entries: the result pick does not offer it

  const test::ScopedAnmPickMaker pick = EveryOffered();
  PrintTvlLista(owner_, tvlkind::kResults);
  ASSERT_EQ(surfaces_.jobs.size(), 1u);
  const RecordedJob& job = *surfaces_.jobs[0];
  EXPECT_EQ(job.request.title, W("medlvorp:tävlingar"));
  const std::vector<std::string> lines = JobLines(job);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], W(" tävlingsresultat"));
  EXPECT_TRUE(Printed(lines, "Vasakavlen"));
  EXPECT_TRUE(Printed(lines, "H21 Bo Alm"));
  EXPECT_TRUE(Printed(lines, "  1 [ 12]"));
  EXPECT_TRUE(Printed(lines, "Dagsprinten"));
  EXPECT_TRUE(Printed(lines, "D16 Anna Berg"));
  EXPECT_FALSE(Printed(lines, "  2 [ 12]")) << "a later competition shows no results";
  EXPECT_FALSE(Printed(lines, "Tomma loppet")) << "a competition without entries is left out";
  EXPECT_TRUE(job.ended);
}

TEST_F(CompetitionLists, ACompetitionWithMoreEntriesThanAPageHoldsRunsOnToTheNextPages) {
  // Both kinds are run, each from a clean job list, because their entry lines take a different
  // number of pages.
  for (const int kind : {tvlkind::kEntries, tvlkind::kResults}) {
    SCOPED_TRACE(kind);
    surfaces_.jobs.clear();
    NewCompetition("Vasakavlen", "24-05-16");  // today: on both lists
    for (int i = 1; i <= kEntrySlots; ++i) CurAnm.persAnm[i] = Entry(alm_, "Alm", "Bo", "H21", i);
    const test::ScopedAnmPickMaker pick = Listed({Store()});
    int footLine = 0;
    // Keeps the lowest foot line seen at any pump, so every entry text can be checked against
    // where the foot begins.
    services_.events.on_pump = [&] { footLine = std::max(footLine, PrintState().foot_line_y); };
    PrintTvlLista(owner_, kind);
    ASSERT_EQ(surfaces_.jobs.size(), 1u);
    const RecordedJob& job = *surfaces_.jobs[0];
    ASSERT_GT(footLine, 0);
    int entries = 0;
    for (const RecordedPage& page : job.pages) {
      for (const RecordedText& t : page.texts) {
        if (t.text.find("Bo Alm") == std::string::npos) continue;
        ++entries;
        // The page number is the page's index in job.pages plus one.
        EXPECT_LE(t.bottom(), footLine) << "an entry below the foot line on page " << &page - job.pages.data() + 1;
      }
    }
    EXPECT_EQ(entries, kEntrySlots);
    // Every slot is filled, so both lists must run past their first page; the result list is
    // asserted to need at least four pages, the entry list two.
    EXPECT_GE(job.pages.size(), kind == tvlkind::kResults ? 4u : 2u);
  }
}

TEST_F(CompetitionLists, InvitationsPrintTwoRulesAtEachNewDeadline) {
  // Stores one competition per deadline, prints the invitations, and returns how many lines pen 2
  // drew on the first page.
  auto rules = [&](const std::vector<std::string>& deadlines) {
    std::vector<std::int32_t> recs;
    for (const std::string& d : deadlines) {
      NewCompetition("Lopp " + d, "24-06-20", d);
      recs.push_back(Store());
    }
    const test::ScopedAnmPickMaker pick = Listed(recs);
    PrintTvlLista(owner_, tvlkind::kInvitations);
    const RecordedJob& job = *surfaces_.jobs.back();
    EXPECT_EQ(JobLines(job).at(0), W(" tävlingsinbjudningar"));
    EXPECT_TRUE(Printed(JobLines(job), "Lopp " + deadlines.back()));
    // Pen 2 lines on the first page are taken as the rule count; all stores share one date, so
    // only the deadline changes between rows.
    return test::LinesOfPen(job.pages.at(0), 2);
  };
  const int shared = rules({"Fredag  2024-06-07", "Fredag  2024-06-07", "Fredag  2024-06-14"});
  const int distinct = rules({"Fredag  2024-06-07", "Fredag  2024-06-14", "Fredag  2024-06-21"});
  // Deadlines A, A, B start two deadline groups and A, B, C start three, so one more new deadline
  // adds exactly two rules.
  EXPECT_EQ(distinct - shared, 2);
}

TEST_F(CompetitionLists, EachLetterIsAJobOfItsOwnAndTheOtherClassNoteDoesNotCarryOver) {
  NewCompetition("Vasakavlen", "24-05-25");
  // Alm's class is H21, so entering him in H21E must bring the other-class note into the first
  // letter.
  CurAnm.persAnm[1] = Entry(alm_, "Alm", "Bo", "H21E");  // not his class
  // No runner has record 999, so this entry prints as the deleted-member placeholder.
  CurAnm.persAnm[3] = Entry(999, "Gone", "Gunnar", "H40");  // deleted since
  const std::int32_t first = Store();
  NewCompetition("Sprinten", "24-05-26");
  CurAnm.persAnm[1] = Entry(berg_, "Berg", "Anna", "D16");
  const std::int32_t second = Store();
  // The letters' pick offers only competitions with entries: the third
  // has one that pays nothing (no fee set for its kind).
  NewCompetition("Gratisloppet", "24-05-27");
  CurAnm.persAnm[1] = Entry(alm_, "Alm", "Bo", "H21");
  // NewCompetition sets only avgo, so the elite fee kind costs nothing, and the letter still ends
  // with SLUT and a total of 0.00.
  CurAnm.persAnm[1].avgflag = fee::kElite;
  const std::int32_t free_of_charge = Store();

  const test::ScopedAnmPickMaker pick = Listed({first, second, free_of_charge});
  PrintAnmBrev(owner_);
  ASSERT_EQ(surfaces_.jobs.size(), 3u);
  // Each competition is printed as its own job under the same title, and each job is ended.
  for (const auto& job : surfaces_.jobs) {
    EXPECT_EQ(job->request.title, W("medlvorp:anmälan"));
    EXPECT_TRUE(job->ended);
  }
  const std::vector<std::string> one = JobLines(*surfaces_.jobs[0]);
  ASSERT_GE(one.size(), 3u);
  EXPECT_EQ(one[0], W(" Anmälan: \"OK Orion\""));
  EXPECT_EQ(one[1], W(" \"Mora OK\" Lördag 24-05-25"));
  EXPECT_EQ(one[2], " \"Vasakavlen\" ");
  EXPECT_TRUE(Printed(one, "Bo Alm"));
  EXPECT_TRUE(Printed(one, "ev. raderad medlem"));
  EXPECT_TRUE(Printed(one, "* klassbeteckningen annan än enl. soft-listan"));

  const std::vector<std::string> two = JobLines(*surfaces_.jobs[1]);
  EXPECT_TRUE(Printed(two, "Anna Berg"));
  // The second letter has no other-class entry, so the note from the first must not appear.
  EXPECT_FALSE(Printed(two, "* klassbeteckningen"));

  const std::vector<std::string> three = JobLines(*surfaces_.jobs[2]);
  EXPECT_EQ(three.at(2), " \"Gratisloppet\" ");
  EXPECT_TRUE(Printed(three, "SLUT"));
  EXPECT_TRUE(Printed(three, "Att betala"));
  EXPECT_TRUE(Printed(three, "0.00"));
}

TEST_F(CompetitionLists, ATeamLetterListsItsTeamRows) {
  NewCompetition("Stafetten", "24-06-01");
  CurLag.L[1] = laganmRec{2, "Damlaget", 450, 0, 0, 0, 0, {}};
  // A named row with no teams is stored too; LagTotals runs before the store so the team sums
  // match the rows.
  CurLag.L[4] = laganmRec{0, "Reserv", 0, 0, 0, 0, 0, {}};
  LagTotals();
  const std::int32_t rec = Store();
  const test::ScopedAnmPickMaker pick = Listed({rec});
  PrintAnmBrev(owner_);
  ASSERT_EQ(surfaces_.jobs.size(), 1u);
  const std::vector<std::string> lines = JobLines(*surfaces_.jobs[0]);
  EXPECT_TRUE(Printed(lines, "Damlaget"));
  EXPECT_TRUE(Printed(lines, "Reserv")) << "a named row without teams is listed too";
  EXPECT_TRUE(Printed(lines, "Att betala"));
}

TEST_F(CompetitionLists, ACancelInOneLetterStopsAllTheLettersThatFollow) {
  std::vector<std::int32_t> recs;
  for (const char* date : {"24-05-25", "24-05-26", "24-05-27"}) {
    NewCompetition("Lopp", date);
    CurAnm.persAnm[1] = Entry(alm_, "Alm", "Bo", "H21");
    recs.push_back(Store());
  }
  bool clicked = false;
  // Clicks cancel once, at the first pump where printing runs and a counter window exists, so the
  // first letter is stopped midway.
  services_.events.on_pump = [&] {
    if (clicked || !PrintState().running) return;
    if (TCountForm* w = CounterWindow(CounterLevel())) {
      w->cancelbtnClick();
      clicked = true;
    }
  };
  const test::ScopedAnmPickMaker pick = Listed(recs);
  PrintAnmBrev(owner_);
  ASSERT_TRUE(clicked);
  // After the cancel, the remaining letters are never started, and every counter level is closed
  // again.
  ASSERT_EQ(surfaces_.jobs.size(), 1u) << "no letter after the cancelled one";
  EXPECT_TRUE(surfaces_.jobs[0]->aborted);
  EXPECT_EQ(CounterLevel(), 0);
}

// A letter whose file cannot be written (the disk has become full) is told
// and stops the letters after it, as a cancel does.
TEST_F(CompetitionLists, ALetterThatCannotBeWrittenStopsTheLettersAfterIt) {
  std::vector<std::int32_t> recs;
  for (const char* date : {"24-05-25", "24-05-26", "24-05-27", "24-05-28"}) {
    NewCompetition("Lopp", date);
    CurAnm.persAnm[1] = Entry(alm_, "Alm", "Bo", "H21");
    recs.push_back(Store());
  }
  // Job ends fail from the second job on; the failure carries a path and a reason, which the
  // message box below must quote.
  surfaces_.failing_ends_from = 2;
  surfaces_.end_failure = {"/pdf/utskrift-0002.pdf", W("disken är full")};
  const test::ScopedAnmPickMaker pick = Listed(recs);
  PrintAnmBrev(owner_);
  // The first letter ends normally; the second fails at its end, and the third and fourth are
  // never started.
  ASSERT_EQ(surfaces_.jobs.size(), 2u) << "no letter after the one that failed";
  EXPECT_TRUE(surfaces_.jobs[0]->ended);
  EXPECT_TRUE(surfaces_.jobs[1]->end_failed);
  std::vector<std::string> boxes;
  for (const auto& b : services_.boxes.shown) boxes.push_back(b.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{W("Kan ej skriva utskriften (disken är full: \"/pdf/utskrift-0002.pdf\")")}));
  EXPECT_EQ(CounterLevel(), 0);
}

TEST_F(CompetitionLists, TheResultExchangeListsThePlacedWithTheirBadgesAtTheRightEdge) {
  NewCompetition("Vasakavlen", "24-05-10");
  CurAnm.persAnm[1] = Entry(alm_, "Alm", "Bo", "H21", 1, 3);
  CurAnm.persAnm[2] = Entry(berg_, "Berg", "Anna", "D16", 12, 0);
  CurAnm.persAnm[3] = Entry(berg_, "Berg", "Anna", "D16", -3);
  const std::int32_t individual = Store();
  NewCompetition("Stafetten", "24-05-11");
  CurAnm.Arr = "Lag OK";
  // Damlaget has place 2, 7200 s and a 7900 s winner; Herrlaget's place -1 is a status code and
  // must be left out.
  CurLag.L[1] = laganmRec{1, "Damlaget", 450, 2, 12, 7200, 7900, {}};
  CurLag.L[2] = laganmRec{1, "Herrlaget", 450, -1, 12, 0, 0, {}};
  LagTotals();
  const std::int32_t team = Store();
  NewCompetition("Ingen placerad", "24-05-12");
  CurAnm.Arr = "Noll OK";
  // This competition's only entry has a status code, so neither it nor its organiser Noll OK may
  // appear.
  CurAnm.persAnm[1] = Entry(alm_, "Alm", "Bo", "H21", -3);
  const std::int32_t none = Store();
  // Columns set to 0 before printing must be 0 again afterwards, so the exchange has to put back
  // whatever it changes.
  CurPrEnv.Printer.Kolumner = 0;

  const test::ScopedAnmPickMaker pick = Listed({individual, team, none});
  PrintResultatBors(owner_);
  EXPECT_EQ(CurPrEnv.Printer.Kolumner, 0) << "the set-up's columns come back";
  ASSERT_EQ(surfaces_.jobs.size(), 1u);
  const RecordedJob& job = *surfaces_.jobs[0];
  EXPECT_EQ(job.request.title, W("medlvorp:resultatbörs"));
  const std::vector<std::string> lines = JobLines(job);
  ASSERT_GE(lines.size(), 6u);
  // The title carries today's date from the test clock, not a competition date.
  EXPECT_EQ(lines[0], W(" resultatbörs 2024-05-16"));
  EXPECT_EQ(lines[1].substr(0, 9), " Mora OK ");
  EXPECT_TRUE(Printed(lines, "H21      Bo Alm"));
  EXPECT_TRUE(Printed(lines, "Damlaget"));
  EXPECT_FALSE(Printed(lines, "Herrlaget"));
  EXPECT_FALSE(Printed(lines, "Noll OK"));

  // The date, the place and its badge end at the right edge of the column.
  const int right = test::kLeft + PrintState().geometry.net_width;
  auto endOf = [&](const std::string& text) {
    for (const RecordedText& t : job.pages.at(0).texts)
      if (t.text == text) return t.x + t.width;
    return -1;
  };
  EXPECT_EQ(endOf("24-05-10"), right);
  // Mark 3 prints as G after the place; place 12 with no mark is padded with blanks to the same
  // width, so both end at the edge.
  EXPECT_EQ(endOf("  1 G  "), right);
  EXPECT_EQ(endOf(" 12    "), right);
  // A team's place starts "WWWW" short of the edge.
  bool teamPlace = false;
  for (const RecordedText& t : job.pages.at(0).texts) {
    if (t.text != "2") continue;
    teamPlace = true;
    // A team's place starts four average character widths short of the edge, the width of "WWWW".
    EXPECT_EQ(t.x, right - 4 * t.metrics.ave_char_width);
  }
  EXPECT_TRUE(teamPlace);
}

TEST_F(CompetitionLists, AResultExchangeWithoutPlacedMembersPrintsTitleEmptyLineAndRule) {
  NewCompetition("Ingen placerad", "24-05-12");
  CurAnm.persAnm[1] = Entry(alm_, "Alm", "Bo", "H21", -3);
  const test::ScopedAnmPickMaker pick = Listed({Store()});
  PrintResultatBors(owner_);
  ASSERT_EQ(surfaces_.jobs.size(), 1u);
  const RecordedPage& page = surfaces_.jobs[0]->pages.at(0);
  const std::vector<test::PrintedLine> lines = PrintedLines(page);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, W(" resultatbörs 2024-05-16"));
  // Only the foot follows, below the rule.
  ASSERT_GE(page.lines.size(), 1u);
  // Every line after the title lies below the first rule, so nothing but the foot follows it.
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].y, page.lines.front().y1) << lines[i].text;
  EXPECT_FALSE(Printed(Texts(lines), "Mora OK"));
}

}  // namespace
}  // namespace medl
