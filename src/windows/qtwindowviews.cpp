#include "windows/qtwindowviews.h"

#include <QApplication>

#include <memory>

#include "exchange/sendemail.h"
#include "windows/gufilterformview.h"
#include "windows/gusorterformview.h"
#include "windows/usendemailview.h"

namespace medl {

void InstallQtWindowViews() {
  SetViewMaker<TFilterDlg>([](TFilterDlg& form) { return std::make_unique<QtFilterDlg>(form); });
  SetViewMaker<TsorterDlg>([](TsorterDlg& form) { return std::make_unique<QtSorterDlg>(form); });
  SetViewMaker<TFormSendEmail>([](TFormSendEmail& form) { return std::make_unique<QtSendEmailForm>(form); });
  // What the e-mail form's background send reports runs in the event loop.
  SetMainThreadWake([] { QMetaObject::invokeMethod(qApp, [] { RunPostedWork(); }, Qt::QueuedConnection); });
}

}  // namespace medl
