#include "forms/qtformviews.h"

#include <memory>

#include "forms/epickformview.h"
#include "forms/eregformview.h"

namespace medl {

void InstallQtFormViews() {
  SetViewMaker<TERegFormDlg>([](TERegFormDlg& form) { return std::make_unique<QtRegFormDlg>(form); });
  SetViewMaker<TEPickForm>([](TEPickForm& form) { return std::make_unique<QtPickFormDlg>(form); });
}

}  // namespace medl
