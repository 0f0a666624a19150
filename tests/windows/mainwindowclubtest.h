// The fixture of the tests that start the main window over real record
// files: a temporary home (configuration and documents folders), scripted
// services and randomness, and a club register in its default data folder
// with the club "OK Orion" and three members with competition classes
// (Berg Anna H21 0001, Ek Bo H21 0002, Lind Per D21 0003), made as the club
// dialog and the member register make them and closed again, as at the end
// of a run. The process-wide state is reset before and after (ClubHomeBase).
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "clubhomebase.h"
#include "forms/main/emainform.h"
#include "kit/clubdbfixture.h"
#include "kit/testservices.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"
#include "support/testsupport.h"

namespace medl::test {

class MainWindowClubTest : public ClubHomeBase {
 protected:
  void SetUp() override {
    ClubHomeBase::SetUp();
    UseHome(dir_.path());
    MakeClub(dir_.path() + "/docs/Vorp/data");
  }
 private:
  static void MakeClub(const std::string& data) {
    std::filesystem::create_directories(data);
    Konfig.AppDataDir[kThisAppNr].assign(data);
    ASSERT_TRUE(InitRecords());
    CreateRegisterFile();
    OpenRegister();
    ClearInfoRec();
    CurInfo.Klubb = "OK Orion";
    std::int32_t n = 0;
    ClubStore(true, n);
    CreateMemberFile();
    const char* const members[][4] = {{"Berg", "Anna", "H21", "0001"}, {"Ek", "Bo", "H21", "0002"},
                                      {"Lind", "Per", "D21", "0003"}};
    for (const auto& m : members) {
      ClearMedlRec();
      CurMedl.lastname = m[0];
      CurMedl.firstname = m[1];
      CurMedl.aktiv = m[2];
      CurMedl.Lnr = m[3];
      MedlStore(true, n);
    }
    CloseMemberFile();
    CloseRegister();
    DoneRecords();
    ResetProcess();
  }
};

}  // namespace medl::test
