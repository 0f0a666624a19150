/*
 * Tests the member and competition pick lists against a club database fixture. Each test stores
 * records with Member or Competition and scripts the pick dialog with ScopedViewScript so it
 * records the lines it shows and which it picks. It then builds the list through InitM or InitA
 * and checks the lines, the record numbers Picked returns, and what the walk loads into CurMedl or
 * CurAnm. Sorting is driven by CurInfo.SortOrdn, which SetUp clears, and TearDown requires the
 * sort and counter levels to be back at zero. TUnreadableOne wraps either pick class so one record
 * fails to read once the list is built.
 */
#include "windows/gupick32.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/esort.h"
#include "kit/clubdbfixture.h"
#include "kit/picktest.h"
#include "windows/gufilterform.h"
#include "windows/gusorterform.h"

namespace medl {
namespace {

using test::Picked;

// The dialog "välj" as the user leaves it: every line picked, and the lines
// it showed.
struct PickAll {
  std::vector<std::string> lines;
  // The lambda captures this, so the PickAll must outlive the script that runs it; lines is
  // cleared on each run, so a reused PickAll holds only the last dialog's lines.
  std::function<void(TEPickForm&)> script() {
    return [this](TEPickForm& d) {
      lines.clear();
      // The lines are copied before allbtnClick and okBtnClick, so they are what the dialog showed
      // when it opened.
      for (int i = 0; i < d.Count(); ++i) lines.push_back(d.Line(i));
      d.allbtnClick();
      d.okBtnClick();
    };
  }
};

class MemberPick : public test::ClubDbTest {
 protected:
  void SetUp() override {
    ClubDbTest::SetUp();
    NewRegister();
    AddClub("OK Orion");
    // Sort fields 1 through kSortFields are zeroed so each test starts unsorted and sets only the
    // fields it needs.
    for (int f = 1; f <= kSortFields; ++f) CurInfo.SortOrdn[f] = 0;
  }
  void TearDown() override {
    // By now each test's picks are destroyed, so a nonzero level means a pick left a sort or
    // counter level raised.
    EXPECT_EQ(SortLevel(), 0);
    EXPECT_EQ(CounterLevel(), 0);
    ClubDbTest::TearDown();
  }
  // Clears the record, sets the names, lets more fill further fields, stores the member as new and
  // returns the number MedlStore leaves in n.
  std::int32_t Member(const std::string& last, const std::string& first, std::function<void()> more = {}) {
    ClearMedlRec();
    CurMedl.lastname = last;
    CurMedl.firstname = first;
    // Every member gets the same persnr unless more overrides it, so it never tells members apart.
    CurMedl.persnr = "750101-1234";
    if (more) more();
    std::int32_t n = 0;
    MedlStore(true, n);
    EXPECT_TRUE(IsamOK) << last;
    return n;
  }
  // A plain member list with the given options, every line picked.
  std::unique_ptr<TMedlPick> PickEvery(PickAll& user_lines, bool sorter, bool nrforce = false, bool emailonly = false,
                                       bool filter = false) {
    // The script is in force only until this returns; InitM runs the dialog inside the call, so
    // user_lines is filled by then.
    ScopedViewScript<TEPickForm> user(user_lines.script());
    return TMedlPick::InitM(nullptr, "medlemmar", emailonly, true, sorter, false, filter, false, nrforce);
  }
};

TEST_F(MemberPick, PickingOneOfTwoMembersOfOneNameGivesThatMember) {
  const std::int32_t storgatan = Member("Berg", "Anna", [] { CurMedl.adress = "Storgatan 1"; });
  // The two members differ only in address, so their lines are identical and the first run is
  // needed to map each line to its record.
  const std::int32_t lillgatan = Member("Berg", "Anna", [] { CurMedl.adress = "Lillgatan 2"; });
  // Which of the two shows first is the sort's business: look.
  PickAll all;
  auto every = PickEvery(all, false);
  ASSERT_EQ(all.lines, (std::vector<std::string>{"Berg Anna", "Berg Anna"}));
  const std::vector<std::int32_t> shown = Picked(*every);
  // Compared as sets, since which of the two is listed first is left open.
  ASSERT_EQ(std::set<std::int32_t>(shown.begin(), shown.end()), std::set<std::int32_t>({storgatan, lillgatan}));
  for (int line : {0, 1}) {
    SCOPED_TRACE(line);
    ScopedViewScript<TEPickForm> user([line](TEPickForm& d) {
      d.SetSelected(line, true);
      d.okBtnClick();
    });
    // A fresh pick for each line, with the dialog picking only that line.
    auto pick = TMedlPick::InitM(nullptr, "medlemmar", false, true, false, false, false, false, false);
    ASSERT_TRUE(pick->OkExec());
    EXPECT_EQ(Picked(*pick), std::vector<std::int32_t>{shown[static_cast<std::size_t>(line)]});
    // The walk loaded the picked record, so the address tells which of the two it was.
    EXPECT_EQ(CurMedl.adress, shown[static_cast<std::size_t>(line)] == storgatan ? "Storgatan 1" : "Lillgatan 2");
  }
}

TEST_F(MemberPick, WithoutSortingTheLinesAreNumberAndNameInByteOrder) {
  Member(W("Öst"), "Per", [] { CurMedl.Lnr = "0007"; });
  Member("Adler", "Eva", [] { CurMedl.Lnr = "0012"; });
  Member("Berg", "Bo", [] { CurMedl.Lnr = "0003"; });
  PickAll user;
  // With nrforce each line starts with Lnr, and the lines are ordered by it: 0003, 0007, 0012.
  auto pick = PickEvery(user, false, true);
  EXPECT_EQ(user.lines, (std::vector<std::string>{"0003 Berg Bo", "0007 " + W("Öst Per"), "0012 Adler Eva"}));
  EXPECT_EQ(pick->Antal(), 3);
  EXPECT_TRUE(pick->Alla());

  PickAll names;
  // Without nrforce the lines are names alone, and W("Öst Per") sorts after the plain ASCII names.
  PickEvery(names, false, false);
  EXPECT_EQ(names.lines, (std::vector<std::string>{"Adler Eva", "Berg Bo", W("Öst Per")}));
}

TEST_F(MemberPick, SortedByNameAndClassTheLinesShowThoseColumns) {
  Member("Lindqvist-Johansson", "Eva", [] { CurMedl.aktiv = "D21"; });
  Member("Berg", "Bo", [] { CurMedl.aktiv = "H21E"; });
  Member("Berg", "Al", [] { CurMedl.aktiv = "H35"; });
  // Field 1 sorts first and field 9 second, so the two Bergs stay together and are ordered H21E
  // before H35.
  CurInfo.SortOrdn[1] = 1;
  CurInfo.SortOrdn[9] = 2;
  PickAll user;
  PickEvery(user, true, true);
  // The class column is padded to 9 characters, as in "H21E" followed by 5 spaces.
  const int w = 20;  // the widest last name has 19 letters: the width stays 20
  EXPECT_EQ(user.lines, (std::vector<std::string>{
                            "9999 " + PadSpaces("Berg", w) + " H21E     ",
                            "9999 " + PadSpaces("Berg", w) + " H35      ",
                            "9999 " + PadSpaces("Lindqvist-Johansson", w) + " D21      ",
                        }));
}

TEST_F(MemberPick, ALastNameWiderThanTwentyWidensTheColumnAndTheNumberColumnIsShownOnce) {
  Member("Vintergatans-Stjarnfallet", "Eva", [] { CurMedl.Lnr = "0002"; });
  Member("Berg", "Bo", [] { CurMedl.Lnr = "0001"; });
  // Field 10 leads and field 1 follows; the 25-letter last name widens the name column from 20 to
  // 25, so Berg is padded to 25.
  CurInfo.SortOrdn[10] = 1;
  CurInfo.SortOrdn[1] = 2;
  PickAll user;
  PickEvery(user, true, true);
  EXPECT_EQ(user.lines, (std::vector<std::string>{"0001 " + PadSpaces("Berg", 25) + " ",
                                                  "0002 Vintergatans-Stjarnfallet "}));
}

TEST_F(MemberPick, ADescendingLastNamePutsOBeforeA) {
  Member("Andersson", "Eva");
  Member(W("Öberg"), "Bo");
  Member("Lind", "Al");
  // A negative value sorts that field descending.
  CurInfo.SortOrdn[1] = -1;
  PickAll user;
  auto pick = PickEvery(user, true);
  ASSERT_EQ(user.lines.size(), 3u);
  EXPECT_EQ(user.lines[0].substr(0, 5), W("Öberg"));
  EXPECT_EQ(user.lines[1].substr(0, 4), "Lind");
  EXPECT_EQ(user.lines[2].substr(0, 9), "Andersson");
  // The walk follows the lines.
  ASSERT_GE(pick->GetPickData(0), 0);
  EXPECT_EQ(CurMedl.lastname, W("Öberg"));
}

TEST_F(MemberPick, WithNoSortFieldTheMembersOwnKeysOrderTheListAndEachNumberShowsOnce) {
  Member("Berg", "Bo", [] { CurMedl.Lnr = "0002"; });
  Member("Adler", "Eva", [] { CurMedl.Lnr = "0001"; });
  PickAll user;
  // sorter is on but no field is set, so Lnr orders the list; 0001 Adler comes first although Berg
  // was stored first.
  PickEvery(user, true, true);
  EXPECT_EQ(user.lines, (std::vector<std::string>{"0001 Adler Eva", "0002 Berg Bo"}));
}

TEST_F(MemberPick, EmailOnlyListsExactlyTheMembersWithAnAddress) {
  const std::int32_t with = Member("Berg", "Bo", [] { CurMedl.emailadr = "bo@example.se"; });
  Member("Adler", "Eva");
  PickAll user;
  auto pick = PickEvery(user, false, false, true);
  EXPECT_EQ(Picked(*pick), std::vector<std::int32_t>{with});
  // nitems counts only the members that were listed.
  EXPECT_EQ(pick->nitems, 1);
}

TEST_F(MemberPick, TheFilterDialogsBirthYearLimitsTheList) {
  const std::int32_t young = Member("Berg", "Bo", [] { CurMedl.persnr = "650101-1234"; });
  Member("Adler", "Eva", [] { CurMedl.persnr = "550101-1234"; });
  ScopedViewScript<TFilterDlg> filter([](TFilterDlg& d) {
    d.rgFilter = TFilterDlg::kPersonnummer;
    // ">55" keeps persnr 650101-1234 and drops 550101-1234.
    d.pnummer = ">55";
    d.BitBtn1Click();
  });
  PickAll all;
  ScopedViewScript<TEPickForm> user(all.script());
  auto pick = TMedlPick::InitM(nullptr, "medlemmar", false, true, false, false, true, true, false);
  // The filter dialog ran once before the pick dialog, and its condition was stored in
  // CurInfo.persfilter.
  EXPECT_EQ(filter.shown, 1u);
  EXPECT_EQ(Picked(*pick), std::vector<std::int32_t>{young});
  EXPECT_EQ(CurInfo.persfilter, ">55");
}

TEST_F(MemberPick, ACancelledFilterOrSortDialogEndsThePickWithoutItsDialog) {
  Member("Berg", "Bo");
  // This script must never run: both picks below end before the pick dialog opens.
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) { d.okBtnClick(); });
  {
    // BitBtn2Click cancels the filter dialog, so the pick lists nothing and OkExec is false.
    ScopedViewScript<TFilterDlg> filter([](TFilterDlg& d) { d.BitBtn2Click(); });
    auto pick = TMedlPick::InitM(nullptr, "m", false, true, true, true, true, true, false);
    EXPECT_FALSE(pick->OkExec());
    EXPECT_EQ(pick->nitems, 0);
  }
  {
    ScopedViewScript<TsorterDlg> sort([](TsorterDlg& d) { d.BitBtn2Click(); });
    // With filtering off, only the sort dialog is shown, and cancelling it ends the pick the same
    // way.
    auto pick = TMedlPick::InitM(nullptr, "m", false, true, true, true, false, false, false);
    EXPECT_FALSE(pick->OkExec());
    EXPECT_EQ(sort.shown, 1u);
  }
  EXPECT_EQ(user.shown, 0u);
}

// A pick list one of whose records cannot be read again once the list is
// built (when it is sorted and walked).
template <class Pick>
class TUnreadableOne : public Pick {
 public:
  template <class Options>
  static std::unique_ptr<TUnreadableOne> Make(std::int32_t unreadable, Options options) {
    // unreadable_ is set before options and Init, so the override is active while the list is
    // built.
    std::unique_ptr<TUnreadableOne> pick(new TUnreadableOne());
    pick->unreadable_ = unreadable;
    options(*pick);
    pick->Init(nullptr, "lista", 0, true, false);
    return pick;
  }
  void FixtSelect(FixtRtnTypes mode, std::string_view key, std::int32_t& rc, bool& exst, bool& end) override {
    Pick::FixtSelect(mode, key, rc, exst, end);
    // Only RcRtn lookups of that one record number report it as missing; every other call keeps
    // the base result.
    if (mode == RcRtn && rc == unreadable_) exst = false;
  }

 private:
  std::int32_t unreadable_ = 0;
};

TEST_F(MemberPick, AMemberThatCannotBeReadWhileSortingSortsLastUnderItsOwnLine) {
  Member("Adler", "Eva", [] { CurMedl.aktiv = "H21"; });
  const std::int32_t gone = Member("Berg", "Bo", [] { CurMedl.aktiv = "D21"; });
  Member("Cedergren", "Al", [] { CurMedl.aktiv = "H35"; });
  CurInfo.SortOrdn[9] = 1;
  PickAll all;
  ScopedViewScript<TEPickForm> user(all.script());
  auto pick = TUnreadableOne<TMedlPick>::Make(gone, [](TMedlPick& p) { p.sorter = true; });
  // The unreadable member is listed last, under its name instead of the class column the other
  // lines show.
  EXPECT_EQ(all.lines, (std::vector<std::string>{"H35      ", "H21      ", "Berg Bo"}));
  ASSERT_EQ(pick->Antal(), 3);
  // The last item still carries the record number of the unreadable member.
  EXPECT_EQ(pick->eitems[2].rec, gone);
}

// ---- Competitions ----

class CompetitionPick : public MemberPick {
 protected:
  void SetUp() override {
    MemberPick::SetUp();
    // Competitions are stored within a season, so one must be open before any test runs.
    ChooseSeason(1);
    ASSERT_TRUE(SeasonOpen);
    // The clock reads 2024-05-16 04:10, which the date conditions below compare against.
    services_.clock.Set({2024, 5, 16, 4, 10, 0, 0, 0});
  }
  // A competition on date (YY-MM-DD) with deadlines YYYY-MM-DD (the club's,
  // the organiser's, the late one) after padded weekdays, as the dialog
  // stores them.
  std::int32_t Competition(const std::string& date, const std::string& organiser, const std::string& local = "",
                           const std::string& org = "", bool entries = false) {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.Arr = organiser;
    // eDatum holds the full date after a padded weekday, so "24-05-12" is shown as 2024-05-12.
    CurAnm.eDatum = "Fredag  20" + date;
    if (!local.empty()) CurAnm.iDatum = "Onsdag  " + local;
    if (!org.empty()) CurAnm.aDatum = W("Måndag  ") + org;
    // A nonzero entry count puts X in the line and lets xonly keep the competition.
    if (entries) CurAnm.Sum.ne = 1;
    std::int32_t n = 0;
    AnmStore(true, n);
    EXPECT_TRUE(IsamOK) << date;
    return n;
  }
  std::unique_ptr<TAnmPick> Pick(PickAll& all, bool datum, bool xonly, int skod) {
    ScopedViewScript<TEPickForm> user(all.script());
    // datum, xonly and skod are passed to InitA as they are.
    return TAnmPick::InitA(nullptr, W("tävlingar"), true, datum, xonly, skod);
  }
};

TEST_F(CompetitionPick, ALineShowsTheFullDateTheEntriesMarkAndTheOrganiser) {
  Competition("24-05-12", W("OK Linné"), "", "", true);
  Competition("24-06-01", "IFK Mora");
  PickAll all;
  Pick(all, false, false, 0);
  // A line is the full date, "....", X or a space for entries, then the organiser.
  EXPECT_EQ(all.lines, (std::vector<std::string>{W("2024-05-12 .... X OK Linné"), "2024-06-01 ....   IFK Mora"}));
}

TEST_F(CompetitionPick, DateConditionsFollowTheClock) {
  const std::int32_t yesterday = Competition("24-05-15", "A");
  const std::int32_t today = Competition("24-05-16", "B");
  const std::int32_t tomorrow = Competition("24-05-17", "C");
  PickAll all;
  EXPECT_EQ(Picked(*Pick(all, false, false, 0)), (std::vector<std::int32_t>{yesterday, today, tomorrow}));
  // datum drops yesterday's competition; skod 4 instead keeps yesterday and today and drops
  // tomorrow.
  EXPECT_EQ(Picked(*Pick(all, true, false, 0)), (std::vector<std::int32_t>{today, tomorrow}));
  EXPECT_EQ(Picked(*Pick(all, true, false, 4)), (std::vector<std::int32_t>{yesterday, today}));
  // Past midnight on the 17th, the 16th is in the past and only tomorrow's competition remains.
  services_.clock.Set({2024, 5, 17, 5, 0, 0, 1, 0});  // past midnight
  EXPECT_EQ(Picked(*Pick(all, true, false, 0)), (std::vector<std::int32_t>{tomorrow}));
}

TEST_F(CompetitionPick, OnlyCompetitionsWithEntriesWhenAsked) {
  Competition("24-05-10", "A");
  const std::int32_t with = Competition("24-05-11", "B", "", "", true);
  PickAll all;
  EXPECT_EQ(Picked(*Pick(all, false, true, 0)), std::vector<std::int32_t>{with});
}

TEST_F(CompetitionPick, SortedByADeadlineTheSecondLineGivesTheCompetitionShownThere) {
  Competition("24-05-20", "Tidig", "2024-05-01", "2024-05-10");
  Competition("24-05-18", "Sen", "2024-05-12", "2024-05-05");
  Competition("24-05-25", "Mitt", "2024-05-08", "2024-05-15");
  struct Case {
    int skod;
    std::vector<std::string> organisers;
  } cases[] = {
      {1, {"Tidig", "Mitt", "Sen"}},  // the club's deadline
      {2, {"Sen", "Tidig", "Mitt"}},  // the organiser's deadline
      {5, {"Sen", "Tidig", "Mitt"}},  // date, then the organiser's deadline
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skod);
    PickAll all;
    Pick(all, false, false, c.skod);
    ASSERT_EQ(all.lines.size(), 3u);
    // Only the organiser at the end of each line is checked, since the rest of the line varies
    // with skod.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(all.lines[i].ends_with(c.organisers[i])) << all.lines[i];
    ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
      d.SetSelected(1, true);
      d.okBtnClick();
    });
    // The second line is picked; GetPickData must load that same competition, so the line order
    // and the walk agree.
    auto pick = TAnmPick::InitA(nullptr, "t", true, false, false, c.skod);
    ASSERT_GE(pick->GetPickData(0), 0);
    EXPECT_EQ(CurAnm.Arr, c.organisers[1]);
  }
}

TEST_F(CompetitionPick, ResultListsStandInDateOrderWhateverTheDeadlines) {
  // Deadlines in the reverse order of the dates: the result lists (code 4)
  // go by date, the competitions being past.
  Competition("24-04-02", "Andra", "2024-03-20");
  Competition("24-04-01", "Forsta", "2024-03-25");
  // Kommande lies in the future and is left out with code 4, so only two lines remain.
  Competition("24-05-20", "Kommande", "2024-05-01");
  PickAll all;
  auto pick = Pick(all, false, false, 4);
  ASSERT_EQ(all.lines.size(), 2u);
  // Forsta is dated 04-01 and comes first even though its deadline, 03-25, is later than Andra's
  // 03-20.
  EXPECT_TRUE(all.lines[0].ends_with("Forsta"));
  EXPECT_TRUE(all.lines[1].ends_with("Andra"));
}

TEST_F(CompetitionPick, ACompetitionThatCannotBeReadWhileSortingSortsLastWithItsLine) {
  Competition("24-05-20", "B", "2024-05-01");
  const std::int32_t gone = Competition("24-05-18", "A", "2024-04-01");
  PickAll all;
  ScopedViewScript<TEPickForm> user(all.script());
  // skod 1 sorts by the club's deadline; the unreadable competition has the earlier deadline,
  // 04-01, yet is listed last.
  auto pick = TUnreadableOne<TAnmPick>::Make(gone, [](TAnmPick& p) { p.skod = 1; });
  ASSERT_EQ(all.lines.size(), 2u);
  EXPECT_TRUE(all.lines[0].ends_with("B"));
  EXPECT_TRUE(all.lines[1].ends_with("A"));
  ASSERT_EQ(pick->Antal(), 2);
  // The unreadable competition keeps its record number in the last item.
  EXPECT_EQ(pick->eitems[1].rec, gone);
}

}  // namespace
}  // namespace medl
