/*
 * Tests the service seam. While a ScopedTestServices lives, the global accessors (MessageBoxes,
 * Beeper, Events, Clock, NumberDialog, ScreenCursor, MemoryStatus, UrlOpener, ProgramStarter)
 * reach scripted fakes that record each call and hand out queued answers. Once it ends, the
 * process defaults answer again. The file also checks FixedClock's calendar stepping, SystemClock
 * against the day-number helpers, the memory left under an address-space limit, and which links
 * OpenableUrl admits.
 */
#include "base/services.h"

#include "kit/testservices.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace medl {
namespace {

TEST(Services, ScriptedServicesAreInstalledAndRemoved) {
  {
    ScopedTestServices s;
    // Only one answer is queued. The first Show takes kNo, and the second, with the queue empty,
    // is expected to give kOk for an OK box.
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
  // Outside the scope there is no fake, and the default box returns kNone without asking anyone.
  EXPECT_EQ(MessageBoxes().Show("headless", "info", mb::kOk), id::kNone);
}

TEST(Services, FixedClockCrossesMidnightAndMonths) {
  // Starts at 23:59:50 on a Tuesday (weekday 2, so weekday 1 is Monday). Twenty seconds on gives
  // 00:00:10 the next day, rolling day, month and year at once.
  FixedClock c(LocalDateTime{2024, 12, 31, 2, 23, 59, 50, 0});
  c.AdvanceSeconds(20);
  auto t = c.Now();
  EXPECT_EQ(t.year, 2025);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.weekday, 3);  // 2025-01-01 was a Wednesday
  EXPECT_EQ(t.second, 10);
  // Stepping back 11 seconds from 00:00:10 gives 23:59:59 on the 31st, so negative steps cross
  // midnight and the year the other way.
  c.AdvanceSeconds(-11);
  EXPECT_EQ(c.Now().day, 31);
  EXPECT_EQ(c.Now().second, 59);
}

TEST(Services, SystemClockGivesAPlausibleTime) {
  auto t = SystemClock().Now();
  EXPECT_GE(t.year, 2024);
  EXPECT_GE(t.weekday, 1);
  EXPECT_LE(t.weekday, 7);
  // The weekday the system clock reports must match the one derived from its own date through
  // DaysFromCivil.
  EXPECT_EQ(WeekdayOfDays(DaysFromCivil(t.year, t.month, t.day)), t.weekday);
}

TEST(Services, ScriptedDialogCursorAndMemoryAreInstalledAndRemoved) {
  {
    ScopedTestServices s;
    s.numbers.answers = {std::string("12")};
    EXPECT_EQ(NumberDialog().Ask(nullptr, "p", "1", 5), std::optional<std::string>("12"));
    // With the single answer used up, the next Ask returns nullopt as if cancelled.
    EXPECT_EQ(NumberDialog().Ask(nullptr, "p", "1", 5), std::nullopt);
    ASSERT_EQ(s.numbers.asked.size(), 2u);
    ScreenCursor().Set(cursor::kHourGlass);
    EXPECT_EQ(s.cursor.sets, std::vector<int>{cursor::kHourGlass});
    s.memory.virt = 4096;
    EXPECT_EQ(MemoryStatus().AvailVirtual(), 4096);
  }
  EXPECT_EQ(NumberDialog().Ask(nullptr, "p", "1", 5), std::nullopt);
  // The real status reports more than the 4096 bytes scripted inside the scope.
  EXPECT_GT(MemoryStatus().AvailVirtual(), 4096);
}

TEST(Services, AddressSpaceLeftFollowsTheProcessLimit) {
  // Runs in a forked child because RLIMIT_AS would otherwise cap the test process itself. The
  // child reports through its exit code: 0 passes, 1 is a value out of range, 2 is a failed
  // setrlimit, and 3 is an unreadable VmSize.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SystemMemoryStatus sys;
    // The limit is set to the current size plus 64 MiB (67108864 bytes), so AvailVirtual must fall
    // between 32 MiB and 64 MiB.
    const std::int64_t room = 64LL << 20;
    std::int64_t used_kb = 0;
    {
      std::ifstream in("/proc/self/status");
      std::string line;
      // A line such as "VmSize:   123456 kB" yields 123456. stoll skips the spaces after the
      // 7-character tag and stops before "kB".
      while (std::getline(in, line))
        if (line.rfind("VmSize:", 0) == 0) used_kb = std::stoll(line.substr(7));
    }
    if (used_kb <= 0) _exit(3);
    const std::int64_t used = used_kb * 1024;
    // Soft and hard limits are both used + room. For 123456 kB that is 126418944 + 67108864 bytes.
    rlimit rl{static_cast<rlim_t>(used + room), static_cast<rlim_t>(used + room)};
    if (setrlimit(RLIMIT_AS, &rl) != 0) _exit(2);
    const std::int64_t left = sys.AvailVirtual();
    _exit(left > room / 2 && left <= room ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WIFEXITED rules out a crash or signal before the exit status is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Per this table, only http and https links with a host, and mailto links, are openable. The
// scheme is matched without regard to case, and an embedded newline or an empty string is refused.
TEST(Services, OnlyWebAndMailLinksMayBeOpened) {
  const struct {
    const char* link;
    bool openable;
  } cases[] = {
      {"https://www.klubben.se/", true},
      {"HTTP://www.klubben.se", true},
      {"mailto:info@klubben.se?subject=KalpEx64", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"ftp://www.klubben.se", false},
      {"https://www.klubben.se/\n-evil", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenableUrl(c.link), c.openable) << c.link;
}

TEST(Services, LinksAndProgramsAreScriptedInTestsAndRefusedWithoutADesktop) {
  {
    ScopedTestServices s;
    EXPECT_TRUE(UrlOpener().Open("https://www.klubben.se/"));
    EXPECT_FALSE(UrlOpener().Open("file:///etc/passwd"));
    // Both calls are recorded, the refused file link as well.
    EXPECT_EQ(s.urls.opened.size(), 2u);
    s.programs.answers = {exec::kPathNotFound};
    EXPECT_EQ(ProgramStarter().Start("/no/such/editor", {"a"}), exec::kPathNotFound);
    // With the one queued answer used, this start is expected to report kStarted.
    EXPECT_EQ(ProgramStarter().Start("gedit", {}), exec::kStarted);
    ASSERT_EQ(s.programs.started.size(), 2u);
    EXPECT_EQ(s.programs.started[0].args, std::vector<std::string>{"a"});
    std::string program;
    std::vector<std::string> args;
    EXPECT_FALSE(ProgramStarter().TextEditor(program, args));
  }
  // Without the fakes, opening a link fails, and even starting "true" reports kFileNotFound.
  EXPECT_FALSE(UrlOpener().Open("https://www.klubben.se/"));
  EXPECT_EQ(ProgramStarter().Start("true", {}), exec::kFileNotFound);
}

}  // namespace
}  // namespace medl
