/*
 * Runs the dialog that edits CurInfo.SortOrdn, whose entry for field f is 0 when unsorted, or a
 * priority whose sign gives ascending or descending. The constructor saves the entries in tmpSO
 * and builds one row per field, holding its name and value text, in priority order. Setting values
 * and moving rows change only rows_; OK writes each row's position back as its field's priority,
 * and Cancel restores tmpSO.
 */
#include "windows/gusorterform.h"

#include <cstdlib>
#include <utility>

#include "base/codepage.h"
#include "model/gubuffers.h"

namespace medl {

namespace {

constexpr int kUnsortedOrder = 100;

enum Value { kNone = 0, kAscending = 1, kDescending = 2 };

// Text that matches none of the three value texts counts as no sorting.
int ValueIndex(std::string_view text) {
  const auto& values = SortValueTexts();
  for (int v = 0; v < 3; ++v)
    if (values[static_cast<std::size_t>(v)] == text) return v;
  return kNone;
}

}  // namespace

const std::string& SortFieldName(int field) {
  static const std::array<std::string, kSortFields> names = {
      "efternamn ", W("förnamn   "), "adress    ", "postnummer", W("födelseår "),
      "utdelnkod ", "avg.kateg.",  W("funktionär"), W("tävl.klass"), "anm.nummer"};
  // field counts from 1; at() throws for a field outside 1 to 10.
  return names.at(static_cast<std::size_t>(field - 1));
}

const std::array<std::string, 3>& SortValueTexts() {
  static const std::array<std::string, 3> values = {"-- ingen sortering   ", W("aö alfabetisk ordning"),
                                                    W("öa omvänd ordning    ")};
  return values;
}

TsorterDlg::TsorterDlg(WindowHandle owner) : owner_(owner) {
  std::array<int, kSortFields> order{};
  for (int f = kSortFields; f >= 1; --f) {
    const int entry = CurInfo.SortOrdn[f];
    tmpSO[f] = entry;
    const Value v = entry == 0 ? kNone : (entry > 0 ? kAscending : kDescending);
    rows_[static_cast<std::size_t>(f - 1)] = {SortFieldName(f), SortValueTexts()[v]};
    // An unsorted field gets 100 plus its number, above every priority, so it follows the sorted
    // rows in field order. For example, entries 3 → 1 and 1 → -2 put adress first and efternamn
    // second.
    order[static_cast<std::size_t>(f - 1)] = entry == 0 ? kUnsortedOrder + f : std::abs(entry);
  }
  // Sorted fields first by priority, then the others in field order.
  for (int i = 0; i < kSortFields - 1; ++i) {
    // An exchange sort that moves each row together with its order value.
    for (int j = i + 1; j < kSortFields; ++j) {
      if (order[static_cast<std::size_t>(j)] < order[static_cast<std::size_t>(i)]) {
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
        std::swap(rows_[static_cast<std::size_t>(i)], rows_[static_cast<std::size_t>(j)]);
      }
    }
  }
}

void TsorterDlg::SetValue(int r, int v) {
  if (r < 0 || r >= kSortFields || v < 0 || v > 2) return;
  rows_[static_cast<std::size_t>(r)].value = SortValueTexts()[static_cast<std::size_t>(v)];
}

void TsorterDlg::MoveRow(int from, int to) {
  if (from < 0 || from >= kSortFields || to < 0 || to >= kSortFields || from == to) return;
  // The rows between from and to shift one step toward from, and the moved row lands at to and
  // keeps the focus.
  const Row moved = rows_[static_cast<std::size_t>(from)];
  if (from < to) {
    for (int i = from; i < to; ++i) rows_[static_cast<std::size_t>(i)] = rows_[static_cast<std::size_t>(i + 1)];
  } else {
    for (int i = from; i > to; --i) rows_[static_cast<std::size_t>(i)] = rows_[static_cast<std::size_t>(i - 1)];
  }
  rows_[static_cast<std::size_t>(to)] = moved;
  focused_ = to;
  Refresh();
}

void TsorterDlg::SetFocusedRow(int r) {
  if (r >= 0 && r < kSortFields) focused_ = r;
}

void TsorterDlg::btnupdnClick(std::string_view button) {
  int target = focused_;
  if (button == "btnup" && focused_ > 0) target = focused_ - 1;
  if (button == "btndn" && focused_ < kSortFields - 1) target = focused_ + 1;
  // At the top or bottom row, or for any other button name, nothing moves.
  if (target == focused_) return;
  std::swap(rows_[static_cast<std::size_t>(focused_)], rows_[static_cast<std::size_t>(target)]);
  focused_ = target;
  Refresh();
}

void TsorterDlg::KeyMouseDown() {
  // The guard keeps a second press from overwriting the saved cursor with the hand cursor.
  if (mouse_down_) return;
  mouse_down_ = true;
  curcur = ScreenCursor().Get();
  ScreenCursor().Set(cursor::kHandPoint);
}

void TsorterDlg::KeyMouseUp() {
  if (!mouse_down_) return;
  mouse_down_ = false;
  ScreenCursor().Set(curcur);
}

void TsorterDlg::BitBtn1Click() {
  // A row's position from 1 becomes its field's priority, negative for descending, and the field
  // is found by the row's name text. Unsorted rows leave gaps, so sorted rows at positions 1 and 3
  // get priorities 1 and 3.
  for (int r = 1; r <= kSortFields; ++r) {
    const Row& row = rows_[static_cast<std::size_t>(r - 1)];
    for (int f = 1; f <= kSortFields; ++f) {
      if (row.key != SortFieldName(f)) continue;
      const int v = ValueIndex(row.value);
      CurInfo.SortOrdn[f] = static_cast<std::int8_t>(v == kNone ? 0 : (v == kAscending ? r : -r));
    }
  }
  Close(mr::kOk);
}

void TsorterDlg::BitBtn2Click() {
  // This puts back the entries read when the dialog was made.
  for (int f = 1; f <= kSortFields; ++f) CurInfo.SortOrdn[f] = static_cast<std::int8_t>(tmpSO[f]);
  Close(mr::kCancel);
}

bool SortDialog(WindowHandle owner) {
  TsorterDlg dlg(owner);
  // True only when the dialog closes with OK.
  return dlg.ShowModal() == mr::kOk;
}

}  // namespace medl
