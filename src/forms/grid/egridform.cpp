/*
 * Implements the grid document, the grid window's controller and the free fill calls that drive
 * it. The fill calls go through g_filling to the window made by the last GridOpen. Put writes a
 * padded cell, widens its column and moves the cursor on, while SetCol and SetRow grow the
 * document once the cursor passes their running maxima. Every change to cells, dimensions or
 * widths raises the version the view compares on Refresh. Windows stay in a process-wide list
 * until FreeGridForms removes an owner's windows or ResetGridForms removes them all.
 */
#include "forms/grid/egridform.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/ulktypes.h"
#include "forms/grid/egridexport.h"
#include "forms/grid/egridpdf.h"
#include "forms/print/ewrite32.h"

namespace medl {
namespace {

// Cell returns this by reference for every cell outside the grid, so it must outlive every caller.
const std::string kNoText;

// Keeps the first kTextMax characters; a shorter text is copied whole.
std::string Cut255(std::string_view text) { return std::string(text.substr(0, std::min(text.size(), kTextMax))); }

// Every window made, oldest first. Kept to the end of the process (their
// Qt windows may outlive the program's shut-down order otherwise).
std::vector<std::unique_ptr<Tgridform>>& Forms() {
  // Allocated and never deleted, so static destruction never runs the windows' destructors; only
  // FreeGridForms and ResetGridForms remove entries.
  static auto* forms = new std::vector<std::unique_ptr<Tgridform>>();
  return *forms;
}
// The target of every fill call; null before the first GridOpen and again once its window is
// freed, and then the fill calls do nothing.
Tgridform* g_filling = nullptr;

}  // namespace

// Only scales above 100 shrink; 100 and below pass unchanged, so 125 becomes 100 while 90 stays
// 90.
int GridScale(int form_scale) { return form_scale > 100 ? ScaledBy(form_scale, 80) : form_scale; }

// ---- The document ---------------------------------------------------------------

GridDocument::GridDocument(int col_width)
    : new_col_width_(col_width), rows_(gridform::kStartRows), widths_(gridform::kStartCols, col_width) {}

// A count of 0 or less becomes 1. widths_ only ever grows, so columns dropped by a smaller count
// keep their widths for when the count grows again.
void GridDocument::SetColCount(int count) {
  col_count_ = std::max(count, 1);
  if (static_cast<int>(widths_.size()) < col_count_) widths_.resize(col_count_, new_col_width_);
}

// rows_ only ever grows, so rows beyond a smaller count keep their cells.
void GridDocument::SetRowCount(int count) {
  row_count_ = std::max(count, 1);
  if (static_cast<int>(rows_.size()) < row_count_) rows_.resize(row_count_);
}

// A row vector is only as long as its rightmost written cell, so a column inside the grid can
// still lie past the row's end and read as empty.
const std::string& GridDocument::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= col_count_ || row >= row_count_) return kNoText;
  const std::vector<std::string>& cells = rows_[row];
  return col < static_cast<int>(cells.size()) ? cells[col] : kNoText;
}

// Grows the row just to col + 1, which leaves the rows ragged.
void GridDocument::SetCell(int col, int row, std::string text) {
  if (col < 0 || row < 0 || col >= col_count_ || row >= row_count_) return;
  std::vector<std::string>& cells = rows_[row];
  if (static_cast<int>(cells.size()) <= col) cells.resize(col + 1);
  cells[col] = std::move(text);
}

// Any column outside the grid reads as width 0.
int GridDocument::ColWidth(int col) const {
  return col >= 0 && col < col_count_ ? widths_[col] : 0;
}

// A negative width is stored as 0; a column outside the grid is ignored.
void GridDocument::SetColWidth(int col, int width) {
  if (col >= 0 && col < col_count_) widths_[col] = std::max(width, 0);
}

// A count above ColCount stops at ColCount, and a count of 0 or less gives 0.
int GridDocument::WidthOfCols(int count) const {
  int sum = 0;
  for (int c = 0; c < std::min(count, col_count_); ++c) sum += widths_[c];
  return sum;
}

// head_count_ stops at kHeads, so the 513th and every later mark overwrites entry 512. The same
// row may be stored twice.
void GridDocument::MarkHead(int row) {
  if (head_count_ < gridform::kHeads) ++head_count_;
  heads_[head_count_] = row;
}

bool GridDocument::IsHead(int row) const {
  // The entries not in use hold 0: row 0 is always a heading row.
  if (row == 0) return true;
  for (int i = 1; i <= head_count_; ++i)
    if (heads_[i] == row) return true;
  return false;
}

// ---- The window -----------------------------------------------------------------

Tgridform::Tgridform(WindowHandle owner, std::string_view caption)
    : owner_(owner),
      caption_(Cut255(caption)),
      scale_(GridScale(FormScale)),
      grid_(ScaledBy(scale_, gridform::kColWidth)) {
  // Saved before the hourglass goes on, so that Show or the destructor can put it back.
  saved_cursor_ = ScreenCursor().Get();
  ScreenCursor().Set(cursor::kHourGlass);
  // An empty maker leaves view_ null, and every view call below is then skipped.
  if (const ViewMaker<Tgridform>& maker = ViewMakerFor<Tgridform>()) view_ = maker(*this);
  Refresh();
}

Tgridform::~Tgridform() {
  // Restores the cursor only if Show never ran, since Show clears busy_.
  if (busy_) ScreenCursor().Set(saved_cursor_);
}

int Tgridform::FontPoints() const { return ScaledBy(scale_, gridform::kFontPoints); }
int Tgridform::RowHeight() const { return ScaledBy(scale_, gridform::kRowHeight); }

// Headless, each byte counts 6 pixels, so " Lnr   " (7 bytes) measures 42.
int Tgridform::TextWidth(std::string_view text) {
  if (view_) return view_->TextWidth(text);
  return static_cast<int>(text.size()) * gridform::kHeadlessCharWidth;
}

// maxx_ starts at 2, so the grid only grows once the cursor passes column 2. It then holds the
// cursor's column plus one and never shrinks. After cells in columns 0 to 5, Put leaves the cursor
// at 6 and the count becomes 7, so column 6 stays empty.
void Tgridform::SetCol(int col) {
  xx_ = col;
  if (xx_ > maxx_) {
    maxx_ = xx_;
    grid_.SetColCount(xx_ + 1);
    Changed();
  }
}

// The same rule for rows, starting past row 3. After rows 0 to 4, Line moves to row 5 and the
// count becomes 6.
void Tgridform::SetRow(int row) {
  yy_ = row;
  if (yy_ > maxy_) {
    maxy_ = yy_;
    grid_.SetRowCount(yy_ + 1);
    Changed();
  }
}

void Tgridform::Put(std::string_view text) {
  std::string cell = " " + Cut255(text) + "   ";
  // The width is measured at scale 100 and then scaled. At scale 100 headless, " Lnr   " gives 42,
  // which is below 64, so the column keeps 64.
  const int width = ScaledBy(scale_, TextWidth(cell));
  // Columns only widen here; a narrower cell never shrinks its column.
  if (grid_.ColWidth(xx_) < width) grid_.SetColWidth(xx_, width);
  grid_.SetCell(xx_, yy_, std::move(cell));
  Changed();
  SetCol(xx_ + 1);
}

void Tgridform::Line(std::string_view text) {
  if (!text.empty()) Put(text);
  // Row first, then column 0, so a new row grows the grid before the cursor returns to the left.
  SetRow(yy_ + 1);
  SetCol(0);
}

void Tgridform::Status(std::string_view text) {
  status_ = Cut255(text);
  Refresh();
}

// busy_ is cleared, so the cursor is restored only once however often Show runs.
void Tgridform::Show() {
  if (busy_) ScreenCursor().Set(saved_cursor_);
  busy_ = false;
  visible_ = true;
  Refresh();
  if (view_) view_->ShowWindow();
}

// Only hides the window; the controller and its view stay in the list and can be shown again.
void Tgridform::CloseClick() {
  visible_ = false;
  if (view_) view_->HideWindow();
}

void Tgridform::ColumnResized(int col, int width) {
  // Ignoring an unchanged width keeps the version, and so the view's full reset, from moving on
  // no-op resizes.
  if (col < 0 || col >= grid_.ColCount() || grid_.ColWidth(col) == width) return;
  grid_.SetColWidth(col, width);
  Changed();
}

// The status text is the only effect; nothing is exported.
void Tgridform::JpgClick() { Status(W("ännu ej implementerat")); }

void Tgridform::HtmClick() { ExportGridHtml(Handle(), caption_, grid_); }
void Tgridform::XmlClick() { ExportGridXml(Handle(), caption_, grid_); }
void Tgridform::PdfClick() { ExportGridPdf(Handle(), caption_, grid_, FontPoints()); }

// The grid on the printer: the caption as a title, then every row in the
// small font, its cells at the widest text of their column, a row that is
// wider than the page going on over further lines; a rule under every row
// and a double rule under the headings.
void Tgridform::PrintClick() {
  const std::string& title = caption_;
  // When PrinterInit fails nothing is printed, but PrinterExit below still runs.
  if (PrinterInit(title, CurPrEnv.Printer, Handle())) {
    PrintStatus1(title);
    PrintPushFont('B');
    PrintEnsureRoom("", 1);
    PrintWriteLn(title);
    PrintPopFont();
    PrintEnsureRoom("", 1);
    PrintWriteLn("");
    PrintRule();

    const int cols = grid_.ColCount();
    const int rows = grid_.RowCount();
    // A first pass measures every column in the small font, so each column starts at the same x on
    // every row.
    std::vector<std::int32_t> widths(cols, 0);
    PrintPushFont('S');
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) widths[c] = std::max(widths[c], PrintTextWidth(grid_.Cell(c, r)));
    PrintPopFont();

    // The abort is checked before every row and every cell, so a cancel stops mid-row.
    for (int r = 0; r < rows && !PrintAborted(); ++r) {
      PrintProgress(r + 1, rows);
      PrintPushFont('S');
      PrintEnsureRoom("", 1);
      std::int32_t x = 0;
      for (int c = 0; c < cols && !PrintAborted(); ++c) {
        // A cell that would reach the page's edge goes on the next line
        // (unless it begins one: then it has the whole width).
        if (x > 0 && x + widths[c] >= PrintNetPageWidth()) {
          PrintWriteLn("");
          PrintEnsureRoom("", 1);
          x = 0;
        }
        PrintGotoX(x);
        PrintWrite(grid_.Cell(c, r));
        x += widths[c];
      }
      PrintWriteLn("");
      PrintRule();
      // Only row 0 gets the second rule; marked heading rows get one rule like any other row.
      if (r == 0) {
        PrintWriteLn("");
        PrintRule();
        PrintEnsureRoom("", 1);
      }
      PrintPopFont();
    }
    PrintClosingPictures();
  }
  PrinterExit(false);
}

// ---- The fill calls ---------------------------------------------------------------

bool GridOpen(WindowHandle owner, std::string_view title) {
  // Always succeeds. The new window becomes the fill target while the earlier ones stay listed.
  Forms().push_back(std::make_unique<Tgridform>(owner, title));
  g_filling = Forms().back().get();
  return true;
}

void GridSetCol(int col) {
  if (g_filling) g_filling->SetCol(col);
}
void GridSetRow(int row) {
  if (g_filling) g_filling->SetRow(row);
}
void GridPut(std::string_view text) {
  if (g_filling) g_filling->Put(text);
}
void GridLine(std::string_view text) {
  if (g_filling) g_filling->Line(text);
}
void GridMarkHead() {
  if (g_filling) g_filling->MarkHead();
}
void GridStatus(std::string_view text) {
  if (g_filling) g_filling->Status(text);
}
void GridShow() {
  if (g_filling) g_filling->Show();
}

Tgridform* GridFilling() { return g_filling; }

// Raw pointers that stay valid only until FreeGridForms or ResetGridForms removes their windows.
std::vector<Tgridform*> GridForms() {
  std::vector<Tgridform*> forms;
  for (const auto& f : Forms()) forms.push_back(f.get());
  return forms;
}

void FreeGridForms(WindowHandle owner) {
  auto& forms = Forms();
  // Destroying a controller also destroys its view. If the fill target goes, g_filling is cleared
  // so later fill calls do nothing.
  std::erase_if(forms, [owner](const std::unique_ptr<Tgridform>& f) {
    if (f->Owner() != owner) return false;
    if (g_filling == f.get()) g_filling = nullptr;
    return true;
  });
}

void ResetGridForms() {
  Forms().clear();
  g_filling = nullptr;
}

}  // namespace medl
