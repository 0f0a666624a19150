// The Qt window of the member dialog "medlemsregister" (gumedlform.h): the
// labelled edits in tab order (the number "edSoftnr", focused at the start,
// and the read-only key "edSortordn" on the tooltip colour are passed by
// the Tab key), the history popup on a right click into an edit that has
// one, OK "BitBtn1" (the default button), Cancel "BitBtn2" (Escape) and the
// status bar "StatusBar1".
#pragma once

#include <array>

#include "forms/qt/qtmodal.h"
#include "windows/gumedlform.h"

class QLineEdit;
class QPoint;

namespace medl {

class QtMedlDlg : public QtFormDialog<MedlDlgView> {
 public:
  explicit QtMedlDlg(TmedlDlg& form);
  void Refresh() override;

  QLineEdit* Edit(TmedlDlg::Field f) const { return edits_[f]; }
  // The history popup of an edit, at pos in the edit (a right click).
  void ShowHistoryPopup(TmedlDlg::Field f, const QPoint& pos);

 protected:
  void reject() override;  // Escape: Cancel

 private:

  TmedlDlg& form_;
  std::array<QLineEdit*, TmedlDlg::kFields> edits_{};
  StatusPanel* status_ = nullptr;
};

}  // namespace medl
