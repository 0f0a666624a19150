// The club data layer of the record files: the main window's requests
// handed to the club register and file layers of the model.
#pragma once

#include <string>
#include <vector>

#include "windows/clubdatalayer.h"

namespace medl {

class ModelClubData : public ClubDataLayer {
 public:
  // The program's arguments ("/NET" selects the network locking layer).
  explicit ModelClubData(std::vector<std::string> args = {});

  // Memory too short for the record buffers ends the program with exit
  // code 8 after its text.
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

  bool RegisterOpen() const override;
  bool RegisterDamaged() const override;
  bool MedlOpen() const override;
  bool SeasonOpen() const override;
  std::int32_t RegisterLen() const override;
  std::int32_t RegisterUsed() const override;
  std::int32_t MemberCount() const override;
  std::int32_t CompetitionCount() const override;

 private:
  std::vector<std::string> args_;
};

}  // namespace medl
