// The screen lists over a small club in a temporary data folder: what each
// list fills into its grid window, with a pick whose records the test names.
#include "reports/guvisa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/glodefs.h"
#include "forms/grid/egridform.h"
#include "kit/clubdbfixture.h"
#include "kit/playedpicks.h"
#include "kit/processstate.h"
#include "model/gumisc.h"
#include "reports/guprinta.h"
#include "reports/gutvlprint.h"
#include "reports/gureport.h"
#include "support/scopedpicks.h"

namespace medl {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runs each screen list over a fresh register of the club OK Orion, with the clock fixed at
// 2024-05-16, the date every caption ends with. Member and competition picks are played by a kit
// user whose choices each test names.
class ScreenListTest : public test::ClubDbTest {
 protected:
  void SetUp() override {
    ClubDbTest::SetUp();
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
    AppName = "medlvorp";
    NewRegister();
    AddClub("OK Orion");
    ChooseSeason(2);
  }
  void TearDown() override {
    // Process state and the counter views are reset before the base tear-down, so a test's parked
    // filters or installed views cannot reach the next test.
    ResetProcessState();
    SetCounterViews(nullptr);
    AppName.clear();
    ClubDbTest::TearDown();
  }

  // The lists' next picks (member and competition picks alike) pick these
  // members (or competitions), played by the kit's user (kit/playedpicks.h);
  // `asked` counts their runs.
  void Pick(std::vector<std::int32_t> recs) {
    test::PickUser user;
    user.picks = std::move(recs);
    // Picking replaces both makers at once, so a later Pick or Cancelled overrides the earlier one
    // for whichever kind of pick runs next.
    Picking(user);
  }
  void Competitions(std::vector<std::int32_t> recs) { Pick(std::move(recs)); }
  void Cancelled() {
    test::PickUser user;
    user.cancel = true;
    Picking(user);
  }
  void Picking(const test::PickUser& user) {
    member_picks_.emplace([this, user](WindowHandle, std::string_view title, const MedlPickOptions& o) {
      ++asked;
      // The value of xfilter[1] is saved while the pick is open, so a test can check a filter the
      // list sets only for its pick.
      filter_at_pick = CurInfo.xfilter[1];
      return test::PlayMemberPick(title, o, user);
    });
    competition_picks_.emplace([this, user](WindowHandle, std::string_view title, const AnmPickOptions& o) {
      ++asked;
      return test::PlayCompetitionPick(title, o, user);
    });
  }
  std::optional<test::ScopedMedlPickMaker> member_picks_;
  std::optional<test::ScopedAnmPickMaker> competition_picks_;

  std::int32_t Member(const std::string& last, const std::string& first, const std::string& aktiv,
                      const std::string& persnr = "750101-1234", const std::string& lnr = "9999") {
    // AddMember stores only the names and lnr; the record is read back and updated to add the
    // class and personal number.
    const std::int32_t rec = AddMember(W(last), W(first), lnr);
    Read(rec);
    CurMedl.aktiv = aktiv;
    CurMedl.persnr = persnr;
    MedlUpdate(rec);
    return rec;
  }
  static void Read(std::int32_t rec) {
    // MedlSeek reads the record into CurMedl, which is what Member and Entry then copy from.
    bool found = false, eof = false;
    MedlSeek(RcRtn, "", rec, found, eof);
    ASSERT_TRUE(found) << rec;
  }
  // An entry of member rec (its names as stored).
  static persanmRec Entry(std::int32_t rec, const std::string& klass, std::int16_t plats = 0) {
    Read(rec);
    persanmRec s;
    s.prec = static_cast<std::int16_t>(rec);
    s.firstname = CurMedl.firstname;
    s.lastname = CurMedl.lastname;
    s.klass = klass;
    EntryFee(' ', s.klass, s.klass, s.avgflag);  // its fee kind, as the entry grid sets it
    s.plats = plats;
    return s;
  }
  // Starts a competition in CurAnm; Store() adds it.
  static void NewCompetition(const std::string& date, const std::string& name, const std::string& arr) {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.Tvl = W(name);
    CurAnm.Arr = W(arr);
    // The century comes from the first two digits of the date: "24-06-10" gives "Fredag
    // 2024-01-01", which the invitation tests read back as the last deadline.
    CurAnm.eDatum = "Fredag  20" + date.substr(0, 2) + "-01-01";
  }
  static std::int32_t Store() {
    // LagTotals runs before AnmFeeTotals so that a competition with team rows has both sets of
    // sums before it is written.
    LagTotals();
    AnmFeeTotals(1);  // the entries' totals, as the competition dialog keeps them
    std::int32_t n = 0;
    AnmStore(true, n);
    // A stored competition always gets a positive record number, which the picks use to name it.
    EXPECT_GT(n, 0);
    return n;
  }

  // The newest grid window, which the list must have shown.
  static Tgridform& Shown() {
    // GridFilling gives the newest grid window, and its visibility shows that the list finished
    // filling it.
    Tgridform* form = GridFilling();
    EXPECT_NE(form, nullptr);
    EXPECT_TRUE(form && form->Visible());
    return *form;
  }
  // Cell texts without their padding, in UTF-8; a row ends at its last
  // cell that was put.
  static std::vector<std::string> RowOf(const Tgridform& form, int r) {
    const GridDocument& grid = form.Grid();
    std::vector<std::string> cells;
    for (int c = 0; c < grid.ColCount(); ++c) {
      const std::string& cell = grid.Cell(c, r);
      // A put cell is padded with one character before and three after: a cell of 7 characters
      // keeps characters 1 to 3. A cell shorter than 4 reads as blank but still counts as put.
      cells.push_back(cell.size() >= 4 ? Cp1252ToUtf8(cell.substr(1, cell.size() - 4)) : "");
      // The marker tells a never-put cell apart from a put blank one, so only trailing never-put
      // cells shorten the row.
      if (cell.empty()) cells.back() = "\x01";  // never put
    }
    while (!cells.empty() && cells.back() == "\x01") cells.pop_back();
    for (std::string& c : cells)
      if (c == "\x01") c.clear();
    return cells;
  }
  // Rows 0 .. last filled.
  static Rows RowsOf(const Tgridform& form) {
    Rows rows;
    for (int r = 0; r < form.Grid().RowCount(); ++r) rows.push_back(RowOf(form, r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  static std::string Caption(const Tgridform& form) { return Cp1252ToUtf8(form.Caption()); }

  int asked = 0;
  bool filter_at_pick = false;
};

// ---- Member list ---------------------------------------------------------------------------

TEST_F(ScreenListTest, TheMemberListShowsEveryFieldOfThePickedMembersInPickOrder) {
  const std::int32_t alm = Member("Alm", "Bo", "H21", "750101-1234", "0012");
  Read(alm);
  CurMedl.adress = "Storgatan 5";
  CurMedl.postnr = "123 45";
  CurMedl.ort = "Orsa";
  CurMedl.tfn = "070-1";
  CurMedl.emailadr = "bo.alm@orsa.example";
  CurMedl.Utdkod = "U";
  CurMedl.avgkod = "SE";
  CurMedl.funkt = W("KASSÖR");
  CurMedl.bricknummersi = 4711;
  CurMedl.ranking = 12;
  CurMedl.rankingpoints = 1234;
  MedlUpdate(alm);
  const std::int32_t berg = Member("Berg", "Eva", "");
  // Both members were given the personal number 750101-1234, so this filter keeps both, and the
  // rows follow the pick order, Berg before Alm.
  CurInfo.persfilter = "75";  // the filter the user confirms: both born in 1975

  Pick({berg, alm});

  ShowMedlLista(nullptr);
  const Tgridform& form = Shown();
  EXPECT_EQ(Caption(form), "medlvorp: medlemsrapport: OK Orion 2024-05-16");
  EXPECT_EQ(RowsOf(form),
            (Rows{{"Lnr", "Efternamn", "Förnamn", "Adress", "Postnr", "Adrort", "Telefon", "Email", "Persnr", "Ut",
                   "Av", "Funkt", "BrickSI", "BrickEM", "Klass", "Ranking", "Poäng"},
                  {"9999", "Berg", "Eva", "", "", "", "", "", "750101-1234", "", "ZZ", "", " ", " ", "", " ", " "},
                  {"0012", "Alm", "Bo", "Storgatan 5", "123 45", "Orsa", "070-1", "bo.alm@orsa.example",
                   "750101-1234", "U", "SE", "KASSÖR", "  4711", " ", "H21", "(   12)", "01234"}}));
  // A column is as wide as its widest cell (headless: 6 pixels a character).
  EXPECT_EQ(form.Grid().ColWidth(7), 6 * static_cast<int>(1 + std::string("bo.alm@orsa.example").size() + 3));
  EXPECT_EQ(form.Grid().ColWidth(0), gridform::kColWidth);
  // The grid has one column more than the 17 names in the heading row.
  EXPECT_EQ(form.Grid().ColCount(), 18);
}

// Every list, on the screen and printed, picks through the club picks with
// its caption and the options it asks for.
TEST_F(ScreenListTest, EachListPicksThroughTheClubPicksWithItsOptions) {
  Member("Alm", "Bo", "H21");
  NewCompetition("24-06-10", "Sommar", "OK Ravinen");
  Store();
  std::vector<std::string> asks;
  // Every pick is cancelled, so no list goes past its pick, and the check at the end finds no grid
  // window.
  test::PickUser cancels;  // each pick is cancelled
  cancels.cancel = true;
  test::ScopedMedlPickMaker members([&](WindowHandle, std::string_view name, const MedlPickOptions& o) {
    asks.push_back(std::string(name) + " m" + std::to_string(o.emailonly) + std::to_string(o.multi) +
                   std::to_string(o.sorter) + std::to_string(o.sforce) + std::to_string(o.filter) +
                   std::to_string(o.fforce) + std::to_string(o.nrforce));
    return test::PlayMemberPick(name, o, cancels);
  });
  test::ScopedAnmPickMaker competitions([&](WindowHandle, std::string_view name, const AnmPickOptions& o) {
    asks.push_back(std::string(name) + " c" + std::to_string(o.multi) + std::to_string(o.datum) +
                   std::to_string(o.xonly) + std::to_string(o.skod));
    return test::PlayCompetitionPick(name, o, cancels);
  });
  // Member options: emailonly, multi, sorter, sforce, filter, fforce,
  // nrforce; competition options: multi, datum, xonly, skod.
  const struct {
    const char* list;
    std::function<void()> run;
    const char* ask;
  } cases[] = {
      {"medlemsrapport", [] { ShowMedlLista(nullptr); }, "Välj medlem(mar) m0111110"},
      {"klasskontroll", [] { ShowKlassKontroll(nullptr); }, "Välj medlem(mar) m0110100"},
      {"anmälningar", [] { ShowMedlAnmRapport(nullptr); }, "Välj medlem(mar) m0111100"},
      {"märken", [] { ShowMarken(nullptr); }, "Välj medlem(mar) m0100100"},
      {"inbjudningar", [] { ShowTvlLista(nullptr, tvlkind::kInvitations); }, "Välj tävling(ar) c1101"},
      {"anmälningar", [] { ShowTvlLista(nullptr, tvlkind::kEntries); }, "Välj tävling(ar) c1101"},
      {"resultat", [] { ShowTvlLista(nullptr, tvlkind::kResults); }, "Välj tävling(ar) c1014"},
      {"resultatbörs", [] { ShowResultatBors(nullptr); }, "Välj tävling(ar) c1015"},
      {"utskrift inbjudningar", [] { PrintTvlLista(nullptr, tvlkind::kInvitations); }, "Välj tävling(ar) c1101"},
      {"utskrift anmälningar", [] { PrintTvlLista(nullptr, tvlkind::kEntries); }, "Välj tävling(ar) c1101"},
      {"utskrift resultat", [] { PrintTvlLista(nullptr, tvlkind::kResults); }, "Välj tävling(ar) c1014"},
      {"anmälningsbrev", [] { PrintAnmBrev(nullptr); }, "Välj tävling(ar) c1110"},
      {"utskrift resultatbörs", [] { PrintResultatBors(nullptr); }, "Välj tävling(ar) c1015"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    asks.clear();
    c.run();
    // Each list must ask exactly one pick, with its own title and its digit string of options.
    EXPECT_EQ(asks, std::vector<std::string>{W(c.ask)});
  }
  EXPECT_TRUE(GridForms().empty());
}

TEST_F(ScreenListTest, ACancelledOrEmptyPickShowsNoWindow) {
  Member("Alm", "Bo", "H21");
  Cancelled();
  ShowMedlLista(nullptr);
  Pick({});
  ShowMarken(nullptr);
  Cancelled();
  ShowResultatBors(nullptr);
  // Each of the three lists asked its pick once; a cancel or an empty choice shows no window and
  // puts back every parked filter.
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(GridForms().empty());
  EXPECT_EQ(ParkedFilters(), 0);
}

// ---- Class check -------------------------------------------------------------------------

TEST_F(ScreenListTest, TheClassCheckListsTheMembersWhoseClassDoesNotFitWithTheReason) {
  // These filter settings must be the same after the check as before, even though the check sets
  // its own filter for the pick.
  CurInfo.xfilter[2] = true;
  CurInfo.persfilter = "<60";
  const std::vector<std::int32_t> picked = {
      Member("Alm", "Bo", "H21", "900101-1111", "0001"),  // 34 years: fits H21
      Member("Berg", "Eva", "D16", "750101-", "0002"),    // 49 years
      Member("Ceder", "Lo", "D21", "", "0003"),
      Member("Dahl", "Per", "H35", "x50101", "0004"),
      Member("Ek", "Ida", "D14", "100101-1234", "0005"),  // born 2010: fits D14
  };
  Pick(picked);
  ShowKlassKontroll(nullptr);
  // The class filter was on while the pick ran and is off again afterwards.
  EXPECT_TRUE(filter_at_pick);  // only members with a class were offered
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_TRUE(CurInfo.xfilter[2]);
  EXPECT_EQ(CurInfo.persfilter, "<60");

  const Tgridform& form = Shown();
  EXPECT_EQ(Caption(form), "medlvorp: klasskontroll: OK Orion 2024-05-16");
  // Alm and Ek fit their classes and are left out; each listed member gets one reason in quotes:
  // wrong age, no birth year, or a non-digit in the number.
  EXPECT_EQ(RowsOf(form), (Rows{{"nr", "namn", "klass", "personnummer", "kommentar"},
                                {"0002", "Eva Berg", "D16", "750101-", "\"Fel ålder i klassbeteckningen\""},
                                {"0003", "Lo Ceder", "D21", "", "\"Födelseår saknas!!\""},
                                {"0004", "Per Dahl", "H35", "x50101",
                                 "\"Fel tecken i personnumret, endast numerer tillåtna\""}}));
  // Three members are listed out of the five picked.
  EXPECT_EQ(form.StatusText(), "Antal:   3 [  5]");
}

TEST_F(ScreenListTest, TheClassCheckOfAnEmptyMemberFileSaysSoAndStillOffersThePick) {
  Cancelled();
  ShowKlassKontroll(nullptr);
  EXPECT_EQ(MsgBuf, "Inga aktiva medlemmar inmatade!");
  // Even with no members the pick is still offered once, and cancelling it leaves no window and no
  // parked filter.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(GridForms().empty());
  EXPECT_EQ(ParkedFilters(), 0);
}

// ---- Entries of each member ------------------------------------------------------------------

class MemberEntriesTest : public ScreenListTest {
 protected:
  // Sets up three members, two of them entered. Vårträffen has Alm placed second with course,
  // badge and lodging, and Berg placed first. Maj has Alm twice, once approved with his own fee,
  // late fee and lodging, and once not started.
  void SetUp() override {
    ScreenListTest::SetUp();
    alm = Member("Alm", "Bo", "H21");
    berg = Member("Berg", "Eva", "D21");
    ceder = Member("Ceder", "Lo", "H35");

    NewCompetition("24-04-10", "Vårträffen", "OK Linné");
    CurAnm.logi[1] = 150;
    persanmRec placed = Entry(alm, "H21", 2);
    placed.startande = 14;
    placed.ltid = 3000;
    placed.segrtid = 2800;
    placed.mark = 1;
    placed.bansize = 5000;
    placed.logi[1] = true;
    // Place 2 of 14 in 3000 s against 2800 s prints 050:00 with badge B, [046:40] and (003:20); 50
    // min over 5 km gives 10.00 and 2800/3000 gives 93.33.
    CurAnm.persAnm[1] = placed;  // fee 0: the class fee of the competition (80)
    CurAnm.persAnm[2] = Entry(berg, "D21", 1);
    Store();

    NewCompetition("24-05-01", "Maj", "IFK Umeå");
    CurAnm.logi[3] = 20;
    persanmRec approved = Entry(alm, "H21", -5);
    // The late flag marks eftanm with X, and the own fee plus late fee, 100 + 50, shows as 150.00.
    approved.eavgflag = 1;
    approved.avgift = 100;
    approved.eavgift = 50;
    approved.logi[3] = true;
    CurAnm.persAnm[5] = approved;
    CurAnm.persAnm[7] = Entry(alm, "H21", -3);
    Store();
  }
  std::int32_t alm = 0, berg = 0, ceder = 0;
};

TEST_F(MemberEntriesTest, EachMembersEntriesStandOverTheirSumsTheirNameAndAHeadingRow) {
  Pick({alm, ceder});
  ShowMedlAnmRapport(nullptr);
  EXPECT_TRUE(filter_at_pick);
  EXPECT_EQ(ParkedFilters(), 0);
  EXPECT_EQ(CounterLevel(), 0);
  const Tgridform& form = Shown();
  EXPECT_EQ(Caption(form), "medlvorp: anmälningar: OK Orion 2024-05-16");
  const Rows rows = RowsOf(form);
  // Alm's three fees, 80 + 150 + 80, make 310.00 for the entries; the not-started entry alone
  // counts under ej start with its 80.00.
  const Rows expected = {
      {"datum", "tävling", "arrangör", "klass", "plac [av]", "tid märke [segr](efter)", "banlängd", "kmtid", "poäng",
       "avgift", "eftanm", "logi1", "logi2", "logi3"},
      {"24-04-10", "Vårträffen", "OK Linné", "H21", "2 [14] ", "050:00  B [046:40](003:20)", "5000", "10.00",
       "93.33", "  80.00", "  ", "150.00", "", ""},
      {"24-05-01", "Maj", "IFK Umeå", "H21", "godkänd", "", "", "", "", " 150.00", "X ", "", "", " 20.00"},
      {"24-05-01", "Maj", "IFK Umeå", "H21", "ej startat", "", "", "", "", "  80.00", "  ", "", "", ""},
      {},
      {"", "", "tävlingsanm:", "  3", " 310.00", " 170.00"},
      {"", "", "\"ej start\":", "  1", "  80.00", "   0.00"},
      {"", "Bo", "Alm", "H21"},
      {},  // drawn as a heading row
      {},  // a member without entries: only the sums and the name
      {"", "", "tävlingsanm:", "  0", "   0.00", "   0.00"},
      {"", "", "\"ej start\":", "  0", "   0.00", "   0.00"},
      {"", "Lo", "Ceder", "H35"},
  };
  EXPECT_EQ(rows, expected);
  // Rows 8 and 13 are the empty heading rows after each member's name; row 13 is past the trimmed
  // rows, so only IsHead shows it.
  EXPECT_TRUE(form.Grid().IsHead(8));
  EXPECT_TRUE(form.Grid().IsHead(13));
  EXPECT_FALSE(form.Grid().IsHead(7));
  EXPECT_EQ(form.Grid().HeadCount(), 2);
}

// Cancels the progress window when it shows a text with `name`.
class CancelAt : public HeadlessCountViews {
 public:
  // The view keeps a reference to name_, so this object must outlive every view it creates.
  explicit CancelAt(std::string name) : name_(std::move(name)) {}
  std::unique_ptr<CountView> Create(TCountForm& form) override {
    class View : public CountView {
     public:
      View(TCountForm& form, const std::string& name) : form_(form), name_(name) {}
      void SetLineText(int, const std::string& text) override {
        // Any line text containing the name presses cancel on the progress form, as a user would.
        if (text.find(name_) != std::string::npos) form_.cancelbtnClick();
      }
      void Repaint() override {}

     private:
      TCountForm& form_;
      const std::string& name_;
    };
    return std::make_unique<View>(form, name_);
  }

 private:
  std::string name_;
};

TEST_F(MemberEntriesTest, ACancelledReportKeepsTheRowsMadeSoFarAndShowsThem) {
  CancelAt views("Berg");
  SetCounterViews(&views);
  int token = 0;
  Pick({alm, berg, ceder});
  // A non-null owner is passed so a progress window opens and the view can cancel.
  ShowMedlAnmRapport(&token);
  const Rows rows = RowsOf(Shown());
  // Alm's block fills rows 1 to 8; the cancel comes when Berg's text is shown, after his one entry
  // has been written at row 9.
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[7], (std::vector<std::string>{"", "Bo", "Alm", "H21"}));
  // Berg's one entry is listed, then the walk stops: no sums, no Ceder.
  EXPECT_EQ(rows[9][0], "24-04-10");
  EXPECT_EQ(rows[9][3], "D21");
  // Even after the cancel, the counter levels and parked filters are all unwound.
  EXPECT_EQ(CounterLevel(), 0);
  EXPECT_EQ(ParkedFilters(), 0);
}

// Keeps the title and the texts of every progress window opened.
class RecordedCounters : public HeadlessCountViews {
 public:
  std::unique_ptr<CountView> Create(TCountForm& form) override {
    // The progress form's title is kept as the form gives it, so the expected titles are compared
    // through W.
    titles.push_back(form.name.str());
    class View : public CountView {
     public:
      explicit View(std::vector<std::string>& texts) : texts_(texts) {}
      void SetLineText(int, const std::string& text) override { texts_.push_back(text); }
      void Repaint() override {}

     private:
      std::vector<std::string>& texts_;
    };
    return std::make_unique<View>(texts);
  }
  std::vector<std::string> titles;
  std::vector<std::string> texts;
};

TEST_F(MemberEntriesTest, TheProgressWindowsAreTitledInTheProgramsCodePage) {
  RecordedCounters counters;
  SetCounterViews(&counters);
  int owner = 0;  // a window is made only for an owner
  Pick({alm});
  ShowMedlAnmRapport(&owner);
  Pick({alm});
  ShowMarken(&owner);
  EXPECT_EQ(counters.titles, (std::vector<std::string>{W("Medlemmars anmälningar"), W("erövrade märken")}));
  EXPECT_NE(std::find(counters.texts.begin(), counters.texts.end(), W("letar tävlingar")), counters.texts.end());
  // Maj is the second of two competitions, so the counter reads 2 of 2 with its organiser in
  // quotes.
  EXPECT_NE(std::find(counters.texts.begin(), counters.texts.end(), W("Tävling:   2 [  2] \"IFK Umeå\"")),
            counters.texts.end());
}

TEST_F(ScreenListTest, TheEntriesReportOfAnEmptyFileSaysSoAndPicksNothing) {
  Member("Alm", "Bo", "H21");
  // No competition is stored, so the report stops with its message before any pick runs, although
  // a pick was set.
  Pick({1});
  ShowMedlAnmRapport(nullptr);
  EXPECT_EQ(MsgBuf, W("Inga tävlingsinbjudningar/medlemmar inmatade!"));
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(GridForms().empty());
}

// ---- Badges --------------------------------------------------------------------------------

TEST_F(ScreenListTest, EachMemberStandsUnderTheHighestBadgeOfTheSeasonSixToARow) {
  std::vector<std::int32_t> m;
  for (const char* last : {"Alm", "Berg", "Ceder", "Dahl", "Ek", "Fors", "Gran", "Hed", "Ide"})
    m.push_back(Member(last, "A", "H21"));
  NewCompetition("24-04-10", "Vår", "OK Linné");
  CurAnm.persAnm[1] = Entry(m[0], "H21");
  CurAnm.persAnm[1].mark = 3;  // Guld
  CurAnm.persAnm[2] = Entry(m[1], "H21");
  CurAnm.persAnm[2].mark = 2;
  // Members 2 to 8 each get mark 1, seven Brons entries, which must wrap after six names.
  for (int i = 2; i < 9; ++i) {
    CurAnm.persAnm[i + 1] = Entry(m[static_cast<std::size_t>(i)], "H21");
    CurAnm.persAnm[i + 1].mark = 1;
  }
  // An entry naming a record beyond any member file, and a mark beyond the
  // table: neither may touch anything.
  CurAnm.persAnm[20] = Entry(m[0], "H21");
  CurAnm.persAnm[20].prec = 30000;
  CurAnm.persAnm[20].mark = 9;
  CurAnm.persAnm[21] = Entry(m[1], "H21");
  CurAnm.persAnm[21].mark = 200;
  Store();
  NewCompetition("24-05-10", "Maj", "OK Linné");
  CurAnm.persAnm[1] = Entry(m[0], "H12");
  // Alm now holds codes 3 and 4, and the higher code wins, so he stands under ungdomens Järn and
  // not under Guld.
  CurAnm.persAnm[1].mark = 4;  // ungdomens Järn, the higher code
  Store();

  Pick(m);

  ShowMarken(nullptr);
  EXPECT_TRUE(filter_at_pick);
  EXPECT_EQ(ParkedFilters(), 0);
  EXPECT_EQ(CounterLevel(), 0);
  const Tgridform& form = Shown();
  EXPECT_EQ(Caption(form), "medlvorp: erövrade märken: OK Orion 2024-05-16");
  // Every badge keeps its row even with no one under it; a wrapped row starts with an empty first
  // cell.
  EXPECT_EQ(RowsOf(form), (Rows{{"märke", "namn...."},
                                {"Brons", "A Ceder", "A Dahl", "A Ek", "A Fors", "A Gran", "A Hed"},
                                {"", "A Ide"},
                                {"Silver", "A Berg"},
                                {"Guld"},
                                {"ungdomens Järn", "A Alm"},
                                {"ungdomens Brons"},
                                {"ungdomens Silver"},
                                {"ungdomens Guld"},
                                {"ungdomens Elit"},
                                {"ungdomens Mästar"}}));
}

// ---- Competitions ------------------------------------------------------------------------------

class CompetitionListTest : public ScreenListTest {
 protected:
  void SetUp() override {
    ScreenListTest::SetUp();
    // Thirteen members are added; the first twelve fill Sommar's slots and the first four enter
    // Vår.
    for (int i = 0; i < 13; ++i) members.push_back(Member("Medlem" + std::to_string(i), "N", "H21"));
    gone = Member("Gone", "Per", "H21");

    NewCompetition("24-06-10", "Sommar", "OK Ravinen");
    CurAnm.Dag = W("Måndag");
    CurAnm.iDatum = "Onsdag  2024-06-01";
    CurAnm.aDatum = "Fredag  2024-06-03";
    CurAnm.eDatum = W("Söndag  2024-06-05");
    // vakthund shows as an X in the eighth cell of the competition row.
    CurAnm.vakthund = true;
    for (int i = 0; i < 12; ++i) CurAnm.persAnm[i + 1] = Entry(members[static_cast<std::size_t>(i)], "H21");
    // 37800 s shows as 10:30 between the class and the name of the first entry.
    CurAnm.persAnm[1].stid = 10 * 3600 + 30 * 60;
    CurAnm.persAnm[13] = Entry(gone, "D21");  // deleted below
    summer = Store();
    // Gone is deleted only after Sommar is stored, so its entry now names a record that no longer
    // holds that member.
    MedlDelete(RcRtn, "", gone, true);

    NewCompetition("24-04-10", "Vår", "OK Linné");
    for (int i = 0; i < 4; ++i) CurAnm.persAnm[i + 1] = Entry(members[static_cast<std::size_t>(i)], "H21");
    CurAnm.persAnm[1].plats = 1;
    CurAnm.persAnm[1].mark = 3;
    CurAnm.persAnm[1].startande = 10;
    CurAnm.persAnm[1].ltid = 3000;
    CurAnm.persAnm[1].segrtid = 3000;
    // Places -5 and -11 show as godkänd and fullföljt, and 12 shows as a padded place.
    CurAnm.persAnm[2].plats = -5;
    CurAnm.persAnm[3].plats = -11;
    CurAnm.persAnm[4].plats = 12;
    spring = Store();

    NewCompetition("24-03-01", "Stafett", "OK Gnejs");
    CurLag.L[1].antal = 1;
    CurLag.L[1].namn = "Lag 1";
    CurLag.L[1].plats = 2;
    CurLag.L[1].ltid = 7200;
    CurLag.L[1].segrtid = 7000;
    CurLag.L[2].antal = 1;
    CurLag.L[2].namn = "Lag 2";
    CurLag.L[2].plats = -5;
    relay = Store();

    NewCompetition("24-02-01", "Tom", "OK Tomt");
    empty = Store();

    NewCompetition("24-01-20", "Struken", "OK Struket");
    // Both entries of this competition carry status codes, so it has no placed member for the
    // result exchange.
    CurAnm.persAnm[1] = Entry(members[0], "H21", -9);
    CurAnm.persAnm[2] = Entry(members[1], "H21", -1);
    struck = Store();
  }
  std::vector<std::int32_t> members;
  std::int32_t gone = 0, summer = 0, spring = 0, relay = 0, empty = 0, struck = 0;
};

TEST_F(CompetitionListTest, TheEntriesListShowsTheDeadlinesAndSixEntriesToARowFromTheSecondColumn) {
  Competitions({summer});
  ShowTvlLista(nullptr, tvlkind::kEntries);
  const Tgridform& form = Shown();
  EXPECT_EQ(Caption(form), "medlvorp: aktuella tävlingsinbjudningar och anmälningar: OK Orion 2024-05-16");
  auto name = [](int i) { return "H21 N Medlem" + std::to_string(i); };
  // Twelve entries make two rows of six from the second column; the deleted member's entry shows
  // the unknown-member placeholder after its class.
  EXPECT_EQ(RowsOf(form),
            (Rows{{"", "Tävling", "Arrangör", "Tävl.datum", "Anm. datum lokalt", "Anm. till arr.",
                   "EfterAnm. till arr."},
                  {"24-06-10", "Sommar", "OK Ravinen", "Måndag 24-06-10", "Onsdag  2024-06-01",
                   "Fredag  2024-06-03", "Söndag  2024-06-05", "X"},
                  {"", "H21 10:30 N Medlem0", name(1), name(2), name(3), name(4), name(5)},
                  {"", name(6), name(7), name(8), name(9), name(10), name(11)},
                  {"", "D21 Okänd ev. raderad medlem"}}));
}

TEST_F(CompetitionListTest, TheInvitationsShowOnlyTheCompetitions) {
  NewCompetition("24-07-01", "Tom", "OK Tomt");  // to come, and nothing entered yet
  const std::int32_t later_empty = Store();
  Competitions({summer, later_empty});
  ShowTvlLista(nullptr, tvlkind::kInvitations);
  const Tgridform& form = Shown();
  EXPECT_EQ(Caption(form), "medlvorp: aktuella tävlingsinbjudningar: OK Orion 2024-05-16");
  const Rows rows = RowsOf(form);
  // Tom has no entries and no watchdog, so its row stops at the seventh cell and no entry rows
  // follow.
  ASSERT_EQ(rows.size(), 3u);  // no entries, no watchdog mark for "Tom"
  EXPECT_EQ(rows[1].size(), 8u);
  EXPECT_EQ(rows[1][1], "Sommar");
  ASSERT_EQ(rows[2].size(), 7u);
  EXPECT_EQ(rows[2][1], "Tom");
  EXPECT_EQ(rows[2][6], "Fredag  2024-01-01");
}

TEST_F(CompetitionListTest, TheResultListShowsEachEntryWithItsResultAndLeavesOutCompetitionsWithoutEntries) {
  // The result pick offers competitions with entries up to today (not
  // `empty`, not `summer`); one held today whose date carries a letter is
  // offered and still later than today: summer's entries on that date.
  {
    bool found = false, eof = false;
    std::int32_t rec = summer;
    // Summer is read into CurAnm, then stored again as a new record dated today with a letter; its
    // sums are emptied before Store works them out again.
    AnmSeek(RcRtn, "", rec, found, eof);
    ASSERT_TRUE(found);
  }
  CurAnm.tDatum = "24-05-16a";
  CurAnm.Sum = {};
  const std::int32_t later_today = Store();
  Competitions({spring, relay, later_today});
  ShowTvlLista(nullptr, tvlkind::kResults);
  const Tgridform& form = Shown();
  EXPECT_EQ(Caption(form), "medlvorp: tävlingsresultat: OK Orion 2024-05-16");
  AnmRec spring_rec;
  {
    bool found = false, eof = false;
    std::int32_t rec = spring;
    AnmSeek(RcRtn, "", rec, found, eof);
    spring_rec = CurAnm;
  }
  // The winner's text is made by the same helper on the screen medium and then converted to UTF-8
  // for comparison.
  const std::string winner = Cp1252ToUtf8(EntryResultText(spring_rec.persAnm[1], ListMedium::kScreen));
  EXPECT_EQ(winner.rfind("  1 [ 10] ", 0), 0u) << winner;
  Rows rows = RowsOf(form);
  ASSERT_GE(rows.size(), 12u);
  // Only the first twelve rows are compared; the rows beyond them are not checked.
  rows.resize(12);
  const Rows expected = {
      {"", "Tävling", "Arrangör"},
      {"24-04-10", "Vår", "OK Linné"},
      {"", "H21 N Medlem0", winner},
      {"", "H21 N Medlem1", "godkänd"},
      {"", "H21 N Medlem2", "fullföljt"},
      {"", "H21 N Medlem3", " 12"},
      {"24-03-01", "Stafett", "OK Gnejs"},  // team rows, not slots
      {"", "Lag 1", "  2 120:00 [116:40][!003:20] P97.22"},
      {"", "Lag 2", "godkänd"},
      // A competition after today: its deadlines and entries, six to a row.
      {"24-05-16a", "Sommar", "OK Ravinen", "Måndag 24-05-16a", "Onsdag  2024-06-01", "Fredag  2024-06-03",
       "Söndag  2024-06-05", "X"},
      {"", "H21 10:30 N Medlem0", "H21 N Medlem1", "H21 N Medlem2", "H21 N Medlem3", "H21 N Medlem4",
       "H21 N Medlem5"},
      {"", "H21 N Medlem6", "H21 N Medlem7", "H21 N Medlem8", "H21 N Medlem9", "H21 N Medlem10",
       "H21 N Medlem11"},
  };
  EXPECT_EQ(rows, expected);
}

TEST_F(CompetitionListTest, AnEntryWithoutAResultShowsTheScreenWordForIt) {
  NewCompetition("24-04-20", "Inga", "OK Inga");
  CurAnm.persAnm[1] = Entry(members[0], "H21", 0);
  const std::int32_t none = Store();
  Competitions({none});
  ShowTvlLista(nullptr, tvlkind::kResults);
  // A place of 0 shows the screen word inga rather than the printed one.
  EXPECT_EQ(RowsOf(Shown()).at(2), (std::vector<std::string>{"", "H21 N Medlem0", "inga"}));
}

TEST_F(ScreenListTest, TheCompetitionListsOfAnEmptySeasonSaySoAndPickNothing) {
  Competitions({1});
  ShowTvlLista(nullptr, tvlkind::kInvitations);
  EXPECT_EQ(MsgBuf, W("Inga tävlingsinbjudningar inmatade!"));
  // With no competition stored the list stops with its message, and no pick runs.
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(GridForms().empty());
}

TEST_F(CompetitionListTest, TheResultExchangeListsThePlacedUnderResultAndAnEmptyRowAfterEachCompetition) {
  Competitions({spring, struck, relay});
  ShowResultatBors(nullptr);
  const Tgridform& form = Shown();
  EXPECT_EQ(Caption(form), "medlvorp: resultatbörs: OK Orion 2024-05-16");
  // Only placed members and teams are listed; Medlem1, Medlem2 and Lag 2 carry status codes, and
  // each competition is followed by one empty row.
  EXPECT_EQ(RowsOf(form), (Rows{{"", "tävling", "arrangör", "", "resultat"},
                                {"24-04-10", "Vår", "OK Linné", "", "H21", "N Medlem0", "  1 G  "},
                                {"", "", "", "", "H21", "N Medlem3", " 12    "},
                                {},
                                {},  // places that are all status codes: only the empty row
                                {"24-03-01", "Stafett", "OK Gnejs", "", "Lag 1", "", "2"}}));
  // Rows 1 to 2 are Vår, 3 its empty row, 4 the struck competition's row, 5 Stafett and 6 its
  // empty row, so the cursor stops at 7.
  EXPECT_EQ(form.CursorRow(), 7);  // after the empty row of the last competition
}

}  // namespace
}  // namespace medl
