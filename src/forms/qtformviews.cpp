/*
 * Installs the Qt side of the forms library. Each SetViewMaker call maps a form type to a factory
 * that builds its Qt window around the controller, and the font, printer, picture and folder
 * choosers are set as services. The choosers are function-local statics, so the pointers handed
 * over stay valid until the program ends.
 */
#include "forms/qtformviews.h"

#include <memory>

#include "forms/aboutview.h"
#include "forms/eadressformview.h"
#include "forms/edatepickview.h"
#include "forms/edirformview.h"
#include "forms/ekonfig32view.h"
#include "forms/epickformview.h"
#include "forms/eregformview.h"
#include "forms/qtchoosers.h"
#include "forms/qtfiledlgaction.h"
#include "forms/qtgridform.h"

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
  // MakeQtGridView is passed as a function instead of a lambda, so it must take a Tgridform& and
  // return a view the way the lambdas do.
  SetViewMaker<Tgridform>(MakeQtGridView);
  SetViewMaker<TEKonfigDlg>([](TEKonfigDlg& form) { return std::make_unique<QtKonfigDlg>(form); });
  SetViewMaker<Tedatadir>([](Tedatadir& form) { return std::make_unique<QtDataFolderDialog>(form); });
  SetViewMaker<TEdateDlg>([](TEdateDlg& form) { return std::make_unique<QtDateDialog>(form); });
  SetViewMaker<TadressDlg>([](TadressDlg& form) { return std::make_unique<QtAddressDialog>(form); });
  SetViewMaker<TAboutBox>([](TAboutBox& form) { return std::make_unique<QtAboutBox>(form); });
  SetViewMaker<TAboutBoxX>([](TAboutBoxX& form) { return std::make_unique<QtAboutBoxX>(form); });
  // The folder-chooser service shows the folder dialog.
  static DialogFolderChooser folders;
  SetFolderChooser(&folders);
}

}  // namespace medl
