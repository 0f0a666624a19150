// A club data layer held in memory, for the tests of the windows and for a
// program that has no record files: clubs with a name, a member count and
// the seasons whose files exist, each with its number of competitions. It
// keeps the shared globals (InfoState, CurInfo, Konfig.ClubNr) and the
// status texts as the record-file layer does, and logs every call (ClubStore
// as "ClubStore new" or with its n). Of file
// care it makes a new register and empties a member file (after the same
// question); backup and rebuild are only logged.
//
// The files live in a ScriptedClubFiles that outlives one data layer, so
// that a test can close the program and start it again over the same data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "windows/clubdatalayer.h"

namespace medl {

struct ScriptedClub {
  std::string name;                  // Windows-1252
  bool used = true;                  // false: deleted, its slot stays
  std::int32_t members = 0;
  std::int16_t season = 1;           // the club record's current season
  std::map<int, std::int32_t> seasons;  // season -> competitions, for the seasons whose files exist
};

struct ScriptedClubFiles {
  bool register_exists = false;
  std::vector<ScriptedClub> clubs;  // club n is clubs[n - 1]
};

class ScriptedClubData : public ClubDataLayer {
 public:
  // Without files: a data folder that holds no club register.
  ScriptedClubData();
  explicit ScriptedClubData(ScriptedClubFiles& files);

  void InitRecords() override;
  void DoneRecords() override;
  void OpenRegister() override;
  void CloseRegister() override;
  void ReopenLastClub() override;
  void ReadClub(std::int32_t n) override;
  void OpenMemberFile() override;
  void CloseMemberFile() override;
  void ClubDelete(std::int32_t n) override;
  bool ClubStore(bool isNew, std::int32_t& n) override;
  void CreateMemberFile() override;
  void OpenCompetitionFiles(bool create) override;
  void CloseCompetitionFiles() override;
  ClubMenu ClubListMenus() override;
  void CreateNewFiles(WindowHandle owner) override;
  void BackupCopy(WindowHandle owner) override;
  void IndexBuild(WindowHandle owner) override;
  void CreateMedlFiles(WindowHandle owner) override;

  bool RegisterOpen() const override { return register_open_; }
  bool RegisterDamaged() const override { return false; }
  bool MedlOpen() const override { return medl_open_; }
  bool SeasonOpen() const override { return season_open_; }
  std::int32_t RegisterLen() const override { return register_len_; }
  std::int32_t RegisterUsed() const override { return register_used_; }
  std::int32_t MemberCount() const override;
  std::int32_t CompetitionCount() const override;

  // Every call in order, by its name (ReadClub and ClubDelete with their n,
  // OpenCompetitionFiles with "(create)" when it may create).
  std::vector<std::string> calls;

 private:
  ScriptedClub* Club(std::int32_t n);
  void CountRegister();
  void ClubOpen(std::int32_t n);
  void WriteBack(std::int32_t n);

  ScriptedClubFiles own_files_;
  ScriptedClubFiles& files_;
  bool register_open_ = false;
  bool medl_open_ = false;
  bool season_open_ = false;
  std::int32_t register_len_ = 0;
  std::int32_t register_used_ = 0;
};

}  // namespace medl
