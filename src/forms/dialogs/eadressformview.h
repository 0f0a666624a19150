// The Qt window of the address dialog (eadressform): the memo "adressMemo"
// in the group box "adress", in the normal font of the current label set-up
// and wide enough for 22 characters, "BitBtn1" (OK), "BitBtn2" (Cancel) and
// the status bar "StatusBar1", which tells what the memo did not take in.
// Enter makes a new line in the memo; OK is a button click (or Ctrl+Enter).
#pragma once

#include "forms/dialogs/eadressform.h"
#include "forms/qt/qtmodal.h"

class QPlainTextEdit;

namespace medl {

class QtAddressDialog : public QtModalDialog<AddressView> {
 public:
  explicit QtAddressDialog(TadressDlg& form);
  void Refresh() override;

 private:
  TadressDlg& form_;
  QPlainTextEdit* memo_ = nullptr;
  StatusPanel* status_ = nullptr;
};

}  // namespace medl
