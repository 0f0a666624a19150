// The result grid window: every screen list of the program is shown in one.
// A list fills a new window cell by cell while it is hidden, then shows it;
// from the window the user prints the grid or writes it as an HTML page, an
// XML file with its XSL style sheet, or a PDF file.
//
//   if (!GridOpen(owner, AppName + ": medlemsrapport: " + club + " " + date)) return;
//   GridPut("Lnr"); GridPut("Efternamn"); GridLine("");   // row 0: the column headings
//   for (...) { GridPut(IntStr(nr, 0)); GridPut(name); GridLine(""); }
//   GridMarkHead();                                        // the row under the cursor repeats the headings
//   GridStatus("Antal: " + IntStr(n, 3));
//   GridShow();
//
// Measures: a cell holds one blank, its text and three blanks; a column is as
// wide (in pixels) as its widest cell in the grid's font, times the grid
// scale / 100, and never narrower than it was (64 pixels at first, scaled).
// The grid starts with 5 columns and 5 rows and follows the fill cursor
// once it passes column 2 or row 3: then it has one empty column right of
// the widest line and one empty row below the last; the exports include them.
//
// The window is modeless, unlike the windows of emodal.h: a list is filled
// and shown, and the user may keep several open beside the main window. So
// it keeps their split without the modal loop: Tgridform is the controller
// (plain C++, driven by tests without a display), GridFormView what it asks
// of its window; the view is made by the maker installed for Tgridform
// (SetViewMaker<Tgridform>, as for the modal windows) when GridOpen makes
// the window. Without a maker the window has no view (headless): everything
// but the showing works, and texts are measured at 6 pixels per character.
//
// Texts are Windows-1252. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/services.h"
#include "forms/bases/emodal.h"

namespace medl {

namespace gridform {
constexpr int kMinWidth = 625;  // the window's minimum size at scale 100
constexpr int kMinHeight = 526;
constexpr int kColWidth = 64;   // a new column's width at scale 100
constexpr int kRowHeight = 24;  // a row's height at scale 100
constexpr int kFontPoints = 8;  // the grid's font at scale 100
constexpr int kStartCols = 5;   // the grid before the cursor passes column 2 or row 3
constexpr int kStartRows = 5;
constexpr int kHeads = 512;      // marked heading rows kept
constexpr int kHeadlessCharWidth = 6;
}  // namespace gridform

// The grid scale of a new window: FormScale, or 8/10 of it (rounded) when
// FormScale is above 100.
int GridScale(int form_scale);

// The cells of a grid, its dimensions, column widths and heading rows.
class GridDocument {
 public:
  explicit GridDocument(int col_width = gridform::kColWidth);

  int ColCount() const { return col_count_; }
  int RowCount() const { return row_count_; }
  // Columns keep their widths and cells when the count shrinks; new ones
  // are as wide as a new column.
  void SetColCount(int count);
  void SetRowCount(int count);

  // Empty outside the grid.
  const std::string& Cell(int col, int row) const;
  // Nothing outside the grid.
  void SetCell(int col, int row, std::string text);

  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  // The sum of the widths of the first `count` columns.
  int WidthOfCols(int count) const;

  // Row 0 always is a heading row, and so is every row marked. Entries
  // 1 .. 512 of the table are used; a mark beyond them takes the last.
  void MarkHead(int row);
  bool IsHead(int row) const;
  int HeadCount() const { return head_count_; }

 private:
  int col_count_ = gridform::kStartCols;
  int row_count_ = gridform::kStartRows;
  int new_col_width_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<int> widths_;
  std::array<int, gridform::kHeads + 1> heads_{};
  int head_count_ = 0;
};

// What the grid window asks of its view.
class GridFormView {
 public:
  virtual ~GridFormView() = default;
  // Shows the controller's state as it is now (caption, cells, widths,
  // status text, the busy cursor).
  virtual void Refresh() = 0;
  // Shows the window, modeless and in front; hides it.
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  // The window, as the owner of dialogs and print jobs.
  virtual WindowHandle Handle() { return nullptr; }
  // The width in pixels of a text in the grid's font at scale 100.
  virtual int TextWidth(std::string_view text) = 0;
};

class Tgridform {
 public:
  using View = GridFormView;

  // A hidden window with the caption (cut to 255), the fill cursor at
  // column 0, row 0, and the busy cursor on. Its view comes from the maker
  // installed for Tgridform, if any.
  Tgridform(WindowHandle owner, std::string_view caption);
  ~Tgridform();
  Tgridform(const Tgridform&) = delete;
  Tgridform& operator=(const Tgridform&) = delete;

  // ---- Filling ----
  void SetCol(int col);
  void SetRow(int row);
  // One blank + text (cut to 255) + three blanks into the cell under the
  // cursor, widening its column; the cursor moves one column on.
  void Put(std::string_view text);
  // Put(text) unless it is empty; then column 0 of the next row.
  void Line(std::string_view text);
  void MarkHead() { grid_.MarkHead(yy_); }
  void Status(std::string_view text);
  // Ends the filling: the busy cursor off, the window shown.
  void Show();

  // ---- Events ----
  void CloseClick();  // "stäng": hides the window
  void PrintClick();  // "skriv"
  void HtmClick();    // "htm"
  void XmlClick();    // "xml/xslt"
  void PdfClick();    // "pdf"
  void JpgClick();    // "jpg": not built ("ännu ej implementerat")
  // The user dragged a column to this width.
  void ColumnResized(int col, int width);
  // The user closed the window by its frame.
  void WindowClosed() { visible_ = false; }

  // ---- What the view shows ----
  const std::string& Caption() const { return caption_; }
  const std::string& StatusText() const { return status_; }
  const GridDocument& Grid() const { return grid_; }
  // Grows with every change of the cells, dimensions or widths.
  std::uint64_t Version() const { return version_; }
  int Scale() const { return scale_; }
  // The grid's font in points (the PDF export's size too).
  int FontPoints() const;
  int RowHeight() const;
  bool Busy() const { return busy_; }
  bool Visible() const { return visible_; }
  int CursorCol() const { return xx_; }
  int CursorRow() const { return yy_; }
  WindowHandle Owner() const { return owner_; }
  // The window (nullptr without a view).
  WindowHandle Handle() const { return view_ ? view_->Handle() : nullptr; }
  View* view() const { return view_.get(); }

 private:
  int TextWidth(std::string_view text);
  void Changed() { ++version_; }
  void Refresh() {
    if (view_) view_->Refresh();
  }

  WindowHandle owner_;
  std::string caption_;
  std::string status_;
  int scale_;
  GridDocument grid_;
  int xx_ = 0, yy_ = 0;
  int maxx_ = 2, maxy_ = 3;
  int saved_cursor_ = cursor::kDefault;
  bool busy_ = true;
  bool visible_ = false;
  std::uint64_t version_ = 0;
  std::unique_ptr<View> view_;
};

// ---- The fill calls: they act on the window made by the last GridOpen ---------

// Makes a new grid window with the title as caption; the windows made
// before stay as they are. True when the window exists.
bool GridOpen(WindowHandle owner, std::string_view title);
void GridSetCol(int col);
void GridSetRow(int row);
void GridPut(std::string_view text);
void GridLine(std::string_view text);
void GridMarkHead();
void GridStatus(std::string_view text);
void GridShow();

// The window the fill calls act on (nullptr before the first GridOpen).
Tgridform* GridFilling();
// Every grid window made, oldest first.
std::vector<Tgridform*> GridForms();
// Destroys the grid windows of an owner; the Qt view calls it when the
// owner's window goes.
void FreeGridForms(WindowHandle owner);
// Destroys every grid window (for tests).
void ResetGridForms();

}  // namespace medl
