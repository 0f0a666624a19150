/*
 * Edits the entries of the competition in CurAnm in a grid, one row per slot of CurAnm.persAnm.
 * Rows come only from the member pick; each typed cell goes straight into its entry, and a race
 * time, winner's time, starter count or course length also updates the badge and time per
 * kilometre or is copied to the entries of the same class. OK reads every present row's cells back
 * and clears removed entries; Cancel, and ShowAnmDlg on any result but OK, put back the entries
 * copied when the grid was built.
 */
#include "windows/guanmform1.h"

#include <limits>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "forms/dialogs/elinks.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gumisc.h"
#include "windows/gupick32.h"

namespace medl {

namespace {

using namespace anmcol;

// The TimeStr and TimeVal format code of the start, race and winner times, also used to read the
// time per kilometre back on OK.
constexpr int kRaceTime = 4;   // TimeStr / TimeVal: minutes and seconds
// The format code used only to show the stored time per kilometre.
constexpr int kKmTimeText = 9;  // minutes and seconds, always both

constexpr const char* kExtraFeeHint = "markera för extra avgift, logi, buss mm";

// caption, width, edit mask, hint
constexpr GridKind kKindTable[kKinds] = {
    {"rad", 3, "", ""},
    {"+", 1, "", "Ange minus <-> för att radera anmälan"},
    {"efternamn", 18, "", "namn anmäld medlem"},
    {"förnamn", 14, "", "namn anmäld medlem"},
    {"klass", 8, "", "klassbeteckning"},
    {"avg ", 6, "", "ordinarie anmälningsavgift"},
    {"eavg", 6, "", "ytterligare efteranmälningsavgift"},
    {"1", 1, "", kExtraFeeHint},
    {"2", 1, "", kExtraFeeHint},
    {"3", 1, "", kExtraFeeHint},
    // Three minute digits, as the times of the other columns have.
    {"stid", 5, "000:00;1; ", "starttid"},
    {"plac", 4, "#000;0; ",
     "0=inga,-1=fels,-2=utg,-3=ejs,-4=instä,-5=godk,-6=diskv,-7=ej godk,-9=struk,-10=ej fullf,-11=fullf"},
    {"nstart", 4, "0000;0; ", "antal startande"},
    {"ltid", 7, "000:00;1; ", "löptid (mmm:ss)"},
    {"stid", 7, "000:00;1; ", "segrartid (mmm:ss)"},
    {"mä", 2, "", "<mellanslag> för att ändra märke (G,S,B,uJ,uB,uS,uG,uE,uM), <delete> för att radera"},
    {"banlä", 6, "00000;0; ", "banlängd i meter"},
    {"kmtid", 7, "", "kilometertiden"},
};

// Only this many characters of a course-length cell are read, as many as its five-digit mask.
constexpr int kBansizeChars = 5;

// An extra-fee mark: anything but blanks books the extra.
bool LogiMarked(std::string_view text) { return !BlankCell(text); }

// A course length: the first five characters as a number that is not
// negative (0 when it is).
bool ReadBansize(std::string_view text, std::uint32_t& value) {
  // Example: "12345678" reads 12345; "-50" stores 0 and returns false, so OK reports the cell.
  std::int32_t v = 0;
  const bool number = ReadInt(text.substr(0, kBansizeChars), v);
  value = v > 0 ? static_cast<std::uint32_t>(v) : 0;
  return number && v >= 0;
}

std::string UnsignedText(std::uint32_t v) { return std::to_string(v); }

std::int32_t AsTime(std::uint32_t seconds) {
  // Clamped so a stored kilometre time beyond the int32 range shows as the largest int32 instead
  // of turning negative.
  return static_cast<std::int32_t>(std::min<std::uint32_t>(seconds, std::numeric_limits<std::int32_t>::max()));
}

// A negative time read from the cell is stored as 0.
std::uint32_t NotNegative(std::int32_t seconds) { return seconds > 0 ? static_cast<std::uint32_t>(seconds) : 0; }

// Parks the member filter for a pick of the entry grid's own and puts it
// back afterwards, on every path.
class ParkedFilter {
 public:
  ParkedFilter() { SaveFilter(1); }
  ~ParkedFilter() { RestoreFilter(); }
  // Not copyable, so RestoreFilter runs once for each SaveFilter.
  ParkedFilter(const ParkedFilter&) = delete;
  ParkedFilter& operator=(const ParkedFilter&) = delete;
};

}  // namespace

// tmpPers_ keeps the entries as they were for RestoreCopies; only slots with prec above 0 get
// their cells filled.
TanmDlg1::TanmDlg1(WindowHandle)
    : TAnmGrid(kKindTable, kRows, &CurInfo.anmFormData1[0], kSavedOrderBytes), tmpPers_(CurAnm.persAnm) {
  for (int row = 1; row <= kRows; ++row)
    if (CurAnm.persAnm[row].prec > 0) FillRow(row);
}

// ---- What the cells show ------------------------------------------------------------

bool TanmDlg1::Present(int row) const {
  // A row is present while its entry has a last name, so a row marked "-" (prec 0) stays editable
  // until OK wipes it.
  return row >= 1 && row <= kRows && !CurAnm.persAnm[row].lastname.empty();
}

std::string TanmDlg1::ShownText(int kind, int row) const {
  const persanmRec& e = CurAnm.persAnm[row];
  switch (kind) {
    case kPlus: return e.prec >= 1 ? "+" : "-";
    case kEfternamn: return ProperStr(e.lastname.view());
    case kFornamn: return ProperStr(e.firstname.view());
    case kKlass: return e.klass.str();
    case kAvg: return RealStr2Zero(e.avgift, 0);
    case kEavg: return RealStr2Zero(e.eavgift, 0);
    case kLogi1:
    case kLogi2:
    // kind - kLogi1 + 1 maps the three extra columns onto logi[1] to logi[3].
    case kLogi3: return e.logi[kind - kLogi1 + 1] ? "X" : " ";
    case kStid: return TimeStr(kRaceTime, e.stid);
    case kPlac: return IntStr(e.plats, 0);
    case kNstart: return IntStr(e.startande, 0);
    case kLtid: return TimeStr(kRaceTime, e.ltid);
    case kSegrtid: return TimeStr(kRaceTime, e.segrtid);
    case kMark: return MarkCode(e.mark).str();
    case kBanla: return UnsignedText(e.bansize);
    case kKmtid: return TimeStr(kKmTimeText, AsTime(e.kmtid));
    default: return {};
  }
}

void TanmDlg1::SetKindCell(int kind, int row) { MutableCell(kind, row) = ShownText(kind, row); }

void TanmDlg1::FillRow(int row) {
  // Starts at kPlus, so the cell of any kind before it is left as it is.
  for (int kind = kPlus; kind < kKinds; ++kind) SetKindCell(kind, row);
}

namespace {

// The names come from the member file and the time per kilometre from the
// times: these cells are never typed into, on any row.
bool FixedKind(int kind) { return kind == kEfternamn || kind == kFornamn || kind == kKmtid; }

}  // namespace

CellLook TanmDlg1::Look(int col, int row) const {
  // The fixed kinds look like hint cells and can be neither selected nor edited.
  if (FixedKind(KindAt(col))) return CellLook::kTooltip;
  return TAnmGrid::Look(col, row);
}

bool TanmDlg1::Selectable(int col, int) const { return !FixedKind(KindAt(col)); }

bool TanmDlg1::Editable(int col, int row) const {
  // A row without a member takes no typing: an entry comes only from the
  // member pick, and what is typed beside it would never be stored. The
  // badge of an entry changes by its keys only.
  return Present(row) && Selectable(col, row) && KindAt(col) != kMark;
}

std::string TanmDlg1::EditMask(int col, int row) const {
  const int kind = KindAt(col);
  // Absent rows and columns without a kind get no mask.
  if (!Present(row) || kind < 0) return {};
  return InputMaskOf(kKindTable[kind].mask);
}

std::string TanmDlg1::RowHint(int row) const {
  if (!Present(row)) return {};
  const persanmRec& e = CurAnm.persAnm[row];
  return e.lastname.str() + " " + e.firstname.str();
}

bool TanmDlg1::WwwVisible() const { return !CurAnm.arrurl.empty(); }

// ---- Typing -----------------------------------------------------------------------

std::string TanmDlg1::GetEditText(int col, int row) {
  std::string text;
  if (Present(row)) {
    const int kind = KindAt(col);
    // A present row shows its entry's value, the class in upper case as SetEditText stores it; an
    // absent row returns what its cell holds and clears panel 4.
    text = kind == kKlass ? UpStr(ShownText(kind, row)) : ShownText(kind, row);
    ShowKindHint(col);
  } else {
    text = Cell(col, row);
    SetPanel(4, "");
  }
  int entered = 0;
  // Panel 1 counts entries with prec above 0, so a row marked "-" drops out of the count at once.
  for (int r = 1; r <= kRows; ++r) entered += CurAnm.persAnm[r].prec > 0;
  SetPanel(1, IntStr(entered, 3));
  SetPanel(3, IntStr(kKinds - 1, 0));
  return text;
}

template <class T>
void TanmDlg1::ShareWithClass(int row, int kind, std::string_view text, T persanmRec::*field,
                              void (TanmDlg1::*then)(int)) {
  // typed already holds the new value; then runs on its row first and on each other present row of
  // the same class after the field and the typed text are copied there. Example: a winner's time
  // typed on an H21 row sets it on every H21 row and recomputes each one's badge.
  const persanmRec& typed = CurAnm.persAnm[row];
  if (then) (this->*then)(row);
  for (int r = 1; r <= kRows; ++r) {
    persanmRec& mate = CurAnm.persAnm[r];
    if (r == row || !Present(r) || mate.klass != typed.klass) continue;
    mate.*field = typed.*field;
    MutableCell(kind, r) = std::string(text);
    if (then) (this->*then)(r);
  }
}

void TanmDlg1::UpdateBadge(int row) {
  persanmRec& e = CurAnm.persAnm[row];
  Strng_2 code;
  // BadgeCode works from the current badge code, both times and the class; the code it leaves is
  // stored back as an index and shown.
  BadgeCode(code, MarkCode(e.mark).view(), e.ltid, e.segrtid, e.klass);
  e.mark = MarkIndex(code.view());
  SetKindCell(kMark, row);
}

void TanmDlg1::UpdateKmTime(int row) {
  persanmRec& e = CurAnm.persAnm[row];
  // The cell only changes when KmTime reports success; otherwise it shows what it showed before.
  if (KmTime(e.ltid, e.bansize, e.kmtid)) SetKindCell(kKmtid, row);
}

void TanmDlg1::SetEditText(int col, int row, std::string_view text) {
  const int kind = KindAt(col);
  // The cell takes the text on every row; an absent row's entry is never touched.
  MutableCell(kind, row) = std::string(text);
  if (!Present(row)) return;
  persanmRec& e = CurAnm.persAnm[row];
  std::uint8_t fee_kind = 0;
  switch (kind) {
    case kPlus:
      // "-" keeps the old prec in removed_prec_ so a later mark can bring the entry back; on OK a
      // row left at prec 0 or "-" is wiped.
      if (text == "-") {
        if (e.prec != 0) removed_prec_[row] = e.prec;
        e.prec = 0;
      } else if (e.prec == 0 && removed_prec_[row] != 0) {
        // Marked again: the entry stays, unless its member was entered
        // anew meanwhile.
        bool entered_again = false;
        // The edited row cannot match itself, as its prec is 0 here.
        for (int r = 1; r <= kRows; ++r) entered_again = entered_again || CurAnm.persAnm[r].prec == removed_prec_[row];
        if (!entered_again) e.prec = removed_prec_[row];
        removed_prec_[row] = 0;
      }
      break;
    case kKlass:
      // The fee kind of the class as it is stored (a class typed in lower
      // case is the same class).
      e.klass = UpStr(text);
      // Only the fee kind follows the class here; the stored fee stays until the fee cell is typed
      // or the row is picked again.
      EntryFee(' ', e.klass, e.klass, fee_kind);
      e.avgflag = fee_kind;
      break;
    case kAvg: {
      double v = 0;
      ReadReal(text, v);
      // A zero or unreadable fee takes the class fee and its fee kind.
      if (v == 0) {
        v = EntryFee(' ', e.klass, e.klass, fee_kind);
        e.avgflag = fee_kind;
      }
      e.avgift = v;
      break;
    }
    case kEavg: {
      double v = 0;
      ReadReal(text, v);
      if (v == 0) {
        // A zero late fee becomes the class's late fee less the ordinary fee, not below 0: a late
        // fee of 150 with avgift 100 gives 50. Only a nonzero late fee marks the entry late.
        v = std::max(0.0, EntryFee('E', e.klass, e.klass, fee_kind) - e.avgift);
        e.avgflag = fee_kind;
      }
      e.eavgift = v;
      if (v != 0) e.eavgflag = fee::kLate;
      break;
    }
    case kLogi1:
    case kLogi2:
    case kLogi3: e.logi[kind - kLogi1 + 1] = LogiMarked(text); break;
    case kStid: e.stid = TimeVal(kRaceTime, text); break;
    case kPlac: ReadInt16(text, e.plats); break;
    case kNstart:
      // Only a readable count is stored and copied to the class; an unreadable one leaves the
      // entries as they were.
      if (ReadInt16(text, e.startande)) ShareWithClass(row, kNstart, text, &persanmRec::startande, nullptr);
      break;
    case kLtid:
      e.ltid = TimeVal(kRaceTime, text);
      // A new race time changes this entry's badge and time per kilometre; a new winner's time
      // below changes the badges of the whole class.
      UpdateBadge(row);
      UpdateKmTime(row);
      break;
    case kSegrtid:
      e.segrtid = TimeVal(kRaceTime, text);
      ShareWithClass(row, kSegrtid, text, &persanmRec::segrtid, &TanmDlg1::UpdateBadge);
      break;
    case kBanla:
      // The course length is copied to the class even when ReadBansize reports the text
      // unreadable.
      ReadBansize(text, e.bansize);
      ShareWithClass(row, kBanla, text, &persanmRec::bansize, &TanmDlg1::UpdateKmTime);
      break;
    default: break;  // the names come from the member file; the badge from its keys
  }
}

void TanmDlg1::KeyUp(int key) {
  const int row = CurrentRow();
  // Only the badge column of a present row reacts to keys.
  if (KindAt(CurrentCol()) != kMark || !Present(row)) return;
  persanmRec& e = CurAnm.persAnm[row];
  // Delete clears the badge; Space steps it up to 9 and wraps to 1, so 0 and 9 both become 1.
  if (key == vk::kDelete) e.mark = 0;
  else if (key == vk::kSpace) e.mark = e.mark >= 1 && e.mark < 9 ? e.mark + 1 : 1;
  else return;
  SetKindCell(kMark, row);
  Refresh();
}

// ---- Members from the member file -------------------------------------------------

void TanmDlg1::btnMedlPickClick() {
  // next becomes the row after the last one holding a prec, so new entries go below it and earlier
  // empty rows are not reused.
  int next = 1;
  for (int r = 1; r <= kRows; ++r)
    if (CurAnm.persAnm[r].prec != 0) next = r + 1;
  // Duplicates are only looked for among the rows that held an entry before this pick.
  const int first_new = next;
  {
    ParkedFilter parked;
    CurInfo.xfilter[1] = true;  // members with a competition class
    CurInfo.SortO = false;
    CurInfo.SortOrdn[10] = 1;  // member number, class, last name, first name
    CurInfo.SortOrdn[9] = 2;
    CurInfo.SortOrdn[1] = 3;
    CurInfo.SortOrdn[2] = 4;
    auto pick = TMedlPick::InitM(Handle(), W("Välj medlem(mar)"), false, true, true, false, true, false, true);
    if (pick->OkExec()) {
      // Stops at the end of the pick or when no free row is left; further picked members are not
      // entered.
      for (int i = 0; next <= kRows; ++i) {
        const std::int32_t member = pick->GetPickData(i);
        if (member < 0) break;
        bool entered = false;
        for (int r = 1; r < first_new && !entered; ++r) entered = CurAnm.persAnm[r].prec == member;
        if (entered) continue;
        // A new entry carries nothing of what the slot held before.
        persanmRec& e = CurAnm.persAnm[next];
        e = persanmRec{};
        // The member's record number is stored narrowed to int16; the class comes from the
        // member's aktiv field and the fee from that class.
        e.prec = static_cast<std::int16_t>(member);
        e.eavgflag = fee::kOrdinary;
        e.klass = CurMedl.aktiv;
        std::uint8_t fee_kind = 0;
        e.avgift = EntryFee(' ', e.klass, e.klass, fee_kind);
        e.avgflag = fee_kind;
        e.lastname = CurMedl.lastname;
        e.firstname = CurMedl.firstname;
        // Cleared so a later "+" on this row cannot bring back what the slot held before.
        removed_prec_[next] = 0;
        ClearRowCells(next);
        FillRow(next);
        ++next;
      }
    }
  }
  // Focus goes to the class cell of the first new entry, after the filter is back.
  if (next > first_new) FocusCell(ColumnOf(kKlass), first_new);
  Refresh();
}

// ---- OK and Cancel ----------------------------------------------------------------

void TanmDlg1::StoreRow(int row, int& bad_col) {
  persanmRec& e = CurAnm.persAnm[row];
  // Starts at column 1; each column is read by the kind it shows, so a reordered grid stores the
  // same fields.
  for (int col = 1; col < ColCount(); ++col) {
    const int kind = KindAt(col);
    const std::string& text = Cell(col, row);
    bool number = true;
    switch (kind) {
      case kEfternamn: e.lastname = ProperStr(text); break;
      case kFornamn: e.firstname = ProperStr(text); break;
      case kKlass: e.klass = UpStr(text); break;
      case kAvg: number = ReadReal(text, e.avgift); break;
      case kEavg:
        number = ReadReal(text, e.eavgift);
        if (e.eavgift != 0) e.eavgflag = fee::kLate;
        break;
      case kLogi1:
      case kLogi2:
      case kLogi3: e.logi[kind - kLogi1 + 1] = LogiMarked(text); break;
      case kStid: e.stid = TimeVal(kRaceTime, text); break;
      case kPlac: number = ReadInt16(text, e.plats); break;
      case kNstart: number = ReadInt16(text, e.startande); break;
      case kLtid: e.ltid = TimeVal(kRaceTime, text); break;
      case kSegrtid: e.segrtid = TimeVal(kRaceTime, text); break;
      case kBanla: number = ReadBansize(text, e.bansize); break;
      // The time per kilometre is read back from its cell, which UpdateKmTime keeps in step.
      case kKmtid: e.kmtid = NotNegative(TimeVal(kRaceTime, text)); break;
      default: break;  // the badge cell is not read
    }
    // bad_col keeps the last column whose non-blank text did not read; a blank cell is never an
    // error.
    if (!number && !BlankCell(text)) bad_col = col;
  }
}

void TanmDlg1::BitBtn1Click() {
  int bad_col = -1;
  int bad_row = -1;
  // Every present row is stored and removed rows are wiped before any error is shown; with an
  // error the dialog stays open on the last bad cell found, the stored values already in CurAnm.
  for (int row = 1; row <= kRows; ++row) {
    if (!Present(row)) continue;
    int bad = -1;
    StoreRow(row, bad);
    if (bad >= 0) {
      bad_col = bad;
      bad_row = row;
    }
    persanmRec& e = CurAnm.persAnm[row];
    if (e.prec == 0 || MutableCell(kPlus, row) == "-") {
      e = persanmRec{};
      removed_prec_[row] = 0;
    }
  }
  if (bad_row > 0) {
    ShowInputError(bad_col, bad_row);
    return;
  }
  Close(mr::kOk);
}

void TanmDlg1::RestoreCopies() {
  // Puts back the entries and the grid's column order as they were when the grid was built.
  CurAnm.persAnm = tmpPers_;
  RestoreOrder();
}

void TanmDlg1::BitBtn2Click() {
  RestoreCopies();
  Close(mr::kCancel);
}

void TanmDlg1::BitBtn3Click() { OpenWebPage(CurAnm.arrurl.view()); }

void ShowAnmDlg(WindowHandle owner) {
  TanmDlg1 grid(owner);
  // The grid is built first, so its copy of the entries comes before AnmRecount; the sums and the
  // season stats are copied before the -1 call.
  const SumRec sum = CurAnm.Sum;
  const SeasonStatsCopy stats;
  // Called with -1 before the dialog and with 1 only after OK; on any other result the copies are
  // put back instead.
  AnmRecount(owner, -1);
  if (grid.ShowModal() == mr::kOk) {
    AnmRecount(owner, 1);
    return;
  }
  // Nothing changed: the entries and their counters as they were, in the
  // order they had.
  grid.RestoreCopies();
  CurAnm.Sum = sum;
  stats.Restore();
}

}  // namespace medl
