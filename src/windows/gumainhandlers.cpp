#include "windows/gumainhandlers.h"

#include <utility>
#include <vector>

#include "exchange/guexport.h"
#include "exchange/guimport.h"
#include "exchange/gusqlexport.h"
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
      {"importeraClick", [](TMainForm& f) { ImportFiles(f.Owner()); }},
      {"freningen1Click", [](TMainForm& f) { ExportForening(f.Owner()); }},
      {"medlemmar1Click", [](TMainForm& f) { ExportMedlemmar(f.Owner()); }},
      {"tvlingar1Click", [](TMainForm& f) { ExportTavlingar(f.Owner()); }},
      {"medlemmar4Click", [](TMainForm& f) { SqlExport(f.Owner(), 'M'); }},
      {"sqlfreningen1Click", [](TMainForm& f) { SqlExport(f.Owner(), 'K'); }},
      {"datasql1Click", [](TMainForm& f) { SqlExport(f.Owner(), 'X'); }},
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
