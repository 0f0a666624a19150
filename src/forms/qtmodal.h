// The Qt half of a modal window (see emodal.h): a QDialog that is also the
// controller's view interface. Exec runs the dialog's own event loop, Done
// ends it with the result; closing the window by its frame cancels. A dialog
// asked for while the program is being closed by the session does not show
// and answers mr::kCancel.
//
//   class QtDateDlg : public QtModalDialog<DateDlgView> {
//    public:
//     explicit QtDateDlg(TDateDlg& form) : form_(form) { ... build, connect to form_'s events ... }
//     void Refresh() override { ... show form_'s state ... }
//   };
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFont>

#include <algorithm>
#include <cmath>

#include "base/ulktypes.h"
#include "forms/emodal.h"
#include "forms/qtservices.h"
#include "forms/qttext.h"

namespace medl {

// The application's font at a scale in percent (FormScale).
inline QFont ScaledFont(int scale) {
  QFont font = QApplication::font();
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * scale / 100.0);
  else font.setPixelSize(std::max(1, static_cast<int>(std::nearbyint(font.pixelSize() * scale / 100.0))));
  return font;
}

template <class ViewInterface>
class QtModalDialog : public QDialog, public ViewInterface {
 public:
  // The active window owns the dialog, which opens centred on it.
  QtModalDialog() : QDialog(QApplication::activeWindow()) {}
  int Exec() override {
    if (ClosingDown()) return mr::kCancel;
    const int shown = exec();
    return shown == QDialog::Rejected ? mr::kCancel : shown;
  }
  void Done(int result) override { done(result); }
  WindowHandle Handle() override { return static_cast<QWidget*>(this); }

 protected:
  // The small dialogs of the forms library: a caption without border icons
  // (Escape still cancels), and the font of the window scale. Called by a
  // dialog before it builds its controls.
  void SmallDialogLook() {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(ScaledFont(FormScale));
  }
};

}  // namespace medl
