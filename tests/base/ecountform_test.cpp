/*
 * Tests the nested counter windows opened by OpenCounterCancel and OpenCounterNoCancel, using a
 * scripted CountViews installed with SetCounterViews. The scripted views record line texts, count
 * creations and destructions, can refuse to create a view, and record each change to the owner's
 * enabled state. The tests check which status line a text line lands on, that a cancel silences
 * CounterText until the next open, and that five levels get only four windows. They also check
 * that the outermost window alone disables and re-enables the owner and restores the cursor, and
 * that a failed creation leaves a status text.
 */
#include "base/ecountform.h"

#include <gtest/gtest.h>

#include <map>

#include "base/emsgtxt.h"
#include "base/services.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

// Passed as the WindowHandle owner; SetOwnerEnabled casts the handle back to this type, so tests
// pass either a RecordingOwner or nullptr.
struct RecordingOwner {
  bool enabled = true;
  std::vector<bool> changes;
};

// Views that record what they show; creation can be made to fail.
class ScriptedCountViews : public CountViews {
 public:
  struct View : CountView {
    explicit View(ScriptedCountViews& owner) : owner(owner) {}
    ~View() override { ++owner.destroyed; }
    void SetLineText(int line, const std::string& text) override { lines[line] = text; }
    void Repaint() override { ++repaints; }
    ScriptedCountViews& owner;
    std::map<int, std::string> lines;
    int repaints = 0;
  };
  // With fail set, no view is made, which lets a test see how the counter copes; last points at
  // the newest view so a test can read what it showed.
  std::unique_ptr<CountView> Create(TCountForm&) override {
    if (fail) return nullptr;
    auto v = std::make_unique<View>(*this);
    last = v.get();
    ++created;
    return v;
  }
  void SetOwnerEnabled(WindowHandle owner, bool enabled) override {
    auto* o = static_cast<RecordingOwner*>(owner);
    o->enabled = enabled;
    o->changes.push_back(enabled);
  }

  bool fail = false;
  int created = 0;
  int destroyed = 0;
  View* last = nullptr;
};

class CountFormTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    SetCounterViews(&views);
    services.cursor.current = 7;  // some cursor of the caller's
  }
  void TearDown() override {
    ResetProcessState();
    SetCounterViews(nullptr);
  }
  ScopedTestServices services;
  ScriptedCountViews views;
  RecordingOwner owner;
};

TEST_F(CountFormTest, LinesShownAndWhichStatusLineATextLineWrites) {
  // Pairs of lines requested and the hg the window ends up with: 3 gives 1 and 5 gives 3, so two
  // fewer; 10 and 14 both give 8, and 1 gives 0.
  const std::pair<int, int> shown[] = {{3, 1}, {5, 3}, {10, 8}, {14, 8}, {1, 0}};
  for (auto [lines, expected] : shown) {
    OpenCounterCancel(&owner, lines, "t");
    ASSERT_NE(CounterWindow(1), nullptr);
    EXPECT_EQ(CounterWindow(1)->hg, expected) << lines;
    CloseCounter();
  }
  OpenCounterCancel(&owner, 10, "t");
  const std::pair<int, int> line_to_status[] = {{2, 1}, {9, 8}, {10, 1}, {11, 2}, {1, 1}, {-3, 1}};
  for (auto [line, status] : line_to_status) {
    const int pumps = services.events.count;
    CounterText(line, "text " + std::to_string(line));
    EXPECT_EQ(CounterWindow(1)->Line(status), "text " + std::to_string(line)) << line;
    EXPECT_EQ(views.last->lines[status], "text " + std::to_string(line));
    // Each CounterText call on an open, uncancelled window runs events exactly once.
    EXPECT_EQ(services.events.count, pumps + 1);
  }
  CloseCounter();
  EXPECT_EQ(CounterLevel(), 0);
}

TEST_F(CountFormTest, CancelStaysSetAndMakesCounterTextInertUntilTheNextOpen) {
  OpenCounterCancel(&owner, 5, "yttre");
  CounterText(2, "ett");
  CounterWindow(1)->cancelbtnClick();
  EXPECT_TRUE(CounterAborted());
  EXPECT_TRUE(CounterWindow(1)->AbortedCounter());
  const int pumps = services.events.count;
  CounterText(2, "två");
  CounterText(3, "tre");
  EXPECT_EQ(CounterWindow(1)->Line(1), "ett");
  EXPECT_EQ(CounterWindow(1)->Line(2), "");
  EXPECT_EQ(services.events.count, pumps);  // not even events run

  // A new window arms cancelling again; the outer one still knows it was cancelled.
  OpenCounterNoCancel(&owner, 3, "inre");
  // Opening a new window clears CounterAborted, but the outer window keeps its own aborted state.
  EXPECT_FALSE(CounterAborted());
  EXPECT_FALSE(CounterWindow(2)->AbortedCounter());
  EXPECT_TRUE(CounterWindow(1)->AbortedCounter());
  CounterText(2, "inne");
  EXPECT_EQ(CounterWindow(2)->Line(1), "inne");
  CloseCounter();
  CloseCounter();
}

TEST_F(CountFormTest, FifthLevelIsOnlyCountedAndEmptyOwnerShowsNothing) {
  // Five opens raise the level to 5, but only four views are made; count holds each window's own
  // level.
  for (int i = 1; i <= 5; ++i) OpenCounterCancel(&owner, 4, "niv\xE5");
  EXPECT_EQ(CounterLevel(), 5);
  EXPECT_EQ(views.created, 4);
  for (int level = 1; level <= 4; ++level) EXPECT_EQ(CounterWindow(level)->count, level);
  const int pumps = services.events.count;
  CounterText(2, "djupt");
  EXPECT_EQ(services.events.count, pumps + 1);  // events still run
  // At the fifth level the text reaches no window, so window 4's first line stays empty.
  EXPECT_EQ(CounterWindow(4)->Line(1), "");
  CloseCounter();  // the fifth closes nothing
  EXPECT_NE(CounterWindow(4), nullptr);
  EXPECT_EQ(views.destroyed, 0);
  CloseCounter();
  EXPECT_EQ(CounterWindow(4), nullptr);
  EXPECT_EQ(views.destroyed, 1);

  // An empty owner raises the level without a window.
  OpenCounterCancel(nullptr, 5, "ingen");
  EXPECT_EQ(CounterLevel(), 4);
  EXPECT_EQ(CounterWindow(4), nullptr);
  CounterText(2, "x");
  CloseCounter();
  // Closes the remaining three levels, bringing the level back to 0.
  for (int i = 0; i < 3; ++i) CloseCounter();
  EXPECT_EQ(CounterLevel(), 0);
  CloseCounter();  // nothing open: nothing happens
  EXPECT_EQ(CounterLevel(), 0);
}

TEST_F(CountFormTest, OutermostWindowDisablesTheOwnerAndRestoresTheCursor) {
  OpenCounterCancel(&owner, 5, "yttre");
  EXPECT_FALSE(owner.enabled);
  EXPECT_EQ(services.cursor.current, 7);  // a cancellable window leaves the cursor
  OpenCounterNoCancel(&owner, 3, "inre");
  // The non-cancellable inner window sets the hourglass even though the outer one left the
  // caller's cursor.
  EXPECT_EQ(services.cursor.current, cursor::kHourGlass);
  CloseCounter();
  EXPECT_FALSE(owner.enabled);  // the inner window does not enable the owner
  EXPECT_EQ(services.cursor.current, cursor::kHourGlass);
  CloseCounter();
  EXPECT_TRUE(owner.enabled);
  EXPECT_EQ(services.cursor.current, 7);
  // The owner changes exactly twice: disabled by the outermost open and enabled by the outermost
  // close.
  EXPECT_EQ(owner.changes, (std::vector<bool>{false, true}));
  EXPECT_EQ(views.created, 2);
}

TEST_F(CountFormTest, WindowThatCannotBeMadeLeavesAStatusTextAndNoSideEffects) {
  views.fail = true;
  OpenCounterNoCancel(&owner, 5, "titel");
  // A view that cannot be made leaves this text in MsgBuf. The level is still counted, so a
  // matching CloseCounter is still needed to get back to 0.
  EXPECT_EQ(MsgBuf.str(), "Kan ej skapa dialog");
  EXPECT_EQ(CounterLevel(), 1);
  EXPECT_EQ(CounterWindow(1), nullptr);
  EXPECT_TRUE(owner.changes.empty());
  EXPECT_EQ(services.cursor.current, 7);
  CloseCounter();
  EXPECT_EQ(CounterLevel(), 0);
}

TEST_F(CountFormTest, TextWithDosLettersIsShownInWindows1252) {
  OpenCounterCancel(&owner, 4, "t");
  CounterText(2, "G\x94" "teborg \x86");       // DOS ö and å
  // The DOS letters are converted to Windows-1252 before the line is stored.
  EXPECT_EQ(CounterWindow(1)->Line(1), "G\xF6" "teborg \xE5");
  CounterText(3, "Malm\xF6");               // already Windows-1252
  EXPECT_EQ(CounterWindow(1)->Line(2), "Malm\xF6");
  CloseCounter();
}

}  // namespace
}  // namespace medl
