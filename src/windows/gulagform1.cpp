/*
 * Edits the team rows of CurLag in a grid. The constructor copies CurLag into tmpLag_ and fills
 * the cells of the rows in use. SetEditText writes each typed cell straight into CurLag. OK
 * (BitBtn1Click) reads every cell of the named rows again and clears freed rows. RestoreCopies
 * puts back the copy and the column order. ShowLagAnmDlg restores on any end but OK and recomputes
 * the totals either way.
 */
#include "windows/gulagform1.h"

#include "base/esmall.h"
#include "base/etider.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"

namespace medl {

namespace {

using namespace lagcol;

// The same time format code is used for showing and reading both time columns, so a shown time
// reads back as the same value.
constexpr int kRaceTime = 4;
// The legend counts down from 0 to this code, which gives twelve entries.
constexpr int kLowestResultCode = -11;

// caption, width, edit mask, hint; the place column's hint is the legend.
constexpr GridKind kKindTable[kKinds] = {
    {"rad", 3, "", ""},
    {"+/-", 1, "", "Ange minus <-> för att radera anmälan"},
    {"lag/klass/namn", 30, "", "lagnamn/klass/namn mm"},
    {"avg ", 5, "", "total anmälningsavgift"},
    {"plac", 5, "", ""},
    {"nstart", 6, "", "antal startande"},
    {"ltid", 7, "", "löptid (mmm:ss)"},
    {"stid", 7, "", "segrartid (mmm:ss)"},
};

}  // namespace

// A ", " goes before every entry but the first, so the text reads "0=word, -1=word, …", with each
// word from ResultStatusWord.
std::string ResultCodeLegend() {
  std::string legend;
  for (int code = 0; code >= kLowestResultCode; --code)
    legend += (code == 0 ? "" : ", ") + IntStr(code, 0) + "=" + ResultStatusWord(code);
  return legend;
}

// The column order is saved in CurInfo.anmFormData2 (kSavedOrderBytes bytes). Only rows with antal
// > 0 get their cells filled. The editor goes to the name of the row after the highest row in use,
// capped at kRows. With rows 1 to 3 in use it goes to row 4, and with row 20 in use it stays on
// row 20.
TlagAnmDlg1::TlagAnmDlg1(WindowHandle)
    : TAnmGrid(kKindTable, kRows, &CurInfo.anmFormData2[0], kSavedOrderBytes), tmpLag_(CurLag) {
  int last = 0;
  for (int row = 1; row <= kRows; ++row) {
    if (CurLag.L[row].antal <= 0) continue;
    last = row;
    // The loop starts at kPlusMinus, so the kRad column (kind 0) is not filled here.
    for (int kind = kPlusMinus; kind < kKinds; ++kind) MutableCell(kind, row) = ShownText(kind, row);
  }
  FocusCell(ColumnOf(kNamn), std::min(last + 1, kRows));
}

bool TlagAnmDlg1::Present(int row) const { return row >= 1 && row <= kRows && !CurLag.L[row].namn.empty(); }

bool TlagAnmDlg1::Editable(int col, int row) const { return Present(row) || KindAt(col) == kNamn; }

std::string TlagAnmDlg1::RowHint(int row) const { return Present(row) ? CurLag.L[row].namn.str() : std::string(); }

std::string TlagAnmDlg1::ShownText(int kind, int row) const {
  const laganmRec& t = CurLag.L[row];
  switch (kind) {
    case kPlusMinus: return t.antal >= 1 ? "+" : "-";
    case kNamn: return t.namn.str();
    case kAvg: return RealStr2Zero(t.avgift, 0);
    case kPlac: return IntStr(t.plats, 0);
    case kNstart: return IntStr(t.startande, 0);
    case kLtid: return TimeStr(kRaceTime, t.ltid);
    case kStid: return TimeStr(kRaceTime, t.segrtid);
    default: return {};
  }
}

// In the place column, panel 4 shows the result code legend, and other columns show their own
// hint. Panel 1 shows the number of rows with antal > 0, and panel 3 shows kKinds - 1, which is 7.
std::string TlagAnmDlg1::GetEditText(int col, int row) {
  const int kind = KindAt(col);
  if (kind == kPlac) SetPanel(4, ResultCodeLegend());
  else ShowKindHint(col);
  int teams = 0;
  for (int r = 1; r <= kRows; ++r) teams += CurLag.L[r].antal > 0;
  SetPanel(1, IntStr(teams, 3));
  SetPanel(3, IntStr(kKinds - 1, 0));
  return ShownText(kind, row);
}

void TlagAnmDlg1::SetEditText(int col, int row, std::string_view text) {
  const int kind = KindAt(col);
  // The cell keeps the text as typed even when it does not read as a number. OK reads the cells
  // again and reports such a cell.
  MutableCell(kind, row) = std::string(text);
  laganmRec& t = CurLag.L[row];
  switch (kind) {
    case kPlusMinus:
      // A row in use holds one team; "-" frees it at OK, anything else keeps it.
      if (text == "-") t.antal = 0;
      else if (Present(row)) t.antal = 1;
      break;
    case kNamn:
      // A row is a team while it has a name: an emptied name frees it, as
      // "-" does, so that no team without a name is counted.
      t.namn = text;
      t.antal = t.namn.empty() ? 0 : 1;
      MutableCell(kPlusMinus, row) = t.namn.empty() ? "-" : "+";
      break;
    // A failed read is ignored here. BitBtn1Click reads the cell again and reports it.
    case kAvg: ReadReal(text, t.avgift); break;
    case kPlac: ReadInt16(text, t.plats); break;
    case kNstart: ReadInt16(text, t.startande); break;
    case kLtid: t.ltid = TimeVal(kRaceTime, text); break;
    case kStid: t.segrtid = TimeVal(kRaceTime, text); break;
    default: break;
  }
}

// Every named row is re-read from column 1 on, and the last cell in scan order that fails as a
// number and is not blank is the one reported. The rows are stored and freed rows cleared before
// the report, so Cancel after a report still goes back to tmpLag_.
void TlagAnmDlg1::BitBtn1Click() {
  int bad_col = -1;
  int bad_row = -1;
  for (int row = 1; row <= kRows; ++row) {
    laganmRec& t = CurLag.L[row];
    if (!Present(row)) {
      // A row without a name keeps its record only while antal >= 1.
      if (t.antal < 1) t = laganmRec{};  // a name emptied here leaves nothing behind
      continue;
    }
    for (int col = 1; col < ColCount(); ++col) {
      const std::string& text = Cell(col, row);
      bool number = true;
      switch (KindAt(col)) {
        case kNamn: t.namn = text; break;
        case kAvg: number = ReadReal(text, t.avgift); break;
        case kPlac: number = ReadInt16(text, t.plats); break;
        case kNstart: number = ReadInt16(text, t.startande); break;
        case kLtid: t.ltid = TimeVal(kRaceTime, text); break;
        case kStid: t.segrtid = TimeVal(kRaceTime, text); break;
        default: break;
      }
      // Only the fee, place and starters columns can fail; the time and name columns always count
      // as read.
      if (!number && !BlankCell(text)) {
        bad_col = col;
        bad_row = row;
      }
    }
    if (t.antal < 1 || MutableCell(kPlusMinus, row) == "-") t = laganmRec{};
  }
  if (bad_row > 0) {
    ShowInputError(bad_col, bad_row);
    return;
  }
  Close(mr::kOk);
}

void TlagAnmDlg1::RestoreCopies() {
  CurLag = tmpLag_;
  RestoreOrder();
}

void TlagAnmDlg1::BitBtn2Click() {
  RestoreCopies();
  Close(mr::kCancel);
}

void ShowLagAnmDlg(WindowHandle owner) {
  TlagAnmDlg1 grid(owner);
  // Cancel has already restored, and restoring the same copy again changes nothing. Closing the
  // window reaches this restore too.
  if (grid.ShowModal() != mr::kOk) grid.RestoreCopies();
  LagTotals();
}

}  // namespace medl
