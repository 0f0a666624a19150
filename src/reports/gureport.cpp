/*
 * Turns entry slots and team rows into result texts and looks up an entry's member in CurMedl,
 * with a placeholder member when none is found. It also computes an entry's fee, builds capped
 * payment-slip texts and wraps the print engine's tab and write calls as column calls. Result
 * texts append each part only when its value is above 0. The time behind and the points need both
 * times, so the divisions never see a zero divisor. EntryText, MemberName and the one-argument
 * MemberEntryFee read CurMedl, so they give whatever member was read into it last.
 */
#include "reports/gureport.h"

#include <algorithm>
#include <limits>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/msgnumbers.h"
#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"
#include "model/gurecords.h"

namespace medl {
namespace {

constexpr int kClockTime = 1;
constexpr int kRaceTime = 4;
constexpr int kRaceTimeWithSeconds = 9;
constexpr std::size_t kDateTextMax = 30;
// Status codes run from 0 down to this value: -5 is a status, while -12 and 3 are not.
constexpr int kLowestStatus = -11;

// Clamps instead of wrapping, so 3000000000 metres becomes 2147483647 rather than a negative
// number.
std::int32_t AsInt32(std::uint32_t v) {
  return static_cast<std::int32_t>(std::min<std::uint32_t>(v, std::numeric_limits<std::int32_t>::max()));
}

// The time behind the winner, when both times are known and it is positive.
std::int64_t TimeBehind(std::int32_t own, std::int32_t winner) {
  // A time of 0 or below counts as unknown. A difference taken in 64 bits cannot overflow. An own
  // time of 1900 against a winner's 1800 gives 100, and a faster own time gives 0.
  if (own <= 0 || winner <= 0) return 0;
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(own) - winner);
}

}  // namespace

// ---- Result status codes and result texts ---------------------------------------

bool IsStatusCode(int plats) { return plats <= 0 && plats >= kLowestStatus; }

std::string StatusWord(int plats, ListMedium medium) {
  // Only code 0 on printed lists has its own word; every other code goes to ResultStatusWord.
  if (plats == 0 && medium == ListMedium::kPrinted) return "resultat saknas";
  return ResultStatusWord(plats);
}

std::string PlaceText(int plats, ListMedium medium) {
  return IsStatusCode(plats) ? StatusWord(plats, medium) : IntStr(plats, 3);
}

// Matches case-insensitively, so both "Pre-A" and "pre" count as minute classes.
bool IsMinuteClass(std::string_view klass) { return UpStr(klass).find("PRE") != std::string::npos; }

std::string RaceTimeText(std::int32_t seconds, bool minuteClass) {
  // Minute classes drop the seconds: 125 s prints as "  2".
  return minuteClass ? IntStr(seconds / 60, 3) : TimeStr(kRaceTime, seconds);
}

std::string CourseText(std::uint32_t metres) { return IntStr(AsInt32(metres), 3); }

std::string MinutesPerKmText(std::int32_t seconds, std::uint32_t metres) {
  // The formula is (seconds / 60) / (metres / 1000): 1800 s over 6000 m gives 5.00.
  return RealStr2(seconds * 100.0 / 6.0 / metres, 2);
}

std::string PointsText(std::int32_t winnerTime, std::int32_t ownTime) {
  // A winner's 1800 s against an own 2000 s gives 90.
  return RealStr2(static_cast<double>(winnerTime) / ownTime * 100.0, 4);
}

std::string EntryResultText(const persanmRec& slot, ListMedium medium) {
  const bool minutes = IsMinuteClass(slot.klass);
  std::string text = PlaceText(slot.plats, medium);
  if (slot.startande > 0) text += " [" + IntStr(slot.startande, 3) + "]";
  if (slot.ltid > 0) text += " " + RaceTimeText(slot.ltid, minutes);
  if (slot.segrtid > 0) text += " [" + RaceTimeText(slot.segrtid, minutes) + "]";
  if (const std::int64_t behind = TimeBehind(slot.ltid, slot.segrtid); behind > 0 && !minutes)
    text += " [!" + TimeStr(kRaceTime, static_cast<std::int32_t>(behind)) + "]";
  // Minutes per km need both a course length and an own time, so MinutesPerKmText never divides by
  // 0 metres.
  if (slot.bansize != 0) {
    text += " " + CourseText(slot.bansize);
    if (slot.ltid > 0) text += " " + MinutesPerKmText(slot.ltid, slot.bansize);
  }
  // ltid > 0 guards the division in PointsText. Without a winner's time the points read 0.
  if (slot.ltid > 0 && !minutes) text += " P" + PointsText(slot.segrtid, slot.ltid);
  return text;
}

std::string TeamResultText(const laganmRec& row, ListMedium medium) {
  // The screen lists show team times with their seconds.
  const int kind = medium == ListMedium::kPrinted ? kRaceTime : kRaceTimeWithSeconds;
  std::string text = PlaceText(row.plats, medium);
  if (row.startande > 0) text += " [" + IntStr(row.startande, 3) + "]";
  if (row.ltid > 0) text += " " + TimeStr(kind, row.ltid);
  if (row.segrtid > 0) text += " [" + TimeStr(kind, row.segrtid) + "]";
  if (const std::int64_t behind = TimeBehind(row.ltid, row.segrtid); behind > 0)
    text += "[!" + TimeStr(kind, static_cast<std::int32_t>(behind)) + "]";
  if (row.ltid > 0) text += " P" + PointsText(row.segrtid, row.ltid);
  return text;
}

std::string EntryText(const persanmRec& slot) {
  std::string text = slot.klass.str();
  // The names come from CurMedl, so the slot's member must be read in first, for example by
  // LookupEntryMember.
  if (slot.stid > 0) text += " " + TimeStr(kClockTime, slot.stid);
  return text + " " + CurMedl.firstname.str() + " " + CurMedl.lastname.str();
}

// ---- The member of an entry --------------------------------------------------------

const std::string kUnknownFirstName = W("Okänd");
const std::string kUnknownLastName = "ev. raderad medlem";

void SetUnknownMember() {
  // Clearing first means no field of the previous member remains.
  ClearMedlRec();
  CurMedl.firstname = kUnknownFirstName;
  CurMedl.lastname = kUnknownLastName;
}

bool LookupEntryMember(const persanmRec& slot) {
  // On a miss, CurMedl gets the placeholder names, so lists never print a stale member for the
  // slot.
  if (FindEntryMember(slot)) return true;
  SetUnknownMember();
  return false;
}

std::string MemberName() { return CurMedl.firstname.str() + " " + CurMedl.lastname.str(); }

// ---- The season ---------------------------------------------------------------------------

bool NoCompetitionsToList() {
  if (AnmCount() > 0) return false;
  MsgTxtAnsi(kMsgStatusLine, W("Inga tävlingsinbjudningar inmatade!"));
  return true;
}

// ---- Dates and fees -------------------------------------------------------------------

std::string CompetitionDateText(const AnmRec& anm) {
  Strng7 day;
  Strng10 date;
  SplitDayDate(false, anm.eDatum, day, date);
  return (date.str().substr(0, 2) + anm.tDatum.str()).substr(0, kDateTextMax);
}

double MemberEntryFee(const persanmRec& slot) { return MemberEntryFee(slot, CurMedl.aktiv); }

double MemberEntryFee(const persanmRec& slot, std::string_view memberClass) {
  // A fee or surcharge on the slot overrides the tariff. Only when their sum is 0 is EntryFee
  // asked, with 'E' for a late slot and ' ' otherwise.
  const double own = slot.avgift + slot.eavgift;
  if (own != 0) return own;
  std::uint8_t feeKind = 0;
  return EntryFee(slot.eavgflag == fee::kLate ? 'E' : ' ', slot.klass, Strng8(memberClass), feeKind);
}

// ---- Label and payment-slip texts -------------------------------------------------------

void AppendCapped(std::string& text, std::string_view more, std::size_t cap) {
  // Once the text has reached the cap nothing is added; otherwise the addition is cut. With text
  // of 10, a cap of 12 and "abcd", only "ab" is added.
  if (text.size() >= cap) return;
  text.append(more.substr(0, cap - text.size()));
}

void AppendSlipLine(std::string& gtxt, std::string_view line) {
  // The CR LF counts toward the cap, so a line near the cap can lose its line end.
  AppendCapped(gtxt, std::string(line) + kCrLf, kGiroTextMax);
}

bool PrintGiroSlipText(const GiroSlipText& slip, Tgirotyp kind) {
  // The texts go into the current slip before GiroPrintSlip prints it.
  GiroSetTexts(slip.gtxt, slip.gadrtxt, slip.AttBetala);
  return GiroPrintSlip(kind);
}

// ---- Lines of fields ----------------------------------------------------------------------

std::string FieldLine(char fill, std::initializer_list<Field> fields) {
  std::string line;
  // A width is a minimum, and two blanks follow every field: "Lnr" at width 4 takes six
  // characters.
  for (const Field& f : fields) line += PadStr(f.text, fill, f.width) + "  ";
  return line;
}

std::string AddressLine(const TAdress& adress) {
  return adress[1].str() + ", " + adress[2].str() + ", " + adress[3].str() + ", " + adress[4].str();
}

// ---- Columns of the print engine ------------------------------------------------------------

void PrintAt(std::int32_t c, std::string_view text) {
  PrintTab(c);
  PrintWrite(text);
}

void PrintUnderlinedAt(std::int32_t c, std::string_view text) {
  PrintTab(c);
  // The mark notes where the text starts, so the underline covers exactly what is written.
  PrintMark();
  PrintWrite(text);
  PrintUnderlineFromMark();
}

// An empty PrintWriteLn ends the line.
void PrintEndLine() { PrintWriteLn(""); }

}  // namespace medl
