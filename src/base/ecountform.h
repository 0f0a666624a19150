// The nested progress window of long operations: up to four windows stacked
// (deeper opens are only counted), each with up to eight status lines and an
// optional cancel button "avbryt", and one global cancel flag that every long
// operation polls.
//
//   OpenCounterCancel(owner, 5, title);
//   for (...) { CounterText(2, text); if (CounterAborted()) break; }
//   CloseCounter();
//
// The windows are shown by views made by the installed CountViews (the Qt
// ones live in forms); without them the model runs headless. While the
// outermost window shows, its owner is disabled and the screen cursor
// (ScreenCursor()) is given back when it closes. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/services.h"
#include "base/ulktypes.h"

namespace medl {

class TCountForm;

// One shown progress window.
class CountView {
 public:
  virtual ~CountView() = default;
  // Status line 1 .. 8; Windows-1252.
  virtual void SetLineText(int status_line, const std::string& text) = 0;
  // The progress bar, 0 .. 100; a window shows its bar from the first call.
  virtual void SetProgress(int /*percent*/) {}
  virtual void Repaint() = 0;
};

// Makes the windows and enables or disables their owners.
class CountViews {
 public:
  virtual ~CountViews() = default;
  // The window of form (its fields are set), or nullptr when it cannot be
  // made. The view forwards a press of its cancel button (or Escape) to
  // form.cancelbtnClick().
  virtual std::unique_ptr<CountView> Create(TCountForm& form) = 0;
  virtual void SetOwnerEnabled(WindowHandle owner, bool enabled) = 0;
};

CountViews& CounterViews();
// nullptr restores the headless views. The caller keeps ownership.
void SetCounterViews(CountViews* views);

// Views that show nothing.
class HeadlessCountViews : public CountViews {
 public:
  std::unique_ptr<CountView> Create(TCountForm& form) override;
  void SetOwnerEnabled(WindowHandle, bool) override {}
};

class TCountForm {
 public:
  static constexpr int kMaxLines = 8;
  static constexpr std::string_view kCancelCaption = "avbryt";

  // Stores the fields, then creates the window; nullptr when no window could
  // be made (nothing was changed then).
  static std::unique_ptr<TCountForm> Init(WindowHandle owner, bool cancellable, int status_lines,
                                          int level, std::string_view title,
                                          std::string_view cancel_caption = kCancelCaption);
  ~TCountForm();
  TCountForm(const TCountForm&) = delete;
  TCountForm& operator=(const TCountForm&) = delete;

  // The cancel button: this window and the global flag are cancelled; the
  // window stays open until the operation closes it.
  void cancelbtnClick();
  // True when this or any progress window was cancelled.
  bool AbortedCounter() const;

  void SetLine(int status_line, const std::string& text);
  // Sets the progress bar (clamped to 0 .. 100); -1 before the first call.
  void SetProgress(int percent);
  int Progress() const { return progress_; }
  void Repaint();
  const std::string& Line(int status_line) const { return lines_[status_line - 1]; }

  bool canc = false;         // offers the cancel button
  bool abbad = false;        // this window's cancel button was pressed
  std::int32_t hg = 0;       // status lines shown, 0 .. 8
  std::int32_t count = 0;    // nesting level, 1 .. 4
  allStrng name;             // the title
  std::string cancel_caption{kCancelCaption};
  std::int16_t tmpcursor = cursor::kDefault;  // saved by the outermost window
  WindowHandle pOwner = nullptr;

 private:
  TCountForm() = default;
  void FormCreate();
  void FormDestroy();

  std::unique_ptr<CountView> view_;
  std::array<std::string, kMaxLines> lines_;
  int progress_ = -1;
};

void OpenCounterCancel(WindowHandle owner, std::int32_t lines, std::string_view title);
// Shows the hourglass cursor.
void OpenCounterNoCancel(WindowHandle owner, std::int32_t lines, std::string_view title);
// Raises the level and shows lines - 2 status lines (at most eight). Above
// four levels, or with no owner, nothing shows; the matching CloseCounter is
// still needed.
// The cancel button is captioned "avbryt" unless another caption is given.
void OpenCounter(WindowHandle owner, bool cancellable, std::int32_t lines, std::string_view title,
                 std::string_view cancel_caption = TCountForm::kCancelCaption);
// Sets a status line of the top window (line 2 is the first; lines wrap
// after eight; below 2 the first) and lets pending events run. Does nothing
// at all while the global cancel flag is set.
void CounterText(std::int32_t line, std::string_view text);
void CloseCounter();
bool CounterAborted();

// For tests and views: the level, and the window of a level (nullptr when
// none).
int CounterLevel();
TCountForm* CounterWindow(int level);
// Closes every window and clears the level and the cancel flag.
void ResetCounters();

}  // namespace medl
