// The import of exchange files (format: guexport.h) into the open club data
// base, with its log printed on the default printer ("importlogg").
//
// The user chooses files in the import file chooser, which hands them over
// in the order of their first section: club, members, season,
// competitions, team rows, entries. In each file a tag line opens a
// section and every record of it goes to its parser:
//   "*Bas"       14 lines  adds a club and makes it the current club
//   "*Personer"   1 line   adds a member to the current club
//   "*AnmVal"     1 line   switches the current club to that season
//   "*Tävling"    5 lines  adds a competition of the season, or rewrites
//                          the one of that date with the file's entries
//   "*Laganm"     1 line   a team row of the competition read last
//   "*Medlanm"    1 line   an entry of the competition read last; its
//                          person is found among the members by name, or
//                          added as a new member
// A competition is written once its records are read (at the next
// competition, season or club, and at the end of a file), with its totals
// and the club's entry statistics recomputed from its entries; the club
// record with those statistics is written right after it.
//
// What is refused changes nothing and says so in the log: a section with no
// club (or, for competitions, team rows and entries, no season) open ends
// the file; a record with a number its field cannot hold (a negative team
// count too), a team row past the 20th, an entry past the 200th or one
// without a competition gets its line and "..felaktig!!"; the limits of
// clubs, members and competitions end the file after their message.
// Cancelling in the progress window ends the whole import. A read or write
// that the system refuses (a full disk) ends the whole import where it
// happened: the log, a box and the status line say what could not be
// written and why, and the log does not say that the import is done. Main
// thread only.
#pragma once

#include <string_view>

#include "base/services.h"

namespace medl {

// "importera": the chooser, then each chosen file.
void ImportFiles(WindowHandle owner);

// Imports file `name` of `folder`, the index-th (from 1) of `count`: the
// first opens the log list, the last closes it. False when the user
// cancelled or a write failed, which ends the log too: no further file is
// to be imported.
bool ImportFile(WindowHandle owner, std::string_view name, std::string_view folder, int index, int count);

// The totals (Sum) of CurAnm from its entries and, when CurLag counts a
// team, its team rows (row 0 recomputed too); the entries are counted into
// the club's statistics as AnmFeeTotals counts them.
void CountCompetitionTotals();

// Forgets what an import carries from file to file (the competition read
// last and its row and slot counters). ImportFiles starts with it.
void ResetImportRun();

}  // namespace medl
