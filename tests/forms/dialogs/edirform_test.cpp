/*
 * Tests the data folder choice. FolderRefusal answers an empty string for a folder whose path a
 * stored path can hold unchanged, and a message otherwise. ChooseDataFolder shows Tedatadir on the
 * folder given in its in/out argument; OK answers the folder the script picks and writes it back,
 * while Cancel or closing the frame answers "" and clears the argument. A refused folder beeps,
 * shows the refusal in the status line and keeps the dialog open. DialogFolderChooser is checked
 * to run the same dialog.
 */
#include "forms/dialogs/edirform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

class FolderDialogTest : public test::ProcessTest {
 protected:
  // A folder of the temporary folder, made; its UTF-8 name.
  std::string Folder(const std::string& utf8_leaf) {
    // Folders are made under this test's own temporary folder, so the tree holds only what the
    // test made.
    const std::string path = dir_.path() + "/" + utf8_leaf;
    std::filesystem::create_directories(path);
    return path;
  }
  ScopedTestServices services_;
  test::TempDir dir_;
};

// A path is kept when it fits in 1,024 bytes of the stored code page and each of its characters
// converts. The fifth case is an 11-byte prefix plus 1,012 letters plus "ö": that is 1,024 bytes
// stored, though it is 1,025 in UTF-8.
TEST(FolderRefusal, OnlyFoldersAStoredPathHoldsAsTheyAreAreKept) {
  const std::string kept_long = "/" + std::string(1023, 'a');
  const std::string too_long = "/" + std::string(1024, 'a');
  const struct {
    std::string folder;
    bool kept;
  } cases[] = {
      {"/", true},
      {"/home/anna/Årsmöte é", true},
      {kept_long, true},                      // 1,024 bytes
      {too_long, false},                      // 1,025 bytes
      {"/home/anna/" + std::string(1012, 'a') + "ö", true},  // ö is one byte in a stored path
      {"/home/anna/Łódź", false},
      {"/home/anna/\xD0\x9C\xD0\xB8\xD1\x80", false},  // Cyrillic
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.substr(0, 40));
    EXPECT_EQ(FolderRefusal(c.folder).empty(), c.kept);
  }
  // A refusal for length names the 1,024 limit.
  EXPECT_EQ(FolderRefusal(too_long), W("Bibliotekets namn är längre än 1024 tecken: välj ett annat bibliotek"));
}

// The tree starts on the existing folder, and OK's folder becomes both the answer and the
// argument's new value.
TEST_F(FolderDialogTest, StartsOnAnExistingFolderAndOkAnswersTheTreesFolder) {
  const std::string start = Folder("Klubbar");
  const std::string other = Folder("Klubbar/Alfa");
  ScopedViewScript<Tedatadir> user([&](Tedatadir& d) {
    EXPECT_EQ(d.Caption(), "kopiera till...");
    EXPECT_EQ(d.ShownFolder(), start);
    d.OkClick(other);
  });
  std::string folder = start;
  EXPECT_EQ(ChooseDataFolder(nullptr, "kopiera till...", folder), other);
  EXPECT_EQ(folder, other);
}

// A start folder that is missing shows none. Entering a removed folder in the tree still shows
// none, and OK with none answers "".
TEST_F(FolderDialogTest, AFolderThatNoLongerExistsStartsWithNoneChosen) {
  ScopedViewScript<Tedatadir> user([&](Tedatadir& d) {
    EXPECT_EQ(d.ShownFolder(), "");
    d.ListEntered(dir_.path() + "/gone");  // the tree on a folder removed meanwhile
    EXPECT_EQ(d.ShownFolder(), "");
    d.OkClick("");
  });
  std::string folder = dir_.path() + "/gone";
  EXPECT_EQ(ChooseDataFolder(nullptr, "x", folder), "");
  EXPECT_EQ(folder, "");
}

// Moving the tree by a drive change does not survive Cancel: the answer is "", the argument is
// cleared, and sdir stays on the start.
TEST_F(FolderDialogTest, CancelAnswersNothingEvenWhenAnotherFolderWasChosenInTheTree) {
  const std::string start = Folder("a");
  const std::string other = Folder("b");
  ScopedViewScript<Tedatadir> user([&](Tedatadir& d) {
    d.DriveChanged(other);
    EXPECT_EQ(d.ShownFolder(), other);
    d.CancelClick();
    EXPECT_EQ(d.sdir(), start);
  });
  std::string folder = start;
  EXPECT_EQ(ChooseDataFolder(nullptr, "x", folder), "");
  EXPECT_EQ(folder, "");
  // A window closed by its frame is a Cancel too.
  ScopedViewScript<Tedatadir> closes([](Tedatadir&) {});
  // The empty script closes the window without a button, which must count as Cancel.
  folder = start;
  EXPECT_EQ(ChooseDataFolder(nullptr, "x", folder), "");
}

// OK on a folder with a character outside Windows-1252 is refused with one beep. The dialog stays
// open, so the second OK with an allowed folder is what ChooseDataFolder answers.
TEST_F(FolderDialogTest, AFolderWindows1252CannotWriteIsRefusedAndTheDialogStaysOpen) {
  const std::string odd = Folder("Łódź");
  const std::string fine = Folder("Järfälla");
  ScopedViewScript<Tedatadir> user([&](Tedatadir& d) {
    d.OkClick(odd);
    EXPECT_TRUE(d.Showing());
    EXPECT_EQ(d.StatusText(), W("Bibliotekets namn har tecken som inte kan sparas: välj ett annat bibliotek"));
    d.OkClick(fine);
  });
  std::string folder = dir_.path();
  EXPECT_EQ(ChooseDataFolder(nullptr, "x", folder), W(fine));
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
}

TEST_F(FolderDialogTest, AFolderThatCannotBeListedLeavesTheReasonInTheMessageBuffer) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  const std::string locked = Folder("locked");
  // Mode 0 makes the folder impossible to list, so showing the dialog on it fails.
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  ScopedViewScript<Tedatadir> user([&](Tedatadir& d) { d.CancelClick(); });
  std::string folder = locked;
  // The permissions are given back before the check, so a failed expectation still leaves the
  // temporary folder removable.
  ChooseDataFolder(nullptr, "x", folder);
  ::chmod(locked.c_str(), 0700);
  // The reason is left in MsgBuf as the access message followed by the quoted path.
  EXPECT_EQ(MsgBuf.str(), W("Filåtkomst förvägras \"") + locked + "\"");
}

TEST_F(FolderDialogTest, TheFolderChooserServiceRunsTheDialog) {
  const std::string start = Folder("start");
  ScopedViewScript<Tedatadir> user([&](Tedatadir& d) {
    EXPECT_EQ(d.ShownFolder(), start);
    d.OkClick(start);
  });
  DialogFolderChooser chooser;
  EXPECT_EQ(chooser.Choose(nullptr, "kopiera till...", start), start);
  // The script ran once, so Choose showed the dialog exactly once.
  EXPECT_EQ(user.shown, 1u);
}

}  // namespace
}  // namespace medl
