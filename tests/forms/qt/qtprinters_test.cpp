/*
 * Tests of the Qt printer layer. The PDF printer is always listed and can be selected. A chosen
 * printer's device mode (orientation and paper) is carried into a QPrinter, and painting to it
 * writes a PDF file. A stored printer set-up goes into a QPrinter and comes back out with its own
 * fields intact. The configuration keeps its printer across a stop and a start, and page margins
 * are read in either unit a page set-up may name.
 */
#include "forms/qt/qtprinters.h"

#include <QApplication>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>

#include <unistd.h>

#include <gtest/gtest.h>

#include "base/coding.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::App;
using namespace coding;

class QtPrintersTest : public test::ProcessTest {
 protected:
  // A QApplication must exist before any QPrinter or QPainter is made.
  void SetUp() override { App(); }
  ScopedTestServices services;
  test::TempDir dir;
};

// Device mode bytes for the PDF printer, copied into the byte vector a PrinterDevice carries to
// SelectPrinter.
std::vector<std::uint8_t> DevMode(std::int16_t orientation, std::int16_t paper) {
  auto dm = MakeDevMode(kPdfPrinterName, orientation, paper);
  return {dm.begin(), dm.end()};
}

TEST_F(QtPrintersTest, ThePdfPrinterAlwaysExistsAndPrints) {
  QtPrinters printers;
  const auto names = printers.PrinterNames();
  // The PDF printer is listed last, after any printers of the machine.
  EXPECT_EQ(names.back(), kPdfPrinterName);
  PrinterDevice def;
  int error = -1;
  ASSERT_TRUE(printers.DefaultPrinter(def, error));
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(def.device.empty());
  // A name no printer has is refused.
  EXPECT_FALSE(printers.SelectPrinter({"Ingen s\xE5" "dan skrivare", "", "", {}}));

  ASSERT_TRUE(printers.SelectPrinter({kPdfPrinterName, "", "", DevMode(devmode::kLandscape, devmode::kPaperDlEnvelope)}));
  printers.SetPdfOutputFile(dir.File("ut.pdf"));
  QPrinter printer;
  printers.ConfigurePrinter(printer);
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::EnvelopeDL);
  {
    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    painter.drawText(100, 100, "medlemsrapport");
    painter.end();
  }
  // Painting through the configured printer wrote a real PDF file, which begins with the "%PDF-"
  // mark.
  EXPECT_EQ(test::ReadFile(dir.File("ut.pdf")).substr(0, 5), "%PDF-");
}

TEST_F(QtPrintersTest, SetUpsMoveToAndFromAPrinter) {
  PrinterSetupRec setup;
  setup.Valid = 1;
  setup.Device = "Skrivare p\xE5 en annan dator";
  setup.DevMode = MakeDevMode("x", devmode::kLandscape, devmode::kPaperGermanFanfold);
  QPrinter printer;
  // The set-up names a printer absent here, so applying it falls back to PDF output into a.pdf
  // while still taking orientation and paper from its device mode.
  EXPECT_FALSE(ApplyPrinterSetup(setup, printer, dir.File("a.pdf")));  // not here: PDF
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::FanFoldGerman);

  // Fields that do not come from the printer are preset, to show that PrinterSetupFromPrinter
  // leaves them as they were.
  PrinterSetupRec back;
  back.LargeFont.Name = "Arial";
  back.Kolumner = 2;
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(5, 6, 7, 8), QPageLayout::Millimeter);
  PrinterSetupFromPrinter(printer, back);
  EXPECT_EQ(back.Valid, 1);
  EXPECT_EQ(back.Device.str(), kPdfPrinterName);
  EXPECT_EQ(back.Orientation(), devmode::kPortrait);
  EXPECT_EQ(back.PaperSize(), devmode::kPaperA4);
  // Margins of 5, 6, 7 and 8 mm are stored as 500, 600, 700 and 800 hundredths of a millimetre,
  // and PageMarginsMm reads them back.
  EXPECT_EQ(back.PageMargins(), (Margins{500, 600, 700, 800}));
  EXPECT_EQ(GetI16(back.DevMode.data() + devmode::kPrintQualityAt), printer.resolution());
  EXPECT_EQ(DeviceOfPrinter(printer).devmode, std::vector<std::uint8_t>(back.DevMode.begin(), back.DevMode.end()));
  EXPECT_EQ(back.LargeFont.Name.str(), "Arial");
  EXPECT_EQ(back.Kolumner, 2);
  const QMarginsF mm = PageMarginsMm(back);
  EXPECT_DOUBLE_EQ(mm.left(), 5.0);
  EXPECT_DOUBLE_EQ(mm.bottom(), 8.0);
  std::string drv, dev, port;
  UnpackDevNames(back.DevNames.data(), back.DevNames.size(), drv, dev, port);
  EXPECT_EQ(dev, kPdfPrinterName);
  EXPECT_TRUE(ApplyPrinterSetup(back, printer, dir.File("b.pdf")));
}

TEST_F(QtPrintersTest, StartAndStopOnAMachineWithTheQtPrintersKeepTheConfiguration) {
  QtPrinters printers;
  SetPrinters(&printers);
  ResetGloDefs();
  SetUserFolders(dir.path() + "/config", dir.path() + "/docs");
  // The working directory is saved here and restored at the end, around the configuration's start
  // and stop.
  char* cwd = getcwd(nullptr, 0);
  InitGloDefs(7, true);
  Konfig.ClubNr = 4;
  DoneGloDefs();
  // Resetting and starting again reads the configuration back from what DoneGloDefs wrote.
  ResetGloDefs();
  InitGloDefs(7, true);
  EXPECT_EQ(Konfig.ClubNr, 4);  // the printer of the set-up could be selected again
  DoneGloDefs();
  ResetGloDefs();
  SetUserFolders("", "");
  SetPrinters(nullptr);
  (void)!chdir(cwd);
  std::free(cwd);
}

// The print engine and the printer dialog read a page set-up's margins in
// one unit: thousandths of an inch unless its flags name hundredths of a
// millimetre.
TEST(PageMargins, OneUnitRuleForThePageSetupsMargins) {
  PrinterSetupRec setup;
  setup.PageSetup = MakePageSetup();
  // With MakePageSetup's flags the unit is hundredths of a millimetre, so 2540 gives 25.4 mm.
  setup.SetPageMargins({2540, 1000, 0, 500});
  EXPECT_DOUBLE_EQ(setup.MarginUnitsPerInch(), 2540.0);
  EXPECT_DOUBLE_EQ(PageMarginsMm(setup).left(), 25.4);
  coding::PutU32(setup.PageSetup.data() + pagesetup::kFlagsAt, pagesetup::kMargins);  // neither unit flag
  EXPECT_DOUBLE_EQ(setup.MarginUnitsPerInch(), 1000.0);
  // In thousandths of an inch, 2540 is 2.54 inches, or 64.516 mm, and the top's 1000 is one inch,
  // or 25.4 mm.
  EXPECT_NEAR(PageMarginsMm(setup).left(), 64.516, 1e-9);
  EXPECT_NEAR(PageMarginsMm(setup).top(), 25.4, 1e-9);
  coding::PutU32(setup.PageSetup.data() + pagesetup::kFlagsAt, pagesetup::kMargins | pagesetup::kInThousandthsOfInches);
  // With the inch flag named, the bottom's 500 is half an inch, or 12.7 mm.
  EXPECT_NEAR(PageMarginsMm(setup).bottom(), 12.7, 1e-9);
}

}  // namespace
}  // namespace medl
