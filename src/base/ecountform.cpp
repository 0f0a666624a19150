/*
 * Keeps a stack of nested progress windows indexed by level, one global cancel flag, and the
 * CountViews that turn each TCountForm into a visible window. OpenCounter raises the level and,
 * for levels 1 to 4 with an owner, builds a form through TCountForm::Init. CounterText writes to
 * the top form and pumps events. CloseCounter drops the top form and lowers the level, so each
 * open needs one close. A level-1 form disables its owner and saves the cursor, and restores both
 * when destroyed.
 */
#include "base/ecountform.h"

#include <algorithm>

#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/msgnumbers.h"
#include "base/services.h"

namespace medl {
namespace {

constexpr int kMaxShownLevels = 4;

class HeadlessCountView : public CountView {
 public:
  void SetLineText(int, const std::string&) override {}
  void Repaint() override {}
};

HeadlessCountViews g_headless_views;
CountViews* g_views = nullptr;

int g_level = 0;
// Slot 0 stays empty so that the level number indexes the array directly.
std::array<std::unique_ptr<TCountForm>, kMaxShownLevels + 1> g_windows;  // 1 .. 4 used
bool g_aborted = false;

}  // namespace

CountViews& CounterViews() { return g_views ? *g_views : g_headless_views; }
void SetCounterViews(CountViews* views) { g_views = views; }

std::unique_ptr<CountView> HeadlessCountViews::Create(TCountForm&) {
  return std::make_unique<HeadlessCountView>();
}

std::unique_ptr<TCountForm> TCountForm::Init(WindowHandle owner, bool cancellable, int status_lines,
                                             int level, std::string_view title,
                                             std::string_view cancel_caption) {
  std::unique_ptr<TCountForm> form(new TCountForm());
  form->pOwner = owner;
  form->canc = cancellable;
  form->hg = std::clamp(status_lines, 0, kMaxLines);
  form->count = level;
  form->name = title;
  form->cancel_caption = cancel_caption;
  form->view_ = CounterViews().Create(*form);
  // Init returns before FormCreate when no view is made. The destructor runs FormDestroy only when
  // a view exists, so in that case the owner and cursor stay untouched.
  if (!form->view_) return nullptr;
  form->FormCreate();
  return form;
}

TCountForm::~TCountForm() {
  if (view_) FormDestroy();
}

void TCountForm::FormCreate() {
  // Opening any progress window arms cancelling again.
  abbad = false;
  g_aborted = false;
  if (count == 1) {
    tmpcursor = static_cast<std::int16_t>(ScreenCursor().Get());
    if (pOwner) CounterViews().SetOwnerEnabled(pOwner, false);
  }
  // A nested non-cancellable window also sets the hourglass, but only level 1 restores the cursor,
  // so the hourglass stays until the outermost window closes.
  if (!canc) ScreenCursor().Set(cursor::kHourGlass);
}

void TCountForm::FormDestroy() {
  if (count == 1) {
    if (pOwner) CounterViews().SetOwnerEnabled(pOwner, true);
    ScreenCursor().Set(tmpcursor);
  }
}

void TCountForm::cancelbtnClick() {
  abbad = true;
  g_aborted = true;
}

bool TCountForm::AbortedCounter() const { return abbad || g_aborted; }

void TCountForm::Repaint() {
  if (view_) view_->Repaint();
}

void TCountForm::SetProgress(int percent) {
  progress_ = std::clamp(percent, 0, 100);
  if (view_) view_->SetProgress(progress_);
}

void TCountForm::SetLine(int status_line, const std::string& text) {
  if (status_line < 1 || status_line > kMaxLines) return;
  lines_[status_line - 1] = text;
  if (view_) view_->SetLineText(status_line, text);
}

void OpenCounterCancel(WindowHandle owner, std::int32_t lines, std::string_view title) {
  OpenCounter(owner, true, lines, title);
}

void OpenCounterNoCancel(WindowHandle owner, std::int32_t lines, std::string_view title) {
  OpenCounter(owner, false, lines, title);
}

void OpenCounter(WindowHandle owner, bool cancellable, std::int32_t lines, std::string_view title,
                 std::string_view cancel_caption) {
  ++g_level;
  // For example lines = 5 gives three status lines, and lines of 2 or less give none.
  const int status_lines = std::clamp(lines - 2, 0, TCountForm::kMaxLines);
  // The level is raised before this return so that the matching CloseCounter still balances it.
  if (g_level > kMaxShownLevels) return;  // only counted
  // Clears this slot even when no owner is given, so a form left over from an earlier open never
  // stays the top window.
  g_windows[g_level].reset();
  if (!owner) return;
  auto form = TCountForm::Init(owner, cancellable, status_lines, g_level, title, cancel_caption);
  if (!form) {
    MsgTxt(kMsgStatusLine, "Kan ej skapa dialog");
    return;
  }
  g_windows[g_level] = std::move(form);
  g_windows[g_level]->Repaint();
}

void CounterText(std::int32_t line, std::string_view text) {
  // While the flag is set, no text is stored and no events are processed.
  if (g_aborted) return;
  TCountForm* top = CounterWindow(g_level);
  if (!top) {
    Events().ProcessEvents();
    return;
  }
  std::string shown = HasDosSwedishLetter(text) ? OemToAnsiText(std::string(text)) : std::string(text);
  const int status_line = line >= 2 ? (line - 2) % TCountForm::kMaxLines + 1 : 1;
  top->SetLine(status_line, shown);
  Events().ProcessEvents();
}

void CloseCounter() {
  if (g_level <= 0) return;
  // Levels above four were only counted, so they have no form to destroy.
  if (g_level <= kMaxShownLevels) g_windows[g_level].reset();
  --g_level;
}

bool CounterAborted() { return g_aborted; }

int CounterLevel() { return g_level; }

TCountForm* CounterWindow(int level) {
  if (level < 1 || level > kMaxShownLevels) return nullptr;
  return g_windows[level].get();
}

void ResetCounters() {
  // Destroying from the top down makes the level-1 form the last one, so it restores its owner and
  // cursor last.
  for (int level = kMaxShownLevels; level >= 1; --level) g_windows[level].reset();
  g_level = 0;
  g_aborted = false;
}

}  // namespace medl
