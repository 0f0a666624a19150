// Dates and times: the Swedish weekday names, the date-time text from which
// callers cut dates and clock times, today's date and year, race and clock
// times between seconds and text, and a stack of stopwatches. Every reading of the time goes through
// Clock() (local time, read in one go).
//
// The date-time text has a fixed layout of 27 characters:
//   "Torsdag 2024-05-16 08:30:05"  (weekday padded to 8, date, blank, time)
// It is built on first use and rebuilt by MakeNowText and SecondsNow only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace medl {

// Index 0..13: "Söndag  ", "Måndag  ", ... "Lördag  ", then the week again,
// so 1 = Monday .. 7 = Sunday index it directly. Any other index counts as 0.
std::string WeekdayName(int index);

struct DateParts {
  std::uint16_t year;
  std::uint16_t month;
  std::uint16_t day;
  std::uint16_t weekday;  // 1 = Monday .. 7 = Sunday
};
struct TimeParts {
  std::uint16_t hour;
  std::uint16_t minute;
  std::uint16_t second;
  std::uint16_t hundredths;
};
DateParts DateNow();
TimeParts TimeNow();

// Rebuilds the date-time text from one reading of the clock and returns the
// seconds since midnight.
std::int32_t MakeNowText();
std::int32_t SecondsNow();  // the same

// A slice of the date-time text as last built (at most 29 characters):
//   12 "2024-05"   13 "240516"   14 the whole text   17 "Torsdag 240516"
//   18 "2024-00"   19 "2024-05-16"   20 "08"   21 "2024-05-16 08:30:05"
//   22 "Torsdag "  23 the previous month "2024-04"   24 the previous year "2023-00"
// Any other kind gives an empty text.
std::string DateTimePart(int kind);

// Today's date "YYYY-MM-DD" and year, from the clock as it reads now (the
// date-time text is built again first).
std::string TodayText();
std::int32_t ThisYear();

// Seconds as a time text of at most 10 characters. m = whole minutes, s =
// remaining seconds; digits zero-filled, never cut below their digits.
//   1 "hh:mm" (one day taken off once)    2/3/4 m in 6/4/3 digits + ":ss" unless s is 0
//   6 time of day "hh:mm:ss" or "hh:mm"  7/8/9 m in 6/4/3 digits + ":ss" always
//   11 time of day "hh:mm:ss"             15/16 hours with two decimals, 4/5 wide
// A negative value: the leading "0" of the magnitude's text becomes "-", or
// "-" goes in front. Any other kind gives an empty text.
std::string TimeStr(int kind, std::int32_t seconds);

// Reads up to three digit runs a, b, c from the first 10 characters:
//   1 a h + b min; 3, 4, 9 a min + b s; 6, 11 a h + b min + c s;
//   15 a h + (b * 6 div 10) min. Other kinds give 0. A leading "-" negates.
// Values beyond the 32-bit range are held at its ends.
std::int32_t TimeVal(int kind, std::string_view text);

// Stopwatches, 25 deep: a start beyond 25 restarts the 25th. TimerStart
// returns the level used. TimerElapsedStr gives the time since the top
// stopwatch started (across midnight; from midnight when none runs) as
// TimeStr(kind) and stops it.
int TimerStart();
std::string TimerElapsedStr(int kind);

// Forgets the date-time text and every stopwatch (for tests).
void ResetTimeState();

}  // namespace medl
