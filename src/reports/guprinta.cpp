#include "reports/guprinta.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"
#include "model/gumisc.h"
#include "reports/gureport.h"
#include "reports/guprinti.h"

namespace medl {
namespace {

constexpr int kClockTime = 1;
constexpr int kFirstCellColumn = 10;
constexpr int kCellWidth = 32;
constexpr std::size_t kResultWidth = 46;
constexpr std::size_t kPaymentLineMax = 64;
constexpr const char* kNoNumber = "9999";
constexpr int kNotStarted = -3;

std::string Cell(std::string_view text) { return PadSpaces(text, kCellWidth).substr(0, kCellWidth); }

// ---- The entries of a competition block -------------------------------------------

// Places the cells of one competition's entries, kResultWidth more for
// their results in a result list, and counts the lines they take. Where no
// line holds an entry beside its result (PrintCharsPerLine), each result
// goes on the line under its entry, ending where the line ends.
// With roomPerLine each new line makes its own room (the entries of a block
// taller than a column, which go on in the next column).
class EntryCells {
 public:
  EntryCells(int kind, bool print, bool roomPerLine = false)
      : print_(print),
        roomPerLine_(roomPerLine),
        results_(kind == tvlkind::kResults),
        chars_(PrintCharsPerColumn()),
        below_(results_ && kFirstCellColumn + kCellWidth + static_cast<int>(kResultWidth) > PrintCharsPerLine()) {}

  void Add(const std::string& cell, const std::string& result) {
    const int room = kCellWidth + (results_ && !below_ ? static_cast<int>(kResultWidth) : 0);
    if (below_ || col_ + room > chars_) {
      if (print_) PrintEndLine();
      if (print_ && roomPerLine_) PrintEnsureRoom("", below_ ? 2 : 1);
      col_ = kFirstCellColumn;
      ++lines_;
    }
    if (print_) PrintAt(col_, cell);
    col_ += kCellWidth;
    if (!results_) return;
    if (below_) {
      if (print_) {
        PrintEndLine();
        const int edge = PrintCharsPerLine() - static_cast<int>(kResultWidth);
        PrintAt(std::max(kFirstCellColumn, edge), result.substr(0, kResultWidth));
      }
      ++lines_;
      return;
    }
    if (print_) PrintAt(col_, result.substr(0, kResultWidth));
    col_ += static_cast<int>(kResultWidth);
  }

  // The lines taken, the "Anmälda:" line included.
  int Finish() {
    if (col_ > kFirstCellColumn) {
      if (print_) PrintEndLine();
      ++lines_;
    }
    return lines_ > 0 ? lines_ + 1 : 0;
  }

  bool Results() const { return results_; }

 private:
  bool print_;
  bool roomPerLine_;
  bool results_;
  int chars_;
  bool below_;
  int col_ = kFirstCellColumn;
  int lines_ = 0;
};

std::string EntryCell(const persanmRec& slot) { return Cell(EntryText(slot)); }

// ---- Settlements ----------------------------------------------------------------------

// The end of the entries and the caption of the figures; the font is N
// until EndSettlement.
void BeginSettlement() {
  PrintPushFont('N');
  PrintEnsureRoom("", 1);
  // As many '=' as the print column holds: '=' is wider than a character
  // cell in a proportional font, so they are counted by its own width.
  const std::int32_t equals = PrintTextWidth("=");
  std::string end = CharStr('=', equals > 0 ? PrintColumnWidth() / equals : PrintCharsPerColumn());
  const std::string slut = " SLUT ";
  for (std::size_t i = 0; i < slut.size() && 7 + i < end.size(); ++i) end[7 + i] = slut[i];
  PrintAt(0, end);
  PrintEndLine();
  PrintCheckRoom(true, 15);
  PrintWrite("Redovisning: \"" + CurInfo.Klubb.str() + "\"");
  PrintEndLine();
  PrintEndLine();
}

std::string PayeeText() {
  switch (CurAnm.postgiromode) {
    case Tgirotyp::plusgiro: return "plusgiro \"" + CurAnm.pgiro.str() + "\"";
    case Tgirotyp::postgiro:
    case Tgirotyp::postgiro1: return "postgiro \"" + CurAnm.pgiro.str() + "\"";
    case Tgirotyp::bankgiro:
    case Tgirotyp::bankgiro1: break;
  }
  return "bankgiro \"" + CurAnm.bgiro.str() + "\"";
}

// To whom the fees go, or that the organiser sends an invoice (a giro field
// saying so, or no giro number at all).
std::string PaymentLine() {
  const std::string payee = PayeeText();
  if (UpStr(payee).find("FAKTUR") != std::string::npos || (CurAnm.pgiro.empty() && CurAnm.bgiro.empty()))
    return "Avgiften faktureras klubbadressen";
  return ("Avgiften betalas till " + payee).substr(0, kPaymentLineMax);
}

void EndSettlement(double total) {
  PrintAt(5, PaymentLine());
  PrintEndLine();
  PrintTab(40);
  PrintMark();
  PrintWrite("Att betala");
  PrintTab(58);
  PrintPushFont('B');
  PrintWrite(RealStr2(total, 10));
  PrintUnderlineFromMark();
  PrintPopFont();
  PrintEndLine();
  PrintEndLine();
  PrintRule();
  PrintPopFont();
}

// The columns of a table of the settlement: label, count in 5, amount in 10.
struct TableColumns {
  int label, count, amount;
};
constexpr TableColumns kExtrasTable{5, 16, 22};
constexpr TableColumns kFeesTable{40, 47, 58};

void PrintFigure(const TableColumns& at, std::string_view label, std::int32_t count, double amount) {
  PrintAt(at.label, label);
  PrintAt(at.count, IntStr(count, 5));
  PrintAt(at.amount, RealStr2(amount, 10));
}

// An underline on the current line from column c to the pen position x.
void UnderlineTo(std::int32_t c, std::int32_t x) {
  PrintTab(c);
  PrintMark();
  PrintMoveTo(x, PrintPenY());
  PrintUnderlineFromMark();
}

// The start- and result-list fees that are not 0, one per line; their sum.
double PrintListFees() {
  double sum = 0;
  const std::pair<const char*, double> lists[] = {{"Startlista/utdrag", CurAnm.startlista},
                                                   {"Resultatlista/klubbutdrag", CurAnm.resultatlista}};
  for (const auto& [label, amount] : lists) {
    if (amount == 0) continue;
    PrintAt(40, label);
    PrintAt(58, RealStr2(amount, 10));
    PrintEndLine();
    sum += amount;
  }
  return sum;
}

std::string ExtraFlags(const persanmRec& entry, bool licence) {
  std::string flags;
  for (int i = 1; i <= 3; ++i) {
    flags += entry.logi[i] ? static_cast<char>('0' + i) : ' ';
    if (!licence && i < 3) flags += ' ';
  }
  return flags + (entry.eavgflag != 0 ? " X" : "  ");
}

std::string ChipsAndRanking(const MedlRec& m) {
  std::string text;
  if (m.bricknummersi > 0) text += IntStr(m.bricknummersi, 6) + ",";
  if (m.bricknummerem > 0) text += IntStr(m.bricknummerem, 6) + ",";
  if (m.ranking > 0) text += "(" + IntStr(m.ranking, 4) + ")";
  return text;
}

// The second line of an entry in the member entry report, in its fields:
// class, start time, status or place with the times and badge, course,
// minutes per km and points.
std::vector<std::string> MemberResultFields(const persanmRec& entry) {
  std::vector<std::string> fields = {PadSpaces(entry.klass, 9) + " "};
  if (entry.stid != 0) fields.push_back("start " + TimeStr(kClockTime, entry.stid) + " ");
  if (IsStatusCode(entry.plats)) {
    fields.push_back(StatusWord(entry.plats) + " ");
    return fields;
  }
  const bool minutes = IsMinuteClass(entry.klass);
  fields.push_back(IntStr(entry.plats, 0) + " av [" + IntStr(entry.startande, 0) + "] " + "tid " +
                   RaceTimeText(entry.ltid, minutes) + " " + MarkCode(entry.mark).str() + " [" +
                   RaceTimeText(entry.segrtid, minutes) + "]");
  if (entry.bansize != 0) fields.push_back(" " + CourseText(entry.bansize));
  if (entry.ltid > 0 && entry.bansize != 0) fields.push_back(" " + MinutesPerKmText(entry.ltid, entry.bansize));
  if (entry.ltid >= 1 && !minutes) fields.push_back(" P " + PointsText(entry.segrtid, entry.ltid));
  return fields;
}

// Fields one after the other from column c, as one text; a field that the
// line cannot hold (PrintCharsPerLine) starts the next line at column c,
// made room for under the title, so that the line keeps its column and no
// field is cut.
void PrintFieldsFrom(std::int32_t c, std::string_view title, const std::vector<std::string>& fields) {
  std::string line;
  for (std::string_view field : fields) {
    const std::size_t last = field.find_last_not_of(' ');
    if (!line.empty() && last != std::string_view::npos &&
        c + static_cast<std::int32_t>(line.size() + last) + 1 > PrintCharsPerLine()) {
      PrintAt(c, line);
      PrintEndLine();
      PrintEnsureRoom(title, 1);
      line.clear();
      field.remove_prefix(field.find_first_not_of(' '));
    }
    line += field;
  }
  PrintAt(c, line);
}

// Whether a block of that many lines of the current font fits in a column
// that holds only a continuation heading (taken as two lines).
bool FitsInAnEmptyColumn(int lines) {
  const PrintEngineState s = PrintState();
  return (lines + 2.0) * s.line_height + 3.0 * s.small_line_height < s.geometry.net_height - 1;
}

// PrintTvlAnmLista, making room line by line when roomPerLine.
void PrintEntryCells(int kind, int& n, bool roomPerLine) {
  const bool print = n != 0;
  if (print) {
    PrintEndLine();
    PrintWrite(W("Anmälda:"));
  }
  EntryCells cells(kind, print, roomPerLine);
  if (CurLag.L[0].antal > 0) {
    for (int r = 1; r <= kTeamRows; ++r) {
      const laganmRec& row = CurLag.L[r];
      if (row.antal <= 0) continue;
      cells.Add(Cell(IntStr(row.antal, 0) + " st " + row.namn.str()), cells.Results() ? TeamResultText(row) : "");
    }
  } else {
    for (int i = 1; i <= kEntrySlots; ++i) {
      const persanmRec& slot = CurAnm.persAnm[i];
      if (slot.prec < 1) continue;
      if (!print) {
        cells.Add("", "");
        continue;
      }
      LookupEntryMember(slot);
      cells.Add(EntryCell(slot), cells.Results() ? EntryResultText(slot) : "");
    }
  }
  n = cells.Finish();
}

}  // namespace

// ---- Competition lists ---------------------------------------------------------------

void PrintTvlAnmLista(int kind, int& n) { PrintEntryCells(kind, n, false); }

void PrintTvlListaRad(int kind, Strng18& lastGroup, std::string_view group) {
  const bool withEntries = kind == tvlkind::kEntries || kind == tvlkind::kResults;
  PrintPushFont('N');
  int n = 0;
  if (withEntries) PrintTvlAnmLista(kind, n);
  if (kind == tvlkind::kResults && n == 0) {
    PrintPopFont();
    return;
  }
  if (Strng18(group) != lastGroup) {
    PrintRule();
    PrintRule();
    lastGroup = group;
  }
  // A block taller than a column keeps its head and first lines together
  // and lets the entries run on into the next columns.
  const bool tall = !FitsInAnEmptyColumn(n + 3);
  PrintEnsureRoom("", tall ? 3 + 2 : n + 3);

  PrintAt(1, CurAnm.Tvl);
  PrintAt(32, CurAnm.Dag.str() + " " + CurAnm.tDatum.str());
  PrintAt(52, CurAnm.aDatum);
  PrintPoint box;
  std::int32_t boxWidth = 0;
  if (CurAnm.vakthund) {
    PrintTab(71);
    box = {PrintPenX(), PrintPenY()};
    boxWidth = PrintTextWidth("WWW");
  }
  PrintEndLine();

  PrintAt(1, CurAnm.Arr);
  PrintUnderlinedAt(32, CurAnm.iDatum);
  PrintAt(52, CurAnm.eDatum);
  PrintEndLine();

  PrintAt(1, AddressLine(CurAnm.adress));
  if (CurAnm.vakthund) {  // a cross over the box, from line 1 down to this line
    const std::int32_t bottom = PrintPenY();
    PrintMoveTo(box.x, box.y);
    PrintLineTo(box.x + boxWidth, bottom, 1);
    PrintMoveTo(box.x + boxWidth, box.y);
    PrintLineTo(box.x, bottom, 1);
  }
  PrintEndLine();

  if (withEntries && n > 0) PrintEntryCells(kind, n, tall);
  PrintRule();
  PrintPopFont();
}

// ---- Entry letters ----------------------------------------------------------------------

void PrintAnmBrevLagRad(bool withFee, int row) {
  if (row < 1 || row > kTeamRows) return;
  const laganmRec& r = CurLag.L[row];
  PrintPushFont('N');
  PrintEnsureRoom(CurAnm.Arr, withFee ? 2 : 1);
  PrintAt(6, r.namn);
  if (r.antal != 0) PrintAt(41, IntStr(r.antal, 3));
  if (withFee && r.avgift != 0) PrintAt(50, RealStr2(r.avgift, 7));
  PrintEndLine();
  if (withFee) PrintEndLine();
  PrintPopFont();
}

void PrintAnmBrevLagRedovisning() {
  const SumRec& s = CurAnm.Sum;
  BeginSettlement();
  PrintAt(kFeesTable.count, "Antal");
  PrintAt(kFeesTable.amount, "Avgift....");
  const std::int32_t end = PrintPenX();
  PrintEndLine();
  const std::int32_t teams = s.nord + s.neft;
  const double fees = s.ord + s.eft;
  if (teams != 0) PrintFigure(kFeesTable, "Avg...", teams, fees);
  PrintEndLine();
  UnderlineTo(kFeesTable.label, end);
  PrintEndLine();
  PrintFigure(kFeesTable, "Totalt", teams, fees);
  PrintEndLine();
  const double total = fees + PrintListFees();
  PrintEndLine();
  EndSettlement(total);
}

LetterFeeColumns LetterFeeLayout(bool licence) {
  const int shift = std::max(0, (licence ? 90 : 88) - PrintCharsPerLine());
  return {shift > 0, shift};
}

void FormAnmBrevRad(bool withFee, const persanmRec& entry, double fee, bool& otherClass) {
  const MedlRec& m = CurMedl;
  const bool licence = CurAnm.licens;
  const bool numbered = m.Lnr != kNoNumber;
  PrintPushFont('N');
  PrintEnsureRoom(CurAnm.Arr, withFee ? 2 : 1);
  const LetterFeeColumns fees = withFee ? LetterFeeLayout(licence) : LetterFeeColumns{};
  PrintTab(1);
  if (numbered) PrintWrite(m.Lnr);
  int b = 0;
  if (licence) {
    PrintAt(7, (m.lastname.str() + " " + m.firstname.str()).substr(0, 20));
    PrintAt(29, m.persnr);
    PrintTab(41);
    b = 8;
  } else {
    PrintAt(7, (m.firstname.str() + " " + m.lastname.str()).substr(0, 26));
    PrintTab(33);
  }
  PrintWrite(ChipsAndRanking(m));
  PrintAt(b + 57, entry.klass);
  if (entry.klass != m.aktiv && numbered) {
    PrintWrite(" *");
    otherClass = true;
  }
  if (fees.below) PrintEndLine();
  PrintTab(b + 70 - fees.shift);
  if (withFee) {
    PrintWrite(RealStr2(fee, 6));
    PrintAt((licence ? 85 : 78) - fees.shift, ExtraFlags(entry, licence));
  } else if (entry.eavgflag != 0) {
    PrintWrite("eftanm");
  }
  PrintEndLine();
  if (withFee && !fees.below) PrintEndLine();
  PrintPopFont();
}

void PrintAnmBrevRedovisning(int extra1, int extra2, int extra3, bool otherClass) {
  if (otherClass) {
    PrintPushFont('N');
    PrintEnsureRoom("", 1);
    PrintAt(1, W("* klassbeteckningen annan än enl. soft-listan"));
    PrintEndLine();
    PrintPopFont();
  }
  const SumRec& s = CurAnm.Sum;
  const int extras[4] = {0, extra1, extra2, extra3};
  const int extraCount = extra1 + extra2 + extra3;
  const bool withExtras = extraCount != 0;
  struct Group {
    std::string word;
    std::int32_t count;
    double amount;
  };
  const Group groups[3] = {{"Elit..", s.ne + s.nee, s.e + s.ee},
                           {"Ungdom", s.nu + s.neu, s.u + s.eu},
                           {W("Övriga"), s.no + s.neo, s.o + s.eo}};

  BeginSettlement();
  std::int32_t extrasEnd = 0;
  if (withExtras) {
    PrintAt(kExtrasTable.label, W("Anmärkning"));
    PrintAt(kExtrasTable.count, "Antal");
    PrintAt(kExtrasTable.amount, "Avgift....");
    extrasEnd = PrintPenX();
  }
  PrintAt(kFeesTable.count, "Antal");
  PrintAt(kFeesTable.amount, "Avgift....");
  const std::int32_t feesEnd = PrintPenX();
  PrintEndLine();

  double extrasSum = 0;
  std::int32_t entries = 0;
  double fees = 0;
  for (int i = 1; i <= 3; ++i) {
    if (extras[i] != 0) {
      const double amount = CurAnm.logi[i] * extras[i];
      PrintFigure(kExtrasTable, std::string(1, static_cast<char>('0' + i)), extras[i], amount);
      extrasSum += amount;
    }
    const Group& g = groups[i - 1];
    if (g.count != 0) PrintFigure(kFeesTable, g.word, g.count, g.amount);
    PrintEndLine();
    entries += g.count;
    fees += g.amount;
  }
  if (withExtras) UnderlineTo(kExtrasTable.label, extrasEnd);
  UnderlineTo(kFeesTable.label, feesEnd);
  PrintEndLine();
  if (withExtras) PrintFigure(kExtrasTable, "Totalt", extraCount, extrasSum);
  PrintFigure(kFeesTable, "Totalt", entries, fees);
  PrintEndLine();
  const double total = fees + extrasSum + PrintListFees();
  PrintEndLine();
  EndSettlement(total);
}

// ---- The member entry report ---------------------------------------------------------------

int MemberEntryShift() { return std::max(0, 86 - PrintCharsPerLine()); }

void PrintMedlAnmRader(int mode, const persanmRec& entry, double fee, double& logiSum, bool& late,
                       bool& notStarted) {
  logiSum = 0;
  late = entry.eavgflag != 0;
  notStarted = entry.plats == kNotStarted;
  std::string extras;
  for (int i = 1; i <= 3; ++i) {
    if (entry.logi[i]) {
      extras += RealStr2(CurAnm.logi[i], 6) + " ";
      logiSum += CurAnm.logi[i];
    } else {
      extras += CharStr(' ', 7);
    }
  }
  if (mode != 1) return;

  PrintPushFont('N');
  const std::string title = CurMedl.firstname.str() + " " + CurMedl.lastname.str();
  PrintEnsureRoom(title, 2);
  PrintAt(1, CurAnm.Arr.view().substr(0, 20));
  PrintAt(20, " " + CurAnm.Dag.str() + " " + CurAnm.tDatum.str());
  const int s = MemberEntryShift();
  PrintAt(55 - s, RealStr2(fee, 7));
  PrintAt(63 - s, late ? "X " : "  ");
  PrintWrite(extras);
  PrintEndLine();

  PrintFieldsFrom(10, title, MemberResultFields(entry));
  PrintEndLine();
  PrintPopFont();
}

// ---- Entry labels and slips ---------------------------------------------------------

namespace {

constexpr int kSumCell = 17;
constexpr std::size_t kSumLineMax = 78;

// Lines of a slip message, each ending in CR LF, capped as the slip holds.
class SlipLines {
 public:
  explicit SlipLines(std::string& text) : text_(text) {}
  void operator()(std::string_view line) { AppendSlipLine(text_, line); }

 private:
  std::string& text_;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

void ClubGiroLines(SlipLines& line, std::string_view first) {
  line(first);
  line("PG:" + CurInfo.EgetPG.str() + ", BG:" + CurInfo.EgetBG.str());
}

std::string SumCell(std::string_view text, char fill = ' ') { return PadStr(text, fill, kSumCell); }

std::string SumRow(std::initializer_list<std::string> cells) {
  std::string row;
  for (const std::string& cell : cells) row += (row.empty() ? "" : " ") + cell;
  return row.substr(0, kSumLineMax);
}

}  // namespace

void FormAnmAdress(LabelText& text) {
  constexpr std::size_t kLabelMax = LabelText::kCapacity;
  std::string t;
  AppendCapped(t, CurAnm.Arr, kLabelMax);
  for (int k = 1; k <= 3; ++k) {
    AppendCapped(t, "\r", kLabelMax);
    AppendCapped(t, CurAnm.adress[k], kLabelMax);
  }
  text = t;
}

GiroSlipText AnmGiroText(const persanmRec& entry, double fee) {
  GiroSlipText slip;
  SlipLines line(slip.gtxt);
  ClubGiroLines(line, Quoted(CurAnm.Arr) + "/ " + CurAnm.Tvl.str() + " " + CurAnm.tDatum.str());
  line("");
  line("Klass : " + Quoted(entry.klass));
  line("Anmavg: " + RealStr2(fee, 7));
  for (int i = 1; i <= 3; ++i)
    line(entry.logi[i] ? "Extra" + std::to_string(i) + " :" + RealStr2(CurAnm.logi[i], 7) : std::string());
  line("Extra4 :");
  line(entry.eavgflag != 0 ? W("Efteranmäld") : std::string());
  slip.gadrtxt = FormMedlGiroAdress();
  return slip;
}

bool FormAnmGiro(const persanmRec& entry, double fee) {
  return PrintGiroSlipText(AnmGiroText(entry, fee), CurInfo.postgiromode);
}

GiroSlipText MedlAnmSummaText(const EntrySums& sums) {
  GiroSlipText slip;
  SlipLines line(slip.gtxt);
  ClubGiroLines(line, Quoted(CurInfo.Klubb));
  const std::string notStarted = Quoted("ej start");
  const Tgirotyp kind = CurInfo.postgiromode;
  if (kind == Tgirotyp::plusgiro || kind == Tgirotyp::postgiro || kind == Tgirotyp::postgiro1) {
    const auto group = [&line](const std::string& caption, const EntryGroup& g) {
      line("");
      line(caption + IntStr(g.count, 4));
      line(W("Anmälningsavgift  : ") + RealStr2(g.fees, 7));
      line("Logi mm           : " + RealStr2(g.extras, 7));
    };
    group(W("Antal anmälningar : "), sums.all);
    group("Antal " + notStarted + "  : ", sums.notStarted);
    group("Antal efteranm... : ", sums.late);
  } else if (kind == Tgirotyp::bankgiro || kind == Tgirotyp::bankgiro1) {
    line(SumRow({SumCell(""), SumCell("antal", '.'), SumCell("avgift", '.'), SumCell("logi", '.')}));
    const auto row = [&line](const std::string& caption, const EntryGroup& g) {
      line(SumRow({SumCell(caption), SumCell(IntStr(g.count, 4)), SumCell(RealStr2(g.fees, 7)),
                   SumCell(RealStr2(g.extras, 7))}));
    };
    row(W("anmälningar"), sums.all);
    row(notStarted, sums.notStarted);
    row(W("efteranmäln."), sums.late);
  }
  slip.gadrtxt = FormMedlGiroAdress();
  return slip;
}

bool FormMedlAnmSumma(const EntrySums& sums) {
  return PrintGiroSlipText(MedlAnmSummaText(sums), CurInfo.postgiromode);
}

}  // namespace medl
