/*
 * Checks how TModalForm::ShowModal behaves with and without a scripted user. With no
 * ScopedViewScript active, ShowModal returns kCancel at once and never runs FormShow. Each entry
 * of a ScopedViewScript serves one ShowModal call in turn, and a nested script covers only the
 * dialogs shown while it is in scope.
 */
#include "forms/bases/emodal.h"

#include <gtest/gtest.h>

#include <string>

namespace medl {
namespace {

class NameView : public ModalView {
 public:
  virtual void ShowWarning(const std::string&) {}
};

// A small dialog: OK closes only with a name; a nested dialog asks again.
class TNameDlg : public TModalForm<TNameDlg, NameView> {
 public:
  void OkClick() {
    if (name.empty()) {
      // Refresh lets the view show the new status while the dialog keeps showing, as the scripted
      // test checks.
      status = "namn saknas";
      Refresh();
      return;
    }
    Close(mr::kOk);
  }
  std::string name;
  std::string status;
  int shows = 0;

 protected:
  void FormShow() override { ++shows; }
};

TEST(ModalForm, WithoutAViewTheWindowIsCancelledAtOnce) {
  TNameDlg dlg;
  // With no user to drive the window, FormShow is never reached, so shows stays 0.
  EXPECT_EQ(dlg.ShowModal(), mr::kCancel);
  EXPECT_EQ(dlg.shows, 0);
  EXPECT_FALSE(dlg.Showing());
}

TEST(ModalForm, ScriptedUserClosesWithTheResultTheControllerChose) {
  ScopedViewScript<TNameDlg> user({
      [](TNameDlg& d) {
        d.OkClick();  // refused: no name
        EXPECT_TRUE(d.Showing());
        EXPECT_EQ(d.status, "namn saknas");
        d.name = "Anna";
        d.OkClick();
      },
      [](TNameDlg&) {},  // the user closes the window
  });
  TNameDlg dlg;
  // The first script entry refuses once, then closes with kOk, so FormShow has run exactly once.
  EXPECT_EQ(dlg.ShowModal(), mr::kOk);
  EXPECT_EQ(dlg.shows, 1);
  EXPECT_FALSE(dlg.Showing());
  // The second, empty entry serves this call; without any Close the window ends as kCancel, and
  // shown counts both entries used.
  EXPECT_EQ(dlg.ShowModal(), mr::kCancel);
  EXPECT_EQ(user.shown, 2u);
}

TEST(ModalForm, NestedWindowsEachGetTheirScriptAndTheOldMakerComesBack) {
  {
    ScopedViewScript<TNameDlg> outer([](TNameDlg& d) {
      TNameDlg inner;
      {
        // This script covers only inner; once it leaves scope, the outer script serves d again.
        ScopedViewScript<TNameDlg> nested([](TNameDlg& n) { n.Close(mr::kNo); });
        EXPECT_EQ(inner.ShowModal(), mr::kNo);
      }
      d.Close(mr::kYes);
    });
    TNameDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), mr::kYes);
  }
  TNameDlg after;
  // With every script gone, no view is made and the window is cancelled at once.
  EXPECT_EQ(after.ShowModal(), mr::kCancel);
}

}  // namespace
}  // namespace medl
