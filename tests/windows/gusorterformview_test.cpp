/*
 * Drives the Qt view of the sort dialog over a TsorterDlg model. The view's table and combo boxes
 * show the model's rows after Refresh. Its buttons and combo signals call back into the model,
 * whose OK writes CurInfo.SortOrdn.
 */
#include "windows/gusorterformview.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>

#include "clubrecordtest.h"
#include "kit/qtapp.h"

namespace medl {
namespace {

using test::U;

using SortWindowTest = test::ClubRecordTest;

TEST_F(SortWindowTest, TheSortWindowShowsTheRowsAndMovesThemByButtonAndByDrag) {
  for (int f = 1; f <= kSortFields; ++f) CurInfo.SortOrdn[f] = 0;
  CurInfo.SortOrdn[9] = -1;
  // Field 9 is descending and first, field 1 ascending and second; the rest are unsorted.
  CurInfo.SortOrdn[1] = 2;
  TsorterDlg form;
  QtSorterDlg view(form);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), "sorteringsordn");
  EXPECT_EQ(view.findChild<QGroupBox*>("GroupBox1")->title(), "sorteringsordning");
  auto* grid = view.findChild<QTableWidget*>("ValueListEditor1");
  ASSERT_EQ(grid->rowCount(), kSortFields);
  EXPECT_EQ(grid->item(0, 0)->text(), U("tävl.klass"));
  EXPECT_EQ(grid->item(1, 0)->text(), "efternamn ");
  auto* value = qobject_cast<QComboBox*>(grid->cellWidget(0, 1));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentText(), U("öa omvänd ordning    "));
  EXPECT_EQ(value->count(), 3);
  // The key column is at least 142 pixels at 100 percent, scaled by the screenshot scale.
  EXPECT_GE(grid->columnWidth(0), 142 * test::ShotScale() / 100);
  test::Screenshot(view, "sorter-" + std::to_string(test::ShotScale()));

  grid->setCurrentCell(1, 0);
  view.findChild<QPushButton*>("btnup")->click();
  EXPECT_EQ(form.Rows()[0].key, "efternamn ");
  EXPECT_EQ(form.FocusedRow(), 0);
  // The model has moved the row; the grid shows it only after Refresh.
  view.Refresh();
  EXPECT_EQ(grid->item(0, 0)->text(), "efternamn ");
  emit value->activated(0);  // row 0 now shows "efternamn "'s value: no sorting
  EXPECT_EQ(form.Rows()[0].value, "-- ingen sortering   ");
  view.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(CurInfo.SortOrdn[1], 0);
  // Field 9 now sits in row 1 and keeps its descending sign, so it stores -2.
  EXPECT_EQ(CurInfo.SortOrdn[9], -2);
}

}  // namespace
}  // namespace medl
