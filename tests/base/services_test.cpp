#include "base/services.h"

#include <gtest/gtest.h>

namespace medl {
namespace {

TEST(Services, ScriptedServicesAreInstalledAndRemoved) {
  {
    ScopedTestServices s;
    s.boxes.answers = {id::kNo};
    EXPECT_EQ(MessageBoxes().Show("t", "c", mb::kYesNo), id::kNo);
    EXPECT_EQ(MessageBoxes().Show("t", "c", mb::kOk), id::kOk);
    ASSERT_EQ(s.boxes.shown.size(), 2u);
    EXPECT_EQ(s.boxes.shown[0].flags, mb::kYesNo);
    Beeper().Beep(440, 100);
    EXPECT_EQ(s.beep.beeps.size(), 1u);
    Events().ProcessEvents();
    EXPECT_EQ(s.events.count, 1);
    EXPECT_EQ(Clock().Now().year, 2024);
  }
  EXPECT_EQ(MessageBoxes().Show("headless", "info", mb::kOk), id::kNone);
}

TEST(Services, FixedClockCrossesMidnightAndMonths) {
  FixedClock c(LocalDateTime{2024, 12, 31, 2, 23, 59, 50, 0});
  c.AdvanceSeconds(20);
  auto t = c.Now();
  EXPECT_EQ(t.year, 2025);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.weekday, 3);  // 2025-01-01 was a Wednesday
  EXPECT_EQ(t.second, 10);
  c.AdvanceSeconds(-11);
  EXPECT_EQ(c.Now().day, 31);
  EXPECT_EQ(c.Now().second, 59);
}

TEST(Services, SystemClockGivesAPlausibleTime) {
  auto t = SystemClock().Now();
  EXPECT_GE(t.year, 2024);
  EXPECT_GE(t.weekday, 1);
  EXPECT_LE(t.weekday, 7);
  EXPECT_EQ(WeekdayOfDays(DaysFromCivil(t.year, t.month, t.day)), t.weekday);
}

}  // namespace
}  // namespace medl
