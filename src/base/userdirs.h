// The user's folders the program keeps its files in: the roaming
// application-data folder (the XDG configuration folder) and the documents
// folder. Both are Windows-1252 texts without a trailing "/"; tests point them
// at temporary folders with SetUserFolders.
#pragma once

#include <string>

namespace medl {

// The maker's short folder name: the configuration file is
// <application data>/Vorp/Vorp.P64 and the program's documents live in
// <documents>/Vorp, shared by the maker's programs.
inline constexpr const char* kMakerFolder = "Vorp";

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::string AppDataFolder();

// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Documents.
std::string DocumentsFolder();

// Overrides both folders (empty texts restore the lookup).
void SetUserFolders(const std::string& app_data, const std::string& documents);

// The home folder: $HOME, else the password database's entry.
std::string HomeFolder();

// Creates the folder and every missing folder above it; true when it exists
// afterwards. The path is Windows-1252.
bool MakeFolders(const std::string& path);

}  // namespace medl
