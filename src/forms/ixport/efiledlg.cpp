/*
 * Builds the requests for the open and save file dialogs, runs them through the FileChooser
 * service, and asks before a save replaces an existing file. Run loops through RequestFor, the
 * chooser and MayReplace until a file is accepted or the dialog is cancelled. Alongside these are
 * the path splitting, the parsing of "description|patterns" filters and wildcard name matching
 * that the dialogs' callers use.
 */
#include "forms/ixport/efiledlg.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/msgnumbers.h"

namespace medl {
namespace {

constexpr std::size_t kExtensionMax = 12;
// Chosen paths are cut to this length.
constexpr std::size_t kPathMax = TLongPathName::kStoredSize - 1;

bool RunsDialog(char mode) { return mode == 'C' || mode == 'D' || mode == 'O'; }

// The request for a start path, as the dialog algorithm reads it.
FileDialogRequest RequestFor(bool save, WindowHandle owner, bool must_exist, const std::string& path,
                             std::string_view filter, std::string_view title, std::string_view default_extension) {
  std::string start = path;
  // A path naming a folder gets a trailing "/", so SplitPath gives the whole path as folder and an
  // empty name. "/home/u/exp" becomes folder "/home/u/exp" with no name, while "/home/u/a.txt"
  // keeps folder "/home/u" and name "a.txt".
  if (!start.empty() && start.back() != '/') {
    const PathParts parts = SplitPath(start);
    if (parts.name.find('.') == std::string::npos || DirFound(start)) start += '/';
  }
  const PathParts parts = SplitPath(start);
  FileDialogRequest r;
  r.save = save;
  r.owner = owner;
  r.title = std::string(title);
  r.folder = parts.folder;
  r.file_name = parts.name;
  r.filter = std::string(filter);
  // The start name's extension joins the filter's patterns, so "HTML|*.htm;*.html" with "a.txt"
  // becomes "HTML|*.htm;*.html;*.txt".
  if (!parts.extension.empty() && !r.filter.empty())
    r.filter = (r.filter + ";*" + parts.extension).substr(0, kTextMax);
  std::string_view ext = default_extension.substr(0, kExtensionMax);
  // A leading dot is dropped, so ".htm" and "htm" give the same default.
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  r.default_extension = std::string(ext);
  r.must_exist = must_exist;
  return r;
}

// A chosen file that exists is replaced only when the user says so.
bool MayReplace(const std::string& chosen) {
  if (!FileFound(chosen)) return true;
  const std::string text = OemToAnsiText(ErrorText(kTextReplaceFile)) + " \"" + SplitPath(chosen).name + "\"";
  // Only a Yes answer allows the replace; any other result counts as No.
  return MsgTxtAnsi(kMsgReplaceQuestion, text) == id::kYes;
}

bool Run(bool save, WindowHandle owner, char mode, bool must_exist, TLongPathName& path, std::string_view filter,
         std::string_view title, std::string_view default_extension) {
  if (!RunsDialog(mode)) return false;
  std::string start = path.str();
  for (;;) {
    const FileDialogRequest request = RequestFor(save, owner, must_exist, start, filter, title, default_extension);
    const std::optional<std::string> chosen = FileChooser().Choose(request);
    // Cancel or an empty choice leaves path unchanged.
    if (!chosen || chosen->empty()) return false;
    const std::string file = chosen->substr(0, kPathMax);
    if (save && !MayReplace(file)) {
      // "Nej" (or a box that could not be shown): choose again, from there.
      start = file;
      continue;
    }
    path.assign(file);
    return true;
  }
}

// "*" any run, "?" one character, letters in any case; the last "*" is
// tried further on when the rest does not match.
bool Matches(std::string_view name, std::string_view pattern) {
  // star is the last "*" seen, and resume is the name position it covers up to. On a mismatch the
  // star takes one more character. For "report.pdf" and "*.PDF", the star grows until ".pdf" lines
  // up with ".PDF" in any case.
  std::size_t n = 0, p = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpChar(pattern[p]) == UpChar(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars match an empty rest, so "abc" matches "abc*".
  return p == pattern.size();
}

}  // namespace

std::string CurrentFolder() {
  std::string folder;
  // getcwd with a null buffer allocates the text, which is freed once converted to Windows-1252.
  if (char* cwd = ::getcwd(nullptr, 0)) {
    folder = Utf8ToCp1252Exact(cwd);
    std::free(cwd);
  }
  return folder;
}

PathParts SplitPath(std::string_view path) {
  PathParts p;
  const std::size_t slash = path.rfind('/');
  std::string_view name = path;
  if (slash != std::string_view::npos) {
    // A slash at position 0 keeps "/" as the folder. With no slash at all, the folder is empty and
    // the whole path is the name.
    p.folder = std::string(path.substr(0, slash == 0 ? 1 : slash));
    name = path.substr(slash + 1);
  }
  p.name = std::string(name);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) p.extension = std::string(name.substr(dot));
  return p;
}

bool FileDialogOpen(WindowHandle owner, char mode, bool must_exist, TLongPathName& path, std::string_view filter,
                    std::string_view title, std::string_view default_extension) {
  return Run(false, owner, mode, must_exist, path, filter, title, default_extension);
}

bool FileDialogSave(WindowHandle owner, char mode, bool must_exist, TLongPathName& path, std::string_view filter,
                    std::string_view title, std::string_view default_extension) {
  return Run(true, owner, mode, must_exist, path, filter, title, default_extension);
}

bool AskOpenFileName(WindowHandle owner, bool must_exist, TLongPathName& path, std::string_view filter,
                     std::string_view default_extension) {
  return FileDialogOpen(owner, 'O', must_exist, path, filter, W("Välj filnamn"), default_extension);
}

bool AskSaveFileName(WindowHandle owner, TLongPathName& path, std::string_view filter,
                     std::string_view default_extension) {
  return FileDialogSave(owner, 'C', false, path, filter, "Spara fil som...", default_extension);
}

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<FileFilter> filters;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= keeps the empty piece after a trailing "|". An odd last piece has no patterns and is
  // dropped by the pair loop.
  while (start <= filter.size()) {
    const std::size_t bar = std::min(filter.find('|', start), filter.size());
    parts.emplace_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f{parts[i], {}};
    std::string_view patterns = parts[i + 1];
    std::size_t at = 0;
    while (at <= patterns.size()) {
      const std::size_t semi = std::min(patterns.find(';', at), patterns.size());
      std::string_view p = patterns.substr(at, semi - at);
      while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
      while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
      // Spaces around each pattern are trimmed and empty patterns skipped, so "*.htm; *.html;"
      // gives "*.htm" and "*.html".
      if (!p.empty()) f.patterns.emplace_back(p);
      at = semi + 1;
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Matches alone would need a "." in the name, but "*.*" also takes names without one.
  if (pattern == "*.*") return true;
  return Matches(name, pattern);
}

}  // namespace medl
