// Installs the Qt windows of the application's own dialogs (the member
// filter and sort dialogs, the competition dialog and the entry grids) as
// the views their controllers show. The program
// calls it once at start, after InstallQtServices.
#pragma once

namespace medl {

void InstallQtWindowViews();

}  // namespace medl
