#include "base/services.h"

#include <cstdio>
#include <ctime>

#include "base/codepage.h"

namespace medl {
namespace {

HeadlessMessageBoxes g_default_boxes;
TerminalBeep g_default_beep;
SystemClock g_default_clock;
NoEventPump g_default_events;

MessageBoxService* g_boxes = nullptr;
BeepService* g_beep = nullptr;
ClockService* g_clock = nullptr;
EventPump* g_events = nullptr;

}  // namespace

MessageBoxService& MessageBoxes() { return g_boxes ? *g_boxes : g_default_boxes; }
BeepService& Beeper() { return g_beep ? *g_beep : g_default_beep; }
ClockService& Clock() { return g_clock ? *g_clock : g_default_clock; }
EventPump& Events() { return g_events ? *g_events : g_default_events; }

void SetMessageBoxes(MessageBoxService* service) { g_boxes = service; }
void SetBeeper(BeepService* service) { g_beep = service; }
void SetClock(ClockService* service) { g_clock = service; }
void SetEvents(EventPump* service) { g_events = service; }

int HeadlessMessageBoxes::Show(const std::string& text, const std::string& caption, unsigned) {
  std::fprintf(stderr, "[%s] %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
  return id::kNone;
}

void TerminalBeep::Beep(int, int) {
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

LocalDateTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.weekday = tm.tm_wday == 0 ? 7 : tm.tm_wday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as :59
  t.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return t;
}

int ScriptedMessageBoxes::Show(const std::string& text, const std::string& caption, unsigned flags) {
  shown.push_back({text, caption, flags});
  if (on_show) on_show(shown.back());
  if (answers.empty()) return default_answer;
  int a = answers.front();
  answers.pop_front();
  return a;
}

long long DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days_from_civil.
  long long y = year - (month <= 2 ? 1 : 0);
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long mp = (month + 9) % 12;
  const long long doy = (153 * mp + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int WeekdayOfDays(long long days) {
  // 1970-01-01 was a Thursday (4).
  long long w = (days + 3) % 7;
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

void FixedClock::AdvanceSeconds(long long seconds) {
  long long day = DaysFromCivil(now_.year, now_.month, now_.day);
  long long secs = now_.hour * 3600LL + now_.minute * 60LL + now_.second + seconds;
  long long carry = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  secs -= carry * 86400;
  day += carry;
  CivilFromDays(day, now_.year, now_.month, now_.day);
  now_.weekday = WeekdayOfDays(day);
  now_.hour = static_cast<int>(secs / 3600);
  now_.minute = static_cast<int>(secs / 60 % 60);
  now_.second = static_cast<int>(secs % 60);
}

ScopedTestServices::ScopedTestServices() {
  clock.Set(LocalDateTime{2024, 5, 16, 4, 8, 30, 5, 0});
  SetMessageBoxes(&boxes);
  SetBeeper(&beep);
  SetClock(&clock);
  SetEvents(&events);
}

ScopedTestServices::~ScopedTestServices() {
  SetMessageBoxes(nullptr);
  SetBeeper(nullptr);
  SetClock(nullptr);
  SetEvents(nullptr);
}

}  // namespace medl
