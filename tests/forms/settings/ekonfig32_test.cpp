/*
 * Tests of the settings dialog's logic, TEKonfigDlg, against the configuration file of a started
 * program. Each report and label set-up occupies a fixed record in that file. The tests change the
 * dialog's control fields, switch tabs or pages, or click a chooser, then read the file's bytes at
 * known offsets or the current set-ups CurPrEnv and CurEtikettEnv. Choosers for printers, fonts
 * and pictures are scripted, so each test fixes the user's answers and checks what was asked. A
 * full run through the main form's button checks that bytes the program does not own come through
 * untouched.
 */
#include "forms/settings/ekonfig32.h"

#include <unistd.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "forms/main/emainform.h"
#include "forms/print/printpicture.h"
#include "forms/settings/choosers.h"
#include "kit/programstate.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"
#include "support/fakemainview.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using namespace coding;

// Offsets inside one report set-up record: its footer string, its printer record, and the first of
// its picture names.
constexpr std::size_t kFooterAt = 1026;
constexpr std::size_t kPrinterAt = 1096;
constexpr std::size_t kPicturesAt = 10720;

// Set-ups are numbered from 1, so set-up 1 starts at kPrEnvOffset and each later one starts a
// whole PrEnvRec::kSize further on.
std::size_t PrEnvAt(int n) { return kPrEnvOffset + static_cast<std::size_t>(n - 1) * PrEnvRec::kSize; }
std::size_t EtikettEnvAt(int n) {
  return kEtikettEnvOffset + static_cast<std::size_t>(n - 1) * EtikettEnvRec::kSize;
}
// Pictures are numbered from 0. For example, picture 3 of set-up 1 is at kPrEnvOffset +
// kPicturesAt + 3 * kPictureSize.
std::size_t PictureNameAt(int setup, int picture) {
  return PrEnvAt(setup) + kPicturesAt + static_cast<std::size_t>(picture) * PrEnvRec::kPictureSize;
}

// The configuration file of a started program, on a machine with two
// printers (the default "Kontor" and "Hall") and the PDF printer.
class KonfigDlgTest : public test::ProgramStateTest {
 protected:
  void SetUp() override {
    test::ProgramStateTest::SetUp();
    // The first printer, Kontor, is current and so acts as the system's default; the PDF printer
    // comes last.
    printers_.printers = {ScriptedPrinters::Printer("Kontor"), ScriptedPrinters::Printer("Hall"),
                          ScriptedPrinters::Printer(kPdfPrinterName)};
    printers_.current_index = 0;
    SetPrinters(&printers_);
    // The file's path is taken before InitGloDefs starts the program state that uses it.
    konfig_file_ = KonfigFile();
    InitGloDefs(kThisAppNr, true);
  }
  void TearDown() override {
    test::ProgramStateTest::TearDown();
    // The scripted printers are unregistered after the base teardown, so no global points at
    // printers_ once the fixture is gone.
    SetPrinters(nullptr);
  }

  std::vector<std::uint8_t> File() const {
    const std::string s = test::ReadFile(konfig_file_);
    return {s.begin(), s.end()};
  }
  // Overwrites bytes in place and never grows the file, so the offset plus the byte count must lie
  // inside it.
  void Patch(std::size_t at, const std::vector<std::uint8_t>& bytes) {
    std::string s = test::ReadFile(konfig_file_);
    std::copy(bytes.begin(), bytes.end(), s.begin() + static_cast<std::ptrdiff_t>(at));
    test::WriteFile(konfig_file_, s);
  }
  // A length-prefixed string: the first byte gives the count, and the characters follow it.
  static std::string StrAt(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
  }
  // A string that ends at its first zero byte.
  static std::string ZStrAt(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at]));
  }

  std::string konfig_file_;
  ScriptedPrinters printers_;
};

TEST_F(KonfigDlgTest, OpensOnTheCurrentSetUpsWithTheStoredNamesOnTheTabs) {
  Konfig.PrEnvNr = 3;
  Konfig.EtikettEnvNr = 10;
  Konfig.KonfigPage = 2;
  TEKonfigDlg dlg;
  // The dialog opens on the stored set-up numbers and the stored page, and every tab shows its
  // set-up's default name.
  EXPECT_EQ(dlg.ReportTab(), 3);
  EXPECT_EQ(dlg.LabelTab(), 10);
  EXPECT_EQ(dlg.Page(), konfigdlg::kLabelsPage);
  for (int n = 1; n <= kSetupCount; ++n) {
    EXPECT_EQ(dlg.TabName(konfigdlg::kReportsPage, n), DefaultPrEnvName(n)) << n;
    EXPECT_EQ(dlg.TabName(konfigdlg::kLabelsPage, n), DefaultEtikettEnvName(n)) << n;
  }
  EXPECT_EQ(dlg.report.name, W("Courier.stående"));
  EXPECT_EQ(dlg.report.footer, DefaultFooter());
  EXPECT_EQ(dlg.report.printer, "Kontor");
  EXPECT_EQ(dlg.report.fonts[0].text, "(16) \"Courier New\"");
  EXPECT_EQ(dlg.report.fonts[1].text, "(12) \"Courier New\"");
  EXPECT_EQ(dlg.report.fonts[0].points, 12);
  EXPECT_EQ(dlg.report.columns, 1);
  EXPECT_EQ(dlg.report.sizes[1], 4);
  EXPECT_FALSE(dlg.report.active[1]);
  for (int i = 0; i < konfigdlg::kPictures; ++i)
    EXPECT_EQ(dlg.report.pictures[static_cast<std::size_t>(i)].source, "PrBildres" + std::to_string(i));
  EXPECT_EQ(dlg.label.name, "Giroblanketter");
  EXPECT_EQ(dlg.label.height, 1018);
  EXPECT_EQ(dlg.label.left, 25);
  EXPECT_EQ(dlg.label.fonts[1].text, "(14) \"Courier New\"");
}

TEST_F(KonfigDlgTest, FontsShowAtTwelvePointsScaledByTheFormScale) {
  FormScale = 150;
  TEKonfigDlg dlg;
  // At scale 150 the 12-point display font grows to 18, while the text still shows the font's
  // stored size of 11.
  EXPECT_EQ(dlg.report.fonts[1].points, 18);
  EXPECT_EQ(dlg.report.fonts[1].text, "(11) \"Arial\"");
  EXPECT_EQ(dlg.report.fonts[1].face.name, "Arial");
  EXPECT_EQ(dlg.report.fonts[1].face.style, fontstyle::kBold);
}

TEST_F(KonfigDlgTest, LeavingATabWritesItsSetUpAndShowsTheNextOne) {
  TEKonfigDlg dlg;
  dlg.report.footer = W("Klubbens fottext på rad ett");
  dlg.report.name = "Egen rapport";
  dlg.report.columns = 3;
  dlg.report.active[3] = true;
  dlg.report.sizes[3] = 9;
  // Changing the tab writes set-up 1 to the file before set-up 4 is loaded into the controls.
  dlg.ReportTabChange(4);

  const auto b = File();
  EXPECT_EQ(StrAt(b, PrEnvAt(1) + kFooterAt), W("Klubbens fottext på rad ett"));
  // The column count lies 9592 bytes into the printer record, where it reads 3.
  EXPECT_EQ(GetI32(&b[PrEnvAt(1) + kPrinterAt + 9592]), 3);
  EXPECT_EQ(b[PictureNameAt(1, 3) + 1025], 1);
  EXPECT_EQ(GetI32(&b[PictureNameAt(1, 3) + 1028]), 9);
  EXPECT_EQ(Konfig.PrEnvName[0].str(), "Egen rapport");
  EXPECT_EQ(dlg.TabName(konfigdlg::kReportsPage, 1), "Egen rapport");

  EXPECT_EQ(dlg.ReportTab(), 4);
  EXPECT_EQ(Konfig.PrEnvNr, 4);
  EXPECT_EQ(dlg.report.name, DefaultPrEnvName(4));
  EXPECT_EQ(dlg.report.footer, DefaultFooter());
  EXPECT_EQ(CurPrEnv.Printer.Orientation(), devmode::kLandscape);

  // Set-up 1 is loaded back from the file, not from the dialog's memory.
  dlg.ReportTabChange(1);  // and back: read from the file
  EXPECT_EQ(dlg.report.footer, W("Klubbens fottext på rad ett"));
  EXPECT_EQ(dlg.report.columns, 3);
}

TEST_F(KonfigDlgTest, WhatWasTypedOnTheReportPageOutlivesAVisitToTheLabelPage) {
  TEKonfigDlg dlg;
  dlg.report.footer = "skrivet innan sidbytet";
  // Switching pages writes the report page's fields, so nothing typed is lost in the round trip.
  dlg.PageChange(konfigdlg::kLabelsPage);
  dlg.PageChange(konfigdlg::kReportsPage);
  EXPECT_EQ(dlg.report.footer, "skrivet innan sidbytet");
  EXPECT_EQ(StrAt(File(), PrEnvAt(1) + kFooterAt), "skrivet innan sidbytet");
}

TEST_F(KonfigDlgTest, NumberControlsHoldTheRangesOfTheirFields) {
  struct Case {
    // Pointers to members let one loop drive each label control in turn.
    int LabelControls::*field;
    int typed;
    int stored;
    std::int64_t (*read)(const EtikettEnvRec&);
  };
  const Case cases[] = {
      {&LabelControls::height, 0, 0, [](const EtikettEnvRec& e) -> std::int64_t { return e.LabelHeight; }},
      {&LabelControls::height, -5, 0, [](const EtikettEnvRec& e) -> std::int64_t { return e.LabelHeight; }},
      {&LabelControls::width, -1, 0, [](const EtikettEnvRec& e) -> std::int64_t { return e.LabelWidth; }},
      {&LabelControls::width, 70000, 9999, [](const EtikettEnvRec& e) -> std::int64_t { return e.LabelWidth; }},
      {&LabelControls::row_pitch, -1, 0, [](const EtikettEnvRec& e) -> std::int64_t { return e.RowPitch; }},
      {&LabelControls::column_pitch, -1, 0, [](const EtikettEnvRec& e) -> std::int64_t { return e.ColumnPitch; }},
      {&LabelControls::left, -999, -999, [](const EtikettEnvRec& e) -> std::int64_t { return e.LeftMargin; }},
      {&LabelControls::left, -1000, -999, [](const EtikettEnvRec& e) -> std::int64_t { return e.LeftMargin; }},
      {&LabelControls::top, -999, -999, [](const EtikettEnvRec& e) -> std::int64_t { return e.TopMargin; }},
      {&LabelControls::top, 10000, 9999, [](const EtikettEnvRec& e) -> std::int64_t { return e.TopMargin; }},
      {&LabelControls::across, 0, 1, [](const EtikettEnvRec& e) -> std::int64_t { return e.Across; }},
      {&LabelControls::across, 10, 9, [](const EtikettEnvRec& e) -> std::int64_t { return e.Across; }},
      {&LabelControls::rows, 100, 99, [](const EtikettEnvRec& e) -> std::int64_t { return e.Rows; }},
      {&LabelControls::copies, 0, 1, [](const EtikettEnvRec& e) -> std::int64_t { return e.Copies; }},
      {&LabelControls::copies, 99, 99, [](const EtikettEnvRec& e) -> std::int64_t { return e.Copies; }},
  };
  // Each case uses a fresh dialog, saves slot 1, and then shows it again, so the control holds the
  // clamped value rather than the typed one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TEKonfigDlg dlg;
    dlg.label.*c.field = c.typed;
    dlg.SaveEtikettEnvSlot(1);
    EXPECT_EQ(c.read(CurEtikettEnv), c.stored);
    dlg.ShowEtikettEnv();
    EXPECT_EQ(dlg.label.*c.field, c.stored);
  }
  // The report page clamps too: zero columns become 1, and a picture size of 12 becomes 9.
  TEKonfigDlg dlg;
  dlg.report.columns = 0;
  dlg.report.sizes[2] = 12;
  dlg.SavePrEnvSlot(1);
  EXPECT_EQ(CurPrEnv.Printer.Kolumner, 1);
  EXPECT_EQ(CurPrEnv.Pictures[2].Size, 9);
}

TEST_F(KonfigDlgTest, ARenamedLabelSetUpIsStoredAndNamesItsTabNextTime) {
  {
    // The script plays the user inside Run: it switches to the labels page, picks tab 5, renames
    // the set-up and presses OK.
    ScopedViewScript<TEKonfigDlg> user([](TEKonfigDlg& d) {
      d.PageChange(konfigdlg::kLabelsPage);
      d.LabelTabChange(5);
      d.label.name = W("Kuvert till tävlingar");
      d.OkClick();
    });
    TEKonfigDlg dlg;
    EXPECT_EQ(dlg.Run(), mr::kOk);
  }
  EXPECT_EQ(Konfig.EtikettEnvNr, 5);
  EXPECT_EQ(Konfig.KonfigPage, konfigdlg::kLabelsPage);
  // A new dialog opens where the last one closed, with the new name on the tab.
  TEKonfigDlg again;
  EXPECT_EQ(again.Page(), konfigdlg::kLabelsPage);
  EXPECT_EQ(again.LabelTab(), 5);
  EXPECT_EQ(again.TabName(konfigdlg::kLabelsPage, 5), W("Kuvert till tävlingar"));
  EXPECT_EQ(again.label.name, W("Kuvert till tävlingar"));
}

// The whole path through the base's "konfig" button: what the user changes
// stands in the file after the program ends, and nothing else moved.
TEST_F(KonfigDlgTest, TheKonfigButtonEditsTheFileInPlace) {
  // The state started by SetUp is ended first, so the form's own ProgramInit below starts again
  // from the patched file.
  DoneGloDefs();
  // Bytes the program does not use, and a closing picture, set by another program.
  struct Reserved {
    std::size_t at;
    std::size_t size;
  };
  // Byte ranges the program must leave alone, each given by its offset and length.
  const Reserved reserved[] = {
      {0, 4},       {3117, 2050},  {7218, 2},    {39119, 7936},  {60244, 108},
      {EtikettEnvAt(2) + 22, 2},   {EtikettEnvAt(2) + 33, 7},    {EtikettEnvAt(2) + 9645, 131},
      {PrEnvAt(1), 1026},          {PrEnvAt(1) + 10717, 3},      {PrEnvAt(1) + 15880, 136},
      {PictureNameAt(1, 2) + 1026, 2},
  };
  for (const Reserved& r : reserved) {
    std::vector<std::uint8_t> pattern(r.size);
    // Each range gets a varying byte pattern, so any rewrite of those bytes shows in the
    // comparison at the end.
    for (std::size_t i = 0; i < r.size; ++i) pattern[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    Patch(r.at, pattern);
  }
  const std::string picture = "/bilder/klubbm\xE4rke.jpg";
  Patch(PictureNameAt(1, 2), std::vector<std::uint8_t>(picture.begin(), picture.end()));
  const std::vector<std::uint8_t> before = File();

  test::FakeMainView view;
  TVorpMainForm form(view);
  form.ProgramInit(kThisAppNr);
  form.VorpFormCreate();
  ASSERT_TRUE(form.BaseState("buttonKonfig").enabled);
  // The script runs while the button's dialog is open, and ends without OK or Cancel.
  ScopedViewScript<TEKonfigDlg> user([](TEKonfigDlg& d) {
    d.report.footer = W("Föreningens fottext");
    EXPECT_EQ(d.report.pictures[2].source, "PrBildres2");  // the file is not there
    d.PictureClick(2);  // the picture dialog is cancelled
    d.PageChange(konfigdlg::kLabelsPage);
    d.LabelTabChange(2);
    d.label.left = -999;
    // The user closes the window: everything is kept as with OK.
  });
  const int shows = view.shows;
  form.BaseCommandChosen("buttonKonfig");
  EXPECT_EQ(user.shown, 1u);
  // The picture chooser opens on the stored file name and proposes its extension.
  ASSERT_EQ(choosers_.pictures.asked.size(), 1u);
  EXPECT_EQ(choosers_.pictures.asked[0].file, picture);
  EXPECT_EQ(choosers_.pictures.asked[0].default_extension, "jpg");
  EXPECT_GT(view.shows, shows);  // the set-up panels are shown again
  EXPECT_EQ(form.EtikettEnvText(), "Laser 6x8");
  form.ProgramExit();

  const std::vector<std::uint8_t> after = File();
  ASSERT_EQ(after.size(), kKonfigFileSize);
  EXPECT_EQ(StrAt(after, PrEnvAt(1) + kFooterAt), W("Föreningens fottext"));
  // The left margin of label set-up 2 is stored as a 32-bit little-endian integer. -999 is
  // 0xFFFFFC19, so the first byte is 0x19 and the last is 0xFF.
  EXPECT_EQ(GetI32(&after[EtikettEnvAt(2)]), -999);
  EXPECT_EQ(after[EtikettEnvAt(2)], 0x19);  // little-endian
  EXPECT_EQ(after[EtikettEnvAt(2) + 3], 0xFF);
  EXPECT_EQ(GetI32(&after[60220]), 2);
  EXPECT_EQ(after[8], 2);  // EtikettEnvNr
  // The cancelled picture dialog cleared the stored name, leaving the built-in picture in use.
  EXPECT_EQ(ZStrAt(after, PictureNameAt(1, 2)), "");
  // Every reserved range reads exactly as it did before the run.
  for (const Reserved& r : reserved)
    EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(r.at),
                           before.begin() + static_cast<std::ptrdiff_t>(r.at + r.size),
                           after.begin() + static_cast<std::ptrdiff_t>(r.at)))
        << r.at;
}

TEST_F(KonfigDlgTest, APictureMustBeAJpgAndCancelGivesBackTheBuiltInOne) {
  test::App();
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  const std::string jpg = dir_.File("m\xE4rke.JPG");
  ASSERT_TRUE(image.save(QString::fromStdString(Cp1252ToUtf8(jpg)), "JPEG"));
  // The first answer, a png, is refused, and the chooser is asked again, this time from the
  // refused file.
  choosers_.pictures.answers = {dir_.File("karta.png"), jpg};
  TEKonfigDlg dlg;
  dlg.PictureClick(3);
  ASSERT_EQ(choosers_.pictures.asked.size(), 2u);  // a png is not taken: asked again
  EXPECT_EQ(choosers_.pictures.asked[1].file, dir_.File("karta.png"));
  EXPECT_EQ(CurPrEnv.Pictures[3].FileName.str(), jpg);
  EXPECT_EQ(dlg.report.pictures[3].source, jpg);
  EXPECT_EQ(dlg.report.pictures[3].image.width, 8);

  // The chooser has no answers left, which counts as a cancel: the file name is cleared and the
  // built-in picture comes back.
  dlg.PictureClick(3);  // cancelled
  EXPECT_EQ(CurPrEnv.Pictures[3].FileName.str(), "");
  EXPECT_EQ(dlg.report.pictures[3].source, "PrBildres3");
  EXPECT_EQ(dlg.report.pictures[3].image.width, BuiltInPicture(3).width);
  // Picture 0 is only displayed, so clicking it asks no chooser.
  dlg.PictureClick(0);  // display only
  EXPECT_EQ(choosers_.pictures.asked.size(), 3u);
}

TEST_F(KonfigDlgTest, APictureThatCannotBeLoadedIsReportedOnceWithABeep) {
  const std::string broken = dir_.File("trasig.jpg");
  test::WriteFile(broken, "\xFF\xD8 inte mer");
  choosers_.pictures.answers = {broken};
  TEKonfigDlg dlg;
  dlg.PictureClick(1);
  // The load failure is reported in the status line, and the picture shown before stays.
  EXPECT_EQ(dlg.StatusText(), "kan ej ladda filen \"" + broken + "\"");
  EXPECT_EQ(dlg.report.pictures[1].source, "PrBildres1");  // the picture shown before
  ASSERT_EQ(services_.beep.beeps.size(), 1u);
  EXPECT_EQ(ShownMsg, MsgBuf);
  dlg.ReportTabChange(2);
  // Showing the same message again does not beep a second time.
  dlg.ReportTabChange(1);  // the same message again: no second beep
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
}

TEST_F(KonfigDlgTest, AChosenFontIsStoredAsAFontRecord) {
  FontObject chosen;
  chosen.name = "Times New Roman";
  chosen.SetSize(13);
  chosen.style = fontstyle::kBold | fontstyle::kItalic;
  chosen.colour = 0x0000FF;
  chosen.charset = 0;
  choosers_.fonts.answers = {chosen, std::nullopt};
  TEKonfigDlg dlg;
  dlg.report.footer = "före typsnittet";
  dlg.ReportFontClick(FontSlot::kMedium);
  // The footer reached the file before the font chooser opened.
  EXPECT_EQ(StrAt(File(), PrEnvAt(1) + kFooterAt), "före typsnittet");  // saved before the dialog
  ASSERT_EQ(choosers_.fonts.asked.size(), 1u);
  // The chooser opens on the medium slot's current font.
  EXPECT_EQ(choosers_.fonts.asked[0].name, "Arial");
  const FontRec& f = CurPrEnv.Printer.MediumFont;
  EXPECT_EQ(f.Name.str(), "Times New Roman");
  EXPECT_EQ(f.Size, 13);
  EXPECT_EQ(f.Height, -17);
  EXPECT_EQ(f.Style, fontstyle::kBold | fontstyle::kItalic);
  EXPECT_EQ(f.Colour, 0x0000FF);
  EXPECT_EQ(dlg.report.fonts[1].text, "(13) \"Times New Roman\"");

  const FontRec small = CurEtikettEnv.Printer.SmallFont;
  // The second answer is nullopt, a cancel, and it leaves the small font as it was.
  dlg.LabelFontClick(FontSlot::kSmall);  // cancelled
  EXPECT_EQ(CurEtikettEnv.Printer.SmallFont, small);
}

TEST_F(KonfigDlgTest, APrinterIsChosenIntoTheSetUpsDeviceModeAndNames) {
  PrinterDevice hall = ScriptedPrinters::Printer("Hall", devmode::kPaperDlEnvelope, devmode::kLandscape);
  // Ten extra driver bytes follow the fixed device mode, and the driver-extra field counts them.
  hall.devmode.resize(devmode::kSize + 10, 0x5A);
  PutU16(hall.devmode.data() + devmode::kDriverExtraAt, 10);
  choosers_.printers.answers = {hall, std::nullopt};
  TEKonfigDlg dlg;
  dlg.report.footer = "före skrivaren";
  dlg.ReportPrinterClick();
  EXPECT_EQ(StrAt(File(), PrEnvAt(1) + kFooterAt), "före skrivaren");
  ASSERT_EQ(choosers_.printers.asked.size(), 1u);
  // The printer chooser opens on the set-up's own printer.
  EXPECT_EQ(choosers_.printers.asked[0], "Kontor");  // the set-up's printer
  const PrinterSetupRec& p = CurPrEnv.Printer;
  EXPECT_EQ(p.Valid, 1);
  EXPECT_EQ(p.Device.str(), "Hall");
  EXPECT_EQ(p.Driver.str(), "Hall driver");
  EXPECT_EQ(p.Port.str(), "Hall port");
  EXPECT_EQ(p.Orientation(), devmode::kLandscape);
  EXPECT_EQ(p.PaperSize(), devmode::kPaperDlEnvelope);
  EXPECT_EQ(p.DriverExtra(), 10);
  // Only the counted driver bytes are copied: byte 9 holds the pattern and byte 10 stays zero.
  EXPECT_EQ(p.DriverData[9], 0x5A);
  EXPECT_EQ(p.DriverData[10], 0);
  std::string driver, device, port;
  UnpackDevNames(p.DevNames.data(), p.DevNames.size(), driver, device, port);
  EXPECT_EQ(device, "Hall");
  EXPECT_EQ(dlg.report.printer, "Hall");

  const PrinterSetupRec label_printer = CurEtikettEnv.Printer;
  dlg.LabelPrinterClick();  // cancelled
  EXPECT_EQ(CurEtikettEnv.Printer, label_printer);
}

TEST_F(KonfigDlgTest, APrinterNoLongerInstalledShowsWithANoteAndTheDialogStartsAtTheDefault) {
  // Label set-up 1 was made on a machine with another printer.
  CurEtikettEnv.Printer.Device = "Borta";
  // Label set-up 1 is written to the file directly, so the dialog reads the absent printer when it
  // opens.
  CurEtikettEnv.Printer.Driver = "Borta driver";
  CurEtikettEnv.Printer.DevMode = MakeDevMode("Borta", devmode::kPortrait, devmode::kPaperA4);
  ASSERT_TRUE(ReopenKonfigFile());
  WriteEtikettEnv(1);
  CloseKonfigFile();
  TEKonfigDlg dlg;
  EXPECT_EQ(dlg.label.printer, std::string("Borta") + konfigdlg::kNotInstalledNote);
  dlg.LabelPrinterClick();
  ASSERT_EQ(choosers_.printers.asked.size(), 1u);
  // The absent printer was tried, refused by the scripted printers, and the chooser opened at the
  // default instead.
  EXPECT_EQ(choosers_.printers.asked[0], "Kontor");  // the system's default
  EXPECT_EQ(printers_.refused, std::vector<std::string>{"Borta"});
  EXPECT_EQ(CurEtikettEnv.Printer.Device.str(), "Borta");  // cancelled: kept
}

TEST_F(KonfigDlgTest, APrinterNotListedIsSaidToBeGoneOnlyWhenThePrintServerAnswers) {
  // An empty unreachable text means the print server answers. Otherwise it gives the reason shown
  // with the name, cut before its parenthesis.
  struct Case {
    const char* device;
    const char* unreachable;  // why the print server does not answer; empty: it answers
    std::string shown;
  } cases[] = {
      {"Hall", "", "Hall"},
      {"Borta", "", std::string("Borta") + konfigdlg::kNotInstalledNote},
      {"Kansliet", "utskriftsservern svarar inte (Connection refused)", "Kansliet (utskriftsservern svarar inte)"},
      {kPdfPrinterName, "utskriftsservern svarar inte (Connection refused)", kPdfPrinterName},
  };
  // The same device is written to both kinds of set-up, and both pages must show it the same way.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    printers_.unreachable = W(c.unreachable);
    CurPrEnv.Printer.Device = c.device;
    CurEtikettEnv.Printer.Device = c.device;
    ASSERT_TRUE(ReopenKonfigFile());
    WritePrEnv(1);
    WriteEtikettEnv(1);
    CloseKonfigFile();
    TEKonfigDlg dlg;
    EXPECT_EQ(dlg.report.printer, c.shown);
    EXPECT_EQ(dlg.label.printer, c.shown);
  }
}

TEST_F(KonfigDlgTest, WithoutTheFileEveryTabEditsTheSameSetUpsInMemory) {
  // With the file gone, a tab change can neither write nor read, so the controls keep what was
  // typed.
  ASSERT_EQ(std::remove(konfig_file_.c_str()), 0);
  TEKonfigDlg dlg;
  dlg.report.footer = "bara i minnet";
  dlg.ReportTabChange(4);
  EXPECT_EQ(dlg.ReportTab(), 4);
  EXPECT_EQ(dlg.report.footer, "bara i minnet");
  EXPECT_EQ(CurPrEnv.Footer, "bara i minnet");
  dlg.label.copies = 7;
  dlg.LabelTabChange(3);
  EXPECT_EQ(dlg.label.copies, 7);
  // Nothing recreates the file.
  EXPECT_FALSE(test::Exists(konfig_file_));
}

TEST_F(KonfigDlgTest, ComputerNameIsCutAndKeptOnClosing) {
  ScopedViewScript<TEKonfigDlg> user([](TEKonfigDlg& d) {
    d.datornamn = std::string(40, 'd');
    d.OkClick();
  });
  TEKonfigDlg dlg;
  EXPECT_EQ(dlg.Run(), mr::kOk);
  // The computer name is cut from 40 characters to 31 when the dialog closes with OK.
  EXPECT_EQ(Konfig.DatorNamn.str(), std::string(31, 'd'));
  EXPECT_EQ(Konfig.KonfigPage, konfigdlg::kReportsPage);
}

TEST_F(KonfigDlgTest, WithoutAViewNothingIsWritten) {
  const std::vector<std::uint8_t> before = File();
  TEKonfigDlg dlg;
  dlg.datornamn = "ny";
  // With no view script, Run answers cancel and nothing is stored, either in Konfig or in the
  // file.
  EXPECT_EQ(dlg.Run(), mr::kCancel);
  EXPECT_NE(Konfig.DatorNamn.str(), "ny");
  EXPECT_EQ(File(), before);
}

}  // namespace
}  // namespace medl
