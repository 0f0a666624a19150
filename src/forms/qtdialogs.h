// The Qt windows of the forms library's dialogs, installed by the program
// at start after InstallQtServices: the folder, date and address dialogs
// and the two about boxes; with them the folder-chooser service over the
// folder dialog.
#pragma once

namespace medl {

void InstallQtDialogs();

}  // namespace medl
