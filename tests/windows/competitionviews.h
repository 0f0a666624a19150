// The views of the windows a competition is entered through (the register,
// the pick list, the date and address dialogs, the competition dialog and
// the entry grids), forgotten again at the end of a test that installed the
// Qt views; and the members picked into an entry grid as a user picks them.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "forms/dialogs/eadressform.h"
#include "forms/dialogs/edatepick.h"
#include "forms/bases/emodal.h"
#include "forms/bases/epickform32.h"
#include "forms/bases/eregform.h"
#include "windows/guanmform1.h"
#include "windows/gulagform1.h"
#include "windows/gutvlform.h"
#include "windows/qtuser.h"

namespace medl::test {

inline void ForgetCompetitionViews() {
  SetViewMaker<TERegFormDlg>({});
  SetViewMaker<TEPickForm>({});
  SetViewMaker<TEdateDlg>({});
  SetViewMaker<TadressDlg>({});
  SetViewMaker<TtvlDlg>({});
  SetViewMaker<TanmDlg1>({});
  SetViewMaker<TlagAnmDlg1>({});
}

// Every candidate of the member pick list ("hämta medlemmar", "&Alla", OK)
// into the entry grid, and Enter on the class of the first new entry, where
// the editor waits. The grid's table.
inline QTableView* PickAllMembersInto(QWidget& grid) {
  WhenShows("EPickForm", [](QWidget* pick) {
    Child<QPushButton>(*pick, "allbtn")->click();
    Child<QPushButton>(*pick, "okBtn")->click();
  });
  Child<QPushButton>(grid, "btnMedlPick")->click();
  auto* table = Child<QTableView>(grid, "StringGrid1");
  EXPECT_TRUE(WaitFor([table] { return table->viewport()->findChild<QLineEdit*>() != nullptr; }));
  if (QLineEdit* editor = table->viewport()->findChild<QLineEdit*>()) Key(editor, Qt::Key_Return);
  return table;
}

}  // namespace medl::test
