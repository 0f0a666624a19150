// The scripted, recording and fixed stand-ins of the platform services
// (base/services.h), of the printer catalogue (base/printers.h) and of the
// source of chance (base/randomness.h), for tests, bench and fuzz; the
// program has only the real and headless ones. ScopedTestServices installs
// one of each service for the life of a test.
//
//   ScopedTestServices services;            // a member of the fixture
//   services.boxes.answers = {id::kYes};    // the next question is answered Yes
//   ...;                                    // the code under test asks
//   EXPECT_EQ(services.boxes.shown.size(), 1u);
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/printers.h"
#include "base/randomness.h"
#include "base/services.h"

namespace medl {

class ScriptedMessageBoxes : public MessageBoxService {
 public:
  struct Shown {
    std::string text;
    std::string caption;
    unsigned flags;
  };
  int Show(const std::string& text, const std::string& caption, unsigned flags) override;

  std::deque<int> answers;        // taken in order; when empty, default_answer
  int default_answer = id::kOk;
  std::vector<Shown> shown;
  std::function<void(const Shown&)> on_show;  // optional hook
};

class RecordingBeep : public BeepService {
 public:
  void Beep(int frequency_hz, int duration_ms) override { beeps.push_back({frequency_hz, duration_ms}); }
  struct Tone {
    int frequency_hz;
    int duration_ms;
  };
  std::vector<Tone> beeps;
};

// A clock that stands still until the test moves it.
class FixedClock : public ClockService {
 public:
  explicit FixedClock(LocalDateTime now = {}) : now_(now) {}
  LocalDateTime Now() override {
    ++reads;
    return now_;
  }
  void Set(const LocalDateTime& now) { now_ = now; }
  // Moves the clock on (or back) by whole seconds, across days.
  void AdvanceSeconds(long long seconds);
  int reads = 0;

 private:
  LocalDateTime now_;
};

class CountingEventPump : public EventPump {
 public:
  void ProcessEvents() override {
    ++count;
    if (on_pump) on_pump();
  }
  int count = 0;
  std::function<void()> on_pump;
};

class ScriptedNumberDialog : public NumberDialogService {
 public:
  struct Asked {
    WindowHandle owner;
    std::string prompt;
    std::string preset;
    int max_length;
  };
  std::optional<std::string> Ask(WindowHandle owner, const std::string& prompt, const std::string& preset,
                                 int max_length) override;

  std::deque<std::optional<std::string>> answers;  // taken in order; when empty, Escape
  std::vector<Asked> asked;
};

class RecordingScreenCursor : public HeadlessScreenCursor {
 public:
  void Set(int cursor) override {
    HeadlessScreenCursor::Set(cursor);
    sets.push_back(cursor);
  }
  std::vector<int> sets;
};

class ScriptedFolderChooser : public FolderChooserService {
 public:
  struct Asked {
    WindowHandle owner;
    std::string caption;
    std::string folder;
  };
  std::string Choose(WindowHandle owner, const std::string& caption, const std::string& folder) override;

  std::deque<std::string> answers;  // taken in order; when empty, Cancel
  std::vector<Asked> asked;
};

// Memory figures that stay as the test sets them.
class FixedMemoryStatus : public MemoryStatusService {
 public:
  std::int64_t AvailPhys() override { return phys; }
  std::int64_t AvailVirtual() override { return virt; }
  MemoryTotals Totals() override { return totals; }
  std::int64_t phys = 8LL << 30;
  std::int64_t virt = 128LL << 40;
  MemoryTotals totals{25, 16LL << 30, 2LL << 30, 1LL << 30, 128LL << 40, 96LL << 40};
};

// Keeps the links asked for; answers `answer` for the openable ones.
class ScriptedUrlOpener : public UrlOpenerService {
 public:
  bool Open(const std::string& url) override;
  bool answer = true;
  std::vector<std::string> opened;  // every link asked for
};

class ScriptedProgramStarter : public ProgramStarterService {
 public:
  struct Started {
    std::string program;
    std::vector<std::string> args;
  };
  int Start(const std::string& program, const std::vector<std::string>& args) override;
  bool TextEditor(std::string& program, std::vector<std::string>& args) override;

  std::deque<int> answers;  // taken in order; when empty, exec::kStarted
  std::vector<Started> started;
  std::string editor;       // the desktop's text editor; empty: none
  std::vector<std::string> editor_args;
};

class ScriptedFileChooser : public FileChooserService {
 public:
  std::optional<std::string> Choose(const FileDialogRequest& request) override;

  std::deque<std::optional<std::string>> answers;  // taken in order; when empty, Cancel
  std::vector<FileDialogRequest> asked;
};

// Installs scripted services for the life of a test and restores the
// defaults afterwards.
class ScopedTestServices {
 public:
  ScopedTestServices();
  ~ScopedTestServices();
  ScopedTestServices(const ScopedTestServices&) = delete;
  ScopedTestServices& operator=(const ScopedTestServices&) = delete;

  ScriptedMessageBoxes boxes;
  RecordingBeep beep;
  FixedClock clock;
  CountingEventPump events;
  ScriptedNumberDialog numbers;
  RecordingScreenCursor cursor;
  FixedMemoryStatus memory;
  ScriptedFolderChooser folders;
  ScriptedFileChooser files;
  ScriptedUrlOpener urls;
  ScriptedProgramStarter programs;
};

// A catalogue a test fills: printers, which is the default, and a record of
// every selection.
class ScriptedPrinters : public PrinterCatalogue {
 public:
  std::vector<std::string> PrinterNames() override;
  bool DefaultPrinter(PrinterDevice& out, int& error) override;
  bool CurrentPrinter(PrinterDevice& out) override;
  bool SelectPrinter(const PrinterDevice& printer) override;
  // The printer's entry in `papers`; any paper when it has none.
  PrinterPapers PapersOf(const std::string& device) override;
  std::string UnreachableReason() override { return unreachable; }

  // A printer with a device mode of the given paper and orientation.
  static PrinterDevice Printer(const std::string& device, std::int16_t paper = devmode::kPaperA4,
                               std::int16_t orientation = devmode::kPortrait);

  std::vector<PrinterDevice> printers;
  int default_index = 0;     // -1: the default cannot be read
  int default_error = 4107;  // the error code given then
  int current_index = -1;    // -1: no current printer
  std::vector<PrinterDevice> selected;  // every successful selection, in order
  std::vector<std::string> refused;     // device names that could not be selected
  std::map<std::string, PrinterPapers> papers;  // the papers a printer names
  std::string unreachable;  // why the print server does not answer; empty: it answers
};


// Answers the queued values (each taken modulo n); when the queue is empty, 0.
class ScriptedRandom : public RandomService {
 public:
  int Below(int n) override;
  std::deque<int> values;
  std::vector<int> asked;  // the n of every pick
};

}  // namespace medl
