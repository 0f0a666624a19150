// A new user's first session with the program, played at the real windows on
// the offscreen platform in a temporary home: a data folder chosen, "skapa
// nya", a club made in the club dialog, a season picked, a member entered in
// the member register and a competition with one entry in the competition
// register and its entry grid, the member list printed to PDF, the club and
// its members exported, and the program closed and started again into the
// same club and season with everything there.
#include <QAction>
#include <QApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/randomness.h"
#include "base/userdirs.h"
#include "forms/dialogs/edirform.h"
#include "forms/main/emainform.h"
#include "forms/main/qtformviews.h"
#include "kit/clubdbfixture.h"
#include "kit/qtapp.h"
#include "model/guanmfile.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "support/testsupport.h"
#include "windows/competitionviews.h"
#include "windows/guinfoform.h"
#include "windows/gumainformview.h"
#include "windows/gumedlform.h"
#include "windows/modelclubdata.h"
#include "windows/pdfcommandtest.h"
#include "windows/qtuser.h"
#include "windows/qtwindowviews.h"

namespace medl {
namespace {

using test::Child;
using test::Key;
using test::Type;
using test::WhenShows;

using test::U;

class FirstSessionTest : public test::PdfCommandTest {
 protected:
  void SetUp() override {
    PdfCommandTest::SetUp();
    InstallQtFormViews();
    InstallQtWindowViews();
  }
  void TearDown() override {
    SetViewMaker<Tedatadir>({});
    SetViewMaker<TInfoDlgForm>({});
    SetViewMaker<TmedlDlg>({});
    test::ForgetCompetitionViews();
    PdfCommandTest::TearDown();
  }

  // The lines of the register window that the menu item opens, read as the
  // user sees them; the window is closed again.
  static QStringList RegisterLines(MainWindow& window, const char* item) {
    QStringList lines;
    WhenShows("ERegFrameDlg", [&](QWidget* reg) {
      auto* list = Child<QListWidget>(*reg, "ERegListBox");
      for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
      Child<QPushButton>(*reg, "closebtn")->click();
    });
    window.Action(item)->trigger();
    return lines;
  }

  test::KeptWorkingDirectory cwd_;
};

TEST_F(FirstSessionTest, ANewClubItsMemberAndCompetitionAreThereAfterARestart) {
  const std::string folder = dir_.path() + "/klubbdata";
  std::filesystem::create_directories(folder);
  const std::string club_file = dir_.path() + "/export/klubb.mdl";
  const std::string members_file = dir_.path() + "/export/medlemmar.mdl";
  std::filesystem::create_directories(dir_.path() + "/export");
  {
    ModelClubData data;
    MainWindow window(data);
    window.show();
    EXPECT_EQ(window.DataStatus(), "<datafiler saknas>");

    // The data folder, chosen in the folder dialog.
    test::WhenModalShows([&](QWidget* modal) {
      auto* tree = Child<QTreeView>(*modal, "DirectoryListBox1");
      auto* model = static_cast<QFileSystemModel*>(tree->model());
      tree->setCurrentIndex(model->index(QString::fromStdString(folder)));
      Child<QPushButton>(*modal, "BitBtn1")->click();
    });
    Child<QPushButton>(window, "buttonDataLib")->click();
    EXPECT_EQ(window.PanelValue("datadirstatusbar"), QString::fromStdString(folder));

    // An empty register, made without a question.
    window.Action("skapanya1")->trigger();
    EXPECT_TRUE(services_.boxes.shown.empty());
    EXPECT_EQ(window.DataStatus(), U("<förening ej vald/inmatad>"));
    EXPECT_FALSE(window.Action("register1")->isEnabled());

    // The club, typed into the club dialog.
    bool club_done = false;
    WhenShows("InfoDlgForm", [&](QWidget* dlg) {
      Type(Child<QLineEdit>(*dlg, "edklubb"), U("Sjövalla FK"));
      Child<QPushButton>(*dlg, "okButton")->click();
      club_done = true;
    });
    ASSERT_TRUE(window.Action("new")->isEnabled());
    window.Action("new")->trigger();
    ASSERT_TRUE(club_done);
    EXPECT_EQ(window.Action("v00")->text(), U("Sjövalla FK"));
    EXPECT_TRUE(window.Action("register1")->isEnabled());

    // Season 1: its files are made.
    window.Action("s01")->trigger();
    EXPECT_EQ(window.DataStatus(), U("Klubb: Sjövalla FK Säsong:  1 <inga medlemmar inmatade>"));
    EXPECT_FALSE(window.Action("mnuTavlingar")->isEnabled());  // a competition needs members
    test::Screenshot(window, "mainwindow-club-" + std::to_string(test::ShotScale()));

    // A member, entered in the member register and printed from it.
    bool member_done = false;
    WhenShows("ERegFrameDlg", [&](QWidget* reg) {
      WhenShows("medlDlg", [&](QWidget* dlg) {
        Type(Child<QLineEdit>(*dlg, "edFirstname"), U("åsa"));
        Type(Child<QLineEdit>(*dlg, "edLastname"), U("öberg"));
        Type(Child<QLineEdit>(*dlg, "edPersonnr"), "900101-1234");
        Type(Child<QLineEdit>(*dlg, "edAktiv"), "D21");
        Child<QPushButton>(*dlg, "BitBtn1")->click();
        member_done = true;
      });
      Child<QPushButton>(*reg, "newbtn")->click();
      auto* list = Child<QListWidget>(*reg, "ERegListBox");
      EXPECT_EQ(list->count(), 1);
      list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
      Child<QPushButton>(*reg, "printbtn")->click();
      Child<QPushButton>(*reg, "closebtn")->click();
    });
    window.Action("mnuMedlReg")->trigger();
    ASSERT_TRUE(member_done);
    EXPECT_EQ(MedlCount(), 1);
    EXPECT_EQ(window.DataStatus(), U("Klubb: Sjövalla FK Säsong:  1"));
    ASSERT_TRUE(window.Action("mnuTavlingar")->isEnabled());

    const std::string pdf = pdf_folder_ + "/utskrift-0001.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("medlemsregister"), std::string::npos) << text;
    EXPECT_NE(text.find("Öberg"), std::string::npos) << text;
    EXPECT_NE(text.find("Åsa"), std::string::npos) << text;

    // A competition with the member entered in its grid.
    bool entry_done = false;
    WhenShows("ERegFrameDlg", [&](QWidget* reg) {
      WhenShows("tvlDlg", [&](QWidget* dlg) {
        Type(Child<QLineEdit>(*dlg, "edTvl"), "Vårsprinten");
        Child<QLineEdit>(*dlg, "edTvlDatum")->selectAll();
        Type(Child<QLineEdit>(*dlg, "edTvlDatum"), "2024-04-20");
        WhenShows("anmDlg1", [&](QWidget* grid) {
          QTableView* table = test::PickAllMembersInto(*grid);
          EXPECT_EQ(table->model()->index(0, 1).data().toString(), U("Öberg"));
          Child<QPushButton>(*grid, "BitBtn1")->click();
          entry_done = true;
        });
        Child<QPushButton>(*dlg, "btnIanm1")->click();
        Child<QPushButton>(*dlg, "BitBtn1")->click();
      });
      Child<QPushButton>(*reg, "newbtn")->click();
      Child<QPushButton>(*reg, "closebtn")->click();
    });
    window.Action("mnuTavlingar")->trigger();
    ASSERT_TRUE(entry_done);
    EXPECT_EQ(AnmCount(), 1);

    // The club and its members as exchange files.
    services_.files.answers = {club_file, members_file};
    window.Action("freningen1")->trigger();
    window.Action("medlemmar1")->trigger();
    EXPECT_NE(test::ReadFile(club_file).find(W("Sjövalla FK")), std::string::npos);
    const std::string members = test::ReadFile(members_file);
    EXPECT_NE(members.find(W("Öberg")), std::string::npos) << members;
    EXPECT_NE(members.find("D21"), std::string::npos) << members;

    window.Action("avsluta1")->trigger();
    EXPECT_FALSE(EngineStarted);
  }

  // The second start: only the files and the configuration are left, and
  // the program installs its windows' views again.
  ResetProcess();
  InstallQtFormViews();
  InstallQtWindowViews();
  {
    ModelClubData data;
    MainWindow window(data);
    window.show();
    EXPECT_EQ(window.PanelValue("datadirstatusbar"), QString::fromStdString(folder));
    EXPECT_EQ(window.DataStatus(), U("Klubb: Sjövalla FK Säsong:  1"));
    EXPECT_TRUE(window.Action("s01")->isChecked());
    test::Screenshot(window, "mainwindow-restarted-" + std::to_string(test::ShotScale()));
    const QStringList members = RegisterLines(window, "mnuMedlReg");
    ASSERT_EQ(members.size(), 1);
    EXPECT_TRUE(members[0].contains(U("Öberg"))) << members[0].toStdString();
    const QStringList competitions = RegisterLines(window, "mnuTavlingar");
    ASSERT_EQ(competitions.size(), 1);
    EXPECT_TRUE(competitions[0].contains(U("Vårsprinten"))) << competitions[0].toStdString();
    std::int32_t rec = 0;
    bool found = false;
    bool eof = false;
    AnmSeek(FindRtn, "24-04-20", rec, found, eof);
    ASSERT_TRUE(found);
    EXPECT_EQ(CurAnm.persAnm[1].lastname, W("Öberg"));
    EXPECT_EQ(CurAnm.persAnm[1].klass, "D21");
    window.close();
  }
  EXPECT_TRUE(services_.boxes.shown.empty());
}

}  // namespace
}  // namespace medl
