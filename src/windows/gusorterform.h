// The member sort dialog "sorteringsordn": edits the club's member sort
// order CurInfo.SortOrdn (one signed entry per sort field: 0 not sorted,
// the absolute value the priority, negative descending), by which the
// member pick list sorts. The ten fields stand as rows of a key/value grid,
// the sorted ones first by priority, then the others in field order; the
// user moves rows (drag, or "btnup"/"btndn") and picks each row's value from
// a drop-down. On OK the priority of a sorted field is its row's position.
//
//   if (!SortDialog(owner)) return;   // cancelled: SortOrdn as it was
//
// Texts are Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/services.h"
#include "forms/bases/emodal.h"
#include "model/gudefs.h"

namespace medl {

constexpr int kSortFields = 10;

// The names of the sort fields 1 .. 10 as the dialog shows them, ten
// characters each: "efternamn ", "förnamn   ", ... "anm.nummer".
const std::string& SortFieldName(int field);
// The three values of a row, 21 characters each: 0 "-- ingen sortering   ",
// 1 "aö alfabetisk ordning" (ascending), 2 "öa omvänd ordning    " (descending).
const std::array<std::string, 3>& SortValueTexts();

class SorterView : public ModalView {};

class TsorterDlg : public TModalForm<TsorterDlg, SorterView> {
 public:
  struct Row {
    std::string key;    // a field name
    std::string value;  // one of SortValueTexts()
  };

  // FormCreate: the rows from CurInfo.SortOrdn, ordered by priority.
  explicit TsorterDlg(WindowHandle owner = nullptr);

  // Row r (0 is the top) takes value text v (0 .. 2) from its drop-down.
  void SetValue(int r, int v);
  // The grid's own row moving: the row at `from` goes to `to`.
  void MoveRow(int from, int to);
  void SetFocusedRow(int r);
  // btnup / btndn, told apart by the button's name: the focused row and the
  // one above (below) it change places and the focus follows.
  void btnupdnClick(std::string_view button);
  // Mouse button down in the key column: the hand cursor until it is up.
  void KeyMouseDown();
  void KeyMouseUp();
  void BitBtn1Click();  // OK: SortOrdn from the rows, closes with mr::kOk
  void BitBtn2Click();  // Cancel: SortOrdn as at creation, closes with mr::kCancel

  // ---- What the view shows ----
  const std::array<Row, kSortFields>& Rows() const { return rows_; }
  int FocusedRow() const { return focused_; }
  WindowHandle Owner() const { return owner_; }

  int curcur = 0;  // the screen cursor saved while the mouse button is down
  IndexedArray<std::int32_t, 1, kSortFields> tmpSO;  // SortOrdn at creation

 private:
  WindowHandle owner_;
  std::array<Row, kSortFields> rows_;
  int focused_ = 0;
  bool mouse_down_ = false;
};

// Shows the dialog; true when it was closed with OK.
bool SortDialog(WindowHandle owner);

}  // namespace medl
