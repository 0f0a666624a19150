#include "windows/gumainhandlers.h"

#include <utility>
#include <vector>

#include "base/eerror32.h"
#include "model/gufileio.h"
#include "reports/gulistanm.h"
#include "reports/gulistklass.h"
#include "windows/gupick32.h"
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

// ---- rapporter > medlemmar, rapporter > tävlingar ----

void klasskontroll1Click(TMainForm& form) { PrintKlassKontroll(form.Owner(), MedlPicker()); }
void anmlningsblankett1Click(TMainForm& form) { PrintAnmBlankett(form.Owner(), MedlPicker()); }
void skapaanmlningsblankett1Click(TMainForm& form) { RenumberLnr(form.Owner(), MedlPicker()); }
void fanmrapportClick(TMainForm& form) { PrintMedlAnmRapport(form.Owner(), MedlPicker(), anmrapport::kFull); }
void antalanmlningar1Click(TMainForm& form) {
  PrintMedlAnmRapport(form.Owner(), MedlPicker(), anmrapport::kCount);
}
void mtagningutenhClick(TMainForm& form) { PrintMarken(form.Owner(), MedlPicker()); }
void statistikanmlningar1Click(TMainForm& form) {
  PrintMedlAnmRapport(form.Owner(), MedlPicker(), anmrapport::kStatistics);
}

// One row a handler, in the order of the menus.
const std::vector<NamedHandler>& Handlers() {
  static const std::vector<NamedHandler> table = {
      {"raderaallamedlClick", raderaallamedlClick},
      {"kopiera1Click", kopiera1Click},
      {"indexbygg1Click", indexbygg1Click},
      {"skapanya1Click", skapanya1Click},
      {"klasskontroll1Click", klasskontroll1Click},
      {"anmlningsblankett1Click", anmlningsblankett1Click},
      {"skapaanmlningsblankett1Click", skapaanmlningsblankett1Click},
      {"fanmrapportClick", fanmrapportClick},
      {"antalanmlningar1Click", antalanmlningar1Click},
      {"mtagningutenhClick", mtagningutenhClick},
      {"statistikanmlningar1Click", statistikanmlningar1Click},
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
