// The result exchange ("resultatbörs": the results of the club's members in
// picked competitions) as tagged text for Ventura Publisher and as an HTML
// page for the web, and the badges won this season as tagged text.
//
//   ExportResultatVentura(owner);   // "resultatbörs" > "venturaformat"
//   ExportResultatHtml(owner);      // "resultatbörs" > "htmlformat"
//   ExportMarkenVentura(owner);     // "märkestagning" > "venturaformat"
//
// Each picks (competitions, or members), asks for the file in the
// import/export folder and writes it through the import/export file
// (exchangeio.h, forms/eixport.h), whose close leaves the status text; a
// competition or member that cannot be read says that the export is
// incomplete. A cancelled pick or dialog writes nothing.
//
// Tagged text: after the layer's comment line, one paragraph a line, "@",
// the tag, " = " and the text, two empty lines before each; "<" and ">"
// doubled, the DOS letter codes as numeric tags ("<148>"), everything else
// as it is (Windows-1252); a winner's text between "<B>" and "<D>".
//
//   @Resultat_entr = H21<TAB>Anna Berg<TAB>1<TAB> G
//
// The HTML page says UTF-8 and is pure ASCII: every text from the data goes
// through HtmlData (base/esmall.h: "&", "<", ">", '"' as entities, the
// Swedish letters as their entity names and every other letter as a
// character reference), so that a name can never become markup. An organiser's web address becomes a link
// only when it is an http or https address (one without any scheme is
// taken as http); anything else leaves the organiser's name without a link.
// The page's background picture is one of the club's background pictures
// (forms/settings/epublish.h), chosen at random; with none set the page has
// no background.
//
// Texts are Windows-1252. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/services.h"
#include "model/gudefs.h"

namespace medl {

// ---- The commands ------------------------------------------------------------------------

// True when the file was written whole.
bool ExportResultatVentura(WindowHandle owner);
bool ExportResultatHtml(WindowHandle owner);
bool ExportMarkenVentura(WindowHandle owner);

// For the competition in CurAnm and CurLag: counts its result lines and,
// when `write`, writes them into the open file. Returns the count.
std::int32_t VenturaResultatRader(bool write);
std::int32_t HtmlResultatRader(bool write);

// ---- The lines ------------------------------------------------------------------------------

// One tagged-text paragraph ("\r\n\r\n@tag = text"), at most 255
// characters; a bold one has "<B>" before its text and "<D>" after it.
std::string VenturaParagraph(std::string_view tag, std::string_view text, bool bold = false);

// Whether an entry slot or a team row has a result to publish: a place, or
// "godkänd" (-5) or "fullföljt" (-11) for an entry.
bool HasPublishedResult(const persanmRec& slot);
bool HasPublishedResult(const laganmRec& row);

// The result texts of one line, before any conversion: the class, the
// member's names, the result and the badge (tagged text, tab-separated);
// and the padded line of the HTML page.
std::string VenturaEntryText(const persanmRec& slot, const MedlRec& member);
std::string VenturaTeamText(const laganmRec& row);
std::string HtmlEntryText(const persanmRec& slot, const MedlRec& member);
std::string HtmlTeamText(const laganmRec& row);

// The address of a link to the organiser, or empty when there is to be no
// link.
std::string OrganiserLink(std::string_view arrurl);

// ---- The badge table -----------------------------------------------------------------------

// Member record numbers the badge table holds: 1 .. 1,600.
inline constexpr std::int32_t kBadgeTableSize = 1600;

}  // namespace medl
