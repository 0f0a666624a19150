/*
 * Checks the Qt filter window over TFilterDlg. It covers what Refresh shows from the club record,
 * and that clicks and typing in its widgets reach the record when OK is pressed.
 */
#include "windows/gufilterformview.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/codepage.h"
#include "clubrecordtest.h"
#include "kit/qtapp.h"

namespace medl {
namespace {

using test::U;

using FilterWindowTest = test::ClubRecordTest;

TEST_F(FilterWindowTest, TheFilterWindowShowsTheStoredFilterAndPassesTheUsersChoice) {
  CurInfo.Category[2].filter = true;
  TFilterDlg form;
  QtFilterDlg view(form);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), "filter ");
  EXPECT_EQ(view.findChild<QGroupBox*>("rgFilter")->title(), "filter");
  const auto radios = view.findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 4);
  EXPECT_EQ(radios[2]->text(), U("funktionärer"));
  EXPECT_TRUE(radios[0]->isChecked());  // a ticked category: "kategorier"
  // cb2 is the box of category 2, ticked in the record.
  auto* cb2 = view.findChild<QCheckBox*>("cb2");
  EXPECT_EQ(cb2->text(), "JU");
  EXPECT_TRUE(cb2->isChecked());
  auto* pnummer = view.findChild<QLineEdit*>("pnummer");
  EXPECT_EQ(pnummer->toolTip(), U("de två första siffrorna i personnumret att filtrera på, ex >55, <55, =55"));
  EXPECT_TRUE(view.findChild<QPushButton*>("BitBtn1")->isDefault());
  test::Screenshot(view, "filter-" + std::to_string(test::ShotScale()));

  // The fourth radio is the birth-year choice; with ">55" typed and box 1 ticked, OK writes all
  // three and clears the active flag.
  radios[3]->click();
  pnummer->setText(">55");
  view.findChild<QCheckBox*>("cb1")->setChecked(true);
  view.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurInfo.persfilter, ">55");
  EXPECT_TRUE(CurInfo.Category[1].filter);
  EXPECT_FALSE(CurInfo.xfilter[1]);
}

}  // namespace
}  // namespace medl
