/*
 * Implements the import file chooser's controller and the call that runs it as a modal dialog.
 * ChooseImportFiles builds a TFileDlgActionForm, shows it and, on OK, hands each entry of its
 * chosen list to the callback in list order. Inside the form, GoToFolder, FilterChosen and Rescan
 * refill files_ through ReadFiles. Add classifies each selected file with ClassifyImportFile and
 * inserts it into chosen_ at its sorted place. Selections are stored as row numbers, so each
 * change to files_ or chosen_ clears or recomputes them, and the event handlers end with Refresh
 * so the view reads the new state.
 */
#include "forms/dialogs/efiledlgaction.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "forms/ixport/efiledlg.h"
#include "forms/ixport/eixport.h"

namespace medl {
namespace {

constexpr std::size_t kCaptionMax = 64;
// The longest folder GoToFolder accepts, so that ChooseImportFiles can assign the folder back into
// its TLongPathName.
constexpr std::size_t kPathMax = TLongPathName::kStoredSize - 1;
constexpr int kDescriptionWidth = 12;
// Given to files with no "*" line, to unreadable files and to files whose tag is in no group;
// OnceOnly counts it as once-only.
constexpr const char* kNoImportCode = "99";
constexpr const char* kAllFiles = "Alla filer (*.*)|*.*";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the groups of a kind list begin: two digits followed by "*".
std::vector<std::size_t> GroupStarts(std::string_view list) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i + 2 < list.size(); ++i)
    if (IsDigit(list[i]) && IsDigit(list[i + 1]) && list[i + 2] == '*') starts.push_back(i);
  return starts;
}

struct Kind {
  std::string code;
  std::string tag;  // upper case, "*" included
};

// Each group runs from its start to the next start, or to the end; "01*Bas02*Personer" gives
// {"01", "*BAS"} and {"02", "*PERSONER"}.
std::vector<Kind> KindsOf(std::string_view sorter) {
  std::vector<Kind> kinds;
  const std::vector<std::size_t> starts = GroupStarts(sorter);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : sorter.size();
    kinds.push_back({std::string(sorter.substr(starts[k], 2)),
                     UpStr(sorter.substr(starts[k] + 2, end - starts[k] - 2))});
  }
  return kinds;
}

// The tag of a "*" line: up to its first blank, else up to its first "=".
std::string TagOf(std::string_view line) {
  std::size_t end = line.find(' ');
  if (end == std::string_view::npos) end = line.find('=');
  return std::string(line.substr(0, std::min(end, line.size())));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  return path + std::string(name);
}

// An absolute folder without a trailing "/" (but the root).
std::string NormalFolder(std::string_view folder, std::string_view base) {
  std::string f(folder);
  if (f.empty() || f.front() != '/') f = JoinPath(base, f);
  f = std::filesystem::path(f).lexically_normal().string();  // "sub/.." is the folder itself
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

// Compares upper-cased texts and falls back to byte order on a tie, so "a" and "A" still have a
// fixed order for sort and upper_bound.
bool UpLess(const std::string& a, const std::string& b) {
  const std::string ua = UpStr(a);
  const std::string ub = UpStr(b);
  return ua != ub ? ua < ub : a < b;
}

// Selected rows in order, each once, of a list of `size` rows.
std::vector<int> RowsWithin(std::vector<int> rows, std::size_t size) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(rows, [&](int r) { return r < 0 || r >= static_cast<int>(size); });
  return rows;
}

// The row selected again after an action: the first one selected before,
// held within the list (the first row when none was selected).
std::vector<int> Reselect(const std::vector<int>& before, std::size_t rows) {
  if (rows == 0) return {};
  const int first = before.empty() ? 0 : before.front();
  return {std::min(first, static_cast<int>(rows) - 1)};
}

}  // namespace

// An open failure or a read error marks the file unreadable. Reaching the end without a "*" line
// keeps code 99 and its default text. A tag that matches a kind, compared in upper case, takes
// that kind's code, while the description keeps the tag's own case.
ImportFileEntry ClassifyImportFile(std::string_view folder, std::string_view name, std::string_view sorter) {
  ImportFileEntry e{kNoImportCode, W("ingen importfil, ta bort"), std::string(name), {}};
  IxportLineReader reader;
  std::string line;
  bool found = false;
  // The loop below stops at the first "*" line, so line still holds it for TagOf.
  const int opened = reader.Open(JoinPath(folder, name));
  while (opened == 0 && !found && reader.ReadLine(line)) found = !line.empty() && line.front() == '*';
  if (opened != 0 || reader.error() != 0) {
    e.description = W("kan ej läsas, ta bort");
  } else if (found) {
    e.description = TagOf(line);
    const std::string tag = UpStr(e.description);
    for (const Kind& k : KindsOf(sorter)) {
      if (k.tag == tag) {
        e.code = k.code;
        break;
      }
    }
  }
  // Built only after the code is settled, so an unmatched tag shows as "99" with its tag.
  e.line = (e.code + " " + PadStr(e.description, '.', kDescriptionWidth) + " " + e.name).substr(0, kTextMax);
  return e;
}

// ---- The window -------------------------------------------------------------------

TFileDlgActionForm::TFileDlgActionForm(std::string_view caption, std::string_view notallowed,
                                       std::string_view sorter, std::string_view filter, std::string_view folder)
    : caption_(caption.substr(0, std::min(caption.size(), kCaptionMax))), sorter_(sorter) {
  // Only group starts are taken, so "01*05*" makes 01 and 05 once-only.
  for (std::size_t start : GroupStarts(notallowed)) once_only_.emplace_back(notallowed.substr(start, 2));
  // "Alla filer" is appended after the caller's filters, or stands alone when none are given.
  filters_ = ParseFileFilter(filter.empty() ? std::string(kAllFiles) : std::string(filter) + "|" + kAllFiles);
  const std::string cwd = CurrentFolder();
  // folder_ is still empty here, so GoToFolder resolves a relative folder against CurrentFolder.
  if (folder.empty() || !GoToFolder(folder)) GoToFolder(cwd);
}

// Every check runs before any state changes, so a refused folder keeps folder_, files_ and chosen_
// as they were.
bool TFileDlgActionForm::GoToFolder(std::string_view folder) {
  const std::string f = NormalFolder(folder, folder_.empty() ? CurrentFolder() : folder_);
  if (f.size() > kPathMax || !DirFound(f)) return false;
  DIR* dir = ::opendir(SystemPath(f).c_str());
  if (!dir) return false;
  ::closedir(dir);
  const bool moved = f != folder_;
  folder_ = f;
  edit_dir_ = folder_;
  ReadFiles();
  // The chosen list is emptied only when the folder really changed and the window shows. The
  // constructor's first move and re-entering the same folder therefore keep it.
  if (moved && Showing()) ExcludeAllClick();
  return true;
}

void TFileDlgActionForm::EditDirEnter(std::string_view text) {
  const std::string typed = NormalFolder(text, folder_);
  // An unknown folder falls back to folder_, which rereads its files. Either way the field is then
  // reset to the folder in use.
  if (!DirFound(typed) || !GoToFolder(typed)) GoToFolder(folder_);
  edit_dir_ = folder_;
  Refresh();
}

void TFileDlgActionForm::FilterChosen(int index) {
  if (index < 0 || index >= static_cast<int>(filters_.size())) return;
  filter_index_ = index;
  ReadFiles();
  Refresh();
}

void TFileDlgActionForm::Rescan() {
  ReadFiles();
  Refresh();
}

void TFileDlgActionForm::ReadFiles() {
  // Both are cleared first because row numbers refer to the old list; a folder that cannot be
  // opened leaves the list empty.
  files_.clear();
  file_selection_.clear();
  DIR* dir = ::opendir(SystemPath(folder_).c_str());
  if (!dir) return;
  const std::vector<std::string>& patterns = filters_[static_cast<std::size_t>(filter_index_)].patterns;
  while (const dirent* d = ::readdir(dir)) {
    const std::string sys_name = d->d_name;
    // Hidden files are not listed.
    if (sys_name.empty() || sys_name.front() == '.') continue;
    // Only a name that the program's code page holds can be opened by it.
    const std::string name = Utf8ToCp1252Exact(sys_name);
    // A name must survive the round trip to Windows-1252 and back unchanged, otherwise it is
    // skipped.
    if (Cp1252ToUtf8(name) != sys_name) continue;
    if (!FileFound(JoinPath(folder_, name))) continue;
    if (std::none_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return MatchesPattern(name, p); }))
      continue;
    files_.push_back(name);
  }
  ::closedir(dir);
  // UpLess sorts the files case-insensitively for the view.
  std::sort(files_.begin(), files_.end(), UpLess);
}

void TFileDlgActionForm::SetFileSelection(std::vector<int> rows) {
  file_selection_ = RowsWithin(std::move(rows), files_.size());
}

void TFileDlgActionForm::SetChosenSelection(std::vector<int> rows) {
  chosen_selection_ = RowsWithin(std::move(rows), chosen_.size());
}

bool TFileDlgActionForm::OnceOnly(std::string_view code) const {
  return code == kNoImportCode || std::find(once_only_.begin(), once_only_.end(), code) != once_only_.end();
}

// Walks the rows from last to first and classifies each file when it is added. A code already in
// chosen_ is refused with a beep and a status text when it is once-only or 99; other repeats are
// listed again. upper_bound puts an entry after equal lines, so chosen_ stays sorted by line,
// which begins with the code.
void TFileDlgActionForm::Add(const std::vector<int>& rows) {
  status_.clear();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    ImportFileEntry entry = ClassifyImportFile(folder_, files_[static_cast<std::size_t>(*it)], sorter_);
    const bool duplicate = std::any_of(chosen_.begin(), chosen_.end(),
                                       [&](const ImportFileEntry& c) { return c.code == entry.code; });
    if (duplicate && OnceOnly(entry.code)) {
      Pip();
      status_ = W("endast en förekomst tillåten");
      continue;
    }
    const auto at = std::upper_bound(chosen_.begin(), chosen_.end(), entry,
                                     [](const ImportFileEntry& a, const ImportFileEntry& b) {
                                       return UpLess(a.line, b.line);
                                     });
    chosen_.insert(at, std::move(entry));
  }
  focus_ = Focus::kFiles;
  // The chosen selection is dropped because insertions moved its rows.
  file_selection_ = Reselect(rows, files_.size());
  chosen_selection_.clear();
}

void TFileDlgActionForm::Remove(const std::vector<int>& rows) {
  // Erasing from the highest row down keeps the lower rows valid; rows must be sorted, distinct
  // and in range, as RowsWithin makes them.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) chosen_.erase(chosen_.begin() + *it);
  focus_ = Focus::kChosen;
  chosen_selection_ = Reselect(rows, chosen_.size());
}

void TFileDlgActionForm::IncludeClick() {
  Add(file_selection_);
  Refresh();
}

void TFileDlgActionForm::FileDoubleClick(int row) {
  if (row < 0 || row >= static_cast<int>(files_.size())) return;
  file_selection_ = {row};
  IncludeClick();
}

void TFileDlgActionForm::ExcludeClick() {
  Remove(chosen_selection_);
  Refresh();
}

void TFileDlgActionForm::ChosenDoubleClick(int row) {
  if (row < 0 || row >= static_cast<int>(chosen_.size())) return;
  chosen_selection_ = {row};
  ExcludeClick();
}

void TFileDlgActionForm::ExcludeAllClick() {
  chosen_.clear();
  chosen_selection_.clear();
  edit_dir_ = folder_;
  Refresh();
}

// ---- The call ---------------------------------------------------------------------

int ChooseImportFiles(WindowHandle owner, std::string_view caption, std::string_view notallowed,
                      std::string_view sorter, std::string_view filter, TLongPathName& folder,
                      const ImportFileCallback& callback) {
  // A missing folder is emptied, so the form starts in the current folder.
  if (!DirFound(folder.str())) folder.assign("");
  TFileDlgActionForm form(caption, notallowed, sorter, filter, folder.str());
  // Cancel returns before folder is touched.
  if (form.ShowModal() != mr::kOk) return 0;
  folder.assign(form.Folder());
  const std::vector<ImportFileEntry> chosen = form.Chosen();
  const int count = static_cast<int>(chosen.size());
  int handed = 0;
  for (const ImportFileEntry& entry : chosen) {
    // handed counts each file before its call, so the file whose callback answered false is
    // included; without a callback every chosen file counts.
    ++handed;
    if (!callback) continue;
    if (!callback({owner, entry.name, form.Folder(), handed, count})) break;
  }
  return handed;
}

}  // namespace medl
