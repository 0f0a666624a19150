// The Qt window of the giro slip dialog (egiroform): the slip's fields laid
// over a drawing of the pre-printed slip ("Image1") in the layout of the
// dialog's kind, each control named as its layout says and showing its text
// in the label set-up's big or normal font; the group "kopior" with the
// copies, "utskrift" ("btnUtskrift"), "ok" (the default button), "avbryt"
// and the status bar "StatusBar1". Escape and the window's close are
// "avbryt".
#pragma once

#include <array>

#include "forms/labels/egiroform.h"
#include "forms/qt/qtmodal.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace medl {

class QtGiroDlg : public QtModalDialog<GiroDlgView> {
 public:
  explicit QtGiroDlg(TGiroDlg& form);
  void Refresh() override;
  void reject() override;  // Escape and the window's close: "avbryt"

 private:
  QWidget* Control(GiroEdit edit) const { return controls_[static_cast<std::size_t>(edit)]; }

  TGiroDlg& form_;
  std::array<QWidget*, kGiroEdits> controls_{};
  QPushButton* print_ = nullptr;
  StatusPanel* status_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace medl
