// The open and save dialogs of the import/export file (and of every other
// file the program writes or reads at the user's choice), over the chooser
// service FileChooser() of base/services.h: Qt file dialogs in the program,
// scripted ones in tests.
//
//   TLongPathName path = Konfig.IxportDir;          // a folder, or a file
//   if (AskSaveFileName(owner, path, "HTML|*.htm;*.html", "htm")) { ... path.str() ... }
//
// The path names a folder when it is one, or when its last part has no "."
// in it; the dialog then starts there with no name. Otherwise it starts in
// the path's folder with its name, and the name's kind (its extension) is
// listed in the filter too. A chosen path is absolute. The save dialog asks
// before a chosen file that exists is replaced; "Nej" shows the dialog
// again. Texts and paths are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/services.h"
#include "base/ulktypes.h"

namespace medl {

// A path as folder, name and extension. The folder is the path up to its
// last "/", without that "/" unless it is the root ("/x.mdl" has the
// folder "/"); the extension runs from the name's last "." (".mdl"), empty
// when the name has none.
struct PathParts {
  std::string folder;
  std::string name;
  std::string extension;
};
PathParts SplitPath(std::string_view path);
// The process's current folder (empty when it cannot be read).
std::string CurrentFolder();

// One kind of a dialog's filter: "Alla filer (*.*)" with "*.*".
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};
// A filter in the form "description|patterns|description|patterns", the
// patterns separated by ";".
std::vector<FileFilter> ParseFileFilter(std::string_view filter);
// Whether the name matches the pattern: "*" any run, "?" one character,
// letters in any case (by the program's case table), and "*.*" any name.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Runs the dialog for the modes 'C', 'D' and 'O' (any other mode shows
// nothing and gives false). On OK the path receives the chosen file (cut to
// 1,024 characters) and the result is true; on Cancel the path stays.
bool FileDialogOpen(WindowHandle owner, char mode, bool must_exist, TLongPathName& path, std::string_view filter,
                    std::string_view title, std::string_view default_extension);
bool FileDialogSave(WindowHandle owner, char mode, bool must_exist, TLongPathName& path, std::string_view filter,
                    std::string_view title, std::string_view default_extension);

// FileDialogOpen with mode 'O' and the title "Välj filnamn".
bool AskOpenFileName(WindowHandle owner, bool must_exist, TLongPathName& path, std::string_view filter,
                     std::string_view default_extension);
// FileDialogSave with mode 'C', any name, and the title "Spara fil som...".
bool AskSaveFileName(WindowHandle owner, TLongPathName& path, std::string_view filter,
                     std::string_view default_extension);

}  // namespace medl
