// The date dialog "datumval": a month calendar, OK and Cancel. It picks the
// dates of a competition.
//
//   std::string date = "2024-05-12 10:00", weekday;
//   if (PickDate(owner, weekday, date)) ...  // date "2024-05-20", weekday "Måndag  "
//
// A date text holds YYYY-MM-DD in its first ten characters; what follows is
// a suffix (a start time, say) that stays with the date as long as the day
// is not changed. Texts are Windows-1252, at most 20 characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/services.h"
#include "forms/bases/emodal.h"

namespace medl {

struct CalendarDate {
  int year = 2000;
  int month = 1;
  int day = 1;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

constexpr std::size_t kDateTextMax = 20;

// Whether the date names a real day of the years 1 .. 9999.
bool RealDay(const CalendarDate& date);

// The day a date text starts the calendar on, and its suffix (characters
// 11 on). The year is read from characters 1-4, then the month from 6-7 and
// the day from 9-10, each only when the part before it was read; a part
// that is missing, unreadable, 0 or out of range takes today's value. When
// the parts then name no real day, the calendar starts on today.
struct DateTextParts {
  CalendarDate date;
  std::string suffix;
};
DateTextParts ReadDateText(std::string_view text, const CalendarDate& today);

// "YYYY-MM-DD", zero-filled.
std::string DateText(const CalendarDate& date);

// The weekday name (as the dialog gives it) of the real day a date text
// names in its first ten characters; nothing when they name none.
std::optional<std::string> WeekdayOfDateText(std::string_view text);

class DatePickView : public ModalView {};

class TEdateDlg : public TModalForm<TEdateDlg, DatePickView> {
 public:
  // The date text to start from; today comes from the clock.
  explicit TEdateDlg(std::string_view date);

  // ---- Events ----
  // The user chose a day in the calendar (one that is no real day is ignored).
  void DayChosen(const CalendarDate& date);
  void OkClick() { Close(mr::kOk); }
  void CancelClick() { Close(mr::kCancel); }

  // ---- What the view shows ----
  const CalendarDate& Start() const { return start_; }
  const CalendarDate& Chosen() const { return chosen_; }

  // The text OK gives: the chosen date, with the suffix when it is the day
  // the dialog started on (cut to 20); and its weekday name.
  std::string DateResult() const;
  std::string WeekdayResult() const;

 private:
  CalendarDate start_;
  CalendarDate chosen_;
  std::string suffix_;
};

// Runs the dialog. On OK date and weekday become the results and the
// answer is true; on Cancel both stay as they were.
bool PickDate(WindowHandle owner, std::string& weekday, std::string& date);

}  // namespace medl
