// A season's first competition entered through the real windows: the main
// window's menu "tävlingar", the register, the competition dialog, the entry
// grid and the member pick, on the offscreen platform over real files.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/codepage.h"
#include "forms/bases/epickform32.h"
#include "forms/bases/eregform.h"
#include "forms/dialogs/eadressform.h"
#include "forms/dialogs/edatepick.h"
#include "forms/main/qtformviews.h"
#include "kit/qtapp.h"
#include "windows/competitionviews.h"
#include "windows/guanmform1.h"
#include "windows/gulagform1.h"
#include "windows/gumainformview.h"
#include "windows/gutvlform.h"
#include "windows/mainwindowclubtest.h"
#include "windows/modelclubdata.h"
#include "windows/qtuser.h"
#include "windows/qtwindowviews.h"

namespace medl {
namespace {

using test::Child;
using test::Key;
using test::Type;
using test::WhenShows;

// Types text into a cell of the grid and leaves it with Enter.
void TypeInCell(QTableView* table, int row, int col, const QString& text) {
  QLineEdit* editor = test::EditCell(table, row, col);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  Type(editor, text);
  Key(editor, Qt::Key_Return);
  // Waiting until no QLineEdit is left in the viewport means Enter has closed the editor and
  // committed the text, so the next TypeInCell or a read of the model sees the new value.
  test::WaitFor([table] { return table->viewport()->findChild<QLineEdit*>() == nullptr; });
}

class CompetitionFlowTest : public test::MainWindowClubTest {
 protected:
  // The Qt views are installed after the base fixture's setup, so the windows opened below are
  // made as real Qt widgets.
  void SetUp() override {
    MainWindowClubTest::SetUp();
    InstallQtFormViews();
    InstallQtWindowViews();
  }
  // The view makers are cleared before the base fixture tears down, so no later test gets the Qt
  // views of these windows.
  void TearDown() override {
    test::ForgetCompetitionViews();
    MainWindowClubTest::TearDown();
  }

  // Taken as a member initializer, the application exists before SetUp and before any window is
  // made.
  QApplication& app = test::App();
};

TEST_F(CompetitionFlowTest, ACompetitionWithEntriesAndResultsIsEnteredFromTheMenu) {
  ModelClubData data;
  MainWindow window(data);
  window.show();
  // The commands "v00" and "s01" open the club and a season, the way NewHome uses "s02"; only then
  // must "tävlingar" be enabled.
  window.Action("v00")->trigger();
  window.Action("s01")->trigger();
  ASSERT_TRUE(window.Action("mnuTavlingar")->isEnabled());
  FormScale = static_cast<std::int16_t>(test::ShotScale());  // the windows below at the scale of a screenshot run

  bool grid_done = false;
  bool dialog_done = false;
  // The handlers nest in the order the windows open: the register, then from its "newbtn" the
  // competition dialog, then from "btnIanm1" the entry grid. Each handler is registered before the
  // click that shows its window.
  WhenShows("ERegFrameDlg", [&](QWidget* reg) {
    WhenShows("tvlDlg", [&](QWidget* dlg) {
      Type(Child<QLineEdit>(*dlg, "edTvl"), "Natt-OL");
      Child<QLineEdit>(*dlg, "edTvlDatum")->selectAll();
      Type(Child<QLineEdit>(*dlg, "edTvlDatum"), "2024-05-12");
      auto* tabell = Child<QComboBox>(*dlg, "comtabell");
      // setCurrentIndex alone does not emit QComboBox::activated, which is sent only for a user's
      // choice, so the signal is emitted by hand.
      tabell->setCurrentIndex(1);
      emit tabell->activated(1);  // "1.1 VM,NOM,SM,SSM,NM,landskamper"
      WhenShows("anmDlg1", [&](QWidget* grid) {
        // Every member is picked into the grid and Enter pressed on the class cell of the first
        // new entry.
        QTableView* table = test::PickAllMembersInto(*grid);
        EXPECT_EQ(table->model()->index(2, 1).data().toString(), "Lind");
        TypeInCell(table, 1, 13, "06000");  // Berg: own time 60:00
        TypeInCell(table, 2, 13, "07001");  // Ek: 70:01
        TypeInCell(table, 1, 14, "05000");  // the winner's time of H21
        EXPECT_EQ(table->model()->index(0, 14).data().toString(), " G");
        EXPECT_EQ(table->model()->index(1, 14).data().toString(), " B");
        test::Screenshot(*grid, "anmgrid-flow-" + std::to_string(test::ShotScale()));
        // Closing the grid with BitBtn1 is what stores the entries; the sorted order checked below
        // comes from this step.
        Child<QPushButton>(*grid, "BitBtn1")->click();
        grid_done = true;
      });
      Child<QPushButton>(*dlg, "btnIanm1")->click();
      EXPECT_FALSE(Child<QPushButton>(*dlg, "btnLanm")->isEnabled());
      Child<QPushButton>(*dlg, "BitBtn1")->click();
      dialog_done = true;
    });
    Child<QPushButton>(*reg, "newbtn")->click();
    test::Screenshot(*reg, "tvlreg-" + std::to_string(test::ShotScale()));
    Child<QPushButton>(*reg, "closebtn")->click();
  });
  // This one trigger runs the whole nested chain. A handler that never fired leaves no failed
  // expectation of its own, so the two flags below prove that the grid and the dialog were
  // reached.
  window.Action("mnuTavlingar")->trigger();
  EXPECT_TRUE(grid_done);
  EXPECT_TRUE(dialog_done);

  // The competition file holds exactly one record, found by its date key "24-05-12", made from the
  // "2024-05-12" typed into edTvlDatum.
  ASSERT_EQ(AnmCount(), 1);
  std::int32_t rec = 0;
  bool found = false;
  bool eof = false;
  AnmSeek(FindRtn, "24-05-12", rec, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurAnm.Tvl, "Natt-OL");
  // Index 1 of comtabell is stored as table 11.
  EXPECT_EQ(CurAnm.mtabell, 11);
  // Sorted by class at OK: H21 by time, then D21.
  EXPECT_EQ(CurAnm.persAnm[1].lastname, "Berg");
  EXPECT_EQ(CurAnm.persAnm[1].mark, 3);
  EXPECT_EQ(CurAnm.persAnm[2].lastname, "Ek");
  EXPECT_EQ(CurAnm.persAnm[2].mark, 1);
  EXPECT_EQ(CurAnm.persAnm[3].lastname, "Lind");
  // All three entries are counted both in the competition's sum and in the club's statistics cell
  // of season 1, category 0.
  EXPECT_EQ(CurAnm.Sum.nord, 3);
  EXPECT_EQ(CurInfo.CategoryAnm[1][0].AnmCount, 3);
  window.close();
}

}  // namespace
}  // namespace medl
