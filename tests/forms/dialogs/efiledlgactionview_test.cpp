/*
 * Tests the Qt view of TFileDlgActionForm and the Qt file chooser. Each view test installs the Qt
 * form views, shows the form modally and, through WhenModalShows, runs its checks inside the
 * dialog's own loop. The checks find widgets by object name and use them as a user would, testing
 * that clicks reach the controller and that its state is shown back. Turning a filter string into
 * Qt name filters is covered, along with QtFileChooser's start folder, title, default extension
 * and cancel.
 */
#include "forms/dialogs/efiledlgactionview.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/codepage.h"
#include "base/services.h"
#include "base/ulktypes.h"
#include "forms/main/qtformviews.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qtservices.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::App;
using test::WhenModalShows;
using test::TempDir;
using test::WriteFile;

const std::string kViewSorter = W("01*Bas02*Personer05*Tävling");


class QtImportChooserTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    InstallQtFormViews();
    // Forms are laid out at the scale the screenshots are taken at. TearDown puts back 100 and an
    // empty view maker, since both are shared by every later test.
    FormScale = static_cast<std::int16_t>(test::ShotScale());
    WriteFile(dir.File("bas.mdl"), "*Bas\r\n");
    WriteFile(dir.File("personer.mdl"), "*Personer\r\n");
    WriteFile(dir.File("bas2.mdl"), "*Bas\r\n");
  }
  void TearDown() override {
    FormScale = 100;
    SetViewMaker<TFileDlgActionForm>({});
  }
  // Shows the form in its Qt view and runs act inside its loop.
  int ShowAndDo(TFileDlgActionForm& form, std::function<void(QWidget&)> act) {
    // The action runs once the modal window is showing, and ShowModal returns only after the
    // window closes.
    WhenModalShows([act](QWidget* modal) {
      act(*modal);
      // A failed assertion leaves the window open: it must not hang the test.
      if (modal->isVisible()) static_cast<QDialog*>(modal)->reject();
    });
    return form.ShowModal();
  }
  template <class T>
  T* Find(QWidget& view, const char* name) {
    // EXPECT rather than ASSERT, so one missing widget reports its name and the caller decides
    // whether to go on.
    T* w = view.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void SelectFile(QListWidget* files, const char* name) {
    // Cleared first, so only the named item ends up selected.
    files->clearSelection();
    files->findItems(name, Qt::MatchExactly).value(0)->setSelected(true);
  }

  QApplication& app = App();
  ScopedTestServices services;
  TempDir dir;
};

TEST_F(QtImportChooserTest, TheWindowShowsTheControllerAndForwardsItsButtons) {
  TFileDlgActionForm form("Import", "01*", kViewSorter, "import/export|*.mdl", dir.path());
  const int result = ShowAndDo(form, [&](QWidget& view) {
    EXPECT_EQ(view.windowTitle(), "Import");
    auto* files = Find<QListWidget>(view, "FileListBox1");
    auto* chosen = Find<QListWidget>(view, "ActionFilesList");
    auto* include = Find<QPushButton>(view, "IncludeBtn");
    auto* exclude = Find<QPushButton>(view, "excludeBtn");
    auto* exclude_all = Find<QPushButton>(view, "excludeAllBtn");
    auto* edit_dir = Find<QLineEdit>(view, "editDir");
    auto* filters = Find<QComboBox>(view, "FilterComboBox1");
    auto* ok = Find<QPushButton>(view, "btnOK");
    ASSERT_TRUE(files && chosen && include && exclude && exclude_all && edit_dir && filters && ok);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(Find<QPushButton>(view, "btnCancel")->text(), "Avbryt");
    EXPECT_EQ(files->count(), 3);
    EXPECT_EQ(edit_dir->text(), QString::fromStdString(dir.path()));
    EXPECT_EQ(filters->count(), 2);
    EXPECT_EQ(filters->itemText(1), "Alla filer (*.*)");
    auto* tree = Find<QTreeView>(view, "DirectoryListBox1");
    ASSERT_NE(tree, nullptr);
    // The tree's icons come from NameOnlyIconProvider, so no file is read for its icon.
    EXPECT_EQ(static_cast<QFileSystemModel*>(tree->model())->iconProvider(), NameOnlyIconProvider());
    EXPECT_TRUE(include->isEnabled());
    EXPECT_FALSE(exclude->isEnabled());
    EXPECT_FALSE(exclude_all->isEnabled());

    SelectFile(files, "personer.mdl");
    include->click();
    SelectFile(files, "bas.mdl");
    include->click();
    ASSERT_EQ(chosen->count(), 2);
    // personer.mdl was added first, but the chosen list shows its lines in code order.
    EXPECT_EQ(chosen->item(0)->text(), "01 *Bas........ bas.mdl");
    EXPECT_EQ(chosen->item(1)->text(), "02 *Personer... personer.mdl");
    EXPECT_TRUE(exclude_all->isEnabled());
    // Focus is only checked while the window is active, since an inactive window may give no
    // widget focus.
    EXPECT_TRUE(files->hasFocus() || !view.isActiveWindow());

    // Emitting the signal stands in for a double click; bas2.mdl is refused as a second 01, so the
    // list stays at 2 and the status line shows the refusal.
    files->itemDoubleClicked(files->findItems("bas2.mdl", Qt::MatchExactly).value(0));
    EXPECT_EQ(chosen->count(), 2);
    EXPECT_EQ(Find<QLabel>(view, "status")->text(), QString::fromUtf8("endast en förekomst tillåten"));

    chosen->item(0)->setSelected(true);
    exclude->click();
    ASSERT_EQ(chosen->count(), 1);
    // After removing row 0, the line that moved into that place is selected.
    EXPECT_TRUE(chosen->item(0)->isSelected());
    ok->click();
  });
  // OK closes with mr::kOk, and the form keeps the chosen list the view showed.
  EXPECT_EQ(result, mr::kOk);
  ASSERT_EQ(form.Chosen().size(), 1u);
  EXPECT_EQ(form.Chosen()[0].name, "personer.mdl");
}

// Return in the folder field must go to the folder without reaching the default OK button; the
// file list, the tree's current folder and the field then all show sub.
TEST_F(QtImportChooserTest, EnterInTheFolderFieldGoesThereAndDoesNotCloseTheWindow) {
  std::filesystem::create_directory(dir.File("sub"));
  WriteFile(dir.File("sub/ny.mdl"), "*Personer\r\n");
  TFileDlgActionForm form("Import", "01*", kViewSorter, "", dir.path());
  const int result = ShowAndDo(form, [&](QWidget& view) {
    auto* edit_dir = Find<QLineEdit>(view, "editDir");
    edit_dir->setFocus();
    edit_dir->setText(QString::fromStdString(dir.File("sub")));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit_dir, &enter);
    EXPECT_EQ(form.Folder(), dir.File("sub"));
    EXPECT_EQ(Find<QListWidget>(view, "FileListBox1")->count(), 1);
    EXPECT_EQ(Find<QTreeView>(view, "DirectoryListBox1")->currentIndex().data(Qt::DisplayRole).toString(), "sub");
    EXPECT_TRUE(view.isVisible());
    Find<QPushButton>(view, "btnCancel")->click();
  });
  EXPECT_EQ(result, mr::kCancel);
}

// The tree must have settled on a deeply nested start folder; an empty answer means nothing is
// lacking.
TEST_F(QtImportChooserTest, TheTreeOpensOnTheExchangeFolderAndALongHintIsCutInTheStatusLine) {
  const std::string exchange = test::DeepFolder(dir.path());
  WriteFile(exchange + "/bas.mdl", "*Bas\r\n");
  TFileDlgActionForm form("Import", "01*", kViewSorter, "", exchange);
  ShowAndDo(form, [&](QWidget& view) {
    auto* tree = Find<QTreeView>(view, "DirectoryListBox1");
    const QString folder = QString::fromStdString(exchange);
    EXPECT_EQ(test::FolderTreeLackSettled(*tree, folder), "");
    EXPECT_EQ(Find<QLineEdit>(view, "editDir")->text(), folder);
    EXPECT_EQ(Find<QListWidget>(view, "FileListBox1")->count(), 1);

    // A hint longer than the status line.
    auto* status = Find<StatusLine>(view, "StatusBar1");
    ASSERT_NE(status, nullptr);
    const QSize size = view.size();
    const QString files_hint = Find<QListWidget>(view, "FileListBox1")->statusTip();
    // Twice the files hint is longer than the status line can show.
    const QString hint = files_hint + " " + files_hint;
    QStatusTipEvent tip(hint);
    QApplication::sendEvent(&view, &tip);
    // A long hint must not widen the window. The status line keeps the whole text, shows a cut
    // version ending in the cut mark, and offers the whole text as its tooltip.
    EXPECT_EQ(view.size(), size);
    EXPECT_EQ(status->currentMessage(), hint);
    EXPECT_TRUE(status->FittedMessage().endsWith(QChar(0x2026))) << status->FittedMessage().toStdString();
    EXPECT_EQ(status->toolTip(), hint);
    test::Screenshot(view, "importchooser-" + std::to_string(test::ShotScale()));
    // An empty tip clears the tooltip too.
    QStatusTipEvent gone{QString()};
    QApplication::sendEvent(&view, &gone);
    EXPECT_TRUE(status->toolTip().isEmpty());
  });
}

// Each "description|patterns" pair becomes "description (p1 p2)". A description that already ends
// in its parenthesised patterns is kept as it is, without its trailing space. An empty filter
// gives no filters.
TEST(QtNameFiltersTest, AWindowsFilterBecomesQtNameFilters) {
  EXPECT_EQ(QtNameFilters("import/export|*.txt;*.exp;*.mdl"), QStringList{"import/export (*.txt *.exp *.mdl)"});
  EXPECT_EQ(QtNameFilters("import/export (*.pdf) |*.pdf"), QStringList{"import/export (*.pdf)"});
  EXPECT_EQ(QtNameFilters("HTML|*.htm|Alla filer (*.*)|*.*"), (QStringList{"HTML (*.htm)", "Alla filer (*.*)"}));
  EXPECT_TRUE(QtNameFilters("").isEmpty());
}

// A save dialog starts on the asked folder with the asked title. A bare name comes back as an
// absolute path with the default extension added.
TEST_F(QtImportChooserTest, TheQtFileDialogStartsWhereAskedAndHandsBackAnAbsolutePath) {
  QtFileChooser chooser;
  FileDialogRequest r;
  r.save = true;
  r.title = "Spara fil som...";
  r.folder = dir.path();
  r.filter = "import/export|*.mdl";
  r.default_extension = "mdl";
  QString shown_folder;
  QString title;
  WhenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
      ADD_FAILURE() << "no file dialog";
      static_cast<QDialog*>(modal)->reject();
      return;
    }
    shown_folder = dialog->directory().absolutePath();
    title = dialog->windowTitle();
    EXPECT_EQ(dialog->iconProvider(), NameOnlyIconProvider()) << "no file is read for its icon";
    dialog->selectFile(QString::fromUtf8("ny lista"));
    static_cast<QDialog*>(dialog)->accept();
  });
  const std::optional<std::string> chosen = chooser.Choose(r);
  EXPECT_EQ(shown_folder, QString::fromStdString(dir.path()));
  EXPECT_EQ(title, "Spara fil som...");
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir.File("ny lista.mdl"));  // the default extension added

  // Rejecting the dialog makes Choose answer no value.
  WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_FALSE(chooser.Choose(r).has_value());
}

}  // namespace
}  // namespace medl
