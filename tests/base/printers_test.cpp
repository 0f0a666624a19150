/*
 * Tests the printer helpers against ScriptedPrinters, a scripted printing system that each test
 * installs through SetPrinters, while ScopedTestServices records the message boxes shown.
 * getdefdevmode fills a PrinterSetupRec from the default printer. Setdefdevmode and
 * SelectSetupPrinter hand a set-up's printer to the system, which lists it in selected or, if it
 * does not know the device, in refused. gettheprinter reads the current printer back into a
 * set-up. Failures leave their text in MsgBuf.
 */
#include "base/printers.h"

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/services.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

using namespace coding;

class PrintersTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    SetPrinters(&printers);
  }
  // Resetting to nullptr keeps later tests from reaching the fixture's printers after the fixture
  // is destroyed.
  void TearDown() override { SetPrinters(nullptr); }
  ScopedTestServices services;
  ScriptedPrinters printers;
};

// A device with the stated driver-data size and as many bytes as given.
PrinterDevice WithDriverData(std::uint16_t stated, std::size_t given) {
  PrinterDevice d = ScriptedPrinters::Printer("Laser", devmode::kPaperA4, devmode::kLandscape);
  // The stated size goes into the devmode's driver-extra field, and the given bytes 1, 2, 3 … are
  // appended after it, so the two counts can disagree.
  PutU16(d.devmode.data() + devmode::kDriverExtraAt, stated);
  for (std::size_t i = 0; i < given; ++i) d.devmode.push_back(static_cast<std::uint8_t>(i + 1));
  return d;
}

TEST_F(PrintersTest, DefaultPrinterWithItsDriverDataBounded) {
  struct Case {
    std::uint16_t stated;
    std::size_t given;
    std::uint16_t kept;
    bool message;
  };
  // The kept amount is the smaller of the stated and given sizes. A stated 8194, past 8193, keeps
  // nothing and shows exactly one message box.
  const Case cases[] = {
      {0, 0, 0, false},
      {100, 100, 100, false},
      {100, 10, 10, false},  // fewer bytes than stated
      {8193, 8193, 8193, false},
      {8194, 8194, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stated);
    printers.printers = {WithDriverData(c.stated, c.given)};
    services.boxes.shown.clear();
    PrinterSetupRec setup;
    // The 0xEE fill shows that the byte just past the kept data is cleared. The first byte is then
    // either 1, copied from the device, or 0.
    setup.DriverData.fill(0xEE);
    ASSERT_TRUE(getdefdevmode(setup));
    EXPECT_EQ(setup.Valid, 1);
    EXPECT_EQ(setup.DriverExtra(), c.kept);
    EXPECT_EQ(setup.DriverData[0], c.kept ? 1 : 0);
    EXPECT_EQ(setup.DriverData[c.kept], 0);
    EXPECT_EQ(setup.Orientation(), devmode::kLandscape);
    EXPECT_EQ(setup.Device.str(), "Laser");
    EXPECT_EQ(setup.Driver.str(), "Laser driver");
    std::string drv, dev, port;
    UnpackDevNames(setup.DevNames.data(), setup.DevNames.size(), drv, dev, port);
    EXPECT_EQ(dev, "Laser");
    EXPECT_EQ(port, "Laser port");
    EXPECT_NE(setup.PageSetupFlags() & pagesetup::kInHundredthsOfMillimetres, 0u);
    if (c.message) {
      ASSERT_EQ(services.boxes.shown.size(), 1u);
      EXPECT_EQ(services.boxes.shown[0].text, W("glodefs:skrivardrivrutinens storlek är för stor  8194 [ 8193]"));
    } else {
      EXPECT_TRUE(services.boxes.shown.empty());
    }
  }
  // With no default printer, getdefdevmode fails, leaves its error text in MsgBuf and keeps Valid
  // at 0.
  printers.default_index = -1;
  PrinterSetupRec setup;
  EXPECT_FALSE(getdefdevmode(setup));
  EXPECT_EQ(MsgBuf.str(), "pagesetupdlg error: 4107");
  EXPECT_EQ(setup.Valid, 0);
}

TEST_F(PrintersTest, SelectingASetUpsPrinter) {
  printers.printers = {ScriptedPrinters::Printer("Kontor"), ScriptedPrinters::Printer("Hall")};
  PrinterSetupRec setup;
  // A fresh set-up, before Valid is set, is refused with a message, and nothing is selected.
  EXPECT_FALSE(Setdefdevmode(setup));
  EXPECT_EQ(MsgBuf.str(), "Error! Kan ej finna default skrivare.");
  EXPECT_TRUE(printers.selected.empty());

  setup.Valid = 1;
  setup.Device = "Hall";
  setup.Driver = "drv";
  setup.Port = "lpt";
  setup.DevMode = MakeDevMode("Hall", devmode::kLandscape, devmode::kPaperDlEnvelope);
  // The 60000 is clamped when handed over, so the devmode passed on has kSize plus kMaxDriverData
  // bytes and states kMaxDriverData.
  setup.SetDriverExtra(60000);  // from a damaged file
  ASSERT_TRUE(Setdefdevmode(setup));
  ASSERT_EQ(printers.selected.size(), 1u);
  const PrinterDevice& chosen = printers.selected[0];
  EXPECT_EQ(chosen.device, "Hall");
  EXPECT_EQ(chosen.driver, "drv");
  EXPECT_EQ(chosen.port, "lpt");
  ASSERT_EQ(chosen.devmode.size(), devmode::kSize + devmode::kMaxDriverData);
  EXPECT_EQ(GetU16(chosen.devmode.data() + devmode::kDriverExtraAt), devmode::kMaxDriverData);
  EXPECT_EQ(GetI16(chosen.devmode.data() + devmode::kPaperSizeAt), devmode::kPaperDlEnvelope);

  // Only the device name is handed over for a printout set-up.
  ASSERT_TRUE(SelectSetupPrinter(setup));
  EXPECT_EQ(printers.selected.back().driver, "");
  EXPECT_EQ(printers.selected.back().port, "");

  // The current printer comes back into a set-up.
  PrinterSetupRec current;
  // The printer selected last comes back together with its orientation.
  ASSERT_TRUE(gettheprinter(current));
  EXPECT_EQ(current.Device.str(), "Hall");
  EXPECT_EQ(current.Valid, 1);
  EXPECT_EQ(current.Orientation(), devmode::kLandscape);

  // A device the scripted system does not know is refused, and its name is recorded.
  setup.Device = "Borta";
  EXPECT_FALSE(SelectSetupPrinter(setup));
  EXPECT_EQ(printers.refused.back(), "Borta");
}

TEST_F(PrintersTest, WithoutAPrintingSystemThereIsThePdfPrinter) {
  // With no printing system installed, Printers() offers only the PDF printer, which is also the
  // default and the only device a set-up can select.
  SetPrinters(nullptr);
  EXPECT_EQ(Printers().PrinterNames(), std::vector<std::string>{kPdfPrinterName});
  PrinterSetupRec setup;
  ASSERT_TRUE(getdefdevmode(setup));
  EXPECT_EQ(setup.Device.str(), kPdfPrinterName);
  EXPECT_TRUE(SelectSetupPrinter(setup));
  setup.Device = "Kontor";
  EXPECT_FALSE(SelectSetupPrinter(setup));
}

}  // namespace
}  // namespace medl
