// The Qt window of the competition dialog "tävlingsregister" (gutvlform.h):
// name and organiser, the four date rows with their picker buttons, the
// check boxes, the badge table "comtabell", the organiser's giro and
// address, the fees, the web page with "www", the entry buttons "anmäl" and
// "laganmäl" with the entries picture, OK (the default button), Cancel and
// the status bar. A right click on an edit opens its history popup.
#pragma once

#include <array>

#include "forms/qt/qtmodal.h"
#include "windows/gutvlform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace medl {

class QtTvlDlg : public QtModalDialog<TvlDlgView> {
 public:
  explicit QtTvlDlg(TtvlDlg& form);
  void Refresh() override;

 protected:
  void reject() override;  // Escape and closing the window: Cancel
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* NewEdit(TtvlDlg::Edit e);
  void ShowHistory(TtvlDlg::Edit e, const QPoint& at);

  TtvlDlg& form_;
  std::array<QLineEdit*, TtvlDlg::kEdits> edits_{};
  QCheckBox* licens_ = nullptr;
  QCheckBox* vakthund_ = nullptr;
  QComboBox* tabell_ = nullptr;
  std::array<QRadioButton*, 2> giro_{};
  QPushButton* ianm_ = nullptr;
  QPushButton* lanm_ = nullptr;
  QLabel* picture_ = nullptr;
  StatusPanel* status_ = nullptr;
  int focus_requests_ = 0;
  bool refreshing_ = false;
};

}  // namespace medl
