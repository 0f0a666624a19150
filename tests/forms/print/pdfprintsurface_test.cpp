// The program's own PDF writer for the PDF route, against Qt's writer: the
// same measures font by font, the same words in the same places page by
// page, every Windows-1252 character shown and read back, standard fonts
// only, and no half file when the file cannot be written.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <cstdio>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "forms/print/pdffonts.h"
#include "forms/print/pdfprintsurface.h"
#include "forms/qt/qtprintsurface.h"
#include "forms/qt/qtroutedsurface.h"
#include "forms/pdfcheck.h"
#include "kit/faultfileops.h"
#include "kit/printtest.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::RunTool;

class OwnPdfTest : public test::PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    SetPrintSurfaces(&QtSurfaces());
    ClearPrintToPdfSetting();
    UseOwnPdfWriter(true);
  }
  void TearDown() override {
    UseOwnPdfWriter(true);
    ClearPrintToPdfSetting();
    SetPrintSurfaces(nullptr);
    PrintFixture::TearDown();
  }
  void Activate(int slot, const std::string& file) {
    CurPrEnv.Pictures[slot].FileName.assign(file);
    CurPrEnv.Pictures[slot].Active = 1;
    CurPrEnv.Pictures[slot].Size = 2;
  }
  test::TempDir dir;
};

// Each standard face at every size a set-up can ask for measures on the
// own surface as its Liberation face does on Qt's printer: the cell, the
// line and the width of texts with kerned pairs, to the dot.
TEST_F(OwnPdfTest, EveryStandardFaceMeasuresAsQtMeasuresItsLiberationFace) {
  SetPrintToPdfFolder(dir.path());
  QtPrintSurface qt;
  ASSERT_TRUE(qt.Begin({"mått", MakePdfPrinter(), {}}));
  PdfPrintSurface own(dir.File("eget.pdf"), {595, 842, 11, 11, qt.Device().width, qt.Device().height, 1200});
  ASSERT_TRUE(own.Begin({"mått", MakePdfPrinter(), {}}));
  const std::string texts[] = {"AVATAR", W("Tävling Wåhlin, Åsa Öberg"), "T.Y,V;W:", "1111 L'Yr", "ff fi fl",
                               W("«Ärla» — “Öst” 12,50 €")};
  int faces = 0;
  for (const char* family : {"Arial", "Times New Roman", "Courier New"}) {
    for (int style : {0, 1, 2, 3}) {
      ++faces;
      for (int points = 1; points <= 36; ++points) {
        const FontSpec font{family, points, static_cast<std::uint8_t>((style & 1 ? fontstyle::kBold : 0) | (style & 2 ? fontstyle::kItalic : 0))};
        qt.SelectFont(font);
        own.SelectFont(font);
        TextMetrics a, b;
        ASSERT_TRUE(qt.Metrics(a));
        ASSERT_TRUE(own.Metrics(b));
        EXPECT_EQ(b, a) << family << " " << points << " style " << int(style);
        for (const std::string& text : texts)
          EXPECT_EQ(own.TextWidth(text), qt.TextWidth(text)) << family << " " << points << " " << text;
      }
    }
  }
  EXPECT_EQ(faces, 12);
  qt.Abort();
  own.Abort();
}

// A page of everything the engine draws, in the three families and their
// styles, through Qt's writer and the own one at once: the own file holds
// the same words in the same places, in standard fonts, on the same page.
TEST_F(OwnPdfTest, APageOfEveryKindOfDrawingStandsWhereQtsWriterPutsIt) {
  test::TwinSurfaces twins(dir.path() + "/qt", dir.path() + "/own");
  SetPrintSurfaces(&twins);
  Activate(0, dir.File("finns-inte.png"));
  Activate(1, dir.File("finns-inte.jpg"));
  struct Case {
    const char* family;
    std::uint8_t style;
  };
  for (const Case& c : {Case{"Arial", fontstyle::kBold}, Case{"Times New Roman", 0},
                        Case{"Courier New", fontstyle::kItalic}, Case{"Arial", fontstyle::kUnderline}}) {
    PrinterSetupRec setup = test::MakeSetup({2000, 1000, 1000, 1000});
    for (FontRec* f : {&setup.LargeFont, &setup.MediumFont, &setup.SmallFont}) {
      f->Name = c.family;
      f->Style = c.style;
    }
    ASSERT_TRUE(PrinterInit("Blandat", setup, owner));
    PrintTitle(W("Anmälningar till Vårtävlingen"));
    for (int i = 0; i < 70; ++i) {
      PrintEnsureRoom("Blandat", 1);
      PrintTab(2);
      PrintWrite(std::to_string(i * 37));
      PrintTab(10);
      PrintMark();
      PrintWrite(W("Åsa Öberg-Wåhlin"));
      PrintUnderlineFromMark();
      PrintPushFont(i % 2 ? 'S' : 'B');
      PrintTab(-2);
      PrintWrite(W("AV Tävling “Yttre” 125,50 €"));
      PrintPopFont();
      PrintWriteLn("");
      if (i % 10 == 9) PrintRule();
    }
    PrintClosingPictures();
    PrinterExit(false);
  }
  SetPrintSurfaces(nullptr);
  EXPECT_EQ(test::ExpectTwinsAgree(dir.path() + "/own", dir.path() + "/qt"), 4);
  const std::string info = RunTool("pdfinfo " + test::ShellQuote(dir.path() + "/own/utskrift-0001.pdf"));
  const std::string qt_info = RunTool("pdfinfo " + test::ShellQuote(dir.path() + "/qt/utskrift-0001.pdf"));
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           medlvorp:Blandat"), std::string::npos) << info;
  auto page_size = [](const std::string& i) { return i.substr(i.find("Page size:"), 40); };
  EXPECT_EQ(page_size(info), page_size(qt_info));
}

// Every printable Windows-1252 character, in each family, comes back from
// the file as that character.
TEST_F(OwnPdfTest, EveryPrintableWindows1252CharacterReadsBack) {
  SetPrintToPdfFolder(dir.path());
  std::string all;
  // Blanks (0x20 and the no-break space 0xA0) part words, so they are left out.
  for (int b = 0x21; b <= 0xFF; ++b)
    if (PdfShows(static_cast<std::uint8_t>(b)) && b != 0xA0) all += static_cast<char>(b);
  ASSERT_EQ(all.size(), 215u);  // 0x21..0xFF less DEL, 0xA0, the soft hyphen and the five undefined bytes
  for (const char* family : {"Arial", "Times New Roman", "Courier New"}) {
    PrinterSetupRec setup = test::MakeSetup({2000, 1000, 1000, 1000});
    for (FontRec* f : {&setup.LargeFont, &setup.MediumFont, &setup.SmallFont}) f->Name = family;
    ASSERT_TRUE(PrinterInit("Tecken", setup, owner));
    for (std::size_t at = 0; at < all.size(); at += 40) {
      PrintEnsureRoom("Tecken", 1);
      PrintWriteLn(all.substr(at, 40));
    }
    PrinterExit(false);
  }
  for (int file = 1; file <= 3; ++file) {
    const std::string path = dir.path() + "/utskrift-000" + std::to_string(file) + ".pdf";
    test::ExpectSoundPdfWithStandardFonts(path);
    std::string read;
    for (const auto& page : test::PdfPages(path))
      for (const test::PdfWord& w : page) read += w.text;
    const std::string expected = Cp1252ToUtf8(all);
    const std::size_t at = read.find(expected.substr(0, 10));
    ASSERT_NE(at, std::string::npos) << path << "\n" << read;
    const std::string got = read.substr(at, expected.size());
    const auto diff = std::mismatch(expected.begin(), expected.end(), got.begin(), got.end());
    EXPECT_EQ(got, expected) << path << ": first difference at byte " << (diff.first - expected.begin()) << ": \""
                             << std::string(diff.first, std::min(diff.first + 4, expected.end())) << "\"";
  }
}

// The rows of a page of the file, at 1200 dots per inch without smoothing,
// in the rectangle (pixels from the page's top-left corner): dark or not.
std::vector<std::vector<bool>> DarkPixels(const std::string& pdf, int x, int y, int w, int h) {
  const std::string out = pdf + "-rows";
  RunTool("pdftoppm -r 1200 -gray -aa no -aaVector no -singlefile -f 1 -l 1 -x " + std::to_string(x) + " -y " +
          std::to_string(y) + " -W " + std::to_string(w) + " -H " + std::to_string(h) + " " + test::ShellQuote(pdf) +
          " " + test::ShellQuote(out));
  const std::string pgm = test::ReadFile(out + ".pgm");
  int width = 0, height = 0, depth = 0, header = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &depth, &header) != 3) return {};
  std::vector<std::vector<bool>> rows(static_cast<std::size_t>(height), std::vector<bool>(width));
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      rows[r][c] = static_cast<unsigned char>(pgm[header + 1 + r * width + c]) < 128;
  return rows;
}

// The rows dark from one side to the other: an underline's bar.
std::vector<int> BarRows(const std::vector<std::vector<bool>>& rows) {
  std::vector<int> bar;
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (!rows[r].empty() && std::all_of(rows[r].begin(), rows[r].end(), [](bool dark) { return dark; }))
      bar.push_back(static_cast<int>(r));
  return bar;
}

// An underlined text of each family at small and large sizes: the own
// writer's bar covers the rows Qt's writer's does, which centres it on the
// face's underline position (rounded up to a dot, and half a dot more).
TEST_F(OwnPdfTest, AnUnderlineStandsWhereQtsWriterDrawsIt) {
  SetPrintToPdfFolder(dir.path());
  for (const char* family : {"Arial", "Times New Roman", "Courier New"}) {
    for (int points : {8, 11, 36}) {
      QtPrintSurface qt;
      ASSERT_TRUE(qt.Begin({"understruket", MakePdfPrinter(), {}}));
      const std::string own_file = dir.File(std::string("eget-") + family + std::to_string(points) + ".pdf");
      PdfPrintSurface own(own_file, {595, 842, 11, 11, qt.Device().width, qt.Device().height, 1200});
      ASSERT_TRUE(own.Begin({"understruket", MakePdfPrinter(), {}}));
      const FontSpec font{family, points, fontstyle::kUnderline};
      for (PrintSurface* s : {static_cast<PrintSurface*>(&qt), static_cast<PrintSurface*>(&own)}) {
        s->SelectFont(font);
        s->Text(1200, 1200, "HHHHHHHH");
      }
      TextMetrics m;
      ASSERT_TRUE(own.Metrics(m));
      const int width = own.TextWidth("HHHHHHHH");
      ASSERT_TRUE(qt.End());
      ASSERT_TRUE(own.End());
      // Within the text's middle, from its base line to its foot; the page's
      // printable corner is 11 points (183 dots) in.
      const int x = 183 + 1200 + width / 4, y = 183 + 1200 + m.ascent, w = width / 2, h = m.descent;
      const std::vector<int> qt_bar = BarRows(DarkPixels(qt.OutputFile(), x, y, w, h));
      const std::vector<int> own_bar = BarRows(DarkPixels(own_file, x, y, w, h));
      ASSERT_FALSE(qt_bar.empty()) << family << " " << points;
      ASSERT_FALSE(own_bar.empty()) << family << " " << points;
      EXPECT_NEAR(own_bar.front(), qt_bar.front(), 1) << family << " " << points;
      EXPECT_NEAR(own_bar.back(), qt_bar.back(), 1) << family << " " << points;
    }
  }
}

// A tab, or any other control character, reads and measures as a blank.
TEST_F(OwnPdfTest, AControlCharacterIsShownAsABlank) {
  PdfPrintSurface own(dir.File("tab.pdf"), {595, 842, 11, 11, 9550, 13666, 1200});
  ASSERT_TRUE(own.Begin({"tab", MakePdfPrinter(), {}}));
  own.SelectFont({"Arial", 11});
  EXPECT_EQ(own.TextWidth("tab\there"), own.TextWidth("tab here"));
  EXPECT_EQ(own.TextWidth("a\x01" "b"), own.TextWidth("a b"));
  own.Text(1200, 1200, "tab\there");
  ASSERT_TRUE(own.End());
  const std::string text = RunTool("pdftotext " + test::ShellQuote(dir.File("tab.pdf")) + " -");
  EXPECT_EQ(text.substr(0, text.find('\n')), "tab here");
}

// Where Liberation's advance is not the standard font's, the own writer
// takes the standard font's, which the reader draws: the macron, plus-minus,
// micro, middle dot and division signs of Helvetica and Times (per 1,000 em).
TEST(StandardFaceWidths, TheSignsLiberationDrawsOtherwiseHaveTheStandardFontsWidths) {
  struct Sign {
    const char* family;
    std::uint8_t style;
    std::uint8_t byte;
    int per_mille;
  };
  const std::uint8_t bold = fontstyle::kBold, italic = fontstyle::kItalic;
  for (const Sign& s : {Sign{"Arial", 0, 0xAF, 333}, Sign{"Arial", 0, 0xB1, 584}, Sign{"Arial", 0, 0xB5, 556},
                        Sign{"Arial", 0, 0xB7, 278}, Sign{"Arial", 0, 0xF7, 584}, Sign{"Arial", bold, 0xB5, 611},
                        Sign{"Arial", italic, 0xB1, 584}, Sign{"Times New Roman", 0, 0xAF, 333},
                        Sign{"Times New Roman", 0, 0xB1, 564}, Sign{"Times New Roman", 0, 0xB5, 500},
                        Sign{"Times New Roman", 0, 0xB7, 250}, Sign{"Times New Roman", 0, 0xF7, 564},
                        Sign{"Times New Roman", bold, 0xB5, 556}, Sign{"Times New Roman", italic, 0xF7, 675},
                        Sign{"Times New Roman", static_cast<std::uint8_t>(bold | italic), 0xB5, 576},
                        Sign{"Courier New", 0, 0xB1, 600}}) {
    // 2048 dots an em: an advance in dots is one in font units.
    const PdfFontMeasure measure(StdFaceOrHelvetica({s.family, 72, s.style}), 72, kPdfFontUnitsPerEm);
    EXPECT_NEAR(measure.TextWidth(std::string(1, static_cast<char>(s.byte))), s.per_mille * 2.048, 0.5)
        << s.family << " " << int(s.style) << " " << std::hex << int(s.byte);
  }
}

// A font with no standard PDF match stays with Qt's writer, which embeds it.
TEST_F(OwnPdfTest, AFontWithNoStandardMatchIsWrittenByQtAndEmbedded) {
  SetPrintToPdfFolder(dir.path());
  PrinterSetupRec setup = test::MakeSetup({2000, 1000, 1000, 1000});
  setup.SmallFont.Name = "DejaVu Sans";
  ASSERT_TRUE(PrinterInit("Annan", setup, owner));
  PrintEnsureRoom("Annan", 1);
  PrintWriteLn(W("Åsa"));
  PrinterExit(false);
  const std::string fonts = RunTool("pdffonts " + test::ShellQuote(dir.File("utskrift-0001.pdf")));
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  test::ExpectSoundPdfWithStandardFonts(dir.File("utskrift-0001.pdf"));
}

// A file that cannot be written: the job does not start, the user is told,
// and nothing is left in the folder; a cancelled job leaves nothing either.
TEST_F(OwnPdfTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  // A folder under a file cannot be made.
  test::WriteFile(dir.File("fil"), "x");
  SetPrintToPdfFolder(dir.File("fil") + "/utskrifter");
  const PrinterSetupRec setup = test::MakeSetup({2000, 1000, 1000, 1000});
  EXPECT_FALSE(PrinterInit("Lista", setup, owner));
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), W("Kan ej skapa vald skrivare enligt inställningar"));
  EXPECT_EQ(RunTool("ls -A " + test::ShellQuote(dir.path())), "fil\n");

  PdfPrintSurface surface(dir.File("avbruten.pdf"), {});
  ASSERT_TRUE(surface.Begin({"avbruten", MakePdfPrinter(), {}}));
  surface.Text(10, 10, "text");
  surface.Abort();
  EXPECT_EQ(RunTool("ls -A " + test::ShellQuote(dir.path())), "fil\n");
}

// ---- Files that cannot be written at the end of a job ----------------------------------

struct EndFaultCase {
  const char* name;
  bool own_writer;        // else Qt's writer
  unsigned fault_on;      // the calls of the file seam that fail (0: none)
  int error;              // their error
  bool file_size_limit;   // the system refuses every byte past 1 KiB
  const char* words;      // the reason told (UTF-8)
};

void PrintTo(const EndFaultCase& c, std::ostream* os) { *os << c.name; }

// The system refuses to let any file grow past a size, as a disk that
// fills does, while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

class EndFaultTest : public OwnPdfTest, public ::testing::WithParamInterface<EndFaultCase> {
 protected:
  void TearDown() override {
    SetFileOps(nullptr);
    OwnPdfTest::TearDown();
  }
  static void PrintAPage() {
    ASSERT_TRUE(PrinterInit("Lista", test::MakeSetup({2000, 1000, 1000, 1000}), nullptr));
    for (int i = 0; i < 40; ++i) {
      PrintEnsureRoom("Lista", 1);
      PrintWriteLn(W("Åsa Öberg, rad ") + std::to_string(i));
    }
  }
  FaultFileOps faults;
};

// A job whose PDF file cannot be written whole says so with the reason and
// the file, leaves nothing in the folder (neither the file nor a part of
// it), and the next job takes the number the failed one would have had.
TEST_P(EndFaultTest, AFileThatCannotBeWrittenWholeIsToldAndLeavesNothing) {
  const EndFaultCase& c = GetParam();
  UseOwnPdfWriter(c.own_writer);
  SetPrintToPdfFolder(dir.path());
  SetFileOps(&faults);
  PrintAPage();
  if (c.fault_on != 0) faults.Arm(c.fault_on, 1, FaultFileOps::Action::kFailOnward, c.error);
  {
    std::optional<FileSizeLimit> limit;
    if (c.file_size_limit) limit.emplace(1024);
    EXPECT_FALSE(PrinterExit(false));
  }
  faults.Disarm();
  EXPECT_TRUE(PrintAborted());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{W("Kan ej skriva utskriften (") + W(c.words) + ": \"" +
                                               dir.File("utskrift-0001.pdf") + "\")"}));
  EXPECT_EQ(RunTool("ls -A " + test::ShellQuote(dir.path())), "");

  PrintAPage();
  EXPECT_TRUE(PrinterExit(false));
  EXPECT_EQ(RunTool("ls -A " + test::ShellQuote(dir.path())), "utskrift-0001.pdf\n");
  EXPECT_NE(RunTool("pdftotext " + test::ShellQuote(dir.File("utskrift-0001.pdf")) + " -").find("Åsa Öberg, rad 39"),
            std::string::npos);
  EXPECT_EQ(std::system(("qpdf --check " + test::ShellQuote(dir.File("utskrift-0001.pdf")) + " > /dev/null").c_str()),
            0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndFaultTest,
    ::testing::Values(
        EndFaultCase{"own_disk_full", true, FaultFileOps::kWrite, winerr::kDiskFull, false, "disken är full"},
        EndFaultCase{"own_name_refused", true, FaultFileOps::kRename, winerr::kAccessDenied, false, "åtkomst nekad"},
        EndFaultCase{"own_disk_fails", true, FaultFileOps::kWrite | FaultFileOps::kClose, winerr::kGenFailure, false,
                     "läs-/skrivfel"},
        EndFaultCase{"own_size_limit", true, 0, 0, true, "disken är full"},
        EndFaultCase{"qt_name_refused", false, FaultFileOps::kRename, winerr::kAccessDenied, false, "åtkomst nekad"},
        EndFaultCase{"qt_size_limit", false, 0, 0, true, "läs-/skrivfel"}),
    [](const auto& info) { return std::string(info.param.name); });

// What Qt was writing when its program was killed is hidden, and goes at
// the next job into that folder; a job still at work keeps its own.
TEST_F(OwnPdfTest, WhatAKilledJobOfQtsWriterLeftGoesAtTheNextJob) {
  UseOwnPdfWriter(false);
  SetPrintToPdfFolder(dir.path());
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const std::string left = dir.File(".utskrift-" + std::to_string(dead) + "-1.tmp");
  const std::string alive = dir.File(".utskrift-" + std::to_string(::getppid()) + "-1.tmp");
  test::WriteFile(left, "%PDF-1.4 halv");
  test::WriteFile(alive, "%PDF-1.4 i arbete");
  ASSERT_TRUE(PrinterInit("Lista", test::MakeSetup({2000, 1000, 1000, 1000}), owner));
  PrintWriteLn("Rad");
  EXPECT_TRUE(PrinterExit(false));
  EXPECT_FALSE(test::Exists(left));
  EXPECT_TRUE(test::Exists(alive));
  EXPECT_TRUE(test::Exists(dir.File("utskrift-0001.pdf")));
}

}  // namespace
}  // namespace medl
