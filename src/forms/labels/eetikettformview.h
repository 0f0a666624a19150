// The Qt window of the label dialog (eetikettform): the memo "etikettMemo"
// in the label set-up's normal font, the picture "Image1" (a click chooses a
// picture), the number of labels "Edit1" with "S&kriv" ("printbtn"), "OK"
// ("BitBtn1"), "Cancel" ("BitBtn2") and the status bar "StatusBar1". Enter
// makes a new line in the memo; Ctrl+Enter is OK.
#pragma once

#include "forms/labels/eetikettform.h"
#include "forms/qt/qtmodal.h"

class QLabel;
class QPlainTextEdit;
class QSpinBox;

namespace medl {

class QtEtikettDlg : public QtModalDialog<EtikettDlgView> {
 public:
  explicit QtEtikettDlg(TEtikettDlg& form);
  void Refresh() override;
  void reject() override;  // Escape and the window's close: Cancel

 private:
  TEtikettDlg& form_;
  QPlainTextEdit* memo_ = nullptr;
  QLabel* picture_ = nullptr;
  QSpinBox* copies_ = nullptr;
  StatusPanel* status_ = nullptr;
};

}  // namespace medl
