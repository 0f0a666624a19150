/*
 * Maps each handler name of the command table to a function that acts on the main window's form,
 * mostly by passing the form's owner window to another module's dialog, print or export.
 * FindMainHandler walks the static table from Handlers() by name, so TMainForm can look up a row's
 * handler when it runs or enables a command. A few handlers do more: InputInfo checks the register
 * before the club dialog, the index rebuild refreshes the menus when a file's open state changed,
 * and creating a new register closes the old files first.
 */
#include "windows/gumainhandlers.h"

#include <utility>
#include <vector>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/msgnumbers.h"
#include "exchange/guexport.h"
#include "exchange/guimport.h"
#include "exchange/guresexport.h"
#include "exchange/gusqlexport.h"
#include "exchange/usendemail.h"
#include "model/gubuffers.h"
#include "model/gufilecare.h"
#include "model/gufileio.h"
#include "model/gurecords.h"
#include "reports/gulistanm.h"
#include "reports/gulistklass.h"
#include "reports/gulistmedl.h"
#include "reports/guprinta.h"
#include "reports/gutvlprint.h"
#include "reports/guvisa.h"
#include "windows/guinfoform.h"
#include "windows/gumainform.h"
#include "windows/gumedlreg.h"
#include "windows/gutvlreg.h"

namespace medl {

namespace {

// One row of the lookup table: the name a command row gives, and the plain function pointer that
// runs it with the form.
struct NamedHandler {
  std::string_view name;
  MainHandler run;
};


// The club dialog for a new club (refused for a ninth) or the open one.
void InputInfo(TMainForm& form, bool add) {
  // With no register open there is no club to show or add, so the dialog is skipped and
  // InfoState's record number is set to 0.
  ClubDataLayer& data = form.Data();
  if (!data.RegisterOpen()) {
    InfoState[state::kRecNr] = 0;
    return;
  }
  // Only adding is capped, and changing the open club works at any count. At the cap the text goes
  // into MsgBuf with a beep instead of the dialog, e.g. when adding while RegisterUsed() already
  // equals kMaxClubs.
  if (add && data.RegisterUsed() >= kMaxClubs) {
    MsgBuf.assign(W("Max antal föreningar uppnått!"));
    Pip();
    return;
  }
  ShowInfoDlg(form.Owner(), add, data);
}

// "&ny", "&ändra".
void newClick(TMainForm& form) { InputInfo(form, true); }
void changeClick(TMainForm& form) { InputInfo(form, false); }

// "radera alla medlemmar": the member file emptied (after its question).
void raderaallamedlClick(TMainForm& form) { form.Data().CreateMedlFiles(form.Owner()); }

// "säkerhetskopiera", tool button "kopi".
void kopiera1Click(TMainForm& form) { form.Data().BackupCopy(form.Owner()); }

// "indexbygg". A rebuild that opens a register, member or season file that
// would not open before (its index missing or damaged) enables what it holds.
void indexbygg1Click(TMainForm& form) {
  // The three open states are taken before the rebuild so they can be compared after it. For
  // example, a member file that failed to open before and opens after the rebuild flips MedlOpen
  // from false to true, and only then does UpdateMenus run.
  ClubDataLayer& data = form.Data();
  const bool registerOpen = data.RegisterOpen();
  const bool medlOpen = data.MedlOpen();
  const bool seasonOpen = data.SeasonOpen();
  data.IndexBuild(form.Owner());
  if (data.RegisterOpen() != registerOpen || data.MedlOpen() != medlOpen || data.SeasonOpen() != seasonOpen)
    form.UpdateMenus();
}

// "skapa nya": a register that holds clubs is moved aside, only after the
// question that says so.
void skapanya1Click(TMainForm& form) {
  ClubDataLayer& data = form.Data();
  // An empty register is replaced without asking. Otherwise the question gives the number of
  // clubs, and a no leaves every file as it was.
  if (data.RegisterUsed() != 0 &&
      !MessageWithText(kMsgCarefulQuestion, NewRegisterQuestion(data.RegisterUsed())))
    return;
  // The member file is closed before the register, and both before CreateNewFiles, so no file of
  // the old register is still open when the new ones are made.
  data.CloseMemberFile();
  data.CloseRegister();
  data.CreateNewFiles(form.Owner());
}

// register > "medlemmar", tool button "medl".
void mnuMedlRegClick(TMainForm& form) { ShowMedlRegister(form.Owner(), form.Caption()); }

// One row a handler, in the order of the menus.
const std::vector<NamedHandler>& Handlers() {
  // Built once on first use and kept for the program's run. The lambdas capture nothing, so each
  // converts to a MainHandler pointer.
  static const std::vector<NamedHandler> table = {
      {"newClick", newClick},
      {"changeClick", changeClick},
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
      {"mnuMedlRegClick", mnuMedlRegClick},
      // "tävlingar", tool button "tvl": the competition register of the season.
      {"mnuTavlingarClick", [](TMainForm& f) { ShowTvlRegister(f.Owner(), f.Caption()); }},
      {"klasskontroll1Click", [](TMainForm& f) { PrintKlassKontroll(f.Owner()); }},
      {"anmlningsblankett1Click", [](TMainForm& f) { PrintAnmBlankett(f.Owner()); }},
      {"skapaanmlningsblankett1Click", [](TMainForm& f) { RenumberLnr(f.Owner()); }},
      {"fanmrapportClick", [](TMainForm& f) { PrintMedlAnmRapport(f.Owner(), anmrapport::kFull); }},
      {"antalanmlningar1Click",
       [](TMainForm& f) { PrintMedlAnmRapport(f.Owner(), anmrapport::kCount); }},
      {"mtagningutenhClick", [](TMainForm& f) { PrintMarken(f.Owner()); }},
      {"statistikanmlningar1Click",
       [](TMainForm& f) { PrintMedlAnmRapport(f.Owner(), anmrapport::kStatistics); }},
      {"medlemslista2Click", [](TMainForm& f) { ShowMedlLista(f.Owner()); }},
      {"klasskontroll2Click", [](TMainForm& f) { ShowKlassKontroll(f.Owner()); }},
      {"fullanmlningsrapport1Click", [](TMainForm& f) { ShowMedlAnmRapport(f.Owner()); }},
      {"mrkestagning2Click", [](TMainForm& f) { ShowMarken(f.Owner()); }},
      {"inbjudningar2Click", [](TMainForm& f) { ShowTvlLista(f.Owner(), tvlkind::kInvitations); }},
      {"anmlningar2Click", [](TMainForm& f) { ShowTvlLista(f.Owner(), tvlkind::kEntries); }},
      {"resultat2Click", [](TMainForm& f) { ShowTvlLista(f.Owner(), tvlkind::kResults); }},
      {"resultatbrs2Click", [](TMainForm& f) { ShowResultatBors(f.Owner()); }},
      {"mtagningventuraClick", [](TMainForm& f) { ExportMarkenVentura(f.Owner()); }},
      {"skickaEmailClick", [](TMainForm& f) { ShowSendEmailForm(f.Owner()); }},
      {"resventuraClick", [](TMainForm& f) { ExportResultatVentura(f.Owner()); }},
      {"reshtmlClick", [](TMainForm& f) { ExportResultatHtml(f.Owner()); }},
      {"allauppgifter1Click", [](TMainForm& f) { PrintMedlLista(f.Owner(), 1); }},
      {"viktigauppgifter1Click", [](TMainForm& f) { PrintMedlLista(f.Owner(), 2); }},
      {"etiketter1Click", [](TMainForm& f) { PrintMedlEtiketter(f.Owner()); }},
      {"giromedlemsavgifter1Click", [](TMainForm& f) { PrintMedlAvgGiro(f.Owner()); }},
      {"etiketter2Click", [](TMainForm& f) { PrintAnmEtiketter(f.Owner()); }},
      {"girotvling1Click", [](TMainForm& f) { PrintTvlGiro(f.Owner()); }},
      {"giromedlem1Click", [](TMainForm& f) { PrintMedlTvlGiro(f.Owner()); }},
  };
  return table;
}

}  // namespace

// A linear search by exact name, so with a name listed twice the first row wins. nullptr tells the
// caller the command is not built, and TMainForm keeps such a row disabled.
MainHandler FindMainHandler(std::string_view handler) {
  for (const NamedHandler& h : Handlers())
    if (h.name == handler) return h.run;
  return nullptr;
}

}  // namespace medl
