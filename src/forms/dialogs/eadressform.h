// The address dialog "adress": an address block of five lines of 22
// characters edited in a memo, OK and Cancel; and the conversion of address
// blocks between the DOS code page and Windows-1252.
//
//   TAdress a = CurInfo.adress;
//   if (EditAddress(owner, a)) CurInfo.adress = a;
//
// The memo's text has CR LF between lines (the Qt view shows them as line
// breaks) and holds at most five lines of at most 22 characters: what is
// typed beyond that is not taken in, with a beep and a word in the status
// line. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

#include "base/prsetup.h"
#include "base/services.h"
#include "forms/bases/emodal.h"
#include "model/gudefs.h"

namespace medl {

constexpr int kAddressLines = TAdress::kHigh;
constexpr std::size_t kAddressLineMax = Strng22::kCapacity;

// Each line through AnsiToOemText / OemToAnsiText, cut to 22.
void AddressToOem(TAdress& address);
void AddressToAnsi(TAdress& address);

// The memo's text of a block: the five lines, each followed by CR LF, then
// every trailing line break removed (an empty block is an empty text).
std::string AddressMemoText(const TAdress& address);
// The block a memo's text gives: trailing line breaks removed as above, the
// text cut at each CR LF into lines, lines 1 to 5 each cut to 22, further
// lines dropped.
TAdress AddressFromMemo(std::string_view text);
// The text as the memo takes it in: at most five lines of at most 22
// characters each.
std::string LimitAddressMemo(std::string_view text);
// What the status line says of a text the memo does not take in whole:
// "adressen rymmer högst 5 rader" for a sixth line, else "adressraden
// rymmer högst 22 tecken"; "" for a text it takes.
std::string AddressMemoRefusal(std::string_view text);

class AddressView : public ModalView {};

class TadressDlg : public TModalForm<TadressDlg, AddressView> {
 public:
  explicit TadressDlg(const TAdress& address);

  // ---- Events ----
  // The memo's text changed (CR LF between lines); it is limited at once,
  // and what was not taken in is told (AddressMemoRefusal).
  void MemoChanged(std::string_view text);
  // Reads the memo back into the block and closes with OK.
  void OkClick();
  void CancelClick() { Close(mr::kCancel); }

  // ---- What the view shows ----
  const std::string& MemoText() const { return memo_; }
  const std::string& StatusText() const { return status_; }
  // The memo prints as labels do: the normal font of the current label set-up.
  const FontRec& MemoFont() const;

  // The dialog's own copy of the block.
  const TAdress& adress() const { return adress_; }

 private:
  TAdress adress_;
  std::string memo_;
  std::string status_;
};

// Runs the dialog on a copy of the block; on OK the edited block is copied
// back and the answer is true, on Cancel the block stays as it was.
bool EditAddress(WindowHandle owner, TAdress& address);

}  // namespace medl
