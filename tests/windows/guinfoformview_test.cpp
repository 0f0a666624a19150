/*
 * Checks the club information dialog by driving a TInfoDlgForm through its Qt view QtInfoDlg, with
 * CurInfo as the record both read and written. Each test fills CurInfo, builds the form over
 * ScriptedClubData, calls Refresh so the view shows the record, then inspects widgets or types
 * keys and reads the result back from the form or CurInfo. Fee edits are checked for how they
 * correct bad keys: a rejected key becomes a selected "0" that the next key replaces.
 */
#include "windows/guinfoformview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"
#include "clubrecordtest.h"
#include "kit/qtapp.h"
#include "kit/scriptedclubdata.h"

namespace medl {
namespace {

using D = TInfoDlgForm;

using test::U;

using ClubWindowTest = test::ClubRecordTest;

TEST_F(ClubWindowTest, TheClubWindowShowsTheRecordAndCorrectsAFeeAsItIsTyped) {
  CurInfo.Klubb = W("Järfälla OK");
  // The combo text checked below is the entry that mtabell 21 selects.
  CurInfo.mtabell = 21;
  CurInfo.adressS[1] = W("Tävlingsledaren");
  ScriptedClubData data;
  TInfoDlgForm form(nullptr, false, data);
  QtInfoDlg view(form);
  // Widgets are checked only after Refresh has copied the record into them.
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), U("klubb/förening"));
  EXPECT_EQ(view.Edit(D::edklubb)->text(), U("Järfälla OK"));
  EXPECT_EQ(view.Edit(D::edklubb)->maxLength(), 30);
  EXPECT_EQ(view.Edit(D::edElitavg)->text(), "120.00");
  EXPECT_EQ(view.Edit(D::edCat1)->toolTip(), "Avigftskoder i medlemsregistret");
  EXPECT_EQ(view.Edit(D::edStartlistemott)->text(), U("Tävlingsledaren"));
  EXPECT_TRUE(view.Edit(D::edStartlistemott)->isReadOnly());
  auto* combo = view.findChild<QComboBox*>("comboMtabell");
  ASSERT_EQ(combo->count(), 8);
  EXPECT_EQ(combo->currentText(), U("2.1 RM (godkänd SOFT), militärmäst"));
  EXPECT_EQ(view.findChild<QGroupBox*>("mtabellGroup")->title(), U("default märkestabell vid orientering"));
  EXPECT_EQ(view.findChild<QCheckBox*>("cbMedllicens")->text(), "licensierade medlemmar");
  EXPECT_EQ(view.findChild<QPushButton*>("GiroButton")->toolTip(), "inmatning av giroinformation");
  EXPECT_EQ(view.findChild<QPushButton*>("kassorBtn")->text(), U("klubbkassör"));
  EXPECT_TRUE(view.findChild<QPushButton*>("okButton")->isDefault());
  auto* pg = view.findChild<QRadioButton*>("rbUsePG");
  auto* bg = view.findChild<QRadioButton*>("rbUseBG");
  EXPECT_TRUE(pg->isChecked());
  // Tab order: the last fee edit leads to the licence check box, and the cashier button leads to
  // OK.
  EXPECT_EQ(test::NextTabStop(view.Edit(D::edResultatavg)), view.findChild<QCheckBox*>("cbMedllicens"));
  EXPECT_EQ(test::NextTabStop(view.findChild<QPushButton*>("kassorBtn")), view.findChild<QPushButton*>("okButton"));
  test::Screenshot(view, "klubb-" + std::to_string(test::ShotScale()));

  // Choosing the BG radio unchecks PG at once and writes the choice back to form.rbUseBG.
  bg->click();
  EXPECT_FALSE(pg->isChecked());
  EXPECT_TRUE(form.rbUseBG);
  bg->click();  // a second click keeps it chosen
  EXPECT_TRUE(bg->isChecked());

  QLineEdit* elit = view.Edit(D::edElitavg);
  elit->clear();
  // The rejected "a" is shown as "0", so "1a" reads "10" and the status bar reports the input
  // error.
  test::TypeKeys(elit, "1a");
  EXPECT_EQ(elit->text(), "10");
  EXPECT_EQ(view.findChild<QLabel*>("StatusBar1")->text(), U("fel vid inmatning, endast numerer och punkt tillåtna"));
  QLineEdit* ung = view.Edit(D::edUngdavg);
  ung->selectAll();
  // A comma is kept as typed in this edit.
  test::TypeKeys(ung, "12,5");
  EXPECT_EQ(ung->text(), "12,5");

  combo->setCurrentIndex(4);
  // setCurrentIndex alone emits no activated signal, so the test emits it to reach the handler
  // that updates form.comboMtabell.
  emit combo->activated(4);
  EXPECT_EQ(form.comboMtabell, 4);
  // A key the club edit does not take leaves the name unchanged.
  test::TypeKeys(view.Edit(D::edklubb), U("ł"));
  EXPECT_EQ(view.Edit(D::edklubb)->text(), U("Järfälla OK"));
}

TEST_F(ClubWindowTest, AClearedFeeEditShowsZeroSelectedSoThatWhatIsTypedNextIsStored) {
  CurInfo.Category[1].Count = 10;
  ScriptedClubData data;
  TInfoDlgForm form(nullptr, false, data);
  QtInfoDlg view(form);
  view.Refresh();
  // Runs every fee edit from the first category fee through the result-list fee; SCOPED_TRACE
  // names the edit in any failure.
  for (int e = D::edCatAvg1; e <= D::edResultatavg; ++e) {
    SCOPED_TRACE(D::Info(static_cast<D::Edit>(e)).name);
    QLineEdit* edit = view.Edit(static_cast<D::Edit>(e));
    edit->setFocus();
    // Clearing by keys leaves "0" selected, so typing "350" replaces it instead of giving "0350".
    test::ClearByKeys(edit);
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(edit->selectedText(), "0");
    test::TypeKeys(edit, "350");
    EXPECT_EQ(edit->text(), "350");
    test::TypeKeys(edit, "x5");  // the "0" put for the x is replaced by the 5
    EXPECT_EQ(edit->text(), "3505");
  }
  QLineEdit* elit = view.Edit(D::edElitavg);
  elit->setFocus();
  test::ClearByKeys(elit);  // "0" selected, as the user sees it
  test::Screenshot(view, "klubb-cleared-" + std::to_string(test::ShotScale()));
  auto* status = view.findChild<QLabel*>("StatusBar1");
  EXPECT_EQ(status->text(), U("fel vid inmatning, endast numerer och punkt tillåtna"));
  test::TypeKeys(elit, "3505");
  EXPECT_EQ(status->text(), "") << "the edit holds a valid amount";
  // Category 1 has 10 members, so its sum is 10 × 3505 = 35050, computed as the fee is typed,
  // before OK.
  EXPECT_DOUBLE_EQ(CurInfo.Category[1].sumavg, 35050);
  // OK writes each edit's value into CurInfo; every one was set to 3505 above.
  form.okButtonClick();
  for (int i = 1; i <= kCategories; ++i) EXPECT_DOUBLE_EQ(CurInfo.Category[i].medlavg, 3505) << i;
  for (const double fee : {CurInfo.avge, CurInfo.avgu, CurInfo.avgo, CurInfo.slistavg, CurInfo.rlistavg})
    EXPECT_DOUBLE_EQ(fee, 3505);
}

}  // namespace
}  // namespace medl
