// Installs the Qt windows of the shared forms (the register window and the
// pick dialog) as the views their controllers show. The program calls it
// once at start, after InstallQtServices.
#pragma once

namespace medl {

void InstallQtFormViews();

}  // namespace medl
