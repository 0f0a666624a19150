/*
 * The scripted services record every request before answering, take answers from the front of
 * their deques, and fall back to a fixed answer when the queue is empty. FixedClock moves only
 * through Set and AdvanceSeconds. ScriptedPrinters serves a test-filled list through default and
 * current indices. ScopedTestServices installs one of each service and uninstalls them all in its
 * destructor.
 */
#include "kit/testservices.h"

#include "base/prsetup.h"

namespace medl {

std::optional<std::string> ScriptedNumberDialog::Ask(WindowHandle owner, const std::string& prompt,
                                                     const std::string& preset, int max_length) {
  asked.push_back({owner, prompt, preset, max_length});
  if (answers.empty()) return std::nullopt;
  auto a = answers.front();
  answers.pop_front();
  return a;
}

std::string ScriptedFolderChooser::Choose(WindowHandle owner, const std::string& caption,
                                          const std::string& folder) {
  asked.push_back({owner, caption, folder});
  if (answers.empty()) return {};
  std::string a = answers.front();
  answers.pop_front();
  return a;
}

std::optional<std::string> ScriptedFileChooser::Choose(const FileDialogRequest& request) {
  asked.push_back(request);
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> a = answers.front();
  answers.pop_front();
  return a;
}

int ScriptedMessageBoxes::Show(const std::string& text, const std::string& caption, unsigned flags) {
  shown.push_back({text, caption, flags});
  // The hook runs after the box is recorded and before an answer is taken, so it can inspect shown
  // or queue answers.
  if (on_show) on_show(shown.back());
  if (answers.empty()) return default_answer;
  int a = answers.front();
  answers.pop_front();
  return a;
}

void FixedClock::AdvanceSeconds(long long seconds) {
  long long day = DaysFromCivil(now_.year, now_.month, now_.day);
  long long secs = now_.hour * 3600LL + now_.minute * 60LL + now_.second + seconds;
  // Floor division splits off whole days. At 23:59:50, adding 15 gives 86405, carry 1, which is
  // 00:00:05 the next day. At 00:00:05, subtracting 10 gives -5, carry -1, then 86395, which is
  // 23:59:55 the day before.
  long long carry = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  secs -= carry * 86400;
  day += carry;
  CivilFromDays(day, now_.year, now_.month, now_.day);
  now_.weekday = WeekdayOfDays(day);
  now_.hour = static_cast<int>(secs / 3600);
  now_.minute = static_cast<int>(secs / 60 % 60);
  now_.second = static_cast<int>(secs % 60);
}

bool ScriptedUrlOpener::Open(const std::string& url) {
  opened.push_back(url);
  // Every link is recorded, but success needs answer to be true and OpenableUrl to accept the
  // link.
  return answer && OpenableUrl(url);
}

int ScriptedProgramStarter::Start(const std::string& program, const std::vector<std::string>& args) {
  started.push_back({program, args});
  if (answers.empty()) return exec::kStarted;
  const int a = answers.front();
  answers.pop_front();
  return a;
}

bool ScriptedProgramStarter::TextEditor(std::string& program, std::vector<std::string>& args) {
  if (editor.empty()) return false;
  program = editor;
  args = editor_args;
  return true;
}

ScopedTestServices::ScopedTestServices() {
  // The clock is set to one fixed moment before it is installed, so every test starts at the same
  // time.
  clock.Set(LocalDateTime{2024, 5, 16, 4, 8, 30, 5, 0});
  SetMessageBoxes(&boxes);
  SetBeeper(&beep);
  SetClock(&clock);
  SetEvents(&events);
  SetNumberDialog(&numbers);
  SetScreenCursor(&cursor);
  SetMemoryStatus(&memory);
  SetFolderChooser(&folders);
  SetFileChooser(&files);
  SetUrlOpener(&urls);
  SetProgramStarter(&programs);
}

ScopedTestServices::~ScopedTestServices() {
  SetMessageBoxes(nullptr);
  SetBeeper(nullptr);
  SetClock(nullptr);
  SetEvents(nullptr);
  SetNumberDialog(nullptr);
  SetScreenCursor(nullptr);
  SetMemoryStatus(nullptr);
  SetFolderChooser(nullptr);
  SetFileChooser(nullptr);
  SetUrlOpener(nullptr);
  SetProgramStarter(nullptr);
}

PrinterDevice ScriptedPrinters::Printer(const std::string& device, std::int16_t paper, std::int16_t orientation) {
  const auto dm = MakeDevMode(device, orientation, paper);
  return {device, device + " driver", device + " port", std::vector<std::uint8_t>(dm.begin(), dm.end())};
}

std::vector<std::string> ScriptedPrinters::PrinterNames() {
  std::vector<std::string> names;
  for (const auto& p : printers) names.push_back(p.device);
  return names;
}

bool ScriptedPrinters::DefaultPrinter(PrinterDevice& out, int& error) {
  // An index outside the list stands for an unreadable default and hands out default_error.
  if (default_index < 0 || default_index >= static_cast<int>(printers.size())) {
    error = default_error;
    return false;
  }
  error = 0;
  out = printers[static_cast<std::size_t>(default_index)];
  return true;
}

bool ScriptedPrinters::CurrentPrinter(PrinterDevice& out) {
  if (current_index < 0 || current_index >= static_cast<int>(printers.size())) return false;
  out = printers[static_cast<std::size_t>(current_index)];
  // The last selection's device mode replaces the catalogue's only when that selection was this
  // device and carried one, so settings chosen earlier come back.
  if (!selected.empty() && selected.back().device == out.device && !selected.back().devmode.empty())
    out.devmode = selected.back().devmode;
  return true;
}

bool ScriptedPrinters::SelectPrinter(const PrinterDevice& printer) {
  for (std::size_t i = 0; i < printers.size(); ++i) {
    // Matched by device name only; the first match becomes current and the whole request is kept,
    // device mode included.
    if (printers[i].device != printer.device) continue;
    current_index = static_cast<int>(i);
    selected.push_back(printer);
    return true;
  }
  refused.push_back(printer.device);
  return false;
}

PrinterPapers ScriptedPrinters::PapersOf(const std::string& device) {
  const auto found = papers.find(device);
  return found == papers.end() ? AnyPaper() : found->second;
}

int ScriptedRandom::Below(int n) {
  asked.push_back(n);
  // An n of 0 or 1, or an empty queue, gives 0 without taking a value.
  if (n <= 1 || values.empty()) return 0;
  const int v = values.front();
  values.pop_front();
  const int r = v % n;
  // Negative values wrap into range: -3 below 5 gives 2.
  return r < 0 ? r + n : r;
}

}  // namespace medl
