/*
 * Drives the entry and team grid windows through Qt as a user would, and checks what reaches the
 * shared competition records. Each fixture starts from three entries: two share a class and one is
 * in another, and the third holds a time of 2520 seconds. The interactive tests go through
 * ShowAndPlay. It makes the form build the wanted view, runs the user script once the modal window
 * shows, and rejects the window if the script left it open. The other tests build the view
 * directly and call Refresh before reading it. Rows and columns passed to EditCell, ClickCell and
 * ColumnOf count from 1, while model indexes count from 0, hence the many minus ones.
 */
#include "windows/guanmgridview.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "kit/qtapp.h"
#include "kit/qtscreen.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qtscreenfit.h"
#include "windows/competitiontest.h"
#include "windows/guanmform1view.h"
#include "windows/gulagform1view.h"
#include "windows/qtuser.h"

namespace medl {
namespace {

using test::Child;
using test::EditCell;
using test::Key;
using test::Type;

using test::U;

// Shows the form modally in its Qt window and plays the user there; a window
// the user left open is cancelled.
template <class View, class Form>
void ShowAndPlay(Form& form, std::function<void(View&)> user) {
  // The maker is keyed by form type, so ShowModal below builds this View; it is cleared at the end
  // so later forms of the same type do not get it.
  SetViewMaker<Form>([](Form& f) { return std::make_unique<View>(f); });
  // The callback runs inside ShowModal once the modal window is up. An ASSERT failing here returns
  // only from this lambda, as gtest assertions do.
  test::WhenModalShows([user](QWidget* modal) {
    auto* view = dynamic_cast<View*>(modal);
    ASSERT_NE(view, nullptr);
    user(*view);
    // Rejecting ends the modal loop so ShowModal returns; a script that already pressed OK or
    // Cancel has hidden the window and is left alone.
    if (view->isVisible()) static_cast<QDialog*>(view)->reject();
  });
  form.ShowModal();
  SetViewMaker<Form>({});
}

class GridWindowTest : public test::CompetitionTest {
 protected:
  void SetUp() override {
    test::App();
    CompetitionTest::SetUp();
    // FormScale follows the screenshot scale, so the same test renders at whichever scale it is
    // run with.
    FormScale = static_cast<std::int16_t>(test::ShotScale());
    ClearAnmRec();
    CurAnm.mtabell = 11;
    CurAnm.arrurl = "https://linne.example";
    // Three entries in slots 1 to 3: the first two in one class, the third in another, which the
    // winner-time test relies on.
    Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
    Enter(2, Runner("Åström", "Bo", "H21", "0002"), "Åström", "Bo", "H21");
    Enter(3, Runner("Lind", "Per", "D16", "0003"), "Lind", "Per", "D16");
    // 2520 seconds is 42 minutes, the "042" that the first test reads in row 3.
    CurAnm.persAnm[3].ltid = 2520;
  }
  void TearDown() override {
    // Put back to 100 so that a later test starts unscaled.
    FormScale = 100;
    CompetitionTest::TearDown();
  }
};

TEST_F(GridWindowTest, TheEntryGridShowsTheEntriesInColumnsOfTheirKinds) {
  TanmDlg1 form;
  QtAnmDlg1 view(form);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), U("tävlingsanmälningsregister"));
  EXPECT_TRUE(view.toolTip().startsWith(U("F2 redigara, <enter> växlar redigering")));
  QTableView* table = Child<QTableView>(view, "StringGrid1");
  // 17 columns, and 200 rows whatever the number of entries: every row past the third is free.
  ASSERT_EQ(table->model()->columnCount(), 17);
  ASSERT_EQ(table->model()->rowCount(), 200);
  EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "+");
  EXPECT_EQ(table->model()->headerData(14, Qt::Horizontal).toString(), U("mä"));
  EXPECT_EQ(table->model()->headerData(199, Qt::Vertical).toString(), "200");
  EXPECT_EQ(table->model()->index(1, 1).data().toString(), U("Åström"));
  // Row 3, column 13 is the third entry's own time, 2520 seconds shown as minutes.
  EXPECT_EQ(table->model()->index(2, 12).data().toString(), "042");
  // Widths of their characters: the last name's 18 against the class's 8.
  EXPECT_GT(table->columnWidth(1), 2 * table->columnWidth(3));
  // The first cell of the first entry row is pure green; its name cell takes the tooltip base
  // colour and cannot be edited, while the class cell can.
  EXPECT_EQ(table->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
  EXPECT_EQ(table->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
            QApplication::palette().color(QPalette::ToolTipBase));
  EXPECT_FALSE(table->model()->flags(table->model()->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(table->model()->flags(table->model()->index(0, 3)) & Qt::ItemIsEditable);
  EXPECT_EQ(table->model()->index(1, 5).data(Qt::ToolTipRole).toString(), U("Åström Bo"));
  EXPECT_TRUE(Child<QPushButton>(view, "BitBtn3")->isVisibleTo(&view));
  EXPECT_EQ(Child<QPushButton>(view, "btnMedlPick")->text(), U("hämta medlemmar"));
  EXPECT_FALSE(Child<QPushButton>(view, "BitBtn1")->isDefault());  // Enter stays with the grid
  EXPECT_FALSE(Child<QPushButton>(view, "BitBtn1")->autoDefault());
  test::Screenshot(view, "anmgrid-" + std::to_string(test::ShotScale()));
}

TEST_F(GridWindowTest, TheEditorTakesItsMaskAndEnterStoresTheTime) {
  TanmDlg1 form;
  ShowAndPlay<QtAnmDlg1>(form, [&form](QtAnmDlg1& view) {
    QTableView* table = Child<QTableView>(view, "StringGrid1");
    // Row 1 is the first entry; ColumnOf gives the 1-based column of the winner time wherever the
    // column order puts it.
    QLineEdit* editor = EditCell(table, 1, form.ColumnOf(anmcol::kSegrtid));
    ASSERT_NE(editor, nullptr);
    // The mask holds minutes and seconds, three digits and two.
    EXPECT_TRUE(editor->inputMask().startsWith("000:00"));
    EXPECT_EQ(Child<QLabel>(view, "Panel4")->text(), "segrartid (mmm:ss)");
    EXPECT_EQ(Child<QLabel>(view, "Panel1")->text(), "  3");
    editor->selectAll();
    // "05000" fills the mask as 050:00, 50 minutes, which is stored as 3000 seconds.
    Type(editor, "05000");
    Key(editor, Qt::Key_Return);
    // The winner time goes to each entry of the same class: entries 1 and 2 share a class, entry 3
    // does not.
    EXPECT_TRUE(test::WaitFor([] { return CurAnm.persAnm[2].segrtid == 3000; }));
    EXPECT_EQ(CurAnm.persAnm[1].segrtid, 3000);
    EXPECT_EQ(CurAnm.persAnm[3].segrtid, 0);  // another class
    EXPECT_EQ(form.ModalResult(), mr::kNone);  // Enter did not close the grid

    // The entry's own time, 060:00 or 3600 seconds, set against the winner's 3000 gives the badge
    // value 3, drawn as " G".
    QLineEdit* own = EditCell(table, 1, form.ColumnOf(anmcol::kLtid));
    ASSERT_NE(own, nullptr);
    own->selectAll();
    Type(own, "06000");
    Key(own, Qt::Key_Return);
    EXPECT_TRUE(test::WaitFor([] { return CurAnm.persAnm[1].mark == 3; }));
    EXPECT_EQ(table->model()->index(0, form.ColumnOf(anmcol::kMark) - 1).data().toString(), " G");

    // Space over the badge cycles it.
    test::WaitFor([table] { return table->viewport()->findChild<QLineEdit*>() == nullptr; });
    // The badge column in 0-based model terms; the form reports it back 1-based, on row 1.
    table->setCurrentIndex(table->model()->index(0, form.ColumnOf(anmcol::kMark) - 1));
    EXPECT_EQ(form.CurrentCol(), form.ColumnOf(anmcol::kMark));
    EXPECT_EQ(form.CurrentRow(), 1);
    // Space moves the badge from 3 to 4 at once, with no event loop pass needed before the check.
    Key(table, Qt::Key_Space);
    EXPECT_EQ(CurAnm.persAnm[1].mark, 4);
    Child<QPushButton>(view, "BitBtn1")->click();
  });
  // OK closed the window before ShowAndPlay could reject it, and the own time typed earlier is in
  // the record.
  EXPECT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurAnm.persAnm[1].ltid, 3600);
}

TEST_F(GridWindowTest, ANumberCellClearedAndTypedAnewStoresWhatWasTyped) {
  // Each field starts at a value other than 350, so a store of the new text shows in every one.
  CurAnm.persAnm[1].avgift = 120;
  CurAnm.persAnm[1].eavgift = 60;
  CurAnm.persAnm[1].plats = 4;
  CurAnm.persAnm[1].startande = 12;
  CurAnm.persAnm[1].bansize = 4200;
  CurAnm.persAnm[1].ltid = 3000;
  TanmDlg1 form;
  const int kinds[] = {anmcol::kAvg, anmcol::kEavg, anmcol::kPlac, anmcol::kNstart, anmcol::kBanla, anmcol::kLtid};
  ShowAndPlay<QtAnmDlg1>(form, [&](QtAnmDlg1& view) {
    QTableView* table = Child<QTableView>(view, "StringGrid1");
    for (const int kind : kinds) {
      QLineEdit* editor = EditCell(table, 1, form.ColumnOf(kind));
      ASSERT_NE(editor, nullptr) << kind;
      // The editor is emptied by keystrokes rather than by setting its text, so the view sees the
      // same edits a user's keys make.
      test::ClearByKeys(editor);
      Type(editor, "350");
      Key(editor, Qt::Key_Return);
    }
    // Waits for the last editor to close before OK, so its Return has been handled.
    test::WaitFor([table] { return table->viewport()->findChild<QLineEdit*>() == nullptr; });
    Child<QPushButton>(view, "BitBtn1")->click();
  });
  ASSERT_EQ(form.ModalResult(), mr::kOk);
  const persanmRec& e = CurAnm.persAnm[1];
  EXPECT_EQ(e.avgift, 350);
  EXPECT_EQ(e.eavgift, 350);
  EXPECT_EQ(e.plats, 350);
  EXPECT_EQ(e.startande, 350);
  EXPECT_EQ(e.bansize, 350u);
  // 350 typed minutes become 350 × 60 = 21000 seconds.
  EXPECT_EQ(e.ltid, 350 * 60);  // minutes
}

// Keys as a quick typist's arrive: one after the other, with no pause for the
// window between them.
void KeysAtOnce(std::initializer_list<int> keys) {
  for (const int key : keys) {
    // Focus is read again for each key, since the previous key may have closed the editor and
    // moved focus to the table.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    Key(focus, key);
  }
}

// A click of the mouse on a cell (row and column counted from 1).
void ClickCell(QTableView* table, int row, int col) {
  // The centre of the cell's rectangle, in viewport coordinates, after turning the 1-based row and
  // column into a model index.
  const QPoint at = table->visualRect(table->model()->index(row - 1, col - 1)).center();
  // Press, then release, each sent synchronously to the viewport with no event loop pass between
  // them.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, table->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &click);
  }
}

TEST_F(GridWindowTest, EachTypedCellIsStoredOnceHoweverTheUserMovesOn) {
  // Collects Qt's messages for the check at the end.
  test::ScopedQtMessages qt;
  // The counting form records in stored how often each column kind and row was stored.
  test::CountingGrid form;
  ShowAndPlay<QtAnmDlg1, TanmDlg1>(form, [&form](QtAnmDlg1& view) {
    QTableView* table = Child<QTableView>(view, "StringGrid1");
    // The window must be active so that keys and clicks reach it as a user's would.
    view.activateWindow();
    ASSERT_TRUE(test::WaitFor([&view] { return view.isActiveWindow(); }));
    // The window takes in what came, as it does before the user's next keys.
    auto no_editor = [table] {
      // Ten passes of the event loop let queued closing and storing finish before the check.
      for (int i = 0; i < 10; ++i) QApplication::processEvents();
      return test::OpenEditor(table) == nullptr;
    };
    // The user opens a cell, selects all, deletes it and types text.
    auto retype = [table](int row, int col, const char* text) {
      QLineEdit* editor = EditCell(table, row, col);
      if (editor) {
        test::ClearByKeys(editor);
        Type(editor, text);
      }
      return editor;
    };
    // Enter, and at once a click on another cell.
    ASSERT_NE(retype(1, form.ColumnOf(anmcol::kPlac), "3"), nullptr);
    KeysAtOnce({Qt::Key_Return});
    ClickCell(table, 4, form.ColumnOf(anmcol::kKlass));
    ASSERT_TRUE(no_editor());
    // Enter, and at once the arrow up.
    ASSERT_NE(retype(3, form.ColumnOf(anmcol::kStid), "01030"), nullptr);
    KeysAtOnce({Qt::Key_Return, Qt::Key_Up});
    ASSERT_TRUE(no_editor());
    // Enter, and at once Tab; then a click on another cell.
    ASSERT_NE(retype(2, form.ColumnOf(anmcol::kNstart), "12"), nullptr);
    KeysAtOnce({Qt::Key_Return, Qt::Key_Tab});
    ClickCell(table, 5, form.ColumnOf(anmcol::kKlass));
    ASSERT_TRUE(no_editor());
    // Tab opens the next cell; what is typed there is left with a click.
    QLineEdit* editor = retype(3, form.ColumnOf(anmcol::kLtid), "05000");
    ASSERT_NE(editor, nullptr);
    Key(editor, Qt::Key_Tab);
    QLineEdit* next = nullptr;
    ASSERT_TRUE(test::WaitFor([&] { return (next = test::OpenEditor(table)) != nullptr && next->hasFocus(); }));
    ASSERT_NE(next, editor);
    test::ClearByKeys(next);
    Type(next, "04500");
    ClickCell(table, 1, form.ColumnOf(anmcol::kKlass));
    ASSERT_TRUE(no_editor());
    Child<QPushButton>(view, "BitBtn1")->click();
  });
  ASSERT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurAnm.persAnm[1].plats, 3);
  EXPECT_EQ(CurAnm.persAnm[3].stid, 630);
  EXPECT_EQ(CurAnm.persAnm[2].startande, 12);
  EXPECT_EQ(CurAnm.persAnm[3].ltid, 3000);
  EXPECT_EQ(CurAnm.persAnm[3].segrtid, 2700);
  // Five cells typed, each stored exactly once; a second store from Enter followed by a click, an
  // arrow or Tab would show as a count of 2.
  const std::map<std::pair<int, int>, int> once = {
      {{anmcol::kPlac, 1}, 1}, {{anmcol::kStid, 3}, 1}, {{anmcol::kNstart, 2}, 1}, {{anmcol::kLtid, 3}, 1},
      {{anmcol::kSegrtid, 3}, 1}};
  EXPECT_EQ(form.stored, once);
  // No Qt message mentioning commitData was captured.
  EXPECT_EQ(qt.Holding("commitData"), std::vector<std::string>{});
}

// The user types names into the real grid: into a row without a member and
// into an entry's name, by typing at once, by F2, by Enter and by a double
// click. No editor opens, nothing shows, and OK stores the entries there were.
TEST_F(GridWindowTest, NamesAndFreeRowsOpenNoEditorHoweverTheUserTries) {
  // A copy of every entry, compared whole after OK.
  const persAnmArr before = CurAnm.persAnm;
  TanmDlg1 form;
  ShowAndPlay<QtAnmDlg1>(form, [&form](QtAnmDlg1& view) {
    QTableView* table = Child<QTableView>(view, "StringGrid1");
    view.activateWindow();
    ASSERT_TRUE(test::WaitFor([&view] { return view.isActiveWindow(); }));
    struct Case {
      int row;
      int kind;
    } cases[] = {{4, anmcol::kEfternamn}, {4, anmcol::kFornamn}, {5, anmcol::kKlass}, {2, anmcol::kEfternamn}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.kind) + " in row " + std::to_string(c.row));
      const QModelIndex cell = table->model()->index(c.row - 1, form.ColumnOf(c.kind) - 1);
      const QString shown = cell.data().toString();
      table->setCurrentIndex(cell);
      table->setFocus();
      // Typing at once, F2, Return and a double click are each tried in turn. After the round no
      // editor may be open, and the cell must still show what it showed.
      Type(table, U("Nilsson Kalle"));
      Key(table, Qt::Key_F2);
      Key(table, Qt::Key_Return);
      const QPoint at = table->visualRect(cell).center();
      QMouseEvent twice(QEvent::MouseButtonDblClick, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(table->viewport(), &twice);
      for (int i = 0; i < 10; ++i) QApplication::processEvents();
      EXPECT_EQ(test::OpenEditor(table), nullptr);
      EXPECT_EQ(cell.data().toString(), shown);
    }
    // The names of free rows are drawn as those that take nothing.
    EXPECT_EQ(table->model()->index(3, form.ColumnOf(anmcol::kEfternamn) - 1).data(Qt::BackgroundRole).value<QColor>(),
              QApplication::palette().color(QPalette::ToolTipBase));
    Child<QPushButton>(view, "BitBtn1")->click();
  });
  EXPECT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurAnm.persAnm, before);
}

TEST_F(GridWindowTest, DraggingAHeadingMovesTheColumnAndItsOrderByte) {
  TanmDlg1 form;
  QtAnmDlg1 view(form);
  view.Refresh();
  QTableView* table = Child<QTableView>(view, "StringGrid1");
  QHeaderView* header = table->horizontalHeader();
  // Drags logical section 12, the own time, to the second place.
  header->moveSection(12, 1);  // "ltid" to the second place
  // The order bytes count from 1, so byte 2 is the second column.
  EXPECT_EQ(CurInfo.anmFormData1[2], anmcol::kLtid);
  // The header's own move is undone and the new order shows in the model instead: its column 1 is
  // now the own time, with row 3 reading "042".
  EXPECT_EQ(header->visualIndex(12), 12);  // the view shows columns in their places
  EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), "ltid");
  EXPECT_EQ(table->model()->index(2, 1).data().toString(), "042");
  // Cancel puts the order byte back as it was before the drag.
  Child<QPushButton>(view, "BitBtn2")->click();
  EXPECT_EQ(CurInfo.anmFormData1[2], anmcol::kEfternamn);
  EXPECT_EQ(form.ModalResult(), mr::kCancel);
}

TEST_F(GridWindowTest, OkOnABadNumberPutsTheEditorOnItsCell) {
  TanmDlg1 form;
  ShowAndPlay<QtAnmDlg1>(form, [&form](QtAnmDlg1& view) {
    QTableView* table = Child<QTableView>(view, "StringGrid1");
    // Opens and closes the editor directly, as the view would, leaving the text "12,5" in row 3's
    // fee cell.
    form.EditorOpened(form.ColumnOf(anmcol::kAvg), 3);
    form.EditorClosed(form.ColumnOf(anmcol::kAvg), 3, "12,5");
    // OK refuses the comma, writes the input error into the last panel, reopens the editor on row
    // 3 (index 2) and keeps the window open; ShowAndPlay then rejects it.
    Child<QPushButton>(view, "BitBtn1")->click();
    EXPECT_EQ(Child<QLabel>(view, "Panel4")->text(), "fel i inmatningen, tider (MMM:SS,MM:SS)");
    EXPECT_TRUE(test::WaitFor([&] { return table->viewport()->findChild<QLineEdit*>() != nullptr; }));
    EXPECT_EQ(table->currentIndex().row(), 2);
    EXPECT_EQ(table->currentIndex().column(), form.ColumnOf(anmcol::kAvg) - 1);
    EXPECT_TRUE(view.isVisible());
  });
  EXPECT_EQ(form.ModalResult(), mr::kCancel);
}

TEST_F(GridWindowTest, TheTeamGridOpensOnTheNameOfTheFirstFreeRow) {
  ClearLagRec();
  // Team 1 is taken, so row 2 is the first free row.
  CurLag.L[1] = laganmRec{1, "Lag A", 300};
  TlagAnmDlg1 form;
  QtLagAnmDlg1 view(form);
  view.show();
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), U("lagtävlingsanmälningsregister"));
  QTableView* table = Child<QTableView>(view, "StringGrid1");
  ASSERT_EQ(table->model()->columnCount(), 7);
  ASSERT_EQ(table->model()->rowCount(), 20);
  EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), "lag/klass/namn");
  QLineEdit* editor = nullptr;
  // The editor opens by itself on row 2's name column, model index (1, 1).
  ASSERT_TRUE(test::WaitFor([&] { return (editor = table->viewport()->findChild<QLineEdit*>()) != nullptr; }));
  EXPECT_EQ(table->currentIndex().row(), 1);
  EXPECT_EQ(table->currentIndex().column(), 1);
  Type(editor, "Lag B");
  Key(editor, Qt::Key_Return);
  // The typed name makes team 2 with antal 1, and the row's first cell then shows "+".
  EXPECT_TRUE(test::WaitFor([] { return CurLag.L[2].antal == 1; }));
  EXPECT_EQ(table->model()->index(1, 0).data().toString(), "+");
  test::Screenshot(view, "laggrid-" + std::to_string(test::ShotScale()));
  Child<QPushButton>(view, "BitBtn1")->click();
  EXPECT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurLag.L[2].namn, "Lag B");
}

TEST_F(GridWindowTest, ThePlaceColumnsLegendIsCutInItsPanelAndTheTeamGridKeepsItsWidth) {
  ClearLagRec();
  CurLag.L[1] = laganmRec{1, "Lag A", 300};
  TlagAnmDlg1 form;
  ShowAndPlay<QtLagAnmDlg1>(form, [&form](QtLagAnmDlg1& view) {
    QTableView* table = Child<QTableView>(view, "StringGrid1");
    auto* legend = Child<StatusPanel>(view, "Panel4");
    ASSERT_NE(legend, nullptr);
    ASSERT_TRUE(test::WaitFor([table] { return table->viewport()->findChild<QLineEdit*>() != nullptr; }));
    // The window's width before any hint, which the long legend must not change.
    const int width = view.width();
    // F2 on the place cell of the first row puts the legend of the result
    // codes into the last panel.
    table->setCurrentIndex(table->model()->index(0, form.ColumnOf(lagcol::kPlac) - 1));
    Key(table, Qt::Key_F2);
    ASSERT_TRUE(test::WaitFor([legend] { return legend->text() == QStr(ResultCodeLegend()); }));
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(view.width(), width);
    // The panel shows a shortened text ending in an ellipsis, U+2026, and keeps the whole legend
    // in its tooltip.
    EXPECT_LT(legend->FittedText().size(), legend->text().size());
    EXPECT_TRUE(legend->FittedText().endsWith(QChar(0x2026))) << legend->FittedText().toStdString();
    EXPECT_EQ(legend->toolTip(), legend->text());
    const QPushButton* cancel = Child<QPushButton>(view, "BitBtn2");
    // The Cancel button's right edge still lies inside the window.
    EXPECT_LE(cancel->mapTo(&view, QPoint(cancel->width(), 0)).x(), view.width());
    test::Screenshot(view, "laggrid-legend-" + std::to_string(test::ShotScale()));

    // A hint that fits stands whole, with no tooltip of its own.
    table->setCurrentIndex(table->model()->index(0, form.ColumnOf(lagcol::kNstart) - 1));
    Key(table, Qt::Key_F2);
    ASSERT_TRUE(test::WaitFor([legend] { return legend->text() == "antal startande"; }));
    // A hint that fits is shown unchanged.
    EXPECT_EQ(legend->FittedText(), "antal startande");
    EXPECT_TRUE(legend->toolTip().isEmpty());
    EXPECT_EQ(view.width(), width);
  });
}

// Both grids at scale 150 on a small screen, fitted to it as every window
// is: whole without scrolling the window, and in the entry grid every column
// in view beside the row numbers, none behind the grid's scroll bar.
TEST_F(GridWindowTest, DISABLED_WholeAt150OnThisScreen) {
  ASSERT_TRUE(test::OnTheScreenAskedFor());
  // Screen fitting is on for this test only; FormScale 150 scales the forms by half again.
  const ScopedScreenFit fitting;
  FormScale = 150;
  ClearLagRec();
  CurLag.L[1] = laganmRec{1, "Lag A", 300};
  TanmDlg1 entries;
  TlagAnmDlg1 teams;
  QtAnmDlg1 entry_grid(entries);
  QtLagAnmDlg1 team_grid(teams);
  // Both dialogs derive from QtAnmGridDialog, so one loop checks each.
  for (QtAnmGridDialog* view : std::initializer_list<QtAnmGridDialog*>{&entry_grid, &team_grid}) {
    SCOPED_TRACE(view->objectName().toStdString());
    view->Refresh();
    view->show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    test::ExpectWhole(*view);
    test::Screenshot(*view, view->objectName().toStdString() + "-small-" + std::getenv(test::kScreenAskedFor));
    QTableView* table = Child<QTableView>(*view, "StringGrid1");
    // Each column must start at or after the viewport's left edge and end within its width, so
    // none lies under the vertical scroll bar or needs horizontal scrolling.
    for (int c = 0; c < table->model()->columnCount(); ++c) {
      const int left = table->horizontalHeader()->sectionViewportPosition(c);
      EXPECT_GE(left, 0) << c;
      EXPECT_LE(left + table->columnWidth(c), table->viewport()->width())
          << table->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    }
    view->hide();
  }
}

TEST(GridWindowScreen, BothGridsAreWholeAt150OnSmallScreens) {
  // gtest skips tests whose names begin with DISABLED_. Here each screen size and that test's name
  // are handed to test::RunOnScreen, which is the only place the check runs.
  for (const QSize screen : {QSize(1366, 768), QSize(1024, 600)}) {
    SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
    test::RunOnScreen(screen.width(), screen.height(), "GridWindowTest.DISABLED_WholeAt150OnThisScreen");
  }
}

// On a screen that holds the columns as they are they keep their widths,
// and the user's widths stay when the window is resized.
TEST_F(GridWindowTest, ColumnsKeepTheirWidthsWhereTheyFit) {
  ClearLagRec();
  TlagAnmDlg1 form;
  QtLagAnmDlg1 view(form);
  QTableView* table = Child<QTableView>(view, "StringGrid1");
  const int name = form.ColumnOf(lagcol::kNamn) - 1;
  const int natural = table->columnWidth(name);
  const QFontMetrics metrics(table->font());
  // The name column's natural width is that of 31 X characters in the grid's font.
  EXPECT_EQ(natural, metrics.horizontalAdvance(QString(31, 'X')));
  view.resize(view.width() + 10, view.height());
  view.show();
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  // The user widens the column by 40 pixels, and a later 30-pixel resize of the window must keep
  // that width.
  table->setColumnWidth(name, natural + 40);
  view.resize(view.width() + 30, view.height());
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  EXPECT_EQ(table->columnWidth(name), natural + 40);
}

}  // namespace
}  // namespace medl
