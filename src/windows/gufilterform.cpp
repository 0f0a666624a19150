/*
 * Loads the filter dialog's state from CurInfo when it is built and writes it back only when OK is
 * clicked. FilterDialog runs it modally and reports whether OK closed it.
 */
#include "windows/gufilterform.h"

#include "base/codepage.h"
#include "model/gubuffers.h"

namespace medl {

const std::array<std::string, 4>& FilterChoiceTexts() {
  static const std::array<std::string, 4> texts = {"kategorier", "aktiva medlemmar", W("funktionärer"),
                                                   "personnummer"};
  return texts;
}

TFilterDlg::TFilterDlg(WindowHandle owner) : owner_(owner) {
  bool any_ticked = false;
  for (int i = 0; i < kBoxes; ++i) {
    const CategoryRec& cat = CurInfo.Category[i + 1];
    cbCaption[static_cast<std::size_t>(i)] = cat.Name.str();
    cbChecked[static_cast<std::size_t>(i)] = cat.filter;
    any_ticked = any_ticked || cat.filter;
  }
  // Each later condition overrides the earlier.
  if (any_ticked) rgFilter = kKategorier;
  if (CurInfo.xfilter[1]) rgFilter = kAktivaMedlemmar;
  if (CurInfo.xfilter[2]) rgFilter = kFunktionarer;
  if (!CurInfo.persfilter.empty()) rgFilter = kPersonnummer;
  pnummer = CurInfo.persfilter.str();
}

void TFilterDlg::BitBtn1Click() {
  for (int i = 0; i < kBoxes; ++i) CurInfo.Category[i + 1].filter = cbChecked[static_cast<std::size_t>(i)];
  CurInfo.xfilter[1] = rgFilter == kAktivaMedlemmar;
  CurInfo.xfilter[2] = rgFilter == kFunktionarer;
  // Cut to Strng_3's capacity so that the stored string can hold it.
  CurInfo.persfilter = pnummer.substr(0, Strng_3::kCapacity);
  Close(mr::kOk);
}

void TFilterDlg::BitBtn2Click() { Close(mr::kCancel); }

bool FilterDialog(WindowHandle owner) {
  TFilterDlg dlg(owner);
  return dlg.ShowModal() == mr::kOk;
}

}  // namespace medl
