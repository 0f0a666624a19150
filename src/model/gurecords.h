// The club data bases of a data folder: the start and stop of the data
// layer, the club register "MedlVorp" (one club record per club number
// 1..8), the opening, creating, closing and switching of a club's member
// file "Medl" + nn and of a season's competition file "Anm" + ss + nn and
// team file "Lag" + ss + nn (nn the club, ss the season 01..10), the
// register's own operations and the captions of the club menus.
//
// The register is open only for the duration of one operation; the member
// file stays open while a club is chosen; the season files while a season
// is chosen. The current club number is InfoState[state::kRecNr], the
// current season CurInfo.anmval. Windows never call the engine: they read
// the flags and counts here and call the operations of the file layers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "isam/efiler.h"
#include "model/gubuffers.h"

namespace medl {

constexpr int kMaxClubs = 8;
constexpr int kMemoryShortageExitCode = 8;

// File-block handles, nullptr while closed. Only the file layers of
// src/model use them.
extern FileBlockPtr RegisterFile;
extern FileBlockPtr MedlFile;
extern FileBlockPtr AnmFile;
extern FileBlockPtr LagFile;

extern bool RegisterOpen;  // the club register exists in the data folder
// The club register is there but did not open (damaged or unreadable): no
// club opens, nothing stored forgets the club, and nothing is created over it.
extern bool RegisterDamaged;
extern bool MedlOpen;      // the member file of the current club is open
extern bool SeasonOpen;    // both season files are open
extern std::int32_t RegisterLen;   // register slots including the header slot
extern std::int32_t RegisterUsed;  // clubs in use
extern bool EngineStarted;

// Key descriptions given when the files are created: the member file has
// key 1 of 30 characters, the competition file key 1 of 18, both with
// duplicates; the register and the team file have none.
extern IsamKeyDescr MedlKeyDescr;
extern IsamKeyDescr AnmKeyDescr;
extern IsamKeyDescr NoKeyDescr;

// Block names (full paths in the data folder).
std::string RegisterBlockName();
std::string MedlBlockName(int club);
std::string AnmBlockName(int season, int club);
std::string LagBlockName(int season, int club);

// Start: the data folder from this program's configuration slot, the
// engine (a failed start shows message 201 with the engine's error text and
// the program goes on without files), the record buffers and the key
// descriptions. False when memory is short: the text is in MsgBuf and the
// caller ends the program with kMemoryShortageExitCode.
bool InitRecords(const std::vector<std::string>& args = {});
// Stop: buffers cleared, the engine stopped, the data folder stored in
// this program's configuration slot.
void DoneRecords();

// Tests for the club register and sets RegisterOpen, RegisterDamaged,
// RegisterLen and RegisterUsed; status text "Filerna öppna...." or
// "Datafiler saknas/ ej i aktuellt bibliotek", and for a register that is
// there but will not open a box naming its file with the engine's error.
// CurInfo gets its defaults.
void OpenRegister();
// Status text "Filerna stängda.." when the register was open.
void CloseRegister();
// Creates an empty club register in the data folder (an old one is
// replaced); opens nothing.
void CreateRegisterFile();

// Reopens the club remembered in Konfig.ClubNr. The number is forgotten
// when the register is missing or does not hold the club; a register, club
// record or member file that is there but will not open forgets nothing.
void ReopenLastClub();
// Switches to club n: the member file of the current club is closed (its
// club record written back), club n read and its files opened.
void ClubOpen(std::int32_t n);

// Opens the member file of the current club, then its season. The member
// file's index is checked against its records (gukeycheck.h): key faults
// are mended, the fee categories counted afresh and the status line says
// "Indexet i "Medl01" lagat: ..."; a file that is damaged or will not open
// is named in a box (a missing or damaged index with ', kör "indexbygg"!')
// and stays closed with the club remembered.
void OpenMemberFile();
// Writes the club record back into the register, then closes the member
// file and the season files. A club record that does not reach the register
// is kept in memory (ClubSeek reads it from there, and every later write-back
// tries it again) and, with report, shown in a box and the status line.
void CloseMemberFile(bool report = true);
// Creates an empty member file for the current club and opens it; a member
// file that is there but will not open is reported and left as it is, and
// one that holds members is made over only as ClearWayForClub lets it.
void CreateMemberFile();

// The number the next new club takes (a deleted club's slot first, else the
// slot after the last); 0 without the register.
std::int32_t NextClubNumber();
// Before club n gets new files: what an earlier club of that number left in
// the data folder (its member file, its season files) is never made over,
// nor taken on by the new club. When those files hold records, the question
// (message 102, No the default) names the member file with its members,
// the competitions of the season files and the folder they would go to: No
// keeps them, makes nothing and answers false with the status line saying
// so; yes moves every file of the number aside (KeepBlocksAside) and the
// status line names the folder. A member file that is there but will not
// open is asked about the same way ('"Medl01.DAT" kan ej öppnas'). True
// when nothing stands in the way, or it has been moved aside.
bool ClearWayForClub(std::int32_t n);
// ClearWayForClub for the club a new one becomes (NextClubNumber).
bool ClearWayForNewClub();

// Opens the season files of the current club and season. With create,
// files that do not exist are made (the season's statistics start afresh);
// existing files that will not open are never replaced: the engine's error
// goes to the status line and no season is open. The competition file is
// checked as the member file is; after a mend the season's statistics are
// counted afresh, and a damaged file is told in the status line. Without an
// open season CurInfo.anmval is 0.
void OpenCompetitionFiles(bool create);
void CloseCompetitionFiles();

// Reads club n into CurInfo (seek convention; FindRtn and SearchRtn take
// the number from the first two characters of the key, NextRtn goes on
// from the slot of the previous seek, ClearRtn rewinds). n is 0 when not
// found. SavedInfo gets the record as read.
void ClubSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& n, bool& found, bool& eof);
// Adds (n receives the club number) or rewrites club n from CurInfo. A
// ninth club is refused, and so is a new club whose number's old files the
// user keeps (ClearWayForNewClub).
void ClubStore(bool isNew, std::int32_t& n);
// Deletes club n with its files after the question "RORovaVir: <club>
// raderas "; only with the register open and no member file open.
void ClubDelete(std::int32_t n, bool proceed);
// Deletes the member file and every existing season file of the current
// club; the status line lists the deleted blocks.
void DeleteClubFiles();
// Deletes the block name + nn of the current club.
void DeleteFileSet(std::string_view name);

// Writes CurInfo back as the current club's record (only over its live
// record), and every club record an earlier write-back could not store, and
// refreshes RegisterLen and RegisterUsed. True when the current club's
// record reached the register; a failed one is kept unsaved.
bool WriteBackClub();
// The club numbers whose records did not reach the register yet.
std::vector<std::int32_t> UnsavedClubs();
// Writes CurInfo back now (WriteBackClub), for a change that the club record
// keeps count of: the season's entry statistics once a competition that
// changes them is stored, so that they hold after any end of the program.
// A club record that newly fails to reach the register is told as
// CloseMemberFile tells it (a box and the status line) and waits in memory
// for the next write-back. True when it was written; the engine status is
// that of its write.
bool StoreClubRecord();

// One item of a club menu ("välj" or "&radera"): item i stands for club
// i + 1. The caption is Windows-1252.
struct ClubMenuItem {
  std::string caption;
  bool enabled = false;
  bool checked = false;
  friend bool operator==(const ClubMenuItem&, const ClubMenuItem&) = default;
};
using ClubMenu = std::array<ClubMenuItem, kMaxClubs>;

// Writes CurInfo back and captions both club menus: a club in use by its
// name (enabled), a deleted club "raderad", a slot beyond the register
// "vakant" (both disabled); the current club is checked. A club record
// that newly fails to reach the register is reported as CloseMemberFile
// does, and CurInfo keeps it.
void ClubListMenus(ClubMenu& select, ClubMenu& del);

// Members in the member file (0 while it is closed) and competitions in the
// season's competition file (0 while no season is open).
std::int32_t MedlCount();
std::int32_t AnmCount();

// Closes nothing: forgets every handle and flag and the key descriptions.
// For tests, after isam::ResetEngineForTests.
void ResetClubFilesForTests();

}  // namespace medl
