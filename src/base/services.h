// Small injectable services for what the platform did: message boxes, the
// beep, the clock and the event pump. Each has a real implementation and a
// scripted one for tests; the one in use is set once at start-up (or by a
// test) and reached through the accessors below.
//
// Nothing here uses Qt: the Qt message box and event pump live with the
// views and are installed by the program at start-up. Until then the
// headless defaults apply (a box that cannot be shown answers 0).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace medl {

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
constexpr unsigned kTaskModal = 0x2000;
constexpr unsigned kTopMost = 0x40000;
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

MessageBoxService& MessageBoxes();
BeepService& Beeper();
ClockService& Clock();
EventPump& Events();

// Installs a service; nullptr restores the default. The caller keeps
// ownership and must outlive its use.
void SetMessageBoxes(MessageBoxService* service);
void SetBeeper(BeepService* service);
void SetClock(ClockService* service);
void SetEvents(EventPump* service);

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

// ---- Scripted implementations for tests ------------------------------------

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
};

// Days from 1970-01-01 for a civil date, and back; weekday 1 = Monday.
long long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long long days, int& year, int& month, int& day);
int WeekdayOfDays(long long days);

}  // namespace medl
