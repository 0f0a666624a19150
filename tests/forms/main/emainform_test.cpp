#include "forms/main/emainform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "forms/bases/eregform.h"
#include "forms/dialogs/about32.h"
#include "forms/dialogs/aboutx32.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/egiro.h"
#include "forms/labels/egiroreg32.h"
#include "isam/filer.h"
#include "kit/faultfileops.h"
#include "kit/programstate.h"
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
    TVorpMainForm form(view);
    form.ProgramInit(kThisAppNr);
    form.VorpFormCreate();
    doings(form);
    form.ProgramExit();
    form.VorpFormDestroy();
    ResetGloDefs();
  }
  KonfigRec StoredKonfig() const {
    const std::string bytes = test::ReadFile(KonfigFile());
    EXPECT_EQ(bytes.size(), kKonfigFileSize);
    if (bytes.size() < KonfigRec::kSize) return {};
    return KonfigRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  }
};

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
  for (const Case& c : cases) EXPECT_EQ(ClampToScreens(c.window, two_screens), c.expected) << c.what;
  // A screen left of the primary keeps its negative coordinates.
  const std::vector<WindowRect> left_screen = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
  EXPECT_EQ(ClampToScreens({-1000, 50, 545, 312}, left_screen), (WindowRect{-1000, 50, 545, 312}));
  EXPECT_EQ(ClampToScreens({5, 5, 10, 10}, {}), (WindowRect{5, 5, 10, 10}));
}

TEST_F(MainFormTest, FirstStartOpensTheDesignedWindowAndWritesTheConfiguration) {
  FakeView view;
  random_.values = {7};
  Run(view, [&](TVorpMainForm& form) {
    EXPECT_EQ(view.geometry, (WindowRect{687, 384, 545, 312}));
    EXPECT_EQ(view.layout_scales, std::vector<int>{100});
    EXPECT_EQ(form.ScalePosition(), 100);
    EXPECT_EQ(form.Background(), 7);
    EXPECT_EQ(random_.asked, std::vector<int>{12});
    EXPECT_EQ(services_.cursor.current, cursor::kKalpEx);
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

// The configuration cannot be written at the end (a full disk under the
// configuration folder): before the window goes, a box of the program's end
// says so with the reason, and the old file stays whole. An end that writes
// it shows no box.
TEST_F(MainFormTest, AConfigurationThatCannotBeWrittenAtTheEndIsToldInABox) {
  FakeView view;
  Run(view, [](TVorpMainForm&) {});
  EXPECT_TRUE(services_.boxes.shown.empty());
  const std::string before = test::ReadFile(KonfigFile());

  FaultFileOps faults;
  Run(view, [&](TVorpMainForm& form) {
    form.SetScalePosition(200);
    faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
    SetFileOps(&faults);
  });
  SetFileOps(nullptr);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  const ScriptedMessageBoxes::Shown& box = services_.boxes.shown[0];
  EXPECT_EQ(box.text, W("Inställningarna sparas inte. Kan ej skriva konfigurationsfilen \"") + KonfigFile() +
                          W("\" (disken är full)"));
  EXPECT_EQ(box.caption, "info");
  EXPECT_NE(box.flags & mb::kProgramEnd, 0u);
  EXPECT_NE(box.flags & mb::kIconExclamation, 0u);
  EXPECT_EQ(test::ReadFile(KonfigFile()), before);
  EXPECT_EQ(StoredKonfig().WindowScale, 100);
}

// The data folder and club written while the window runs: a program killed
// afterwards (no end in order) starts in them; the geometry and the scale
// wait for the end. A write that the system refuses is told in a box as at
// the end, though not as the program's end, and the change stands.
TEST_F(MainFormTest, TheDataFolderAndClubChangedAreThereAtAStartAfterAKill) {
  FakeView view;
  Run(view, [](TVorpMainForm&) {});
  const std::string folder = dir_.path() + "/klubb";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  {
    TVorpMainForm form(view);
    form.ProgramInit(kThisAppNr);
    form.VorpFormCreate();
    FaultFileOps faults;
    SetFileOps(&faults);
    faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
    Konfig.ClubNr = 2;
    form.StoreDataPlace();
    ASSERT_EQ(services_.boxes.shown.size(), 1u);
    const ScriptedMessageBoxes::Shown& box = services_.boxes.shown[0];
    EXPECT_EQ(box.text, W("Inställningarna sparas inte. Kan ej skriva konfigurationsfilen \"") + KonfigFile() +
                            W("\" (disken är full)"));
    EXPECT_EQ(box.flags & mb::kProgramEnd, 0u);
    EXPECT_EQ(Konfig.ClubNr, 2);
    EXPECT_EQ(form.History()[0], MsgBuf.str());
    faults.Disarm();  // room again
    services_.folders.answers = {folder};
    form.BaseCommandChosen("buttonDataLib");
    Konfig.ClubNr = 4;
    view.geometry = {30, 40, 700, 400};
    form.SetScalePosition(200);
    form.StoreDataPlace();
    SetFileOps(nullptr);
    EXPECT_EQ(services_.boxes.shown.size(), 1u);
    form.VorpFormDestroy();
  }
  ResetGloDefs();  // killed: no end
  const KonfigRec k = StoredKonfig();
  EXPECT_EQ(k.AppClubNr[kThisAppNr], 4);
  EXPECT_EQ(k.AppDataDir[kThisAppNr].str(), folder);
  EXPECT_EQ(k.WindowScale, 100);
  EXPECT_NE(k.WindowLeft, 30);
  Run(view, [&](TVorpMainForm& form) {
    EXPECT_EQ(Konfig.ClubNr, 4);
    EXPECT_EQ(form.DataDirText(), folder);
  });
}

// The stored data folder is away at the start (an unplugged disk), so the
// start folder serves: a folder the user then chooses is the one stored,
// at once and at the end, not the one that was away.
TEST_F(MainFormTest, AFolderChosenWhileTheStoredOneIsAwayIsTheOneStored) {
  FakeView view;
  Run(view, [](TVorpMainForm&) {});
  const std::string away = dir_.path() + "/usb/data";
  const std::string chosen = dir_.path() + "/klubb";
  ASSERT_EQ(mkdir(chosen.c_str(), 0700), 0);
  std::string bytes = test::ReadFile(KonfigFile());
  std::copy(away.begin(), away.end() + 1, bytes.begin() + 7344 + 1025 * kThisAppNr);
  test::WriteFile(KonfigFile(), bytes);
  for (const bool ends : {false, true}) {
    SCOPED_TRACE(ends ? "an end in order" : "killed");
    TVorpMainForm form(view);
    form.ProgramInit(kThisAppNr);
    form.VorpFormCreate();
    ASSERT_NE(form.DataDirText(), away);
    services_.folders.answers = {chosen};
    form.BaseCommandChosen("buttonDataLib");
    form.StoreDataPlace();
    EXPECT_EQ(StoredKonfig().AppDataDir[kThisAppNr].str(), chosen);
    if (ends) form.ProgramExit();
    form.VorpFormDestroy();
    ResetGloDefs();
    EXPECT_EQ(StoredKonfig().AppDataDir[kThisAppNr].str(), chosen);
    test::WriteFile(KonfigFile(), bytes);
  }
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
  Run(third, [&](TVorpMainForm&) { EXPECT_EQ(third.geometry, (WindowRect{120, 80, 1200, 700})); });
}

TEST_F(MainFormTest, UpDownPositionIsStoredEvenWhenThisStartWasScaledOtherwise) {
  FakeView view;
  view.screen = {0, 0, 3840, 2160};
  view.areas = {{0, 0, 3840, 2120}};
  Run(view, [&](TVorpMainForm& form) {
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
  Run(second, [&](TVorpMainForm&) { EXPECT_EQ(second.geometry, (WindowRect{1375, 728, 545, 312})); });
}

TEST_F(MainFormTest, HistoryShowsEachNewMessageOnceNewestFirst) {
  FakeView view;
  Run(view, [&](TVorpMainForm& form) {
    auto shown = [&] { return std::vector<std::string>(form.History().begin(), form.History().end()); };
    MsgBuf = "A";
    form.xMyMsgUpdate();
    form.xMyMsgUpdate();
    MsgBuf = "A";
    form.xMyMsgUpdate();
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
    EXPECT_EQ(form.History()[1], std::string(160, 'x'));
  });
  EXPECT_EQ(HistoryPanelWidths(545).newest, 272);
  EXPECT_EQ(HistoryPanelWidths(545).older, 136);
}

TEST_F(MainFormTest, TheRegisterItemsActOnlyWhileTheClubRegisterIsOpen) {
  FakeView view;
  ScopedViewScript<TERegFormDlg> user([](TERegFormDlg&) { ADD_FAILURE() << "no register"; });
  Run(view, [&](TVorpMainForm& form) {
    form.EnableRegisterItems(false);  // as while no club register is open
    const std::string before = form.History()[0];
    form.BaseCommandChosen("etikettMenu");  // not allowed: disabled
    EXPECT_FALSE(form.BaseState("etikettMenu").enabled);
    EXPECT_EQ(form.History()[0], before);
    EXPECT_EQ(view.closes, 0);
    form.EnableRegisterItems(true);
    EXPECT_TRUE(form.BaseState("xregister1").enabled);
    for (const char* item : {"plusgiroMenu", "postgiroMenu", "bankgiroMenu", "etikettMenu"}) {
      EXPECT_TRUE(form.BaseState(item).allowed) << item;
      EXPECT_TRUE(form.BaseState(item).enabled) << item;
    }
    // Without the engine no record file opens: a status text, no window.
    form.BaseCommandChosen("etikettMenu");
    EXPECT_EQ(form.History()[0], "fel med Etikettfilerna");
    form.BaseCommandChosen("bankgiroMenu");
    EXPECT_EQ(form.History()[0], "fel med girofilerna");
    form.EnableRegisterItems(false);
    EXPECT_FALSE(form.BaseState("xregister1").enabled);
    EXPECT_FALSE(form.BaseState("etikettMenu").allowed);
    form.BaseCommandChosen("quitbutton");
    EXPECT_EQ(view.closes, 1);
  });
  EXPECT_EQ(user.shown, 0u);
}

// Each "xregister" item opens its register on its file in the data folder.
TEST_F(MainFormTest, EachRegisterItemOpensItsRegister) {
  FakeView view;
  ASSERT_EQ(isam::InitIsam(0, 200), 200);
  std::vector<std::string> shown;
  ScopedViewScript<TERegFormDlg> user([&](TERegFormDlg& reg) {
    std::string what = reg.Caption;
    if (const auto* giro = dynamic_cast<const TEGiroRegForm*>(&reg))
      what += " " + GiroFileName(giro->girokd) + std::to_string(static_cast<int>(giro->girokd));
    shown.push_back(what);
  });
  Run(view, [&](TVorpMainForm& form) {
    form.EnableRegisterItems(true);
    for (const char* item : {"plusgiroMenu", "postgiroMenu", "bankgiroMenu", "etikettMenu"})
      form.BaseCommandChosen(item);
    EXPECT_FALSE(GiroFileOpen());
    EXPECT_FALSE(LabelFileOpen());
  });
  isam::ResetEngineForTests();
  EXPECT_EQ(shown, (std::vector<std::string>{"giroregister giroP0", "giroregister giroP1", "giroregister giroB3",
                                             "etikettegister"}));
}

TEST_F(MainFormTest, DataFolderChosenIsStoredWithoutOneTrailingSeparator) {
  FakeView view;
  const struct {
    std::string answer;  // "" : Cancel
    std::string data_dir;
  } cases[] = {
      {"/home/anna/klubb/", "/home/anna/klubb"},
      {"/home/anna/klubb\\", "/home/anna/klubb"},
      {"/home/anna/klubb//", "/home/anna/klubb/"},  // only one goes
      {"/", "/"},
      {"", "/start"},  // Cancel leaves it
  };
  Run(view, [&](TVorpMainForm& form) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.answer);
      Konfig.DataDir.assign("/start");
      services_.folders.answers = {c.answer};
      const int shows = view.shows;
      form.BaseCommandChosen("buttonDataLib");
      EXPECT_EQ(Konfig.DataDir.str(), c.data_dir);
      EXPECT_EQ(form.DataDirText(), c.data_dir);
      EXPECT_GT(view.shows, shows);  // the panels show it
    }
    ASSERT_EQ(services_.folders.asked.size(), 5u);
    EXPECT_EQ(services_.folders.asked[0].caption, W("Välj bibliotek"));
    EXPECT_EQ(services_.folders.asked[0].folder, "/start");
    EXPECT_EQ(services_.folders.asked[0].owner, view.Handle());
  });
}

TEST_F(MainFormTest, AFolderLongerThanAStoredPathIsRefusedNotCut) {
  FakeView view;
  Run(view, [&](TVorpMainForm& form) {
    Konfig.DataDir.assign("/start");
    services_.folders.answers = {"/" + std::string(1100, 'a')};
    form.buttonDataLibClick();
    EXPECT_EQ(Konfig.DataDir.str(), "/start");
    EXPECT_EQ(MsgBuf.str(), W("Bibliotekets namn är längre än 1024 tecken: välj ett annat bibliotek"));
    EXPECT_EQ(services_.beep.beeps.size(), 1u);
  });
}

TEST_F(MainFormTest, InfoShowsOneOfTheTwoAboutBoxesByChance) {
  FakeView view;
  ScopedViewScript<TAboutBox> about([](TAboutBox& b) { b.OKButtonClick(); });
  ScopedViewScript<TAboutBoxX> maker([](TAboutBoxX& b) { b.FormClick(); });
  random_.values = {0, 1, 1};
  Run(view, [&](TVorpMainForm& form) {
    random_.asked.clear();
    for (int i = 0; i < 3; ++i) form.BaseCommandChosen("infobutton");
  });
  EXPECT_EQ(about.shown, 1u);
  EXPECT_EQ(maker.shown, 2u);
  EXPECT_EQ(random_.asked, (std::vector<int>{2, 2, 2}));
}

TEST_F(MainFormTest, ALinkLabelIsThereExactlyWhenItsLinkIsSetAndNoneLeadsToAPlaceholder) {
  FakeView view;
  Run(view, [&](TVorpMainForm& form) {
    for (const char* label : {"Label1", "Label2", "Label5"}) {
      const std::string target = TVorpMainForm::LinkTarget(label);
      EXPECT_EQ(form.BaseState(label).shown, !target.empty()) << label;
      EXPECT_EQ(form.BaseState(label).enabled, !target.empty()) << label;
      EXPECT_EQ(target.find("example"), std::string::npos) << label << ": " << target;
      if (target.empty()) {
        // Not there: choosing it (as a stale event would) opens nothing.
        form.BaseCommandChosen(label);
        EXPECT_TRUE(services_.urls.opened.empty()) << label;
        EXPECT_TRUE(services_.beep.beeps.empty()) << label;
      }
    }
  });
}

TEST_F(MainFormTest, TheManualOpensTheUsersGuideOfTheTreeAndARefusalBeeps) {
  FakeView view;
  Run(view, [&](TVorpMainForm& form) {
    const std::string guide = TVorpMainForm::LinkTarget("Label5");
    ASSERT_EQ(guide, UserGuidePath());
    // The tests run beside the tree they were built from, which holds it.
    ASSERT_FALSE(guide.empty());
    EXPECT_NE(test::ReadFile(guide).find("user's guide"), std::string::npos) << guide;
    EXPECT_TRUE(form.BaseState("Label5").shown);
    form.BaseCommandChosen("Label5");
    ASSERT_EQ(services_.programs.started.size(), 1u);
    EXPECT_EQ(services_.programs.started[0].program, "xdg-open");
    EXPECT_EQ(services_.programs.started[0].args, std::vector<std::string>{guide});
    EXPECT_TRUE(services_.beep.beeps.empty());
    services_.programs.answers = {exec::kFileNotFound};  // no desktop to open it
    form.BaseCommandChosen("Label5");
    EXPECT_EQ(services_.beep.beeps.size(), 1u);

    const int before = services_.cursor.Get();
    form.LinkEnter("Label5");
    EXPECT_EQ(form.BaseState("Label5").font_colour, colour::kMaroon);
    EXPECT_EQ(services_.cursor.Get(), cursor::kHandPoint);
    form.LinkLeave("Label5");
    EXPECT_EQ(form.BaseState("Label5").font_colour, colour::kLink);
    EXPECT_EQ(services_.cursor.Get(), before);
    form.LinkEnter("infobutton");  // not a link: nothing
    EXPECT_EQ(services_.cursor.Get(), before);
  });
}

TEST(UserGuidePlaces, BesideTheProgramFirstThenTheSourceTree) {
  const std::vector<std::string> places = UserGuidePlaces();
  ASSERT_EQ(places.size(), 2u);
  EXPECT_TRUE(places[0].ends_with("/tests/forms/userguide.md")) << places[0];  // beside this test program
  EXPECT_TRUE(places[1].ends_with("/docs/userguide.md")) << places[1];
  test::TempDir dir;
  const std::string beside = dir.File("bin/userguide.md"), tree = dir.File("src/docs/userguide.md");
  std::filesystem::create_directories(dir.File("bin"));
  std::filesystem::create_directories(dir.File("src/docs"));
  EXPECT_EQ(FirstFile({beside, tree}), "");  // neither: no manual
  test::WriteFile(tree, "# guide\n");
  EXPECT_EQ(FirstFile({beside, tree}), tree);
  test::WriteFile(beside, "# guide\n");
  EXPECT_EQ(FirstFile({beside, tree}), beside);
  std::filesystem::remove(beside);
  std::filesystem::create_directories(beside);  // a folder of that name is no guide
  EXPECT_EQ(FirstFile({beside, tree}), tree);
}

// The footer of a new configuration's printout set-ups: the program's name,
// and the club's site and mail address where its publishing settings give
// them; a configuration already stored keeps its own.
TEST_F(MainFormTest, ANewConfigurationsFooterNamesTheClubsAddressesFromItsPublishingSettings) {
  FakeView view;
  Run(view, [&](TVorpMainForm&) { EXPECT_EQ(CurPrEnv.Footer.str(), "Vorp medlemsregister"); });
  std::filesystem::remove(KonfigFile());
  test::WriteFile(dir_.path() + "/config/Vorp/publicering.ini",
                  "[PAGES]\nlink=https://www.orion.se/\nlink_text=Orions hemsida\nmail=kansli@orion.se\n");
  Run(view, [&](TVorpMainForm&) {
    EXPECT_EQ(CurPrEnv.Footer.str(), "Vorp medlemsregister - www.orion.se - kansli@orion.se");
  });
  // The stored set-ups keep that footer when the settings change.
  test::WriteFile(dir_.path() + "/config/Vorp/publicering.ini", "[PAGES]\nlink=https://www.annan.se/\n");
  Run(view, [&](TVorpMainForm&) {
    EXPECT_EQ(CurPrEnv.Footer.str(), "Vorp medlemsregister - www.orion.se - kansli@orion.se");
  });
}

// The editor: the configured one, then the desktop's editor for text files;
// what a refusal puts into the history.
TEST_F(MainFormTest, EditorRefusalsNameTheirReasonAndTheProgram) {
  const struct {
    const char* configured;         // MEDL_EDITOR; nullptr: not set
    std::vector<int> answers;       // of the starts, in order
    const char* desktop;            // the desktop's editor; "" none
    std::string history;            // "" : started, nothing shown
    std::size_t starts;
  } cases[] = {
      {"mousepad --new", {exec::kStarted}, "gedit", "", 1},
      {nullptr, {exec::kStarted}, "gedit", "", 1},
      {"vorpedit", {exec::kFileNotFound, exec::kStarted}, "gedit", "", 2},
      {"vorpedit", {exec::kPathNotFound, exec::kFileNotFound}, "gedit",
       "winexecfel: The specified file was not found.\"gedit\"", 2},
      {"vorpedit", {exec::kFileNotFound, exec::kPathNotFound}, "gedit",
       "winexecfel: The specified path was not found.\"gedit\"", 2},
      {"vorpedit", {exec::kFileNotFound, exec::kBadFormat}, "gedit",
       "winexecfel: The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).\"gedit\"", 2},
      {"vorpedit", {exec::kFileNotFound, 5}, "gedit", W("winexecfel: okänt fel nummer 005\"gedit\""), 2},
      {"vorpedit", {exec::kFileNotFound, exec::kOutOfResources}, "gedit",
       "winexecfel: The system is out of memory or resources.\"gedit\"", 2},
      {nullptr, {}, "", "winexecfel: The specified file was not found.\"text/plain\"", 0},
      {"vorpedit", {exec::kBadFormat}, "gedit",
       "winexecfel: The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).\"vorpedit\"", 1},
      {"vorpedit", {exec::kOutOfResources}, "gedit",
       "winexecfel: The system is out of memory or resources.\"vorpedit\"", 1},
      {"vorpedit", {5}, "gedit", W("winexecfel: okänt fel nummer 5\"vorpedit\""), 1},
  };
  FakeView view;
  Run(view, [&](TVorpMainForm& form) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.history);
      if (c.configured) ::setenv("MEDL_EDITOR", c.configured, 1);
      else ::unsetenv("MEDL_EDITOR");
      services_.programs.answers.assign(c.answers.begin(), c.answers.end());
      services_.programs.started.clear();
      services_.programs.editor = c.desktop;
      services_.beep.beeps.clear();
      form.doStatusBar("tidigare");
      form.BaseCommandChosen("editbutton");
      EXPECT_EQ(services_.programs.started.size(), c.starts);
      EXPECT_EQ(form.History()[0], c.history.empty() ? "tidigare" : c.history);
      EXPECT_EQ(services_.beep.beeps.size(), c.history.empty() ? 0u : 1u);
    }
  });
  ::unsetenv("MEDL_EDITOR");
  ASSERT_FALSE(services_.programs.started.empty());
}

TEST_F(MainFormTest, TheConfiguredEditorIsStartedWithItsArgumentsWithoutAShell) {
  FakeView view;
  ::setenv("MEDL_EDITOR", "mousepad --disable-server  'a b'", 1);
  Run(view, [&](TVorpMainForm& form) { form.editbuttonClick(); });
  ::unsetenv("MEDL_EDITOR");
  ASSERT_EQ(services_.programs.started.size(), 1u);
  EXPECT_EQ(services_.programs.started[0].program, "mousepad");
  // Words are parted at blanks only: quotes are no shell's.
  EXPECT_EQ(services_.programs.started[0].args, (std::vector<std::string>{"--disable-server", "'a", "b'"}));
}

}  // namespace
}  // namespace medl
