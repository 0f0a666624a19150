/*
 * Reads and writes YYYY-MM-DD date texts and holds the state of the date dialog. ReadDateText
 * gives the day a text names, falling back part by part to today. The dialog keeps the start day,
 * the chosen day and the suffix after the date. DateResult gives the suffix back only while the
 * chosen day is still the start day.
 */
#include "forms/dialogs/edatepick.h"

#include "base/esmall.h"
#include "base/etider.h"

namespace medl {

namespace {

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // month must be 1 to 12, and callers check it first. Example: 1900 is divisible by 100 but not
  // by 400, so its February has 28 days; 2000 is divisible by 400, so its February has 29.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The number in characters first .. first + count - 1 (1-based): blanks
// before the digits, then digits only; nothing when there is none.
std::optional<int> NumberAt(std::string_view text, std::size_t first, std::size_t count) {
  // substr gives fewer than count characters when the text ends early, so "2024-5" reads month 5
  // from a single character.
  if (text.size() < first) return std::nullopt;
  std::string_view part = text.substr(first - 1, count);
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  int n = 0;
  for (const char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string WeekdayOf(const CalendarDate& d) { return WeekdayName(WeekdayOfDays(DaysFromCivil(d.year, d.month, d.day))); }

}  // namespace

bool RealDay(const CalendarDate& d) {
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysInMonth(d.year, d.month);
}

DateTextParts ReadDateText(std::string_view text, const CalendarDate& today) {
  DateTextParts parts{today, {}};
  if (text.empty()) return parts;
  if (text.size() > 10) parts.suffix = std::string(text.substr(10));
  const auto year = NumberAt(text, 1, 4);
  if (year && *year >= 1 && *year <= 9999) {
    parts.date.year = *year;
    const auto month = NumberAt(text, 6, 2);
    if (month && *month >= 1 && *month <= 12) {
      parts.date.month = *month;
      const auto day = NumberAt(text, 9, 2);
      // The day is checked against the month just read. When the day is missing, today's day
      // stays, and RealDay below rejects it if the read month is too short: today the 31st with
      // month 4 read falls back to today entirely.
      if (day && *day >= 1 && *day <= DaysInMonth(parts.date.year, *month)) parts.date.day = *day;
    }
  }
  if (!RealDay(parts.date)) parts.date = today;
  return parts;
}

std::string DateText(const CalendarDate& d) {
  return IntStrZero(d.year, 4) + "-" + IntStrZero(d.month, 2) + "-" + IntStrZero(d.day, 2);
}

std::optional<std::string> WeekdayOfDateText(std::string_view text) {
  // With no day to fall back on, only a text that names a day whole reads.
  constexpr CalendarDate kNone{0, 0, 0};
  // With an all-zero fallback, any part that is not read leaves a zero that RealDay rejects, so
  // only a complete date gives a weekday.
  const CalendarDate d = ReadDateText(text.substr(0, 10), kNone).date;
  if (!RealDay(d)) return std::nullopt;
  return WeekdayOf(d);
}

TEdateDlg::TEdateDlg(std::string_view date) {
  const DateParts now = DateNow();
  const DateTextParts parts = ReadDateText(date, {now.year, now.month, now.day});
  start_ = chosen_ = parts.date;
  suffix_ = parts.suffix;
}

void TEdateDlg::DayChosen(const CalendarDate& date) {
  if (RealDay(date)) chosen_ = date;
  Refresh();
}

std::string TEdateDlg::DateResult() const {
  std::string text = DateText(chosen_);
  if (chosen_ == start_) text += suffix_;
  return text.substr(0, kDateTextMax);
}

std::string TEdateDlg::WeekdayResult() const { return WeekdayOf(chosen_); }

bool PickDate(WindowHandle, std::string& weekday, std::string& date) {
  TEdateDlg dlg(date);
  if (dlg.ShowModal() != mr::kOk) return false;
  date = dlg.DateResult();
  weekday = dlg.WeekdayResult();
  return true;
}

}  // namespace medl
