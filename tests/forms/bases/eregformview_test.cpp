/*
 * Drives the Qt register window over a test register. The first test checks several things: the
 * list shows six entries padded with dots before the town, in a fixed-pitch bold font with
 * multi-row selection; the five buttons have their captions, hints, default and tab order; and
 * selecting rows, deleting and clicking a row reach the register. The second test installs the Qt
 * views, shows the register modally and ends it from a zero-delay timer. It checks that both the
 * close button and Escape return OK.
 */
#include "forms/bases/eregformview.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/codepage.h"
#include "forms/main/qtformviews.h"
#include "forms/testregister.h"
#include "kit/qtapp.h"

namespace medl {
namespace {

using test::Child;
using test::U;

// SetUp sizes forms to the screenshot scale. TearDown puts the scale back to 100 and clears the
// TERegFormDlg view maker, so later tests in the process do not get a view made here.
class RegisterViewTest : public test::RegisterTest {
 protected:
  void SetUp() override {
    // The shared QApplication must exist before the register fixture or any widget is built.
    test::App();
    RegisterTest::SetUp();
    FormScale = static_cast<std::int16_t>(test::ShotScale());
  }
  void TearDown() override {
    FormScale = 100;
    SetViewMaker<TERegFormDlg>(nullptr);
    RegisterTest::TearDown();
  }
};

TEST_F(RegisterViewTest, ShowsTheRegisterAndForwardsTheUsersClicks) {
  for (const char* name : {"Andersson", "Berg", "Östlund", "Åberg", "Ärlebo", "Zetterqvist"}) data.Add(W(name), W("Umeå"));
  auto reg = OpenRegister();
  QtRegFormDlg view(*reg);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), "testregister");
  auto* list = Child<QListWidget>(view, "ERegListBox");
  ASSERT_EQ(list->count(), 6);
  // Å and Ö names sort after the plain letters: of the six, Åberg is fourth and Östlund last. The
  // name is filled out with dots to a fixed column before the town.
  EXPECT_EQ(list->item(3)->text(), U("Åberg............... Umeå"));
  EXPECT_EQ(list->item(5)->text().left(7), U("Östlund"));
  // A fixed pitch is what keeps the dotted columns lined up from row to row.
  EXPECT_TRUE(list->font().fixedPitch());
  EXPECT_TRUE(list->font().bold());
  EXPECT_EQ(list->toolTip(), U("dubbelklicka för att ändra vald registerpost"));
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);

  struct Want {
    const char* name;
    const char* caption;
    const char* hint;
  } buttons[] = {
      {"newbtn", "&Ny", "lägg in en ny registerpost"},
      {"changebtn", "&Ändra", "ändra den valda  registerposten"},
      {"deletebtn", "&Radera", "radera den valda registerposten"},
      {"printbtn", "S&kriv", "skriv ut valda etiketter"},
      {"closebtn", "&Stäng", "stäng och återgå"},
  };
  QWidget* previous = list;
  for (const Want& b : buttons) {
    auto* button = Child<QPushButton>(view, b.name);
    EXPECT_EQ(button->text(), U(b.caption));
    EXPECT_EQ(button->toolTip(), U(b.hint));
    // Only the close button is the default one, so Enter in the window closes it.
    EXPECT_EQ(button->isDefault(), std::string(b.name) == "closebtn") << b.name;
    // Tab order runs from the list through the buttons in the order of the table.
    EXPECT_EQ(test::NextTabStop(previous), button) << b.name;  // the tab order
    previous = button;
  }

  list->item(1)->setSelected(true);
  list->item(4)->setSelected(true);
  // Selecting rows in the widget is mirrored at once into the register's own selection.
  EXPECT_TRUE(reg->Selected(1));
  EXPECT_TRUE(reg->Selected(4));
  test::Screenshot(view, "register-" + std::to_string(test::ShotScale()));

  // Deleting acts on both selected entries, so 6 − 2 = 4 remain in the list and in the data.
  Child<QPushButton>(view, "deletebtn")->click();
  view.Refresh();
  EXPECT_EQ(list->count(), 4);
  EXPECT_EQ(data.LiveCount(), 4);
  // A single click on row 0 is forwarded too. Afterwards the status bar shows the count 4 and a 0
  // in brackets, each padded to four places.
  emit list->itemClicked(list->item(0));
  view.Refresh();
  EXPECT_EQ(Child<QStatusBar>(view, "StatusBar1")->currentMessage(), "   4 [   0]");
}

TEST_F(RegisterViewTest, ShownModallyTheCloseButtonAndEscapeEndTheWindowWithOk) {
  data.Add("Berg");
  InstallQtFormViews();
  auto reg = OpenRegister();
  for (bool escape : {false, true}) {
    // A zero-delay timer fires only once ShowModal's event loop runs, so by then the dialog is the
    // active modal widget.
    QTimer::singleShot(0, [escape] {
      auto* view = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(view, nullptr);
      // reject is what Escape does on a QDialog; the test expects it to end with OK just as the
      // close button does.
      if (escape) view->reject();
      else view->findChild<QPushButton*>("closebtn")->click();
    });
    EXPECT_EQ(reg->ShowModal(), mr::kOk) << escape;
  }
}

}  // namespace
}  // namespace medl
