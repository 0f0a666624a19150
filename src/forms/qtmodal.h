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
#include "forms/emodal.h"
#include "forms/qtservices.h"
#include "forms/qttext.h"

namespace medl {

template <class ViewInterface>
class QtModalDialog : public QDialog, public ViewInterface {
 public:
  // The active window owns the dialog.
  QtModalDialog() : QDialog(QApplication::activeWindow()) {}
  int Exec() override {
    if (ClosingDown()) return mr::kCancel;
    const int shown = exec();
    return shown == QDialog::Rejected ? mr::kCancel : shown;
  }
  void Done(int result) override { done(result); }
  WindowHandle Handle() override { return static_cast<QWidget*>(this); }
};

}  // namespace medl
