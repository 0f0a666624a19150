/*
 * Each accessor returns the service its setter last installed, or a static headless or system
 * default while that pointer is null. The system clock and memory figures come from the real-time
 * clock, /proc files, sysconf and the address-space limit. The rest is the ChooseMany fallback,
 * the link check, and conversions between civil dates and days since 1970-01-01.
 */
#include "base/services.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "base/codepage.h"
#include "base/esmall.h"

namespace medl {
namespace {

HeadlessMessageBoxes g_default_boxes;
TerminalBeep g_default_beep;
SystemClock g_default_clock;
NoEventPump g_default_events;
HeadlessNumberDialog g_default_numbers;
HeadlessScreenCursor g_default_cursor;
SystemMemoryStatus g_default_memory;
HeadlessFolderChooser g_default_folders;

// A null pointer selects the default above; the setters store the caller's pointer without taking
// ownership.
MessageBoxService* g_boxes = nullptr;
BeepService* g_beep = nullptr;
ClockService* g_clock = nullptr;
EventPump* g_events = nullptr;
NumberDialogService* g_numbers = nullptr;
ScreenCursorService* g_cursor = nullptr;
MemoryStatusService* g_memory = nullptr;
FolderChooserService* g_folders = nullptr;

// The value in kB of a "Name:  1234 kB" line of a /proc file, or -1.
std::int64_t ProcKilobytes(const char* path, const std::string& name) {
  // Scans the file line by line and answers the first line that starts with name and has a number
  // after it; a file that cannot be opened reads no lines and gives -1.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, name.size(), name) != 0) continue;
    // For "MemTotal:       16318480 kB" and name "MemTotal:" the rest reads as 16318480; the
    // trailing kB is ignored.
    std::istringstream fields(line.substr(name.size()));
    long long kb = -1;
    if (fields >> kb) return kb;
  }
  return -1;
}

// The address space the process may take: its limit, or without one the
// whole user address space.
std::int64_t AddressSpace() {
  // Defaults to 2^47 bytes (128 TiB) on 64-bit builds and 3 GiB otherwise.
  std::int64_t limit = sizeof(void*) >= 8 ? (std::int64_t{1} << 47) : (std::int64_t{3} << 30);
  rlimit rl{};
  // Only a set soft limit below that default replaces it; an unlimited or larger one keeps the
  // default.
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY &&
      rl.rlim_cur < static_cast<rlim_t>(limit))
    limit = static_cast<std::int64_t>(rl.rlim_cur);
  return limit;
}

}  // namespace

MessageBoxService& MessageBoxes() { return g_boxes ? *g_boxes : g_default_boxes; }
BeepService& Beeper() { return g_beep ? *g_beep : g_default_beep; }
ClockService& Clock() { return g_clock ? *g_clock : g_default_clock; }
EventPump& Events() { return g_events ? *g_events : g_default_events; }
NumberDialogService& NumberDialog() { return g_numbers ? *g_numbers : g_default_numbers; }
ScreenCursorService& ScreenCursor() { return g_cursor ? *g_cursor : g_default_cursor; }
MemoryStatusService& MemoryStatus() { return g_memory ? *g_memory : g_default_memory; }
FolderChooserService& FolderChooser() { return g_folders ? *g_folders : g_default_folders; }

void SetMessageBoxes(MessageBoxService* service) { g_boxes = service; }
void SetBeeper(BeepService* service) { g_beep = service; }
void SetClock(ClockService* service) { g_clock = service; }
void SetEvents(EventPump* service) { g_events = service; }
void SetNumberDialog(NumberDialogService* service) { g_numbers = service; }
void SetScreenCursor(ScreenCursorService* service) { g_cursor = service; }
void SetMemoryStatus(MemoryStatusService* service) { g_memory = service; }
void SetFolderChooser(FolderChooserService* service) { g_folders = service; }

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
  // tm_wday counts Sunday as 0; the service's week runs 1 = Monday to 7 = Sunday.
  t.weekday = tm.tm_wday == 0 ? 7 : tm.tm_wday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as :59
  // Nanoseconds cut to hundredths: 987,654,321 ns gives 98.
  t.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return t;
}

std::int64_t SystemMemoryStatus::AvailPhys() {
  // Without a readable MemAvailable line, falls back to the free page count times the page size,
  // and to 0 when sysconf fails.
  const std::int64_t kb = ProcKilobytes("/proc/meminfo", "MemAvailable:");
  if (kb >= 0) return kb * 1024;
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0 ? static_cast<std::int64_t>(pages) * page_size : 0;
}

std::int64_t SystemMemoryStatus::AvailVirtual() {
  const std::int64_t limit = AddressSpace();
  const std::int64_t used_kb = ProcKilobytes("/proc/self/status", "VmSize:");
  // An unreadable VmSize (-1) counts as nothing mapped; a result below 0 is answered as 0.
  const std::int64_t left = limit - (used_kb > 0 ? used_kb * 1024 : 0);
  return left > 0 ? left : 0;
}

MemoryTotals SystemMemoryStatus::Totals() {
  MemoryTotals t;
  auto bytes = [](const char* name) {
    const std::int64_t kb = ProcKilobytes("/proc/meminfo", name);
    return kb > 0 ? kb * 1024 : 0;
  };
  t.total_phys = bytes("MemTotal:");
  const std::int64_t avail = AvailPhys();
  // Skipped when MemTotal is missing, which would divide by zero. With 16,000 MB total and 4,000
  // MB available the load is 100 - 25 = 75.
  if (t.total_phys > 0)
    t.load_percent = static_cast<int>(std::clamp<std::int64_t>(100 - avail * 100 / t.total_phys, 0, 100));
  t.total_swap = bytes("SwapTotal:");
  t.avail_swap = bytes("SwapFree:");
  t.total_virtual = AddressSpace();
  t.avail_virtual = AvailVirtual();
  return t;
}

// ---- The open and save dialogs ---------------------------------------------

namespace {
HeadlessFileChooser g_default_files;
FileChooserService* g_files = nullptr;
}  // namespace

FileChooserService& FileChooser() { return g_files ? *g_files : g_default_files; }
void SetFileChooser(FileChooserService* service) { g_files = service; }

std::vector<std::string> FileChooserService::ChooseMany(const FileDialogRequest& request) {
  // The default ChooseMany wraps Choose: one path, or an empty list on Cancel.
  std::optional<std::string> one = Choose(request);
  return one ? std::vector<std::string>{*one} : std::vector<std::string>{};
}

long long DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days_from_civil.
  long long y = year - (month <= 2 ? 1 : 0);
  // Floors the division for negative years so eras stay 400-year blocks.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long mp = (month + 9) % 12;
  const long long doy = (153 * mp + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 -
  // 719468 = 0.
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

// ---- Links and programs ------------------------------------------------------

namespace {
HeadlessUrlOpener g_default_urls;
HeadlessProgramStarter g_default_programs;
UrlOpenerService* g_urls = nullptr;
ProgramStarterService* g_programs = nullptr;

}  // namespace

bool OpenableUrl(std::string_view url) {
  // Any control character, including DEL, refuses the link before its scheme is checked.
  for (const unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  for (std::string_view scheme : {"https://", "http://", "mailto:"})
    if (StartsWithAnyCase(url, scheme)) return url.size() > scheme.size();
  return false;
}

UrlOpenerService& UrlOpener() { return g_urls ? *g_urls : g_default_urls; }
ProgramStarterService& ProgramStarter() { return g_programs ? *g_programs : g_default_programs; }
void SetUrlOpener(UrlOpenerService* service) { g_urls = service; }
void SetProgramStarter(ProgramStarterService* service) { g_programs = service; }

}  // namespace medl
