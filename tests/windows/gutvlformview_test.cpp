/*
 * Drives the Qt window QtTvlDlg over a TtvlDlg model through real widgets, keys and focus. The
 * window is either built directly and refreshed, or made by a view maker for a modal Run whose
 * steps run in WhenModalShows. The checks cover what the window shows from CurAnm, its tab order,
 * typed dates and fees, Enter as the default button, and the focus moving to a bad fee.
 */
#include "windows/gutvlformview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/codepage.h"
#include "kit/qtapp.h"
#include "windows/competitiontest.h"
#include "windows/qtuser.h"

namespace medl {
namespace {

using test::Child;
using test::Key;
using test::Type;

using test::U;

class CompetitionWindowTest : public test::CompetitionTest {
 protected:
  // The application must exist before the base fixture sets up. FormScale follows the screenshot
  // scale so the window is laid out at it, and TearDown puts it back to 100 for the next test.
  void SetUp() override {
    test::App();
    CompetitionTest::SetUp();
    FormScale = static_cast<std::int16_t>(test::ShotScale());
  }
  void TearDown() override {
    FormScale = 100;
    CompetitionTest::TearDown();
  }
  // Gives the widget the focus in its shown window.
  static void Focus(QWidget* widget) {
    // Activating the window first lets setFocus take effect. The focus arrives through the event
    // loop, hence the wait.
    widget->window()->activateWindow();
    widget->setFocus(Qt::TabFocusReason);
    test::WaitFor([widget] { return widget->hasFocus(); });
  }
};

TEST_F(CompetitionWindowTest, ShowsTheCompetitionAndHandsOnWhatTheUserTypes) {
  ClearAnmRec();
  CurAnm.Tvl = "Natt-OL";
  CurAnm.Arr = W("OK Linné");
  CurAnm.tDatum = "24-05-12";
  CurAnm.Dag = W("Söndag");
  CurAnm.aDatum = "Onsdag 2024-05-01";
  CurAnm.avge = 12.6;
  CurAnm.mtabell = 11;
  CurAnm.arrurl = "https://linne.example";
  CurAnm.adress[1] = W("OK Linné");
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  CurAnm.persAnm[1].avgflag = fee::kOther;
  AnmRecount(nullptr, 1);
  TtvlDlg form(nullptr, false);
  QtTvlDlg view(form);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), U("tävlingsregister"));
  EXPECT_EQ(Child<QLineEdit>(view, "edTvl")->text(), "Natt-OL");
  EXPECT_EQ(Child<QLineEdit>(view, "edTvl")->toolTip(), U("tävlingens distrikt, namn, typ av tävling mm,"));
  EXPECT_EQ(Child<QLineEdit>(view, "edTvl")->maxLength(), 30);
  // The competition date shows with the century added, padded to 12 characters.
  EXPECT_EQ(Child<QLineEdit>(view, "edTvlDatum")->text(), "2024-05-12  ");
  EXPECT_EQ(Child<QLineEdit>(view, "edTvlDag")->text(), U("Söndag"));
  EXPECT_TRUE(Child<QLineEdit>(view, "edTvlDag")->isReadOnly());
  EXPECT_EQ(Child<QLineEdit>(view, "edaDag")->text(), "Onsdag");
  EXPECT_EQ(Child<QLineEdit>(view, "edaDatum")->text(), "2024-05-01");
  EXPECT_EQ(Child<QLineEdit>(view, "edElit")->text(), "12.60");
  EXPECT_EQ(Child<QLineEdit>(view, "edElit")->toolTip(), U("anmälningsavgif"));
  EXPECT_EQ(Child<QLineEdit>(view, "edAdress")->text(), U("OK Linné"));
  auto* tabell = Child<QComboBox>(view, "comtabell");
  // There are eight badge tables, and mtabell 11 selects the first.
  EXPECT_EQ(tabell->count(), 8);
  EXPECT_EQ(tabell->currentText(), "1.1 VM,NOM,SM,SSM,NM,landskamper");
  EXPECT_TRUE(tabell->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(view, "btnIanm1")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(view, "btnLanm")->isEnabled());  // individual entries
  EXPECT_FALSE(Child<QLabel>(view, "imgAnmExists")->isHidden());
  EXPECT_FALSE(Child<QLabel>(view, "imgAnmExists")->pixmap().isNull());
  EXPECT_EQ(Child<QPushButton>(view, "ptdatum")->toolTip(), U("tryck för att välja datum"));
  EXPECT_TRUE(Child<QPushButton>(view, "BitBtn1")->isDefault());
  EXPECT_EQ(Child<QLineEdit>(view, "edTvl")->contextMenuPolicy(), Qt::CustomContextMenu);
  // Tab goes name, organiser, then the date row.
  EXPECT_EQ(test::NextTabStop(Child<QLineEdit>(view, "edTvl")), Child<QLineEdit>(view, "edArr"));
  EXPECT_EQ(test::NextTabStop(Child<QLineEdit>(view, "edArr")), Child<QLineEdit>(view, "edTvlDatum"));
  EXPECT_EQ(test::NextTabStop(Child<QLineEdit>(view, "edTvlDatum")), Child<QPushButton>(view, "ptdatum"));
  test::Screenshot(view, "tvldlg-" + std::to_string(test::ShotScale()));

  // end(false) puts the cursor after the text, so the typed text is appended.
  Child<QLineEdit>(view, "edTvl")->end(false);
  Type(Child<QLineEdit>(view, "edTvl"), U(" DM"));
  Child<QCheckBox>(view, "cbVakthund")->click();
  tabell->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, so the user's choice is signalled by hand; item 3
  // stores 13.
  emit tabell->activated(3);
  // The second radio button selects bankgiro.
  view.findChildren<QRadioButton*>()[1]->click();
  Child<QPushButton>(view, "BitBtn1")->click();
  EXPECT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurAnm.Tvl, "Natt-OL DM");
  EXPECT_TRUE(CurAnm.vakthund);
  EXPECT_EQ(CurAnm.mtabell, 13);
  EXPECT_EQ(CurAnm.postgiromode, Tgirotyp::bankgiro);
}

TEST_F(CompetitionWindowTest, ADateTypedIntoItsEditGetsItsWeekdayAndClearedFeesTakeWhatIsTyped) {
  ClearAnmRec();
  CurAnm.tDatum = "26-05-11";
  CurAnm.Dag = W("Måndag");
  CurAnm.avge = 120;
  CurAnm.logi[1] = 40;
  TtvlDlg form(nullptr, false);
  // Run builds its window through this maker. The maker is reset after Run so that later dialogs
  // do not get this view.
  SetViewMaker<TtvlDlg>([](TtvlDlg& f) { return std::make_unique<QtTvlDlg>(f); });
  test::WhenModalShows([](QWidget* dlg) {
    auto* date = Child<QLineEdit>(*dlg, "edTvlDatum");
    // ClearByKeys empties the edit with keystrokes, so the dialog sees the change as the user's
    // typing.
    test::ClearByKeys(date);
    Type(date, "2026-05-10");
    // Tabbing out is what fills the weekday: 2026-05-10 gives Söndag.
    test::TabOutOf(date);
    EXPECT_EQ(Child<QLineEdit>(*dlg, "edTvlDag")->text(), U("Söndag "));
    auto* deadline = Child<QLineEdit>(*dlg, "edaDatum");
    test::ClearByKeys(deadline);
    Type(deadline, "2026-05-01");
    test::TabOutOf(deadline);
    EXPECT_EQ(Child<QLineEdit>(*dlg, "edaDag")->text(), "Fredag ");
    for (const char* name : {"edElit", "edungd", "edother", "edstartl", "edresultat", "edxavg1", "edxavg2", "edxavg3"}) {
      auto* fee = Child<QLineEdit>(*dlg, name);
      test::ClearByKeys(fee);
      // A cleared fee stays empty rather than being refilled from the stored value, and 350 stays
      // as typed after the edit is left.
      EXPECT_EQ(fee->text(), "") << name;
      Type(fee, "350");
      test::TabOutOf(fee);
      EXPECT_EQ(fee->text(), "350") << name;
    }
    test::Screenshot(*dlg, "tvldlg-typed-" + std::to_string(test::ShotScale()));
    Child<QPushButton>(*dlg, "BitBtn1")->click();
  });
  EXPECT_EQ(form.Run(), mr::kOk);
  SetViewMaker<TtvlDlg>({});
  EXPECT_EQ(CurAnm.tDatum, "26-05-10");
  EXPECT_EQ(CurAnm.Dag, W("Söndag "));
  EXPECT_EQ(CurAnm.aDatum, "Fredag 2026-05-01");
  // Every fee edit, including startlista and resultatlista, wrote 350 on OK.
  for (const double v : {CurAnm.avge, CurAnm.avgu, CurAnm.avgo, CurAnm.startlista, CurAnm.resultatlista, CurAnm.logi[1],
                         CurAnm.logi[2], CurAnm.logi[3]})
    EXPECT_EQ(v, 350);
}

TEST_F(CompetitionWindowTest, EnterInAFeeEditStoresTheEntriesAtTheNewFee) {
  ClearAnmRec();
  CurAnm.tDatum = "24-05-12";
  CurAnm.avgo = 80;
  Enter(1, Runner("Berg", "Anna", "H35", "0001"), "Berg", "Anna", "H35");
  CurAnm.persAnm[1].avgflag = fee::kOther;
  const std::int32_t rec = StoreCompetition();
  TtvlDlg form(nullptr, false, rec);  // changing the stored competition, as the register does
  QtTvlDlg view(form);
  // The window must be shown for the focus to reach an edit.
  view.show();
  view.Refresh();
  auto* other = Child<QLineEdit>(view, "edother");
  Focus(other);
  EXPECT_TRUE(form.FeesOut());  // the totals are out while the fee is edited
  EXPECT_EQ(CurAnm.Sum.o, 0);
  other->selectAll();
  Type(other, "95");
  Key(other, Qt::Key_Return);  // the default button, without leaving the edit
  EXPECT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurAnm.avgo, 95);
  // One entry at 95: the fee typed without leaving the edit still reaches the totals and the
  // season statistics.
  EXPECT_EQ(CurAnm.Sum.o, 95);
  EXPECT_EQ(CurAnm.Sum.no, 1);
  EXPECT_EQ(SeasonStats()[0].sumAnmavg, 95);
}

TEST_F(CompetitionWindowTest, ABadFeeKeepsTheDialogOpenWithItsTextAndTheFocusOnTheFee) {
  ClearAnmRec();
  TtvlDlg form(nullptr, true);
  SetViewMaker<TtvlDlg>([](TtvlDlg& f) { return std::make_unique<QtTvlDlg>(f); });
  test::WhenModalShows([](QWidget* dlg) {
    Child<QLineEdit>(*dlg, "edTvlDatum")->selectAll();
    Type(Child<QLineEdit>(*dlg, "edTvlDatum"), "2024-05-12");
    // 3,5 is not a number to the fee parser, so OK is refused.
    Type(Child<QLineEdit>(*dlg, "edungd"), "3,5");
    Child<QPushButton>(*dlg, "BitBtn1")->click();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(Child<QLabel>(*dlg, "StatusBar1")->text(), U("fel på avgiften, endast numeriskt värde"));
    // The focus reaches the bad fee through the event loop, hence the wait.
    EXPECT_TRUE(test::WaitFor([&] { return Child<QLineEdit>(*dlg, "edungd")->hasFocus(); }));
    // selectAll makes the typed 35 replace 3,5.
    Child<QLineEdit>(*dlg, "edungd")->selectAll();
    Type(Child<QLineEdit>(*dlg, "edungd"), "35");
    Child<QPushButton>(*dlg, "BitBtn1")->click();
  });
  EXPECT_EQ(form.Run(), mr::kOk);
  SetViewMaker<TtvlDlg>({});
  EXPECT_EQ(CurAnm.avgu, 35);
  EXPECT_EQ(CurAnm.tDatum, "24-05-12");
}

}  // namespace
}  // namespace medl
