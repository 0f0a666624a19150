// The register window: the records of one record file as a sorted list, with
// new, change, delete and print. The base knows nothing of the records: each
// list line carries the record's number (a Ttherec), and the data are reached
// only through the virtual operations below, which a register overrides for
// its own file and its own edit dialog (members, competitions, labels, giro
// slips).
//
// The base settles the order of the calls around the edit dialog: nothing
// reaches the file while the dialog is open, so the record stays found
// under its key however the program ends meanwhile; OK stores it in one
// step (AddRecSelect), Cancel, an exception or any other end stores
// nothing. A uniqueness test in the dialog therefore meets the record's own
// key and must pass it: the dialog is told the record it changes (rec of
// DoTheDialog) and looks only for other records with the key. Afterwards
// the key is in the index exactly once, whether the dialog was confirmed,
// cancelled, left by an exception or its store failed. A failed store adds
// no line; a failed delete keeps the line and the key.
//
//   class TLabelReg : public TERegFormDlg {
//    public:
//     TLabelReg(WindowHandle owner, std::string owner_caption)
//         : TERegFormDlg(owner, std::move(owner_caption)) { Caption = "etiketter"; }
//    protected:
//     allStrng FormRegStr() override { return CurEtikett.Name.view(); }
//     bool CheckBeforeAdding() override { ClearEtikett(); return EtikettCount() >= 299; }
//     void DoTheDialog(bool add, int ix, std::int32_t rec) override {
//       TEtikettDlg dlg(rec);                 // takes its copy of the buffer for Cancel
//       RunEditDialog(add, ix, rec, [&] { return dlg.ShowModal(); });
//     }
//     void FixtSelect(FixtRtnTypes m, std::string_view k, std::int32_t& rc, bool& exst,
//                     bool& end) override { EtikettSeek(m, k.substr(0, 30), rc, exst, end); }
//     void PutRecSelect(std::int32_t rec) override { EtikettUpdate(rec); }
//     void AddRecSelect(bool recs, std::int32_t& rec) override { EtikettStore(recs, rec); }
//     void DelRecSelect(FixtRtnTypes m, std::string_view k, std::int32_t rec, bool recs) override {
//       EtikettDelete(m, k.substr(0, 30), rec, recs);
//     }
//   };
//   // Creation has two phases (the list is filled through the virtual
//   // operations, which a constructor cannot call): Create does both.
//   auto reg = TERegFormDlg::Create<TLabelReg>(owner, main_caption);
//   reg->ShowModal();
//
// What a register's data layer must do (the seek convention of gumedlfile.h):
//   FixtSelect    ClearRtn, NextRtn until FileEnd (a walk in key order), and
//                 RcRtn: record Rc into the current buffer; Exst when a live
//                 record was read. The base passes RcRtn with the line's text,
//                 which the layers ignore.
//   AddRecSelect  recs true: add the buffer as a new record with its key (dRec
//                 receives the number); recs false: rewrite record dRec from
//                 the buffer, its key in the index replaced by the one built
//                 afresh in the same step (a key already there is not added
//                 twice; a record without one gets it). IsamOK after it
//                 tells whether it worked; a failed rewrite leaves the
//                 record and its old key as they were.
//   DelRecSelect  remove record dRec's key, and with recs the record; a key
//                 that is not there makes it fail and change nothing. The
//                 base calls it with recs true only.
//   PutRecSelect  rewrite record dRec, index untouched (for the register's
//                 own use; the base never calls it).
// Messages of the data layer reach the status line through MsgBuf; when a
// failing call leaves none, the base writes one with the engine's error text.
//
// Texts are Windows-1252. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ulktypes.h"
#include "forms/bases/emodal.h"
#include "isam/efiler.h"

namespace medl {

// The object of a list line: the record number of its record.
class Ttherec {
 public:
  explicit Ttherec(std::int32_t Arec) { Init(Arec); }
  void Init(std::int32_t Arec) { rec = Arec; }
  std::int32_t rec = 0;
};

// What the register window shows: it pulls everything from its form in
// Refresh (caption, lines, selection, focus, status text, multi) and
// forwards every user event to it.
class RegFormView : public ModalView {};

class TERegFormDlg : public TModalForm<TERegFormDlg, RegFormView> {
 public:
  // Makes a register and fills its list (both phases of creation).
  template <class Register, class... Args>
  static std::unique_ptr<Register> Create(Args&&... args) {
    auto reg = std::make_unique<Register>(std::forward<Args>(args)...);
    reg->FormCreate();
    return reg;
  }
  ~TERegFormDlg() override;

  // ---- Virtual operations, in the order of their slots ----------------------
  // 1. New (add) or change the topmost selected (or the focused) line.
  virtual void EditEntry(bool add);
  // 2. Deletes the selected lines; 2 when none is selected, else IsamOK of
  //    the last deletion.
  virtual std::uint8_t EraseEntry();
  // 3. The list line of the record in the current buffer.
  virtual allStrng FormRegStr() = 0;
  // 4. True refuses a new record ("full"); prepares the buffer for one.
  virtual bool CheckBeforeAdding();
  // 5. Opens the print job: title = owner caption + ": " + Caption.
  virtual bool StartPrint();
  // 6. Closes it: PrinterExit(false).
  virtual void StopPrint();
  // 7. The printed line: FormRegStr.
  virtual allStrng FormPrintStr();
  // 8. Prints one record at character column 5, with progress p of n.
  virtual void DoThePrint(int p, int n);
  // 9. Called with the record in the buffer; false keeps it.
  virtual bool CheckBeforeDeleting();
  // 10. The register's edit dialog on the buffer, run with RunEditDialog (or
  //     DoTheDialogJob1, the dialog, DoTheDialogJob2). ix is the line being
  //     changed (-1 when adding), rec its record (0 when adding), whose own
  //     key the dialog's uniqueness test passes.
  virtual void DoTheDialog(bool add, int ix, std::int32_t rec) = 0;
  // 11 .. 14. The data layer (see above).
  virtual void FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                          bool& FileEnd) = 0;
  virtual void PutRecSelect(std::int32_t dRec) = 0;
  virtual void AddRecSelect(bool recs, std::int32_t& dRec) = 0;
  virtual void DelRecSelect(FixtRtnTypes delRtn, std::string_view sStri, std::int32_t dRec, bool recs) = 0;

  // ---- Around the edit dialog ----------------------------------------------------
  // Before the dialog shows. The record's key stays in the index and
  // nothing is written: true, the dialog may show (a register that cannot
  // show it passes mr::kCancel to Job2).
  bool DoTheDialogJob1(bool add, std::int32_t rec);
  // After it, with its modal result: only OK stores, a change by rewriting
  // record rec (its old key replaced by the new one in that step), a new
  // record by adding it. On OK the list shows the stored record's line,
  // focused and selected (when adding, alone selected). A store that fails
  // adds no line (rec becomes 0 when adding); a change's line shows the
  // record as stored.
  void DoTheDialogJob2(bool add, int ix, int ret, std::int32_t& rec);
  // Job1, show() when it may (else the result is mr::kCancel), Job2.
  template <class Show>
  void RunEditDialog(bool add, int ix, std::int32_t rec, Show&& show) {
    const int ret = DoTheDialogJob1(add, rec) ? show() : mr::kCancel;
    DoTheDialogJob2(add, ix, ret, rec);
  }

  // ---- Events of the window --------------------------------------------------------
  void ERegListBoxClick();            // the counts into the status line
  void ERegFrameDlgnewbtnClick();     // "&Ny"
  void ERegFrameDlgchangebtnClick();  // "&Ändra", and a double click on the list
  void ERegFrameDlgdeletebtnClick();  // "&Radera"
  void ERegFrameDlgprintbtnClick();   // "S&kriv"
  void closebtnClick();               // "&Stäng", Escape and Enter: closes with mr::kOk
  // The user's selection: line i selected or not; the focused line (-1 none).
  void SetSelected(int i, bool selected);
  void SetItemIndex(int i);

  // ---- What the view shows ---------------------------------------------------------
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int i) const { return lines_.at(static_cast<std::size_t>(i)).text; }
  // The record number of line i's object; nothing when the line has none.
  std::optional<std::int32_t> LineRec(int i) const;
  bool Selected(int i) const { return lines_.at(static_cast<std::size_t>(i)).selected; }
  // The line of record rec, -1 when none shows it.
  int LineOf(std::int32_t rec) const;
  int SelCount() const;
  int ItemIndex() const { return item_index_; }
  const std::string& StatusText() const { return status_; }
  const std::string& OwnerCaption() const { return owner_caption_; }
  WindowHandle Owner() const { return owner_; }
  bool multi = true;               // several lines may be selected
  std::string Caption = "register";  // set by each register

 protected:
  // owner: the window the register is shown over; owner_caption: its
  // caption (the print job's title begins with it).
  TERegFormDlg(WindowHandle owner, std::string owner_caption);

  // Fills the list from the file and shows the message text. Create calls it.
  void FormCreate();
  // The status line shows MsgBuf when it differs from the last message shown
  // by any window.
  void ShowMessageText();

 private:
  struct RegLine {
    std::string text;
    std::unique_ptr<Ttherec> obj;
    bool selected = false;
  };
  int AddLine(std::string text, std::int32_t rec);
  void RemoveLine(int i);
  // After a failed store or delete: record rec as stored stored again (so
  // its key is in the index, whatever the data layer left) and its line
  // showing it. False when the record cannot be read.
  bool ShowStored(std::int32_t rec);
  // A failed data call whose layer left no message: text + the engine's
  // error text into the status line. Always beeps.
  void ReportFailure(const MyMsgStrng& before, std::string_view text);

  WindowHandle owner_;
  std::string owner_caption_;
  std::vector<RegLine> lines_;
  int item_index_ = -1;
  std::string status_;
};

}  // namespace medl
