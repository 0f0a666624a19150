// The fixture of the tests that choose the main window's commands through
// its controller over real record files (over ClubHomeBase): a temporary
// root holding homes of their own (configuration and documents folders), each with a club
// register and at most one club filled by FillClub, a fixed clock, a
// scripted printer and recording print surfaces.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "clubhomebase.h"
#include "exchange/guimport.h"
#include "forms/ixport/eixport.h"
#include "forms/print/elst.h"
#include "kit/clubdbfixture.h"
#include "kit/exchangeclub.h"
#include "kit/recordingsurface.h"
#include "kit/testservices.h"
#include "support/testsupport.h"
#include "windows/modelclubdata.h"

namespace medl::test {

class ClubHomeTest : public ClubHomeBase {
 protected:
  void SetUp() override {
    ClubHomeBase::SetUp();
    printers_.printers = {ScriptedPrinters::Printer("Testskrivare")};
    SetPrinters(&printers_);
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
  }
  void TearDown() override {
    Stop();
    ClubHomeBase::TearDown();
  }

  // A home of its own whose data folder holds a club register; with a
  // club name, one club filled by FillClub, chosen with season 2.
  void NewHome(const std::string& home, const std::string& club = "", const std::vector<MemberSpec>& members = {}) {
    Stop();
    UseHome(dir_.File(home));
    const std::string data = dir_.File(home + "/docs/Vorp/data");
    std::filesystem::create_directories(data);
    Konfig.AppDataDir[kThisAppNr].assign(data);
    ASSERT_TRUE(InitRecords());
    CreateRegisterFile();
    OpenRegister();
    ASSERT_TRUE(RegisterOpen);
    if (!club.empty()) {
      ClearInfoRec();
      CurInfo.Klubb = club;
      std::int32_t n = 0;
      ClubStore(true, n);
      CreateMemberFile();
      ASSERT_TRUE(MedlOpen);
      FillClub(members);
      CloseMemberFile();
    }
    CloseRegister();
    DoneRecords();
    ResetProcess();
    Start();
    if (!club.empty()) {
      form_->Command("v00");
      form_->Command("s02");
      ASSERT_EQ(CurInfo.anmval, 2);
    }
  }
  void Start() { StartMainWindow(); }
  void Stop() {
    if (!form_) return;
    StopMainWindow();
    ResetProcess();
  }

  ScopedRecordingSurfaces surfaces_;
};

}  // namespace medl::test
