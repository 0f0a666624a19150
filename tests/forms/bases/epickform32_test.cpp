/*
 * Tests TEPick, a pick list built over the test register's file and driven through a scripted
 * TEPickForm dialog. TTestPick builds each line from the buffer's name and town, and reads records
 * through FixtSelect while counting those reads. Make calls Init, which builds the items and shows
 * the dialog right away, so each test sets up its ScopedViewScript before calling Make. The tests
 * check pick order, the Alla button, counts, negative preselection, reads past the items and
 * sorted display.
 */
#include "forms/bases/epickform32.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "forms/testregister.h"
#include "kit/picktest.h"

namespace medl {
namespace {

using test::RegisterTest;
using test::TestFileLayer;

// A pick list over the test register's file; names in `preselect` are built
// with a negative record number.
class TTestPick : public TEPick {
 public:
  // The constructor is private, so Make is the only way to get a pick, and the unique_ptr owns it.
  // Its dialog runs inside Init, before Make returns.
  static std::unique_ptr<TTestPick> Make(TestFileLayer& data, bool multi, std::set<std::string> preselect = {},
                                         bool sorted = false) {
    std::unique_ptr<TTestPick> pick(new TTestPick(data, std::move(preselect)));
    // "testlista" becomes the dialog's xname, as one test checks; multi picks between a
    // multiple-choice and a single-choice list.
    pick->Init(nullptr, "testlista", 0, multi, sorted);
    return pick;
  }
  // The town follows a single space, so a record without a town gives a line ending in a space,
  // such as "anna ".
  allStrng FormPickStr() override { return data_.cur.name.str() + " " + data_.cur.town.str(); }
  // reads lets a test show that asking for items out of range touches the file not at all; the key
  // is cut to its first 30 characters before the seek.
  void FixtSelect(FixtRtnTypes mode, std::string_view key, std::int32_t& rc, bool& exst, bool& end) override {
    ++reads;
    data_.Seek(mode, key.substr(0, 30), rc, exst, end);
  }
  // After the base builds the items, each item's record is read by its number (RcRtn with an empty
  // key) to learn its name. Items whose name is in preselect_ get their record number negated,
  // which the dialog shows as selected.
  void InitTheListData() override {
    TEPick::InitTheListData();
    for (TPickItem& item : eitems) {
      std::int32_t rec = item.rec;
      bool found = false;
      bool end = false;
      data_.Seek(RcRtn, "", rec, found, end);
      if (preselect_.count(data_.cur.name.str())) item.rec = -item.rec;
    }
  }
  int reads = 0;

 private:
  TTestPick(TestFileLayer& data, std::set<std::string> preselect) : data_(data), preselect_(std::move(preselect)) {}
  TestFileLayer& data_;
  std::set<std::string> preselect_;
};

using test::Picked;

using PickTest = RegisterTest;

TEST_F(PickTest, OfTwoCandidatesWithOneTextThePickedOneIsKept) {
  const std::int32_t first = data.Add("Berg", "Lund");
  const std::int32_t second = data.Add("Berg", "Lund");
  data.Add("Lind", "Mora");
  for (const std::int32_t want : {first, second}) {
    const int line = want == first ? 0 : 1;  // the lines stand as the items were built
    ScopedViewScript<TEPickForm> user([line](TEPickForm& d) {
      ASSERT_EQ(d.Count(), 3);
      // Both records give the same text, so only the line index tells which record is picked.
      EXPECT_EQ(d.Line(0), d.Line(1));
      d.SetSelected(line, true);
      d.okBtnClick();
    });
    auto pick = TTestPick::Make(data, true);
    ASSERT_TRUE(pick->OkExec());
    EXPECT_EQ(pick->Antal(), 1);
    EXPECT_EQ(Picked(*pick), std::vector<std::int32_t>{want}) << "line " << line;
    // nitems counts every candidate, while Antal counts only the picks.
    EXPECT_EQ(pick->nitems, 3);
    EXPECT_FALSE(pick->Alla());
  }
}

TEST_F(PickTest, PicksKeepTheOrderTheyWereBuiltInAndAllaTellsAllWerePicked) {
  const std::int32_t c = data.Add("C");
  const std::int32_t a = data.Add("A");
  const std::int32_t b = data.Add("B");
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    // The lines are selected out of order to show the picks still come back in build order.
    d.SetSelected(2, true);
    d.SetSelected(0, true);
    d.SetSelected(1, true);
    d.okBtnClick();
  });
  auto pick = TTestPick::Make(data, true);
  EXPECT_EQ(Picked(*pick), (std::vector<std::int32_t>{a, b, c}));  // key order of the file
  EXPECT_TRUE(pick->Alla());
}

TEST_F(PickTest, OneCandidateStillShowsTheDialogAndConfirmingWithoutAPickYieldsNothing) {
  data.Add("Ensam");
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) { d.okBtnClick(); });
  auto pick = TTestPick::Make(data, true);
  EXPECT_EQ(user.shown, 1u);
  // OkExecute records that OK was pressed; OkExec is still false because nothing was picked, and
  // the unpicked item 0 reads as -1.
  EXPECT_TRUE(pick->OkExecute);
  EXPECT_FALSE(pick->OkExec());
  EXPECT_EQ(pick->Antal(), 0);
  EXPECT_EQ(pick->nitems, 1);
  EXPECT_EQ(pick->GetPickData(0), -1);
}

TEST_F(PickTest, NoCandidateShowsNoDialogAndCancelKeepsTheItemsButPicksNothing) {
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    d.allbtnClick();
    d.cancelBtnClick();
  });
  // With no records there is no candidate, so the dialog is never shown and this script is kept
  // for the next Make.
  auto none = TTestPick::Make(data, true);
  EXPECT_EQ(user.shown, 0u);
  EXPECT_FALSE(none->OkExec());

  data.Add("A");
  data.Add("B");
  auto cancelled = TTestPick::Make(data, true);
  EXPECT_EQ(user.shown, 1u);
  EXPECT_FALSE(cancelled->OkExecute);
  EXPECT_FALSE(cancelled->OkExec());
  // Alla selected both lines before Cancel, so Antal still reports 2 even though OkExec is false.
  EXPECT_EQ(cancelled->Antal(), 2);
}

TEST_F(PickTest, AnItemBuiltNegativeShowsSelectedAndIsReadWithItsNumber) {
  data.Add("A");
  const std::int32_t b = data.Add("B");
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    EXPECT_FALSE(d.Selected(0));
    EXPECT_TRUE(d.Selected(1));
    // The status shows the selected count, then the total in brackets, each right-aligned in three
    // places.
    EXPECT_EQ(d.StatusText(), "  1 [  2]");
    d.okBtnClick();
  });
  auto pick = TTestPick::Make(data, true, {"B"});
  EXPECT_EQ(Picked(*pick), std::vector<std::int32_t>{b});
  // The one picked entry gives 0, both by record number and by text, and a name not picked gives
  // -1.
  EXPECT_EQ(pick->CheckPickItem(b), 0);
  EXPECT_EQ(pick->CheckPickStr("B"), 0);
  EXPECT_EQ(pick->CheckPickStr("A"), -1);  // not picked
}

TEST_F(PickTest, AllaSelectsAllThenNoneAndTheStatusCountsThem) {
  for (int i = 0; i < 14; ++i) data.Add("N" + std::to_string(10 + i));
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    EXPECT_EQ(d.xname, "testlista");
    // With nothing selected, the count before the brackets is left empty.
    EXPECT_EQ(d.StatusText(), " [ 14]");
    EXPECT_TRUE(d.AllEnabled());
    EXPECT_EQ(d.AllCaption(), "&Alla");
    d.allbtnClick();
    EXPECT_EQ(d.SelCount(), 14);
    EXPECT_EQ(d.AllCaption(), "&Ingen");
    EXPECT_EQ(d.StatusText(), " 14 [ 14]");
    d.allbtnClick();
    EXPECT_EQ(d.SelCount(), 0);
    EXPECT_EQ(d.AllCaption(), "&Alla");
    d.SetSelected(3, true);
    d.SetSelected(9, true);
    // A double-click on a multiple-choice list changes nothing and leaves the dialog open.
    d.EPickListBoxDblClick();  // a multiple-choice list stays open
    EXPECT_TRUE(d.Showing());
    EXPECT_EQ(d.StatusText(), "  2 [ 14]");
    d.okBtnClick();
  });
  auto pick = TTestPick::Make(data, true);
  EXPECT_EQ(pick->Antal(), 2);
}

TEST_F(PickTest, ASingleChoiceListClosesOnADoubleClickAndHasNoAlla) {
  data.Add("A");
  const std::int32_t b = data.Add("B");
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    // In a single-choice list Alla is disabled and clicking it selects nothing. Selecting a second
    // line replaces the first, and a double-click closes with that one pick.
    EXPECT_FALSE(d.AllEnabled());
    d.allbtnClick();
    EXPECT_EQ(d.SelCount(), 0);
    d.SetSelected(0, true);
    d.SetSelected(1, true);
    EXPECT_EQ(d.SelCount(), 1);
    d.EPickListBoxDblClick();
  });
  auto pick = TTestPick::Make(data, false);
  EXPECT_EQ(Picked(*pick), std::vector<std::int32_t>{b});
}

TEST_F(PickTest, AskingPastTheItemsReadsNothingAndARecordGoneEndsTheWalk) {
  const std::int32_t a = data.Add("A");
  const std::int32_t b = data.Add("B");
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    d.allbtnClick();
    d.okBtnClick();
  });
  auto pick = TTestPick::Make(data, true);
  // Indexes outside 0..nitems-1 return -1 without a read. After record a is deleted, its place
  // also gives -1, while b is still found at index 1.
  const int reads = pick->reads;
  EXPECT_EQ(pick->GetPickData(-1), -1);
  EXPECT_EQ(pick->GetPickData(2), -1);
  EXPECT_EQ(pick->reads, reads);
  data.Delete(RcRtn, "", a, true);
  EXPECT_EQ(pick->GetPickData(0), -1);
  EXPECT_EQ(pick->GetPickData(1), b);
}

TEST_F(PickTest, ASortedDialogShowsTheSwedishOrderAndStillPicksByPlace) {
  const std::int32_t o = data.Add(W("Öberg"));
  data.Add("Zorn");
  data.Add("anna");
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    // Sorted, the lower-case "anna" comes first and "Öberg" after "Zorn". Selecting by displayed
    // place 2 still returns Öberg's record number.
    EXPECT_EQ(d.Line(0), "anna ");
    EXPECT_EQ(d.Line(2), W("Öberg "));
    d.SetSelected(2, true);
    d.okBtnClick();
  });
  auto pick = TTestPick::Make(data, true, {}, true);
  EXPECT_EQ(Picked(*pick), std::vector<std::int32_t>{o});
}

}  // namespace
}  // namespace medl
