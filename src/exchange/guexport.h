// The exchange file: the sectioned comma text in which the program hands a
// club's data to another installation of itself, and the exports that write
// it (the club, the members, the competitions of the season with their
// entries or team rows). The import (guimport.h) reads it back.
//
//   ; KalpEx64.2024 ...                      header: caption,
//   ;Järfälla OK 2024-05-16 08:30:05          club and time,
//   ; KalpEx64 medlemsregister, 2024-05-16    credit and date
//   *AnmVal                                   a tag opens a section
//   3                                         records are fixed groups of lines
//   *Tävling
//   Natt-OL,OK Ravinen,www.ravinen.se         5 lines per competition ...
//   *MedlAnm                                  the tag before every entry line
//   Anna,Berg,D21,3,0,0,0,0,12,40,2710,3104,0, S,4200,150.00,0.00
//
// Lines end in CR LF and are Windows-1252; fields are split by "," with no
// quoting. So that every reader, old ones too, reads what was written, a
// value is written with its commas as ";" and its control characters as
// blanks, a data line that would begin with "*" or ";" gets a blank in
// front (which the import takes off again), and no line is cut (a reader
// that stops at 255 characters loses only the fields past it). Trailing
// blanks of a value are not carried: the reader drops them.
//
// Each export asks for its file (ExportX) and then writes it (WriteX), so
// that a caller with a path needs no dialog; the file goes through the
// import/export layer (forms/eixport.h), whose close reports the result as
// the status text. True when the file was written whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/services.h"
#include "model/gudefs.h"

namespace medl {

// ---- Values ----------------------------------------------------------------------

// A text value: "," becomes ";", control characters become blanks.
std::string ExchangeText(std::string_view text);
// 150.00, -7.50: two decimals, no padding.
std::string ExchangeAmount(double value);
// "PL", "PN", "PG", "BN", "BG" for plusgiro .. bankgiro1.
std::string GiroKindCode(Tgirotyp kind);
// The giro kind of a code ("BG", "BN", "PG", "PN"; anything else plusgiro),
// compared in upper case.
Tgirotyp GiroKindOfCode(std::string_view code);

// ---- Records as lines ------------------------------------------------------------

// The 14 lines of a "*Bas" record.
std::vector<std::string> BasLines(const InfoRec& club);
// The line of a "*Personer" record.
std::string PersonLine(const MedlRec& member);
// The 5 lines of a "*Tävling" record.
std::vector<std::string> TavlingLines(const AnmRec& competition);
// The line of a "*MedlAnm" record: the member's names, the rest from the slot.
std::string EntryLine(const persanmRec& slot, const MedlRec& member);
// The line of a "*Laganm" record.
std::string TeamLine(const laganmRec& row);

// ---- Exports ----------------------------------------------------------------------

// "föreningen": the header, "*Bas" and the current club.
bool ExportForening(WindowHandle owner);
bool WriteForening(WindowHandle owner, std::string_view path);
// "medlemmar": the header, "*Personer" and every member in key order.
bool ExportMedlemmar(WindowHandle owner);
bool WriteMedlemmar(WindowHandle owner, std::string_view path);
// "tävlingar": the header, the season and every competition of the season
// in date order with its entries or team rows.
bool ExportTavlingar(WindowHandle owner);
bool WriteTavlingar(WindowHandle owner, std::string_view path);

// Into the open import/export file: the entry lines of CurAnm, or its team
// lines when CurLag counts a team. Returns the number of data lines.
std::int32_t ExportAnmalningar();
// Into the open file: the competition section as WriteTavlingar writes it
// after its first line, with `comment` (";" or "#") in the two header lines.
// False when reading the competition or member file failed.
bool WriteTavlingarSection(char comment);

// The producer credit of the header lines.
extern const char* const kExchangeCredit;

}  // namespace medl
