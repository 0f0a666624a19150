/*
 * Tests the main window's controller against a fake view, plus two pure rules it uses: the form
 * scale a screen gives and keeping a restored window on a screen. Run plays one whole program
 * start, from ProgramInit to VorpFormDestroy, and then resets the globals, so the next Run sees
 * only what the configuration file kept. The tests check what reaches that file (scale, geometry,
 * data folder), the message history panel and which base commands act. Several tests run the
 * window two or three times to see the stored values come back.
 */
#include "forms/emainform.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "programstate.h"
#include "support/fakemainview.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using FakeView = test::FakeMainView;

class MainFormTest : public test::ProgramStateTest {
 protected:
  // One run of the window: start, the user's doings, close.
  template <class Doings>
  void Run(FakeView& view, Doings doings) {
    // The order is start, create, the user's doings, exit, destroy; ProgramExit comes before the
    // form is destroyed.
    TVorpMainForm form(view);
    form.ProgramInit(kThisAppNr);
    form.VorpFormCreate();
    doings(form);
    form.ProgramExit();
    form.VorpFormDestroy();
    // Without this the next Run would still see this run's globals instead of what it reads from
    // the file.
    ResetGloDefs();
  }
  KonfigRec StoredKonfig() const {
    const std::string bytes = test::ReadFile(KonfigFile());
    EXPECT_EQ(bytes.size(), kKonfigFileSize);
    // A short file gives a default record rather than decoding past the end of the bytes.
    if (bytes.size() < KonfigRec::kSize) return {};
    return KonfigRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  }
};

// By the table, the scale is r * 100 / 3 in whole numbers, never below 100; for example r = 4
// gives 133. A stored scale of 100 to 300 overrides the screen.
TEST(FormScaleRule, ScreenSizesGiveTheirScale) {
  struct Case {
    int width, height, window_scale, expected;
  } cases[] = {
      {1920, 1080, 1, 100},   // r = 3
      {3840, 2160, 1, 200},   // r = 6
      {2560, 1440, 1, 133},   // r = 4: 4 / 3
      {1024, 768, 1, 100},    // r = 1: never below 100
      {400, 300, 1, 100},     // smaller than the form: r = 0
      {6540, 3744, 1, 400},   // r = 12: the screen's rule has no ceiling
      {3840, 1080, 1, 100},   // the height decides
      {1920, 1080, 150, 150}, // a stored scale within 100 .. 300 wins
      {3840, 2160, 100, 100},
      {1920, 1080, 300, 300},
      {3840, 2160, 99, 200},  // outside: ignored
      {3840, 2160, 301, 200},
      {3840, 2160, 0, 200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseFormScale(c.width, c.height, c.window_scale), c.expected)
        << c.width << "x" << c.height << " stored " << c.window_scale;
}

TEST(WindowPlacement, RestoredWindowIsKeptOnAScreen) {
  // The second screen starts at x 1920 and ends at 3200, so a 545-wide window can start at most at
  // 3200 - 545 = 2655.
  const std::vector<WindowRect> two_screens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    WindowRect window, expected;
  } cases[] = {
      {"inside the primary", {100, 100, 545, 312}, {100, 100, 545, 312}},
      {"inside the second", {2000, 200, 545, 312}, {2000, 200, 545, 312}},
      {"off every screen to the right", {9000, 300, 545, 312}, {2655, 300, 545, 312}},
      {"off every screen above and left", {-3000, -2000, 545, 312}, {0, 0, 545, 312}},
      {"below the bottom of the second", {2500, 5000, 545, 312}, {2500, 712, 545, 312}},
      {"hanging over the right edge of the second", {3000, 100, 545, 312}, {2655, 100, 545, 312}},
      {"mostly on the second", {1800, 100, 545, 312}, {1920, 100, 545, 312}},
      {"larger than the screen", {-50, -50, 4000, 3000}, {0, 0, 1920, 1040}},
      // A damaged configuration gives any numbers: the edges lie beyond int.
      {"at the far right end of the numbers", {INT32_MAX - 100, 300, 545, 312}, {2655, 300, 545, 312}},
      {"at the far bottom end of the numbers", {2500, INT32_MAX - 100, 545, 312}, {1375, 728, 545, 312}},
      {"as wide as the numbers go", {INT32_MAX - 100, 300, INT32_MAX, 312}, {1920, 300, 1280, 312}},
  };
  // A window mostly on the second screen is moved wholly onto it; one larger than every screen is
  // cut to the primary's 1920 x 1040. Near the far bottom end of the numbers it lands in the
  // primary's bottom right corner (1375, 728).
  for (const Case& c : cases) EXPECT_EQ(ClampToScreens(c.window, two_screens), c.expected) << c.what;
  // A screen left of the primary keeps its negative coordinates.
  const std::vector<WindowRect> left_screen = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
  EXPECT_EQ(ClampToScreens({-1000, 50, 545, 312}, left_screen), (WindowRect{-1000, 50, 545, 312}));
  // With no screens the window is left as it is.
  EXPECT_EQ(ClampToScreens({5, 5, 10, 10}, {}), (WindowRect{5, 5, 10, 10}));
}

TEST_F(MainFormTest, FirstStartOpensTheDesignedWindowAndWritesTheConfiguration) {
  FakeView view;
  random_.values = {7};
  Run(view, [&](TVorpMainForm& form) {
    // Centred on the default 1920 x 1080 screen: (1920 - 545) / 2 = 687 and (1080 - 312) / 2 =
    // 384.
    EXPECT_EQ(view.geometry, (WindowRect{687, 384, 545, 312}));
    EXPECT_EQ(view.layout_scales, std::vector<int>{100});
    EXPECT_EQ(form.ScalePosition(), 100);
    EXPECT_EQ(form.Background(), 7);
    // One random draw among 12, whose answer 7 becomes the background.
    EXPECT_EQ(random_.asked, std::vector<int>{12});
    EXPECT_EQ(services_.cursor.current, mainform::kKalpExCursor);
    EXPECT_EQ(CurrentOwner(), view.Handle());
    EXPECT_EQ(form.DataDirText(), dir_.path() + "/docs/Vorp/data");
    EXPECT_EQ(form.PrEnvText(), Konfig.PrEnvName[0].str());
    EXPECT_EQ(form.History()[0], BuildIdentification());
  });
  EXPECT_EQ(OwnerDepth(), 0);
  const KonfigRec k = StoredKonfig();
  EXPECT_EQ(k.WindowScale, 100);  // from the default 1
  EXPECT_EQ(k.WindowLeft, 687);
  EXPECT_EQ(k.WindowTop, 384);
  EXPECT_EQ(k.WindowWidth, 545);
  EXPECT_EQ(k.WindowHeight, 312);
  EXPECT_EQ(k.AppDataDir[kThisAppNr].str(), dir_.path() + "/docs/Vorp/data");
}

TEST_F(MainFormTest, GeometryScaleAndClubComeBackAtTheNextStart) {
  FakeView first;
  Run(first, [&](TVorpMainForm& form) {
    first.geometry = {120, 80, 700, 400};  // the user moved and widened it
    form.SetScalePosition(200);            // takes effect at the next start
    Konfig.ClubNr = 3;
  });
  EXPECT_EQ(StoredKonfig().WindowScale, 200);

  FakeView second;
  Run(second, [&](TVorpMainForm& form) {
    EXPECT_EQ(Konfig.ClubNr, 3);
    EXPECT_EQ(second.layout_scales, std::vector<int>{200});
    EXPECT_EQ(form.ScalePosition(), 200);
    // Twice the designed size now, which is more than was stored.
    EXPECT_EQ(second.geometry, (WindowRect{120, 80, 1090, 624}));
    second.geometry = {120, 80, 1200, 700};
    form.SetScalePosition(100);
  });

  FakeView third;
  // At scale 100 the stored 1200 x 700 is larger than the design, so it is kept.
  Run(third, [&](TVorpMainForm&) { EXPECT_EQ(third.geometry, (WindowRect{120, 80, 1200, 700})); });
}

TEST_F(MainFormTest, UpDownPositionIsStoredEvenWhenThisStartWasScaledOtherwise) {
  FakeView view;
  view.screen = {0, 0, 3840, 2160};
  view.areas = {{0, 0, 3840, 2120}};
  Run(view, [&](TVorpMainForm& form) {
    // The 2160-high screen gives 200; a new up-down position changes only what is stored, not this
    // start's scale.
    EXPECT_EQ(FormScale, 200);
    form.SetScalePosition(130);
    EXPECT_EQ(FormScale, 200);
  });
  EXPECT_EQ(StoredKonfig().WindowScale, 130);
}

TEST_F(MainFormTest, PositionOffEveryScreenIsBroughtBack) {
  FakeView first;
  Run(first, [&](TVorpMainForm&) { first.geometry = {2500, 1300, 545, 312}; });  // on a screen now gone

  FakeView second;  // a single 1920 x 1080 screen
  // Moved so that it ends at the bottom right: 1920 - 545 = 1375 and 728 + 312 = 1040.
  Run(second, [&](TVorpMainForm&) { EXPECT_EQ(second.geometry, (WindowRect{1375, 728, 545, 312})); });
}

TEST_F(MainFormTest, HistoryShowsEachNewMessageOnceNewestFirst) {
  FakeView view;
  Run(view, [&](TVorpMainForm& form) {
    auto shown = [&] { return std::vector<std::string>(form.History().begin(), form.History().end()); };
    MsgBuf = "A";
    form.xMyMsgUpdate();
    // The same text a second time is not added again.
    form.xMyMsgUpdate();
    MsgBuf = "A";
    form.xMyMsgUpdate();
    // Three slots: the new message, the build identification shown at start, and an empty one.
    EXPECT_EQ(shown(), (std::vector<std::string>{"A", BuildIdentification(), ""}));
    MsgBuf = "B";
    form.xMyMsgUpdate();
    MsgBuf = "C";
    form.xMyMsgUpdate();
    EXPECT_EQ(shown(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(ShownMsg, "C");
    // An empty buffer shows nothing, but the same text afterwards counts as new.
    MsgBuf = "";
    form.xMyMsgUpdate();
    EXPECT_EQ(shown(), (std::vector<std::string>{"C", "B", "A"}));
    MsgBuf = "C";
    form.xMyMsgUpdate();
    EXPECT_EQ(shown(), (std::vector<std::string>{"C", "C", "B"}));
    // A long text stands whole while it is newest and is cut when it moves on.
    const std::string long_text(200, 'x');
    form.doStatusBar(long_text);
    form.doStatusBar("");
    EXPECT_EQ(form.History()[0], long_text);
    form.doStatusBar("D");
    // Cut to 160 characters once it is no longer newest.
    EXPECT_EQ(form.History()[1], std::string(160, 'x'));
  });
  // For a 545-wide window the newest panel gets 272 (545 / 2) and each older one 136 (545 / 4), in
  // whole numbers.
  EXPECT_EQ(HistoryPanelWidths(545).newest, 272);
  EXPECT_EQ(HistoryPanelWidths(545).older, 136);
}

TEST_F(MainFormTest, OnlyBuiltBaseCommandsAct) {
  FakeView view;
  Run(view, [&](TVorpMainForm& form) {
    // A command whose register is not built does nothing, so the view is not closed.
    form.BaseCommandChosen("etikettMenu");  // its register is not built: disabled
    EXPECT_FALSE(form.BaseState("etikettMenu").enabled);
    EXPECT_EQ(view.closes, 0);
    form.EnableRegisterItems(true);
    EXPECT_TRUE(form.BaseState("xregister1").enabled);
    EXPECT_TRUE(form.BaseState("plusgiroMenu").allowed);
    // Allowed once the register items are enabled, but still not enabled itself.
    EXPECT_FALSE(form.BaseState("plusgiroMenu").enabled);
    form.EnableRegisterItems(false);
    EXPECT_FALSE(form.BaseState("xregister1").enabled);
    EXPECT_FALSE(form.BaseState("etikettMenu").allowed);
    form.BaseCommandChosen("quitbutton");
    EXPECT_EQ(view.closes, 1);
  });
}

}  // namespace
}  // namespace medl
