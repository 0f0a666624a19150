/*
 * Runs the giro slip dialog. GiroDialogLayout gives each kind that has a dialog its control names
 * and settings. TGiroDlg keeps the edited texts, the whole-kronor amount and the copy count apart
 * from CurGiro until OK or a print writes them in through TakeFields. OK refuses a
 * payee-and-littera key already in use or a giro number failing Mod10Ok. Cancel restores the
 * snapshot taken when the dialog was built, and EditGiroSlip wraps the dialog around a caller's
 * record, copying it in and out.
 */
#include "forms/labels/egiroform.h"

#include <algorithm>
#include <cctype>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "forms/labels/eetikett32.h"

namespace medl {

namespace {

constexpr const char* kPrintTitle = "giroblanketter";
constexpr int kAmountDigits = 6;

std::size_t Index(GiroEdit edit) { return static_cast<std::size_t>(edit); }

// The whole kronor a stored amount begins with (blanks before it skipped);
// 0 when it begins with no digit.
int WholeKronor(std::string_view amount, int max) {
  std::size_t i = amount.find_first_not_of(' ');
  long long v = 0;
  for (int digits = 0; i < amount.size() && std::isdigit(static_cast<unsigned char>(amount[i])) && digits < kAmountDigits;
       ++i, ++digits)
    v = v * 10 + (amount[i] - '0');
  return static_cast<int>(std::min<long long>(v, max));
}

// A number typed into a number control: its digits, 0 without any.
int NumberOf(std::string_view text, int max) { return WholeKronor(text, max); }

}  // namespace

const GiroDlgLayout* GiroDialogLayout(Tgirotyp kind) {
  using E = GiroEdit;
  // Edits not listed stay nullptr, as Referens does for plusgiro and bankgiro.
  auto names = [](std::initializer_list<std::pair<E, const char*>> list) {
    std::array<const char*, kGiroEdits> n{};
    for (const auto& [edit, name] : list) n[Index(edit)] = name;
    return n;
  };
  static const GiroDlgLayout plusgiro{
      Tgirotyp::plusgiro, "plusgiroblankett", "", false, false, 999999, false,
      names({{E::kTillG, "Edit2"}, {E::kMottagare, "Edit3"}, {E::kLnr, "Edit5"}, {E::kEgetKonto, "Edit4"},
             {E::kText, "Memo2"}, {E::kAddress, "Memo1"}, {E::kAmount, "SpinEdit2"}, {E::kCopies, "SpinEdit1"}}),
      "BitBtn1", "BitBtn2"};
  static const GiroDlgLayout postgiro{
      Tgirotyp::postgiro, "postgiroblankett", "", true, true, 9999, false,
      names({{E::kReferens, "Edit1"}, {E::kTillG, "Edit2"}, {E::kMottagare, "Edit3"}, {E::kLnr, "Edit5"},
             {E::kEgetKonto, "Edit4"}, {E::kText, "Memo2"}, {E::kAddress, "Memo1"}, {E::kAmount, "SpinEdit2"},
             {E::kCopies, "SpinEdit1"}}),
      "BitBtn1", "BitBtn2"};
  static const GiroDlgLayout bankgiro{
      Tgirotyp::bankgiro, "bankgiro", "fyll i en bankgirotalong och skriv ut enligt etikettinst\xE4llningarna",
      false, true, 999999, true,
      names({{E::kTillG, "tillgiro"}, {E::kMottagare, "tillnamn1"}, {E::kLnr, "tillnamn2"},
             {E::kEgetKonto, "frombankgiro"}, {E::kText, "girotext"}, {E::kAddress, "giroadress"},
             {E::kAmount, "attbetala"}, {E::kCopies, "SpinEdit1"}}),
      "okBtn", "cancelBtn"};
  switch (kind) {
    case Tgirotyp::plusgiro: return &plusgiro;
    case Tgirotyp::postgiro: return &postgiro;
    case Tgirotyp::bankgiro: return &bankgiro;
    // postgiro1, bankgiro1 and any other kind have no dialog layout of their own.
    default: return nullptr;
  }
}

TGiroDlg::TGiroDlg(WindowHandle owner, Tgirotyp kind, std::int32_t own)
    : kind_(kind), tmpGiro(CurGiro), own_(own), owner_(owner) {
  layout_ = GiroDialogLayout(kind);
  // A kind without a dialog of its own is edited in its family's.
  if (layout_ == nullptr)
    layout_ = GiroDialogLayout(GiroFileName(kind) == GiroFileName(Tgirotyp::bankgiro) ? Tgirotyp::bankgiro
                                                                                      : Tgirotyp::postgiro);
  texts_[Index(GiroEdit::kReferens)] = CurGiro.Referens.str();
  texts_[Index(GiroEdit::kTillG)] = CurGiro.TillG.str();
  texts_[Index(GiroEdit::kMottagare)] = CurGiro.Mottagare.str();
  texts_[Index(GiroEdit::kLnr)] = CurGiro.Lnr.str();
  texts_[Index(GiroEdit::kEgetKonto)] = CurGiro.EgetKonto.str();
  texts_[Index(GiroEdit::kText)] = CurGiro.gtxt.str();
  texts_[Index(GiroEdit::kAddress)] = CurGiro.gadrtxt.str();
  // The control holds whole kronor only, so a stored "150.00" shows as 150.
  amount_ = WholeKronor(CurGiro.AttBetala.view(), layout_->amount_max);
}

// The number controls return 0, but EditChanged never cuts them by it; only the texts are cut.
std::size_t TGiroDlg::EditLimit(GiroEdit edit) {
  switch (edit) {
    case GiroEdit::kLnr: return TGiroRec::kLitteraMax;
    case GiroEdit::kText: return TGiroRec::kTextMax;
    case GiroEdit::kAddress: return TGiroRec::kAddressMax;
    case GiroEdit::kAmount:
    case GiroEdit::kCopies: return 0;
    default: return TGiroRec::kFieldMax;
  }
}

const FontRec& TGiroDlg::EditFont(GiroEdit edit) const {
  const PrinterSetupRec& p = CurEtikettEnv.Printer;
  switch (edit) {
    case GiroEdit::kMottagare:
    case GiroEdit::kLnr:
    case GiroEdit::kAmount: return p.LargeFont;
    case GiroEdit::kReferens: return layout_->has_referens ? p.LargeFont : p.MediumFont;
    case GiroEdit::kTillG: return layout_->big_tillg ? p.LargeFont : p.MediumFont;
    default: return p.MediumFont;
  }
}

std::string TGiroDlg::EditText(GiroEdit edit) const {
  if (edit == GiroEdit::kAmount) return IntStr(amount_, 0);
  if (edit == GiroEdit::kCopies) return IntStr(copies_, 0);
  return texts_[Index(edit)];
}

void TGiroDlg::EditChanged(GiroEdit edit, std::string_view text) {
  // An empty or non-numeric copies text reads 0 and is raised to 1; the amount caps at the
  // layout's amount_max.
  if (edit == GiroEdit::kAmount) amount_ = NumberOf(text, layout_->amount_max);
  else if (edit == GiroEdit::kCopies) copies_ = std::clamp(NumberOf(text, kCopiesMax), 1, kCopiesMax);
  else texts_[Index(edit)] = std::string(text.substr(0, EditLimit(edit)));
  // Only the message and address warn when cut; the other text fields are cut silently.
  if ((edit == GiroEdit::kText || edit == GiroEdit::kAddress) && text.size() > EditLimit(edit)) {
    Pip();
    status_ = W(edit == GiroEdit::kText ? "fel vid inmatning, meddelandet rymmer högst "
                                        : "fel vid inmatning, adressen rymmer högst ") +
              IntStr(static_cast<std::int32_t>(EditLimit(edit)), 0) + " tecken";
  }
  // Runs after every change, warning or not, so the window shows the new values and status.
  Refresh();
}

void TGiroDlg::TakeFields() {
  // Without a Referens control, CurGiro keeps its old Referens.
  if (layout_->has_referens) CurGiro.Referens = texts_[Index(GiroEdit::kReferens)];
  CurGiro.TillG = texts_[Index(GiroEdit::kTillG)];
  CurGiro.Mottagare = texts_[Index(GiroEdit::kMottagare)];
  CurGiro.Lnr = texts_[Index(GiroEdit::kLnr)];
  CurGiro.EgetKonto = texts_[Index(GiroEdit::kEgetKonto)];
  CurGiro.gtxt = texts_[Index(GiroEdit::kText)];
  CurGiro.gadrtxt = texts_[Index(GiroEdit::kAddress)];
  // An amount of 0 is stored as empty unless the layout stores zero, where it becomes "0".
  CurGiro.AttBetala = amount_ != 0 || layout_->zero_amount_stored ? IntStr(amount_, 0) : std::string();
}

bool TGiroDlg::Refuse(const std::string& text) {
  Pip();
  status_ = text;
  DefaultSound();
  Refresh();
  return false;
}

void TGiroDlg::BitBtn1Click() {
  // The key is built just as GiroStore will store it. own_ leaves the slip's own record out, so
  // saving a slip unchanged is not a duplicate.
  const std::string key = GiroStoreKey(texts_[Index(GiroEdit::kMottagare)], texts_[Index(GiroEdit::kLnr)]);
  if (GiroKeyExists(key, own_)) {
    Refuse(W("Mottagare och littera finns redan registrerad. \"") + key + W("\" Måste vara unik."));
    return;
  }
  if (!Mod10Ok(texts_[Index(GiroEdit::kTillG)]) || !Mod10Ok(texts_[Index(GiroEdit::kEgetKonto)])) {
    Refuse(W("fel på gironummer"));
    return;
  }
  // CurGiro changes only once both checks pass.
  TakeFields();
  Close(mr::kOk);
}

void TGiroDlg::BitBtn2Click() {
  // Also takes back the fields a print wrote into CurGiro.
  CurGiro = tmpGiro;
  Close(mr::kCancel);
}

void TGiroDlg::btnUtskriftClick() {
  if (read_only_) return;
  // GiroPrintSlip prints CurGiro, so the edits are written there first; a later Cancel takes them
  // back.
  TakeFields();
  if (copies_ < 1) return;
  // A slip job is a label job of slips.
  LabelPrintRun(kPrintTitle, Handle() ? Handle() : owner_, copies_, [this] { GiroPrintSlip(Kind()); },
                "utskrift av giroblanketter");
}

int EditGiroSlip(WindowHandle owner, Tgirotyp kind, bool readOnly, TGiroRec& rec) {
  CurGiro = rec;
  // On any result but OK, CurGiro returns to this copy, so rec comes back as it went in.
  const TGiroRec copy = CurGiro;
  // A kind without its own layout returns 0 with no dialog, yet CurGiro already holds rec.
  if (GiroDialogLayout(kind) == nullptr) return 0;
  TGiroDlg dlg(owner, kind);
  dlg.SetReadOnly(readOnly);
  const int result = dlg.ShowModal();
  if (result != mr::kOk) CurGiro = copy;
  rec = CurGiro;
  return result;
}

}  // namespace medl
