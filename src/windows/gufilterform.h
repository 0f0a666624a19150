// The member filter dialog "filter ": edits the club's stored member filter
// in CurInfo (the fee categories ticked, the two flags "aktiva medlemmar"
// and "funktionärer", and the birth-year condition persfilter, such as
// ">55"), which MedlFilterMatch applies. CurInfo is written only on OK, and
// then every field is written whatever the radio choice: ticked categories
// and a birth-year condition stay in force under any choice; choosing
// "kategorier" or "personnummer" only clears the two flags.
//
//   if (!FilterDialog(owner)) return;   // cancelled: nothing changed
//
// Texts are Windows-1252.
#pragma once

#include <array>
#include <string>

#include "base/services.h"
#include "forms/bases/emodal.h"

namespace medl {

class FilterView : public ModalView {};

class TFilterDlg : public TModalForm<TFilterDlg, FilterView> {
 public:
  // The items of rgFilter, in order.
  enum Choice { kKategorier = 0, kAktivaMedlemmar = 1, kFunktionarer = 2, kPersonnummer = 3 };
  static constexpr int kBoxes = 5;

  // FormCreate: the boxes, the choice and the edit from CurInfo.
  explicit TFilterDlg(WindowHandle owner = nullptr);

  void BitBtn1Click();  // OK: writes CurInfo and closes with mr::kOk
  void BitBtn2Click();  // Cancel: closes with mr::kCancel

  // ---- What the view shows and the user changes ----
  int rgFilter = kAktivaMedlemmar;  // the resource's choice
  std::array<std::string, kBoxes> cbCaption;  // cb1 .. cb5: the fee codes of categories 1 .. 5
  std::array<bool, kBoxes> cbChecked{};
  std::string pnummer;  // the birth-year condition as typed

  WindowHandle Owner() const { return owner_; }

 private:
  WindowHandle owner_;
};

// The captions of the radio items ("kategorier", "aktiva medlemmar",
// "funktionärer", "personnummer") and texts of the window.
const std::array<std::string, 4>& FilterChoiceTexts();

// Shows the dialog; true when it was closed with OK.
bool FilterDialog(WindowHandle owner);

}  // namespace medl
