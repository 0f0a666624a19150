/*
 * Writes a grid document to a file the user picks: an HTML page, or an XML file with an XSL style
 * sheet of the same name beside it. Each export opens through the import/export layer, writes line
 * by line with IxportWriteLongLine, and reports progress per row so the user can cancel. Every
 * open or create call is followed by Close, whatever it answered. The publishing settings supply
 * the logo, credits, links and contact text, and text from the grid or settings is escaped with
 * HtmlData or XmlData.
 */
#include "forms/grid/egridexport.h"

#include <cstdint>
#include <initializer_list>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "forms/ixport/efiledlg.h"
#include "forms/ixport/eixport.h"
#include "forms/settings/epublish.h"

namespace medl {
namespace {

constexpr std::int32_t kProgressLines = 5;
constexpr std::string_view kNewTable = " -- ";  // a first cell holding it starts a new <tabell>

// Keeps at most kTextMax characters; shorter text is copied whole.
std::string Cut255(std::string_view text) { return std::string(text.substr(0, std::min(text.size(), kTextMax))); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

void Lines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) IxportWriteLongLine(line);
}

// Always after an open call, whatever it answered; true when nothing failed.
bool Close() {
  // The three counts that IxportClose fills in are not used here; only its answer is.
  std::int32_t first = 0, second = 0, lines = 0;
  return IxportClose(first, second, lines);
}

// ---- HTML ---------------------------------------------------------------------------

void HtmlCell(std::string_view open, std::string_view text, std::string_view close) {
  // The cell text is escaped, and the tags around it go out as given, each on its own line.
  Lines({open, HtmlData(text), close});
}

// The page is Windows-1252: its fixed texts carry the letters as bytes.
constexpr const char* kHtmlCharset = "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=windows-1252\">";

// A link of the credits, or nothing when it has no address.
std::string HtmlLink(std::string_view url, std::string_view text) {
  if (url.empty()) return {};
  // Address and text are both escaped; "_blank" opens the link in a new browser window.
  return "<a href=" + Quoted(HtmlData(url)) + " target=\"_blank\">" + HtmlData(text) + "</a>";
}

void WriteHtml(const std::string& title, const GridDocument& grid) {
  const PublishSettings web = ReadPublishSettings();
  const std::string t = HtmlData(title);
  Lines({"<HTML>", "<HEAD>", kHtmlCharset, "<title> " + t + "</title>",
         "<meta name=\"generator\" content=\"vorpxxxVisa\">",
         W("<meta name=\"description\" content=\"vorp publikation till internet för idrottstävlingar mm\">"),
         "</HEAD>",
         "<body alink=\"#ff00ff\" text=\"#000000\" link=\"#0000ff\" vlink=\"#008000\" bgcolor=\"#ffffff\">",
         "<h1><b><font color=\"#000000\" face=\"Arial\">", t, "</font></b></h1>"});
  if (!web.logo.empty()) IxportWriteLongLine("<IMG SRC=" + Quoted(HtmlData(web.logo)) + W(" ALT=\"vorp för windows\" >"));
  Lines({"<table width=\"100%\" bgcolor=\"#ccccc0\" border=\"2\">", "<tr>"});
  // Row 0 is written as the header cells; the data rows start at 1.
  for (int c = 0; c < grid.ColCount(); ++c)
    HtmlCell("<td bgcolor=\"#707070\" width=\"700*\"><font size=\"+1\" color=\"#FFFFFF\" face=\"Arial\"><b>",
             grid.Cell(c, 0), "</b></font></td>");
  IxportWriteLongLine("</tr>");
  // Progress counts data rows only, against RowCount minus 1: a grid of 11 rows reports out of 10.
  for (int r = 1; r < grid.RowCount(); ++r) {
    IxportWriteLongLine("<tr>");
    for (int c = 0; c < grid.ColCount(); ++c) HtmlCell("<td>", grid.Cell(c, r), "</td>");
    IxportWriteLongLine("</tr>");
    // A cancel ends the page here; the close drops what it holds.
    ExportProgress(grid.Cell(0, r), 1, grid.RowCount() - 1);
    if (CounterAborted()) return;
  }
  // The credits: the publishing link, or nothing when it has no address, set between two short
  // rules.
  Lines({"</table>", "<p>", "<font size=\"-2\" face=\"Verdana, Tahoma, Arial\">",
         "<hr size=\"0\" width=\"137\" align=\"left\">", "<font size=\"-2\" face=\"Verdana, Tahoma, Arial\">",
         "<b>---><br>" + HtmlLink(web.link, web.link_text) + "<br>",
         "&nbsp;&nbsp&nbsp;&nbsp;&nbsp&nbsp;&nbsp;&nbsp&nbsp;&nbsp;",
         "&nbsp&nbsp;&nbsp;&nbsp;&nbsp&nbsp;&nbsp;&nbsp&nbsp;&nbsp;",
         "&nbsp&nbsp;&nbsp;&nbsp&nbsp;&nbsp;&nbsp&nbsp;&nbsp;&nbsp;", "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;---></b><br>",
         "<hr size=\"0\" width=\"137\" align=\"left\">", "</font>"});
  if (!web.picture.empty())
    IxportWriteLongLine("<img src=" + Quoted(HtmlData(web.picture)) + " alt=" + Quoted(HtmlData(web.picture_text)) +
                        ">");
  Lines({"<center>" + HtmlData(web.contact) + "</center>", "</body>", "</html>"});
}

// ---- XML and XSL ------------------------------------------------------------------------

void WriteXml(const std::string& title, const std::string& sheet_name, const GridDocument& grid) {
  const std::string t = XmlData(title);
  Lines({"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>",
         "<?xml-stylesheet href=" + Quoted(XmlData(sheet_name)) + " type=\"text/xsl\" ?>",
         "<!-- " + XmlCommentText(title) + " -->", "<visa>", "<huvud>" + t + "</huvud>", "<tabell>"});
  for (int r = 0; r < grid.RowCount(); ++r) {
    // A first cell containing " -- " anywhere closes the table and opens another, and that row is
    // not written: rows A, " -- ", B give two tables.
    if (grid.Cell(0, r).find(kNewTable) != std::string::npos) {
      Lines({"</tabell>", "<tabell>"});
      continue;
    }
    IxportWriteLongLine("<rad>");
    for (int c = 0; c < grid.ColCount(); ++c) {
      const std::string n = std::to_string(c);
      // Each column gets its own numbered element (kolumn0, kolumn1 and so on), the names the
      // style sheet selects.
      Lines({"<kolumn" + n + ">", XmlData(grid.Cell(c, r)) + " ", "</kolumn" + n + ">"});
    }
    IxportWriteLongLine("</rad>");
    // Every row but a separator reports progress here, against a total of RowCount, since the
    // header row passes this loop too.
    ExportProgress(grid.Cell(0, r), 1, grid.RowCount());
    if (CounterAborted()) return;
  }
  Lines({"</tabell>", "</visa>"});
}

void WriteXsl(const GridDocument& grid) {
  const PublishSettings web = ReadPublishSettings();
  const std::string background = ChosenBackground(web);
  const std::string app = XmlData(AppName);
  // The sheet makes an HTML table of rad rows for each tabell, with a break before each, and shows
  // huvud as the title and heading.
  Lines({"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">",
         "<xsl:template match=\"/\">", "<html>", "<head>", "<title><xsl:value-of select=\"visa/huvud\"/></title>",
         "</head>", background.empty() ? std::string("<body>") : "<body background=" + Quoted(XmlData(background)) + ">",
         "<h2><xsl:value-of select=\"visa/huvud\"/></h2>", "<xsl:for-each select=\"visa/tabell\">", "<br/>",
         "<table border=\"2\">", "<xsl:for-each select=\"rad\">", "<tr>"});
  // One cell per grid column, selecting the kolumnN names WriteXml writes for the same grid.
  for (int c = 0; c < grid.ColCount(); ++c)
    IxportWriteLongLine("<td><xsl:value-of select=\"kolumn" + std::to_string(c) + "\"/></td>");
  // Credits, when set, follow the program's name after one space.
  const std::string credits = web.credits.empty() ? std::string() : " " + XmlData(web.credits);
  Lines({"</tr>", "</xsl:for-each>", "</table>", "</xsl:for-each>", "<br/><hr/>",
         W("<address>databehandlingen utförd av ") + app + credits + "</address>", "<address>"});
  if (!web.link.empty())
    IxportWriteLongLine("<a href=" + Quoted(XmlData(web.link)) + ">" + XmlData(web.link_text) +
                        "</a>&#160;&#160;&#160;&#160;");
  if (!web.mail.empty())
    IxportWriteLongLine("<a href=" + Quoted(XmlData("mailto:" + web.mail + "?subject=visa export xml/xsl: " + AppName)) +
                        ">" + XmlData(web.mail_text) + "</a>");
  IxportWriteLongLine("</address>");
  // The credits picture, 160 x 160, linked to the credits link when there is one.
  if (!web.picture.empty()) {
    const std::string picture = "<img src=" + Quoted(XmlData(web.picture)) + " width=\"160\" height=\"160\" alt=" +
                                Quoted(XmlData(web.picture_text)) + "/>";
    if (web.link.empty()) IxportWriteLongLine(picture);
    else Lines({"<a href=" + Quoted(XmlData(web.link)) + ">", picture + "</a>"});
  }
  Lines({"</body>", "</html>", "</xsl:template>", "</xsl:stylesheet>"});
}

}  // namespace

bool ExportGridHtml(WindowHandle owner, std::string_view caption, const GridDocument& grid) {
  TLongPathName path;
  const bool open = IxportOpenDlg(owner, ';', 'C', kProgressLines, "*.htm;*.html", "htm", Konfig.IxportDir, path);
  // Nothing is written when the file was not opened, but Close below still runs.
  if (open) WriteHtml(Cut255(caption), grid);
  // Close is called first, so it runs even when opening failed.
  return Close() && open;
}

bool ExportGridXml(WindowHandle owner, std::string_view caption, const GridDocument& grid) {
  TLongPathName path;
  const bool open = IxportOpenDlg(owner, ';', 'C', kProgressLines, "*.xml", "xml", Konfig.IxportDir, path);
  const PathParts parts = SplitPath(path.str());
  // The stem is the file name with its extension part removed; the sheet's name is the stem plus
  // ".xsl".
  const std::string stem = parts.name.substr(0, parts.name.size() - parts.extension.size());
  const std::string sheet_name = stem + ".xsl";
  if (open) WriteXml(Cut255(caption), sheet_name, grid);
  // Close first again, so the file is closed whether or not it was opened.
  const bool written = Close() && open;
  // The style sheet belongs to a written XML file only.
  if (!written) return false;
  // A root folder becomes empty, so the joined path starts with one slash rather than two.
  const std::string folder = parts.folder == "/" ? std::string() : parts.folder;
  // The sheet goes beside the XML file, under the name its xml-stylesheet line gives.
  if (IxportCreate(owner, ';', folder + "/" + sheet_name, kProgressLines)) WriteXsl(grid);
  Close();
  // The sheet's result is not checked: once the XML is written, the export counts as done.
  return true;
}

}  // namespace medl
