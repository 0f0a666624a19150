// The user's folders the program keeps its files in: the roaming
// application-data folder (the XDG configuration folder) and the documents
// folder. Both are Windows-1252 texts without a trailing "/"; tests point them
// at temporary folders with SetUserFolders.
#pragma once

#include <string>
#include <string_view>

namespace medl {

// The maker's short folder name: the configuration file is
// <application data>/Vorp/Vorp.P64 and the program's documents live in
// <documents>/Vorp, shared by the maker's programs.
inline constexpr const char* kMakerFolder = "Vorp";

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::string AppDataFolder();

// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Documents.
std::string DocumentsFolder();

// The same two folders as the system names them (UTF-8). When a name holds
// characters Windows-1252 cannot write, the Windows-1252 texts above have
// '?' in their place and name no such folder: see FitsCp1252.
std::string AppDataFolderUtf8();
std::string DocumentsFolderUtf8();

// Whether Windows-1252 can write every character of a UTF-8 name, so that
// the program's text of it names that same file or folder.
bool FitsCp1252(std::string_view utf8);

// The configuration file <application data>/Vorp/Vorp.P64 (UTF-8).
std::string KonfigFileUtf8();

// The folder of the configuration file, <application data>/Vorp, where the
// program's settings files lie beside it (Windows-1252).
std::string ConfigFolder();

// The file a path stands for once every symbolic link on the way to it is
// followed (a link's relative target counts from the link's folder); the
// path itself when it is no link. The file need not exist. UTF-8.
std::string LinkTarget(const std::string& path_utf8);

// Overrides both folders (empty texts restore the lookup).
void SetUserFolders(const std::string& app_data, const std::string& documents);

// The home folder: $HOME, else the password database's entry.
std::string HomeFolder();

// Creates the folder and every missing folder above it; true when it exists
// afterwards. The path is Windows-1252; MakeFoldersUtf8 takes the system's.
bool MakeFolders(const std::string& path);
bool MakeFoldersUtf8(const std::string& path_utf8);

}  // namespace medl
