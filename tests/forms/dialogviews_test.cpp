// The Qt windows of the folder, date and address dialogs and the about
// boxes on the offscreen platform: each opens with the controls and caption
// it should have, and a user's clicks reach its controller.
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "forms/aboutview.h"
#include "forms/eadressformview.h"
#include "forms/edatepickview.h"
#include "forms/edirformview.h"
#include "forms/qtdialogs.h"
#include "qtapp.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::WhenModalShows;


// Each test drives a real Qt window: the callback passed to WhenModalShows plays the user while
// the dialog is modal, and the test reads afterwards what it recorded.
class DialogViewTest : public ::testing::Test {
 protected:
  // Resets the message and small-dialog state and installs the Qt dialogs, so every test starts
  // from the same state and gets the Qt windows.
  void SetUp() override {
    ResetMsgState();
    ResetSmallState();
    InstallQtDialogs();
  }
  // Clears the folder chooser and every view maker these tests use, so later tests do not open the
  // Qt windows.
  void TearDown() override {
    SetFolderChooser(nullptr);
    SetViewMaker<Tedatadir>({});
    SetViewMaker<TEdateDlg>({});
    SetViewMaker<TadressDlg>({});
    SetViewMaker<TAboutBox>({});
    SetViewMaker<TAboutBoxX>({});
  }
  // Looks a control up by its object name; gives null when none has that name, which the tests
  // check before they use it.
  template <class T>
  static T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(name);
  }

  QApplication& app = test::App();
  ScopedTestServices services_;
  test::TempDir dir_;
};

TEST_F(DialogViewTest, FolderDialogStartsOnTheFolderAndOkAnswersTheOneChosenInTheTree) {
  const std::string start = dir_.File("start");
  std::filesystem::create_directories(start + "/inner");
  std::string caption;
  std::string shown;
  WhenModalShows([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    auto* tree = Child<QTreeView>(modal, "DirectoryListBox1");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(Child<QComboBox>(modal, "DriveComboBox1"), nullptr);
    shown = static_cast<QtDataFolderDialog*>(modal)->TreeFolder();
    // The user opens the folder, picks the one inside and presses OK.
    const QPersistentModelIndex current = tree->currentIndex();
    tree->expand(current);
    // QFileSystemModel reads a folder's entries in the background, so the child row only appears
    // after a wait; indexing it earlier would find no row.
    test::WaitFor([&] { return tree->model()->rowCount(current) > 0; });
    tree->setCurrentIndex(tree->model()->index(0, 0, current));
    Child<QPushButton>(modal, "BitBtn1")->click();
  });
  // The folder is passed by reference, and the test expects it to hold the choice afterwards.
  std::string folder = start;
  const std::string chosen = ChooseDataFolder(nullptr, W("Välj bibliotek"), folder);
  EXPECT_EQ(caption, "Välj bibliotek");
  EXPECT_EQ(shown, start);
  EXPECT_EQ(chosen, start + "/inner");
  EXPECT_EQ(folder, chosen);
}

TEST_F(DialogViewTest, FolderDialogKeepsAFolderWindows1252CannotWriteOpenWithItsReason) {
  // The name has a letter that Windows-1252 cannot encode.
  const std::string odd = dir_.File("Łódź");
  std::filesystem::create_directories(odd);
  std::string status;
  bool still_open = false;
  WhenModalShows([&](QWidget* modal) {
    auto* dialog = static_cast<QtDataFolderDialog*>(modal);
    auto* tree = Child<QTreeView>(modal, "DirectoryListBox1");
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    tree->setCurrentIndex(model->index(QString::fromStdString(odd)));
    ASSERT_EQ(dialog->TreeFolder(), odd);
    // OK must not close the dialog for this folder; it beeps once and shows the reason in the
    // status bar, and only Cancel ends it, with an empty answer.
    Child<QPushButton>(modal, "BitBtn1")->click();
    still_open = modal->isVisible();
    status = Child<QLabel>(modal, "StatusBar1")->text().toStdString();
    Child<QPushButton>(modal, "BitBtn2")->click();
  });
  std::string folder = dir_.path();
  EXPECT_EQ(ChooseDataFolder(nullptr, "kopiera till...", folder), "");
  EXPECT_TRUE(still_open);
  EXPECT_EQ(status, "Bibliotekets namn har tecken som inte kan sparas: välj ett annat bibliotek");
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
}

}  // namespace
}  // namespace medl
