/*
 * Tests date and time helpers that read an installable clock: a date and time text built from one
 * clock reading and kept until rebuilt, parts of it picked by kind number, durations in seconds
 * formatted and read back by kind, and a stack of stopwatches. TimeTest resets the time state
 * before each test and moves the test clock through SetTime. SteppingClock scripts successive
 * readings to show how many reads a call makes.
 */
#include "base/etider.h"

#include <climits>
#include <deque>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/services.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

class TimeTest : public test::ProcessTest {
 protected:
  void SetUp() override { ResetTimeState(); }  // the clock reads 2024-05-16 08:30:05
  void TearDown() override { ResetProcessState(); }
  // wd is the weekday index as WeekdayName takes it, 0 for Sunday and 4 for Thursday; hundredths
  // are always 0.
  void SetTime(int y, int mo, int d, int wd, int h, int mi, int s) {
    services.clock.Set(LocalDateTime{y, mo, d, wd, h, mi, s, 0});
  }
  ScopedTestServices services;
};

// A clock that gives one prepared time per reading.
class SteppingClock : public ClockService {
 public:
  LocalDateTime Now() override {
    LocalDateTime t = times.front();
    // The last reading is never popped, so reads past the script repeat it instead of reading an
    // empty deque.
    if (times.size() > 1) times.pop_front();
    return t;
  }
  std::deque<LocalDateTime> times;
};

TEST(Weekdays, FourteenEntriesOfEightAndIndexZeroOutside) {
  const char* week[] = {"Söndag  ", "Måndag  ", "Tisdag  ", "Onsdag  ", "Torsdag ", "Fredag  ", "Lördag  "};
  // Names are padded to eight characters and indexes 7 to 13 repeat the week; -1 and 14 fall back
  // to index 0.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(WeekdayName(i), W(week[i % 7])) << i;
  EXPECT_EQ(WeekdayName(-1), W("Söndag  "));
  EXPECT_EQ(WeekdayName(14), W("Söndag  "));
}

TEST_F(TimeTest, DateAndTimeNowComeFromTheClock) {
  services.clock.Set(LocalDateTime{2024, 5, 16, 4, 8, 30, 5, 42});
  const DateParts d = DateNow();
  const TimeParts t = TimeNow();
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 5);
  EXPECT_EQ(d.day, 16);
  EXPECT_EQ(d.weekday, 4);
  EXPECT_EQ(t.hour, 8);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 5);
  EXPECT_EQ(t.hundredths, 42);
}

TEST_F(TimeTest, DateTimeParts) {
  // MakeNowText rebuilds the text and returns the reading's seconds since midnight, 30605 here.
  // Kind 23 is the previous month, 18 and 24 give month 00 of this and the previous year, and
  // kinds 0, 15 and 25 give empty text.
  EXPECT_EQ(MakeNowText(), 8 * 3600 + 30 * 60 + 5);
  struct Case {
    int kind;
    const char* want;
  } cases[] = {
      {12, "2024-05"},
      {13, "240516"},
      {14, "Torsdag 2024-05-16 08:30:05"},
      {17, "Torsdag 240516"},
      {18, "2024-00"},
      {19, "2024-05-16"},
      {20, "08"},
      {21, "2024-05-16 08:30:05"},
      {22, "Torsdag "},
      {23, "2024-04"},
      {24, "2023-00"},
      {0, ""},
      {15, ""},
      {25, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTimePart(c.kind), W(c.want)) << c.kind;
}

TEST_F(TimeTest, PreviousMonthInJanuaryIsDecember) {
  SetTime(2024, 1, 10, 3, 12, 0, 0);
  MakeNowText();
  // January wraps to December of the previous year; Wednesday is weekday 3, and its shorter name
  // leaves two spaces before the date.
  EXPECT_EQ(DateTimePart(23), "2023-12");
  EXPECT_EQ(DateTimePart(24), "2023-00");
  EXPECT_EQ(DateTimePart(14), W("Onsdag  2024-01-10 12:00:00"));
}

TEST_F(TimeTest, TextIsBuiltOnFirstUseAndOnlyRebuiltOnRequest) {
  EXPECT_EQ(DateTimePart(21), "2024-05-16 08:30:05");
  // A day later the kept text is unchanged; SecondsNow rebuilds it and returns 30605 again, since
  // the time of day is the same.
  services.clock.AdvanceSeconds(86400);
  EXPECT_EQ(DateTimePart(21), "2024-05-16 08:30:05");
  EXPECT_EQ(SecondsNow(), 30605);
  EXPECT_EQ(DateTimePart(21), "2024-05-17 08:30:05");
  EXPECT_EQ(DateTimePart(22), W("Fredag  "));
}

TEST_F(TimeTest, TodayIsTheClocksDate) {
  EXPECT_EQ(TodayText(), "2024-05-16");
  EXPECT_EQ(ThisYear(), 2024);
  // The clock as it reads now, not the text as last built.
  SetTime(2024, 12, 31, 2, 23, 59, 59);
  // The clock now reads 2025-01-01 00:00:00 while the kept text still holds the first build.
  services.clock.AdvanceSeconds(1);
  EXPECT_EQ(DateTimePart(19), "2024-05-16");
  EXPECT_EQ(ThisYear(), 2025);
  EXPECT_EQ(TodayText(), "2025-01-01");
}

TEST_F(TimeTest, NowTextReadsTheClockOnceSoMidnightCannotSplitIt) {
  const int before = services.clock.reads;
  MakeNowText();
  EXPECT_EQ(services.clock.reads - before, 1);

  SteppingClock clock;
  // The second reading is the next day, so a text built from two readings would pair 23:59:59 with
  // 2024-05-17.
  clock.times = {LocalDateTime{2024, 5, 16, 4, 23, 59, 59, 99}, LocalDateTime{2024, 5, 17, 5, 0, 0, 0, 0}};
  medl::SetClock(&clock);
  // 86399 is 23*3600 + 59*60 + 59, from the first reading alone.
  EXPECT_EQ(MakeNowText(), 86399);
  EXPECT_EQ(DateTimePart(14), "Torsdag 2024-05-16 23:59:59");
  // Put back before the local clock goes out of scope.
  medl::SetClock(&services.clock);
}

// 5025 s is 1 h 23 min 45 s. Kind 1 shows hours and minutes with hours taken modulo a day (90061
// gives 01:01). Kinds 2, 3 and 4 show total minutes padded to six, four and three digits, dropping
// zero seconds. Kind 6 shows hours, minutes and seconds. Kinds 15 and 16 show minutes as
// hundredths of an hour (1.38), and kind 7 is cut at 10 characters.
TEST(TimeText, Kinds) {
  struct Case {
    int kind;
    std::int32_t seconds;
    const char* want;
  } cases[] = {
      {1, 5025, "01:23"},      {1, 90061, "01:01"},       {1, 86399, "23:59"},       {1, 0, "00:00"},
      {2, 5025, "000083:45"},  {2, 3600, "000060"},       {3, 5025, "0083:45"},      {3, 3600, "0060"},
      {4, 5025, "083:45"},     {4, 3600, "060"},          {4, 45, "000:45"},         {4, 0, "000"},
      {4, 60000, "1000"},      {6, 5025, "01:23:45"},     {6, 3600, "01:00"},        {6, 90061, "01:01:01"},
      {7, 3600, "000060:00"},  {8, 3600, "0060:00"},      {9, 3600, "060:00"},       {9, 60000, "1000:00"},
      {9, 0, "000:00"},        {11, 90061, "01:01:01"},   {11, 172805, "00:00:05"},  {15, 5025, "1.38"},
      {16, 5025, "01.38"},     {15, 90000, "1.00"},       {9, -61, "-01:01"},        {9, -6061, "-101:01"},
      {4, -45, "-00:45"},      {4, -60000, "-1000"},      {1, -5025, "-1:23"},       {0, 60, ""},
      {5, 60, ""},             {10, 60, ""},              {7, 600000061, "10000001:0"},  // cut at 10
      {9, INT_MIN, "-35791394:"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeStr(c.kind, c.seconds), c.want) << c.kind << " " << c.seconds;
}

// Kind 4 reads minutes and seconds and kind 1 hours and minutes, with either separator. Kind 1
// ignores a third field (01:23:59 gives 4980). Kind 15 reads hundredths of an hour cut to whole
// minutes (1.38 gives 82 min). Results past the int32 range are held at its ends.
TEST(TimeText, ReadBack) {
  struct Case {
    int kind;
    const char* text;
    std::int32_t want;
  } cases[] = {
      {4, "83.45", 5025},
      {4, "083:45", 5025},
      {4, "  7", 420},
      {3, "83:45", 5025},
      {1, "-5.30", -19800},
      {1, "01:23:59", 4980},
      {6, "abc", 0},
      {4, "", 0},
      {6, "01:23:45", 5025},
      {15, "1.50", 5400},
      {15, "1.38", 3600 + 22 * 60},
      {9, "060:00", 3600},
      {11, "01:01:01", 3661},
      {2, "10:00", 0},
      {4, " -5", 300},                   // only a leading "-" negates
      {4, "0000000001:30", 60},          // the first 10 characters only
      {4, "35791394:7", INT_MAX},        // digit runs and sums are wide enough
      {4, "-35791394", -2147483640},
      {4, "9999999999", INT_MAX},        // held at the end of the range
      {4, "4294967296", INT_MAX},
      {1, "596524", INT_MAX},
      {1, "-999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeVal(c.kind, c.text), c.want) << c.kind << " '" << c.text << "'";
}

TEST(TimeText, RaceAndClockTimesRoundTrip) {
  for (int kind : {4, 9}) {
    // Every second from -3700 to 3700, plus values past 999 minutes, survives formatting and
    // reading back for the minute kinds 4 and 9.
    for (std::int32_t s = -3700; s <= 3700; ++s) EXPECT_EQ(TimeVal(kind, TimeStr(kind, s)), s) << kind;
    for (std::int32_t s : {59999, 60000, 359999}) EXPECT_EQ(TimeVal(kind, TimeStr(kind, s)), s) << kind;
  }
  // The clock kinds are checked across one day in steps of 7 seconds.
  for (int kind : {6, 11})
    for (std::int32_t s = 0; s < 86400; s += 7) EXPECT_EQ(TimeVal(kind, TimeStr(kind, s)), s) << kind;
}

TEST_F(TimeTest, StopwatchOverMidnight) {
  // Started ten seconds before midnight and read ten seconds after, the stopwatch still gives 20
  // seconds.
  SetTime(2024, 5, 16, 4, 23, 59, 50);
  EXPECT_EQ(TimerStart(), 1);
  services.clock.AdvanceSeconds(20);
  EXPECT_EQ(TimerElapsedStr(4), "000:20");
  // None running: measured from midnight.
  EXPECT_EQ(TimerElapsedStr(6), "00:00:10");
}

TEST_F(TimeTest, StopwatchesNestAndTheTwentySixthRestartsTheLast) {
  // Stopwatches start a minute apart from 08:30:05; each TimerElapsedStr reads and removes the
  // newest.
  for (int i = 1; i <= 25; ++i) {
    EXPECT_EQ(TimerStart(), i);
    services.clock.AdvanceSeconds(60);
  }
  EXPECT_EQ(TimerStart(), 25);  // started at 08:55:05
  services.clock.AdvanceSeconds(5);
  EXPECT_EQ(TimerElapsedStr(4), "000:05");
  // The 24th was started 23 minutes after the first, at 08:53:05.
  EXPECT_EQ(TimerElapsedStr(4), "002:05");
  // Reads the 23rd down to the 2nd, leaving the first, started at 08:30:05.
  for (int i = 0; i < 22; ++i) TimerElapsedStr(4);
  EXPECT_EQ(TimerElapsedStr(4), "025:05");  // the first
  // With every stopwatch read the stack is empty, so numbering starts at 1 again.
  EXPECT_EQ(TimerStart(), 1);
}

}  // namespace
}  // namespace medl
