// The Qt window of the club settings dialog "klubb/förening" (guinfoform.h):
// the club's name, the giro numbers with their "använd" choices and the
// giro button, the five fee categories (code and fee), the default fees,
// the licence box, the badge table choice, the four address buttons with
// the first line of each block, OK "okButton" (the default button), Cancel
// "cancelButton" (Escape) and the status bar "StatusBar1".
#pragma once

#include <array>

#include "forms/qt/qtmodal.h"
#include "windows/guinfoform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace medl {

class QtInfoDlg : public QtFormDialog<InfoDlgView> {
 public:
  explicit QtInfoDlg(TInfoDlgForm& form);
  void Refresh() override;

  QLineEdit* Edit(TInfoDlgForm::Edit e) const { return edits_[e]; }

 protected:
  void reject() override;  // Escape: Cancel

 private:
  // The edit of e (a child of parent, or of the dialog), connected to the form.
  QLineEdit* NewEdit(TInfoDlgForm::Edit e, QWidget* parent = nullptr);

  TInfoDlgForm& form_;
  std::array<QLineEdit*, TInfoDlgForm::kEdits> edits_{};
  QRadioButton* use_pg_ = nullptr;
  QRadioButton* use_bg_ = nullptr;
  QCheckBox* licens_ = nullptr;
  QComboBox* mtabell_ = nullptr;
  StatusPanel* status_ = nullptr;
};

}  // namespace medl
