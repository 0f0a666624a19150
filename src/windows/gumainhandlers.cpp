#include "windows/gumainhandlers.h"

#include <utility>
#include <vector>

#include "windows/gumainform.h"

namespace medl {

namespace {

struct NamedHandler {
  std::string_view name;
  MainHandler run;
};

// One row a handler, in the order of the menus.
const std::vector<NamedHandler>& Handlers() {
  static const std::vector<NamedHandler> table = {
  };
  return table;
}

}  // namespace

MainHandler FindMainHandler(std::string_view handler) {
  for (const NamedHandler& h : Handlers())
    if (h.name == handler) return h.run;
  return nullptr;
}

}  // namespace medl
