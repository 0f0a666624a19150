// The grid window's pages for the web: the grid as an HTML page, or as an
// XML file with an XSL style sheet beside it that makes a page of it. Both
// ask for the file in the save dialog (starting in the import/export
// folder of the configuration, which remembers the folder chosen) and are
// written line by line through the import/export file (eixport.h), CR LF
// after every line, each row shown in the progress window. A cancel there
// ends the export with no file written (a file that was there stays as it
// was).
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
// (HtmlData, XmlData of esmall.h), and lines are never cut. The HTML page
// says Windows-1252, the code page of its fixed texts; the XML file says
// ISO-8859-1 and is: characters beyond it are written as references.
// The style sheet is written only when the XML file was; it goes under the
// XML file's name with the extension ".xsl".
//
// The club's pictures, links and credits on both pages are its settings
// (settings/epublish.h), read at each export: the logo, the credits link,
// picture and contact line of the HTML page; the background picture (one of
// those set, chosen at random), the credits text, link, mail link and
// picture of the style sheet's page. A picture or link that is not set is
// left out, and without a background picture the page has none.
#pragma once

#include <string>
#include <string_view>

#include "base/services.h"
#include "forms/grid/egridform.h"

namespace medl {

// Asks for an ".htm" file and writes the page. False when nothing was
// written (the dialog or the progress window cancelled, or the file could
// not be made; the status text says which).
bool ExportGridHtml(WindowHandle owner, std::string_view caption, const GridDocument& grid);
// Asks for an ".xml" file, writes it, and then its style sheet. False when
// the XML file was not written (and then neither is the style sheet).
bool ExportGridXml(WindowHandle owner, std::string_view caption, const GridDocument& grid);

}  // namespace medl
