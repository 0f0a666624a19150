#include "windows/qtwindowviews.h"

#include <memory>

#include "windows/gufilterformview.h"
#include "windows/guinfoformview.h"
#include "windows/gumedlformview.h"
#include "windows/gusorterformview.h"

namespace medl {

void InstallQtWindowViews() {
  SetViewMaker<TFilterDlg>([](TFilterDlg& form) { return std::make_unique<QtFilterDlg>(form); });
  SetViewMaker<TInfoDlgForm>([](TInfoDlgForm& form) { return std::make_unique<QtInfoDlg>(form); });
  SetViewMaker<TmedlDlg>([](TmedlDlg& form) { return std::make_unique<QtMedlDlg>(form); });
  SetViewMaker<TsorterDlg>([](TsorterDlg& form) { return std::make_unique<QtSorterDlg>(form); });
}

}  // namespace medl
