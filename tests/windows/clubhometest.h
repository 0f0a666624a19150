// The fixture of the tests that choose the main window's commands through
// its controller over real record files: a temporary root holding homes of
// their own (configuration and documents folders), each with a club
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
#include "exchange/exchangeclub.h"
#include "exchange/guimport.h"
#include "forms/ixport/eixport.h"
#include "forms/print/elst.h"
#include "forms/print/recordingsurface.h"
#include "model/clubdbfixture.h"
#include "support/testsupport.h"
#include "support/fakemainview.h"
#include "windows/gumainform.h"
#include "windows/modelclubdata.h"

namespace medl::test {

class ClubHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    SetRandom(&random_);
    printers_.printers = {ScriptedPrinters::Printer("Testskrivare")};
    SetPrinters(&printers_);
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
  }
  void TearDown() override {
    Stop();
    SetPrinters(nullptr);
    SetRandom(nullptr);
    SetUserFolders("", "");
    ResetProcess();
  }
  static void ResetProcess() {
    ResetClubDataState();
    ResetMainFormState();
    ResetSmallState();
    ResetLst();
    ResetIxport();
    ResetImportRun();
    FormScale = 100;
  }

  // A home of its own whose data folder holds a club register; with a
  // club name, one club filled by FillClub, chosen with season 2.
  void NewHome(const std::string& home, const std::string& club = "", const std::vector<MemberSpec>& members = {}) {
    Stop();
    SetUserFolders(root_.File(home + "/config"), root_.File(home + "/docs"));
    const std::string data = root_.File(home + "/docs/Vorp/data");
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
  void Start() {
    view_ = std::make_unique<FakeMainView>();
    data_ = std::make_unique<ModelClubData>();
    form_ = std::make_unique<TMainForm>(*view_, *data_);
    form_->FormCreate();
  }
  void Stop() {
    if (!form_) return;
    form_->FormDestroy();
    form_.reset();
    ResetProcess();
  }

  TempDir root_;
  ::medl::test::KeptWorkingDirectory kept_cwd_;  // the working folder put back
  ScopedTestServices services_;
  ScriptedRandom random_;
  ScriptedPrinters printers_;
  ScopedRecordingSurfaces surfaces_;
  std::unique_ptr<FakeMainView> view_;
  std::unique_ptr<ModelClubData> data_;
  std::unique_ptr<TMainForm> form_;
};

}  // namespace medl::test
