// The grid window's pages for the web: the grid as an HTML page, or as an
// XML file with an XSL style sheet beside it that makes a page of it. Both
// ask for the file in the save dialog (starting in the import/export
// folder of the configuration, which remembers the folder chosen) and are
// written line by line through the import/export file (eixport.h), CR LF
// after every line.
//
//   ExportGridHtml(window, caption, grid);  // "<name>.htm"
//   ExportGridXml(window, caption, grid);   // "<name>.xml" and "<name>.xsl"
//
// The HTML page holds a table: row 0 of the grid as its heading cells, the
// other rows as its body. The XML file holds <visa> with the caption in
// <huvud> and the rows in <tabell> elements as <rad> of <kolumnN> (N from
// 0); a row whose first cell holds " -- " is not written but starts a new
// <tabell>. Every cell keeps the blanks the grid holds.
//
// Data never changes the markup: the caption and the cells are escaped
// (HtmlData, XmlData of esmall.h), and lines are never cut. The XML file
// says ISO-8859-1 and is: characters beyond it are written as references.
// The style sheet is written only when the XML file was; it goes under the
// XML file's name with the extension ".xsl", and one of five background
// pictures is chosen for its page at random (Random(), randomness.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/services.h"
#include "forms/grid/egridform.h"

namespace medl {

// The program's own addresses and credits on the pages it publishes, and
// the author of its PDF files (Windows-1252).
struct GridExportTexts {
  std::string logo_url;           // the logo picture of the HTML page
  std::string credits_url;        // the credits link of both pages
  std::string credits_link_text;
  std::string credits_picture_url;  // the credits picture
  std::string credits_picture_alt;
  std::string contact_text;       // the HTML page's last line
  std::string credits_text;       // after "databehandlingen utförd av <program> "
  std::string mail_address;       // the style sheet's mail link
  std::string mail_link_text;
  std::array<std::string, 5> backgrounds;  // the style sheet's background pictures
  std::string pdf_author;         // the author of the PDF files
};
const GridExportTexts& ExportTexts();

// Asks for an ".htm" file and writes the page. False when nothing was
// written (cancelled, or the file could not be made; the status text says
// which).
bool ExportGridHtml(WindowHandle owner, std::string_view caption, const GridDocument& grid);
// Asks for an ".xml" file, writes it, and then its style sheet. False when
// the XML file was not written.
bool ExportGridXml(WindowHandle owner, std::string_view caption, const GridDocument& grid);

}  // namespace medl
