// The pick list: the user picks one or several records of a record file from
// a list, and the picker then hands the picked records to its caller one by
// one. TEPick is a plain object, not a window: creating it builds the list of
// candidates, shows the dialog "välj" (TEPickForm) when there is anything to
// pick, and keeps only the picked items, in the order they were built.
// Subclasses decide which records are candidates, how each is shown and how
// a record is read (the member and competition pick lists, gupick32).
//
//   auto pick = TMedlPick::InitM(owner, "medlemslista", false, true, ...);  // runs the dialog
//   if (!pick->OkExec()) return;                 // cancelled, or nothing picked
//   for (int i = 0; pick->GetPickData(i) >= 0; ++i) {
//     ... CurMedl holds picked member i ...
//   }
//   // pick->Antal() picked of pick->nitems candidates; pick->Alla(): all of them
//
// Picks are kept by their place in the list, so two candidates with the same
// text are told apart. An item built with a negative record number shows
// selected and is read with the positive number.
//
// Creation has two phases (building the list calls the virtual operations,
// which a constructor cannot): a subclass's factory constructs it and then
// calls Init, which is the Part's constructor.
//
// Texts are Windows-1252. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ulktypes.h"
#include "forms/bases/emodal.h"
#include "isam/efiler.h"

namespace medl {

// One candidate.
struct TPickItem {
  allStrng text;     // the line shown
  std::int32_t rec;  // its record; negative: shown selected (the number is its absolute value)
};

// What the dialog shows: it pulls caption, lines, their selection, the
// caption and state of "&Alla" and the status text from its form in
// Refresh, and forwards every user event.
class PickFormView : public ModalView {};

// The dialog "välj": the candidates in a list with "&Alla"/"&Ingen", OK and
// "Avbryt".
class TEPickForm : public TModalForm<TEPickForm, PickFormView> {
 public:
  // Init: stores owner, caption, multi and sorted, then creates the form.
  TEPickForm(WindowHandle Aowner, std::string_view Aname, bool amulti, bool asorted);

  // Adds the line of candidate `item` at the end (or at its place in the
  // Swedish order when sorted).
  void AddLine(std::string_view text, bool selected, int item);

  // ---- Events ----
  // Selects every line (or none, the next time); the caption alternates
  // "&Alla" and "&Ingen". Only with multi.
  void allbtnClick();
  // In a single-choice list closes the dialog with OK; shows the status.
  void EPickListBoxDblClick();
  // Shows the status (the list's click is not connected to it).
  void EPickListBoxClick();
  void okBtnClick();      // closes with mr::kOk
  void cancelBtnClick();  // closes with mr::kCancel
  // The user's selection: in a single-choice list selecting a line
  // deselects the others.
  void SetSelected(int i, bool selected);

  // The selected count right-aligned in 3 (left out when none), " [", the
  // count of lines in 3 and "]": "  2 [ 14]".
  void SetStatus();

  // ---- What the view shows ----
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int i) const { return lines_.at(static_cast<std::size_t>(i)).text; }
  bool Selected(int i) const { return lines_.at(static_cast<std::size_t>(i)).selected; }
  // The candidate that line i shows.
  int ItemOf(int i) const { return lines_.at(static_cast<std::size_t>(i)).item; }
  int SelCount() const;
  std::string AllCaption() const;  // "&Alla" or "&Ingen"
  bool AllEnabled() const { return multi; }
  const std::string& StatusText() const { return status_; }
  WindowHandle Owner() const { return owner_; }

  bool multi;
  bool sort;
  allStrng xname;   // the caption
  bool allSw = true;  // what "&Alla" does next: true selects all

 protected:
  void FormCreate();

 private:
  struct PickLine {
    std::string text;
    bool selected = false;
    int item = 0;
  };
  WindowHandle owner_;
  std::vector<PickLine> lines_;
  std::string status_;
};

class TEPick {
 public:
  virtual ~TEPick();
  TEPick(const TEPick&) = delete;
  TEPick& operator=(const TEPick&) = delete;

  // ---- Virtual operations, in the order of their slots ----
  // (0, the constructor, is Init below.)
  // 1. The index of the item of record rec, else -1.
  virtual int CheckPickItem(std::int32_t rec);
  // 2. Reads the record of item ix into the current buffer and answers its
  //    number; -1 when ix is no item or the record cannot be read.
  virtual std::int32_t GetPickData(int ix);
  // 3. The index of the item of the record found by key ss, else -1.
  virtual int CheckPickStr(std::string_view ss);
  // 4. Shows the dialog when there are candidates; on OK keeps the picked
  //    items only.
  virtual void PickDlg();
  // 5. Every candidate is still in the list.
  virtual bool Alla();
  // 6. Whether the record read is a candidate: always.
  virtual bool doTheFilter();
  // 7. Builds the candidates: every record in key order that passes
  //    doTheFilter, with its FormPickStr.
  virtual void InitTheListData();
  // 8. The line of the record in the current buffer.
  virtual allStrng FormPickStr() = 0;
  // 9. One access of the data layer (the seek convention of gumedlfile.h).
  virtual void FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                          bool& FileEnd) = 0;

  // Closed with OK and something picked.
  bool OkExec() const { return OkExecute && Antal() > 0; }
  // The items in the list: the candidates, after OK the picked ones.
  int Antal() const { return static_cast<int>(eitems.size()); }

  bool OkExecute = false;  // the dialog was closed with OK
  bool multi = false;      // several lines may be picked
  bool sort = false;       // the dialog's list is sorted (no caller asks for it)
  allStrng xname;          // the dialog's caption
  WindowHandle owner = nullptr;
  std::vector<TPickItem> eitems;
  std::int32_t nitems = 0;  // candidates found (not reduced by picking)
  std::int32_t param = 0;   // record pre-selected in the dialog

 protected:
  TEPick() = default;
  // The constructor's work: stores the values, builds the candidates
  // (InitTheListData) and runs the dialog (PickDlg).
  void Init(WindowHandle Aowner, std::string_view Aname, std::int32_t Aparam, bool amulti, bool asorted);
};

}  // namespace medl
