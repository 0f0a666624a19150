/*
 * Builds the names of a block's record files and finds existing files whatever the letter case of
 * their names. WithExtension replaces or appends the extension, looking only after the last "/" or
 * "\" separator. FindFileAnyCase returns a path that exists as written unchanged. Otherwise it
 * reads the path's folder, or the current folder for a bare name, and picks the entry whose
 * Windows-1252 spelling equals the last part under FoldCase. BlockNamesAsWritten splits
 * "data;index" with Part, and BlockNamesOnDisk passes each of the three names through
 * FindFileAnyCase.
 */
#include "base/isamname.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "base/codepage.h"
#include "base/fileops.h"

namespace medl {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Windows-1252 letter case folding: ASCII, the Latin-1 letters and the
// four pairs of the 80-9F row.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // 0xE0 .. 0xFE map onto 0xC0 .. 0xDE; 0xF7 is skipped because it is the division sign, not a
  // letter, and 0xFF is handled below.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
  }
}

bool EqualAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool Exists(const std::string& cp1252_path) {
  struct stat st {};
  return ::stat(SystemPath(cp1252_path).c_str(), &st) == 0;
}

// The piece after the index-th ";", up to the next one: Part("a;b", 1) is "b", and Part("a", 1) is
// empty because there is no ";".
std::string_view Part(std::string_view name, int index) {
  for (int i = 0; i < index; ++i) {
    const auto semi = name.find(';');
    if (semi == std::string_view::npos) return {};
    name.remove_prefix(semi + 1);
  }
  return name.substr(0, name.find(';'));
}

}  // namespace

std::string Leaf(std::string_view path) {
  const auto sep = path.find_last_of("/\\");
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string WithExtension(std::string_view name, std::string_view ext) {
  std::size_t base_end = name.size();
  const auto dot = name.find_last_of('.');
  std::size_t sep = std::string_view::npos;
  for (std::size_t i = name.size(); i-- > 0;) {
    if (IsSeparator(name[i])) {
      sep = i;
      break;
    }
  }
  // A dot only counts after the last separator, so "/x.d/Medl01" gets ".DAT" appended instead of
  // losing its folder's name.
  if (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep)) base_end = dot;
  std::string out(name.substr(0, base_end));
  out += '.';
  out += ext;
  return out;
}

std::string FindFileAnyCase(std::string_view path) {
  std::string given(path);
  // An empty path is never looked up in a folder.
  if (given.empty() || Exists(given)) return given;
  std::size_t sep = std::string::npos;
  for (std::size_t i = given.size(); i-- > 0;) {
    if (IsSeparator(given[i])) {
      sep = i;
      break;
    }
  }
  // The folder keeps its trailing separator, so folder + match rebuilds the full path and the leaf
  // starts right after it.
  const std::string folder = sep == std::string::npos ? std::string() : given.substr(0, sep + 1);
  const std::string_view leaf = std::string_view(given).substr(folder.size());
  const std::string sys_folder = folder.empty() ? std::string(".") : SystemPath(folder);
  DIR* dir = ::opendir(sys_folder.c_str());
  if (!dir) return given;
  std::vector<std::string> matches;
  while (const dirent* e = ::readdir(dir)) {
    const std::string sys_name = e->d_name;
    // Only a name that the program's code page holds exactly can be opened
    // under its Windows-1252 spelling.
    if (!Cp1252Holds(sys_name)) continue;
    const std::string name = Utf8ToCp1252Exact(sys_name);
    if (EqualAnyCase(name, leaf)) matches.push_back(name);
  }
  ::closedir(dir);
  if (matches.empty()) return given;
  // With several case variants such as "reg.dat" and "REG.DAT", byte order makes the choice
  // repeatable, and upper case sorts first.
  std::sort(matches.begin(), matches.end());
  return folder + matches.front();
}

std::string RecordFileName(std::string_view name, std::string_view ext) {
  return FindFileAnyCase(WithExtension(name, ext));
}

BlockFileNames BlockNamesAsWritten(std::string_view block_name) {
  const std::string_view data = Part(block_name, 0);
  std::string_view index = Part(block_name, 1);
  // A name without an index part gives the data part's index: "Medl" gives "Medl.IX".
  if (index.empty()) index = data;
  return {WithExtension(data, "DAT"), WithExtension(index, "IX"), WithExtension(data, "DIA")};
}

BlockFileNames BlockNamesOnDisk(std::string_view block_name) {
  BlockFileNames n = BlockNamesAsWritten(block_name);
  n.data = FindFileAnyCase(n.data);
  n.index = FindFileAnyCase(n.index);
  n.log = FindFileAnyCase(n.log);
  return n;
}

}  // namespace medl
