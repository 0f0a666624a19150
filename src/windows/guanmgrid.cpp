/*
 * Implements what both entry grids share: cells kept by kind in one flat vector, the physical
 * columns mapped to kinds through the club's order bytes, and an editor round trip keyed to the
 * open cell and its opening text. The view calls EditorOpened, EditorClosed, CellChosen and
 * ColumnMoved; these end in RefreshView when they change something, so the window pulls the new
 * state. InputMaskOf and ReadInt16 serve the subclasses' masks and numbers.
 */
#include "windows/guanmgrid.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "base/codepage.h"
#include "base/esmall.h"

namespace medl {

// Trace of "000:00;1; ": end is 6, the mask is "000:00", the second ';' is at 8, and blank is the
// character at 9. Each 0 stays '0', and ':' is copied, giving "000:00; ".
std::string InputMaskOf(std::string_view edit_mask) {
  if (edit_mask.empty()) return {};
  const std::size_t end = edit_mask.find(';');
  const std::string_view mask = edit_mask.substr(0, end);
  char blank = ' ';
  if (end != std::string_view::npos) {
    const std::size_t second = edit_mask.find(';', end + 1);
    // With nothing after the second ';', the blank stays a space.
    if (second != std::string_view::npos && second + 1 < edit_mask.size()) blank = edit_mask[second + 1];
  }
  static constexpr std::string_view kQtSpecial = "AaNnXx90DdHhBb#><!{}[]\\;";
  std::string qt;
  for (const char c : mask) {
    if (c == '0' || c == '9') qt += '0';
    else if (c == '#') qt += '#';
    else {
      // A character Qt treats as a mask code is escaped so it shows as a literal.
      if (kQtSpecial.find(c) != std::string_view::npos) qt += '\\';
      qt += c;
    }
  }
  return qt + ";" + blank;
}

std::string GridInputErrorText() { return "fel i inmatningen, tider (MMM:SS,MM:SS)"; }

bool BlankCell(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool ReadInt16(std::string_view text, std::int16_t& value) {
  std::int32_t v = 0;
  const bool number = ReadInt(text, v);
  // The range is checked apart from the read, so a partly read text that fits still reaches value,
  // while "70000" leaves value untouched.
  const bool fits = v >= INT16_MIN && v <= INT16_MAX;
  if (fits) value = static_cast<std::int16_t>(v);
  return number && fits;
}

// saved_order_ is copied in the initializer, before the check below, so RestoreOrder writes back
// the bytes as they were found. cells_ holds rows + 1 rows per kind, the heading row 0 included.
TAnmGrid::TAnmGrid(std::span<const GridKind> kinds, int rows, std::int8_t* order, std::size_t saved)
    : kinds_(kinds),
      rows_(rows),
      order_(order),
      order_count_(kinds.size()),
      saved_order_(order, order + saved),
      cells_(kinds.size() * static_cast<std::size_t>(rows + 1)) {
  std::set<int> seen;
  bool valid = order_[0] == 0;
  for (std::size_t c = 0; c < order_count_ && valid; ++c) {
    const int kind = order_[c];
    valid = kind >= 0 && kind < static_cast<int>(order_count_) && seen.insert(kind).second;
  }
  if (!valid)
    for (std::size_t c = 0; c < order_count_; ++c) order_[c] = static_cast<std::int8_t>(c);
}

int TAnmGrid::KindAt(int col) const {
  if (col < 0 || col >= ColCount()) return -1;
  return order_[col];
}

int TAnmGrid::ColumnOf(int kind) const {
  int found = kind;
  // The search starts at 1 because column 0 is the fixed row-number column.
  for (int c = 1; c < ColCount(); ++c)
    if (order_[c] == kind) found = c;
  return found;
}

std::string TAnmGrid::Caption(int col) const {
  const int kind = KindAt(col);
  return kind < 0 ? std::string() : W(kinds_[static_cast<std::size_t>(kind)].caption);
}

int TAnmGrid::WidthChars(int col) const {
  const int kind = KindAt(col);
  return kind < 0 ? 0 : kinds_[static_cast<std::size_t>(kind)].width;
}

std::size_t TAnmGrid::CellIndex(int kind, int row) const {
  // cells_.size() means no cell. Otherwise cells are kind-major: with 200 rows, kind 2 row 5 is
  // 2*201+5 = 407.
  if (kind < 0 || kind >= ColCount() || row < 0 || row > rows_) return cells_.size();
  return static_cast<std::size_t>(kind) * static_cast<std::size_t>(rows_ + 1) + static_cast<std::size_t>(row);
}

const std::string& TAnmGrid::Cell(int col, int row) const { return KindCell(KindAt(col), row); }

const std::string& TAnmGrid::KindCell(int kind, int row) const {
  static const std::string none;
  const std::size_t i = CellIndex(kind, row);
  return i < cells_.size() ? cells_[i] : none;
}

std::string& TAnmGrid::MutableCell(int kind, int row) {
  const std::size_t i = CellIndex(kind, row);
  if (i < cells_.size()) return cells_[i];
  outside_.clear();  // a cell outside the grid keeps nothing
  return outside_;
}

CellLook TAnmGrid::Look(int col, int row) const {
  // Only kind 1 of a present row is coloured: "-" red, anything else green.
  if (KindAt(col) != 1 || !Present(row)) return CellLook::kPlain;
  return Cell(col, row) == "-" ? CellLook::kMinus : CellLook::kPlus;
}

bool TAnmGrid::Selectable(int, int) const { return true; }

std::string TAnmGrid::EditMask(int, int) const { return {}; }

std::string TAnmGrid::EditorOpened(int col, int row) {
  // A cell that takes no typing gets no editor: what would be typed there
  // could never be kept.
  if (!Editable(col, row)) {
    editor_col_ = editor_row_ = -1;
    return Cell(col, row);
  }
  editor_col_ = col;
  editor_row_ = row;
  // The opening text is kept so EditorClosed can tell whether anything changed.
  editor_text_ = GetEditText(col, row);
  RefreshView();
  return editor_text_;
}

void TAnmGrid::EditorClosed(int col, int row, std::string_view text) {
  // Only the open editor hands its text over, and only once.
  if (col != editor_col_ || row != editor_row_) return;
  editor_col_ = editor_row_ = -1;
  if (text == editor_text_) return;
  SetEditText(col, row, text);
  RefreshView();
}

void TAnmGrid::CellChosen(int col, int row) {
  // The fixed column 0 and the heading row 0 never become current.
  if (col < 1 || col >= ColCount() || row < 1 || row > rows_) return;
  col_ = col;
  row_ = row;
  SetPanel(0, IntStr(row, 3));
  SetPanel(2, IntStr(col, 3));
  RefreshView();
}

void TAnmGrid::KeyUp(int) {}

void TAnmGrid::ColumnMoved(int from, int to) {
  if (from < 1 || to < 1 || from >= ColCount() || to >= ColCount() || from == to) return;
  const std::int8_t moved = order_[from];
  // from 2 to 5: the kinds at 3..5 move to 2..4 and the moved kind lands at 5. From 5 to 2,
  // copy_backward shifts 2..4 to 3..5.
  if (from < to) std::copy(order_ + from + 1, order_ + to + 1, order_ + from);
  else std::copy_backward(order_ + to, order_ + from, order_ + from + 1);
  order_[to] = moved;
  RefreshView();
}

void TAnmGrid::ShowKindHint(int col) {
  const int kind = KindAt(col);
  SetPanel(4, kind < 0 ? std::string() : W(kinds_[static_cast<std::size_t>(kind)].hint));
}

void TAnmGrid::FocusCell(int col, int row) {
  col_ = std::clamp(col, 1, ColCount() - 1);
  row_ = std::clamp(row, 1, rows_);
  // Row 10 gives top row 7; rows 1 to 4 give top row 1.
  top_ = std::max(1, row_ - 3);
  // The view compares this counter with the last one it saw to know when to open the editor.
  ++editor_requests_;
}

void TAnmGrid::ShowInputError(int col, int row) {
  Pip();
  SetPanel(4, GridInputErrorText());
  FocusCell(col, row);
  RefreshView();
}

void TAnmGrid::RestoreOrder() { std::copy(saved_order_.begin(), saved_order_.end(), order_); }

void TAnmGrid::ClearRowCells(int row) {
  for (int kind = 0; kind < ColCount(); ++kind) MutableCell(kind, row).clear();
}

}  // namespace medl
