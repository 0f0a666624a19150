// The grid window's HTML page and its XML file with the XSL style sheet,
// read back by the standard tools: headless Chromium, xmllint, xsltproc.
#include "forms/grid/egridexport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forms/gridtest.h"
#include "kit/exportcancel.h"
#include "model/gubuffers.h"
#include "support/chromium.h"
#include "support/programs.h"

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
  // Headless Chromium's DOM of a page, and what it made of the page.
  std::string ChromiumDom(const std::string& page) { return test::ChromiumDom(page, home.File("chromium-profile")); }
  test::LoadedPage ChromiumLoad(const std::string& page) {
    return test::ChromiumLoad(page, home.File("chromium-profile"));
  }
  // A picture of the page to look at, kept as <name>.png in the folder
  // MEDL_SCREENSHOTS names (none without it).
  void Screenshot(const std::string& page, const std::string& name) {
    const char* keep = std::getenv("MEDL_SCREENSHOTS");
    if (!keep) return;
    std::vector<std::string> shot = test::ChromiumCommand(home.File("chromium-profile"));
    shot.insert(shot.end(), {"--window-size=900,700", "--screenshot=" + std::string(keep) + "/" + name + ".png",
                             "file://" + page});
    EXPECT_EQ(test::RunProgram(shot, home.File("shot.log")), 0);
  }
  // The page xsltproc makes of an XML file and its style sheet, in a file.
  std::string XsltPage(const std::string& xsl, const std::string& xml, const std::string& page) {
    int status = -1;
    const std::string out =
        RunTool("xsltproc -o " + ShellQuote(page) + " " + ShellQuote(xsl) + " " + ShellQuote(xml) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    return ReadFile(page);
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
  EXPECT_EQ(lines[2], "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=windows-1252\">");
  EXPECT_EQ(lines[3], "<title> lista</title>");
  EXPECT_EQ(lines[9], "lista");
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
  EXPECT_EQ(lines[3], "<title> &Aring;sa &amp; &Ouml;rjan &lt;b&gt;</title>");
  // Longer than 255 characters, and whole.
  EXPECT_NE(std::find(lines.begin(), lines.end(), " " + std::string(240, 'x') + "&aring;&auml;&ouml;   "), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " a &lt; b &amp; c &gt; d &quot;e&quot;   "), lines.end());
}

TEST_F(GridExportTest, ChromiumShowsTheRowsOfTheClubsPage) {
  MEDL_NEED_TOOL(test::HaveChromium(), "chromium is not installed (scripts/setup.sh)");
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

// Each export of the grid window, cancelled in its progress window half
// way, leaves the files it was to replace as they were (the XML file's
// style sheet too) and nothing else in the folder.
TEST_F(GridExportTest, EachExportCancelledHalfWayLeavesTheEarlierFilesAsTheyWere) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 1; r <= 30; ++r) rows.push_back({std::to_string(r), "Medlem " + std::to_string(r), "Ort"});
  const Tgridform& window = Fill("lista", {"Lnr", "Namn", "Ort"}, rows);
  int owner = 0;
  const struct {
    const char* what;
    std::vector<std::string> files;  // the export's file first
    std::function<bool()> run;
  } cases[] = {
      {"htm", {"lista.htm"}, [&] { return ExportGridHtml(&owner, window.Caption(), window.Grid()); }},
      {"xml", {"lista.xml", "lista.xsl"}, [&] { return ExportGridXml(&owner, window.Caption(), window.Grid()); }},
      {"pdf", {"lista.pdf"}, [&] { return ExportGridPdf(&owner, window.Caption(), window.Grid(), 8); }},
  };
  test::ExportCanceller user;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    // A whole run first: where its pump turns.
    services.events.on_pump = user.Recorder();
    Choose(c.files[0]);
    ASSERT_TRUE(c.run());
    const std::size_t whole = CrLfLines(ReadFile(dir.File(c.files[0]))).size();
    ASSERT_FALSE(user.turns.empty());

    for (const std::string& name : c.files) test::WriteFile(dir.File(name), "the earlier " + name + "\r\n");
    services.events.on_pump = user.PressAt(user.MiddleTurn());
    Choose(c.files[0]);
    EXPECT_FALSE(c.run());
    services.events.on_pump = nullptr;
    EXPECT_GT(user.pressed_at, 0);
    EXPECT_LT(static_cast<std::size_t>(user.pressed_at), whole);  // pressed before the end
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.files);  // no temporary file left
    for (const std::string& name : c.files) EXPECT_EQ(ReadFile(dir.File(name)), "the earlier " + name + "\r\n");
    EXPECT_EQ(MsgBuf.str(), W("Exporten avbröts, ingen fil skrevs"));
  }
}

TEST_F(GridExportTest, EachWindowExportsItsOwnCaption) {
  Fill(W("den äldre"), {"A"}, {});
  Tgridform& older = *GridFilling();
  Fill("den nyare", {"B"}, {});
  const std::string path = Choose("aldre.htm");
  older.HtmClick();
  const std::vector<std::string> lines = CrLfLines(ReadFile(path));
  EXPECT_EQ(lines[3], "<title> den &auml;ldre</title>");
}

// ---- XML and XSL ------------------------------------------------------------------------

TEST_F(GridExportTest, XmllintAcceptsTheXmlOfTheClubAndXsltprocMakesThePageOfIt) {
  MemberList();
  WritePublishSettings(
      "[PAGES]\nbackground_base=https://www.alfa.example/bilder/\nbackground1=bakgrund1.jpg\n"
      "background2=bakgrund2.jpg\nbackground3=bakgrund3.jpg\nbackground4=bakgrund4.jpg\nbackground5=bakgrund5.jpg\n");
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
  // The chance's fourth picture.
  EXPECT_NE(page.find("<body background=\"https://www.alfa.example/bilder/bakgrund4.jpg\">"), std::string::npos);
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

// ---- The club's settings ---------------------------------------------------------------

// A fresh installation has no settings file: neither page shows a picture,
// a background or a link, the contact line is the club's name and address,
// and the HTML page says how its bytes are to be read, so that Chromium
// shows its letters.
TEST_F(GridExportTest, AFreshInstallationsPagesShowNoPictureAndNoLink) {
  CurInfo.Klubb = "Alfa OK";
  CurInfo.adress[2] = "Box 12";
  CurInfo.adress[3] = W("123 45 Göteborg");
  MemberList();
  const std::string html = Choose("medlemmar.htm");
  GridFilling()->HtmClick();
  const std::string xml = Choose("medlemmar.xml");
  GridFilling()->XmlClick();
  const std::string xsl = dir.File("medlemmar.xsl");

  const std::string page = ReadFile(html);
  const std::vector<std::string> lines = CrLfLines(page);
  for (const char* none : {"<IMG", "<img", "<a ", "href", "vorp.example"})
    EXPECT_EQ(page.find(none), std::string::npos) << none;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "<b>---><br><br>"), lines.end());
  EXPECT_EQ(lines[lines.size() - 3], "<center>Alfa OK, Box 12, 123 45 G&ouml;teborg</center>");
  const std::string sheet = ReadFile(xsl);
  for (const char* none : {"<img", "<a ", "href", "background", "vorp.example"})
    EXPECT_EQ(sheet.find(none), std::string::npos) << none;
  const std::vector<std::string> sheet_lines = CrLfLines(sheet);
  EXPECT_NE(std::find(sheet_lines.begin(), sheet_lines.end(), "<body>"), sheet_lines.end());
  EXPECT_NE(std::find(sheet_lines.begin(), sheet_lines.end(), W("<address>databehandlingen utförd av medlvorp</address>")),
            sheet_lines.end());
  EXPECT_TRUE(chance.asked.empty());  // no picture to choose among

  MEDL_NEED_TOOL(test::HaveChromium(), "chromium is not installed (scripts/setup.sh)");
  const test::LoadedPage shown = ChromiumLoad(html);
  ASSERT_TRUE(shown.ran);
  EXPECT_EQ(shown.charset, "windows-1252");
  EXPECT_TRUE(shown.images.empty());
  EXPECT_TRUE(shown.links.empty());
  EXPECT_EQ(shown.background, "");
  const std::string& dom = shown.dom;
  EXPECT_NE(dom.find("content=\"vorp publikation till internet för idrottstävlingar mm\""), std::string::npos) << dom;
  EXPECT_NE(dom.find("<center>Alfa OK, Box 12, 123 45 Göteborg</center>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("Åberg"), std::string::npos) << dom;

  XsltPage(xsl, xml, dir.File("medlemmar-xsl.htm"));
  const test::LoadedPage made = ChromiumLoad(dir.File("medlemmar-xsl.htm"));
  Screenshot(html, "grid-htm-fresh");
  Screenshot(dir.File("medlemmar-xsl.htm"), "grid-xsl-fresh");
  ASSERT_TRUE(made.ran);
  EXPECT_TRUE(made.images.empty());
  EXPECT_TRUE(made.links.empty());
  EXPECT_EQ(made.background, "");
}

// The club's pictures, links and texts from its settings file (written in
// UTF-8, as an editor writes it) on both pages: every picture shows in
// Chromium, the links are the club's, a link without a text of its own
// shows its address, and the background is one of the pictures set.
TEST_F(GridExportTest, TheClubsSettingsPutItsPicturesAndLinksOnThePages) {
  // The smallest GIF: one transparent pixel.
  const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                        "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                        43);
  const std::string pictures = "file://" + home.path() + "/";
  for (const char* name : {"logo.gif", "alfa.gif", "bakgrund2.gif", "bakgrund4.gif"})
    test::WriteFile(home.File(name), gif);
  WritePublishSettings("[PAGES]\r\n"
                       "logo=" + pictures + "logo.gif\r\n"
                       "background_base=" + pictures + "\r\n"
                       "background2=bakgrund2.gif\r\n"
                       "background4= bakgrund4.gif \r\n"
                       "link=https://www.alfa.example/\r\n"
                       "picture=" + pictures + "alfa.gif\r\n"
                       "picture_text=Alfa \"OK\"\r\n"
                       "contact=Järfälla OK - <info@alfa.example>\r\n"
                       "credits=(www.alfa.example)\r\n"
                       "mail=info@alfa.example\r\n"
                       "mail_text=skriv till oss\r\n");
  CurInfo.Klubb = "Alfa OK";
  MemberList();
  const std::string html = Choose("medlemmar.htm");
  GridFilling()->HtmClick();
  chance.values = {1};
  const std::string xml = Choose("medlemmar.xml");
  GridFilling()->XmlClick();
  const std::string xsl = dir.File("medlemmar.xsl");
  EXPECT_EQ(chance.asked, std::vector<int>{2});  // among the two pictures set

  const std::vector<std::string> lines = CrLfLines(ReadFile(html));
  const auto has = [](const std::vector<std::string>& in, const std::string& line) {
    return std::find(in.begin(), in.end(), line) != in.end();
  };
  EXPECT_TRUE(has(lines, "<IMG SRC=\"" + pictures + W("logo.gif\" ALT=\"vorp för windows\" >")));
  EXPECT_TRUE(has(lines, "<b>---><br><a href=\"https://www.alfa.example/\" target=\"_blank\">https://www.alfa.example/"
                         "</a><br>"));
  EXPECT_TRUE(has(lines, "<img src=\"" + pictures + "alfa.gif\" alt=\"Alfa &quot;OK&quot;\">"));
  EXPECT_TRUE(has(lines, "<center>J&auml;rf&auml;lla OK - &lt;info@alfa.example&gt;</center>"));
  const std::vector<std::string> sheet = CrLfLines(ReadFile(xsl));
  EXPECT_TRUE(has(sheet, "<body background=\"" + pictures + "bakgrund4.gif\">"));
  EXPECT_TRUE(has(sheet, W("<address>databehandlingen utförd av medlvorp (www.alfa.example)</address>")));
  EXPECT_TRUE(has(sheet, "<a href=\"https://www.alfa.example/\">https://www.alfa.example/</a>&#160;&#160;&#160;&#160;"));
  EXPECT_TRUE(has(sheet, "<a href=\"mailto:info@alfa.example?subject=visa export xml/xsl: medlvorp\">skriv till oss</a>"));
  EXPECT_TRUE(has(sheet, "<img src=\"" + pictures +
                             "alfa.gif\" width=\"160\" height=\"160\" alt=\"Alfa &quot;OK&quot;\"/></a>"));
  int status = -1;
  const std::string lint = RunTool("xmllint --noout " + ShellQuote(xsl) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;

  MEDL_NEED_TOOL(test::HaveChromium(), "chromium is not installed (scripts/setup.sh)");
  const test::LoadedPage shown = ChromiumLoad(html);
  ASSERT_TRUE(shown.ran);
  EXPECT_EQ(shown.charset, "windows-1252");
  ASSERT_EQ(shown.images.size(), 2u);
  EXPECT_EQ(shown.BrokenImages(), 0);
  EXPECT_EQ(shown.links, std::vector<std::string>{"https://www.alfa.example/"});
  EXPECT_NE(shown.dom.find("Järfälla OK - &lt;info@alfa.example&gt;"), std::string::npos) << shown.dom;

  XsltPage(xsl, xml, dir.File("medlemmar-xsl.htm"));
  const test::LoadedPage made = ChromiumLoad(dir.File("medlemmar-xsl.htm"));
  Screenshot(html, "grid-htm-club");
  Screenshot(dir.File("medlemmar-xsl.htm"), "grid-xsl-club");
  ASSERT_TRUE(made.ran);
  ASSERT_EQ(made.images.size(), 1u);
  EXPECT_EQ(made.BrokenImages(), 0);
  EXPECT_EQ(made.links, (std::vector<std::string>{"https://www.alfa.example/",
                                                  // the page's maker writes the blanks of an address as %20
                                                  "mailto:info@alfa.example?subject=visa%20export%20xml/xsl:%20medlvorp",
                                                  "https://www.alfa.example/"}));
  EXPECT_EQ(made.background, pictures + "bakgrund4.gif");
}

}  // namespace
}  // namespace medl
