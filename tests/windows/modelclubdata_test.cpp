#include "windows/modelclubdata.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/randomness.h"
#include "base/userdirs.h"
#include "forms/emainform.h"
#include "forms/qtapp.h"
#include "isam/btlock.h"
#include "model/clubdbfixture.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "windows/gumainformview.h"

namespace medl {
namespace {

using test::App;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The real main window over real record files in a temporary home.
class RecordFilesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char* cwd = getcwd(nullptr, 0);
    old_cwd_ = cwd ? cwd : ".";
    std::free(cwd);
    ResetProcess();
    SetUserFolders(dir_.path() + "/config", dir_.path() + "/docs");
    SetRandom(&random_);
    data_path_ = dir_.path() + "/docs/Vorp/data";
    std::filesystem::create_directories(data_path_);
  }
  void TearDown() override {
    SetRandom(nullptr);
    SetUserFolders("", "");
    ResetProcess();
    if (chdir(old_cwd_.c_str()) != 0) ADD_FAILURE();
  }
  static void ResetProcess() {
    test::ResetClubDataState();
    ResetMainFormState();
    ResetSmallState();
    FormScale = 100;
  }
  // A club register with one club of one member, made as the club dialog
  // and the member register make them.
  void MakeClub(const std::string& name) {
    Konfig.AppDataDir[kThisAppNr].assign(data_path_);
    ASSERT_TRUE(InitRecords());
    CreateRegisterFile();
    OpenRegister();
    ASSERT_TRUE(RegisterOpen);
    ClearInfoRec();
    CurInfo.Klubb = name;
    std::int32_t n = 0;
    ClubStore(true, n);
    CreateMemberFile();
    ASSERT_TRUE(MedlOpen);
    ClearMedlRec();
    CurMedl.lastname = "Berg";
    CurMedl.firstname = "Anna";
    std::int32_t m = 0;
    MedlStore(true, m);
    ASSERT_EQ(MedlCount(), 1);
    CloseMemberFile();
    CloseRegister();
    DoneRecords();
    ResetProcess();
  }

  QApplication& app = App();
  test::TempDir dir_;
  std::string old_cwd_;
  std::string data_path_;
  ScopedTestServices services_;
  ScriptedRandom random_;
};

TEST_F(RecordFilesWindowTest, EmptyDataFolderHasNoDataFiles) {
  ModelClubData data;
  MainWindow window(data);
  EXPECT_EQ(window.DataStatus(), "<datafiler saknas>");
  EXPECT_FALSE(window.Action("select")->isEnabled());
  EXPECT_FALSE(window.Action("ssong1")->isEnabled());
  EXPECT_FALSE(RegisterOpen);
  window.close();
  EXPECT_FALSE(EngineStarted);  // stopped on the way out
}

TEST_F(RecordFilesWindowTest, ClubAndSeasonThreeAreReopenedAfterARestart) {
  MakeClub(W("Järfälla OK"));
  {
    ModelClubData data;
    MainWindow window(data);
    window.show();
    EXPECT_EQ(window.DataStatus(), U("<förening ej vald/inmatad>"));
    ASSERT_EQ(window.Action("v00")->text(), U("Järfälla OK"));
    window.Action("v00")->trigger();
    EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong: <ej vald/använt>"));
    EXPECT_FALSE(window.Action("mnuTavlingar")->isEnabled());
    window.Action("s03")->trigger();
    EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong:  3"));
    EXPECT_TRUE(std::filesystem::exists(data_path_ + "/Anm0301.DAT"));
    EXPECT_TRUE(std::filesystem::exists(data_path_ + "/Lag0301.DAT"));
    EXPECT_TRUE(window.Action("s03")->isChecked());
    window.close();
    EXPECT_FALSE(MedlOpen);
  }
  ResetProcess();

  ModelClubData data;
  MainWindow window(data);
  EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong:  3"));
  EXPECT_TRUE(window.Action("s03")->isChecked());
  EXPECT_TRUE(window.Action("v00")->isChecked());
  window.close();
}

TEST_F(RecordFilesWindowTest, NetworkSwitchOpensTheRecordFilesUnderTheNetworkLayer) {
  MakeClub(W("Järfälla OK"));
  ModelClubData data({"medlvorp", "/Net"});
  MainWindow window(data);
  EXPECT_EQ(isam::Locks().mode(), 2);
  ASSERT_EQ(window.Action("v00")->text(), U("Järfälla OK"));
  window.Action("v00")->trigger();
  EXPECT_TRUE(MedlOpen);
  EXPECT_EQ(MedlCount(), 1);
  window.Action("s01")->trigger();
  EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong:  1"));
  EXPECT_TRUE(std::filesystem::exists(data_path_ + "/Anm0101.DAT"));
  EXPECT_TRUE(services_.boxes.shown.empty());
  window.close();
  EXPECT_FALSE(EngineStarted);
  EXPECT_EQ(isam::Locks().mode(), 0);
}

}  // namespace
}  // namespace medl
