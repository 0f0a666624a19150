// The import file chooser "välj filer": the user browses folders, collects
// the files to import in a list, and sees for each which kind of import
// file it is. A file's kind comes from the file itself: its first line that
// begins with "*" names its first section, and the caller's kind list
// turns that section's tag into a two-digit code. The list is kept sorted,
// so the files are handed on in the order of their codes (club, members,
// season, competitions, ...), whatever order they were added in.
//
//   TLongPathName folder = Konfig.IxportDir;
//   ChooseImportFiles(owner, "Import", "01*", "01*Bas02*Personer05*Tävling", filter, folder,
//                     [](const ImportFileCall& f) { return ImportFile(f); });  // false stops
//
// The kind list holds groups of a code and a tag ("01*Bas"); a file whose
// tag is none of them has the code 99, and so has one with no "*" line
// ("ingen importfil, ta bort"). Of a once-only kind ("01*": codes, each
// followed by "*") and of code 99 the list takes one file only.
//
// The window is a controller (TFileDlgActionForm) with a Qt view
// (efiledlgactionview.h). Folders are absolute; texts are Windows-1252.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ulktypes.h"
#include "forms/ixport/efiledlg.h"
#include "forms/bases/emodal.h"

namespace medl {

// One file of the chosen list.
struct ImportFileEntry {
  std::string code;         // two digits
  std::string description;  // the file's first tag, or why it is no import file
  std::string name;         // the file's name in the folder
  // Code, blank, description padded with "." to 12, blank, name; cut to 255.
  std::string line;
};

// What the import of one chosen file is given.
struct ImportFileCall {
  WindowHandle owner = nullptr;
  std::string name;    // the file's name
  std::string folder;  // its folder (absolute, no trailing "/" unless the root)
  int index = 0;       // its place in the chosen list, from 1
  int count = 0;       // the number of chosen files
};
// Imports one file; false stops the run (the user cancelled): the files
// after it are not handed on.
using ImportFileCallback = std::function<bool(const ImportFileCall&)>;

// The kind of file `name` in `folder` by the kind list `sorter`.
ImportFileEntry ClassifyImportFile(std::string_view folder, std::string_view name, std::string_view sorter);

class FileDlgActionView : public ModalView {};

class TFileDlgActionForm : public TModalForm<TFileDlgActionForm, FileDlgActionView> {
 public:
  enum class Focus { kFiles, kChosen };

  // The folder shown first: `folder` when it is one, else the current folder.
  TFileDlgActionForm(std::string_view caption, std::string_view notallowed, std::string_view sorter,
                     std::string_view filter, std::string_view folder);

  // ---- Events ----
  // The folder list moved: the file list is read anew and, while the window
  // shows, the chosen list is emptied. A folder that does not exist (or
  // cannot be read) is refused: false, and the window stays where it was.
  bool GoToFolder(std::string_view folder);
  // Enter in the folder field: the typed folder, or the current one when it
  // is none.
  void EditDirEnter(std::string_view text);
  void SetEditDirText(std::string_view text) { edit_dir_ = std::string(text); }
  void FilterChosen(int index);
  // Selections, as rows of the file list and of the chosen list.
  void SetFileSelection(std::vector<int> rows);
  void SetChosenSelection(std::vector<int> rows);
  // ">" and a double click on the file list (which selects that file).
  void IncludeClick();
  void FileDoubleClick(int row);
  // "<" and a double click on the chosen list.
  void ExcludeClick();
  void ChosenDoubleClick(int row);
  // "<<".
  void ExcludeAllClick();
  void OkClick() { Close(mr::kOk); }
  void CancelClick() { Close(mr::kCancel); }
  // Reads the file list again (a file came or went).
  void Rescan();

  // ---- What the view shows ----
  const std::string& Caption() const { return caption_; }
  const std::string& Folder() const { return folder_; }
  const std::string& EditDirText() const { return edit_dir_; }
  const std::vector<std::string>& Files() const { return files_; }
  const std::vector<int>& FileSelection() const { return file_selection_; }
  const std::vector<ImportFileEntry>& Chosen() const { return chosen_; }
  const std::vector<int>& ChosenSelection() const { return chosen_selection_; }
  const std::vector<FileFilter>& Filters() const { return filters_; }
  int FilterIndex() const { return filter_index_; }
  const std::string& StatusText() const { return status_; }
  bool IncludeEnabled() const { return !files_.empty(); }
  bool ExcludeEnabled() const { return !chosen_.empty(); }
  bool ExcludeAllEnabled() const { return !chosen_.empty(); }
  Focus FocusedList() const { return focus_; }

 private:
  void ReadFiles();
  void Add(const std::vector<int>& rows);
  void Remove(const std::vector<int>& rows);
  bool OnceOnly(std::string_view code) const;

  std::string caption_;
  std::vector<std::string> once_only_;  // codes
  std::string sorter_;
  std::vector<FileFilter> filters_;
  int filter_index_ = 0;
  std::string folder_;
  std::string edit_dir_;
  std::vector<std::string> files_;
  std::vector<int> file_selection_;
  std::vector<ImportFileEntry> chosen_;
  std::vector<int> chosen_selection_;
  std::string status_;
  Focus focus_ = Focus::kFiles;
};

// Shows the chooser (caption cut to 64) starting in `folder` (emptied when
// it is no folder). On OK, `folder` receives the folder shown and each
// chosen file is handed to `callback` in list order, with its place and
// the count, until one call answers false. Returns the number of files
// handed on; 0 on Cancel.
int ChooseImportFiles(WindowHandle owner, std::string_view caption, std::string_view notallowed,
                      std::string_view sorter, std::string_view filter, TLongPathName& folder,
                      const ImportFileCallback& callback);

}  // namespace medl
