/*
 * Connects the register base to the member file: each list line is built from CurMedl, while
 * seeks, stores, updates and deletes go to the member file's routines with seek and delete keys
 * cut to 30 characters. The edit dialog is a TmedlDlg for the chosen record, run through
 * RunEditDialog. ShowMedlRegister opens the register modally, and only while the member file is
 * open.
 */
#include "windows/gumedlreg.h"

#include "base/esmall.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"
#include "windows/gumedlform.h"

namespace medl {

namespace {

constexpr std::size_t kKeyMax = 30;

}  // namespace

std::string MedlRegLine() {
  // Each name is cut before it is padded, so a last name longer than 20 characters still takes
  // exactly 20 columns and the columns line up.
  return PadStr(CurMedl.lastname.view().substr(0, 20), '.', 20) + " " +
         PadStr(CurMedl.firstname.view().substr(0, 12), '.', 12) + " " + PadSpaces(CurMedl.aktiv.view(), 8);
}

TguMedlRegForm::TguMedlRegForm(WindowHandle owner, std::string owner_caption)
    : TERegFormDlg(owner, std::move(owner_caption)) {
  Caption = TmedlDlg::kCaption;
}

allStrng TguMedlRegForm::FormRegStr() { return MedlRegLine(); }

bool TguMedlRegForm::CheckBeforeAdding() {
  ClearMedlRec();
  // CurMedl is cleared first so a new member starts from an empty record; true means the file is
  // full.
  return MedlCount() >= kMaxMembers;
}

void TguMedlRegForm::DoTheDialog(bool add, int ix, std::int32_t rec) {
  TmedlDlg dlg(Handle(), add, rec);
  RunEditDialog(add, ix, rec, [&] { return dlg.Run(); });
}

void TguMedlRegForm::FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                                bool& FileEnd) {
  MedlSeek(FixtRtn, sStri.substr(0, kKeyMax), Rc, Exst, FileEnd);
}

void TguMedlRegForm::PutRecSelect(std::int32_t dRec) { MedlUpdate(dRec); }

void TguMedlRegForm::AddRecSelect(bool recs, std::int32_t& dRec) { MedlStore(recs, dRec); }

void TguMedlRegForm::DelRecSelect(FixtRtnTypes delRtn, std::string_view sStri, std::int32_t dRec, bool recs) {
  MedlDelete(delRtn, sStri.substr(0, kKeyMax), dRec, recs);
}

void ShowMedlRegister(WindowHandle owner, std::string owner_caption) {
  if (!MedlOpen) return;
  auto reg = TERegFormDlg::Create<TguMedlRegForm>(owner, std::move(owner_caption));
  reg->ShowModal();
}

}  // namespace medl
