/*
 * Implements the state of the pick dialog and the picker that drives it. TEPick::Init builds the
 * candidates by walking the record file in key order, then PickDlg copies them into a TEPickForm
 * and runs it modally, each line remembering its candidate's index. On OK only the candidates
 * whose lines are selected are kept, in build order, whatever order the dialog's lines stood in.
 * GetPickData then reads each kept record back through FixtSelect, so the caller finds it in the
 * current buffer.
 */
#include "forms/bases/epickform32.h"

#include <algorithm>
#include <cstdlib>

#include "base/codepage.h"
#include "base/esmall.h"
#include "forms/bases/fixtwalk.h"

namespace medl {

// ---- The dialog ---------------------------------------------------------------------

TEPickForm::TEPickForm(WindowHandle Aowner, std::string_view Aname, bool amulti, bool asorted)
    : multi(amulti), sort(asorted), xname(Aname), owner_(Aowner) {
  // No view exists yet, so the Refresh inside SetStatus does nothing here; the status shows once
  // PickDlg calls SetStatus after adding the lines.
  FormCreate();
}

void TEPickForm::FormCreate() {
  allSw = true;
  SetStatus();
}

void TEPickForm::AddLine(std::string_view text, bool selected, int item) {
  PickLine line{std::string(text), selected, item};
  auto at = lines_.end();
  if (sort) {
    // upper_bound places a new line after any equal lines, so equal texts keep the order they were
    // added in; adding "Berg" to "Alm", "Berg", "Ek" puts it between the first "Berg" and "Ek".
    at = std::upper_bound(lines_.begin(), lines_.end(), line.text,
                          [](const std::string& t, const PickLine& l) { return SwedishLess(t, l.text); });
  }
  lines_.insert(at, std::move(line));
}

int TEPickForm::SelCount() const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [](const PickLine& l) { return l.selected; }));
}

std::string TEPickForm::AllCaption() const { return allSw ? "&Alla" : "&Ingen"; }

void TEPickForm::SetStatus() {
  const int selected = SelCount();
  status_ = (selected > 0 ? IntStr(selected, 3) : std::string()) + " [" + IntStr(Count(), 3) + "]";
  Refresh();
}

void TEPickForm::SetSelected(int i, bool selected) {
  if (i < 0 || i >= Count()) return;
  // In a single-choice list every line is cleared first, so at most one stays selected;
  // deselecting a line leaves the others as they are.
  if (selected && !multi)
    for (PickLine& l : lines_) l.selected = false;
  lines_[static_cast<std::size_t>(i)].selected = selected;
}

void TEPickForm::allbtnClick() {
  if (!multi) return;
  if (!lines_.empty()) {
    // The caption only flips when there are lines, so an empty list keeps showing "&Alla".
    for (PickLine& l : lines_) l.selected = allSw;
    allSw = !allSw;
  }
  SetStatus();
}

void TEPickForm::EPickListBoxDblClick() {
  // In a multi-pick list a double click only updates the status.
  if (!multi) Close(mr::kOk);
  SetStatus();
}

void TEPickForm::EPickListBoxClick() { SetStatus(); }

void TEPickForm::okBtnClick() { Close(mr::kOk); }

void TEPickForm::cancelBtnClick() { Close(mr::kCancel); }

// ---- The picker -----------------------------------------------------------------------

TEPick::~TEPick() { eitems.clear(); }

void TEPick::Init(WindowHandle Aowner, std::string_view Aname, std::int32_t Aparam, bool amulti, bool asorted) {
  eitems.clear();
  xname = Aname;
  multi = amulti;
  sort = asorted;
  owner = Aowner;
  param = Aparam;
  OkExecute = false;
  nitems = 0;
  InitTheListData();
  PickDlg();
}

int TEPick::CheckPickItem(std::int32_t rec) {
  for (int i = 0; i < Antal(); ++i)
    if (eitems[static_cast<std::size_t>(i)].rec == rec) return i;
  return -1;
}

std::int32_t TEPick::GetPickData(int ix) {
  if (ix < 0 || ix >= Antal()) return -1;
  const std::int32_t rec = eitems[static_cast<std::size_t>(ix)].rec;
  // Only an item that has not yet been through PickDlg can still be negative, and its number is
  // handed back without the record being read.
  if (rec < 0) return rec;  // pre-selected, before the dialog made it positive
  std::int32_t read = rec;
  bool found = false;
  bool end = false;
  // Reads record `read` with RcRtn; when the data layer does not report it found, -1 ends the
  // caller's loop.
  FixtSelect(RcRtn, "", read, found, end);
  return found ? rec : -1;
}

int TEPick::CheckPickStr(std::string_view ss) {
  std::int32_t rec = 0;
  bool found = false;
  bool end = false;
  // FindRtn looks the key up and fills rec; the item's index then comes from a linear scan of
  // eitems.
  FixtSelect(FindRtn, ss, rec, found, end);
  return found ? CheckPickItem(rec) : -1;
}

void TEPick::PickDlg() {
  // With no candidates no dialog runs and OkExecute stays false from Init, so OkExec answers
  // false, just as after a cancel.
  if (nitems <= 0) return;
  TEPickForm dlg(owner, xname.view(), multi, sort);
  for (std::size_t i = 0; i < eitems.size(); ++i) {
    TPickItem& item = eitems[i];
    // A line shows selected when its record was built negative or equals param, and the abs makes
    // every record positive whatever the outcome; with param 7 and records -3, 7, 9 the lines for
    // 3 and 7 start selected.
    dlg.AddLine(item.text.view(), item.rec < 0 || item.rec == param, static_cast<int>(i));
    item.rec = std::abs(item.rec);
  }
  dlg.SetStatus();
  OkExecute = dlg.ShowModal() == mr::kOk;
  // After a cancel eitems still holds every candidate, but OkExec is false.
  if (!OkExecute) return;
  // The picked items by the places of their lines, in the order built.
  std::vector<bool> picked(eitems.size(), false);
  // The lines may be in sorted order, so ItemOf maps each selected line back to the index of its
  // candidate.
  for (int i = 0; i < dlg.Count(); ++i)
    if (dlg.Selected(i)) picked[static_cast<std::size_t>(dlg.ItemOf(i))] = true;
  std::vector<TPickItem> kept;
  for (std::size_t i = 0; i < eitems.size(); ++i)
    if (picked[i]) kept.push_back(eitems[i]);
  // nitems is left as the count found, so Alla can compare the picked count with the candidate
  // count.
  eitems = std::move(kept);
}

// Also true after a cancel or with no candidates, since eitems is then not reduced.
bool TEPick::Alla() { return Antal() == nitems; }

bool TEPick::doTheFilter() { return true; }

void TEPick::InitTheListData() {
  // The hourglass is pushed and popped around the walk, so the cursor shown before comes back.
  PushCursor();
  ScreenCursor().Set(cursor::kHourGlass);
  // Each callback runs with its record in the current buffer, which doTheFilter and FormPickStr
  // read.
  WalkKeyOrder(*this, [this](std::int32_t rec) {
    if (!doTheFilter()) return;
    eitems.push_back({FormPickStr(), rec});
    ++nitems;
  });
  PopCursor();
}

}  // namespace medl
