// The print engine and the log list on the Qt surfaces, writing PDF files
// that poppler's tools read back.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/fileops.h"
#include "base/printers.h"
#include "base/userdirs.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/egiro.h"
#include "forms/print/printsurface.h"
#include "forms/qt/qtprinters.h"
#include "forms/qt/qtprintsurface.h"
#include "forms/qt/qtroutedsurface.h"
#include "kit/printtest.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::RunTool;

std::string Quote(const std::string& path) { return test::ShellQuote(path); }

// The value of a "Name:   value" line of pdfinfo.
std::string Info(const std::string& info, const std::string& name) {
  std::smatch m;
  if (std::regex_search(info, m, std::regex(name + ":\\s*([^\\n]*)"))) return m[1];
  return "";
}

// The page size pdfinfo gives, in millimetres (within a point).
void ExpectPageSizeMm(const std::string& info, double width_mm, double height_mm) {
  double width = 0, height = 0;
  ASSERT_EQ(std::sscanf(Info(info, "Page size").c_str(), "%lf x %lf", &width, &height), 2) << info;
  EXPECT_NEAR(width, width_mm / 25.4 * 72, 1.0);
  EXPECT_NEAR(height, height_mm / 25.4 * 72, 1.0);
}

// A PDF that qpdf finds sound.
void ExpectSoundPdf(const std::string& file) {
  ASSERT_TRUE(test::Exists(file)) << file;
  EXPECT_EQ(std::system(("qpdf --check " + Quote(file) + " > /dev/null").c_str()), 0);
}

class PdfPrintTest : public test::PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    SetPrintSurfaces(&QtSurfaces());
    ::unsetenv(kPrintToPdfVariable);
    ClearPrintToPdfSetting();
  }
  void TearDown() override {
    ::unsetenv(kPrintToPdfVariable);
    ClearPrintToPdfSetting();
    PrintFixture::TearDown();
  }
  test::TempDir dir;
};

TEST_F(PdfPrintTest, ThreeLinesComeBackOnAPageOfTheSetupsPaper) {
  SetPrintToPdfFolder(dir.path() + "/utskrifter");
  PrinterSetupRec setup = test::MakeSetup({2000, 1000, 1000, 1000});
  setup.DevMode = MakeDevMode(test::kPrinterName, devmode::kPortrait, 11);  // A5
  ASSERT_TRUE(PrinterInit("Medlemslista", setup, owner));
  PrintEnsureRoom("Medlemslista", 3);
  PrintWriteLn("Rad ett");
  PrintWriteLn(W("Åsa Öberg"));
  PrintWriteLn("Rad tre");
  PrinterExit(false);

  const std::string file = dir.path() + "/utskrifter/utskrift-0001.pdf";
  ASSERT_TRUE(test::Exists(file));
  EXPECT_EQ(QtSurfaces().LastPdfFile(), file);
  const std::string text = RunTool("pdftotext -layout " + Quote(file) + " -");
  EXPECT_NE(text.find("Rad ett"), std::string::npos) << text;
  EXPECT_NE(text.find("Åsa Öberg"), std::string::npos) << text;
  EXPECT_NE(text.find("Rad tre"), std::string::npos) << text;
  EXPECT_NE(text.find("Vorp testfot 2024-05-16 08:30:05"), std::string::npos) << text;

  const std::string info = RunTool("pdfinfo " + Quote(file));
  EXPECT_EQ(Info(info, "Title"), "medlvorp:Medlemslista") << info;
  EXPECT_EQ(Info(info, "Pages"), "1") << info;
  ExpectPageSizeMm(info, 148, 210);

  // The first line's top lies on the top margin (10 mm), not its base line;
  // the margin is measured from the printable area, which begins at the
  // PDF printer's unprintable border.
  const std::string boxes = RunTool("pdftotext -bbox " + Quote(file) + " -");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(boxes, m, std::regex("yMin=\"([0-9.]+)\"[^>]*>Rad<")));
  EXPECT_NEAR(std::stod(m[1]), (10 + kPdfUnprintableMm) / 25.4 * 72, 2.5) << boxes;

  // The next job takes the next number.
  ASSERT_TRUE(PrinterInit("Andra", setup, owner));
  PrinterExit(false);
  EXPECT_TRUE(test::Exists(dir.path() + "/utskrifter/utskrift-0002.pdf"));
}

TEST_F(PdfPrintTest, TheEnvironmentSendsTheLogListToPdf) {
  ASSERT_EQ(::setenv(kPrintToPdfVariable, dir.path().c_str(), 1), 0);
  LstWriteLn(LstEnsureOpen("Import av medlemmar"));
  LstWriteLn(LstEnsureOpen("3 poster inl\xE4sta"));
  LstClose();
  const std::string file = dir.File("utskrift-0001.pdf");
  ASSERT_TRUE(test::Exists(file));
  const std::string text = RunTool("pdftotext -layout " + Quote(file) + " -");
  EXPECT_NE(text.find("Import av medlemmar"), std::string::npos) << text;
  EXPECT_NE(text.find("3 poster inlästa"), std::string::npos) << text;
  EXPECT_EQ(Info(RunTool("pdfinfo " + Quote(file)), "Title"), "logglista");
}

// Without a PDF folder, the PDF printer numbers its files too: each page of a
// log list is a job of its own, and none may overwrite the one before.
TEST_F(PdfPrintTest, ThePdfPrinterKeepsEveryJobInAFileOfItsOwn) {
  SetUserFolders(dir.path(), dir.path());
  for (int i = 1; i <= 100; ++i) LstWriteLn(LstEnsureOpen("rad " + std::to_string(i)));
  LstClose();
  SetUserFolders("", "");
  const std::string first = dir.path() + "/Vorp/utskrift-0001.pdf";
  const std::string second = dir.path() + "/Vorp/utskrift-0002.pdf";
  ASSERT_TRUE(test::Exists(first));
  ASSERT_TRUE(test::Exists(second));
  const std::string page1 = RunTool("pdftotext -layout " + Quote(first) + " -");
  const std::string page2 = RunTool("pdftotext -layout " + Quote(second) + " -");
  EXPECT_NE(page1.find("rad 1\n"), std::string::npos) << page1;
  EXPECT_NE(page2.find("rad 100"), std::string::npos) << page2;
  EXPECT_EQ(page2.find("rad 1\n"), std::string::npos) << page2;
}

// The file operations that put bytes and names on the disk, in order:
// "flush <file>", "replace <from> <to>", "sync <folder>".
class DiskSteps final : public ForwardingFileOps {
 public:
  int OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) override {
    const int e = ForwardingFileOps::OpenExisting(path, shared, read_only, handle);
    if (e == 0) files[handle] = path;
    return e;
  }
  int Create(const std::string& path, int& handle) override {
    const int e = ForwardingFileOps::Create(path, handle);
    if (e == 0) files[handle] = path;
    return e;
  }
  int Flush(int handle) override {
    steps.push_back("flush " + files[handle]);
    return ForwardingFileOps::Flush(handle);
  }
  int Replace(const std::string& from, const std::string& to) override {
    steps.push_back("replace " + from + " " + to);
    return ForwardingFileOps::Replace(from, to);
  }
  int SyncFolder(const std::string& folder) override {
    steps.push_back("sync " + folder);
    return ForwardingFileOps::SyncFolder(folder);
  }
  std::map<int, std::string> files;
  std::vector<std::string> steps;
};

// A printout written to a PDF file is on the disk before it takes its name,
// and the name after it, as an export's file is: a crash of the machine
// right after the job leaves the file whole or not there, by either writer.
TEST_F(PdfPrintTest, APdfFileIsOnTheDiskBeforeItTakesItsNameAndTheNameAfter) {
  SetPrintToPdfFolder(dir.path());
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "the program's writer" : "Qt's writer");
    UseOwnPdfWriter(own);
    DiskSteps disk;
    SetFileOps(&disk);
    ASSERT_TRUE(PrinterInit("Medlemslista", test::MakeSetup({1000, 1000, 1000, 1000}), owner));
    PrintEnsureRoom("Medlemslista", 1);
    PrintWriteLn("Rad ett");
    const bool delivered = PrinterExit(false);
    SetFileOps(nullptr);
    UseOwnPdfWriter(true);
    ASSERT_TRUE(delivered);
    const std::string file = QtSurfaces().LastPdfFile();
    ExpectSoundPdf(file);

    const auto replaced = std::find_if(disk.steps.begin(), disk.steps.end(), [&](const std::string& step) {
      return step.starts_with("replace ") && step.ends_with(" " + file);
    });
    ASSERT_NE(replaced, disk.steps.end()) << testing::PrintToString(disk.steps);
    const std::string temporary = replaced->substr(8, replaced->size() - 8 - file.size() - 1);
    EXPECT_NE(std::find(disk.steps.begin(), replaced, "flush " + temporary), replaced)
        << testing::PrintToString(disk.steps);
    EXPECT_NE(std::find(replaced, disk.steps.end(), "sync " + dir.path()), disk.steps.end())
        << testing::PrintToString(disk.steps);
  }
}

// A PDF page leaves an office printer's border unprinted, so that the foot
// of a list survives when the PDF is printed.
TEST_F(PdfPrintTest, TheFootStandsInsideThePrintableAreaOfThePage) {
  SetPrintToPdfFolder(dir.path());
  const PrinterSetupRec setup = test::MakeSetup({0, 0, 0, 0});  // A4, no margins of its own
  ASSERT_TRUE(PrinterInit("Medlemslista", setup, owner));
  for (int i = 0; i < 80; ++i) {
    PrintEnsureRoom("Medlemslista", 1);
    PrintWriteLn("Rad " + std::to_string(i));
  }
  PrinterExit(false);
  const std::string file = dir.File("utskrift-0001.pdf");
  ExpectSoundPdf(file);

  const double border = kPdfUnprintableMm / 25.4 * 72;
  const std::string boxes = RunTool("pdftotext -bbox " + Quote(file) + " -");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(boxes, m, std::regex("<page width=\"[0-9.]+\" height=\"([0-9.]+)\"")));
  // The boxes pdftotext gives reach a little beyond a line's cell (they
  // take the font's largest glyph): half a point is allowed for that.
  const double page_height = std::stod(m[1]) + 0.5;
  int feet = 0;
  std::string rest = boxes;
  const std::regex word("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<");
  while (std::regex_search(rest, m, word)) {
    const double x_min = std::stod(m[1]), y_min = std::stod(m[2]), y_max = std::stod(m[4]);
    EXPECT_GE(x_min, border - 0.5) << m[5];
    EXPECT_GE(y_min, border - 0.5) << m[5];
    EXPECT_LE(y_max, page_height - border) << m[5];
    if (m[5] == "testfot") ++feet;
    rest = m.suffix();
  }
  EXPECT_GE(feet, 2) << boxes;  // a foot on each of the pages
}

// The printed layouts count in the classic cell of a font (the weighted
// average of its advances), not in the font file's own average width,
// which for the fonts Arial and Times New Roman resolve to is a third
// wider. The cell in ems of the font: 904.5, 980, 821.8 and 1,229 of 2,048.
TEST_F(PdfPrintTest, TheCharacterCellOfAFontIsItsClassicAverageWidth) {
  SetPrintToPdfFolder(dir.path());
  struct Case {
    const char* family;
    std::uint8_t style;
    int points;
    double em;  // the cell, in ems
  } const cases[] = {
      {"Arial", 0, 10, 0.4416},
      {"Arial", fontstyle::kBold, 11, 980 / 2048.0},
      {"Times New Roman", 0, 12, 821.8 / 2048},
      {"Courier New", 0, 10, 1229 / 2048.0},
  };
  QtPrintSurface surface;
  ASSERT_TRUE(surface.Begin({"celler", MakePdfPrinter(), {}}));
  const PrintDeviceInfo device = surface.Device();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.points));
    FontSpec font;
    font.name = c.family;
    font.points = c.points;
    font.style = c.style;
    surface.SelectFont(font);
    TextMetrics metrics;
    ASSERT_TRUE(surface.Metrics(metrics));
    const double em = c.points / 72.0 * device.dpi_x;
    EXPECT_NEAR(metrics.ave_char_width / em, c.em, c.em * 0.01) << metrics.ave_char_width << " of " << em;
  }
  surface.Abort();
}

int Occurrences(const std::string& text, const std::string& word) {
  int n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST_F(PdfPrintTest, ThirteenLabelsWithTwoCopiesOnLaser3x8MakeTwoPagesOf24And2Labels) {
  SetPrintToPdfFolder(dir.path());
  CurEtikettEnv = DefaultEtikettEnv(1, test::MakeSetup({}));
  CurEtikettEnv.Copies = 2;
  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  for (int i = 1; i <= 13; ++i) ASSERT_TRUE(LabelPrintText("Etikett " + IntStrZero(i, 2) + "\rOrsa"));
  LabelPrintEnd();
  const std::string file = dir.File("utskrift-0001.pdf");
  ExpectSoundPdf(file);
  EXPECT_EQ(Info(RunTool("pdfinfo " + Quote(file)), "Pages"), "2");
  const std::string page1 = RunTool("pdftotext -f 1 -l 1 " + Quote(file) + " -");
  const std::string page2 = RunTool("pdftotext -f 2 -l 2 " + Quote(file) + " -");
  EXPECT_EQ(Occurrences(page1, "Etikett"), 24) << page1;
  EXPECT_EQ(Occurrences(page1, "Orsa"), 24) << page1;
  EXPECT_EQ(Occurrences(page1, "Etikett 12"), 2) << page1;
  EXPECT_EQ(Occurrences(page2, "Etikett"), 2) << page2;
  EXPECT_EQ(Occurrences(page2, "Etikett 13"), 2) << page2;
}

TEST_F(PdfPrintTest, ASlipOnTheGiroSetupComesOutOnADlEnvelopeInLandscape) {
  SetPrintToPdfFolder(dir.path());
  CurEtikettEnv = DefaultEtikettEnv(10, test::MakeSetup({}));
  ClearGiroRec();
  CurGiro.Mottagare = "Klubben";
  CurGiro.TillG = "12345674";
  CurGiro.gtxt = "Medlemsavgift 2024\r\nTack!";
  CurGiro.AttBetala = "150";
  ASSERT_TRUE(GiroPrintStart("giroblanketter", owner));
  EXPECT_TRUE(GiroPrintSlip(Tgirotyp::bankgiro));
  GiroPrintEnd();
  const std::string file = dir.File("utskrift-0001.pdf");
  ExpectSoundPdf(file);
  const std::string info = RunTool("pdfinfo " + Quote(file));
  EXPECT_EQ(Info(info, "Pages"), "1") << info;
  ExpectPageSizeMm(info, 220, 110);  // DL, landscape
  const std::string text = RunTool("pdftotext -layout " + Quote(file) + " -");
  for (const char* word : {"Klubben", "12345674", "Medlemsavgift 2024", "Tack!", "150"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
}

}  // namespace
}  // namespace medl
