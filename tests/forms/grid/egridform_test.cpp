// The grid window's controller: the fill calls, its dimensions and widths,
// the heading rows, the windows side by side, and its printout.
#include "forms/grid/egridform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/gridtest.h"
#include "kit/printtest.h"
#include "kit/processstate.h"

namespace medl {
namespace {

using GridFormTest = test::GridFixture;

// A list of `cols` columns and `lines` lines (the heading line included).
void FillList(int cols, int lines) {
  GridOpen(nullptr, "lista");
  for (int r = 0; r < lines; ++r) {
    for (int c = 0; c < cols; ++c) GridPut("r" + std::to_string(r) + "c" + std::to_string(c));
    GridLine("");
  }
}

TEST_F(GridFormTest, TheGridFollowsTheCursorOnceItPassesColumnTwoOrRowThree) {
  struct Case {
    int cols, lines;
    int col_count, row_count;
  };
  const Case cases[] = {
      {17, 10, 18, 11},  // one empty column right of the widest line, one empty row below the last
      {2, 3, 5, 5},      // the cursor never passes column 2 or row 3: the 5 x 5 of the start
      {3, 4, 4, 5},      // column 3 reached: the count is the cursor + 1, fewer than at the start
      {4, 5, 5, 6},
      {1, 1, 5, 5},
  };
  for (const Case& c : cases) {
    FillList(c.cols, c.lines);
    const GridDocument& grid = GridFilling()->Grid();
    EXPECT_EQ(grid.ColCount(), c.col_count) << c.cols << " x " << c.lines;
    EXPECT_EQ(grid.RowCount(), c.row_count) << c.cols << " x " << c.lines;
    EXPECT_EQ(grid.Cell(c.cols - 1, c.lines - 1), " r" + std::to_string(c.lines - 1) + "c" +
                                                       std::to_string(c.cols - 1) + "   ");
    EXPECT_EQ(grid.Cell(c.cols, c.lines - 1), "");  // nothing beyond the last text
  }
}

TEST_F(GridFormTest, ACellHoldsABlankItsTextAndThreeBlanks) {
  GridOpen(nullptr, "lista");
  GridPut("A");
  GridPut("");
  GridPut(std::string(300, 'x'));  // a text is at most 255 characters
  const GridDocument& grid = GridFilling()->Grid();
  EXPECT_EQ(grid.Cell(0, 0), " A   ");
  EXPECT_EQ(grid.Cell(1, 0), "    ");
  EXPECT_EQ(grid.Cell(2, 0), " " + std::string(255, 'x') + "   ");
  EXPECT_EQ(GridFilling()->CursorCol(), 3);
  GridLine("B");  // a text ends the row after it
  EXPECT_EQ(grid.Cell(3, 0), " B   ");
  EXPECT_EQ(GridFilling()->CursorCol(), 0);
  EXPECT_EQ(GridFilling()->CursorRow(), 1);
  GridLine("");  // an empty text puts nothing
  EXPECT_EQ(grid.Cell(0, 1), "");
  EXPECT_EQ(GridFilling()->CursorRow(), 2);
}

TEST_F(GridFormTest, ColumnsGrowWithTheirWidestCellAndNeverShrink) {
  // Without a view every character is 6 pixels wide; a new column is 64.
  GridOpen(nullptr, "lista");
  GridPut("A");                      // 5 characters: 30 pixels
  GridPut(std::string(20, 'x'));     // 24 characters: 144 pixels
  GridLine("");
  GridPut(std::string(30, 'y'));     // 34 characters: 204 pixels
  GridPut("z");
  GridLine("");
  const GridDocument& grid = GridFilling()->Grid();
  EXPECT_EQ(grid.ColWidth(0), 204);
  EXPECT_EQ(grid.ColWidth(1), 144);
  EXPECT_EQ(grid.ColWidth(2), 64);
  // The user may still make a column narrower.
  GridFilling()->ColumnResized(0, 50);
  EXPECT_EQ(grid.ColWidth(0), 50);
}

TEST_F(GridFormTest, AWindowScalesByTheGridScale) {
  struct Case {
    int form_scale, grid_scale;
  };
  for (const Case c : {Case{100, 100}, Case{90, 90}, Case{125, 100}, Case{150, 120}, Case{300, 240}})
    EXPECT_EQ(GridScale(c.form_scale), c.grid_scale) << c.form_scale;

  FormScale = 150;
  GridOpen(nullptr, "lista");
  GridPut(std::string(20, 'x'));  // 144 pixels, times 120 / 100
  GridPut("A");
  const Tgridform& form = *GridFilling();
  EXPECT_EQ(form.Scale(), 120);
  EXPECT_EQ(form.Grid().ColWidth(0), 173);  // 172.8
  EXPECT_EQ(form.Grid().ColWidth(1), 77);   // a new column: 76.8
  EXPECT_EQ(form.FontPoints(), 10);         // 9.6
}

TEST_F(GridFormTest, MarkedRowsAreHeadingRowsAndThe513thMarkOverwritesThe512th) {
  GridOpen(nullptr, "lista");
  GridPut("Namn");
  GridLine("");
  GridLine("");
  GridMarkHead();  // row 2
  const GridDocument& grid = GridFilling()->Grid();
  EXPECT_TRUE(grid.IsHead(0));
  EXPECT_FALSE(grid.IsHead(1));
  EXPECT_TRUE(grid.IsHead(2));

  for (int row = 3; row < 3 + 510; ++row) {
    GridSetRow(row);
    GridMarkHead();
  }
  EXPECT_EQ(grid.HeadCount(), 511);
  GridSetRow(600);
  GridMarkHead();  // the 512th
  EXPECT_TRUE(grid.IsHead(600));
  GridSetRow(601);
  GridMarkHead();  // the 513th takes its place
  EXPECT_EQ(grid.HeadCount(), 512);
  EXPECT_FALSE(grid.IsHead(600));
  EXPECT_TRUE(grid.IsHead(601));
  EXPECT_TRUE(grid.IsHead(512));
}

TEST_F(GridFormTest, TheFillCallsActOnTheNewestWindowAndTheOlderOnesStay) {
  GridOpen(nullptr, W("den första"));
  Tgridform* first = GridFilling();
  GridPut("ett");
  GridShow();
  GridOpen(nullptr, std::string(300, 'k'));
  Tgridform* second = GridFilling();
  GridPut(W("två"));
  GridStatus("Antal:   1");
  ASSERT_NE(first, second);
  EXPECT_EQ(GridForms(), (std::vector<Tgridform*>{first, second}));
  EXPECT_EQ(first->Grid().Cell(0, 0), W(" ett   "));
  EXPECT_EQ(first->Grid().Cell(1, 0), "");
  EXPECT_EQ(second->Grid().Cell(0, 0), W(" två   "));
  EXPECT_EQ(first->Caption(), W("den första"));
  EXPECT_EQ(second->Caption(), std::string(255, 'k'));
  EXPECT_EQ(second->StatusText(), "Antal:   1");
  EXPECT_TRUE(first->Visible());
  EXPECT_FALSE(second->Visible());

  FreeGridForms(nullptr);  // the owner goes: its windows with it
  EXPECT_TRUE(GridForms().empty());
  EXPECT_EQ(GridFilling(), nullptr);
  GridPut("efter");  // nothing to fill: nothing happens
}

TEST_F(GridFormTest, TheHourglassShowsFromOpenToShow) {
  services.cursor.current = 4;
  GridOpen(nullptr, "lista");
  EXPECT_EQ(services.cursor.current, cursor::kHourGlass);
  EXPECT_TRUE(GridFilling()->Busy());
  GridShow();
  EXPECT_EQ(services.cursor.current, 4);
  EXPECT_FALSE(GridFilling()->Busy());
  EXPECT_TRUE(GridFilling()->Visible());
  GridFilling()->CloseClick();  // "stäng" hides it; it stays
  EXPECT_FALSE(GridFilling()->Visible());
  EXPECT_EQ(GridForms().size(), 1u);
}

TEST_F(GridFormTest, JpgIsNotBuilt) {
  GridOpen(nullptr, "lista");
  GridFilling()->JpgClick();
  EXPECT_EQ(GridFilling()->StatusText(), W("ännu ej implementerat"));
}

// ---- Printing -------------------------------------------------------------------------

class GridPrintTest : public test::PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    FormScale = 100;
    CurPrEnv.Printer = test::MakeSetup({1000, 1000, 1000, 1000});
  }
  void TearDown() override {
    ResetProcessState();
    PrintFixture::TearDown();
  }
  // The texts of every page, in order.
  std::vector<RecordedText> Texts() const {
    std::vector<RecordedText> texts;
    for (const RecordedPage& page : surfaces.jobs.at(0)->pages)
      for (const RecordedText& t : page.texts)
        if (!t.text.empty() && t.text != "  ") texts.push_back(t);
    return texts;
  }
  static const RecordedText* Find(const std::vector<RecordedText>& texts, const std::string& text) {
    for (const RecordedText& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }
};

TEST_F(GridPrintTest, TheCaptionThenEveryRowInColumnsAsWideAsTheirWidestText) {
  GridOpen(owner, "medlvorp: medlemsrapport");
  for (const char* h : {"Lnr", "Efternamn"}) GridPut(h);
  GridLine("");
  GridPut("1");
  GridPut("Andersson-Lindqvist");
  GridLine("");
  GridPut("22");
  GridPut("Berg");
  GridLine("");
  GridShow();
  GridFilling()->PrintClick();

  ASSERT_EQ(surfaces.jobs.size(), 1u);
  const RecordedJob& job = *surfaces.jobs[0];
  EXPECT_TRUE(job.ended);
  EXPECT_EQ(job.request.title, "medlvorp:medlvorp: medlemsrapport");
  const std::vector<RecordedText> texts = Texts();
  const RecordedText* title = Find(texts, "medlvorp: medlemsrapport");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->font.points, 14);  // the big font

  const RecordedText* lnr = Find(texts, " Lnr   ");
  const RecordedText* one = Find(texts, " 1   ");
  const RecordedText* name = Find(texts, " Andersson-Lindqvist   ");
  const RecordedText* berg = Find(texts, " Berg   ");
  const RecordedText* heading = Find(texts, " Efternamn   ");
  ASSERT_TRUE(lnr && one && name && berg && heading);
  EXPECT_EQ(one->font.points, 8);  // the small font
  EXPECT_GT(lnr->y, title->y);
  EXPECT_LT(lnr->y, one->y);
  EXPECT_LT(one->y, berg->y);
  EXPECT_EQ(one->y, name->y);
  // Column 1 starts where the widest text of column 0 (" 22   ", " Lnr   ") ends.
  EXPECT_EQ(name->x - one->x, std::max(lnr->width, Find(texts, " 22   ")->width));
  EXPECT_EQ(heading->x, name->x);
  // A rule under each row, two under the headings, one under the title.
  int rules = 0;
  for (const RecordedPage& page : job.pages) rules += static_cast<int>(page.lines.size()) - 1;  // less the foot
  EXPECT_EQ(rules, 1 + 2 + 4 * 1);  // title, headings, then rows 1 .. 4 of the 5
}

TEST_F(GridPrintTest, ARowWiderThanThePageGoesOnOverFurtherLines) {
  GridOpen(owner, "bred");
  for (int c = 0; c < 12; ++c) GridPut(std::string(40, static_cast<char>('a' + c)));
  GridLine("");
  GridShow();
  GridFilling()->PrintClick();
  const std::vector<RecordedText> texts = Texts();
  const RecordedText* first = Find(texts, " " + std::string(40, 'a') + "   ");
  ASSERT_NE(first, nullptr);
  int lines_of_row = 0;
  int last_y = -1;
  for (int c = 0; c < 12; ++c) {
    const RecordedText* cell = Find(texts, " " + std::string(40, static_cast<char>('a' + c)) + "   ");
    ASSERT_NE(cell, nullptr);
    EXPECT_LE(cell->x + cell->width, PrintState().geometry.left_margin + PrintState().geometry.net_width);
    if (cell->y != last_y) ++lines_of_row, last_y = cell->y;
    if (cell->x == first->x) {
      EXPECT_GE(cell->y, first->y);
    }
  }
  EXPECT_GT(lines_of_row, 1);
}

TEST_F(GridPrintTest, NoPrinterNoJobAndTheWindowStaysUsable) {
  printers.printers.clear();
  GridOpen(owner, "lista");
  GridPut("A");
  GridShow();
  GridFilling()->PrintClick();
  EXPECT_TRUE(surfaces.jobs.empty());
  EXPECT_FALSE(PrintState().running);
}

}  // namespace
}  // namespace medl
