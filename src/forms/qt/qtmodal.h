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
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/services.h"
#include "base/ulktypes.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qtservices.h"
#include "forms/qt/qttext.h"

namespace medl {

// The application's font at a scale in percent (FormScale).
inline QFont ScaledFont(int scale) {
  QFont font = QApplication::font();
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * scale / 100.0);
  else font.setPixelSize(std::max(1, static_cast<int>(std::nearbyint(font.pixelSize() * scale / 100.0))));
  return font;
}

// The controls every small dialog ends with.
struct OkCancelControls {
  QPushButton* ok;
  QPushButton* cancel;
  StatusPanel* status;
};

template <class ViewInterface>
class QtModalDialog : public QDialog, public ViewInterface {
 public:
  // The active window owns the dialog, which opens centred on it.
  QtModalDialog() : QDialog(QApplication::activeWindow()) { setFont(ScaledFont(FormScale)); }
  int Exec() override {
    if (ClosingDown()) return mr::kCancel;
    const int shown = ExecModal(*this);
    return shown == QDialog::Rejected ? mr::kCancel : shown;
  }
  void Done(int result) override { done(result); }
  WindowHandle Handle() override { return static_cast<QWidget*>(this); }

  // A design measure in pixels at scale 100, at FormScale.
  static int Scaled(int pixels) { return ScaledBy(FormScale, pixels); }

 protected:
  // The small dialogs of the forms library: a caption without border icons
  // (Escape still cancels), and the font of the window scale. Called by a
  // dialog before it builds its controls.
  void SmallDialogLook() {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(ScaledFont(FormScale));
  }
  // Lays the dialog out: the body (its controls, laid out) above a row
  // with OK ("BitBtn1", the default button when ok_default) and Cancel
  // ("BitBtn2") at the right, and the status bar "StatusBar1" below (its
  // text never widens the dialog). The tab order runs from the body's last
  // control to OK and Cancel.
  OkCancelControls LayOutWithOkCancel(QLayout* body, QWidget* last_control, bool ok_default) {
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("BitBtn1");
    ok->setDefault(ok_default);
    ok->setAutoDefault(ok_default);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("BitBtn2");
    cancel->setAutoDefault(false);
    auto* status = new StatusPanel(this);
    status->setObjectName("StatusBar1");
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    setTabOrder(last_control, ok);
    setTabOrder(ok, cancel);
    return {ok, cancel, status};
  }
};

// A dialog of edits over its form: each event it hands on is answered on
// the screen at once (also while no ShowModal runs the view, as in a test of
// the view alone), and the focus moves when the form asks for it.
template <class ViewInterface>
class QtFormDialog : public QtModalDialog<ViewInterface> {
 protected:
  template <class Event>
  void Forward(Event event) {
    event();
    this->Refresh();
  }
  // Focuses widget when the form's count of focus requests has grown.
  void FocusOnRequest(int requests, QWidget* widget) {
    if (requests == focus_requests_) return;
    focus_requests_ = requests;
    widget->setFocus();
  }

 private:
  int focus_requests_ = 0;
};

}  // namespace medl
