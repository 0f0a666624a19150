/*
 * Finds the user's home, configuration and documents folders from the environment, the password
 * database and user-dirs.dirs, and converts them between UTF-8 and Windows-1252. SetUserFolders
 * stores two Windows-1252 overrides in file-level strings; while an override is non-empty, the
 * folder lookup is skipped and the override is returned converted to UTF-8. The Windows-1252
 * getters wrap the UTF-8 ones, so both forms always come from the same lookup. LinkTarget and
 * MakeFoldersUtf8 work directly on UTF-8 paths for the system calls.
 */
#include "base/userdirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "base/codepage.h"
#include "base/esmall.h"

namespace medl {

// Declared ahead because ConfigHomeUtf8 below falls back on it.
std::string HomeFolderUtf8();

namespace {

std::string g_app_data_override;
std::string g_documents_override;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Keeps a lone "/" as the root, so "/" stays "/" and "/a//" becomes "/a".
std::string StripTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ConfigHomeUtf8() {
  std::string xdg = Env("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is ignored, as it names no fixed folder.
  if (!xdg.empty() && xdg[0] == '/') return StripTrailingSlash(xdg);
  return StripTrailingSlash(HomeFolderUtf8()) + "/.config";
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: "$HOME/..." or an
// absolute path in double quotes. Empty when not given.
std::string DocumentsFromUserDirs(const std::string& home) {
  // A missing or unreadable file makes getline fail at once, so the result is empty.
  std::ifstream in(ConfigHomeUtf8() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // Leading blanks are allowed before the key; the first line that matches decides, even when
    // its value is unusable.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() < 2 || value.front() != '"') return {};
    std::size_t close = value.find('"', 1);
    if (close == std::string::npos) return {};
    value = value.substr(1, close - 1);
    // With home "/home/a", "$HOME/Docs" becomes "/home/a/Docs"; whatever remains must then be
    // absolute.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (value.empty() || value[0] != '/') return {};
    return StripTrailingSlash(value);
  }
  return {};
}

}  // namespace

std::string HomeFolderUtf8() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  // getpwuid may return null or an entry without a folder; then the root "/" is used.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string HomeFolder() { return Utf8ToCp1252Exact(HomeFolderUtf8()); }

std::string AppDataFolderUtf8() {
  if (!g_app_data_override.empty()) return Cp1252ToUtf8(g_app_data_override);
  return ConfigHomeUtf8();
}

std::string DocumentsFolderUtf8() {
  if (!g_documents_override.empty()) return Cp1252ToUtf8(g_documents_override);
  std::string home = StripTrailingSlash(HomeFolderUtf8());
  std::string docs = DocumentsFromUserDirs(home);
  if (docs.empty()) docs = home + "/Documents";
  return docs;
}

std::string AppDataFolder() { return Utf8ToCp1252Exact(AppDataFolderUtf8()); }
std::string DocumentsFolder() { return Utf8ToCp1252Exact(DocumentsFolderUtf8()); }

// Round-trips the name through Windows-1252; any character written as '?' makes the two texts
// differ.
bool FitsCp1252(std::string_view utf8) { return Cp1252ToUtf8(Utf8ToCp1252Exact(utf8)) == utf8; }

std::string KonfigFileUtf8() {
  return AppDataFolderUtf8() + "/" + kMakerFolder + "/" + kMakerFolder + ".P64";
}

std::string ConfigFolder() { return AppDataFolder() + "/" + kMakerFolder; }

namespace {
// The path with its folder written without links, "." or ".." parts, when
// the folder exists.
std::string CleanFolder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return path;
  // Only the folder part is resolved, so the last name need not exist; for "/a/../b/f",
  // realpath("/a/../b") gives "/b" and the result is "/b/f".
  char* real = ::realpath(slash == 0 ? "/" : path.substr(0, slash).c_str(), nullptr);
  if (real == nullptr) return path;
  std::string folder = real;
  std::free(real);
  // The root is already "/", so it gets no second slash.
  if (folder.size() > 1) folder += '/';
  return folder + path.substr(slash + 1);
}
}  // namespace

std::string LinkTarget(const std::string& path_utf8) {
  constexpr int kMaxLinks = 40;  // as the system allows
  std::string path = path_utf8;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return CleanFolder(path);
    // A link can report size 0, so 4096 bytes are then assumed; the extra byte shows truncation,
    // because a full buffer (n equal to its size) means the target may have been cut.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) return path;
    if (target[0] != '/') {
      const auto slash = path.find_last_of('/');
      // A link "/x/l" pointing to "t" continues at "/x/t"; a bare name with no folder counts from
      // ".".
      target = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + target;
    }
    path = target;
  }
  // After 40 links the last path is returned as it is, without resolving its folder.
  return path;
}

void SetUserFolders(const std::string& app_data, const std::string& documents) {
  g_app_data_override = app_data;
  g_documents_override = documents;
}

bool MakeFolders(const std::string& path) { return MakeFoldersUtf8(Cp1252ToUtf8(path)); }

bool MakeFoldersUtf8(const std::string& utf8) {
  if (utf8.empty()) return false;
  // One level at a time, from the top.
  for (std::size_t pos = 1; pos <= utf8.size(); ++pos) {
    if (pos != utf8.size() && utf8[pos] != '/') continue;
    const std::string level = utf8.substr(0, pos);
    if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  // mkdir's EEXIST also covers a plain file of that name, so only this final check proves that a
  // folder is there.
  return ::stat(utf8.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace medl
