// The grid window's PDF file: its objects and pages as written, and read
// back by qpdf and poppler (pdftotext, pdfinfo, pdfimages).
#include "forms/grid/egridpdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "forms/gridtest.h"
#include "forms/print/jpegwriter.h"
#include "forms/print/printpicture.h"
#include "kit/qtapp.h"
#include "model/gubuffers.h"

namespace medl {
namespace {

using test::ReadFile;
using test::RunTool;
using test::ShellQuote;

// Each export is written to a file in the fixture's directory and checked twice: its bytes are
// searched directly, and the external tools qpdf, pdftotext, pdfinfo and pdfimages must read it
// back.
class GridPdfTest : public test::GridFixture {
 protected:
  void SetUp() override {
    test::App();  // the closing pictures are drawn and read with Qt
    GridFixture::SetUp();
  }
  // Exports the grid window into a new file of that name; its bytes.
  std::string Export(Tgridform& form, const std::string& name) {
    // PdfClick writes to the path that Choose gives, and the file is then read back whole.
    const std::string path = Choose(name);
    form.PdfClick();
    return ReadFile(path);
  }
  std::string Export(const GridDocument& grid, const std::string& name, int font_points = 8,
                     const std::string& caption = "lista") {
    const std::string path = Choose(name);
    // Calls the export with no owner, at 8 points with the caption "lista" unless told otherwise;
    // the export must report success.
    EXPECT_TRUE(ExportGridPdf(nullptr, caption, grid, font_points));
    return ReadFile(path);
  }
  // qpdf's verdict: empty when it has nothing to say but that all is well.
  std::string QpdfComplaints(const std::string& name) {
    // The status starts at -1 so that a tool that never ran counts as failed. The result is empty
    // only for exit status 0 with no WARNING and with qpdf's success phrase present; otherwise the
    // status and the full output become the failure message.
    int status = -1;
    std::string out = RunTool("qpdf --check " + ShellQuote(dir.File(name)) + " 2>&1", &status);
    if (status == 0 && out.find("WARNING") == std::string::npos && out.find("No syntax or stream encoding errors") !=
                                                                          std::string::npos)
      return "";
    return "status " + std::to_string(status) + ":\n" + out;
  }
  std::string Text(const std::string& name) {
    // -layout keeps each row's cells on one line in column order, which the "A +B" regexes rely
    // on; "-" sends the text to standard output.
    return RunTool("pdftotext -layout " + ShellQuote(dir.File(name)) + " - 2>&1");
  }
  std::string Info(const std::string& name, const std::string& field, const std::string& options = "") {
    std::smatch m;
    // Options come before the file name and must end in a blank; the field's value is the rest of
    // its line after the colon and any spaces, or empty if the field is missing.
    const std::string info = RunTool("pdfinfo " + options + ShellQuote(dir.File(name)) + " 2>&1");
    if (std::regex_search(info, m, std::regex(field + ":\\s*([^\\n]*)"))) return m[1];
    return "";
  }
  static GridDocument Rows(int rows, int cols = 3) {
    GridDocument grid;
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    // Row 0 holds the headings "Kolumn0", "Kolumn1" and so on, each later cell holds
    // "r<row>k<col>", and every text is padded as the grid pads it: one blank before, three after;
    // column widths stay at the grid's defaults.
    for (int c = 0; c < cols; ++c) grid.SetCell(c, 0, " Kolumn" + std::to_string(c) + "   ");
    for (int r = 1; r < rows; ++r)
      for (int c = 0; c < cols; ++c) grid.SetCell(c, r, " r" + std::to_string(r) + "k" + std::to_string(c) + "   ");
    return grid;
  }
  void ActivatePicture(int slot, int per_row, const std::string& file = "") {
    // Size is the number of pictures to a row; with no file, or with a file that cannot be read,
    // the tests below expect the slot's built-in picture to be used.
    CurPrEnv.Pictures[slot].Active = 1;
    CurPrEnv.Pictures[slot].Size = per_row;
    CurPrEnv.Pictures[slot].FileName.assign(file);
  }
};

// A plain substring search; the file's lines end in CR LF, so the patterns spell those out.
bool Has(const std::string& pdf, const std::string& lines) { return pdf.find(lines) != std::string::npos; }

TEST_F(GridPdfTest, AOneRowGridIsOnePageThatTheToolsAccept) {
  Tgridform& form = Fill(W("medlvorp: medlemsrapport: Kalix OK 2024-05-16"), {"Lnr", "Efternamn", W("Förnamn")},
                         {{"1", W("Åberg"), "Eva"}});
  const std::string pdf = Export(form, "lista.pdf");
  ASSERT_EQ(pdf.substr(0, 10), "%PDF-1.4\r\n");
  // Object 9998 holds the page count and object 9999 the array of page references; a single page
  // is object 18.
  EXPECT_TRUE(Has(pdf, "\r\n9998 0 obj\r\n1\r\nendobj\r\n"));
  EXPECT_TRUE(Has(pdf, "\r\n9999 0 obj\r\n[\r\n18 0 R\r\n]\r\nendobj\r\n"));
  EXPECT_TRUE(Has(pdf, "\r\n18 0 obj\r\n  << /Type /Page\r\n"));
  // Taken from the fixture's fixed clock, the same instant that the foot text at the end shows.
  EXPECT_TRUE(Has(pdf, "     /CreationDate (D:20240516083005)\r\n"));
  EXPECT_TRUE(Has(pdf, "     /Creator (Medlemsregister)\r\n"));
  EXPECT_EQ(QpdfComplaints("lista.pdf"), "");

  const std::string text = Text("lista.pdf");
  EXPECT_NE(text.find("Sida 1"), std::string::npos) << text;
  EXPECT_NE(text.find("medlvorp: medlemsrapport: Kalix OK 2024-05-16"), std::string::npos) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Lnr +Efternamn +Förnamn"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("1 +Åberg +Eva"))) << text;
  EXPECT_NE(text.find("Vorp testfot 2024-05-16 08:30:05"), std::string::npos) << text;
  EXPECT_EQ(Info("lista.pdf", "Pages"), "1");
  EXPECT_EQ(Info("lista.pdf", "Title"), "medlvorp: medlemsrapport: Kalix OK 2024-05-16");
  // -isodates prints the date in ISO form; only the first 19 characters are compared, which leaves
  // out any time-zone suffix.
  EXPECT_EQ(Info("lista.pdf", "CreationDate", "-isodates ").substr(0, 19), "2024-05-16T08:30:05");
}

TEST_F(GridPdfTest, EveryPageRepeatsTheHeadingRowUnderTheTitle) {
  const std::string pdf = Export(Rows(200), "lang.pdf");
  EXPECT_EQ(QpdfComplaints("lang.pdf"), "");
  const std::string text = Text("lang.pdf");
  std::vector<std::string> pages;
  // pdftotext separates pages with form feeds; stretches holding only blanks and newlines, such as
  // the one after the last form feed, are not counted as pages.
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\f', at);
    if (end == std::string::npos) end = text.size();
    if (text.find_first_not_of(" \n", at) < end) pages.push_back(text.substr(at, end - at));
  }
  ASSERT_GT(pages.size(), 3u);
  EXPECT_EQ(Info("lang.pdf", "Pages"), std::to_string(pages.size()));
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_NE(pages[p].find("Sida " + std::to_string(p + 1)), std::string::npos) << pages[p];
    EXPECT_TRUE(std::regex_search(pages[p], std::regex("Kolumn0 +Kolumn1 +Kolumn2"))) << pages[p];
    EXPECT_NE(pages[p].find("Vorp testfot"), std::string::npos) << pages[p];
  }
  // Every data row must appear in the text, with its first two cells on one line.
  for (int r = 1; r < 200; ++r)
    EXPECT_TRUE(std::regex_search(text, std::regex("r" + std::to_string(r) + "k0 +r" + std::to_string(r) + "k1")))
        << r;
  // The page objects follow one another six numbers apart.
  EXPECT_TRUE(Has(pdf, "\r\n9999 0 obj\r\n[\r\n18 0 R\r\n24 0 R\r\n30 0 R\r\n"));
}

TEST_F(GridPdfTest, FontSizesAndLineStepsFollowTheGridFont) {
  struct Case {
    int points;
    const char* title;
    const char* row;
    const char* foot;
    const char* title_step;
    const char* row_step;
  };
  const Case cases[] = {
      {8, "    /F1 10 Tf", "    /F2 8 Tf", "    /F3 6 Tf", "    40 -13 Td", "    -40 -10 Td"},
      {12, "    /F1 15 Tf", "    /F2 12 Tf", "    /F3 10 Tf", "    40 -20 Td", "    -40 -16 Td"},
  };
  for (const Case& c : cases) {
    const std::string name = "f" + std::to_string(c.points) + ".pdf";
    const std::string pdf = Export(Rows(4), name, c.points);
    for (const char* line : {c.title, c.row, c.foot, c.title_step, c.row_step})
      EXPECT_TRUE(Has(pdf, std::string("\r\n") + line + "\r\n")) << c.points << ": " << line;
  }
}

TEST_F(GridPdfTest, TheLargeFontsStyleChoosesTheCourier) {
  struct Case {
    std::uint8_t style;
    const char* font;
  };
  const Case cases[] = {{0, "/Courier\r\n"},
                        {fontstyle::kBold, "/Courier-Bold\r\n"},
                        {fontstyle::kItalic, "/Courier-Oblique\r\n"},
                        {fontstyle::kBold | fontstyle::kItalic | fontstyle::kUnderline, "/Courier-BoldOblique\r\n"}};
  int n = 0;
  for (const Case& c : cases) {
    CurPrEnv.Printer.LargeFont.Style = c.style;
    const std::string pdf = Export(Rows(2), "s" + std::to_string(++n) + ".pdf");
    // Font objects 15 to 17 are named F1 to F3, f - 14, and all three take the style's Courier
    // face; underline has no face of its own, so bold, italic and underline together give
    // Courier-BoldOblique.
    for (int f = 15; f <= 17; ++f)
      EXPECT_TRUE(Has(pdf, std::to_string(f) + " 0 obj\r\n  << /Type /Font\r\n     /Subtype /Type1\r\n     /Name /F" +
                               std::to_string(f - 14) + "\r\n     /BaseFont " + c.font))
          << c.font;
  }
}

TEST_F(GridPdfTest, ClosingPicturesAreRgbJpegImagesNumberedFrom18) {
  ActivatePicture(0, 2);
  ActivatePicture(3, 3, dir.File("saknas.png"));  // no such file: the built-in picture 3
  const std::string pdf = Export(Rows(6), "bilder.pdf");
  // Slots 0 and 3 appear as Im1 and Im4, slot plus one, and take objects 18 and 19, so the single
  // page moves from 18 to 20.
  EXPECT_TRUE(Has(pdf, "               /Im1 18 0 R\r\n               /Im4 19 0 R\r\n             >>\r\n"));
  EXPECT_TRUE(Has(pdf, "\r\n20 0 obj\r\n  << /Type /Page\r\n"));
  EXPECT_TRUE(Has(pdf, "\r\n9999 0 obj\r\n[\r\n20 0 R\r\n]"));
  EXPECT_TRUE(Has(pdf, "   /Im1 Do\r\n"));
  EXPECT_TRUE(Has(pdf, "   /Im4 Do\r\n"));
  EXPECT_EQ(QpdfComplaints("bilder.pdf"), "");

  const std::string images = RunTool("pdfimages -list " + ShellQuote(dir.File("bilder.pdf")) + " 2>&1");
  const PrintImage& built_in = BuiltInPicture(0);
  // Each image must be listed on page 1 as RGB with 3 components, 8 bits and JPEG encoding, at
  // built-in picture 0's size; since the regex must match twice, built-in picture 3 is expected to
  // have that size too.
  const std::regex image_line("\\n +1 +\\d+ +image +" + std::to_string(built_in.width) + " +" +
                              std::to_string(built_in.height) + " +rgb +3 +8 +jpeg ");
  EXPECT_EQ(std::distance(std::sregex_iterator(images.begin(), images.end(), image_line), std::sregex_iterator()), 2)
      << images;
  // The JPEG goes in unchanged: the encoder's own bytes.
  std::string jpeg;
  // Slot 0's image stream must be exactly what EncodeJpeg gives for built-in picture 0, with a
  // /Length equal to its byte count.
  ASSERT_TRUE(EncodeJpeg(built_in, jpeg));
  EXPECT_TRUE(Has(pdf, "   /Length " + std::to_string(jpeg.size()) + "\r\n>>\r\nstream\r\n" + jpeg + "\r\nendstream\r\n"));
}

// A picture that cannot be had at all, neither its file nor its built-in
// picture (a reader that cannot draw it), is left out: no image of 0 x 0,
// and the images and pages after it take the numbers it would have had.
TEST_F(GridPdfTest, APictureThatCannotBeHadIsLeftOut) {
  // The reader of the tests, save that it has no built-in picture 1, as a
  // reader without a display has none.
  class WithoutPictureOne : public PictureReader {
   public:
    explicit WithoutPictureOne(PictureReader& real) : real_(real) {}
    bool Load(const std::string& path, PrintImage& out, std::string& why) override {
      return real_.Load(path, out, why);
    }
    // For slot 1 it returns an empty PrintImage, so a slot 1 whose file is missing has nothing to
    // fall back to.
    const PrintImage& BuiltIn(int slot) override { return slot == 1 ? none_ : real_.BuiltIn(slot); }

   private:
    PictureReader& real_;
    PrintImage none_;
  };
  // The real reader is kept so that it can be put back before the local wrapper goes out of scope;
  // otherwise the reader setting would point at a destroyed object.
  PictureReader& real = Pictures();
  WithoutPictureOne reader(real);
  SetPictureReader(&reader);
  ActivatePicture(0, 2);
  ActivatePicture(1, 2, dir.File("saknas.png"));
  ActivatePicture(3, 3);
  const std::string pdf = Export(Rows(6), "utan.pdf");
  SetPictureReader(&real);
  // Slot 1 is dropped, so slots 0 and 3 still get objects 18 and 19 and the page is still object
  // 20.
  EXPECT_TRUE(Has(pdf, "    /XObject <<\r\n               /Im1 18 0 R\r\n               /Im4 19 0 R\r\n             >>\r\n"));
  EXPECT_FALSE(Has(pdf, "/Im2"));
  EXPECT_FALSE(Has(pdf, "/Width 0"));
  EXPECT_TRUE(Has(pdf, "\r\n20 0 obj\r\n  << /Type /Page\r\n"));
  EXPECT_EQ(QpdfComplaints("utan.pdf"), "");
  const std::string images = RunTool("pdfimages -list " + ShellQuote(dir.File("utan.pdf")) + " 2>&1");
  // pdfimages -list prints two heading lines and then one line per image.
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + 2) << images;  // two heading lines, two images
}

TEST_F(GridPdfTest, APageWithoutPicturesHasAnEmptyPictureStreamOfLengthZero) {
  const std::string pdf = Export(Rows(3), "tom.pdf");
  // Object 21 is the page's empty picture stream, and its length is kept in indirect object 22,
  // which holds 0.
  EXPECT_TRUE(Has(pdf, "\r\n21 0 obj\r\n  << /Length 22 0 R >>\r\nstream\r\nendstream\r\nendobj\r\n\r\n22 0 obj\r\n0\r\n"));
  EXPECT_EQ(QpdfComplaints("tom.pdf"), "");
}

TEST_F(GridPdfTest, TheFileEndsWithItsCrossReferenceTable) {
  const std::string pdf = Export(Rows(3), "xref.pdf");
  const std::size_t xref = pdf.rfind("\r\nxref\r\n");
  ASSERT_NE(xref, std::string::npos);
  // /Size 10000 covers object numbers up to 9999.
  EXPECT_TRUE(Has(pdf, "     /Size 10000\r\n"));
  // rfind finds the CR LF in front of "xref", so the keyword itself starts 2 bytes later; the file
  // ends with "%%EOF" and an empty line.
  const std::string tail = "startxref\r\n" + std::to_string(xref + 2) + "\r\n%%EOF\r\n\r\n";
  EXPECT_EQ(pdf.substr(pdf.size() - tail.size()), tail);
  // Each entry points at its object.
  const std::regex entry("(\\d{10}) 00000 n\r\n");
  const std::string table = pdf.substr(xref);
  int entries = 0;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), entry); it != std::sregex_iterator(); ++it) {
    const std::size_t at = std::stoul((*it)[1]);
    // Twelve bytes leave room for a four-digit object number followed by " 0 obj" and CR LF, so
    // each offset must land on an object's header.
    EXPECT_NE(pdf.substr(at, 12).find(" 0 obj\r\n"), std::string::npos) << at;
    ++entries;
  }
  EXPECT_EQ(entries, 4 + 1 + 3 + 5 + 2);  // 10 .. 13, 2, the fonts, one page's five, 9998 and 9999
  // qpdf finds nothing to rebuild.
  EXPECT_EQ(QpdfComplaints("xref.pdf"), "");
}

TEST_F(GridPdfTest, PagesPastTheFixedNumbersPushThePageCountAndArrayBehindThem) {
  // Rows of a 40-point font: one row to a page.
  const std::string pdf = Export(Rows(1701, 5), "stor.pdf", 40);
  // With 1701 grid rows, row 0 holds the headings and each of the 1700 data rows gets a page of
  // its own.
  EXPECT_EQ(Info("stor.pdf", "Pages"), "1700");
  EXPECT_FALSE(Has(pdf, "\r\n9998 0 obj\r\n1700\r\n"));
  // The last page is object 18 + 6 x 1699 = 10212; the count and the array follow it.
  EXPECT_TRUE(Has(pdf, "\r\n10218 0 obj\r\n1700\r\nendobj\r\n"));
  EXPECT_TRUE(Has(pdf, "     /Kids 10219 0 R\r\n"));
  // Page objects run 18 + 6 × k, so 9996 is the page at k = 1663; the next page would be 10002,
  // past 9998 and 9999, so those two numbers no longer hold the count and the array.
  EXPECT_TRUE(Has(pdf, "\r\n9996 0 obj\r\n  << /Type /Page\r\n"));
  EXPECT_EQ(QpdfComplaints("stor.pdf"), "");
}

TEST_F(GridPdfTest, TextsAreEscapedAndBalancedParenthesesStayAsTheyAre) {
  // Backslashes are doubled, CR and LF become \r and \n, and only parentheses without a partner
  // are escaped: in "((a)" only the first "(" is.
  EXPECT_EQ(PdfStringText("(a (b) c)"), "(a (b) c)");
  EXPECT_EQ(PdfStringText("Berg (OK"), "Berg \\(OK");
  EXPECT_EQ(PdfStringText(")x("), "\\)x\\(");
  EXPECT_EQ(PdfStringText("a\\b"), "a\\\\b");
  EXPECT_EQ(PdfStringText("((a)"), "\\((a)");
  EXPECT_EQ(PdfStringText("a\r\nb"), "a\\r\\nb");

  GridDocument grid = Rows(5);
  grid.SetCell(0, 4, " " + std::string(255, 'x') + "   ");  // a line of 268 characters, whole
  grid.SetCell(0, 1, " Berg (OK   ");
  grid.SetCell(1, 1, " Lind (IFK)   ");
  grid.SetColWidth(2, 200);  // room on the page for the longest
  grid.SetCell(2, 2, " x) Tj /F1 99 Tf (Injicerad   ");
  grid.SetCell(2, 3, W(" C:\\sökväg\\   "));
  // The caption "lista (" becomes the /Title with its lone parenthesis escaped.
  const std::string pdf = Export(grid, "esc.pdf", 8, "lista (");
  EXPECT_TRUE(Has(pdf, "    ( Lind (IFK)   ) Tj\r\n"));
  EXPECT_TRUE(Has(pdf, "    ( Berg \\(OK   ) Tj\r\n"));
  EXPECT_TRUE(Has(pdf, "    ( x\\) Tj /F1 99 Tf \\(Injicerad   ) Tj\r\n"));
  EXPECT_TRUE(Has(pdf, "  << /Title (lista \\()\r\n"));
  EXPECT_TRUE(Has(pdf, "\r\n    ( " + std::string(255, 'x') + "   ) Tj\r\n"));
  EXPECT_FALSE(Has(pdf, "/F1 99 Tf\r\n"));
  EXPECT_EQ(QpdfComplaints("esc.pdf"), "");
  const std::string text = Text("esc.pdf");
  EXPECT_NE(text.find("Berg (OK"), std::string::npos) << text;  // the row goes on after it
  EXPECT_TRUE(std::regex_search(text, std::regex("Berg \\(OK +Lind \\(IFK\\) +r1k2"))) << text;
  EXPECT_NE(text.find("x) Tj /F1 99 Tf (Injicerad"), std::string::npos) << text;
  EXPECT_NE(text.find("C:\\sökväg\\"), std::string::npos) << text;
}

// The author is the club's setting (written in UTF-8, as an editor writes
// it), escaped as every text of the file; without one, the club's name.
TEST_F(GridPdfTest, TheAuthorIsTheClubsSettingOrElseTheClubsName) {
  // With no publish setting, the author is the club's name, written as UTF-8 text in the file.
  CurInfo.Klubb = W("Järfälla OK");
  EXPECT_TRUE(Has(Export(Rows(2), "klubb.pdf"), W("\r\n     /Author (Järfälla OK)\r\n")));
  EXPECT_EQ(Info("klubb.pdf", "Author"), "Järfälla OK");
  // The setting overrides the club's name, and its unbalanced parenthesis is escaped in the file;
  // pdfinfo reads it back unescaped.
  WritePublishSettings("[PDF]\nauthor=Styrelsen (Järfälla OK\n");
  EXPECT_TRUE(Has(Export(Rows(2), "satt.pdf"), W("\r\n     /Author (Styrelsen \\(Järfälla OK)\r\n")));
  EXPECT_EQ(QpdfComplaints("satt.pdf"), "");
  EXPECT_EQ(Info("satt.pdf", "Author"), "Styrelsen (Järfälla OK");
}

TEST_F(GridPdfTest, AWideGridTurnsThePageAndANarrowerOneFollowsWhileWiderThanThatPage) {
  auto media_box = [](const std::string& pdf) {
    std::smatch m;
    // Takes the width and height of the first /MediaBox in the file.
    std::regex_search(pdf, m, std::regex("/MediaBox \\[0 0 (\\d+) (\\d+)\\]"));
    return m[1].str() + " x " + m[2].str();
  };
  // The page height is carried from one export to the next, so each expectation depends on the
  // ones before it: a grid wider than the last page's height turns the page, and 790 / 1.375 =
  // 574.5 gives 575.
  GridDocument wide = Rows(3, 5);
  for (int c = 0; c < 5; ++c) wide.SetColWidth(c, 200);  // 1040 points wide
  EXPECT_EQ(media_box(Export(wide, "w1.pdf")), "1040 x 756");    // 1040 / 1.375
  GridDocument narrower = Rows(3, 5);
  for (int c = 0; c < 5; ++c) narrower.SetColWidth(c, 150);  // 790: above the previous 756
  EXPECT_EQ(media_box(Export(narrower, "w2.pdf")), "790 x 575");
  GridDocument narrow = Rows(3, 5);  // 360: not above 575
  EXPECT_EQ(media_box(Export(narrow, "w3.pdf")), "360 x 495");
  CancelNextDialog();  // a cancelled export keeps the page height
  EXPECT_FALSE(ExportGridPdf(nullptr, "x", wide, 8));
  EXPECT_EQ(media_box(Export(narrow, "w4.pdf")), "360 x 495");
}

TEST_F(GridPdfTest, TwoExportsWithTheSameClockAreEqualAndNoTemporaryFileIsMade) {
  test::TempDir temp;
  const char* was = std::getenv("TEMP");
  const std::string saved = was ? was : "";
  ::setenv("TEMP", temp.path().c_str(), 1);
  // Two active pictures make the export embed JPEG images, which must go into the file without a
  // temporary file.
  ActivatePicture(1, 2);
  ActivatePicture(2, 2);
  Tgridform& form = Fill("lista", {"Namn", "Ort"}, {{W("Åsa"), "Kalix"}, {"Per", W("Luleå")}});
  const std::string first = Export(form, "a.pdf");
  const std::string second = Export(form, "b.pdf");
  // TEMP is set back, or unset if it was unset before.
  if (was) ::setenv("TEMP", saved.c_str(), 1);
  else ::unsetenv("TEMP");
  EXPECT_FALSE(first.empty());
  // With the same clock and the same grid, the two files must be equal byte for byte.
  EXPECT_EQ(first, second);
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
  EXPECT_FALSE(test::Exists("temp.jpg"));
}

TEST_F(GridPdfTest, PicturesArePlacedRightToLeftInRowsFromTheBottom) {
  // A page 400 wide, room 300 high; pictures of 100 x 50 pixels.
  PdfPictureLayout layout(400, 300);
  const auto a = layout.Place(100, 50, 2);  // (400 - 4) div 2 = 198 wide, 99 high
  ASSERT_TRUE(a);
  EXPECT_EQ(a->x, 400 - 198 - 2);
  EXPECT_EQ(a->w, 198);
  EXPECT_EQ(a->h, 99);
  // Positions are measured up from the bottom of the room: a picture 99 high with a 2-point gap
  // has its top at 101.
  EXPECT_EQ(a->top, 99 + 2);
  const auto b = layout.Place(100, 50, 2);  // left of it
  ASSERT_TRUE(b);
  // The second picture goes 200 further left, its width plus the gap, so its x is 0; there is no
  // room for a third in this row.
  EXPECT_EQ(b->x, 400 - 2 * 200);
  EXPECT_EQ(b->top, 101);
  const auto c = layout.Place(100, 50, 2);  // a new row above
  ASSERT_TRUE(c);
  EXPECT_EQ(c->x, 200);
  // A new row starts at the right again, one picture height plus a gap above the first row: 101 +
  // 2 + 99 = 202.
  EXPECT_EQ(c->top, 101 + 2 + 99);
  // At one to a row, a picture of 100 × 200 would be 398 wide and 796 high, more than the room; it
  // is refused and nothing moves, so d still goes to the left of c.
  EXPECT_FALSE(layout.Place(100, 200, 1));  // too high: left out, and the layout stays
  const auto d = layout.Place(100, 50, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->x, 0);
  EXPECT_EQ(d->top, 202);
}

TEST_F(GridPdfTest, PicturesThatCannotBeScaledAreLeftOut) {
  PdfPictureLayout layout(400, 1000);
  EXPECT_FALSE(layout.Place(0, 50, 1));  // no width
  EXPECT_FALSE(layout.Place(100, 0, 1));
  // Scaled to 398 wide, a picture of 1000 × 1 is under half a point high, below the 3-point
  // minimum.
  EXPECT_FALSE(layout.Place(1000, 1, 1));  // less than 3 points high
  const auto k0 = layout.Place(100, 50, 0);  // k below 1 counts as 1
  ASSERT_TRUE(k0);
  // With k taken as 1, the width is 400 - 2 = 398, against 198 for k = 2.
  EXPECT_EQ(k0->w, 398);
  // In a file: a slot of size 0 is one picture to a row.
  ActivatePicture(1, 0);
  Export(Rows(3), "k0.pdf");
  EXPECT_EQ(QpdfComplaints("k0.pdf"), "");
}

TEST_F(GridPdfTest, ACancelledDialogWritesNothing) {
  CancelNextDialog();
  // A cancelled dialog makes the export return false, and nothing is written into the fixture's
  // directory.
  EXPECT_FALSE(ExportGridPdf(nullptr, "lista", Rows(3), 8));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace medl
