/*
 * Binds the generic register window to the label file. Each record hook of the base forwards to
 * the matching label-file call on CurEtikett. Printing runs as a label job titled "etiketter", and
 * new or changed labels go through TEtikettDlg. OpenLabelRegister brackets the window between
 * opening and closing that file.
 */
#include "forms/labels/eetikettreg32.h"

#include "base/emsgtxt.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/eetikettform.h"
#include "forms/print/ewrite32.h"

namespace medl {

namespace {

constexpr const char* kPrintTitle = "etiketter";

}  // namespace

TEEtikettRegForm::TEEtikettRegForm(WindowHandle owner, std::string owner_caption)
    : TERegFormDlg(owner, std::move(owner_caption)) {
  Caption = "etikettegister";
}

allStrng TEEtikettRegForm::FormRegStr() { return LabelFirstLine(CurEtikett.Etk); }

// Clearing comes first, so CurEtikett is emptied whether or not the count has reached kMaxLabels.
bool TEEtikettRegForm::CheckBeforeAdding() {
  ClearLabelRec();
  return LabelCount() >= kMaxLabels;
}

bool TEEtikettRegForm::StartPrint() { return LabelPrintStart(kPrintTitle, Handle()); }

void TEEtikettRegForm::StopPrint() { LabelPrintEnd(); }

// Prints whatever CurEtikett holds at the time of the call, after reporting progress p of n.
void TEEtikettRegForm::DoThePrint(int p, int n) {
  PrintProgress(p, n);
  LabelPrintText(CurEtikett.Etk.view(), LabelSource::kRegister);
}

// The dialog is built on rec and shown from inside RunEditDialog through the lambda, which holds
// it by reference for the call.
void TEEtikettRegForm::DoTheDialog(bool add, int ix, std::int32_t rec) {
  TEtikettDlg dlg(rec);
  RunEditDialog(add, ix, rec, [&] { return dlg.ShowModal(); });
}

void TEEtikettRegForm::FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                                  bool& FileEnd) {
  LabelSeek(FixtRtn, sStri, Rc, Exst, FileEnd);
}

void TEEtikettRegForm::PutRecSelect(std::int32_t dRec) { LabelPut(dRec); }

void TEEtikettRegForm::AddRecSelect(bool recs, std::int32_t& dRec) { LabelStore(recs, dRec); }

void TEEtikettRegForm::DelRecSelect(FixtRtnTypes delRtn, std::string_view sStri, std::int32_t dRec, bool recs) {
  LabelDelete(delRtn, sStri, dRec, recs);
}

void OpenLabelRegister(WindowHandle owner) {
  if (OpenLabelFile()) {
    auto reg = TERegFormDlg::Create<TEEtikettRegForm>(owner, AppCaption);
    reg->ShowModal();
  } else {
    MsgTxtAnsi(kMsgStatusLine, "fel med Etikettfilerna");
  }
  // Runs on both branches, so the file is closed even when it failed to open.
  CloseLabelFile();
}

}  // namespace medl
