// The Qt window of the member filter dialog "filter " (gufilterform.h): the
// radio group "filter", one box per fee category, the birth-year edit, OK
// (the default button) and "Avbryt" (Escape).
#pragma once

#include <array>

#include "forms/qt/qtmodal.h"
#include "windows/gufilterform.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace medl {

class QtFilterDlg : public QtModalDialog<FilterView> {
 public:
  explicit QtFilterDlg(TFilterDlg& form);
  void Refresh() override;

 protected:
  void reject() override;  // Escape: "Avbryt"

 private:
  TFilterDlg& form_;
  std::array<QRadioButton*, 4> choices_{};
  std::array<QCheckBox*, TFilterDlg::kBoxes> boxes_{};
  QLineEdit* pnummer_ = nullptr;
};

}  // namespace medl
