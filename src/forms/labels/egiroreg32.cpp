/*
 * Connects the generic register window to the giro slip file. Each record hook of TERegFormDlg is
 * passed on to the matching giro data function (seek, put, store, delete), and the register line
 * is built from CurGiro. New and changed entries are edited in a TGiroDlg of the register's kind.
 * OpenGiroRegister opens the kind's file, runs the register modally, and then closes the file.
 */
#include "forms/labels/egiroreg32.h"

#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "forms/labels/egiro.h"
#include "forms/labels/egiroform.h"

namespace medl {

namespace {

constexpr int kGiroNumberWidth = 16;

}  // namespace

std::string GiroRegLine() {
  std::string line = PadStr(CurGiro.TillG.view(), '.', kGiroNumberWidth) + " " + CurGiro.Mottagare.str();
  if (!CurGiro.Lnr.empty()) line += "_" + CurGiro.Lnr.str();
  return line;
}

TEGiroRegForm::TEGiroRegForm(WindowHandle owner, std::string owner_caption, Tgirotyp kind)
    : TERegFormDlg(owner, std::move(owner_caption)), girokd(kind) {
  Caption = "giroregister";
}

allStrng TEGiroRegForm::FormRegStr() { return GiroRegLine(); }

bool TEGiroRegForm::CheckBeforeAdding() {
  ClearGiroRec();
  // CurGiro is cleared first so the dialog for a new slip starts empty; true means the register is
  // full and the add is refused.
  return GiroCount() >= kMaxGiroSlips;
}

void TEGiroRegForm::DoTheDialog(bool add, int ix, std::int32_t rec) {
  // The dialog gets rec as the slip being changed, so its OK check does not count that slip's own
  // key as a duplicate.
  TGiroDlg dlg(Handle(), girokd, rec);
  RunEditDialog(add, ix, rec, [&] { return dlg.ShowModal(); });
}

void TEGiroRegForm::FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                               bool& FileEnd) {
  GiroSeek(FixtRtn, sStri, Rc, Exst, FileEnd);
}

void TEGiroRegForm::PutRecSelect(std::int32_t dRec) { GiroPut(dRec); }

void TEGiroRegForm::AddRecSelect(bool recs, std::int32_t& dRec) { GiroStore(recs, dRec); }

void TEGiroRegForm::DelRecSelect(FixtRtnTypes delRtn, std::string_view sStri, std::int32_t dRec, bool recs) {
  GiroDelete(delRtn, sStri, dRec, recs);
}

void OpenGiroRegister(Tgirotyp kind, WindowHandle owner) {
  if (OpenGiroFile(kind)) {
    auto reg = TERegFormDlg::Create<TEGiroRegForm>(owner, AppCaption, kind);
    reg->ShowModal();
  } else {
    MsgTxtAnsi(kMsgStatusLine, "fel med girofilerna");
  }
  // The file is closed on both paths, including after a failed open.
  CloseGiroFile();
}

}  // namespace medl
