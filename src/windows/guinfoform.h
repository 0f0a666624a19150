// The club settings dialog "klubb/förening": the club record CurInfo of a
// new or the open club (name, giro numbers and kind, the five member-fee
// categories, the default fees, the licence flag, the default badge table,
// the four address blocks and the message lines of the club's own giro
// slip, which "giro" edits in the giro slip editor). OK stores the club and
// opens its member file, or for a new club creates it; any other end puts
// the record back as it was and, when no member file is open, brings back
// the club that was open before.
//
//   ShowInfoDlg(owner, /*add=*/true, data);   // a new club: the open one is
//                                             // closed first, then defaults
//
// A fee edit reads its text as a number on every change, with the first
// "," taken as "."; a character that does not fit becomes "0" at once, with
// the text "fel vid inmatning, endast numerer och punkt tillåtna" and a
// beep, so OK always reads a number. The "0" put in is shown selected, so
// the next key replaces it: clearing an edit and typing 350 gives 350, and
// the text goes from the status line once the edit reads as typed. A
// category fee changes the category's sum (and the total) as it is typed.
//
// Texts are Windows-1252; the club's data go through the club data layer
// (clubdatalayer.h). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/services.h"
#include "forms/bases/emodal.h"
#include "model/gudefs.h"
#include "windows/clubdatalayer.h"

namespace medl {

// The input rule of a fee edit: the first "," becomes "."; while the text
// does not read as a number, its first character that does not fit becomes
// "0" (a "0" is put after a text that ends before a number: "", "-", ".").
struct FeeInput {
  std::string text;       // as it reads (with "." for ",")
  double value = 0;
  bool corrected = false;  // a character had to become "0"
  int corrected_at = -1;   // where the last "0" went (from 0), -1 none
};
FeeInput ReadFeeText(std::string_view typed);

// One item of the badge table choice: its code (mtabell) and its text.
struct BadgeTableItem {
  std::int16_t code;
  const char* text;  // UTF-8
};
const std::array<BadgeTableItem, 8>& BadgeTableItems();

// The club's giro slip texts: the nine message lines joined with CR LF
// (trailing CR LF removed), and the first four lines of the treasurer's
// address the same way.
std::string GiroMessageText(const TGiroText& lines);
std::string GiroAddressText(const TAdress& treasurer);
// The message text the slip editor gives back into the nine lines: at most
// 1,185 characters (as the slip holds), trailing CR LF removed, cut at each
// CR LF into at most nine lines of at most 30 characters; the rest of the
// text after the last CR LF is a line too. Lines not given are empty.
TGiroText GiroMessageLines(std::string_view text);

class InfoDlgView : public ModalView {};

class TInfoDlgForm : public TModalForm<TInfoDlgForm, InfoDlgView> {
 public:
  enum Edit {
    edklubb,
    edPostgiro,
    edBankgiro,
    edCat1,
    edCatAvg1 = edCat1 + kCategories,
    edElitavg = edCatAvg1 + kCategories,
    edUngdavg,
    edOtheravg,
    edStartlisteavg,
    edResultatavg,
    edKlubbadress,  // the four read-only address edits: line 1 of the block
    edStartlistemott,
    edresultatlistemott,
    edklubbkassor,
    kEdits
  };
  // The address buttons, in the order of their read-only edits.
  enum Address { klubbadressBtn, startlisteBtn, resultatBtn, kassorBtn, kAddresses };
  struct EditInfo {
    const char* name;     // the component's name
    const char* caption;  // its label (UTF-8), or ""
    int max_length;       // Windows-1252 characters
    const char* hint;     // UTF-8, or ""
  };
  static const EditInfo& Info(Edit e);
  static bool FeeEdit(Edit e) { return e >= edCatAvg1 && e <= edResultatavg; }
  static const char* AddressCaption(Address a);  // UTF-8
  static constexpr const char* kCaption = "klubb/förening";  // UTF-8

  // Init and FormCreate: tmpInfo := CurInfo, the controls filled from it.
  TInfoDlgForm(WindowHandle owner, bool Aadd, ClubDataLayer& data);

  // ---- Events ----
  // The user changed an edit: cut to its length; a fee edit by its rule.
  void SetText(Edit e, std::string_view text);
  // The view refused what was typed: a character Windows-1252 cannot hold.
  void TextRefused(Edit e);
  void rbUsePGClick();  // checks rbUsePG, unchecks rbUseBG
  void rbUseBGClick();
  void cbMedllicensClick(bool checked) { cbMedllicens = checked; }
  void comboMtabellChange(int item) { comboMtabell = item; }
  // Edits the address block in the address dialog; its edit shows line 1.
  void AddressClick(Address a);
  // The club's own giro slip in the slip editor (GiroButtonClick), where
  // only the message can be typed; what its nine lines of 30 do not hold
  // is told in the status line.
  void GiroButtonClick();
  void okButtonClick();
  void cancelButtonClick();  // closes; ShowInfoDlg puts the club back
  // Any end but OK: CurInfo := tmpInfo; with no member file open, the
  // remembered club is opened again.
  void Cancelled();

  // ---- What the view shows ----
  const std::string& Text(Edit e) const { return text_[e]; }
  // The character of the edit's text that the last change corrected, which
  // the view selects as it shows the corrected text; -1 none.
  int CorrectedAt(Edit e) const { return corrected_at_[e]; }
  const std::string& StatusText() const { return status_; }
  Edit FocusEdit() const { return focus_; }
  int FocusRequests() const { return focus_requests_; }
  WindowHandle Owner() const { return owner_; }
  bool rbUsePG = false;
  bool rbUseBG = false;
  bool cbMedllicens = false;
  int comboMtabell = -1;  // the item chosen, -1 none

  const bool adding;
  const InfoRec tmpInfo;
  // Item index and badge table code of each item of comboMtabell.
  std::array<std::pair<int, std::int16_t>, 8> vv{};

 private:
  void FeeChanged(Edit e, std::string_view typed);
  void Refuse(Edit e, std::string_view text, int beep_ms);
  void ShowAddressLines();

  WindowHandle owner_;
  ClubDataLayer& data_;
  std::array<std::string, kEdits> text_;
  std::array<int, kEdits> corrected_at_;
  std::string status_;
  Edit focus_ = edklubb;
  Edit fee_refused_ = kEdits;  // the fee edit whose text the status line corrects, if any
  int focus_requests_ = 0;
  bool club_stored_ = false;  // a new club was stored by an OK whose member file failed
};

// Runs the dialog for a new club (add) or the open one; true when it ended
// with OK. Nothing without the club register (InfoState[1] := 0). A new
// club's defaults come only after the open club's member file was closed,
// so its record is written back as that club.
bool ShowInfoDlg(WindowHandle owner, bool add, ClubDataLayer& data);

}  // namespace medl
