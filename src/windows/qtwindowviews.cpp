/*
 * Registers, for each of seven dialog controller types, a factory that builds that type's Qt
 * window around the controller it is handed by reference. Each factory returns the window as a
 * unique_ptr.
 */
#include "windows/qtwindowviews.h"

#include <memory>

#include "windows/guanmform1view.h"
#include "windows/gufilterformview.h"
#include "windows/guinfoformview.h"
#include "windows/gulagform1view.h"
#include "windows/gumedlformview.h"
#include "windows/gusorterformview.h"
#include "windows/gutvlformview.h"

namespace medl {

void InstallQtWindowViews() {
  SetViewMaker<TFilterDlg>([](TFilterDlg& form) { return std::make_unique<QtFilterDlg>(form); });
  SetViewMaker<TInfoDlgForm>([](TInfoDlgForm& form) { return std::make_unique<QtInfoDlg>(form); });
  SetViewMaker<TmedlDlg>([](TmedlDlg& form) { return std::make_unique<QtMedlDlg>(form); });
  SetViewMaker<TsorterDlg>([](TsorterDlg& form) { return std::make_unique<QtSorterDlg>(form); });
  SetViewMaker<TtvlDlg>([](TtvlDlg& form) { return std::make_unique<QtTvlDlg>(form); });
  SetViewMaker<TanmDlg1>([](TanmDlg1& form) { return std::make_unique<QtAnmDlg1>(form); });
  SetViewMaker<TlagAnmDlg1>([](TlagAnmDlg1& form) { return std::make_unique<QtLagAnmDlg1>(form); });
}

}  // namespace medl
