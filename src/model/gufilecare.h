// File care of the club data bases of the data folder: an empty club
// register, a backup copy of the current club's files in a folder the user
// picks, and the rebuild of the current club's member file and of every
// season's competition file from their records.
//
// The rebuild never works on the club's files in place. Each file is built
// afresh beside its original (the temporary block "filetmp" for the member
// file, "filetmp" + ss for the competitions of season ss), reading the old
// records through the engine or, when the old index is missing or damaged,
// straight from the data file. Only when every file of the club is built
// are the old files moved aside ("fileold", "fileold" + ss) and the new
// ones moved into their names, and only after the club record is written
// are the old files removed. A failure on the way puts every name back, so
// the club's files stay as they were. Renames never replace a file.
//
// The commands leave the register and the current club open as before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/services.h"

namespace medl {

// Where a rebuilt entry points when its member is not in the rebuilt member
// file: beyond every member file (the member limit keeps them below 1,601
// slots), so that it names no member rather than another one.
constexpr std::int16_t kNoMemberRef = 32767;

// Creates an empty club register in the data folder and opens it. While a
// register is open nothing is created (message 16). A register that is
// there is never made over unless it is empty: its files go aside
// (KeepBlocksAside, "undan1" ...) and the status line names the folder.
// Over one that did not open, NewRegisterQuestion(0) is asked first (No the
// default), and nothing changes on no; over one that holds clubs the caller
// asks.
void CreateNewFiles(WindowHandle owner);
// The question before a new register takes the place of one that holds
// clubs (clubs > 0: '"MedlVorp.DAT" har 2 föreningar') or of one that is
// there but did not open (its files named: '... kan ej öppnas'): that its
// files go to the folder AsideFolder names and an empty register is made.
std::string NewRegisterQuestion(std::int32_t clubs);

// Completes what a rebuild that was cut off left in the data folder, with
// no club files open. Once a rebuild has begun to move files (old files
// stand under the names "fileold" + nn and "fileold" + ss + nn, which name
// the club), every rebuilt file was complete: all of them take their
// places and the old ones go. Files built but never moved ("filetmp",
// "filetmp" + ss) are removed. False, after message 201, when a file cannot
// be moved or removed.
bool RecoverInterruptedRebuild();

// One copy of the backup: the buffer, the destination folder (no trailing
// separator) and how the last copy went.
struct CopyContext {
  std::vector<std::uint8_t> buffer;  // 32 KB
  std::string destination;
  bool error = false;
  int ioResult = 0;        // the Windows error code of the failure
  std::string failedFile;  // the file whose copy failed
};

// Copies the file `name` (any letter case) of the data folder into the
// destination folder under the name it has on disk, readable by its owner
// only and forced to the disk. A missing source is skipped without an
// error; a source that will not open, a failed read, a destination that
// cannot be made, a short write and a failed flush or close set the error.
// Progress in line 2: the file, " bytes:" and the running total.
void CopyDataFile(CopyContext& copy, std::string_view name);

// "säkerhetskopiera": asks for a folder ("kopiera till...", starting at
// CurInfo.BackupPath) and copies the register, the member file and, when a
// season is open, its files and the four logs there. The data folder
// itself is refused as destination, and nothing is copied when the club
// record cannot be written back into the register or the club's files do
// not close as they should. The result goes
// to the status line; a failed copy shows message 201 and ends the backup
// at that file.
void BackupCopy(WindowHandle owner);

// "indexbygg": rebuilds the member file of the current club with its
// members under consecutive numbers, then the competition file of every
// season that has one, with the entries' member references moved to the
// members' new numbers. The category fees stay; the category counts and
// the season statistics are counted afresh from the rebuilt records. Left
// over files of an earlier run that was cut off are dealt with first
// (RecoverInterruptedRebuild). After every rebuild a box tells what the
// files kept: the records saved and those that could not be read (a data
// file cut short named with its loss), and the records whose texts were
// stored longer than their fields and are cut to them now.
void IndexBuild(WindowHandle owner);

}  // namespace medl
