/*
 * Registers, for each shared form controller type, a maker that builds its Qt window over that
 * controller, and hands the Qt font, printer, picture and folder choosers and the queue-login
 * dialog to their services. Every chooser is a function-local static, so the addresses the setters
 * receive stay valid for the rest of the process, and a repeated call hands over the same objects
 * again.
 */
#include "forms/main/qtformviews.h"

#include <memory>

#include "forms/dialogs/aboutview.h"
#include "forms/dialogs/eadressformview.h"
#include "forms/dialogs/edatepickview.h"
#include "forms/dialogs/edirformview.h"
#include "forms/dialogs/eprintloginview.h"
#include "forms/labels/eetikettformview.h"
#include "forms/labels/egiroformview.h"
#include "forms/settings/ekonfig32view.h"
#include "forms/settings/eprintersetupview.h"
#include "forms/bases/epickformview.h"
#include "forms/bases/eregformview.h"
#include "forms/settings/qtchoosers.h"
#include "forms/dialogs/efiledlgactionview.h"
#include "forms/grid/egridformview.h"

namespace medl {

void InstallQtFormViews() {
  // Static because the setters get only an address; a local object would be gone when this
  // function returns.
  static QtFontChooser fonts;
  static DialogPrinterChooser printers;
  static QtPictureChooser pictures;
  SetFontChooser(&fonts);
  SetPrinterChooser(&printers);
  SetPictureChooser(&pictures);
  // Each maker gets the controller by reference and returns its Qt view as a unique_ptr, so
  // whoever calls the maker owns the view.
  SetViewMaker<TERegFormDlg>([](TERegFormDlg& form) { return std::make_unique<QtRegFormDlg>(form); });
  SetViewMaker<TEPickForm>([](TEPickForm& form) { return std::make_unique<QtPickFormDlg>(form); });
  SetViewMaker<TFileDlgActionForm>(
      [](TFileDlgActionForm& form) { return std::make_unique<QtFileDlgActionView>(form); });
  // The grid's maker is a named function rather than a lambda; it must take a Tgridform& like the
  // others.
  SetViewMaker<Tgridform>(MakeQtGridView);
  SetViewMaker<TEKonfigDlg>([](TEKonfigDlg& form) { return std::make_unique<QtKonfigDlg>(form); });
  SetViewMaker<TPrinterSetupDlg>([](TPrinterSetupDlg& form) { return std::make_unique<QtPrinterSetupDlg>(form); });
  SetViewMaker<Tedatadir>([](Tedatadir& form) { return std::make_unique<QtDataFolderDialog>(form); });
  SetViewMaker<TEdateDlg>([](TEdateDlg& form) { return std::make_unique<QtDateDialog>(form); });
  SetViewMaker<TadressDlg>([](TadressDlg& form) { return std::make_unique<QtAddressDialog>(form); });
  SetViewMaker<TAboutBox>([](TAboutBox& form) { return std::make_unique<QtAboutBox>(form); });
  SetViewMaker<TAboutBoxX>([](TAboutBoxX& form) { return std::make_unique<QtAboutBoxX>(form); });
  SetViewMaker<TEtikettDlg>([](TEtikettDlg& form) { return std::make_unique<QtEtikettDlg>(form); });
  SetViewMaker<TGiroDlg>([](TGiroDlg& form) { return std::make_unique<QtGiroDlg>(form); });
  // The folder-chooser service shows the folder dialog.
  static DialogFolderChooser folders;
  SetFolderChooser(&folders);
  // A print server that asks for a login gets it from the login dialog.
  SetViewMaker<TPrintLoginDlg>([](TPrintLoginDlg& form) { return std::make_unique<QtPrintLoginDlg>(form); });
  // Static for the same reason as the choosers above: SetQueueLogins keeps only its address.
  static DialogQueueLogins logins;
  SetQueueLogins(&logins);
}

}  // namespace medl
