// The kit's played member pick (kit/playedpicks.h) on the recording
// surface: a printed list that picks through the club picks with the club's
// filter but neither parks the filter nor shows its dialog prints nothing in
// the program on a new club (it ticks no category), and its test fails with
// the kit's pick too, whether the test names the members or takes every
// candidate; the same list written as the recipe has it prints them. And a
// test that asks the pick for what the real one cannot give is told why.
#include "kit/playedpicks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"
#include "model/gumedlfile.h"
#include "reports/gulistframe.h"
#include "listtest.h"
#include "reporttest.h"
#include "support/scopedpicks.h"

namespace medl {
namespace {

// A member list as a new list could be written: the club's filter applied,
// but neither parked for the list nor shown in its dialog.
void PrintListOnTheStoredFilter(WindowHandle owner, const MedlPickOptions& options) {
  const auto picked = PickMembers(owner, MemberPickTitle(), options);
  if (!picked || !picked->OkExec()) return;  // cancelled or empty: silent
  if (!StartListJob("lista", owner)) return;
  PrintTitleBlock({"lista"});
  ForEachPicked(*picked, [](std::int32_t) {
    PrintTab(1);
    PrintWriteLn(CurMedl.lastname.str());
    return !PrintAborted();
  });
  EndListJob();
}

// The printed lists to pick.
const struct {
  const char* how;
  std::function<void(WindowHandle)> print;
  bool prints;  // the members with a class
} kListsThatPick[] = {
    {"the stored filter, no dialog",
     [](WindowHandle owner) { PrintListOnTheStoredFilter(owner, {.multi = true, .filter = true}); }, false},
    {"the filter parked: members with a class",
     [](WindowHandle owner) {
       ParkedMemberFilter parked(0, true);
       PrintListOnTheStoredFilter(owner, {.multi = true, .filter = true});
     },
     true},
    {"the filter dialog, confirmed as it opens",
     [](WindowHandle owner) { PrintListOnTheStoredFilter(owner, {.multi = true, .filter = true, .fforce = true}); },
     true},
};

class PlayedMemberPickTest : public test::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    CurPrEnv.Printer = test::MakeSetup(test::kReportMargins);
    alm_ = test::AddRunner("Alm", "Bo", "H21");
    berg_ = test::AddRunner("Berg", "Eva", "D16");
    dahl_ = test::AddRunner("Dahl", "Per", "");  // no class
  }
  // The members on the list's lines, after its title.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    if (surfaces_.jobs.empty()) return names;
    for (const std::string& line : test::JobLines(*surfaces_.jobs.back()))
      if (line != " lista") names.push_back(line);
    return names;
  }
  static test::PickUser Picking(std::vector<std::int32_t> recs) {
    test::PickUser user;
    user.picks = std::move(recs);
    return user;
  }
  std::int32_t alm_ = 0, berg_ = 0, dahl_ = 0;
};

TEST_F(PlayedMemberPickTest, AListThatKeepsTheStoredFilterOfANewClubFailsItsTestWhicheverWayItPicks) {
  for (const auto& list : kListsThatPick) {
    SCOPED_TRACE(list.how);
    surfaces_.jobs.clear();
    CurInfo.xfilter[1] = false;  // the new club's filter, each time
    const std::vector<std::string> both = {" Alm", " Berg"};
    {
      const test::ScopedMedlPickMaker every(test::PlayedMemberPicks());
      list.print(owner_);
      EXPECT_EQ(Listed(), list.prints ? both : std::vector<std::string>{});
      EXPECT_EQ(surfaces_.jobs.size(), list.prints ? 1u : 0u) << "an empty pick ends the list silently";
    }
    surfaces_.jobs.clear();
    CurInfo.xfilter[1] = false;
    {
      const test::ScopedMedlPickMaker named(test::PlayedMemberPicks(Picking({alm_, berg_})));
      if (list.prints) {
        list.print(owner_);
        EXPECT_EQ(Listed(), both);
      } else {
        try {
          list.print(owner_);
          ADD_FAILURE() << "the pick gave members the club's filter does not let through";
        } catch (const test::PickRefused& refused) {
          EXPECT_THAT(refused.what(), testing::HasSubstr("member 1 (Alm Bo) is not offered: the club's member "
                                                         "filter does not let the member through"));
        }
        EXPECT_TRUE(surfaces_.jobs.empty());
      }
    }
  }
}

// What the real pick cannot give, and what the kit says of it.
TEST_F(PlayedMemberPickTest, APickTheRealPickCannotGiveIsRefusedWithItsReason) {
  CurInfo.xfilter[1] = true;  // the members with a class
  ClearMedlRec();
  std::int32_t rec = alm_;
  bool found = false, eof = false;
  MedlSeek(RcRtn, "", rec, found, eof);
  ASSERT_TRUE(found);
  CurMedl.emailadr = "bo@orsa.se";
  MedlUpdate(alm_);
  const struct {
    const char* what;
    MedlPickOptions options;
    std::vector<std::int32_t> picks;
    const char* refusal;
  } cases[] = {
      {"no class", {.multi = true, .filter = true}, {alm_, dahl_},
       "member 3 (Dahl Per) is not offered: the club's member filter does not let the member through"},
      {"no e-mail address", {.emailonly = true, .multi = true}, {alm_, berg_},
       "member 2 (Berg Eva) is not offered: the member has no e-mail address"},
      {"twice", {.multi = true}, {alm_, berg_, alm_}, "member 1 is picked twice"},
      {"two of one choice", {}, {alm_, berg_}, "a single-choice pick gives one record, not 2"},
      {"every one of one choice", {}, {}, "a single-choice pick gives one record, not 3"},
      {"no such member", {.multi = true}, {alm_, 77}, "member 77 is not in its file"},
  };
  auto refusal = [](const MedlPickOptions& options, const test::PickUser& user) -> std::string {
    try {
      test::PlayMemberPick("Välj", options, user);
    } catch (const test::PickRefused& refused) {
      return refused.what();
    }
    return "no refusal";
  };
  for (const auto& c : cases) {
    test::PickUser user;
    if (!c.picks.empty()) user.picks = c.picks;
    EXPECT_THAT(refusal(c.options, user), testing::HasSubstr(c.refusal)) << c.what;
  }
  // What it can give: a record that cannot be read stays a failed read.
  test::PickUser user;
  user.picks = std::vector<std::int32_t>{alm_, test::kUnreadablePick, berg_};
  const auto pick = test::PlayMemberPick("Välj", {.multi = true, .filter = true}, user);
  ASSERT_TRUE(pick->OkExec());
  EXPECT_EQ(pick->Antal(), 3);
  EXPECT_EQ(pick->GetPickData(0), alm_);
  EXPECT_EQ(pick->GetPickData(1), -1);
  EXPECT_EQ(pick->GetPickData(2), berg_);
}

}  // namespace
}  // namespace medl
