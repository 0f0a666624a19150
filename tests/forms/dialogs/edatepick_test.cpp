/*
 * Tests reading and writing date text and picking a date through TEdateDlg driven by a scripted
 * user. ReadDateText splits a text into a date and the rest that follows it, and fills every part
 * it cannot read from the day it is given as today. DateText writes a date back zero-filled.
 * PickDate shows the dialog on the date read from its in/out text; the script may choose a day and
 * then presses OK or Cancel, and the tests check the date text and weekday handed back.
 */
#include "forms/dialogs/edatepick.h"

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

// Every part ReadDateText cannot read is taken from this day, so an expected date equal to it
// means nothing at all was taken from the text.
constexpr CalendarDate kToday{2024, 5, 16};  // the scripted clock's day, a Thursday

// Reading goes year, month, day, and the first missing, malformed or out-of-range part stops it;
// for example, "2023-13-01" keeps 2023 and takes month 5 and day 16 from today, while text after a
// whole valid date comes back as the suffix.
TEST(DateText, ReadsEachPartOnlyAfterThePartBeforeAndFillsTheRestFromToday) {
  const struct {
    const char* text;
    CalendarDate start;
    const char* suffix;
  } cases[] = {
      {"", kToday, ""},
      {"2023-11-04", {2023, 11, 4}, ""},
      {"2023-11", {2023, 11, 16}, ""},           // no day: today's day
      {"2023", {2023, 5, 16}, ""},
      {"2023-00-04", {2023, 5, 16}, ""},         // month 0: today's, and the day is not read
      {"0000-11-04", kToday, ""},                // year 0: nothing more is read
      {"20x3-11-04", kToday, ""},
      {"2023-1x-04", {2023, 5, 16}, ""},
      {"2023-11-0x", {2023, 11, 16}, ""},
      {"2024-02-30", {2024, 2, 16}, ""},         // a day the month does not have
      {"2023-13-01", {2023, 5, 16}, ""},         // a month beyond the year
      {"2023-02-29", {2023, 2, 16}, ""},         // no leap year
      {"2024-02-29", {2024, 2, 29}, ""},
      {"2024-06-01 10:00", {2024, 6, 1}, " 10:00"},
      {"2024-06-01X", {2024, 6, 1}, "X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DateTextParts parts = ReadDateText(c.text, kToday);
    EXPECT_EQ(parts.date, c.start);
    EXPECT_EQ(parts.suffix, c.suffix);
  }
  // Today's day that the month lacks: the calendar starts on today.
  EXPECT_EQ(ReadDateText("2023-02", {2024, 1, 31}).date, (CalendarDate{2024, 1, 31}));
}

// The year is padded to four digits and the month and day to two, so 987 becomes "0987".
TEST(DateText, IsWrittenZeroFilled) {
  EXPECT_EQ(DateText({2024, 5, 6}), "2024-05-06");
  EXPECT_EQ(DateText({987, 12, 31}), "0987-12-31");
}

class DatePickTest : public test::ProcessTest {
 protected:
  ScopedTestServices services_;  // today is 2024-05-16
};

// With no day chosen, the text keeps its suffix, cut to 20 characters in all ("2024-06-01" plus "
// 012345678" is 20). A chosen day is written alone. Weekday names come back padded to eight
// characters.
TEST_F(DatePickTest, AnUnchangedDayKeepsItsSuffixAndAChangedOneLosesIt) {
  const struct {
    const char* date;
    CalendarDate chosen;  // {0, 0, 0}: the day is not changed
    const char* result;
    const char* weekday;
  } cases[] = {
      {"2024-06-01 10:00", {0, 0, 0}, "2024-06-01 10:00", "Lördag  "},
      {"2024-06-01 10:00", {2024, 6, 3}, "2024-06-03", "Måndag  "},
      {"", {0, 0, 0}, "2024-05-16", "Torsdag "},
      {"2024-06-01 0123456789abc", {0, 0, 0}, "2024-06-01 012345678", "Lördag  "},  // cut to 20
      {"2024-13-40", {2024, 12, 24}, "2024-12-24", "Tisdag  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    ScopedViewScript<TEdateDlg> user([&](TEdateDlg& d) {
      // Only the year is tested for the {0, 0, 0} case, since no real chosen day has year 0.
      if (c.chosen.year != 0) d.DayChosen(c.chosen);
      d.OkClick();
    });
    std::string date = c.date;
    std::string weekday;
    // PickDate answers true for OK.
    EXPECT_TRUE(PickDate(nullptr, weekday, date));
    EXPECT_EQ(date, c.result);
    EXPECT_EQ(weekday, W(c.weekday));
  }
}

// Cancel answers false and writes neither argument, even after a day was chosen in the dialog.
TEST_F(DatePickTest, CancelLeavesDateAndWeekdayAsTheyWere) {
  ScopedViewScript<TEdateDlg> user([](TEdateDlg& d) {
    d.DayChosen({2030, 1, 1});
    d.CancelClick();
  });
  std::string date = "2024-06-01 10:00";
  std::string weekday = "x";
  EXPECT_FALSE(PickDate(nullptr, weekday, date));
  EXPECT_EQ(date, "2024-06-01 10:00");
  EXPECT_EQ(weekday, "x");
}

// 2023 has no 29 February, so choosing it leaves the dialog's date on the day it started from.
TEST_F(DatePickTest, ADayThatDoesNotExistIsNotTakenFromTheCalendar) {
  ScopedViewScript<TEdateDlg> user([](TEdateDlg& d) {
    d.DayChosen({2023, 2, 29});
    EXPECT_EQ(d.Chosen(), (CalendarDate{2023, 3, 4}));
    d.OkClick();
  });
  std::string date = "2023-03-04";
  std::string weekday;
  EXPECT_TRUE(PickDate(nullptr, weekday, date));
  EXPECT_EQ(date, "2023-03-04");
}

}  // namespace
}  // namespace medl
