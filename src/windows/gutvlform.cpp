/*
 * Implements the competition dialog's form. Fill copies CurAnm into a text per edit and into the
 * check, list and radio fields; the event handlers change those texts and ask the view to Refresh;
 * StoreFields and StoreFees write them back to CurAnm. The flag fees_out_ is shared by the focus
 * handlers, OK and the entry buttons. Entering a fee edit stores the fees, then takes the totals
 * out with AnmFeeTotals(-1); leaving it, OK, or an entry button stores the fees again and counts
 * the totals back in with AnmFeeTotals(1). Cancel, and any end of Run other than OK, restores the
 * copies taken in the constructor.
 */
#include "windows/gutvlform.h"

#include <cmath>
#include <utility>

#include "base/codepage.h"
#include "base/esmall.h"
#include "forms/dialogs/eadressform.h"
#include "forms/dialogs/edatepick.h"
#include "forms/dialogs/elinks.h"
#include "model/guanmfile.h"
#include "model/gumisc.h"
#include "windows/guanmform1.h"
#include "windows/gulagform1.h"

namespace medl {

// The list index comtabell maps to code. Fill maps code back to an index; a code not in this table
// leaves -1, and SelectedBadgeTable then keeps CurAnm.mtabell.
const std::array<BadgeTable, 8> kBadgeTables = {{
    {0, "Ingen märkesredovisning"},
    {11, "1.1 VM,NOM,SM,SSM,NM,landskamper"},
    {12, "1.2 Internation.,nordisk,nationell"},
    {13, "1.3 Kretstävling"},
    {14, "1.4 När-, klubbmatch, föreningstäv"},
    {21, "2.1 RM (godkänd SOFT), militärmäst"},
    {22, "2.2 Militära distrikts-, korpmäst."},
    {23, "2.3 Skol-, korp-, lokala militärt."},
}};

namespace {

constexpr const char* kFeeHint = "anmälningsavgif";
constexpr std::size_t kDateChars = 10;
// Weekday edits hold at most 7 characters, the size of the Strng7 that SplitDayDate fills.
constexpr std::size_t kDayChars = 7;
// A stored deadline holds a weekday, a blank and a date: 7 + 1 + 10 = 18 characters at most.
constexpr std::size_t kDeadlineChars = 18;
// Two-digit year, month and day with dashes, plus one letter: "24-05-12A" is 9 characters.
constexpr std::size_t kDateKeyChars = 9;
constexpr std::size_t kDateTextRead = 30;

using E = TtvlDlg::Edit;

// name, label, most characters, read-only, hint; in the order of Edit.
const TtvlDlg::EditInfo kEditInfo[TtvlDlg::kEdits] = {
    {"edTvl", "tävling", 30, false, "tävlingens distrikt, namn, typ av tävling mm,"},
    {"edArr", "arrangör", 30, false, "tävlingsarrangör(er)"},
    {"edTvlDag", "tävlingsdag", 7, true, ""},
    {"edTvlDatum", "tävlingsdatum", 18, false, ""},
    {"edaDag", "anmälningsdag", 7, true, "sista dagen för anmälan hos arrangören"},
    {"edaDatum", "anmälningsdatum", 18, false, "sista dagen för anmälan hos arrangören"},
    {"edlDag", "dag lokalt", 7, true, "sista dagen för anmälan till klubben"},
    {"edlDatum", "lokalt datum", 18, false, "sista dagen för anmälan till klubben"},
    {"edeDag", "eft.anm.dag", 7, true, "sista dagen för efteranmälning"},
    {"edeDatum", "eft.anälningsdatum", 18, false, "sista dagen för efteranmälning"},
    {"edPostgiro", "postgiro", 14, false, ""},
    {"edBankgiro", "bankgiro", 14, false, ""},
    {"edAdress", "", 30, true, ""},
    {"edElit", "elit", 5, false, kFeeHint},
    {"edungd", "ungdom", 5, false, kFeeHint},
    {"edother", "övriga", 5, false, kFeeHint},
    {"edefaktor", "eftanm.faktor", 4, false, kFeeHint},
    {"edstartl", "startlista", 5, false, kFeeHint},
    {"edresultat", "resultatlista", 5, false, kFeeHint},
    {"edxavg1", "xavg1", 5, false, kFeeHint},
    {"edxavg2", "xavg2", 5, false, kFeeHint},
    {"edxavg3", "xavg3", 5, false, kFeeHint},
    {"edArrurl", "arrangörens hemsida", 120, false, ""},
};

// The day and date edits of each date row.
constexpr std::pair<E, E> kDateEdits[TtvlDlg::kDateRows] = {
    {TtvlDlg::edTvlDag, TtvlDlg::edTvlDatum},
    {TtvlDlg::edaDag, TtvlDlg::edaDatum},
    {TtvlDlg::edlDag, TtvlDlg::edlDatum},
    {TtvlDlg::edeDag, TtvlDlg::edeDatum},
};

// The fee edits with the field each keeps.
struct FeeEdit {
  E edit;
  // Null for the three extra fees, which live in CurAnm.logi[1..3] and are chosen by logi instead.
  double AnmRec::*field;
  int logi;  // the extra fee 1 .. 3, 0 for a field
};
// edefaktor is not in this table; StoreFees writes its text to CurAnm.efaktor as it stands,
// without reading it as a number.
constexpr FeeEdit kFeeEdits[] = {
    {TtvlDlg::edElit, &AnmRec::avge, 0},       {TtvlDlg::edungd, &AnmRec::avgu, 0},
    {TtvlDlg::edother, &AnmRec::avgo, 0},      {TtvlDlg::edstartl, &AnmRec::startlista, 0},
    {TtvlDlg::edresultat, &AnmRec::resultatlista, 0}, {TtvlDlg::edxavg1, nullptr, 1},
    {TtvlDlg::edxavg2, nullptr, 2},            {TtvlDlg::edxavg3, nullptr, 3},
};

// Returns a reference into CurAnm, so Fill reads each fee and StoreFees writes it through the same
// path.
double& FeeField(const FeeEdit& f) { return f.logi > 0 ? CurAnm.logi[f.logi] : CurAnm.*f.field; }

// The fee edits whose entering and leaving take the totals out and in.
bool InFeeBracket(E e) {
  // The start list, result list and late-entry factor edits are outside the bracket, so focusing
  // them does not take the totals out.
  return e == TtvlDlg::edElit || e == TtvlDlg::edungd || e == TtvlDlg::edother || e == TtvlDlg::edxavg1 ||
         e == TtvlDlg::edxavg2 || e == TtvlDlg::edxavg3;
}

// A fee as its edit shows it: nothing for 0, a whole number without
// decimals, any other with two.
std::string FeeText(double v) {
  if (v == 0) return {};
  // Example: 150.0 equals its nearest integer and shows as "150"; 37.5 rounds to 38, so it takes
  // the two-decimal branch.
  return v == std::nearbyint(v) ? RealStr0Zero(v, 0) : RealStr2Zero(v, 0);
}

int EntryCount() {
  const SumRec& s = CurAnm.Sum;
  // Any entry counted in these six totals makes the team grid unavailable (see SetEntryButtons and
  // btnLanmClick).
  return s.ne + s.nu + s.no + s.nee + s.neu + s.neo;
}

// Teams count as entered when the first team record has antal > 0.
bool HoldsTeams() { return CurLag.L[0].antal > 0; }

// A date still at day 00: not set yet.
bool DateNotSet(const std::string& date) { return date.size() >= kDateChars && date.substr(7, 3) == "-00"; }

// The date row whose date edit e is, or kDateRows.
TtvlDlg::DateRow DateRowOf(E e) {
  // Only the date edits (the second of each pair) match. A weekday edit or any other edit gives
  // kDateRows, which EditExit treats as "not a date".
  int row = 0;
  while (row < TtvlDlg::kDateRows && kDateEdits[row].second != e) ++row;
  return static_cast<TtvlDlg::DateRow>(row);
}

// Deadlines: weekday, a blank and the date.
std::string DeadlineText(const std::string& day, const std::string& date) {
  // Example: "fredag " and "2024-05-17" give "fredag 2024-05-17" (17 characters); a 7-letter
  // weekday fills all 18.
  return (RTrimStr(day) + " " + date).substr(0, kDeadlineChars);
}

// The history field of an edit in a recent competition ("" none).
std::string HistoryField(E e, const AnmRec& h) {
  switch (e) {
    case TtvlDlg::edTvl: return h.Tvl.str();
    case TtvlDlg::edArr: return h.Arr.str();
    // The record keeps tDatum without the century, so it is widened and trimmed to read like the
    // edit's own text.
    case TtvlDlg::edTvlDatum: return h.tDatum.empty() ? std::string() : RTrimStr(CompetitionDateEditText(h.tDatum.view()));
    case TtvlDlg::edaDatum: return h.aDatum.str();
    case TtvlDlg::edlDatum: return h.iDatum.str();
    case TtvlDlg::edeDatum: return h.eDatum.str();
    case TtvlDlg::edPostgiro: return h.pgiro.str();
    case TtvlDlg::edBankgiro: return h.bgiro.str();
    default: return {};
  }
}

// The history copies that give an edit's popup its items after the first.
std::vector<int> HistorySources(E e) {
  std::vector<int> sources;
  // Copy 0 is never offered. Only copies whose field is non-empty are listed, so popup item n
  // means the n-th entry here; HistoryChosen rebuilds the same list to map an item back to its
  // copy.
  for (int i = 1; i <= kHistoryCopies; ++i)
    if (!HistoryField(e, AnmHistory[i]).empty()) sources.push_back(i);
  return sources;
}

}  // namespace

// No range check on e; SetText, HistoryItems and HistoryChosen check e before calling.
const TtvlDlg::EditInfo& TtvlDlg::Info(Edit e) { return kEditInfo[e]; }

std::string CompetitionDateEditText(std::string_view tDatum) {
  // Example: "95-03-04" gives "1995-03-04", and "24-05-12A" is padded to "24-05-12A " and gives
  // "2024-05-12A ".
  const bool nineteen = !tDatum.empty() && (tDatum[0] == '9' || tDatum[0] == '8');
  return (nineteen ? "19" : "20") + PadSpaces(tDatum, static_cast<int>(kDateChars));
}

std::string CompetitionDateKey(std::string_view date_edit) {
  // Example: "2024-05-12a  " is trimmed, upper-cased to "2024-05-12A" and cut to "24-05-12A". A
  // text of two characters or fewer gives "".
  const std::string date = UpStr(RTrimStr(date_edit.substr(0, kDateTextRead)));
  return date.size() > 2 ? date.substr(2, kDateKeyChars) : std::string();
}

TtvlDlg::TtvlDlg(WindowHandle, bool adding, std::int32_t own)
    : adding_(adding), own_(own), tmpAnm_(CurAnm), tmpLag_(CurLag) {
  Fill();
}

int TtvlDlg::Run() {
  const int result = ShowModal();
  // BitBtn2Click has already restored the copies; restoring them again here writes the same values
  // and also covers closing the window.
  if (result != mr::kOk) RestoreCopies();
  return result;
}

void TtvlDlg::Fill() {
  text[edTvl] = CurAnm.Tvl.str();
  text[edArr] = CurAnm.Arr.str();
  text[edArrurl] = CurAnm.arrurl.str();
  text[edTvlDag] = CurAnm.Dag.str();
  text[edTvlDatum] = CompetitionDateEditText(CurAnm.tDatum.view());
  // Each deadline is stored as one 18-character text and split into its weekday and date edits.
  const std::pair<const Strng18*, DateRow> deadlines[] = {
      {&CurAnm.aDatum, kArrDeadline}, {&CurAnm.iDatum, kClubDeadline}, {&CurAnm.eDatum, kLateDeadline}};
  for (const auto& [stored, row] : deadlines) {
    Strng7 day;
    Strng10 date;
    SplitDayDate(false, *stored, day, date);
    text[kDateEdits[row].first] = day.str();
    text[kDateEdits[row].second] = date.str();
  }
  // Without a match comtabell stays -1, shown as no selection.
  comtabell = -1;
  for (std::size_t i = 0; i < kBadgeTables.size(); ++i)
    if (kBadgeTables[i].code == CurAnm.mtabell) comtabell = static_cast<int>(i);
  cbLicens = CurAnm.licens;
  cbVakthund = CurAnm.vakthund;
  text[edPostgiro] = CurAnm.pgiro.str();
  text[edBankgiro] = CurAnm.bgiro.str();
  // Any giro mode other than bankgiro shows as plusgiro (0).
  rgGiro = CurAnm.postgiromode == Tgirotyp::bankgiro ? 1 : 0;
  for (const FeeEdit& f : kFeeEdits) text[f.edit] = FeeText(FeeField(f));
  text[edefaktor] = CurAnm.efaktor.str();
  text[edAdress] = CurAnm.adress[1].str();
  SetEntryButtons();
}

void TtvlDlg::SetEntryButtons() {
  const bool teams = HoldsTeams();
  const bool entries = EntryCount() > 0;
  // Teams and individual entries exclude each other: the entry grid and the badge list are off
  // while teams exist, and the team grid is on only when teams exist or no individual entries do.
  btnIanmEnabled = comtabellEnabled = !teams;
  btnLanmEnabled = teams || !entries;
  imgAnmExistsVisible = AnmHasEntries();
}

void TtvlDlg::FocusEdit(Edit e) {
  focus = e;
  // The counter lets the view tell a repeated request for the same edit from an earlier, already
  // handled one.
  ++focus_requests;
}

std::int16_t TtvlDlg::SelectedBadgeTable() const {
  // -1, or any index outside the table, keeps the record's own code.
  if (comtabell < 0 || comtabell >= static_cast<int>(kBadgeTables.size())) return CurAnm.mtabell;
  return kBadgeTables[static_cast<std::size_t>(comtabell)].code;
}

// ---- Typing and the fee bracket ------------------------------------------------------

void TtvlDlg::SetText(Edit e, std::string_view typed) {
  // Weekday and address edits are read-only here; the picker, FollowDate and btnAdressClick set
  // them instead.
  if (e < 0 || e >= kEdits || Info(e).read_only) return;
  // A text shown longer than an edit takes (a fee with its decimals) may be
  // kept, but typing never makes it longer.
  text[e] = std::string(typed.substr(0, std::max(Info(e).max, text[e].size())));
}

bool TtvlDlg::StoreFees() {
  bool ok = true;
  for (const FeeEdit& f : kFeeEdits) {
    const std::string& t = text[f.edit];
    if (t.find_first_not_of(' ') == std::string::npos) continue;
    double v = 0;
    const bool number = ReadReal(t, v);
    FeeField(f) = v;
    // Only the first unreadable fee sets the status text and the focus; the later fees are still
    // read.
    if (!number && ok) {
      Pip();
      status = W("fel på avgiften, endast numeriskt värde");
      FocusEdit(f.edit);
      ok = false;
    }
  }
  CurAnm.efaktor = text[edefaktor];
  return ok;
}

void TtvlDlg::OpenFeeBracket() {
  // Both bracket ends are guarded by fees_out_, so the totals leave or return exactly once however
  // many focus events arrive.
  if (fees_out_) return;
  AnmFeeTotals(-1);
  fees_out_ = true;
}

void TtvlDlg::CloseFeeBracket() {
  if (!fees_out_) return;
  StoreFees();
  AnmFeeTotals(1);
  fees_out_ = false;
}

void TtvlDlg::EditEnter(Edit e) {
  // Events arriving after Close has set a result are ignored, so closing does not move the totals
  // again. Storing first means the totals come out at the fees they went in with.
  if (ModalResult() != mr::kNone || !InFeeBracket(e)) return;
  StoreFees();
  OpenFeeBracket();
  Refresh();
}

void TtvlDlg::EditExit(Edit e) {
  if (ModalResult() != mr::kNone) return;
  if (const DateRow row = DateRowOf(e); row < kDateRows) {
    FollowDate(row);
    Refresh();
    return;
  }
  if (!InFeeBracket(e)) return;
  StoreFees();
  // This matches CloseFeeBracket, except that the fees are stored even when no bracket was open.
  if (fees_out_) {
    AnmFeeTotals(1);
    fees_out_ = false;
  }
  Refresh();
}

// ---- Dates -----------------------------------------------------------------------------

void TtvlDlg::FollowDate(DateRow row) {
  const auto [day_edit, date_edit] = kDateEdits[row];
  if (const auto weekday = WeekdayOfDateText(text[date_edit])) {
    // The weekday is replaced only when its trimmed text differs, so an unchanged weekday keeps
    // its padding.
    if (RTrimStr(text[day_edit]) != RTrimStr(*weekday)) text[day_edit] = weekday->substr(0, kDayChars);
  } else if (!DateNotSet(text[date_edit])) {
    text[day_edit].clear();
  }
}

void TtvlDlg::PickDateClick(DateRow row) {
  if (row < 0 || row >= kDateRows) return;
  const auto [day_edit, date_edit] = kDateEdits[row];
  std::string day = text[day_edit];
  std::string date = text[date_edit];
  // A cancelled picker leaves both edits as they were.
  if (!PickDate(Handle(), day, date)) return;
  text[day_edit] = day.substr(0, kDayChars);
  text[date_edit] = date.substr(0, Info(date_edit).max);
  // Picking the competition date also fills every deadline still at day 00 with the competition's
  // weekday and its first 10 characters, without the letter.
  if (row == kTvlDate) {
    // Deadlines not set yet (day 00) take the competition's day.
    for (int d = kArrDeadline; d < kDateRows; ++d) {
      const auto [d_day, d_date] = kDateEdits[d];
      if (DateNotSet(text[d_date])) {
        text[d_day] = text[edTvlDag];
        text[d_date] = text[edTvlDatum].substr(0, kDateChars);
      }
    }
  }
  Refresh();
}

// ---- OK and Cancel ---------------------------------------------------------------------

bool TtvlDlg::StoreFields() {
  // A date confirmed with Enter was never left.
  for (int row = kTvlDate; row < kDateRows; ++row) FollowDate(static_cast<DateRow>(row));
  CurAnm.Tvl = text[edTvl];
  CurAnm.Arr = text[edArr];
  CurAnm.arrurl = text[edArrurl];
  CurAnm.Dag = text[edTvlDag];
  // The key drops the century and upper-cases any letter, the same key the uniqueness test below
  // uses.
  CurAnm.tDatum = CompetitionDateKey(text[edTvlDatum]);
  CurAnm.aDatum = DeadlineText(text[edaDag], text[edaDatum]);
  CurAnm.iDatum = DeadlineText(text[edlDag], text[edlDatum]);
  CurAnm.eDatum = DeadlineText(text[edeDag], text[edeDatum]);
  CurAnm.mtabell = SelectedBadgeTable();
  CurAnm.licens = cbLicens;
  CurAnm.vakthund = cbVakthund;
  CurAnm.pgiro = text[edPostgiro];
  CurAnm.bgiro = text[edBankgiro];
  CurAnm.postgiromode = rgGiro == 1 ? Tgirotyp::bankgiro : Tgirotyp::plusgiro;
  return StoreFees();
}

void TtvlDlg::BitBtn1Click() {
  CloseFeeBracket();
  // The uniqueness test runs before anything is stored. own_ lets the competition being changed
  // keep its own date.
  const std::string key = CompetitionDateKey(text[edTvlDatum]);
  if (AnmKeyExists(key, own_)) {
    Pip();
    // A letter exists only in a 9-character key. Example: "24-05-12" gives '\0' and the suggestion
    // 'A'; "24-05-12B" gives 'C'; 'Z' leaves the edit unchanged.
    const char letter = key.size() == kDateKeyChars ? key.back() : '\0';
    const std::string shown = "\"" + OemToAnsiText(key) + "\"";
    if (letter == 'Z') {
      status = W("Tävlingsdatumet finns redan registrerad. ") + shown + W(" Måste vara unik, ingen littera efter Z.");
    } else {
      const char next = letter >= 'A' && letter < 'Z' ? static_cast<char>(letter + 1) : 'A';
      status = W("Tävlingsdatumet finns redan registrerad. ") + shown + W(" Måste vara unik, lägg till littera.");
      // Any old letter is dropped: "2024-05-12B" becomes "2024-05-12C".
      text[edTvlDatum] = RTrimStr(text[edTvlDatum].substr(0, kDateChars)) + next;
    }
    FocusEdit(edTvlDatum);
  } else if (StoreFields()) {
    Close(mr::kOk);
  }
  // This runs on every OK click, including one refused for a duplicate date or a bad fee.
  AnmState[state::kRecNr] = 0;
  Refresh();
}

void TtvlDlg::RestoreCopies() {
  CurAnm = tmpAnm_;
  CurLag = tmpLag_;
  tmpcat_.Restore();
  // The restored totals come from before any bracket was opened, so the flag must not suggest they
  // are still out.
  fees_out_ = false;
}

void TtvlDlg::BitBtn2Click() {
  RestoreCopies();
  Close(mr::kCancel);
}

// ---- The entry grids, the address and the web page ----------------------------------------

void TtvlDlg::btnIanmClick1() {
  if (HoldsTeams()) return;
  // The bracket is closed first, so the entry grid works with the totals counted in and the fees
  // as typed.
  CloseFeeBracket();
  CurAnm.mtabell = SelectedBadgeTable();
  if (StoreFees()) {
    CurAnm.arrurl = text[edArrurl];
    ShowAnmDlg(Handle());
    SetEntryButtons();
  }
  Refresh();
}

void TtvlDlg::btnLanmClick() {
  CloseFeeBracket();
  if (EntryCount() > 0) {
    Pip();
    status = W("Individuella anmälningar. Radera dessa först");
  } else {
    // After the team grid the competition's sums follow the first team record: ord takes its fee,
    // nord its count, and all takes ord.
    ShowLagAnmDlg(Handle());
    SumRec& s = CurAnm.Sum;
    s.ord = CurLag.L[0].avgift;
    s.nord = CurLag.L[0].antal;
    s.all = s.ord;
    SetEntryButtons();
  }
  Refresh();
}

void TtvlDlg::btnAdressClick() {
  EditAddress(Handle(), CurAnm.adress);
  text[edAdress] = CurAnm.adress[1].str();
  Refresh();
}

void TtvlDlg::BitBtn3Click() {
  // The URL is taken from the edit before opening, so a page typed but not yet confirmed with OK
  // still opens.
  CurAnm.arrurl = text[edArrurl];
  OpenWebPage(CurAnm.arrurl.view());
}

// ---- History ---------------------------------------------------------------------------

std::vector<std::string> TtvlDlg::HistoryItems(Edit e) const {
  if (e < 0 || e >= kEdits || Info(e).read_only) return {};
  // Item 0 is the edit's current text, so choosing it changes nothing; HistoryChosen ignores items
  // below 1.
  std::vector<std::string> items = {text[e]};
  for (const int i : HistorySources(e)) items.push_back(HistoryField(e, AnmHistory[i]));
  return items;
}

void TtvlDlg::HistoryChosen(Edit e, int item) {
  if (e < 0 || e >= kEdits || Info(e).read_only || item < 1) return;
  const std::vector<int> sources = HistorySources(e);
  if (item > static_cast<int>(sources.size())) return;
  const AnmRec& h = AnmHistory[sources[static_cast<std::size_t>(item - 1)]];
  const std::string value = HistoryField(e, h);
  for (int row = kArrDeadline; row < kDateRows; ++row) {
    // A deadline brings its weekday with it.
    if (kDateEdits[row].second != e) continue;
    Strng7 day;
    Strng10 date;
    SplitDayDate(false, Strng18(value), day, date);
    text[kDateEdits[row].first] = day.str();
    text[e] = date.str();
    Refresh();
    return;
  }
  text[e] = value;
  // The competition date takes its weekday from the same history copy.
  if (e == edTvlDatum) text[edTvlDag] = h.Dag.str();
  Refresh();
}

}  // namespace medl
