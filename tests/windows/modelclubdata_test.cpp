/*
 * Drives the real main window, built over a ModelClubData, against record files in a temporary
 * home. The fixture points the user folders and the randomness at the test, and its helpers build
 * either an empty register or a register holding one club with one member, then reset the process
 * state so that each window starts from the files alone. Tests trigger menu actions by name,
 * answer message boxes through services_.boxes.answers, and play modal dialogs through
 * WhenModalShows callbacks. Each callback must be queued before the click or trigger that opens
 * its dialog. The tests then check the status text, the action states, the files on disk and the
 * history.
 */
#include "windows/modelclubdata.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/randomness.h"
#include "base/userdirs.h"
#include "forms/bases/eregform.h"
#include "forms/dialogs/about32.h"
#include "forms/dialogs/aboutx32.h"
#include "forms/dialogs/eadressform.h"
#include "forms/dialogs/edirform.h"
#include "forms/main/emainform.h"
#include "forms/main/qtformviews.h"
#include "isam/btlock.h"
#include "kit/clubdbfixture.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "support/testsupport.h"
#include "windows/guinfoform.h"
#include "windows/gumainformview.h"
#include "windows/gumedlform.h"
#include "windows/qtwindowviews.h"

namespace medl {
namespace {

using test::App;

using test::U;

// The real main window over real record files in a temporary home.
class RecordFilesWindowTest : public test::ProcessTest {
 protected:
  // The process state is reset before anything else, so nothing from an earlier test reaches this
  // one. The data path matches the folder below docs that MakeClubRegister and the window use.
  void SetUp() override {
    ResetProcess();
    SetUserFolders(dir_.path() + "/config", dir_.path() + "/docs");
    SetRandom(&random_);
    data_path_ = dir_.path() + "/docs/Vorp/data";
    std::filesystem::create_directories(data_path_);
  }
  // Undoes SetUp in reverse order, resetting the process state last.
  void TearDown() override {
    SetRandom(nullptr);
    SetUserFolders("", "");
    ResetProcess();
  }
  // FormScale is set to 100 after the global reset, so every window in these tests starts at the
  // same scale.
  static void ResetProcess() {
    ResetProcessState();
    FormScale = 100;
  }
  // An empty club register in the data folder.
  void MakeRegister() {
    // The data folder must be set before InitRecords. The register is opened once to check that it
    // was created, then everything is closed and reset so that the window has to open it itself.
    Konfig.AppDataDir[kThisAppNr].assign(data_path_);
    ASSERT_TRUE(InitRecords());
    CreateRegisterFile();
    OpenRegister();
    ASSERT_TRUE(RegisterOpen);
    CloseRegister();
    DoneRecords();
    ResetProcess();
  }
  // A club register with one club of one member, made as the club dialog
  // and the member register make them.
  void MakeClub(const std::string& name) {
    // The register helper may fail fatally, and its ASSERT only leaves that helper, so this one
    // returns as well.
    test::MakeClubRegister(data_path_, name);
    if (::testing::Test::HasFatalFailure()) return;
    ClearMedlRec();
    CurMedl.lastname = "Berg";
    CurMedl.firstname = "Anna";
    std::int32_t m = 0;
    MedlStore(true, m);
    // The member, the member file and the register are all closed and the state reset, so later
    // windows see only the files.
    ASSERT_EQ(MedlCount(), 1);
    CloseMemberFile();
    CloseRegister();
    DoneRecords();
    ResetProcess();
  }

  // Members are initialized in declaration order, so the QApplication exists before any other
  // member.
  QApplication& app = App();
  test::TempDir dir_;
  ::medl::test::KeptWorkingDirectory kept_cwd_;  // the working folder put back
  std::string data_path_;
  // Records every message box shown and hands out queued answers, in order.
  ScopedTestServices services_;
  ScriptedRandom random_;
};

// With no register in the folder, the select and season actions stay disabled. Closing the window
// stops the engine.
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

// The first window chooses the club and season 3, which creates that season's competition and team
// files. The second window must restore both choices from saved settings alone.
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
    // The competitions menu stays disabled until a season is chosen.
    EXPECT_FALSE(window.Action("mnuTavlingar")->isEnabled());
    window.Action("s03")->trigger();
    EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong:  3"));
    EXPECT_TRUE(std::filesystem::exists(data_path_ + "/Anm0301.DAT"));
    EXPECT_TRUE(std::filesystem::exists(data_path_ + "/Lag0301.DAT"));
    EXPECT_TRUE(window.Action("s03")->isChecked());
    window.close();
    EXPECT_FALSE(MedlOpen);
  }
  // Clears all in-memory state between the two windows, so the second one relies only on what was
  // saved.
  ResetProcess();

  ModelClubData data;
  MainWindow window(data);
  EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong:  3"));
  EXPECT_TRUE(window.Action("s03")->isChecked());
  EXPECT_TRUE(window.Action("v00")->isChecked());
  window.close();
}

// The "/Net" switch puts the lock layer in mode 2 while the window is open, and mode 0 once it has
// closed. Opening the club and season must show no box.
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

// A new user's first steps, with the real buttons, menus and dialogs: a
// data folder chosen, a register made, the about box, a backup.
TEST_F(RecordFilesWindowTest, NewUserChoosesAFolderMakesARegisterAndBacksItUp) {
  // Real Qt dialogs stand in for the form views. Their view makers are reset at the end of the
  // test.
  InstallQtFormViews();
  const std::string folder = dir_.path() + "/klubbdata";
  const std::string backup = dir_.path() + "/kopia";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(backup);
  // Plays the user at the folder dialog: the folder in the tree, then OK.
  auto choose = [](const std::string& path, std::string* caption) {
    test::WhenModalShows([path, caption](QWidget* modal) {
      *caption = modal->windowTitle().toStdString();
      auto* tree = modal->findChild<QTreeView*>("DirectoryListBox1");
      auto* model = static_cast<QFileSystemModel*>(tree->model());
      tree->setCurrentIndex(model->index(QString::fromStdString(path)));
      modal->findChild<QPushButton*>("BitBtn1")->click();
    });
  };
  {
    ModelClubData data;
    MainWindow window(data);
    window.show();
    EXPECT_EQ(window.windowTitle(), "KalpEx64.2024 2500426 linux-qt6");
    EXPECT_EQ(window.DataStatus(), "<datafiler saknas>");
    auto* datadir = window.findChild<QPushButton*>("buttonDataLib");
    ASSERT_TRUE(datadir && datadir->isEnabled());
    std::string caption;
    choose(folder, &caption);
    // The chosen folder shows in the data-folder panel. The status still says there are no data
    // files, because the folder is empty.
    datadir->click();
    EXPECT_EQ(caption, "Välj bibliotek");
    EXPECT_EQ(window.PanelValue("datadirstatusbar"), QString::fromStdString(folder));
    EXPECT_EQ(window.DataStatus(), "<datafiler saknas>");

    ASSERT_TRUE(window.Action("skapanya1")->isEnabled());
    // Creating the register asks nothing and leaves a 9220-byte register file.
    window.Action("skapanya1")->trigger();
    EXPECT_TRUE(services_.boxes.shown.empty());
    EXPECT_EQ(std::filesystem::file_size(folder + "/MedlVorp.DAT"), 9220u);
    EXPECT_EQ(window.DataStatus(), U("<förening ej vald/inmatad>"));

    std::string about;
    // The about box is identified by its objectName and closed with OK. The first history line it
    // leaves is compared whole.
    test::WhenModalShows([&](QWidget* modal) {
      about = modal->objectName().toStdString();
      modal->findChild<QPushButton*>("OKButton")->click();
    });
    window.findChild<QPushButton*>("infobutton")->click();
    EXPECT_EQ(about, "TAboutBox");
    EXPECT_EQ(window.HistoryText(0), "1=9220 2=1124 3=46611 4=1453 a=1600 b=200 c=200 d= 20");

    // The backup button is reached through the toolbar widget for its action. The copy must be
    // byte-equal, and the history line must start by naming the target folder.
    auto* kopi = window.findChild<QToolBar*>("ToolBar1")->widgetForAction(window.Action("tbKopiera"));
    ASSERT_TRUE(kopi && kopi->isEnabled());
    choose(backup, &caption);
    static_cast<QToolButton*>(kopi)->click();
    EXPECT_EQ(caption, "kopiera till...");
    EXPECT_EQ(test::ReadFile(backup + "/MedlVorp.DAT"), test::ReadFile(folder + "/MedlVorp.DAT"));
    EXPECT_TRUE(window.HistoryText(0).startsWith(QString::fromStdString("Databas nr.00 kopierad till " + backup)))
        << window.HistoryText(0).toStdString();
    window.close();
  }
  // The chosen data folder stays in the settings after the window closes.
  EXPECT_EQ(Konfig.AppDataDir[kThisAppNr].str(), folder);
  // Default view makers are restored so that later tests do not get these dialogs.
  SetViewMaker<Tedatadir>({});
  SetViewMaker<TAboutBox>({});
  SetViewMaker<TAboutBoxX>({});
}

TEST_F(RecordFilesWindowTest, RaderaAllaMedlemmarEmptiesTheMemberFileOnlyAfterItsQuestion) {
  MakeClub("Alfa OK");
  ModelClubData data;
  MainWindow window(data);
  window.Action("v00")->trigger();
  ASSERT_EQ(MedlCount(), 1);
  ASSERT_TRUE(window.Action("raderaallamedl")->isEnabled());
  // The first trigger consumes the No and the second trigger consumes the Yes.
  services_.boxes.answers = {id::kNo, id::kYes};
  window.Action("raderaallamedl")->trigger();
  // Only one box after the first trigger: with No, the command ends with the member kept.
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, W("\"Medl01.DAT\" har 1 medlem. Alla medlemsdata, inkl. anmälda medlemmar, "
                                             "kommer att raderas Ok! (filen flyttas till \"undan1\" i "
                                             "databiblioteket)"));
  // The question offers Yes and No with the second button as the default.
  EXPECT_EQ(services_.boxes.shown[0].flags & (mb::kButtonMask | mb::kDefButton2), mb::kYesNo | mb::kDefButton2);
  EXPECT_EQ(MedlCount(), 1);
  window.Action("raderaallamedl")->trigger();
  EXPECT_EQ(MedlCount(), 0);
  EXPECT_EQ(window.DataStatus(), U("Klubb: Alfa OK Säsong: <ej vald/använt> <inga medlemmar inmatade>"));
  // With no members left, the delete-all action is disabled.
  EXPECT_FALSE(window.Action("raderaallamedl")->isEnabled());
  window.close();
}

// A club register that is there but will not open: a box names it with
// the engine's error, the history tells it too, the remembered club stays
// remembered, and no file changes.
TEST_F(RecordFilesWindowTest, ADamagedRegisterIsNamedAndTheClubStaysRemembered) {
  // The first window chooses the club so that club number 1 is saved in the settings.
  MakeClub("OK Linne");
  {
    ModelClubData data;
    MainWindow window(data);
    window.Action("v00")->trigger();
    ASSERT_EQ(Konfig.ClubNr, 1);
    window.close();
  }
  ResetProcess();
  std::string damaged = test::ReadFile(data_path_ + "/MedlVorp.DAT");
  // Every byte is overwritten with a pattern made from its index, keeping the file's size.
  for (std::size_t i = 0; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 13 + 5);
  test::WriteFile(data_path_ + "/MedlVorp.DAT", damaged);
  // Snapshot of every file in the data folder, compared after the window closes.
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::directory_iterator(data_path_))
    before[e.path().filename()] = test::ReadFile(e.path());

  ModelClubData data;
  MainWindow window(data);
  // Opening the window shows exactly one box. Its text is also the first history line.
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  const std::string box = services_.boxes.shown[0].text;
  EXPECT_EQ(box, W("Kan ej öppna datafil! \"MedlVorp.DAT\" Datafilen är skadad; lägg tillbaka säkerhetskopian eller "
                   "välj \"skapa nya\" (flyttar undan filerna, gör ett tomt register)"));
  EXPECT_EQ(window.Form().History()[0], box);
  EXPECT_TRUE(RegisterDamaged);
  EXPECT_EQ(window.DataStatus(), U("<datafiler kan ej öppnas>"));
  EXPECT_FALSE(window.Action("v00")->isEnabled());
  window.close();
  // The remembered club number survives the failed open.
  EXPECT_EQ(Konfig.AppClubNr[kThisAppNr], 1);
  std::map<std::string, std::string> after;
  for (const auto& e : std::filesystem::directory_iterator(data_path_))
    after[e.path().filename()] = test::ReadFile(e.path());
  EXPECT_TRUE(after == before);
}

// "skapa nya" over a register that is there but will not open asks first,
// naming its files; "Nej" leaves every file as it was, "Ja" makes the new
// empty register.
TEST_F(RecordFilesWindowTest, SkapaNyaOverADamagedRegisterAsksAndNamesItsFiles) {
  MakeClub("OK Linne");
  {
    ModelClubData data;
    MainWindow window(data);
    // This window is only opened and closed, without choosing a club, before the register is
    // damaged.
    window.close();
  }
  ResetProcess();
  std::string damaged = test::ReadFile(data_path_ + "/MedlVorp.DAT");
  for (std::size_t i = 0; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 13 + 5);
  test::WriteFile(data_path_ + "/MedlVorp.DAT", damaged);
  // Maps each file name in the data folder to its bytes.
  auto contents = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data_path_))
      files[e.path().filename()] = test::ReadFile(e.path());
    return files;
  };
  const auto before = contents();

  ModelClubData data;
  MainWindow window(data);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);  // the damaged register, named
  ASSERT_TRUE(window.Action("skapanya1")->isEnabled());
  services_.boxes.answers = {id::kNo, id::kYes};
  window.Action("skapanya1")->trigger();
  // Index 1 because index 0 is the box about the damaged register.
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  const std::string question = services_.boxes.shown[1].text;
  EXPECT_NE(question.find("\"MedlVorp.DAT\""), std::string::npos) << question;
  EXPECT_EQ(services_.boxes.shown[1].flags & (mb::kButtonMask | mb::kDefButton2), mb::kYesNo | mb::kDefButton2);
  // After No, every file is unchanged.
  EXPECT_TRUE(contents() == before);

  // The second trigger consumes the Yes and makes the new 9220-byte register.
  window.Action("skapanya1")->trigger();
  EXPECT_EQ(std::filesystem::file_size(data_path_ + "/MedlVorp.DAT"), 9220u);
  EXPECT_EQ(window.DataStatus(), U("<förening ej vald/inmatad>"));
  // The damaged register is kept aside with its bytes, and the history says where.
  EXPECT_EQ(test::ReadFile(data_path_ + "/undan1/MedlVorp.DAT"), before.at("MedlVorp.DAT"));
  EXPECT_EQ(window.Form().History()[0], "De gamla filerna flyttade till \"undan1\" i databiblioteket");
  window.close();
}

// A club record that does not reach the register when the user leaves the
// club is told in a box and the history, kept, and stored by a later
// write-back; switching back finds it as the user left it.
TEST_F(RecordFilesWindowTest, AClubRecordThatCannotBeWrittenBackIsToldAndKept) {
  MakeClub("OK Linne");
  // Register writes go through these file operations, which fail only while failing is set.
  test::RegisterWritesFail files;
  SetFileOps(&files);
  {
    ModelClubData data;
    MainWindow window(data);
    // A second club, as the club dialog adds it.
    ClearInfoRec();
    CurInfo.Klubb = "IK Hellas";
    std::int32_t n = 0;
    ClubStore(true, n);
    // Stored directly, the second club gets record number 2. UpdateMenus then shows it as v01.
    ASSERT_EQ(n, 2);
    window.Form().UpdateMenus();
    window.Action("v00")->trigger();
    ASSERT_TRUE(MedlOpen);
    CurInfo.Category[1].medlavg = 275;  // as the club dialog changes it

    // Writes fail only while the window switches away from the first club, so its changed record
    // cannot be written back.
    files.failing = true;
    window.Action("v01")->trigger();
    files.failing = false;
    ASSERT_FALSE(services_.boxes.shown.empty());
    const std::string box = services_.boxes.shown[0].text;
    EXPECT_EQ(box.rfind(W("Kan ej spara föreningen \"OK Linne\" Btree: "), 0), 0u) << box;
    // The new club's record fails too while the disk is full: the last box
    // names both, and the history holds it.
    EXPECT_EQ(window.Form().History()[0], services_.boxes.shown.back().text);
    EXPECT_NE(services_.boxes.shown.back().text.find("\"OK Linne\""), std::string::npos);
    EXPECT_EQ(CurInfo.Klubb.str(), "IK Hellas");

    // Switching back, with writes working, uses the kept record from memory and stores it.
    window.Action("v00")->trigger();
    EXPECT_EQ(CurInfo.Category[1].medlavg, 275);  // from memory, not the older record of the file
    EXPECT_TRUE(UnsavedClubs().empty());          // the menus' write-back stored it
    window.close();
  }
  // The normal file operations are restored before the register is reopened directly, to check
  // that record 1 holds the changed value.
  SetFileOps(nullptr);
  ResetProcess();
  Konfig.AppDataDir[kThisAppNr].assign(data_path_);
  ASSERT_TRUE(InitRecords());
  OpenRegister();
  std::int32_t n = 1;
  bool found = false;
  bool eof = false;
  ClubSeek(RcRtn, "", n, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurInfo.Category[1].medlavg, 275);
  DoneRecords();
}

// The Qt views of the club and member windows, installed for one test.
class WindowViews {
 public:
  // Installs both sets of Qt views. The destructor resets the view makers of the four dialogs
  // these tests open.
  WindowViews() {
    InstallQtFormViews();
    InstallQtWindowViews();
  }
  ~WindowViews() {
    SetViewMaker<TInfoDlgForm>({});
    SetViewMaker<TmedlDlg>({});
    SetViewMaker<TERegFormDlg>({});
    SetViewMaker<TadressDlg>({});
  }
};

// Types into the named edit of a window and leaves it.
void TypeInto(QWidget* window, const char* edit_name, const QString& text) {
  // ASSERT_NE ends only this helper when the edit is missing; the test goes on.
  auto* edit = window->findChild<QLineEdit*>(edit_name);
  ASSERT_NE(edit, nullptr) << edit_name;
  test::TypeKeys(edit, text);
  test::TabOutOf(edit);
}

QPushButton* Button(QWidget* window, const char* name) {
  auto* button = window->findChild<QPushButton*>(name);
  // EXPECT_NE because the ASSERT macros cannot be used in a function that returns a value. A
  // missing button gives nullptr.
  EXPECT_NE(button, nullptr) << name;
  return button;
}

// A new user's club and its first member, with the real menus, dialogs and
// register over real files.
TEST_F(RecordFilesWindowTest, ANewClubAndItsFirstMemberThroughTheMenusDialogsAndRegister) {
  MakeRegister();
  WindowViews views;
  ModelClubData data;
  MainWindow window(data);
  window.show();
  ASSERT_TRUE(window.Action("new")->isEnabled());
  EXPECT_FALSE(window.Action("change")->isEnabled());
  std::string caption;
  // Plays the new-club dialog: the club name is typed and OK is pressed.
  test::WhenModalShows([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    TypeInto(modal, "edklubb", U("Järfälla OK"));
    Button(modal, "okButton")->click();
  });
  window.Action("new")->trigger();
  EXPECT_EQ(caption, "klubb/förening");
  EXPECT_EQ(window.Action("v00")->text(), U("Järfälla OK"));
  EXPECT_TRUE(window.Action("v00")->isChecked());
  EXPECT_TRUE(std::filesystem::exists(data_path_ + "/Medl01.DAT"));
  EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong: <ej vald/använt> <inga medlemmar inmatade>"));
  EXPECT_TRUE(window.Action("change")->isEnabled());

  const std::string member_file = data_path_ + "/Medl01.DAT";
  // Mixed case is typed on purpose: the stored line shows "BERG-SVENSSON" and "anna" as
  // "Berg-Svensson" and "Anna". The ranking text "12.5" is stored as 1250.
  auto enter_member = [](QWidget* dlg) {
    TypeInto(dlg, "edLastname", "BERG-SVENSSON");
    TypeInto(dlg, "edFirstname", "anna");
    TypeInto(dlg, "edAktiv", "D21");
    TypeInto(dlg, "edRankingPoints", "12.5");
    Button(dlg, "BitBtn1")->click();
  };
  std::string line, refusal, after_refusal;
  // Scripts are nested: inside the register window, each member dialog's script is queued before
  // the newbtn click that opens it.
  test::WhenModalShows([&](QWidget* reg) {
    test::WhenModalShows(enter_member);
    Button(reg, "newbtn")->click();
    auto* list = reg->findChild<QListWidget*>("ERegListBox");
    if (list->count() == 1) line = list->item(0)->text().toStdString();
    // The same name, address and birth year again.
    const std::string before = test::ReadFile(member_file);
    // A second member with the same names is refused. The refusal is read from the dialog's status
    // bar before BitBtn2 is pressed.
    test::WhenModalShows([&](QWidget* dlg) {
      TypeInto(dlg, "edLastname", "Berg-Svensson");
      TypeInto(dlg, "edFirstname", "Anna");
      Button(dlg, "BitBtn1")->click();
      refusal = dlg->findChild<QLabel*>("StatusBar1")->text().toStdString();
      Button(dlg, "BitBtn2")->click();
    });
    Button(reg, "newbtn")->click();
    after_refusal = test::ReadFile(member_file) == before ? "unchanged" : "changed";
    EXPECT_EQ(list->count(), 1);
    Button(reg, "closebtn")->click();
  });
  // The register window's script is queued above, before this click opens it.
  auto* medl = window.findChild<QToolBar*>("ToolBar1")->widgetForAction(window.Action("tbmedl"));
  ASSERT_TRUE(medl && medl->isEnabled());
  static_cast<QToolButton*>(medl)->click();

  EXPECT_EQ(line, "Berg-Svensson....... Anna........ D21     ");
  EXPECT_EQ(refusal, "Sorteringen finns redan registrerad. \"Berg-Svensson     Anna        \" Måste vara unik.");
  EXPECT_EQ(after_refusal, "unchanged");
  const std::string bytes = test::ReadFile(member_file);
  // Two blocks of 1124 bytes. In the second block, the member's last name sits at offset 44 behind
  // a length byte of 13, which is the length of "Berg-Svensson".
  ASSERT_EQ(bytes.size(), 2248u);
  EXPECT_EQ(bytes.substr(1124 + 44, 14), "\x0D" "Berg-Svensson");
  EXPECT_EQ(MedlRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 1124).rankingpoints, 1250);
  // With one member stored, the status no longer says that no members have been entered.
  EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong: <ej vald/använt>"));
  window.close();
}

TEST_F(RecordFilesWindowTest, CancelInANewClubDialogBringsBackTheClubThatWasOpen) {
  MakeClub(W("Järfälla OK"));
  WindowViews views;
  ModelClubData data;
  MainWindow window(data);
  window.show();
  window.Action("v00")->trigger();
  ASSERT_TRUE(MedlOpen);
  test::WhenModalShows([&](QWidget* modal) {
    TypeInto(modal, "edklubb", "Beta SK");
    Button(modal, "cancelButton")->click();
  });
  // Cancel after typing a name leaves the first club open with its member. No second member file
  // is made, and the second slot stays "vakant".
  window.Action("new")->trigger();
  EXPECT_TRUE(MedlOpen);
  EXPECT_EQ(MedlCount(), 1);
  EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong: <ej vald/använt>"));
  EXPECT_TRUE(window.Action("v00")->isChecked());
  EXPECT_EQ(window.Action("v01")->text(), "vakant");
  EXPECT_FALSE(std::filesystem::exists(data_path_ + "/Medl02.DAT"));
  window.close();
}

}  // namespace
}  // namespace medl

