#include "windows/gumainhandlers.h"

#include <utility>
#include <vector>

#include "base/eerror32.h"
#include "model/gufileio.h"
#include "exchange/guexport.h"
#include "exchange/guimport.h"
#include "exchange/gusqlexport.h"
#include "windows/gulistatvl.h"
#include "windows/gumainform.h"

namespace medl {

namespace {

struct NamedHandler {
  std::string_view name;
  MainHandler run;
};

constexpr int kTextDestroysFiles = 504;  // "Befintliga datafiler kommer att förstöras. OK?"

// "radera alla medlemmar": the member file emptied (after its question).
void raderaallamedlClick(TMainForm& form) { form.Data().CreateMedlFiles(form.Owner()); }

// "säkerhetskopiera", tool button "kopi".
void kopiera1Click(TMainForm& form) { form.Data().BackupCopy(form.Owner()); }

void indexbygg1Click(TMainForm& form) { form.Data().IndexBuild(form.Owner()); }

// "skapa nya": a register that holds clubs is replaced only after asking.
void skapanya1Click(TMainForm& form) {
  ClubDataLayer& data = form.Data();
  if (data.RegisterUsed() != 0 && !MessageWithText(101, ErrorText(kTextDestroysFiles))) return;
  data.CloseMemberFile();
  data.CloseRegister();
  data.CreateNewFiles(form.Owner());
}

// One row a handler, in the order of the menus.
const std::vector<NamedHandler>& Handlers() {
  static const std::vector<NamedHandler> table = {
      {"raderaallamedlClick", raderaallamedlClick},
      {"kopiera1Click", kopiera1Click},
      {"indexbygg1Click", indexbygg1Click},
      {"skapanya1Click", skapanya1Click},
      {"importeraClick", [](TMainForm& f) { ImportFiles(f.Owner()); }},
      {"freningen1Click", [](TMainForm& f) { ExportForening(f.Owner()); }},
      {"medlemmar1Click", [](TMainForm& f) { ExportMedlemmar(f.Owner()); }},
      {"tvlingar1Click", [](TMainForm& f) { ExportTavlingar(f.Owner()); }},
      {"medlemmar4Click", [](TMainForm& f) { SqlExport(f.Owner(), 'M'); }},
      {"sqlfreningen1Click", [](TMainForm& f) { SqlExport(f.Owner(), 'K'); }},
      {"datasql1Click", [](TMainForm& f) { SqlExport(f.Owner(), 'X'); }},
      {"anmlningsbrev1Click", [](TMainForm& f) { PrintAnmBrev(f.Owner()); }},
      {"inbjudningar1Click", [](TMainForm& f) { PrintTvlLista(f.Owner(), 0); }},
      {"anmlningar1Click", [](TMainForm& f) { PrintTvlLista(f.Owner(), 1); }},
      {"resultat1Click", [](TMainForm& f) { PrintTvlLista(f.Owner(), 2); }},
      {"resutenhClick", [](TMainForm& f) { PrintResultatBors(f.Owner()); }},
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
