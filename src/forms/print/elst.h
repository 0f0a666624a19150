// The log list: lines of text one under the other on the system's default
// printer in a fixed-pitch font ("Courier New", 10 points, bold), for logs
// such as the import's. Every page is a printer job of its own: the first
// has the caller's title, the following ones ". forts...". A page that is
// full breaks just before the next line, so a list never ends on an empty
// page. A page that cannot be delivered (its file cannot be written) is
// told ("Kan ej skriva utskriften", with the reason and the file), leaves
// nothing, and ends the list: no page follows it, and LstEnsureOpen opens
// none until LstOpen starts a list again. It prints on the surfaces of the
// print engine (printsurface.h) but shares nothing else with it.
//
//   LstWriteLn(LstEnsureOpen(line));  ...  LstClose();
//
// Process-wide; ResetLst puts it back as at start. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace medl {

// Starts a printer document for the list (an open list is closed first).
// When the printer gives no canvas the list stays closed.
void LstOpen(std::string_view title);
// Prints one line (cut to 255); nothing when no list is open.
void LstWriteLn(std::string_view text);
// Ends the document; nothing when no list is open. False when the page
// could not be delivered (told as above).
bool LstClose();
// Opens a list titled "logglista" when none is open (and none has failed
// since the last LstOpen); returns the text.
std::string LstEnsureOpen(std::string_view text);
bool LstIsOpen();

// Drops an open list without printing it (for tests).
void ResetLst();

}  // namespace medl
