// Windows-1252 <-> Unicode, our own table (no locale, no platform codec).
//
// Inside the program every text is Windows-1252 bytes; these functions are
// used only at the edges: Qt widgets, file names, UTF-8 files, and source
// literals (W). The five bytes Windows-1252 leaves unassigned (81 8D 8F 90 9D)
// round-trip as U+0081, U+008D, U+008F, U+0090, U+009D.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace medl {

// The Unicode code point (a single UTF-16 unit) of a Windows-1252 byte.
char16_t Cp1252ToUnicode(std::uint8_t byte);

// The Windows-1252 byte of a code point, or -1 when it has none.
int UnicodeToCp1252(char32_t cp);

std::string Cp1252ToUtf8(std::string_view cp1252);

// Exact conversion: every code point that Windows-1252 holds becomes its byte;
// others become '?'. Invalid UTF-8 bytes are taken as Windows-1252 bytes.
std::string Utf8ToCp1252Exact(std::string_view utf8);

// Whether Utf8ToCp1252Exact gives back every character of the text, so that
// the Windows-1252 text names the same thing (a file name, a folder).
bool Cp1252Holds(std::string_view utf8);

// Conversion of text coming in from the user or a UTF-8 file. The twelve
// bytes that mark old DOS text (81 82 84 86 8E 8F 90 91 92 94 99 9A) are never
// produced, so such a text is not turned into other letters on its next read:
// ’ ‘ become ', ” „ become ", ‚ becomes ",", š Ž become s Z, † becomes +,
// ™ becomes "TM", and U+0081, U+008F, U+0090 become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Source literal (UTF-8) to Windows-1252 bytes, exactly.
inline std::string W(std::string_view utf8_literal) { return Utf8ToCp1252Exact(utf8_literal); }

}  // namespace medl
