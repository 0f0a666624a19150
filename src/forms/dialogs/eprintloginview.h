// The Qt window of the login dialog (eprintlogin): the prompt "Label1",
// the edits "EditUser" and "EditPassword" (its characters hidden),
// "BitBtn1" (OK, the default), "BitBtn2" (Cancel) and the status bar
// "StatusBar1".
#pragma once

#include "forms/dialogs/eprintlogin.h"
#include "forms/qt/qtmodal.h"

class QLineEdit;

namespace medl {

class StatusPanel;

class QtPrintLoginDlg : public QtModalDialog<PrintLoginView> {
 public:
  explicit QtPrintLoginDlg(TPrintLoginDlg& form);
  void Refresh() override;

 private:
  TPrintLoginDlg& form_;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  StatusPanel* status_ = nullptr;
};

}  // namespace medl
