// What the two entry grids share (the grid of individual entries,
// guanmform1, and the grid of team entries, gulagform1): cells kept by
// column kind and row, the column order kept in the club record (entry c of
// the order bytes is the kind physical column c shows, column 0 being the
// fixed column of row numbers), the current cell, the five status panels,
// and the editor's round trip: the editor opens with the text the grid
// gives for the cell and its text reaches the grid once, when it changed.
//
//   TanmDlg1 grid(owner);                     // a grid over CurAnm's entries
//   grid.EditorOpened(col, 3);                // the editor's text; panels set
//   grid.EditorClosed(col, 3, "H21");         // applied to entry 3 at once
//   grid.ColumnMoved(4, 1);                   // the order bytes follow
//
// Texts are Windows-1252. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/bases/emodal.h"

namespace medl {

// What a grid's window shows: it pulls cells, captions, widths, looks,
// panels and the current cell from its grid in Refresh and forwards the
// user's events.
class AnmGridView : public ModalView {};

// How a cell is painted.
enum class CellLook : std::uint8_t {
  kPlain,
  kPlus,     // green: the entry stays
  kMinus,    // red: the entry goes at OK
  kTooltip,  // the tooltip colour: the cell cannot be chosen
};

// One column kind: its caption (UTF-8 source), its width in characters, its
// edit mask in the grid's own notation ("000:00;1; ": a 0 is a digit, # a
// digit or sign, then whether literals are kept and the blank character; ""
// for none) and the hint shown while it is edited (UTF-8 source).
struct GridKind {
  const char* caption;
  int width;
  const char* mask;
  const char* hint;
};

// The Qt input mask of an edit mask: every digit position may stay empty
// (so a number typed in part can be left), the literals stay, and the blank
// character is kept: "000:00;1; " gives "000:00; ". Empty for none.
std::string InputMaskOf(std::string_view edit_mask);

// Key numbers of the keys the grids answer (the Win32 virtual keys).
namespace vk {
constexpr int kSpace = 32;
constexpr int kDelete = 46;
}  // namespace vk

// "fel i inmatningen, tider (MMM:SS,MM:SS)"
std::string GridInputErrorText();

// Whether a cell holds nothing but blanks.
bool BlankCell(std::string_view text);
// A cell read as a 16-bit number (a place or a number of starters): true
// when the whole text is one and fits. value receives what was read up to
// a bad character when that fits 16 bits, and stays as it was otherwise.
bool ReadInt16(std::string_view text, std::int16_t& value);

class TAnmGrid {
 public:
  static constexpr int kPanels = 5;

  virtual ~TAnmGrid() = default;

  // ---- Layout -----------------------------------------------------------------
  int ColCount() const { return static_cast<int>(order_count_); }  // the fixed column included
  int RowCount() const { return rows_ + 1; }                         // the heading row included
  // The kind physical column col shows.
  int KindAt(int col) const;
  // The physical column of a kind: the last column 1 .. ColCount()-1 whose
  // order entry is the kind, else the kind itself.
  int ColumnOf(int kind) const;
  std::string Caption(int col) const;  // Windows-1252
  int WidthChars(int col) const;
  // The text of a cell (row 1 .. RowCount()-1, column 1 .. ColCount()-1).
  const std::string& Cell(int col, int row) const;
  // The cell of a kind, by row.
  const std::string& KindCell(int kind, int row) const;

  // Whether row holds an entry (its name is not empty).
  virtual bool Present(int row) const = 0;
  virtual CellLook Look(int col, int row) const;
  // Whether the cell may be chosen, and whether typing opens an editor on it.
  virtual bool Selectable(int col, int row) const;
  virtual bool Editable(int col, int row) const { return Selectable(col, row); }
  // The Qt input mask of the cell's editor ("" none).
  virtual std::string EditMask(int col, int row) const;
  // The hint of a row's cells (the entry's name), "" for none.
  virtual std::string RowHint(int row) const = 0;

  // ---- Events -----------------------------------------------------------------
  // An editor opens on the cell: its text (and the panels are set). On a
  // cell that is not Editable no editor opens: its text is returned, and
  // the close that follows changes nothing.
  std::string EditorOpened(int col, int row);
  // The editor closes with text: applied when it differs from the text the
  // editor opened with (an editor left unchanged changes nothing). Only the
  // editor that is open closes, once: a close of any other cell, or a
  // second close, changes nothing.
  void EditorClosed(int col, int row, std::string_view text);
  // The user made the cell current: its row and column into panels 0 and 2.
  void CellChosen(int col, int row);
  // A key released over the current cell.
  virtual void KeyUp(int key);
  // The column at physical place `from` was moved to place `to` (both 1 ..
  // ColCount()-1); the columns between shift by one, and so do the order
  // bytes.
  void ColumnMoved(int from, int to);
  virtual void BitBtn1Click() = 0;  // OK
  virtual void BitBtn2Click() = 0;  // Cancel

  // ---- State the view shows -----------------------------------------------------
  const std::string& Panel(int i) const { return panels_.at(static_cast<std::size_t>(i)); }
  int CurrentCol() const { return col_; }
  int CurrentRow() const { return row_; }
  int TopRow() const { return top_; }
  // Grows each time the grid wants the editor opened on the current cell
  // (and the focus in the grid).
  int EditorRequests() const { return editor_requests_; }

 protected:
  // kinds: the kinds by number; rows: data rows; order: the order bytes in
  // the club record (kinds.size() of them are checked: any outside the
  // kinds, a duplicate, or a fixed column that is not kind 0 resets them to
  // 0, 1, 2 ...); saved: how many order bytes Cancel writes back.
  TAnmGrid(std::span<const GridKind> kinds, int rows, std::int8_t* order, std::size_t saved);

  // Typing: the text of an editor on the cell, and the change it makes.
  virtual std::string GetEditText(int col, int row) = 0;
  virtual void SetEditText(int col, int row, std::string_view text) = 0;
  virtual void RefreshView() = 0;

  std::string& MutableCell(int kind, int row);
  void SetPanel(int i, std::string text) { panels_.at(static_cast<std::size_t>(i)) = std::move(text); }
  // The hint of the cell's kind into panel 4 (Windows-1252).
  void ShowKindHint(int col);
  // Makes the cell current, the top row three rows above it (at least 1)
  // and asks for the editor there.
  void FocusCell(int col, int row);
  // OK's refusal of bad numbers: a beep, the text in panel 4, the editor on
  // the last bad cell.
  void ShowInputError(int col, int row);
  // The order bytes as they were when the grid was made (Cancel).
  void RestoreOrder();
  // Every cell of a row emptied.
  void ClearRowCells(int row);

 private:
  std::size_t CellIndex(int kind, int row) const;

  std::span<const GridKind> kinds_;
  int rows_;
  std::int8_t* order_;
  std::size_t order_count_;
  std::vector<std::int8_t> saved_order_;
  std::vector<std::string> cells_;
  std::string outside_;
  std::array<std::string, kPanels> panels_;
  int col_ = 1;
  int row_ = 1;
  int top_ = 1;
  int editor_requests_ = 0;
  // The editor that is open: its cell and the text it opened with.
  int editor_col_ = -1;
  int editor_row_ = -1;
  std::string editor_text_;
};

}  // namespace medl
