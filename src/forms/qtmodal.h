// The Qt half of a modal window (see emodal.h): a QDialog that is also the
// controller's view interface. Exec runs the dialog's own event loop, Done
// ends it with the result; closing the window by its frame cancels. A dialog
// asked for while the program is being closed by the session does not show
// and answers mr::kCancel. The dialog scales itself by FormScale: its font
// at once, and every design measure passed through Scaled.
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

#include "base/ulktypes.h"
#include "forms/emainform.h"
#include "forms/emodal.h"
#include "forms/qtservices.h"
#include "forms/qttext.h"

namespace medl {

template <class ViewInterface>
class QtModalDialog : public QDialog, public ViewInterface {
 public:
  // The active window owns the dialog.
  QtModalDialog() : QDialog(QApplication::activeWindow()) {
    QFont scaled = font();
    if (scaled.pointSizeF() > 0) scaled.setPointSizeF(scaled.pointSizeF() * FormScale / 100.0);
    else scaled.setPixelSize(Scaled(scaled.pixelSize()));
    setFont(scaled);
  }
  int Exec() override {
    if (ClosingDown()) return mr::kCancel;
    const int shown = exec();
    return shown == QDialog::Rejected ? mr::kCancel : shown;
  }
  void Done(int result) override { done(result); }
  WindowHandle Handle() override { return static_cast<QWidget*>(this); }

  // A design measure in pixels at scale 100, at FormScale.
  static int Scaled(int pixels) { return ScaledBy(FormScale, pixels); }
};

}  // namespace medl
