// The handlers of the main window's commands (the rows of gucommands with
// the action kHandler): each opens a window or calls one operation of
// another module; the main window refreshes afterwards as the row says.
//
// A handler is found by the handler name its row gives ("mnuMedlRegClick");
// a row whose handler is not listed here counts as not built.
#pragma once

#include <string_view>

namespace medl {

class TMainForm;

using MainHandler = void (*)(TMainForm& form);

// The handler of that name, or nullptr.
MainHandler FindMainHandler(std::string_view handler);

}  // namespace medl
