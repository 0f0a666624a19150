#include "forms/qtformviews.h"

#include <memory>

#include "forms/ekonfig32view.h"
#include "forms/epickformview.h"
#include "forms/eregformview.h"
#include "forms/qtchoosers.h"
#include "forms/qtfiledlgaction.h"

namespace medl {

void InstallQtFormViews() {
  static QtFontChooser fonts;
  static QtPrinterChooser printers;
  static QtPictureChooser pictures;
  SetFontChooser(&fonts);
  SetPrinterChooser(&printers);
  SetPictureChooser(&pictures);
  SetViewMaker<TERegFormDlg>([](TERegFormDlg& form) { return std::make_unique<QtRegFormDlg>(form); });
  SetViewMaker<TEPickForm>([](TEPickForm& form) { return std::make_unique<QtPickFormDlg>(form); });
  SetViewMaker<TFileDlgActionForm>(
      [](TFileDlgActionForm& form) { return std::make_unique<QtFileDlgActionView>(form); });
  SetViewMaker<TEKonfigDlg>([](TEKonfigDlg& form) { return std::make_unique<QtKonfigDlg>(form); });
}

}  // namespace medl
