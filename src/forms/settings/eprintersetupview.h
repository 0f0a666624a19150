// The Qt window of the printer set-up dialog "välj skrivare"
// (eprintersetup.h): the printer "printers" and its paper "papers" in two
// lists, the orientation "portrait" ("stående") or "landscape"
// ("liggande"), the dialog's note "note" (word-wrapped, so that a paper a
// printer does not take is told whole), OK "BitBtn1" and Cancel "BitBtn2".
#pragma once

#include "forms/qt/qtmodal.h"
#include "forms/settings/eprintersetup.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace medl {

class QtPrinterSetupDlg : public QtModalDialog<PrinterSetupView> {
 public:
  explicit QtPrinterSetupDlg(TPrinterSetupDlg& form);
  void Refresh() override;

 private:
  TPrinterSetupDlg& form_;
  QComboBox* printers_ = nullptr;
  QComboBox* papers_ = nullptr;
  QRadioButton* portrait_ = nullptr;
  QRadioButton* landscape_ = nullptr;
  QLabel* note_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace medl
