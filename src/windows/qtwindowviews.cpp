#include "windows/qtwindowviews.h"

#include <memory>

#include "windows/gufilterformview.h"
#include "windows/gusorterformview.h"

namespace medl {

void InstallQtWindowViews() {
  SetViewMaker<TFilterDlg>([](TFilterDlg& form) { return std::make_unique<QtFilterDlg>(form); });
  SetViewMaker<TsorterDlg>([](TsorterDlg& form) { return std::make_unique<QtSorterDlg>(form); });
}

}  // namespace medl
