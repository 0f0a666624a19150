/*
 * Gives each of five dialog forms a factory that builds its Qt window around the form. It also
 * installs a static DialogFolderChooser as the folder-chooser service; being static, it outlives
 * every caller.
 */
#include "forms/qtdialogs.h"

#include <memory>

#include "forms/aboutview.h"
#include "forms/eadressformview.h"
#include "forms/edatepickview.h"
#include "forms/edirformview.h"

namespace medl {

void InstallQtDialogs() {
  SetViewMaker<Tedatadir>([](Tedatadir& form) { return std::make_unique<QtDataFolderDialog>(form); });
  SetViewMaker<TEdateDlg>([](TEdateDlg& form) { return std::make_unique<QtDateDialog>(form); });
  SetViewMaker<TadressDlg>([](TadressDlg& form) { return std::make_unique<QtAddressDialog>(form); });
  SetViewMaker<TAboutBox>([](TAboutBox& form) { return std::make_unique<QtAboutBox>(form); });
  SetViewMaker<TAboutBoxX>([](TAboutBoxX& form) { return std::make_unique<QtAboutBoxX>(form); });
  static DialogFolderChooser folders;
  SetFolderChooser(&folders);
}

}  // namespace medl
