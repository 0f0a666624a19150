// The member dialog "medlemsregister": one member, the current buffer
// CurMedl, edited in place; Cancel (and any other end but OK: Escape, the
// window's frame) puts back the copy taken when the dialog was made. The
// member register (gumedlreg) runs it around its store.
//
//   TmedlDlg dlg(owner, adding, rec);   // tmpMedl := CurMedl, the edits filled
//   if (dlg.Run() == mr::kOk) ...       // CurMedl holds the edited member
//
// Leaving a name, the address or the personal number rebuilds the sort key
// (MedlKey: the names and the address in proper case in CurMedl, the edits
// keep what was typed) and shows it. OK refuses a key another member has:
// it asks the member layer (MedlKeyExists) for members other than the one
// being changed, whose own key stays in the index while the dialog is
// open. Then the other edits are stored with their number checks; a bad
// number keeps the dialog open with its text in the status bar and the
// focus on its edit.
//
// The personal number edit takes the 12-digit form too ("19850312-1234" or
// "198503121234"); it is stored, and shown once the edit is left, in the
// field's own form "850312-1234". Any other text longer than the field's 11
// characters is refused at OK, never cut. So is a 12-digit number whose
// birth date lies after today (a typo: "20250101" would read as 1925); one
// whose century the field's own form cannot keep (born a hundred years ago
// or more: "19250101" reads as 2025 in 2026) is told at OK, and a second OK
// stores it so.
//
// Texts are Windows-1252; an edit holds at most its field's width in
// Windows-1252 characters (the personal number edit 13): what is typed
// beyond it is not taken in, and the status line says so. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/services.h"
#include "forms/bases/emodal.h"
#include "model/gudefs.h"

namespace medl {

class MedlDlgView : public ModalView {};

class TmedlDlg : public TModalForm<TmedlDlg, MedlDlgView> {
 public:
  // The edits, in tab order.
  enum Field {
    edSoftnr,
    edSortordn,
    edFirstname,
    edLastname,
    edPersonnr,
    edAdress,
    edPostnummer,
    edAdrOrt,
    edTfn,
    edMail,
    edFunkt,
    edKod,
    edAvgkod,
    edAktiv,
    edSportIdNr,
    edEmitnr,
    edRanking,
    edRankingPoints,
    kFields
  };
  struct FieldInfo {
    const char* name;   // the component's name
    const char* label;  // UTF-8
    int max_length;     // Windows-1252 characters the edit takes: the field's width (see edPersonnr)
    bool history;       // has the history popup
    bool upper;         // the edit forces upper case
    const char* hint;   // UTF-8
  };
  static const FieldInfo& Info(Field f);
  static constexpr const char* kCaption = "medlemsregister";
  static constexpr const char* kFormHint =
      "högerklicka med musen i aktuellt fält för att kopiera in fält från föregående inmatningsformulär";

  // Init: adding := Aadd, tmpMedl := CurMedl, the edits filled from CurMedl.
  // own: the record of the member being changed (0 when adding).
  TmedlDlg(WindowHandle owner, bool Aadd, std::int32_t own = 0);

  // Shows the dialog; any end but OK restores CurMedl from tmpMedl.
  int Run();

  // ---- Events ----
  // The user changed an edit: its text is cut to the field's width (and
  // TextTooLong told), and the edits that force upper case are upper-cased
  // by the program's table.
  void SetText(Field f, std::string_view text);
  // The user left an edit (edFirstnameExit .. edAdressExit rebuild the key).
  void FieldExit(Field f);
  // The view refused what was typed: a character Windows-1252 cannot hold.
  void TextRefused(Field f);
  // The view took in only what the field's width holds of what was typed
  // or pasted: "fel vid inmatning, fältet rymmer högst N tecken".
  void TextTooLong(Field f);
  void BitBtn1Click();  // OK
  void BitBtn2Click();  // Cancel: CurMedl := tmpMedl
  // The history popup of an edit (PopupMenu1Popup): its current text (tag
  // 0), then the field of history copies 1..5 that are not empty (the fee
  // code edit: the names of the club's fee categories 1..5). Empty for the
  // edits without a popup.
  struct HistoryItem {
    std::string caption;
    int tag = 0;
  };
  std::vector<HistoryItem> PopupMenu1Popup(Field f) const;
  // PopupMenuItemsClick: the item's caption replaces the edit's text.
  void PopupMenuItemsClick(Field f, std::string_view caption);

  // ---- What the view shows ----
  const std::string& Text(Field f) const { return text_[f]; }
  const std::string& StatusText() const { return status_; }
  // The edit to focus, and a count that grows with every request.
  Field FocusField() const { return focus_; }
  int FocusRequests() const { return focus_requests_; }
  WindowHandle Owner() const { return owner_; }

  const bool adding;
  const MedlRec tmpMedl;
  const std::int32_t own;

 private:
  void FillFields();
  // Names, address and personal number into CurMedl, the key rebuilt.
  void UpdateSortKey();
  // The other edits into CurMedl; false after a bad number (its text and
  // focus are those of the last failing edit).
  bool StoreFields();
  void Refuse(Field f, std::string_view text);
  void Focus(Field f);
  // OK's check of the personal number: the text of its refusal, or "" when
  // it is taken. A text the field cannot hold is refused; of a number typed
  // in the 12-digit form, a birth date after today, and the first time a
  // century the field's own form cannot keep.
  std::string PersnrRefusal();

  WindowHandle owner_;
  std::array<std::string, kFields> text_;
  std::string status_;
  Field focus_ = edSoftnr;
  int focus_requests_ = 0;
  std::string persnr_typed_;  // the 12-digit form typed last ("" when the edit took another)
  std::string persnr_told_;   // the one whose lost century OK has told
};

// The dialog's texts: the duplicate key, a personal number the field
// cannot hold, a birth date after today, a birth year the field's own form
// reads as read_year, and text typed beyond an edit's width.
std::string DuplicateKeyText(std::string_view key);
std::string PersnrErrorText();
std::string PersnrLaterText();
std::string PersnrCenturyText(std::int32_t read_year);
std::string FieldWidthText(int max_length);

}  // namespace medl
