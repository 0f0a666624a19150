// The giro slip dialog: one dialog for the three slip services, each with its
// own layout ("plusgiroblankett", "postgiroblankett", "bankgiro"): the
// fields of CurGiro over a picture of the pre-printed slip, OK, Cancel
// ("avbryt"), print ("utskrift") with the number of copies, a status bar.
// It edits CurGiro in place and keeps a copy for Cancel.
//
// Another window shows one slip with EditGiroSlip; the club settings dialog
// shows the club's own slip so:
//
//   TGiroRec slip = ...;                          // the club's slip
//   if (EditGiroSlip(owner, Tgirotyp::bankgiro, false, slip) == mr::kOk) ... slip holds the edit
//
// OK refuses a payee and littera that another slip of the open slip file
// holds (its key as the file stores it: GiroStoreKey; the slip being
// changed keeps its own key in the index and is passed) and giro numbers
// that fail the modulus-10 check; with no slip file open (EditGiroSlip)
// only the check digits are tested.
//
// Texts are Windows-1252; the memos' lines are separated by CR LF.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/prsetup.h"
#include "base/services.h"
#include "base/ulktypes.h"
#include "forms/labels/egiro.h"
#include "forms/bases/emodal.h"

namespace medl {

// The edit controls of a slip dialog.
enum class GiroEdit : std::uint8_t {
  kReferens,
  kTillG,
  kMottagare,
  kLnr,
  kEgetKonto,
  kText,     // the message memo
  kAddress,  // the address memo
  kAmount,   // whole kronor
  kCopies,   // copies to print, 1 .. 99
};
inline constexpr int kGiroEdits = 9;

// What sets the three dialogs apart.
struct GiroDlgLayout {
  Tgirotyp kind;
  const char* caption;
  const char* hint;            // the dialog's own hint ("" for none)
  bool has_referens;           // only the postgiro slip prints a reference
  bool big_tillg;              // TillG in the big font
  int amount_max;
  bool zero_amount_stored;     // a zero amount is stored as "0", not as empty
  // The component names of the controls, by GiroEdit; nullptr: no control.
  std::array<const char*, kGiroEdits> names;
  const char* ok_name;
  const char* cancel_name;
};

// The layout of a kind's dialog: plusgiro, postgiro and bankgiro have one;
// nullptr for the others.
const GiroDlgLayout* GiroDialogLayout(Tgirotyp kind);

class GiroDlgView : public ModalView {};

class TGiroDlg : public TModalForm<TGiroDlg, GiroDlgView> {
 public:
  static constexpr int kCopiesMax = 99;

  // The dialog of a kind (GiroDialogLayout; a kind without one is edited in
  // its family's layout and printed in its own), on CurGiro. own: the
  // record of the slip being changed (0 for a new one or none).
  TGiroDlg(WindowHandle owner, Tgirotyp kind, std::int32_t own = 0);

  // Every control but the message memo disabled (print and copies too); the
  // message memo has the focus.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }

  // ---- Events ----
  // A control's text changed (the amount and the copies as their numbers);
  // it is limited to what the control takes, which is what its field
  // stores. A memo's text cut so is told in the status line with a beep.
  void EditChanged(GiroEdit edit, std::string_view text);
  void BitBtn1Click();      // OK ("okBtn" in the bankgiro dialog)
  void BitBtn2Click();      // Cancel
  void btnUtskriftClick();  // print the copies asked for; the dialog stays

  // ---- What the view shows ----
  const GiroDlgLayout& Layout() const { return *layout_; }
  Tgirotyp Kind() const { return kind_; }  // the kind it prints
  // The control's text (numbers in decimal).
  std::string EditText(GiroEdit edit) const;
  int Amount() const { return amount_; }
  int Copies() const { return copies_; }
  bool ReadOnly() const { return read_only_; }
  bool Enabled(GiroEdit edit) const { return !read_only_ || edit == GiroEdit::kText; }
  bool PrintEnabled() const { return !read_only_; }
  // The label set-up's big or normal font, as the control shows its text.
  const FontRec& EditFont(GiroEdit edit) const;
  // The text limit of a text control (0 for the numbers).
  static std::size_t EditLimit(GiroEdit edit);
  const std::string& StatusText() const { return status_; }

 private:
  void TakeFields();
  bool Refuse(const std::string& text);

  Tgirotyp kind_;
  const GiroDlgLayout* layout_;
  TGiroRec tmpGiro;
  std::int32_t own_;
  WindowHandle owner_;
  std::array<std::string, kGiroEdits> texts_{};
  int amount_ = 0;
  int copies_ = 1;
  bool read_only_ = false;
  std::string status_;
};

// Shows one slip in the dialog of its kind: CurGiro := rec, the dialog
// (readOnly: only the message text can change), then rec := CurGiro, which
// the dialog changed on OK and left as it was on Cancel. The result is the
// modal result (mr::kOk = 1); a kind without a dialog (postgiro1,
// bankgiro1) shows nothing and gives 0.
int EditGiroSlip(WindowHandle owner, Tgirotyp kind, bool readOnly, TGiroRec& rec);

}  // namespace medl
