// Installs the Qt windows of the shared forms as the views their controllers
// show (the register window, the pick dialog, the import file chooser, the
// settings dialog, the folder, date and address dialogs, the about boxes, the
// grid window) and the Qt pickers they use (font, printer, picture; the
// folder-chooser service over the folder dialog), for the life of the
// process. The program calls it once at start, after InstallQtServices.
#pragma once

namespace medl {

void InstallQtFormViews();

}  // namespace medl
