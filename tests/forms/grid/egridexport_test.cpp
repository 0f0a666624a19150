// The grid window's HTML page and its XML file with the XSL style sheet,
// read back by the standard tools: headless Chromium, xmllint, xsltproc.
#include "forms/grid/egridexport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/gridtest.h"

namespace medl {
namespace {

using test::CrLfLines;
using test::ReadFile;
using test::RunTool;
using test::ShellQuote;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class GridExportTest : public test::GridFixture {
 protected:
  // A member list of the club "A & B <Ö>", as the screen list fills it.
  Tgridform& MemberList() {
    return Fill(W("medlvorp: medlemsrapport: A & B <Ö> 2024-05-16"), {"Lnr", "Efternamn", W("Förnamn"), "Ort"},
                {{"1", W("Åberg"), "Eva", W("Umeå")},
                 {"2", "O'Brien & Son", "<script>x</script>", "\"Citat\""},
                 {"3", W("Öst"), W("Zoë €"), "(Ort"}});
  }
  // Headless Chromium's DOM of a page, or nothing when Chromium is absent.
  std::string ChromiumDom(const std::string& page) {
    const std::string profile = dir.File("chromium-profile");
    return RunTool("chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                   "--disable-background-networking --disable-component-update --disable-sync "
                   "--host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir=" +
                   ShellQuote(profile) + " --dump-dom " + ShellQuote("file://" + page) + " 2>/dev/null");
  }
};

// ---- HTML -----------------------------------------------------------------------------

TEST_F(GridExportTest, TheHtmlPageHasAHeadingCellPerColumnAndABodyRowPerGridRow) {
  // 17 columns and 10 lines: 18 columns and 11 rows.
  GridOpen(nullptr, "lista");
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 17; ++c) GridPut(std::to_string(r) + "-" + std::to_string(c));
    GridLine("");
  }
  GridShow();
  const std::string path = Choose("lista.htm");
  GridFilling()->HtmClick();

  const std::string html = ReadFile(path);
  EXPECT_EQ(Count(html, "<td bgcolor=\"#707070\""), 18u);
  EXPECT_EQ(Count(html, "<tr>"), 1u + 10u);  // the headings and rows 1 .. 10, the last empty
  const std::vector<std::string> lines = CrLfLines(html);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "<HTML>");
  EXPECT_EQ(lines[2], "<title> lista</title>");
  EXPECT_EQ(lines[8], "lista");
  EXPECT_EQ(lines.back(), "</html>");
  // A cell is its three lines, with the blanks the grid holds.
  const auto cell = std::find(lines.begin(), lines.end(), " 9-16   ");
  ASSERT_NE(cell, lines.end());
  EXPECT_EQ(*(cell - 1), "<td>");
  EXPECT_EQ(*(cell + 1), "</td>");
  EXPECT_EQ(MsgBuf.str().substr(0, 17), "Import/export av ");
}

TEST_F(GridExportTest, MemberDataIsEscapedAndTheLetterRuleAppliedWithoutACut) {
  Fill(W("Åsa & Örjan <b>"), {"Namn"}, {{std::string(240, 'x') + W("åäö")}, {"a < b & c > d \"e\""}});
  const std::string path = Choose("lista.htm");
  GridFilling()->HtmClick();
  const std::vector<std::string> lines = CrLfLines(ReadFile(path));
  EXPECT_EQ(lines[2], "<title> &Aring;sa &amp; &Ouml;rjan &lt;b&gt;</title>");
  // Longer than 255 characters, and whole.
  EXPECT_NE(std::find(lines.begin(), lines.end(), " " + std::string(240, 'x') + "&aring;&auml;&ouml;   "), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " a &lt; b &amp; c &gt; d &quot;e&quot;   "), lines.end());
}

TEST_F(GridExportTest, ChromiumShowsTheRowsOfTheClubsPage) {
  MEDL_NEED_TOOL(test::HaveTool("chromium"), "chromium is not installed (scripts/setup.sh)");
  MemberList();
  const std::string path = Choose("medlemmar.htm");
  GridFilling()->HtmClick();
  const std::string dom = ChromiumDom(path);
  ASSERT_NE(dom.find("<table"), std::string::npos) << dom;
  EXPECT_NE(dom.find("medlemsrapport: A &amp; B &lt;Ö&gt; 2024-05-16"), std::string::npos) << dom;
  EXPECT_NE(dom.find("Åberg"), std::string::npos) << dom;
  EXPECT_NE(dom.find("Umeå"), std::string::npos) << dom;
  EXPECT_NE(dom.find("O'Brien &amp; Son"), std::string::npos) << dom;
  EXPECT_NE(dom.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos) << dom;  // shown, not run
  EXPECT_NE(dom.find("Zoë €"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("<script>"), std::string::npos) << dom;
  // Four heading cells and one empty beside them, four body rows.
  EXPECT_EQ(Count(dom, "bgcolor=\"#707070\""), 5u) << dom;
}

TEST_F(GridExportTest, ACancelledDialogWritesNothing) {
  MemberList();
  CancelNextDialog();
  GridFilling()->HtmClick();
  CancelNextDialog();
  GridFilling()->XmlClick();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_FALSE(test::Exists(dir.path() + ".xsl"));  // not beside the folder either
}

TEST_F(GridExportTest, EachWindowExportsItsOwnCaption) {
  Fill(W("den äldre"), {"A"}, {});
  Tgridform& older = *GridFilling();
  Fill("den nyare", {"B"}, {});
  const std::string path = Choose("aldre.htm");
  older.HtmClick();
  const std::vector<std::string> lines = CrLfLines(ReadFile(path));
  EXPECT_EQ(lines[2], "<title> den &auml;ldre</title>");
}

// ---- XML and XSL ------------------------------------------------------------------------

TEST_F(GridExportTest, XmllintAcceptsTheXmlOfTheClubAndXsltprocMakesThePageOfIt) {
  MemberList();
  const std::string xml = Choose("medlemmar.xml");
  chance.values = {3};
  GridFilling()->XmlClick();
  const std::string xsl = dir.File("medlemmar.xsl");
  ASSERT_TRUE(test::Exists(xsl));

  int status = -1;
  const std::string lint = RunTool("xmllint --noout " + ShellQuote(xml) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;
  EXPECT_EQ(lint, "");
  RunTool("xmllint --noout " + ShellQuote(xsl) + " 2>&1", &status);
  EXPECT_EQ(status, 0);

  const std::string bytes = ReadFile(xml);
  const std::vector<std::string> lines = CrLfLines(bytes);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
  EXPECT_EQ(lines[1], "<?xml-stylesheet href=\"medlemmar.xsl\" type=\"text/xsl\" ?>");
  EXPECT_EQ(lines[4], W("<huvud>medlvorp: medlemsrapport: A &amp; B &lt;Ö&gt; 2024-05-16</huvud>"));
  // The euro sign is no ISO-8859-1 character: a reference.
  EXPECT_NE(bytes.find(W(" Zoë &#8364;   ")), std::string::npos);
  EXPECT_EQ(bytes.find('\x80'), std::string::npos);

  const std::string page = RunTool("xsltproc " + ShellQuote(xsl) + " " + ShellQuote(xml) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << page;
  EXPECT_NE(page.find("bakgrund4.jpg"), std::string::npos);  // the chance's fourth picture
  for (const char* text : {"medlemsrapport: A &amp; B &lt;", "Efternamn", "O'Brien &amp; Son",
                           "&lt;script&gt;x&lt;/script&gt;", "\"Citat\"", "(Ort"})
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  // The heading row and the three members, and the grid's empty row below.
  EXPECT_EQ(Count(page, "<tr>"), 5u) << page;
  EXPECT_EQ(chance.asked, (std::vector<int>{5}));
}

TEST_F(GridExportTest, ARowWhoseFirstCellHoldsDashesStartsANewTable) {
  GridOpen(nullptr, "lista");
  for (int r = 0; r < 8; ++r) {
    GridPut(r == 5 ? "-- ny tabell --" : "rad" + std::to_string(r));
    GridPut("x");
    GridPut("y");
    GridLine("");
  }
  GridShow();
  const std::string xml = Choose("lista.xml");
  GridFilling()->XmlClick();
  const std::string bytes = ReadFile(xml);
  EXPECT_EQ(Count(bytes, "<tabell>"), 2u);
  EXPECT_EQ(Count(bytes, "<rad>"), 8u);  // rows 0 .. 4 and 6 .. 8: the grid has 9 rows
  EXPECT_EQ(bytes.find("ny tabell"), std::string::npos);
  const std::size_t second = bytes.rfind("<tabell>");
  EXPECT_LT(bytes.find(" rad4   "), second);
  EXPECT_GT(bytes.find(" rad6   "), second);
  // Every column of the grid is in the style sheet, as kolumn0 .. kolumn3.
  const std::string xsl = ReadFile(dir.File("lista.xsl"));
  EXPECT_NE(xsl.find("<td><xsl:value-of select=\"kolumn3\"/></td>"), std::string::npos);
  EXPECT_EQ(xsl.find("kolumn4"), std::string::npos);
}

TEST_F(GridExportTest, ACaptionWithDoubleHyphensKeepsTheCommentValid) {
  Fill("lista -- del 2 --", {"A"}, {});
  const std::string xml = Choose("lista.xml");
  GridFilling()->XmlClick();
  int status = -1;
  const std::string lint = RunTool("xmllint --noout " + ShellQuote(xml) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;
  EXPECT_NE(ReadFile(xml).find("<huvud>lista -- del 2 --</huvud>"), std::string::npos);
}

TEST_F(GridExportTest, TwoExportsWithTheSameClockAreEqual) {
  MemberList();
  const std::string html1 = Choose("a.htm"), html2 = Choose("b.htm");
  GridFilling()->HtmClick();
  GridFilling()->HtmClick();
  EXPECT_EQ(ReadFile(html1), ReadFile(html2));
  chance.values = {2, 2};
  const std::string xml1 = Choose("a.xml"), xml2 = Choose("b.xml");
  GridFilling()->XmlClick();
  GridFilling()->XmlClick();
  // The style sheet's name is in the XML file; the rest is equal.
  std::string b = ReadFile(xml2);
  b.replace(b.find("b.xsl"), 5, "a.xsl");
  EXPECT_EQ(ReadFile(xml1), b);
  EXPECT_EQ(ReadFile(dir.File("a.xsl")), ReadFile(dir.File("b.xsl")));
}

TEST_F(GridExportTest, AStyleSheetThatCannotBeMadeLeavesTheXml) {
  MemberList();
  const std::string xml = Choose("lista.xml");
  std::filesystem::create_directory(dir.File("lista.xsl"));  // the name is taken by a folder
  GridFilling()->XmlClick();
  EXPECT_TRUE(test::Exists(xml));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("lista.xsl")));
}

}  // namespace
}  // namespace medl
