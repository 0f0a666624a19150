// The member file of the current club: the member's sort key, the class
// sort key that orders entries, reading members into CurMedl, adding,
// rewriting and deleting them with the fee-category counts of CurInfo kept
// in step, the stored member filter, and an empty member file on request.
//
// The seek convention, followed by every file layer (ClubSeek, AnmSeek,
// LagSeek, MedlSeek) and by the registers and pick lists: the caller gives
// a mode, a key text and a record number, and receives found and eof.
// found: a live record is now in the current buffer and recNr is its
// number. eof: nothing was read, which ends a walk. A walk in key order is
// ClearRtn once, then NextRtn until eof. A free slot met by number gives
// found false with eof false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/services.h"
#include "base/ulktypes.h"
#include "isam/efiler.h"
#include "model/gudefs.h"

namespace medl {

constexpr std::int32_t kMaxMembers = 1599;  // the refusal names 1600

// Rewrites lastname, firstname and adress of CurMedl in proper case and
// returns the key: lastname 18, firstname 5, adress 5 and persnr 2
// characters, each blank-padded.
Strng30 MedlKey();

// The sort key of a class: elite classes first, men before women before
// "N" classes before others, older ages before younger, "AK" before "AL",
// classes with "DIR" and classes without an age last. H21E "00079EH2",
// H21 "100790H2", an empty class "9zzzzzzz".
Strng8 KlassKey(const Strng8& klass);

// Reads a member into CurMedl by the seek convention on key 1. With
// NextRtn and SearchRtn the key receives the key met.
void MedlSeek(FixtRtnTypes mode, std::string& key, std::int32_t& recNr, bool& found, bool& eof);
void MedlSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& recNr, bool& found, bool& eof);

// Adds (recNr receives its number) or rewrites CurMedl with its key, and
// counts it into its fee category. A new member past kMaxMembers is
// refused with "Maxantalet [1600] uppnått. Kan ej addera!" in the status
// line. A rewrite replaces the member's key by the one of its names in the
// same step (the member is found under one of them at every moment) and
// moves it from the category it was stored in to its new one; after
// MedlDelete(..., false) it adds the key and counts the member again. On an
// engine failure the member, its key and its count stay as they were, and
// the status line says the failure (ReportEngineFailure).
void MedlStore(bool isNew, std::int32_t& recNr);
// Rewrites member recNr from CurMedl; the index and the counts stay.
void MedlUpdate(std::int32_t recNr);
// MedlUpdate for a member whose key is still in the index: when the key
// rebuilt from its names differs from the one it was stored under, the
// index entry moves to the new key (added before the old one goes), so
// that the member is found by it.
void MedlUpdateKeyed(std::int32_t recNr);
// Removes a member's key (and uncounts it); with reallyDelete also the
// member. With FindRtn the member is found by key, else by recNr.
void MedlDelete(FixtRtnTypes mode, std::string_view key, std::int32_t recNr, bool reallyDelete);

// Counts the live members of the member file into the fee categories of
// CurInfo afresh (Count and sumavg; names, fees and filter flags stay),
// as they are counted one by one when stored. The member file opens with
// it, so that the counts equal what the file holds however the program
// last ended (they reach the club register only when the club is left).
// False, with the counts as they were, when the file cannot be read.
bool RecountFeeCategories();

// Whether CurMedl passes the stored member filter of CurInfo (always when
// not active).
bool MedlFilterMatch(bool active);

// "radera alla medlemmar": after the question (naming the member file, its
// members and the folder it goes to; No the default), the member file is
// moved aside (KeepBlocksAside) and replaced by an empty one, and the
// category counts of CurInfo start afresh; the status line names the folder.
void CreateMedlFiles(WindowHandle owner);

// The member of an entry slot, read into CurMedl: the member at the
// slot's record number when it has the entry's names (compared upper-cased),
// else the first member under the key of those names that has them. False
// when no member has them, as for a member deleted since the entry: CurMedl
// then holds no member of the entry. Every list, export and the import find
// an entry's member this way.
bool FindEntryMember(const persanmRec& slot);

// A member number ("0042") read as a number; 0 unless it is all digits.
std::int32_t MedlNumber(std::string_view lnr);

// Whether a member other than record `own` (0: none, when adding) has
// this sort key: the member dialog's uniqueness test, which meets the
// member being changed under its own key and passes it. False while the
// member file is closed.
bool MedlKeyExists(std::string_view key, std::int32_t own = 0);

}  // namespace medl
