/*
 * Tests the import file chooser. ClassifyImportFile reads a file's first tag line and looks it up
 * in a sorter string of two-digit codes followed by tags, giving an entry with a code, a
 * description and a display line; files that do not match get code 99. In TFileDlgActionForm the
 * user includes files from the folder list into a chosen list, where a once-only kind may appear
 * once. ChooseImportFiles then hands each chosen file to a callback in code order, with its index
 * and the count, until the callback answers false. It returns how many it handed on and writes the
 * folder shown back. Pattern matching and filter parsing are tested too.
 */
#include "forms/dialogs/efiledlgaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/services.h"
#include "forms/ixport/efiledlg.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::TempDir;
using test::WriteFile;

// The kind list and the once-only kinds of the import.
const std::string kSorter = W("01*Bas02*Personer05*Tävling06*Laganm07*Medlanm04*AnmVal");
// Codes of kinds that may be chosen only once; here only 01.
constexpr const char* kOnceOnly = "01*";
// A description, then its patterns separated by ";".
constexpr const char* kFilter = "import/export|*.exp;*.txt;*.mdl";

class ImportChooserTest : public test::ProcessTest {
 protected:
  // Every test starts with one file each of kinds 01, 02 and 05, with CRLF line ends.
  void SetUp() override {
    Put("bas.mdl", "; KalpEx64\r\n;klubb\r\n*Bas\r\nOK Linné,...\r\n");
    Put("personer.mdl", "*Personer\r\n1,Berg,Anna,\r\n");
    Put(W("tävling.mdl"), W("*Tävling\r\nDM,OK Linné,\r\n"));
  }
  void Put(const std::string& name, const std::string& text) { WriteFile(SysFile(name), text); }
  // Names are written in the stored code page and turned into UTF-8 before they reach the file
  // system.
  std::string SysFile(const std::string& name) { return Cp1252ToUtf8(dir.File(name)); }

  // Selects the named files of the file list.
  static void Select(TFileDlgActionForm& f, const std::vector<std::string>& names) {
    std::vector<int> rows;
    for (const std::string& n : names) {
      // A name that is not in the file list fails the assertion; that ends only Select, not the
      // test.
      const auto it = std::find(f.Files().begin(), f.Files().end(), n);
      ASSERT_NE(it, f.Files().end()) << n;
      rows.push_back(static_cast<int>(it - f.Files().begin()));
    }
    // Replaces the whole file selection with these rows.
    f.SetFileSelection(rows);
  }
  static std::vector<std::string> ChosenNames(const TFileDlgActionForm& f) {
    std::vector<std::string> names;
    for (const ImportFileEntry& e : f.Chosen()) names.push_back(e.name);
    return names;
  }
  // Runs the chooser with the script; the files handed on, in order.
  std::vector<ImportFileCall> Run(std::function<void(TFileDlgActionForm&)> script,
                                  std::function<bool(const ImportFileCall&)> answer = nullptr) {
    ScopedViewScript<TFileDlgActionForm> user(std::move(script));
    std::vector<ImportFileCall> calls;
    handed = ChooseImportFiles(nullptr, "Import", kOnceOnly, kSorter, kFilter, folder,
                               [&](const ImportFileCall& c) {
                                 calls.push_back(c);
                                 return answer ? answer(c) : true;
                               });
    return calls;
  }

  ScopedTestServices services;
  TempDir dir;
  TLongPathName folder{dir.path()};
  // -1 until a Run sets it.
  int handed = -1;
};

// A tag counts only when the whole word up to the first non-letter equals a sorter tag, matched in
// any case but described in the file's own spelling: "*AnmVal=3" gives "*AnmVal", while "*Pers"
// and "*Personerna" match nothing. Lines starting with ";" are skipped, and a tag in the DOS code
// page is converted before matching.
TEST_F(ImportChooserTest, AFilesKindComesFromItsFirstTagLineAsAWholeTag) {
  Put("dos.mdl", "*T\x84vling\r\n");  // the DOS code page
  Put("anmval.mdl", "*AnmVal=3\r\n");
  Put("medlanm.mdl", "; c\r\n*MedlAnm\r\n");
  Put("note.txt", "* note om filen\r\n*Bas\r\n");
  Put("kort.txt", "*Pers\r\n");
  Put("lang.txt", "*Personerna\r\n");
  Put("okand.txt", "*Okand rest\r\n");
  Put("ingen.txt", "bara text\r\n;*Bas\r\n");
  Put("tom.txt", "");
  const struct {
    const char* name;
    const char* code;
    std::string description;
  } cases[] = {
      {"bas.mdl", "01", "*Bas"},
      {"personer.mdl", "02", "*Personer"},
      {"dos.mdl", "05", W("*Tävling")},
      {"anmval.mdl", "04", "*AnmVal"},
      {"medlanm.mdl", "07", "*MedlAnm"},
      {"note.txt", "99", "*"},
      {"kort.txt", "99", "*Pers"},
      {"lang.txt", "99", "*Personerna"},
      {"okand.txt", "99", "*Okand"},
      {"ingen.txt", "99", "ingen importfil, ta bort"},
      {"tom.txt", "99", "ingen importfil, ta bort"},
      {"saknas.txt", "99", W("kan ej läsas, ta bort")},
  };
  for (const auto& c : cases) {
    const ImportFileEntry e = ClassifyImportFile(dir.path(), c.name, kSorter);
    EXPECT_EQ(e.code, c.code) << c.name;
    EXPECT_EQ(e.description, c.description) << c.name;
    EXPECT_EQ(e.name, c.name);
  }
  // The display line is the code, the description padded with dots to 12 characters ("*Personer"
  // plus 3 dots, "*Bas" plus 8), and the name. A longer description is not padded.
  EXPECT_EQ(ClassifyImportFile(dir.path(), "personer.mdl", kSorter).line, "02 *Personer... personer.mdl");
  EXPECT_EQ(ClassifyImportFile(dir.path(), "bas.mdl", kSorter).line, "01 *Bas........ bas.mdl");
  EXPECT_EQ(ClassifyImportFile(dir.path(), "ingen.txt", kSorter).line, "99 ingen importfil, ta bort ingen.txt");
}

// next_permutation visits every order only from a sorted start; each of the six adding orders must
// hand on 01, 02, 05, with 1-based indexes and a count of 3.
TEST_F(ImportChooserTest, FilesAddedInAnyOrderAreHandedOnInTheOrderOfTheirCodes) {
  const std::vector<std::string> names = {"bas.mdl", "personer.mdl", W("tävling.mdl")};
  std::vector<std::string> order = {W("tävling.mdl"), "bas.mdl", "personer.mdl"};
  std::sort(order.begin(), order.end());
  do {
    const std::vector<ImportFileCall> calls = Run([&](TFileDlgActionForm& f) {
      for (const std::string& n : order) {
        Select(f, {n});
        f.IncludeClick();
      }
      EXPECT_EQ(f.Chosen().size(), 3u);
      f.OkClick();
    });
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(calls[i].name, names[i]) << order[0] << order[1] << order[2];
      EXPECT_EQ(calls[i].folder, dir.path());
      EXPECT_EQ(calls[i].index, i + 1);
      EXPECT_EQ(calls[i].count, 3);
    }
    EXPECT_EQ(handed, 3);
  } while (std::next_permutation(order.begin(), order.end()));
}

// Selected files are included from the last selected up, so bas2.mdl goes in and bas.mdl is
// refused with a 440 Hz beep. A second code-99 file is refused the same way, while the 02 kind may
// come twice. Code 99 is handed on last.
TEST_F(ImportChooserTest, ASecondFileOfAOnceOnlyKindIsRefused) {
  Put("bas2.mdl", "*Bas\r\n");
  Put("ingen.txt", "text\r\n");
  Put("ingen2.txt", "text\r\n");
  Put("personer2.mdl", "*Personer\r\n");
  const std::vector<ImportFileCall> calls = Run([&](TFileDlgActionForm& f) {
    Select(f, {"bas.mdl", "bas2.mdl"});  // taken from the last selected up
    f.IncludeClick();
    EXPECT_EQ(ChosenNames(f), std::vector<std::string>{"bas2.mdl"});
    EXPECT_EQ(f.StatusText(), W("endast en förekomst tillåten"));
    ASSERT_EQ(services.beep.beeps.size(), 1u);
    EXPECT_EQ(services.beep.beeps[0].frequency_hz, 440);

    Select(f, {"ingen.txt"});
    f.IncludeClick();
    EXPECT_EQ(f.StatusText(), "");
    f.FileDoubleClick(static_cast<int>(std::find(f.Files().begin(), f.Files().end(), "ingen2.txt") -
                                       f.Files().begin()));
    EXPECT_EQ(f.StatusText(), W("endast en förekomst tillåten"));  // one file that is no import file

    Select(f, {"personer2.mdl", "personer.mdl"});  // a kind that may come twice
    f.IncludeClick();
    EXPECT_EQ(f.StatusText(), "");
    f.OkClick();
  });
  std::vector<std::string> names;
  for (const ImportFileCall& c : calls) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"bas2.mdl", "personer.mdl", "personer2.mdl", "ingen.txt"}));
}

// The second callback answers false, so the third file is never called. The return still counts
// the cancelled file: 2.
TEST_F(ImportChooserTest, ACancelledImportStopsTheRun) {
  const std::vector<ImportFileCall> calls = Run(
      [&](TFileDlgActionForm& f) {
        Select(f, {"bas.mdl", "personer.mdl", W("tävling.mdl")});
        f.IncludeClick();
        f.OkClick();
      },
      [](const ImportFileCall& c) { return c.index < 2; });  // the user cancels the second file
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].name, "personer.mdl");
  EXPECT_EQ(handed, 2);
}

// The display line "02 *Personer... " plus the 249-character name is 265 characters, cut to 255;
// the call still carries the whole name.
TEST_F(ImportChooserTest, AFileWhoseLineIsCutIsStillHandedOnByItsWholeName) {
  const std::string name = std::string(245, 'n') + ".mdl";
  Put(name, "*Personer\r\n");
  const std::vector<ImportFileCall> calls = Run([&](TFileDlgActionForm& f) {
    Select(f, {name});
    f.IncludeClick();
    EXPECT_EQ(f.Chosen().at(0).line.size(), 255u);
    f.OkClick();
  });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, name);
}

// Cancel hands on nothing and leaves the folder as given. A folder that does not exist makes the
// form show the current working folder instead, and Cancel then clears the folder to "".
TEST_F(ImportChooserTest, CancelHandsOnNothingAndKeepsTheFolder) {
  const std::vector<ImportFileCall> calls = Run([&](TFileDlgActionForm& f) {
    Select(f, {"bas.mdl"});
    f.IncludeClick();
    f.CancelClick();
  });
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(handed, 0);
  EXPECT_EQ(folder.str(), dir.path());

  folder.assign(dir.File("finns-inte"));
  Run([&](TFileDlgActionForm& f) {
    EXPECT_EQ(f.Folder(), Utf8ToCp1252Exact(std::filesystem::current_path().string()));
    f.CancelClick();
  });
  EXPECT_EQ(folder.str(), "");
}

// A folder that cannot be entered leaves the folder, the edit text and the chosen list alone. An
// accepted one is normalised ("sub/../sub/" becomes sub) and empties the chosen list. OK writes
// back the folder last shown.
TEST_F(ImportChooserTest, ChangingTheFolderEmptiesTheChosenListAndOkHandsBackTheFolderShown) {
  std::filesystem::create_directory(SysFile("sub"));
  Put("sub/ny.mdl", "*Personer\r\n");
  const std::vector<ImportFileCall> calls = Run([&](TFileDlgActionForm& f) {
    Select(f, {"bas.mdl"});
    f.IncludeClick();
    ASSERT_EQ(f.Chosen().size(), 1u);
    f.EditDirEnter("finns-inte");  // stays
    EXPECT_EQ(f.Folder(), dir.path());
    EXPECT_EQ(f.EditDirText(), dir.path());
    EXPECT_EQ(f.Chosen().size(), 1u);
    f.EditDirEnter("sub/../sub/");
    EXPECT_EQ(f.Folder(), dir.File("sub"));
    EXPECT_EQ(f.EditDirText(), dir.File("sub"));
    EXPECT_TRUE(f.Chosen().empty());
    EXPECT_FALSE(f.GoToFolder(dir.File("sub/finns-inte")));
    Select(f, {"ny.mdl"});
    f.IncludeClick();
    f.OkClick();
  });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].folder, dir.File("sub"));
  EXPECT_EQ(folder.str(), dir.File("sub"));
}

// The filter list gets "Alla filer (*.*)" added. Extensions match in any case, and names starting
// with "." and folders are never listed, so the second filter adds only bild.png, for 5 files. The
// list is sorted without regard to case.
TEST_F(ImportChooserTest, TheFileListShowsTheFilterKindsInAnyCaseAndNoHiddenFiles) {
  Put("STOR.MDL", "*Bas\r\n");
  Put(".dold.mdl", "*Bas\r\n");
  Put("bild.png", "x");
  std::filesystem::create_directory(SysFile("mapp.mdl"));
  Run([&](TFileDlgActionForm& f) {
    ASSERT_EQ(f.Filters().size(), 2u);
    EXPECT_EQ(f.Filters()[1].description, "Alla filer (*.*)");
    EXPECT_EQ(f.Files(), (std::vector<std::string>{"bas.mdl", "personer.mdl", "STOR.MDL", W("tävling.mdl")}));
    f.FilterChosen(1);
    EXPECT_EQ(f.Files().size(), 5u);
    EXPECT_TRUE(f.IncludeEnabled());
    EXPECT_FALSE(f.ExcludeEnabled());
  });
}

// After including, the file selection falls to row 0 with focus on the files. Removing rows 1 and
// 2 of a three-line list selects row 1's place, held at 0 within the one line left, and moves
// focus to the chosen list. Double-clicking removes a single line.
TEST_F(ImportChooserTest, RemovingSelectsTheLineAtTheFormerFirstSelectedPlace) {
  Run([&](TFileDlgActionForm& f) {
    Select(f, {"bas.mdl", "personer.mdl", W("tävling.mdl")});
    f.IncludeClick();
    EXPECT_EQ(f.FocusedList(), TFileDlgActionForm::Focus::kFiles);
    EXPECT_EQ(f.FileSelection(), std::vector<int>{0});
    f.SetChosenSelection({1, 2});
    f.ExcludeClick();
    EXPECT_EQ(ChosenNames(f), std::vector<std::string>{"bas.mdl"});
    EXPECT_EQ(f.ChosenSelection(), std::vector<int>{0});  // held within the list
    EXPECT_EQ(f.FocusedList(), TFileDlgActionForm::Focus::kChosen);
    f.ChosenDoubleClick(0);
    EXPECT_TRUE(f.Chosen().empty());
    EXPECT_FALSE(f.ExcludeAllEnabled());
    Select(f, {"bas.mdl", "personer.mdl"});
    f.IncludeClick();
    f.ExcludeAllClick();
    EXPECT_TRUE(f.Chosen().empty());
  });
}

// "?" matches one character and "*" any run, so "*a*a*a*a" needs four a's. Case is ignored,
// including letters beyond ASCII in the stored code page. Spaces after ";" are dropped from
// patterns.
TEST(FileFilterTest, PatternsMatchInAnyCaseAndFiltersSplitIntoKinds) {
  const struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"a.mdl", "*.mdl", true},   {"A.MDL", "*.mdl", true},      {"a.mdlx", "*.mdl", false},
      {"noext", "*.*", true},     {"x.tar.gz", "*.gz", true},    {"ab", "a?", true},
      {"a", "a?", false},         {"\xE4.txt", "\xC4.TXT", true}, {"aaa", "*a*a*a*a", false},
      {"kalle.mdl", "k*e.m?l", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
  const std::vector<FileFilter> f = ParseFileFilter("import/export|*.exp; *.txt|Alla filer (*.*)|*.*");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].description, "import/export");
  EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.exp", "*.txt"}));
  EXPECT_EQ(f[1].patterns, std::vector<std::string>{"*.*"});
}

}  // namespace
}  // namespace medl
