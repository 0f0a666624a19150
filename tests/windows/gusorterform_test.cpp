/*
 * Checks the sort-order dialog model against CurInfo.SortOrdn, where a field's absolute value is
 * its priority, its sign is the direction and zero means unsorted. The tests either build the
 * dialog directly or answer it through ScopedViewScript. They then check the rows it opens with,
 * and what OK or Cancel writes back to CurInfo and to the stored club bytes.
 */
#include "windows/gusorterform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codepage.h"
#include "clubrecordtest.h"

namespace medl {
namespace {

using SortDialogTest = test::ClubRecordTest;


// Collects the key column in row order, so that a whole ordering can be compared in one assertion.
std::vector<std::string> Keys(const TsorterDlg& d) {
  std::vector<std::string> keys;
  for (const auto& row : d.Rows()) keys.push_back(row.key);
  return keys;
}

TEST_F(SortDialogTest, TheSortDialogOpensWithTheSortedFieldsFirstByPriority) {
  const auto& values = SortValueTexts();
  // With every field at zero, the rows stay in field order and each one shows the unsorted value
  // text.
  for (int f = 1; f <= kSortFields; ++f) CurInfo.SortOrdn[f] = 0;
  {
    TsorterDlg d;
    for (int r = 0; r < kSortFields; ++r) {
      EXPECT_EQ(d.Rows()[r].key, SortFieldName(r + 1));
      EXPECT_EQ(d.Rows()[r].value, "-- ingen sortering   ");
    }
  }
  // Rows are ordered by absolute value: field 9 at -1 comes first, then field 3 at 2, then field 1
  // at 3. The unsorted fields follow in field order.
  CurInfo.SortOrdn[3] = 2;
  CurInfo.SortOrdn[9] = -1;
  CurInfo.SortOrdn[1] = 3;
  TsorterDlg d;
  EXPECT_EQ(Keys(d), (std::vector<std::string>{W("tävl.klass"), "adress    ", "efternamn ", W("förnamn   "),
                                                "postnummer", W("födelseår "), "utdelnkod ", "avg.kateg.",
                                                W("funktionär"), "anm.nummer"}));
  // The value texts index as 0 unsorted, 1 ascending and 2 descending, so field 9's negative order
  // shows index 2.
  EXPECT_EQ(d.Rows()[0].value, values[2]);
  EXPECT_EQ(d.Rows()[1].value, values[1]);
  EXPECT_EQ(d.Rows()[3].value, values[0]);
  // Each value text is 21 characters and each field name 10, and the expected strings above carry
  // that padding.
  for (const std::string& v : values) EXPECT_EQ(v.size(), 21u);
  for (int f = 1; f <= kSortFields; ++f) EXPECT_EQ(SortFieldName(f).size(), 10u);
  EXPECT_EQ(values[1], W("aö alfabetisk ordning"));
  EXPECT_EQ(values[2], W("öa omvänd ordning    "));
}

TEST_F(SortDialogTest, MovingTheClassToTheTopDescendingStoresItsBytesAndRenumbersTheRest) {
  // ClearInfoRec gave 1 .. 10: every field ascending in field order.
  ScopedViewScript<TsorterDlg> user([](TsorterDlg& d) {
    d.SetFocusedRow(8);  // "tävl.klass"
    for (int i = 0; i < 8; ++i) d.btnupdnClick("btnup");
    EXPECT_EQ(d.FocusedRow(), 0);
    d.btnupdnClick("btnup");  // not above the first row
    EXPECT_EQ(d.Rows()[0].key, W("tävl.klass"));
    d.SetValue(0, 2);
    d.SetValue(5, 0);  // "födelseår " (now in row 6): not sorted
    d.BitBtn1Click();
  });
  ASSERT_TRUE(SortDialog(nullptr));
  // Each field stores its row number plus one, negative for descending and zero when unsorted. The
  // class moved to row 0 as descending gives -1, and the fields it passed each move down one.
  // födelseår in row 5 stores 0, so 6 is skipped.
  const std::vector<std::int8_t> want = {2, 3, 4, 5, 0, 7, 8, 9, -1, 10};
  const std::vector<std::uint8_t> bytes = StoredClub();
  // Offset of SortOrdn[1] in the stored club record; one signed byte per field follows it.
  constexpr std::size_t kSortOrdnAt = 3071;
  for (int f = 1; f <= kSortFields; ++f) {
    EXPECT_EQ(CurInfo.SortOrdn[f], want[f - 1]) << f;
    EXPECT_EQ(static_cast<std::int8_t>(bytes[kSortOrdnAt + f - 1]), want[f - 1]) << f;
  }
}

TEST_F(SortDialogTest, RowsMoveByDragAndButtonsStopAtTheEndsAndCancelRestores) {
  ScopedViewScript<TsorterDlg> user([](TsorterDlg& d) {
    d.SetFocusedRow(9);
    d.btnupdnClick("btndn");  // not below the last row
    EXPECT_EQ(d.FocusedRow(), 9);
    EXPECT_EQ(d.Rows()[9].key, "anm.nummer");
    d.MoveRow(9, 0);
    EXPECT_EQ(d.Rows()[0].key, "anm.nummer");
    EXPECT_EQ(d.Rows()[1].key, "efternamn ");
    d.MoveRow(0, 9);
    EXPECT_EQ(d.Rows()[9].key, "anm.nummer");
    d.MoveRow(2, 4);
    EXPECT_EQ(d.Rows()[4].key, "adress    ");
    EXPECT_EQ(d.Rows()[2].key, "postnummer");
    d.SetValue(0, 0);
    d.BitBtn2Click();
  });
  // Cancel returns false and leaves CurInfo untouched, so the moves and the cleared value above
  // are all dropped.
  EXPECT_FALSE(SortDialog(nullptr));
  for (int f = 1; f <= kSortFields; ++f) EXPECT_EQ(CurInfo.SortOrdn[f], f);
}

TEST_F(SortDialogTest, TheKeyColumnShowsTheHandWhileTheMouseButtonIsDown) {
  services.cursor.Set(cursor::kDefault);
  TsorterDlg d;
  d.KeyMouseDown();
  EXPECT_EQ(services.cursor.current, cursor::kHandPoint);
  // Release brings back kDefault, the cursor set before the press.
  d.KeyMouseUp();
  EXPECT_EQ(services.cursor.current, cursor::kDefault);
}

}  // namespace
}  // namespace medl
