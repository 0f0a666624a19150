// The printer set-up dialog as the settings dialog's "skrivare" buttons
// open it (ChoosePrinter): it starts from the set-up's printer, paper and
// orientation, another printer keeps them unless it does not take the
// paper, and the set-up gets what the dialog showed at OK.
#include "forms/settings/eprintersetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/printers.h"
#include "base/prsetup.h"
#include "forms/bases/emodal.h"
#include "forms/settings/choosers.h"
#include "forms/settings/ekonfig32.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

// SetUp installs the scripted printers and the dialog chooser that ChoosePrinter uses; TearDown
// removes both.
class PrinterSetupDlgTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    MakeMachine();
    SetPrinters(&printers);
    SetPrinterChooser(&chooser);
  }
  // Three printers, the first the default; the label printer's driver names
  // two papers, A4 its own.
  void MakeMachine() {
    printers = ScriptedPrinters();
    printers.printers = {ScriptedPrinters::Printer("Kontor"), ScriptedPrinters::Printer("Kansliet"),
                         ScriptedPrinters::Printer("Etiketter")};
    printers.default_index = 0;
    // Only this printer has a paper list: Letter with id 1 at index 0 and A4 with id 9 at index 1,
    // with A4 named as its default.
    printers.papers["Etiketter"] = {{{1, "Letter"}, {9, "A4"}}, false, devmode::kPaperA4};
  }
  void TearDown() override {
    SetPrinterChooser(nullptr);
    SetPrinters(nullptr);
  }

  // The giro slips' set-up: DL, landscape, on "Kontor".
  static PrinterSetupRec SlipSetup() {
    PrinterSetupRec s;
    s.Valid = 1;
    s.Device = "Kontor";
    s.DevMode = MakeDevMode("Kontor", devmode::kLandscape, devmode::kPaperDlEnvelope);
    return s;
  }
  // A name that is not listed yields the list's size, one past the last valid index.
  static int IndexOf(const TPrinterSetupDlg& d, const std::string& name) {
    const auto& names = d.PrinterNames();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  }
  // Reports 0 when no paper is selected, that is, when the index is negative; otherwise it reports
  // the id of the shown paper.
  static std::int16_t ShownPaper(const TPrinterSetupDlg& d) {
    return d.PaperIndex() < 0 ? 0 : d.Papers()[static_cast<std::size_t>(d.PaperIndex())].id;
  }

  ScopedTestServices services;
  ScriptedPrinters printers;
  DialogPrinterChooser chooser;
  // Passed to each ChoosePrinter call as its owner.
  int owner_token = 0;
};

TEST_F(PrinterSetupDlgTest, AnotherPrinterKeepsTheSetUpsPaperAndOrientation) {
  PrinterSetupRec setup = SlipSetup();
  // The script runs on the dialog once it shows, and `shown` counts how often that happened.
  ScopedViewScript<TPrinterSetupDlg> user([](TPrinterSetupDlg& d) {
    EXPECT_EQ(d.PrinterNames(), (std::vector<std::string>{"Kontor", "Kansliet", "Etiketter"}));
    EXPECT_EQ(d.PrinterIndex(), 0);
    EXPECT_EQ(ShownPaper(d), devmode::kPaperDlEnvelope);
    EXPECT_TRUE(d.Landscape());
    // Moving from Kontor to Kansliet keeps DL and landscape with no status message, because
    // Kansliet takes that paper.
    d.PrinterChange(IndexOf(d, "Kansliet"));
    EXPECT_EQ(ShownPaper(d), devmode::kPaperDlEnvelope);
    EXPECT_TRUE(d.Landscape());
    EXPECT_EQ(d.StatusText(), "");
    d.BitBtn1Click();
  });
  // OK makes ChoosePrinter return true and write the shown printer, paper and orientation into the
  // set-up.
  ASSERT_TRUE(ChoosePrinter(setup, &owner_token));
  EXPECT_EQ(user.shown, 1u);
  EXPECT_EQ(setup.Device.str(), "Kansliet");
  EXPECT_EQ(setup.PaperSize(), devmode::kPaperDlEnvelope);
  EXPECT_EQ(setup.Orientation(), devmode::kLandscape);
  std::string driver, device, port;
  // DevNames is updated too, so the device unpacked from it must match the new printer.
  UnpackDevNames(setup.DevNames.data(), setup.DevNames.size(), driver, device, port);
  EXPECT_EQ(device, "Kansliet");
}

TEST_F(PrinterSetupDlgTest, APrinterThatDoesNotTakeThePaperSaysSoAndTheSetUpGetsWhatWasShown) {
  struct Case {
    const char* what;
    std::function<void(TPrinterSetupDlg&)> user;
    std::int16_t paper, orientation;
  } cases[] = {
      {"its own paper taken",
       [](TPrinterSetupDlg& d) {
         // Etiketter does not take DL, so the dialog falls back to its default A4, lists only its
         // two papers and says why in the status line, while landscape is kept.
         d.PrinterChange(IndexOf(d, "Etiketter"));
         EXPECT_EQ(ShownPaper(d), devmode::kPaperA4);
         EXPECT_EQ(d.Papers().size(), 2u) << "only the papers its driver names";
         EXPECT_EQ(d.StatusText(), W("Skrivaren \"Etiketter\" tar inte papperet \"Envelope DL\": utskrifterna blir "
                                     "på \"A4\""));
         d.BitBtn1Click();
       },
       devmode::kPaperA4, devmode::kLandscape},
      {"another paper and orientation chosen",
       [](TPrinterSetupDlg& d) {
         d.PrinterChange(IndexOf(d, "Etiketter"));
         // Picking index 0 selects Letter, id 1, and clears the message; OrientationChange(false)
         // turns the page to portrait, so the case expects paper 1 in portrait.
         d.PaperChange(0);
         EXPECT_EQ(d.StatusText(), "");
         d.OrientationChange(false);
         d.BitBtn1Click();
       },
       1, devmode::kPortrait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrinterSetupRec setup = SlipSetup();
    ScopedViewScript<TPrinterSetupDlg> user(c.user);
    ASSERT_TRUE(ChoosePrinter(setup, &owner_token));
    // Both cases store Etiketter, but the paper and orientation come from what each script left
    // shown.
    EXPECT_EQ(setup.Device.str(), "Etiketter");
    EXPECT_EQ(setup.PaperSize(), c.paper);
    EXPECT_EQ(setup.Orientation(), c.orientation);
  }
}

// The paths on which the set-up's paper was lost: a printer without it and
// back, the set-up's printer gone from the machine, and a print server that
// does not answer (only the PDF printer is listed). Each starts from the
// set-up's DL landscape, comes back to it on every printer that takes it,
// and stores at OK what was shown.
TEST_F(PrinterSetupDlgTest, EveryPathStartsFromTheSetUpsPaperAndComesBackToItWhereAPrinterTakesIt) {
  const std::string dl_refused =
      W("Skrivaren \"Etiketter\" tar inte papperet \"Envelope DL\": utskrifterna blir på \"A4\"");
  struct Case {
    const char* what;
    const char* setup_printer;
    std::function<void(ScriptedPrinters&)> machine;
    std::function<void(TPrinterSetupDlg&)> user;
    const char* stored_printer;
    std::int16_t stored_paper;
  } cases[] = {
      {"to a printer without DL and back", "Kontor", [](ScriptedPrinters&) {},
       [&](TPrinterSetupDlg& d) {
         // After A4 is forced on Etiketter, going back to Kontor shows DL again. A second trip
         // through Etiketter to Kansliet also returns to DL, so the set-up's paper is not replaced
         // by a fallback.
         d.PrinterChange(IndexOf(d, "Etiketter"));
         EXPECT_EQ(ShownPaper(d), devmode::kPaperA4);
         EXPECT_EQ(d.StatusText(), dl_refused);
         d.PrinterChange(IndexOf(d, "Kontor"));
         EXPECT_EQ(ShownPaper(d), devmode::kPaperDlEnvelope);
         EXPECT_EQ(d.StatusText(), "");
         d.PrinterChange(IndexOf(d, "Etiketter"));
         d.PrinterChange(IndexOf(d, "Kansliet"));
         EXPECT_EQ(ShownPaper(d), devmode::kPaperDlEnvelope) << "another printer that takes it";
         EXPECT_TRUE(d.Landscape());
         d.BitBtn1Click();
       },
       "Kansliet", devmode::kPaperDlEnvelope},
      {"its printer gone, the default takes DL", "Borta",
       [](ScriptedPrinters& p) { p.default_index = 1; },
       [&](TPrinterSetupDlg& d) {
         // With the set-up's printer absent, the dialog starts on the machine's default, here
         // index 1, and keeps DL because Kansliet takes it.
         EXPECT_EQ(d.PrinterIndex(), IndexOf(d, "Kansliet"));
         EXPECT_EQ(ShownPaper(d), devmode::kPaperDlEnvelope);
         EXPECT_TRUE(d.Landscape());
         EXPECT_EQ(d.StatusText(), "");
         d.BitBtn1Click();
       },
       "Kansliet", devmode::kPaperDlEnvelope},
      {"its printer gone, the default without DL", "Borta",
       [](ScriptedPrinters& p) { p.default_index = 2; },
       [&](TPrinterSetupDlg& d) {
         EXPECT_EQ(d.PrinterIndex(), IndexOf(d, "Etiketter"));
         EXPECT_EQ(ShownPaper(d), devmode::kPaperA4);
         EXPECT_TRUE(d.Landscape());
         EXPECT_EQ(d.StatusText(), dl_refused);
         // Even when the start is an A4 fallback, moving to a printer that takes DL restores it
         // and clears the message.
         d.PrinterChange(IndexOf(d, "Kontor"));
         EXPECT_EQ(ShownPaper(d), devmode::kPaperDlEnvelope);
         EXPECT_EQ(d.StatusText(), "");
         d.BitBtn1Click();
       },
       "Kontor", devmode::kPaperDlEnvelope},
      {"its printer gone, OK on a default without DL", "Borta",
       [](ScriptedPrinters& p) { p.default_index = 2; },
       [](TPrinterSetupDlg& d) { d.BitBtn1Click(); }, "Etiketter", devmode::kPaperA4},
      {"its printer gone, no default to be had", "Borta",
       [](ScriptedPrinters& p) {
         // With no default, index -1, the appended PDF printer is the one selected, and DL is
         // kept.
         p.printers.push_back(ScriptedPrinters::Printer(kPdfPrinterName));
         p.default_index = -1;
       },
       [&](TPrinterSetupDlg& d) {
         EXPECT_EQ(d.PrinterIndex(), IndexOf(d, kPdfPrinterName));
         EXPECT_EQ(ShownPaper(d), devmode::kPaperDlEnvelope);
         EXPECT_TRUE(d.Landscape());
         d.BitBtn1Click();
       },
       kPdfPrinterName, devmode::kPaperDlEnvelope},
      {"the print server silent: only the PDF printer", "Kontor",
       [](ScriptedPrinters& p) {
         p.printers = {ScriptedPrinters::Printer(kPdfPrinterName)};
         p.default_index = 0;
         // Marks the server as unreachable while listing only the PDF printer; the dialog still
         // shows DL and landscape with no status message.
         p.unreachable = W("utskriftsservern svarar inte (Connection refused)");
       },
       [&](TPrinterSetupDlg& d) {
         EXPECT_EQ(d.PrinterNames(), std::vector<std::string>{kPdfPrinterName});
         EXPECT_EQ(ShownPaper(d), devmode::kPaperDlEnvelope);
         EXPECT_TRUE(d.Landscape());
         EXPECT_EQ(d.StatusText(), "");
         d.BitBtn1Click();
       },
       kPdfPrinterName, devmode::kPaperDlEnvelope},
      {"a paper the user chose is the one it comes back to", "Kontor", [](ScriptedPrinters&) {},
       [&](TPrinterSetupDlg& d) {
         d.PrinterChange(IndexOf(d, "Etiketter"));
         // Once the user picks Letter, it becomes the paper carried to the next printer, so
         // Kansliet shows id 1, not DL.
         d.PaperChange(0);  // Letter
         d.PrinterChange(IndexOf(d, "Kansliet"));
         EXPECT_EQ(ShownPaper(d), 1);
         EXPECT_EQ(d.StatusText(), "");
         d.BitBtn1Click();
       },
       "Kansliet", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The machine is rebuilt for each case, so one case's edits to the printer list or default do
    // not carry into the next.
    MakeMachine();
    c.machine(printers);
    PrinterSetupRec setup = SlipSetup();
    setup.Device = c.setup_printer;
    ScopedViewScript<TPrinterSetupDlg> user(c.user);
    ASSERT_TRUE(ChoosePrinter(setup, &owner_token));
    EXPECT_EQ(user.shown, 1u);
    EXPECT_EQ(setup.Device.str(), c.stored_printer);
    EXPECT_EQ(setup.PaperSize(), c.stored_paper);
    // Every case keeps landscape, since no script changes the orientation.
    EXPECT_EQ(setup.Orientation(), devmode::kLandscape);
  }
}

TEST_F(PrinterSetupDlgTest, CancelKeepsTheSetUpAndAPrinterGoneAtOkIsToldWithTheDialogLeftOpen) {
  PrinterSetupRec setup = SlipSetup();
  {
    ScopedViewScript<TPrinterSetupDlg> user([](TPrinterSetupDlg& d) {
      d.PrinterChange(2);
      d.BitBtn2Click();
    });
    // Cancel makes ChoosePrinter return false and leaves the set-up's printer and paper as they
    // were, despite the printer change.
    EXPECT_FALSE(ChoosePrinter(setup, &owner_token));
    EXPECT_EQ(setup.Device.str(), "Kontor");
    EXPECT_EQ(setup.PaperSize(), devmode::kPaperDlEnvelope);
  }
  ScopedViewScript<TPrinterSetupDlg> user([this](TPrinterSetupDlg& d) {
    d.PrinterChange(IndexOf(d, "Kansliet"));
    // Removing Kansliet from the list while the dialog is open makes the OK that follows refuse
    // it: the dialog stays open, the status line explains and a single beep sounds.
    printers.printers.erase(printers.printers.begin() + 1);  // removed while the dialog shows
    d.BitBtn1Click();
    EXPECT_EQ(d.ModalResult(), mr::kNone) << "still open";
    EXPECT_EQ(d.StatusText(), W("Skrivaren \"Kansliet\" finns inte längre: välj en annan"));
    EXPECT_EQ(services.beep.beeps.size(), 1u);
    // Index 0 is still Kontor after the removal, so the second OK stores the original printer with
    // DL and landscape.
    d.PrinterChange(0);
    d.BitBtn1Click();
  });
  ASSERT_TRUE(ChoosePrinter(setup, &owner_token));
  EXPECT_EQ(setup.Device.str(), "Kontor");
  EXPECT_EQ(setup.PaperSize(), devmode::kPaperDlEnvelope);
  EXPECT_EQ(setup.Orientation(), devmode::kLandscape);
}

TEST_F(PrinterSetupDlgTest, APrinterWhoseNameTheSetUpCannotHoldIsNotStored) {
  const std::string held(80, 'K');
  // The longer name is 80 + 9 = 89 characters, past the 80 the set-up can hold, while `held` is
  // exactly 80.
  const std::string longer = held + "ansliet-2";
  printers.printers.push_back(ScriptedPrinters::Printer(held));
  printers.printers.push_back(ScriptedPrinters::Printer(longer));
  PrinterSetupRec setup = SlipSetup();
  ScopedViewScript<TPrinterSetupDlg> user([&](TPrinterSetupDlg& d) {
    d.PrinterChange(IndexOf(d, longer));
    // OK on the 89-character name keeps the dialog open with an explaining status line and one
    // beep; choosing the 80-character printer then succeeds and stores the name whole.
    d.BitBtn1Click();
    EXPECT_EQ(d.ModalResult(), mr::kNone) << "still open";
    EXPECT_EQ(d.StatusText(), W("Skrivaren \"") + longer +
                                  W("\" har ett namn på mer än 80 tecken, som inställningen inte kan hålla: välj en "
                                    "annan"));
    EXPECT_EQ(services.beep.beeps.size(), 1u);
    d.PrinterChange(IndexOf(d, held));
    d.BitBtn1Click();
  });
  ASSERT_TRUE(ChoosePrinter(setup, &owner_token));
  EXPECT_EQ(setup.Device.str(), held) << "a name of 80 is held whole";
  EXPECT_EQ(setup.PaperSize(), devmode::kPaperDlEnvelope);
}

}  // namespace
}  // namespace medl
