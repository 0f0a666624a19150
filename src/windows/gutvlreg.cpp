/*
 * Runs the competition register on the generic register dialog base. Its overrides supply the list
 * line, the checks before adding and deleting, the edit dialog, and the seek, update, store and
 * delete calls of the competition file. DoTheDialog keeps the copy of the season statistics it
 * took before the dialog only when the dialog ended with OK. AddRecSelect takes that copy once, so
 * only the store that follows that OK is counted.
 */
#include "windows/gutvlreg.h"

#include <utility>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/msgnumbers.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gurecords.h"
#include "windows/gutvlform.h"

namespace medl {

namespace {

// Keys passed to seek and delete are cut to 30 characters.
constexpr std::size_t kKeyChars = 30;
constexpr std::size_t kLinePart = 20;

std::string Dotted(std::string_view text) {
  return PadStr(text.substr(0, kLinePart), '.', static_cast<int>(kLinePart));
}

}  // namespace

std::string CompetitionLine() {
  return CurAnm.tDatum.str() + " " + (AnmHasEntries() ? "X " : "  ") + Dotted(CurAnm.Tvl.view()) + " " +
         Dotted(CurAnm.Arr.view());
}

TguTvlRegForm::TguTvlRegForm(WindowHandle owner, std::string owner_caption)
    : TERegFormDlg(owner, std::move(owner_caption)) {
  Caption = W("tävlingsregister");
}

allStrng TguTvlRegForm::FormRegStr() { return CompetitionLine(); }

bool TguTvlRegForm::CheckBeforeAdding() {
  ClearAnmRec();
  // The buffer is cleared in every case; true means the register is full.
  return AnmCount() >= kMaxCompetitions;
}

bool TguTvlRegForm::CheckBeforeDeleting() {
  // A competition without entries is deleted without a question.
  if (!AnmHasEntries()) return true;
  MsgBuf.assign(W("Tävlingen har anmälda medlemmar. Raderas"));
  return MsgNr(kMsgQuestion);
}

void TguTvlRegForm::DoTheDialog(bool add, int ix, std::int32_t rec) {
  stats_before_ok_.reset();
  const SeasonStatsCopy before;
  RunEditDialog(add, ix, rec, [&] {
    TtvlDlg dlg(Handle(), add, rec);
    const int ret = dlg.Run();
    if (ret == mr::kOk) stats_before_ok_ = before;
    return ret;
  });
  stats_before_ok_.reset();
}

void TguTvlRegForm::FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                               bool& FileEnd) {
  AnmSeek(FixtRtn, sStri.substr(0, kKeyChars), Rc, Exst, FileEnd);
}

void TguTvlRegForm::PutRecSelect(std::int32_t dRec) { AnmUpdate(dRec); }

void TguTvlRegForm::AddRecSelect(bool recs, std::int32_t& dRec) {
  if (!stats_before_ok_) {  // not the store of the dialog's OK: nothing counted anew
    AnmStore(recs, dRec);
    return;
  }
  // std::exchange empties stats_before_ok_ as it reads it, so a second store cannot reuse the same
  // copy.
  const SeasonStatsCopy before = *std::exchange(stats_before_ok_, std::nullopt);
  AnmStoreCounted(recs, dRec, before);
}

void TguTvlRegForm::DelRecSelect(FixtRtnTypes delRtn, std::string_view sStri, std::int32_t dRec, bool recs) {
  AnmDelete(delRtn, sStri.substr(0, kKeyChars), dRec, recs);
}

void ShowTvlRegister(WindowHandle owner, std::string_view owner_caption) {
  if (!SeasonOpen) return;
  auto reg = TERegFormDlg::Create<TguTvlRegForm>(owner, std::string(owner_caption));
  reg->ShowModal();
}

}  // namespace medl
