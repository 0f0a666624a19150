// Small injectable services for what the platform did: message boxes, the
// beep, the clock, the event pump, the number dialog, the screen cursor,
// the memory figures, the folder dialog, and opening links and starting
// programs. Each has a real (or headless)
// implementation, and a scripted one for tests in the test kit
// (tests/kit/testservices.h); the one in use is set once at start-up (or by
// a test) and reached through the accessors below.
//
// Nothing here uses Qt: the Qt message box and event pump live with the
// views and are installed by the program at start-up. Until then the
// headless defaults apply (a box that cannot be shown answers 0).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace medl {

// An opaque window handle (the owner of a dialog); nullptr is "no window".
using WindowHandle = void*;

// Win32 message-box flags and answers: the numbers stay the results.
namespace mb {
constexpr unsigned kOk = 0x0;
constexpr unsigned kOkCancel = 0x1;
constexpr unsigned kAbortRetryIgnore = 0x2;
constexpr unsigned kYesNoCancel = 0x3;
constexpr unsigned kYesNo = 0x4;
constexpr unsigned kRetryCancel = 0x5;
constexpr unsigned kButtonMask = 0xF;
constexpr unsigned kIconHand = 0x10;
constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kIconExclamation = 0x30;
constexpr unsigned kIconAsterisk = 0x40;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kDefButton2 = 0x100;  // the second button is the default (No of Yes/No)
constexpr unsigned kTaskModal = 0x2000;
constexpr unsigned kTopMost = 0x40000;
// The program's own flag, none of Win32's: a box of the program's end (what
// could not be saved). While the session closes the program, when other
// boxes answer at once unseen, it still shows, for a limited time only, and
// a further close request ends it.
constexpr unsigned kProgramEnd = 0x10000000;
}  // namespace mb

namespace id {
constexpr int kNone = 0;  // the box could not be shown
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kAbort = 3;
constexpr int kRetry = 4;
constexpr int kIgnore = 5;
constexpr int kYes = 6;
constexpr int kNo = 7;
}  // namespace id

// Modal results of the windows (forms/bases/emodal.h), the Win32 numbers of
// the buttons (as id::).
namespace mr {
constexpr int kNone = 0;  // still open
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kAbort = 3;
constexpr int kRetry = 4;
constexpr int kIgnore = 5;
constexpr int kYes = 6;
constexpr int kNo = 7;
}  // namespace mr

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Text and caption are Windows-1252. Returns the button pressed (id::).
  virtual int Show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

class BeepService {
 public:
  virtual ~BeepService() = default;
  virtual void Beep(int frequency_hz, int duration_ms) = 0;
};

struct LocalDateTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int weekday = 6;  // 1 = Monday .. 7 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class ClockService {
 public:
  virtual ~ClockService() = default;
  // The current local time, read in one go.
  virtual LocalDateTime Now() = 0;
};

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Handles pending window events (a cancel button, a repaint).
  virtual void ProcessEvents() = 0;
};

// The small modal number dialog: a prompt beside one number field.
class NumberDialogService {
 public:
  virtual ~NumberDialogService() = default;
  // Shows the prompt and a field preset with `preset`, at most `max_length`
  // characters. Returns the field text (Windows-1252; a real dialog converts
  // its field with Utf8ToCp1252) on Enter, nothing on Escape.
  virtual std::optional<std::string> Ask(WindowHandle owner, const std::string& prompt,
                                         const std::string& preset, int max_length) = 0;
};

// Screen-cursor values, as the windows know them.
namespace cursor {
constexpr int kDefault = 0;
constexpr int kHourGlass = -11;
constexpr int kHandPoint = -21;
constexpr int kKalpEx = 4;  // the program's own screen cursor
}  // namespace cursor

// The screen cursor shown over every window of the program.
class ScreenCursorService {
 public:
  virtual ~ScreenCursorService() = default;
  virtual int Get() = 0;
  virtual void Set(int cursor) = 0;
};

// The whole picture of the memory, in bytes (the about box shows it).
struct MemoryTotals {
  int load_percent = 0;         // share of physical memory in use
  std::int64_t total_phys = 0;
  std::int64_t total_swap = 0;  // the page file: swap space
  std::int64_t avail_swap = 0;
  std::int64_t total_virtual = 0;  // the process's address space
  std::int64_t avail_virtual = 0;
};

// Memory figures in bytes.
class MemoryStatusService {
 public:
  virtual ~MemoryStatusService() = default;
  virtual std::int64_t AvailPhys() = 0;     // physical memory still available
  virtual std::int64_t AvailVirtual() = 0;  // address space the process may still take
  virtual MemoryTotals Totals() = 0;
};

// The folder dialog: a folder tree the user picks one folder from.
class FolderChooserService {
 public:
  virtual ~FolderChooserService() = default;
  // Shows the dialog with the caption, starting at `folder` (an empty start
  // when it is no existing folder). Returns the chosen folder on OK, an
  // empty text on Cancel. Texts are Windows-1252.
  virtual std::string Choose(WindowHandle owner, const std::string& caption, const std::string& folder) = 0;
};

MessageBoxService& MessageBoxes();
BeepService& Beeper();
ClockService& Clock();
EventPump& Events();
NumberDialogService& NumberDialog();
ScreenCursorService& ScreenCursor();
MemoryStatusService& MemoryStatus();
FolderChooserService& FolderChooser();

// Installs a service; nullptr restores the default. The caller keeps
// ownership and must outlive its use.
void SetMessageBoxes(MessageBoxService* service);
void SetBeeper(BeepService* service);
void SetClock(ClockService* service);
void SetEvents(EventPump* service);
void SetNumberDialog(NumberDialogService* service);
void SetScreenCursor(ScreenCursorService* service);
void SetMemoryStatus(MemoryStatusService* service);
void SetFolderChooser(FolderChooserService* service);

// ---- Real implementations without a display --------------------------------

// Writes the text to standard error and answers 0 (no box was shown).
class HeadlessMessageBoxes : public MessageBoxService {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override;
};

// Rings the terminal bell on standard error.
class TerminalBeep : public BeepService {
 public:
  void Beep(int frequency_hz, int duration_ms) override;
};

// The machine's local time.
class SystemClock : public ClockService {
 public:
  LocalDateTime Now() override;
};

class NoEventPump : public EventPump {
 public:
  void ProcessEvents() override {}
};

// No dialog can be shown: every question is cancelled.
class HeadlessNumberDialog : public NumberDialogService {
 public:
  std::optional<std::string> Ask(WindowHandle, const std::string&, const std::string&, int) override {
    return std::nullopt;
  }
};

// Keeps the cursor value; there is no screen to show it on.
class HeadlessScreenCursor : public ScreenCursorService {
 public:
  int Get() override { return current; }
  void Set(int cursor) override { current = cursor; }
  int current = cursor::kDefault;
};

// No dialog can be shown: every choice is cancelled.
class HeadlessFolderChooser : public FolderChooserService {
 public:
  std::string Choose(WindowHandle, const std::string&, const std::string&) override { return {}; }
};

// Physical memory from /proc/meminfo (or sysconf); the address space from
// the process's limit (or the user address space) less what it has mapped.
// The totals: MemTotal, MemAvailable, SwapTotal and SwapFree of
// /proc/meminfo, and the address space as above.
class SystemMemoryStatus : public MemoryStatusService {
 public:
  std::int64_t AvailPhys() override;
  std::int64_t AvailVirtual() override;
  MemoryTotals Totals() override;
};

// ---- Links and programs ------------------------------------------------------
// Opening a link with the desktop's handler for it, and starting a program
// with its arguments (never through a shell). Links are Windows-1252 texts;
// program names and arguments are the system's own (UTF-8).

// Whether a link may be opened: http, https and mailto links only (the
// scheme in any letter case, something after it, no control characters).
bool OpenableUrl(std::string_view url);

class UrlOpenerService {
 public:
  virtual ~UrlOpenerService() = default;
  // True when the desktop took the link; a link OpenableUrl refuses is
  // never handed on.
  virtual bool Open(const std::string& url) = 0;
};

// Why a program did not start, as the Win32 program start numbered it; a
// started program answers kStarted.
namespace exec {
constexpr int kOutOfResources = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kBadFormat = 11;  // not a program this system can run
constexpr int kStarted = 33;
}  // namespace exec

class ProgramStarterService {
 public:
  virtual ~ProgramStarterService() = default;
  // Starts program (a name found on the PATH, or a path) with args and
  // does not wait for it. Answers exec::kStarted or why it did not start.
  virtual int Start(const std::string& program, const std::vector<std::string>& args) = 0;
  // The program and arguments the desktop opens plain text files with;
  // false when the desktop names none.
  virtual bool TextEditor(std::string& program, std::vector<std::string>& args) = 0;
};

UrlOpenerService& UrlOpener();
ProgramStarterService& ProgramStarter();
void SetUrlOpener(UrlOpenerService* service);
void SetProgramStarter(ProgramStarterService* service);

// Without a desktop nothing is opened or started.
class HeadlessUrlOpener : public UrlOpenerService {
 public:
  bool Open(const std::string&) override { return false; }
};

class HeadlessProgramStarter : public ProgramStarterService {
 public:
  int Start(const std::string&, const std::vector<std::string>&) override { return exec::kFileNotFound; }
  bool TextEditor(std::string&, std::vector<std::string>&) override { return false; }
};

// ---- The open and save dialogs ---------------------------------------------

// What an open or save dialog is asked to show. Texts are Windows-1252.
struct FileDialogRequest {
  bool save = false;     // the save dialog (a new name may be typed)
  WindowHandle owner = nullptr;
  std::string title;
  std::string folder;     // where it starts; empty: the current folder
  std::string file_name;  // the name it proposes, without a folder
  // "description|patterns|description|patterns", the patterns of one kind
  // separated by ";" (e.g. "import/export|*.txt;*.mdl"); empty: every file.
  std::string filter;
  std::string default_extension;  // without the dot; added to a name typed without one
  bool must_exist = false;        // only an existing file may be chosen
};

class FileChooserService {
 public:
  virtual ~FileChooserService() = default;
  // The chosen file's absolute path, or nothing on Cancel. The dialog never
  // asks before a file is replaced: its caller does.
  virtual std::optional<std::string> Choose(const FileDialogRequest& request) = 0;
  // An open dialog in which several existing files may be chosen: their
  // paths in the dialog's order, none on Cancel. Unless overridden, the
  // one file Choose gives.
  virtual std::vector<std::string> ChooseMany(const FileDialogRequest& request);
};

FileChooserService& FileChooser();
// nullptr restores the default. The caller keeps ownership.
void SetFileChooser(FileChooserService* service);

// No dialog can be shown: every choice is cancelled.
class HeadlessFileChooser : public FileChooserService {
 public:
  std::optional<std::string> Choose(const FileDialogRequest&) override { return std::nullopt; }
};

// Days from 1970-01-01 for a civil date, and back; weekday 1 = Monday.
long long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long long days, int& year, int& month, int& day);
int WeekdayOfDays(long long days);

}  // namespace medl
