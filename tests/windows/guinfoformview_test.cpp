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
#include "forms/qtapp.h"
#include "windows/scriptedclubdata.h"

namespace medl {
namespace {

using D = TInfoDlgForm;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

using ClubWindowTest = test::ClubRecordTest;

TEST_F(ClubWindowTest, TheClubWindowShowsTheRecordAndCorrectsAFeeAsItIsTyped) {
  CurInfo.Klubb = W("Järfälla OK");
  CurInfo.mtabell = 21;
  CurInfo.adressS[1] = W("Tävlingsledaren");
  ScriptedClubData data;
  TInfoDlgForm form(nullptr, false, data);
  QtInfoDlg view(form);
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
  EXPECT_EQ(test::NextTabStop(view.Edit(D::edResultatavg)), view.findChild<QCheckBox*>("cbMedllicens"));
  EXPECT_EQ(test::NextTabStop(view.findChild<QPushButton*>("kassorBtn")), view.findChild<QPushButton*>("okButton"));
  test::Screenshot(view, "klubb-" + std::to_string(test::ShotScale()));

  bg->click();
  EXPECT_FALSE(pg->isChecked());
  EXPECT_TRUE(form.rbUseBG);
  bg->click();  // a second click keeps it chosen
  EXPECT_TRUE(bg->isChecked());

  QLineEdit* elit = view.Edit(D::edElitavg);
  elit->clear();
  test::TypeKeys(elit, "1a");
  EXPECT_EQ(elit->text(), "10");
  EXPECT_EQ(view.findChild<QLabel*>("StatusBar1")->text(), U("fel vid inmatning, endast numerer och punkt tillåtna"));
  QLineEdit* ung = view.Edit(D::edUngdavg);
  ung->selectAll();
  test::TypeKeys(ung, "12,5");
  EXPECT_EQ(ung->text(), "12,5");

  combo->setCurrentIndex(4);
  emit combo->activated(4);
  EXPECT_EQ(form.comboMtabell, 4);
  test::TypeKeys(view.Edit(D::edklubb), U("ł"));
  EXPECT_EQ(view.Edit(D::edklubb)->text(), U("Järfälla OK"));
}

}  // namespace
}  // namespace medl
