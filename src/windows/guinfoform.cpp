/*
 * Runs the club information dialog over CurInfo. The form keeps each edit's text in text_, fills
 * it from CurInfo on construction, and writes it back on OK, which also stores the club record and
 * makes or opens its member file. Some changes reach CurInfo at once: address blocks, a category's
 * fee sums while its fee is typed, and the giro message. For that reason the constructor copies
 * CurInfo into tmpInfo, and Cancelled restores it. Fee text is read by ReadFeeText, which repairs
 * bad characters. Giro text moves between CR LF-joined strings and line arrays.
 */
#include "windows/guinfoform.h"

#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/numtext.h"
#include "forms/dialogs/eadressform.h"
#include "forms/labels/egiro.h"
#include "forms/labels/egiroform.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"

namespace medl {

namespace {

using D = TInfoDlgForm;

constexpr std::string_view kCrLf = "\r\n";
constexpr int kFeeBeepMs = 200;
constexpr const char* kCategoryHint = "Avigftskoder i medlemsregistret";

// In the order of the Edit values. The edits hold what the record stores.
const D::EditInfo kEditInfo[] = {
    {"edklubb", "klubb/förening", 30, ""},
    {"edPostgiro", "postgironummer", 14, ""},
    {"edBankgiro", "bankgironummer", 14, ""},
    {"edCat1", "", 2, kCategoryHint},
    {"edCat2", "", 2, kCategoryHint},
    {"edCat3", "", 2, kCategoryHint},
    {"edCat4", "", 2, kCategoryHint},
    {"edCat5", "", 2, kCategoryHint},
    {"edCatAvg1", "", 10, ""},
    {"edCatAvg2", "", 10, ""},
    {"edCatAvg3", "", 10, ""},
    {"edCatAvg4", "", 10, ""},
    {"edCatAvg5", "", 10, ""},
    {"edElitavg", "default elit-avgift", 10, ""},
    {"edUngdavg", "default ungdom", 10, ""},
    {"edOtheravg", "default övriga", 10, ""},
    {"edStartlisteavg", "def. startlisteavgift", 10, ""},
    {"edResultatavg", "def. resultatlisteavgift", 10, ""},
    {"edKlubbadress", "", 22, ""},
    {"edStartlistemott", "", 22, ""},
    {"edresultatlistemott", "", 22, ""},
    {"edklubbkassor", "", 22, ""},
};
// Info indexes this table by the Edit value, so it needs exactly one row per edit.
static_assert(sizeof(kEditInfo) / sizeof(kEditInfo[0]) == D::kEdits);

const char* const kAddressCaptions[] = {"klubbadress", "startlistemott.", "resultatlistemott.", "klubbkassör"};

// Any other Address, the treasurer's button included, maps to CurInfo.adressK.
TAdress& AddressBlock(D::Address a) {
  switch (a) {
    case D::klubbadressBtn: return CurInfo.adress;
    case D::startlisteBtn: return CurInfo.adressS;
    case D::resultatBtn: return CurInfo.adressR;
    default: return CurInfo.adressK;
  }
}

// The fee fields of CurInfo behind the five fee edits, in their order.
double& DefaultFee(D::Edit e) {
  switch (e) {
    case D::edElitavg: return CurInfo.avge;
    case D::edUngdavg: return CurInfo.avgu;
    case D::edOtheravg: return CurInfo.avgo;
    case D::edStartlisteavg: return CurInfo.slistavg;
    default: return CurInfo.rlistavg;
  }
}

// The category number of a category fee edit: edCatAvg1 gives 1 and edCatAvg3 gives 3.
int Category(D::Edit e) { return e - D::edCatAvg1 + 1; }

// Lines joined with CR LF, trailing CR LF removed.
template <class Lines>
std::string JoinLines(const Lines& lines, int count) {
  std::string text;
  int n = 0;
  for (const auto& line : lines) {
    // At most count lines are taken. Afterwards every trailing CR LF is removed, so empty last
    // lines vanish too: "a", "", "" joins to "a".
    if (n++ == count) break;
    text += line.str() + std::string(kCrLf);
  }
  while (text.size() >= kCrLf.size() && text.ends_with(kCrLf)) text.resize(text.size() - kCrLf.size());
  return text;
}

}  // namespace

// A nonzero result p from ValReal is taken as the 1-based position where reading stopped. The
// character there becomes '0' and reading is tried again. If ValReal stops at 3 on "12a", the text
// becomes "120" with corrected_at 2.
FeeInput ReadFeeText(std::string_view typed) {
  FeeInput in{std::string(typed)};
  // Only the first comma becomes a decimal point; a second one is left for the loop to replace.
  if (const std::size_t comma = in.text.find(','); comma != std::string::npos) in.text[comma] = '.';
  // Each "0" puts a digit where the number stopped, so it reads further.
  for (std::size_t tries = 0; tries <= typed.size() + 1; ++tries) {
    const int p = ValReal(in.text, in.value);
    if (p == 0) return in;
    in.corrected = true;
    in.corrected_at = p - 1;
    // A stop past the end of the text gets a '0' appended instead of a character replaced.
    if (static_cast<std::size_t>(p) > in.text.size()) in.text += '0';
    else in.text[static_cast<std::size_t>(p) - 1] = '0';
  }
  in.text = "0";  // a number beyond any fee
  in.value = 0;
  in.corrected_at = 0;
  return in;
}

const std::array<BadgeTableItem, 8>& BadgeTableItems() {
  static const std::array<BadgeTableItem, 8> items = {{
      {0, "Ingen märkesredovisning"},
      {11, "1.1 VM,NOM,SM,SSM,NM,landskamper"},
      {12, "1.2 Internation.,nordisk,nationell"},
      {13, "1.3 Kretstävling"},
      {14, "1.4 När-, klubbmatch, föreningstäv"},
      {21, "2.1 RM (godkänd SOFT), militärmäst"},
      {22, "2.2 Militära distrikts-, korpmäst."},
      {23, "2.3 Skol-, korp-, lokala militärt."},
  }};
  return items;
}

std::string GiroMessageText(const TGiroText& lines) { return JoinLines(lines, TGiroText::kHigh); }

std::string GiroAddressText(const TAdress& treasurer) { return JoinLines(treasurer, 4); }

// Reverses GiroMessageText. The text is cut to kTextMax characters and its trailing CR LF pairs,
// then split at each CR LF into lines kLow to kHigh. Anything after the last line is dropped.
TGiroText GiroMessageLines(std::string_view text) {
  text = text.substr(0, TGiroRec::kTextMax);
  while (text.ends_with(kCrLf)) text.remove_suffix(kCrLf.size());
  TGiroText lines;
  for (int i = TGiroText::kLow; i <= TGiroText::kHigh && !text.empty(); ++i) {
    const std::size_t end = text.find(kCrLf);
    lines[i] = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + kCrLf.size());
  }
  return lines;
}

const D::EditInfo& TInfoDlgForm::Info(Edit e) { return kEditInfo[e]; }
const char* TInfoDlgForm::AddressCaption(Address a) { return kAddressCaptions[a]; }

TInfoDlgForm::TInfoDlgForm(WindowHandle owner, bool Aadd, ClubDataLayer& data)
    : adding(Aadd), tmpInfo(CurInfo), owner_(owner), data_(data) {
  // -1 marks an edit with no corrected position.
  corrected_at_.fill(-1);
  text_[edklubb] = CurInfo.Klubb.str();
  text_[edPostgiro] = CurInfo.EgetPG.str();
  text_[edBankgiro] = CurInfo.EgetBG.str();
  // If postgiromode is neither kind, both radio buttons start unset.
  rbUsePG = CurInfo.postgiromode == Tgirotyp::plusgiro;
  rbUseBG = CurInfo.postgiromode == Tgirotyp::bankgiro;
  for (int i = 1; i <= kCategories; ++i) {
    text_[edCat1 + i - 1] = CurInfo.Category[i].Name.str();
    text_[edCatAvg1 + i - 1] = RealStr2(CurInfo.Category[i].medlavg, 0);
  }
  for (Edit e : {edElitavg, edUngdavg, edOtheravg, edStartlisteavg, edResultatavg})
    text_[e] = RealStr2(DefaultFee(e), 0);
  cbMedllicens = CurInfo.licens;
  const auto& items = BadgeTableItems();
  // vv pairs each combo index with its badge code. comboMtabell keeps its initial value when the
  // stored mtabell matches no code.
  for (std::size_t i = 0; i < items.size(); ++i) {
    vv[i] = {static_cast<int>(i), items[i].code};
    if (items[i].code == CurInfo.mtabell) comboMtabell = static_cast<int>(i);
  }
  ShowAddressLines();
}

void TInfoDlgForm::ShowAddressLines() {
  for (int a = 0; a < kAddresses; ++a)
    text_[edKlubbadress + a] = AddressBlock(static_cast<Address>(a))[1].str();
}

void TInfoDlgForm::SetText(Edit e, std::string_view text) {
  if (e >= edKlubbadress) return;  // read-only: they show the address blocks
  // Text beyond the edit's max_length is cut: 35 characters typed into edklubb keep the first 30.
  const std::string_view typed = text.substr(0, static_cast<std::size_t>(Info(e).max_length));
  if (FeeEdit(e)) FeeChanged(e, typed);
  else text_[e] = typed;
  Refresh();
}

void TInfoDlgForm::FeeChanged(Edit e, std::string_view typed) {
  const FeeInput in = ReadFeeText(typed);
  // The edit shows the repaired text only when a repair was needed, otherwise exactly what was
  // typed. If ValReal reads "7.5", then "7,5" gives 7.5 and the edit still shows "7,5".
  text_[e] = in.corrected ? in.text : std::string(typed);
  corrected_at_[e] = in.corrected_at;
  const std::string refusal = W("fel vid inmatning, endast numerer och punkt tillåtna");
  if (in.corrected) {
    Refuse(e, refusal, kFeeBeepMs);
    fee_refused_ = e;
  } else if (fee_refused_ == e && status_ == refusal) {
    status_.clear();  // the edit holds what was typed, a number
  }
  // Only the five category fee edits go on to the sums; the default fees reach CurInfo on OK
  // alone.
  if (e > edCatAvg1 + kCategories - 1) return;
  CategoryRec& cat = CurInfo.Category[Category(e)];
  // Category 0 holds the total and moves by the change in this category's sum. A fee of 100 for 3
  // members raises an old 150 to 300 and adds 150 to the total.
  const double old_sum = cat.sumavg;
  cat.sumavg = in.value * cat.Count;
  CurInfo.Category[0].sumavg += cat.sumavg - old_sum;
}

void TInfoDlgForm::Refuse(Edit e, std::string_view text, int beep_ms) {
  Beeper().Beep(440, beep_ms);
  status_ = text;
  // The growing focus_requests_ lets a view tell a new refusal from an old one, even when the same
  // edit is refused twice.
  focus_ = e;
  ++focus_requests_;
}

void TInfoDlgForm::TextRefused(Edit e) {
  Refuse(e, W("fel vid inmatning, tecknet kan ej lagras"), 100);
  Refresh();
}

void TInfoDlgForm::rbUsePGClick() {
  rbUsePG = true;
  rbUseBG = false;
  Refresh();
}

void TInfoDlgForm::rbUseBGClick() {
  rbUseBG = true;
  rbUsePG = false;
  Refresh();
}

void TInfoDlgForm::AddressClick(Address a) {
  // The address dialog edits CurInfo's block directly, so only Cancelled's restore of tmpInfo
  // undoes it.
  EditAddress(Handle(), AddressBlock(a));
  ShowAddressLines();
  Refresh();
}

void TInfoDlgForm::GiroButtonClick() {
  ClearGiroRec();
  TGiroRec slip = CurGiro;
  // With neither radio set, the kind is plusgiro and TillG stays as the cleared CurGiro left it.
  const Tgirotyp kind = rbUseBG ? Tgirotyp::bankgiro : Tgirotyp::plusgiro;
  if (rbUsePG) slip.TillG = text_[edPostgiro];
  else if (rbUseBG) slip.TillG = text_[edBankgiro];
  slip.Mottagare = text_[edklubb];
  slip.gtxt = GiroMessageText(CurInfo.girotext);
  slip.gadrtxt = GiroAddressText(CurInfo.adressK);
  // Only the message comes back, so only the message can be typed (the
  // address stays the treasurer's); what the nine lines do not hold is told.
  if (EditGiroSlip(Handle(), kind, true, slip) == mr::kOk) {
    const std::string text = slip.gtxt.str();
    std::string_view typed = text;
    while (typed.ends_with(kCrLf)) typed.remove_suffix(kCrLf.size());
    CurInfo.girotext = GiroMessageLines(typed);
    // Joining the stored lines again and comparing shows whether the split lost text.
    if (GiroMessageText(CurInfo.girotext) != typed) {
      Pip();
      status_ = W("fel vid inmatning, giromeddelandet rymmer högst 9 rader om 30 tecken");
    }
  }
  Refresh();
}

void TInfoDlgForm::okButtonClick() {
  CurInfo.Klubb = text_[edklubb];
  CurInfo.EgetPG = text_[edPostgiro];
  CurInfo.EgetBG = text_[edBankgiro];
  if (rbUsePG) CurInfo.postgiromode = Tgirotyp::plusgiro;
  else if (rbUseBG) CurInfo.postgiromode = Tgirotyp::bankgiro;
  for (int i = 1; i <= kCategories; ++i) {
    // Fees are read again from the text, so a fee the edit shows unrepaired, such as "7,5", is
    // stored as its value.
    CurInfo.Category[i].Name = text_[edCat1 + i - 1].substr(0, Strng_2::kCapacity);
    CurInfo.Category[i].medlavg = ReadFeeText(text_[edCatAvg1 + i - 1]).value;
  }
  for (Edit e : {edElitavg, edUngdavg, edOtheravg, edStartlisteavg, edResultatavg})
    DefaultFee(e) = ReadFeeText(text_[e]).value;
  CurInfo.licens = cbMedllicens;
  // A negative comboMtabell leaves the stored badge table as it was.
  if (comboMtabell >= 0) CurInfo.mtabell = vv[static_cast<std::size_t>(comboMtabell)].second;

  // A new club whose member file could not be made is rewritten, not added again.
  std::int32_t n = InfoState[state::kRecNr];
  // ClubStore may change n. n is kept in InfoState only on success; on failure the text in MsgBuf
  // is shown as the refusal and the dialog stays open.
  if (!data_.ClubStore(adding && !club_stored_, n)) {
    Refuse(edklubb, MsgBuf.view(), 100);
    Refresh();
    return;
  }
  InfoState[state::kRecNr] = n;
  if (adding) {
    club_stored_ = true;
    data_.CreateMemberFile();
    // When adding, a member file that does not open keeps the dialog open, so OK can be tried
    // again.
    if (!data_.MedlOpen()) {
      Refuse(edklubb, MsgBuf.view(), 100);
      Refresh();
      return;
    }
  } else if (!data_.MedlOpen()) {
    data_.OpenMemberFile();
  }
  status_.clear();
  Close(mr::kOk);
}

void TInfoDlgForm::cancelButtonClick() { Close(mr::kCancel); }

void TInfoDlgForm::Cancelled() {
  // Undoes every change made straight to CurInfo while the dialog was open.
  CurInfo = tmpInfo;
  // With a member file open, a club is current and nothing more is restored.
  if (data_.MedlOpen()) return;
  InfoState[state::kRecNr] = 0;  // no club is open: nothing is written back as one
  data_.ReopenLastClub();
}

bool ShowInfoDlg(WindowHandle owner, bool add, ClubDataLayer& data) {
  // Without the club register the dialog is not shown, and no record is current.
  if (!data.RegisterOpen()) {
    InfoState[state::kRecNr] = 0;
    return false;
  }
  if (add) {
    data.CloseMemberFile();  // before the defaults: they make the club number 0
    ClearInfoRec();
  }
  TInfoDlgForm dlg(owner, add, data);
  // Only OK returns true; any other close restores CurInfo through Cancelled.
  if (dlg.ShowModal() == mr::kOk) return true;
  dlg.Cancelled();
  return false;
}

}  // namespace medl
