// What the main window asks of the club data layer: start and stop, the
// club register, the member and season files of the current club, the
// deletion of a club, the captions of the club menus, and the flags and
// counts that decide which commands are enabled, and file care.
//
// The current club, season and name are the shared globals the data layer
// keeps: InfoState[1] (the club's record number), CurInfo.anmval (the
// season, 0 = none), CurInfo.Klubb and the configuration's Konfig.ClubNr.
#pragma once

#include <cstdint>

#include "base/services.h"
#include "model/gurecords.h"  // ClubMenu: the eight items of a club menu

namespace medl {

class ClubDataLayer {
 public:
  virtual ~ClubDataLayer() = default;

  // Starts the record-file engine and allocates the current buffers; stops
  // and frees them.
  virtual void InitRecords() = 0;
  virtual void DoneRecords() = 0;

  // Looks for the club register in the data folder (RegisterOpen, the
  // counts, a status text), after completing what a rebuild that was cut
  // off left there; forgets it again.
  virtual void OpenRegister() = 0;
  virtual void CloseRegister() = 0;

  // Opens the club remembered in Konfig.ClubNr with its member file and its
  // season's files, or forgets the number.
  virtual void ReopenLastClub() = 0;

  // Reads club n of the register into CurInfo (InfoState[1] := n when found).
  virtual void ReadClub(std::int32_t n) = 0;
  // Opens the member file of club InfoState[1] and its season's files.
  virtual void OpenMemberFile() = 0;
  // Writes the club record back, closes the member file and the season's.
  virtual void CloseMemberFile() = 0;
  // Deletes club n with its files after asking the user; only while no
  // member file is open.
  virtual void ClubDelete(std::int32_t n) = 0;
  // Adds CurInfo as a new club (n receives its number; a deleted club's
  // slot is used first) or rewrites club n from it; InfoState[1] := n.
  // False when nothing was stored: MsgBuf says why (a ninth club, the
  // engine's error).
  virtual bool ClubStore(bool isNew, std::int32_t& n) = 0;
  // Creates an empty member file for club InfoState[1] and opens it (and
  // its season's files); MedlOpen tells whether it did, MsgBuf why not.
  virtual void CreateMemberFile() = 0;

  // Opens the files of season CurInfo.anmval of the current club; with
  // create, missing ones are made. A season that does not open leaves
  // anmval 0.
  virtual void OpenCompetitionFiles(bool create) = 0;
  virtual void CloseCompetitionFiles() = 0;

  // Writes CurInfo back and answers the eight club items: a club in use
  // shows its name and is enabled, a deleted one "raderad", a slot beyond
  // the register "vakant"; the current club is checked.
  virtual ClubMenu ClubListMenus() = 0;

  // ---- File care ----
  // An empty club register in the data folder, opened; nothing while one
  // is open.
  virtual void CreateNewFiles(WindowHandle owner) = 0;
  // The current club's files copied to a folder the user picks.
  virtual void BackupCopy(WindowHandle owner) = 0;
  // The current club's member file and competition files rebuilt.
  virtual void IndexBuild(WindowHandle owner) = 0;
  // The member file of the current club emptied, after asking the user.
  virtual void CreateMedlFiles(WindowHandle owner) = 0;

  // ---- Flags and counts ----
  virtual bool RegisterOpen() const = 0;  // the club register exists
  virtual bool RegisterDamaged() const = 0;  // it is there but did not open
  virtual bool MedlOpen() const = 0;      // the member file of the current club is open
  virtual bool SeasonOpen() const = 0;    // both season files are open
  virtual std::int32_t RegisterLen() const = 0;   // register records, its header slot included
  virtual std::int32_t RegisterUsed() const = 0;  // clubs in use
  virtual std::int32_t MemberCount() const = 0;       // members in the open member file
  virtual std::int32_t CompetitionCount() const = 0;  // competitions in the open season
};

}  // namespace medl
