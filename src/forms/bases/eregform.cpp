/*
 * Keeps the register window's list as a vector of lines sorted by SwedishLess, each holding its
 * text, a Ttherec with the record number and a selection flag, plus one focused index that every
 * insert and removal shifts so it stays on the same line. FormCreate fills the list by a key-order
 * walk through the register's FixtSelect. Edit, delete and print then read each record again by
 * number with RcRtn before acting on it. Stores and deletes go through AddRecSelect and
 * DelRecSelect, and their IsamOK decides whether a line is added, removed or redrawn from the
 * stored record. The status text reaches the view only through Refresh.
 */
#include "forms/bases/eregform.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "forms/print/ewrite32.h"
#include "forms/bases/fixtwalk.h"
#include "model/gufileio.h"

namespace medl {

namespace {

// Character column at which DoThePrint starts each printed line.
constexpr int kPrintColumn = 5;
// When printing, the line text is cut to this many characters before it is passed to FixtSelect.
constexpr std::size_t kPrintKeyChars = 30;

}  // namespace

TERegFormDlg::TERegFormDlg(WindowHandle owner, std::string owner_caption)
    : owner_(owner), owner_caption_(std::move(owner_caption)) {}

TERegFormDlg::~TERegFormDlg() { lines_.clear(); }

void TERegFormDlg::FormCreate() {
  // The walk reads the whole file, so the hourglass is pushed around it and PopCursor restores the
  // cursor that was there before.
  PushCursor();
  ScreenCursor().Set(cursor::kHourGlass);
  // Each visited record is already in the buffer, so FormRegStr renders that record's line.
  WalkKeyOrder(*this, [this](std::int32_t rec) { AddLine(FormRegStr().str(), rec); });
  ShowMessageText();
  PopCursor();
}

void TERegFormDlg::ShowMessageText() {
  // MsgBuf and ShownMsg are shared, so a message another window already showed is not repeated
  // here; only a new one replaces the status text.
  if (MsgBuf == ShownMsg) return;
  ShownMsg = MsgBuf;
  status_ = MsgBuf.str();
  Refresh();
}

// ---- Lines ------------------------------------------------------------------------

int TERegFormDlg::AddLine(std::string text, std::int32_t rec) {
  // upper_bound places a new line after any equal texts, so equal lines keep their insertion
  // order; inserting "b" into [a, b, c] gives index 2.
  const auto at = std::upper_bound(lines_.begin(), lines_.end(), text, [](const std::string& t, const RegLine& l) {
    return SwedishLess(t, l.text);
  });
  const int i = static_cast<int>(at - lines_.begin());
  lines_.insert(at, RegLine{std::move(text), std::make_unique<Ttherec>(rec), false});
  // An insert at or above the focused line pushes it down one, so the focus stays on the same
  // record; with focus 2 and an insert at 2, the focus becomes 3.
  if (item_index_ >= i) ++item_index_;
  return i;
}

void TERegFormDlg::RemoveLine(int i) {
  lines_.erase(lines_.begin() + i);
  // Removing the focused line clears the focus, and lines below it move up, so a focus past i
  // drops by one.
  if (item_index_ == i) item_index_ = -1;
  else if (item_index_ > i) --item_index_;
}

std::optional<std::int32_t> TERegFormDlg::LineRec(int i) const {
  // at() throws std::out_of_range for an index outside the list.
  const RegLine& line = lines_.at(static_cast<std::size_t>(i));
  if (!line.obj) return std::nullopt;
  return line.obj->rec;
}

int TERegFormDlg::LineOf(std::int32_t rec) const {
  // Linear scan: the first line showing the record wins.
  for (int i = 0; i < Count(); ++i)
    if (LineRec(i) == rec) return i;
  return -1;
}

int TERegFormDlg::SelCount() const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [](const RegLine& l) { return l.selected; }));
}

void TERegFormDlg::SetSelected(int i, bool selected) {
  if (i < 0 || i >= Count()) return;
  // In single-selection mode, selecting a line clears every other line and moves the focus to it;
  // deselecting never moves the focus.
  if (selected && !multi) {
    for (RegLine& l : lines_) l.selected = false;
    item_index_ = i;
  }
  lines_[static_cast<std::size_t>(i)].selected = selected;
}

// Any index out of range, including -1 for no row, becomes -1.
void TERegFormDlg::SetItemIndex(int i) { item_index_ = i >= 0 && i < Count() ? i : -1; }

// ---- The key protocol ----------------------------------------------------------------

void TERegFormDlg::ReportFailure(const MyMsgStrng& before, std::string_view text) {
  // StatusFailure gets the message state from before the call so it can tell whether the data
  // layer left a message of its own.
  Pip();
  StatusFailure(before, text);
  // A failure is shown even when the same one was shown before.
  ShownMsg = MsgBuf;
  // The view picks this status up at its next Refresh.
  status_ = MsgBuf.str();
}

bool TERegFormDlg::ShowStored(std::int32_t rec) {
  std::int32_t read = rec;
  bool found = false;
  bool end = false;
  // Reads the record by its number under RcRtn, so no key text is needed.
  FixtSelect(RcRtn, "", read, found, end);
  if (!found) return false;
  // Stored again as it stands: a layer that left its key out puts it in.
  std::int32_t written = rec;
  // A rewrite with recs false builds the record's key afresh in the index; a copy is passed so rec
  // is left as it is.
  AddRecSelect(false, written);
  // Removing the line and adding it again lets its text and sorted place follow the record as
  // stored, while its selection and focus carry over.
  if (const int i = LineOf(rec); i >= 0) {
    const bool selected = Selected(i);
    const bool focused = item_index_ == i;
    RemoveLine(i);
    const int at = AddLine(FormRegStr().str(), rec);
    lines_[static_cast<std::size_t>(at)].selected = selected;
    if (focused) item_index_ = at;
  }
  return true;
}

// Nothing is written before the dialog, so the record stays under its key and the dialog may
// always show.
bool TERegFormDlg::DoTheDialogJob1(bool, std::int32_t) { return true; }

void TERegFormDlg::DoTheDialogJob2(bool add, int ix, int ret, std::int32_t& rec) {
  if (ret != mr::kOk) return;  // nothing was written: the record and its key are as they were
  // The message state before the store lets ReportFailure tell whether the layer left a message.
  const MyMsgStrng before = MsgBuf;
  if (!add) {
    std::int32_t written = rec;
    AddRecSelect(false, written);
    // A failed rewrite stores the record again as it stands and redraws its line, so its key stays
    // in the index once.
    if (!IsamOK) {
      ReportFailure(before, "registerposten kunde ej sparas! ");
      ShowStored(rec);
      return;
    }
    // ix may not show rec any more, for example after ShowStored moved lines, so the line is then
    // found again by record.
    if (ix < 0 || ix >= Count() || LineRec(ix) != rec) ix = LineOf(rec);
    if (ix >= 0) RemoveLine(ix);
  } else {
    AddRecSelect(true, rec);
    if (!IsamOK) {
      ReportFailure(before, "registerposten kunde ej sparas! ");
      // No record was added, so rec goes back to 0 and no line is added.
      rec = 0;
      return;
    }
    // A new record becomes the only selected line.
    for (RegLine& l : lines_) l.selected = false;
  }
  // The buffer holds the record as just stored, so the line is built from it and then focused and
  // selected.
  const int i = AddLine(FormRegStr().str(), rec);
  item_index_ = i;
  lines_[static_cast<std::size_t>(i)].selected = true;
}

// ---- Virtual operations -----------------------------------------------------------

void TERegFormDlg::EditEntry(bool add) {
  if (add) {
    // True from CheckBeforeAdding refuses the new record with a beep and a status message, and the
    // dialog never opens.
    if (CheckBeforeAdding()) {
      Pip();
      status_ = W("maxantalet uppnått kan ej addera registerpost!");
      Refresh();
      return;
    }
    DoTheDialog(true, -1, 0);
  } else {
    // With multi selection the topmost selected line is changed, not the focused one.
    int ix = item_index_;
    if (multi) {
      ix = -1;
      for (int i = 0; i < Count() && ix < 0; ++i)
        if (lines_[static_cast<std::size_t>(i)].selected) ix = i;
    }
    if (ix >= 0 && ix < Count()) {
      if (const std::optional<std::int32_t> line_rec = LineRec(ix)) {
        std::int32_t rec = *line_rec;
        bool found = false;
        bool end = false;
        // The record is read by number into the buffer before the dialog; a line whose record
        // cannot be read opens no dialog.
        FixtSelect(RcRtn, Line(ix), rec, found, end);
        if (found) DoTheDialog(false, ix, rec);
      }
    }
  }
  Refresh();
  ShowMessageText();
}

std::uint8_t TERegFormDlg::EraseEntry() {
  // 2 when nothing is selected, else IsamOK of the last delete attempted, 1 or 0; records skipped
  // by a failed read or by CheckBeforeDeleting leave it unchanged.
  std::uint8_t result = 2;
  if (SelCount() > 0) {
    // The selected lines as counted at the start, by their records (a line
    // whose record stays may move when it is shown anew).
    std::vector<std::int32_t> chosen;
    for (int i = 0; i < Count(); ++i)
      if (Selected(i) && LineRec(i)) chosen.push_back(*LineRec(i));
    std::vector<std::int32_t> deleted;
    for (const std::int32_t rec : chosen) {
      // Each record's line is looked up again, since ShowStored after an earlier failure may have
      // moved it.
      const int i = LineOf(rec);
      if (i < 0) continue;
      std::int32_t read = rec;
      bool found = false;
      bool end = false;
      FixtSelect(RcRtn, Line(i), read, found, end);
      // A record that cannot be read, or that CheckBeforeDeleting keeps, is deselected and left
      // alone.
      if (!found || !CheckBeforeDeleting()) {
        SetSelected(LineOf(rec), false);
        continue;
      }
      const MyMsgStrng before = MsgBuf;
      DelRecSelect(RcRtn, "", rec, true);
      result = IsamOK ? 1 : 0;
      if (IsamOK) {
        deleted.push_back(rec);
        continue;
      }
      // The record stays: so do its line and the line's object, and its key.
      ReportFailure(before, "registerposten kunde ej raderas! ");
      SetSelected(LineOf(rec), false);
      ShowStored(rec);
    }
    // Lines of deleted records are removed only after every chosen record has been tried.
    for (const std::int32_t rec : deleted)
      if (const int i = LineOf(rec); i >= 0) RemoveLine(i);
    Refresh();
  }
  ShowMessageText();
  return result;
}

bool TERegFormDlg::CheckBeforeAdding() { return true; }

bool TERegFormDlg::StartPrint() {
  // Cut to kTextMax characters; owner "Medlem" and Caption "etiketter" give "Medlem: etiketter".
  const std::string title = (owner_caption_ + ": " + Caption).substr(0, kTextMax);
  if (!PrinterInit(title, CurPrEnv.Printer, Handle())) return false;
  PrintStatus1(title);
  PrintTitle(title);
  PrintRule();
  return true;
}

void TERegFormDlg::StopPrint() { PrinterExit(false); }

allStrng TERegFormDlg::FormPrintStr() { return FormRegStr(); }

void TERegFormDlg::DoThePrint(int p, int n) {
  const allStrng text = FormPrintStr();
  PrintProgress(p, n);
  // Makes sure the page has room for one more line before the tab and the write.
  PrintEnsureRoom("", 1);
  PrintTab(kPrintColumn);
  PrintWriteLn(text.view());
}

bool TERegFormDlg::CheckBeforeDeleting() { return true; }

// ---- Events ------------------------------------------------------------------------

void TERegFormDlg::ERegListBoxClick() {
  // Total lines, then selected lines in brackets, each by IntStr with width 4.
  status_ = IntStr(Count(), 4) + " [" + IntStr(SelCount(), 4) + "]";
  Refresh();
}

void TERegFormDlg::ERegFrameDlgnewbtnClick() { EditEntry(true); }

void TERegFormDlg::ERegFrameDlgchangebtnClick() { EditEntry(false); }

void TERegFormDlg::ERegFrameDlgdeletebtnClick() { EraseEntry(); }

void TERegFormDlg::ERegFrameDlgprintbtnClick() {
  // Nothing prints without a selection; StopPrint runs even when StartPrint failed.
  if (SelCount() > 0) {
    if (StartPrint()) {
      const int n = Count();
      // p is the line's 1-based place among all n lines, not among the selected ones, so progress
      // may jump.
      for (int i = 0; i < n && !PrintAborted(); ++i) {
        if (!lines_[static_cast<std::size_t>(i)].selected || !LineRec(i)) continue;
        std::int32_t rec = *LineRec(i);
        bool found = false;
        bool end = false;
        // The record is read again by number so that FormPrintStr sees its data.
        FixtSelect(RcRtn, Line(i).substr(0, kPrintKeyChars), rec, found, end);
        if (found) DoThePrint(i + 1, n);
      }
    }
    StopPrint();
  }
  ShowMessageText();
}

void TERegFormDlg::closebtnClick() { Close(mr::kOk); }

}  // namespace medl
