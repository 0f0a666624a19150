/*
 * Renders a TEPickForm through QtPickFormDlg and checks the Qt widgets, found by object name: list
 * text and font, button captions and tooltips, tab order and the status bar. It also checks that
 * selection flows both ways: a button click reaches the form, and deselecting a list item reaches
 * the form too. SetUp starts the test application and scales forms to the screenshot scale, and
 * TearDown sets FormScale back to 100 for the tests that follow.
 */
#include "forms/bases/epickformview.h"

#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"

namespace medl {
namespace {

using test::Child;
using test::U;

class PickViewTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    test::App();
    FormScale = static_cast<std::int16_t>(test::ShotScale());
  }
  void TearDown() override { FormScale = 100; }
  ScopedTestServices services;
};

TEST_F(PickViewTest, ThePickDialogShowsItsLinesAllaAndTheCount) {
  // The third argument gives a multiple-choice list here; the single-choice form below passes
  // false and gets SingleSelection.
  TEPickForm form(nullptr, W("välj medlemmar"), true, false);
  const char* lines[] = {"0001 Andersson Anna", "0002 Berg Bo", "0003 Östlund Örjan"};
  // Only the second line starts selected, and each line's data is its index.
  for (int i = 0; i < 3; ++i) form.AddLine(W(lines[i]), i == 1, i);
  // The status is computed on the form before the view reads it, which gives "  1 [  3]".
  form.SetStatus();
  QtPickFormDlg view(form);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), U("välj medlemmar"));
  auto* list = Child<QListWidget>(view, "EPickListBox");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->text(), U("0003 Östlund Örjan"));
  EXPECT_TRUE(list->item(1)->isSelected());
  EXPECT_TRUE(list->font().fixedPitch());
  auto* ok = Child<QPushButton>(view, "okBtn");
  auto* all = Child<QPushButton>(view, "allbtn");
  auto* cancel = Child<QPushButton>(view, "cancelBtn");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(all->text(), "&Alla");
  EXPECT_EQ(all->toolTip(), U("väljer alla respektive ingen"));
  EXPECT_EQ(cancel->text(), "Avbryt");
  EXPECT_EQ(cancel->toolTip(), U("avbryt utan att fortsätta"));
  EXPECT_EQ(test::NextTabStop(list), ok);
  EXPECT_EQ(test::NextTabStop(ok), all);
  EXPECT_EQ(test::NextTabStop(all), cancel);
  auto* status = Child<QStatusBar>(view, "StatusBar1");
  EXPECT_EQ(status->currentMessage(), "  1 [  3]");
  test::Screenshot(view, "pick-" + std::to_string(test::ShotScale()));

  // The click reaches the form's Alla handler. Refresh is needed to pull the new caption and
  // status into the widgets.
  all->click();
  view.Refresh();
  EXPECT_EQ(form.SelCount(), 3);
  EXPECT_EQ(all->text(), "&Ingen");
  EXPECT_EQ(status->currentMessage(), "  3 [  3]");
  // Deselecting in the widget reaches the form at once, with no Refresh.
  list->item(0)->setSelected(false);
  EXPECT_FALSE(form.Selected(0));

  TEPickForm single(nullptr, "en", false, false);
  single.AddLine("A", false, 0);
  QtPickFormDlg one(single);
  one.Refresh();
  EXPECT_FALSE(Child<QPushButton>(one, "allbtn")->isEnabled());
  EXPECT_EQ(Child<QListWidget>(one, "EPickListBox")->selectionMode(), QAbstractItemView::SingleSelection);
}

}  // namespace
}  // namespace medl
