// What every report, screen list and export of club data shares: the words
// of the result status codes, the result text of an entry or a team row,
// race times, the member of an entry slot and the names a list prints for a
// member, the date text of a competition, the fee of a member's entry, the
// texts that fill a payment slip, and the column calls of the print engine
// that report lines are made of.
//
//   for (int i = 1; i <= kEntrySlots; ++i) {
//     const persanmRec& slot = CurAnm.persAnm[i];
//     if (slot.prec < 1) continue;
//     LookupEntryMember(slot);        // CurMedl, or "Okänd" "ev. raderad medlem"
//     const double fee = MemberEntryFee(slot);
//     PrintAt(1, MemberName());
//     PrintAt(40, EntryResultText(slot));
//     PrintAt(70, RealStr2(fee, 7));
//     PrintEndLine();
//   }
//
// Columns are character columns of the print engine (PrintTab) in the
// current font. Texts are Windows-1252; widths count bytes. Race times are
// minutes and seconds (TimeStr kind 4), clock times hours and minutes
// (kind 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/ulktypes.h"
#include "forms/labels/egiro.h"
#include "model/gudefs.h"

namespace medl {

// ---- Result status codes and result texts ---------------------------------------

// Which words the status codes take: the printed lists say "resultat saknas"
// for code 0, the screen lists "inga". The screen lists also write the
// times of team rows with their seconds (TimeStr kind 9).
enum class ListMedium { kPrinted, kScreen };

// Whether plats is a result status code (0 .. -11) rather than a place.
bool IsStatusCode(int plats);
// The word of a status code ("felstämplat", "godkänd" ...); empty for a
// place or an unknown code.
std::string StatusWord(int plats, ListMedium medium = ListMedium::kPrinted);
// The word of a status code, else the number right-aligned in 3.
std::string PlaceText(int plats, ListMedium medium = ListMedium::kPrinted);

// Classes whose upper-cased name holds "PRE" are timed in whole minutes.
bool IsMinuteClass(std::string_view klass);
// A race time: TimeStr kind 4, or for a minute class the minutes (div 60)
// right-aligned in 3.
std::string RaceTimeText(std::int32_t seconds, bool minuteClass);
// A course length in metres right-aligned in 3.
std::string CourseText(std::uint32_t metres);
// Minutes per kilometre of a time over a course (RealStr2, width 2); the
// caller makes sure that the course has a length.
std::string MinutesPerKmText(std::int32_t seconds, std::uint32_t metres);
// The winner's time in per cent of the own time (RealStr2, width 4); the
// caller makes sure that the own time is above 0.
std::string PointsText(std::int32_t winnerTime, std::int32_t ownTime);

// The result of an entry in the result lists: place or status word,
// [starters], own time, [winner's time], [!time behind] when behind, course
// length, minutes per km and " P" points. A minute class shows its times
// in minutes and no time behind and no points.
std::string EntryResultText(const persanmRec& slot, ListMedium medium = ListMedium::kPrinted);
// The same for a team row (no course; "[!" without a blank before it).
std::string TeamResultText(const laganmRec& row, ListMedium medium = ListMedium::kPrinted);

// An entry as the competition lists show it: its class, its start time
// (TimeStr kind 1) when it has one, and the names of the member in CurMedl:
// "H21 10:30 Anna Alm".
std::string EntryText(const persanmRec& slot);

// ---- The member of an entry --------------------------------------------------------

// The names printed for an entry whose member is no longer in the file.
extern const std::string kUnknownFirstName;  // "Okänd"
extern const std::string kUnknownLastName;   // "ev. raderad medlem"

// CurMedl := an empty member named "Okänd" "ev. raderad medlem".
void SetUnknownMember();
// Reads the member of an entry slot into CurMedl (FindEntryMember of the
// member file); when no member has the entry's names, CurMedl is the
// unknown member and the result is false.
bool LookupEntryMember(const persanmRec& slot);
// The names of the member in CurMedl as the lists print them: "Anna Alm".
std::string MemberName();

// ---- The season ---------------------------------------------------------------------------

// True, with "Inga tävlingsinbjudningar inmatade!" in the status line, when
// the season's competition file holds no competition (or no season is open).
bool NoCompetitionsToList();

// ---- Dates and fees -------------------------------------------------------------------

// The date a competition is held on, as the lists and pick lists compare it
// with today: the century of its late-entry deadline followed by tDatum
// ("2024-05-10a"), or tDatum alone while that deadline is empty; at most 30.
std::string CompetitionDateText(const AnmRec& anm);

// The fee of an entry of the member in CurMedl: the slot's own fee and
// surcharge, or when they are 0 the fee of its class under CurAnm's fees,
// late when the slot is, an open class charged by the member's class.
double MemberEntryFee(const persanmRec& slot);
// The same for a member of the class memberClass.
double MemberEntryFee(const persanmRec& slot, std::string_view memberClass);

// ---- Label and payment-slip texts -------------------------------------------------------

// The text of one address label: lines separated by a single CR.
using LabelText = LStr<240>;

// What a report writes into the current payment slip (GiroSetTexts,
// egiro.h): the message text, the payer's address (lines ending in CR LF)
// and the amount to pay. The caps are those of the slip record.
inline constexpr std::size_t kGiroTextMax = TGiroRec::kTextMax;
inline constexpr std::size_t kGiroAddressMax = TGiroRec::kAddressMax;
inline constexpr std::size_t kGiroAmountMax = TGiroRec::kFieldMax;
struct GiroSlipText {
  std::string gtxt;
  std::string gadrtxt;
  std::string AttBetala;
  friend bool operator==(const GiroSlipText&, const GiroSlipText&) = default;
};
// Appends as much of the text as the cap still leaves room for.
void AppendCapped(std::string& text, std::string_view more, std::size_t cap);

inline constexpr const char* kCrLf = "\r\n";

// Appends a line of a slip's message and CR LF, as far as the cap allows.
void AppendSlipLine(std::string& gtxt, std::string_view line);

// Puts the texts into the current slip (CurGiro) and prints it in the
// layout of the kind; false once the job is cancelled.
bool PrintGiroSlipText(const GiroSlipText& slip, Tgirotyp kind);

// ---- Lines of fields ----------------------------------------------------------------------

// Fields one after the other, each padded with the fill character to its
// width (never cut) and followed by two blanks: the captions and lines of
// the member lists.
struct Field {
  std::string_view text;
  int width;
};
std::string FieldLine(char fill, std::initializer_list<Field> fields);

// Address lines 1 to 4 on one line, separated by ", ".
std::string AddressLine(const TAdress& adress);

// ---- Columns of the print engine ------------------------------------------------------------

// The text at character column c of the current column.
void PrintAt(std::int32_t c, std::string_view text);
// The text at column c, underlined.
void PrintUnderlinedAt(std::int32_t c, std::string_view text);
// Ends the line: column 1 of the next one.
void PrintEndLine();

}  // namespace medl
