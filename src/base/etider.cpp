/*
 * Keeps one date-time text, plus the year, month and seconds of day from a single clock reading,
 * in function-local state, together with a stack of stopwatch start times. MakeNowText refills
 * that state. DateTimePart cuts slices from the text by fixed 1-based positions and builds it
 * first only when none exists, so its slices show the last build, not the present moment. TimeStr
 * and TimeVal convert between seconds and text by kind number. The stopwatch pair stores
 * SecondsNow readings and turns their difference into TimeStr text.
 */
#include "base/etider.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/services.h"

namespace medl {
namespace {

constexpr std::size_t kTimeTextMax = 10;
constexpr std::size_t kDatePartMax = 29;
constexpr int kStopwatches = 25;
constexpr std::int32_t kSecondsPerDay = 86400;
constexpr int kDateKind = 19;

struct TimeState {
  bool built = false;
  std::string now_text;  // the 27-character date-time text
  int year = 0;
  int month = 0;
  std::int32_t seconds_of_day = 0;
  // Index 0 is never written and stays 0, so reading it with no stopwatch running measures from
  // midnight.
  std::array<std::int32_t, kStopwatches + 1> watches{};  // [0] is midnight
  int level = 0;
};

TimeState& State() {
  static TimeState state;
  return state;
}

void EnsureBuilt() {
  if (!State().built) MakeNowText();
}

std::string Cut(std::string s, std::size_t max) {
  if (s.size() > max) s.resize(max);
  return s;
}

std::string Two(int v) { return IntStrZero(v, 2); }

std::string HoursMinutes(std::int64_t minutes) {
  return Two(static_cast<std::int32_t>(minutes / 60)) + ":" + Two(static_cast<std::int32_t>(minutes % 60));
}

std::string MinutesSeconds(std::int64_t minutes, std::int64_t seconds, int digits, bool always_seconds) {
  std::string s = IntStrZero(static_cast<std::int32_t>(minutes), digits);
  if (always_seconds || seconds != 0) s += ":" + Two(static_cast<std::int32_t>(seconds));
  return s;
}

std::string TimeOfDay(std::int64_t total, bool always_seconds) {
  // 90,061 seconds leave 3,661 after whole days are dropped, giving "01:01:01".
  const std::int64_t t = total % kSecondsPerDay;
  std::string s = HoursMinutes(t / 60);
  if (always_seconds || t % 60 != 0) s += ":" + Two(static_cast<std::int32_t>(t % 60));
  return s;
}

// The text of a non-negative value, or empty for an unknown kind.
std::string MagnitudeText(int kind, std::int64_t total) {
  std::int64_t m = total / 60;
  const std::int64_t s = total % 60;
  // Takes one day off once only: 3,000 minutes become 1,560, shown as "26:00".
  auto less_a_day = [&] { return m >= 1440 ? m - 1440 : m; };
  switch (kind) {
    case 1: return HoursMinutes(less_a_day());
    case 2: return MinutesSeconds(m, s, 6, false);
    case 3: return MinutesSeconds(m, s, 4, false);
    case 4: return MinutesSeconds(m, s, 3, false);
    case 6: return TimeOfDay(total, false);
    case 7: return MinutesSeconds(m, s, 6, true);
    case 8: return MinutesSeconds(m, s, 4, true);
    case 9: return MinutesSeconds(m, s, 3, true);
    case 11: return TimeOfDay(total, true);
    // 5,400 seconds are 90 minutes, which is 1.50 hours: "1.50" in kind 15, and zero-filled to
    // "01.50" in kind 16.
    case 15: return RealStr2Zero(static_cast<double>(less_a_day()) / 60.0, 4);
    case 16: return RealStr2Zero(static_cast<double>(less_a_day()) / 60.0, 5);
    default: return {};
  }
}

// Skips to the next digit and reads its run; the character after the run is
// skipped as separator. No digit left gives 0.
std::int64_t NextNumber(std::string_view text, std::size_t& i) {
  while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
  std::int64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
  if (i < text.size()) ++i;
  return v;
}

std::int32_t Clamp32(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

}  // namespace

std::string WeekdayName(int index) {
  static const std::array<std::string, 7> kWeek = {
      W("Söndag  "), W("Måndag  "), W("Tisdag  "), W("Onsdag  "),
      W("Torsdag "), W("Fredag  "), W("Lördag  "),
  };
  // The clock's Sunday (7) and index 0 both reach the first name through the modulo.
  if (index < 0 || index > 13) index = 0;
  return kWeek[static_cast<std::size_t>(index % 7)];
}

DateParts DateNow() {
  const LocalDateTime t = Clock().Now();
  return {static_cast<std::uint16_t>(t.year), static_cast<std::uint16_t>(t.month),
          static_cast<std::uint16_t>(t.day), static_cast<std::uint16_t>(t.weekday)};
}

TimeParts TimeNow() {
  const LocalDateTime t = Clock().Now();
  return {static_cast<std::uint16_t>(t.hour), static_cast<std::uint16_t>(t.minute),
          static_cast<std::uint16_t>(t.second), static_cast<std::uint16_t>(t.hundredths)};
}

std::int32_t MakeNowText() {
  // One reading for date and time, so that the two never straddle midnight.
  const LocalDateTime t = Clock().Now();
  auto& st = State();
  st.now_text = WeekdayName(t.weekday) + IntStrZero(t.year, 4) + "-" + Two(t.month) + "-" + Two(t.day) + " " +
                Two(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second);
  st.year = t.year;
  st.month = t.month;
  st.seconds_of_day = t.hour * 3600 + t.minute * 60 + t.second;
  st.built = true;
  return st.seconds_of_day;
}

std::int32_t SecondsNow() { return MakeNowText(); }

std::string DateTimePart(int kind) {
  EnsureBuilt();
  const auto& st = State();
  const std::string& t = st.now_text;
  auto part = [&](std::size_t from, std::size_t count) { return t.substr(from - 1, count); };
  // Positions 11, 14 and 17 hold the year's last two digits, the month and the day, so
  // "2024-05-16" gives "240516".
  const std::string yymmdd = part(11, 2) + part(14, 2) + part(17, 2);
  std::string r;
  switch (kind) {
    case 12: r = part(9, 7); break;
    case 13: r = yymmdd; break;
    case 14: r = t; break;
    case 17: r = part(1, 8) + yymmdd; break;
    case 18: r = part(9, 5) + "00"; break;
    case 19: r = part(9, 10); break;
    case 20: r = part(20, 2); break;
    case 21: r = part(9, 19); break;
    case 22: r = part(1, 8); break;
    case 23: {
      // January steps back into December of the previous year: 2024-01 gives "2023-12".
      const bool january = st.month <= 1;
      r = IntStrZero(january ? st.year - 1 : st.year, 4) + "-" + Two(january ? 12 : st.month - 1);
      break;
    }
    case 24: r = IntStrZero(st.year - 1, 4) + "-00"; break;
    default: break;
  }
  return Cut(std::move(r), kDatePartMax);
}

std::string TodayText() {
  MakeNowText();
  return DateTimePart(kDateKind);
}

std::int32_t ThisYear() {
  const std::string today = TodayText();
  std::int32_t year = 0;
  for (char c : today.substr(0, 4)) year = year * 10 + (c - '0');
  return year;
}

std::string TimeStr(int kind, std::int32_t seconds) {
  // The magnitude is taken in 64 bits, since negating the lowest 32-bit value would overflow.
  const std::int64_t total = seconds < 0 ? -static_cast<std::int64_t>(seconds) : seconds;
  std::string s = MagnitudeText(kind, total);
  if (seconds < 0 && !s.empty()) {
    // Kind 2 with -65 seconds: "000001:05" becomes "-00001:05". A text that does not start with
    // "0" gets the sign in front.
    if (s[0] == '0')
      s[0] = '-';
    else
      s.insert(0, 1, '-');
  }
  return Cut(std::move(s), kTimeTextMax);
}

std::int32_t TimeVal(int kind, std::string_view text) {
  // Cutting to 10 characters also keeps every digit run at most 10 digits long, which fits in 64
  // bits before Clamp32.
  text = text.substr(0, std::min<std::size_t>(text.size(), 10));
  if (text.empty()) return 0;
  std::size_t i = 0;
  const std::int64_t a = NextNumber(text, i);
  const std::int64_t b = i < text.size() ? NextNumber(text, i) : 0;
  const std::int64_t c = i < text.size() ? NextNumber(text, i) : 0;
  std::int64_t v = 0;
  switch (kind) {
    case 1: v = a * 3600 + b * 60; break;
    case 3:
    case 4:
    case 9: v = a * 60 + b; break;  // 9 is 4 that always shows its seconds
    case 6:
    case 11: v = a * 3600 + b * 60 + c; break;  // 11 is 6 that always shows its seconds
    // "1.50" reads a = 1 and b = 50, giving 30 minutes and 5,400 seconds.
    case 15: v = a * 3600 + (b * 6 / 10) * 60; break;
    default: return 0;
  }
  // Only a "-" as the very first character negates the value; a "-" after a blank does not.
  if (text[0] == '-') v = -v;
  return Clamp32(v);
}

int TimerStart() {
  auto& st = State();
  // Past 25 the level stays at 25, so the new start overwrites the top stopwatch.
  if (st.level < kStopwatches) ++st.level;
  st.watches[static_cast<std::size_t>(st.level)] = SecondsNow();
  return st.level;
}

std::string TimerElapsedStr(int kind) {
  auto& st = State();
  std::int32_t diff = SecondsNow() - st.watches[static_cast<std::size_t>(st.level)];
  while (diff < 0) diff += kSecondsPerDay;
  // The level never drops below 0, so an elapsed call with no stopwatch running leaves the stack
  // empty.
  if (st.level >= 1) --st.level;
  return TimeStr(kind, diff);
}

void ResetTimeState() { State() = TimeState{}; }

}  // namespace medl
