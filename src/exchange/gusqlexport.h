// The SQL script export: a script for a MySQL server that creates and fills
// a table of the current club (kind 'K', MedlVorp_klubb) or of its members
// ('M', MedlVorp_medlem); 'A' appends the competition section of the
// exchange file (guexport.h) with "#" header lines, and 'X' writes all three
// into one file. Nothing in the program reads a script back.
//
//   # KalpEx64.2024 ...
//   # Järfälla OK 2024-05-16 08:30:05
//   # KalpEx64 medlemsregister
//   # MySql- databas export
//   set @medl_sql_mode = @@session.sql_mode, session sql_mode = ...;
//   set @medl_character_set_client = @@session.character_set_client, ...;
//   set names latin1;
//   Drop table if exists MedlVorp_medlem;
//   ...
//   insert into MedlVorp_medlem (lastname,...,bricknummerem) values('O''Brien',...,'12',NULL,NULL);
//   set session sql_mode = @medl_sql_mode;
//   set session character_set_client = @medl_character_set_client, ...;
//
// Each table's part turns NO_BACKSLASH_ESCAPES off and sets the character
// set latin1 (MariaDB's Windows-1252) for its own statements, and gives the
// session its mode and character set back at its end, so that a value reads
// back as the register holds it in every server mode, whatever character
// set the client talks (a plain "mariadb db < file" talks utf8mb4).
// Values stand between single quotes with every quote and backslash
// doubled; control characters are written as blanks; a number that is 0
// is NULL (the columns are numbers). A statement stands on one line, never
// cut. The script is Windows-1252 with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "base/services.h"

namespace medl {

// The text as a quoted SQL value: a quote doubled (standard SQL, the same in
// every server mode), a backslash doubled (read back as one, with the
// backslash escapes the script turns on; were they off, it would come back
// twice and the value would still end at its own closing quote), control
// characters as blanks.
std::string SqlText(std::string_view text);

// Asks for the file (pattern ";*.sql") and writes the parts of the kind.
bool SqlExport(WindowHandle owner, char kind);
// Writes the parts of the kind into the file at path. Kinds other than
// 'K', 'M', 'A' and 'X' write only the header line.
bool WriteSqlScript(WindowHandle owner, std::string_view path, char kind);

// Into the open import/export file.
void SqlKlubb();
bool SqlMedlemmar();
bool SqlTavlingar();

}  // namespace medl
