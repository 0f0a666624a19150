/*
 * Reads a settings file of bracketed sections and key=value lines into memory once, at
 * construction. Reads are answered from that copy, writes change only the copy, and UpdateFile
 * writes the whole copy back through WriteFileSafely. Every lookup goes through FirstEntry, which
 * walks sections and entries in file order with case-blind names, so reads and writes both reach
 * the first match. EscapeLines and UnescapeLines are a separate pair that packs a text of several
 * lines into one value and unpacks it.
 */
#include "forms/ixport/inifile.h"

#include <charconv>

#include "base/esmall.h"
#include "base/fileops.h"
#include "forms/ixport/safefile.h"

namespace medl {
namespace {

// Sizes must match first; then each pair goes through UpChar, so "Smtp_Host" and "SMTP_HOST" are
// one name.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpChar(a[i]) != UpChar(b[i])) return false;
  return true;
}

// Strips blanks and tabs at both ends: " a b\t" gives "a b", and a text of only blanks gives an
// empty view.
std::string_view Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The first entry of the key in a section of the name, or nullptr; for the
// sections as they are or as constants.
template <class Sections>
auto* FirstEntry(Sections& sections, std::string_view section, std::string_view key) {
  // The pointer type follows the constness of `sections`, so Find gets a const Entry* and
  // WriteString a writable one from the same template.
  decltype(&sections.front().entries.front()) none = nullptr;
  for (auto& s : sections)
    if (SameName(s.name, section))
      for (auto& e : s.entries)
        if (SameName(e.key, key)) return &e;
  return none;
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
  std::string bytes;
  read_error_ = ReadWholeFile(path_, bytes);
  // A missing file reads as empty with no error, so a first run starts with no sections; any other
  // read error is kept for ReadError.
  if (read_error_ == winerr::kFileNotFound) read_error_ = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line = Trimmed(std::string_view(bytes).substr(at, end - at));
    // CR LF counts as one line end; a lone CR or LF counts as one each. On the last line `end`
    // equals the size, the compare fails, and `at` passes the size, which ends the loop.
    at = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      sections_.push_back({std::string(Trimmed(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    const std::size_t eq = line.find('=');
    // Lines without "=" and key lines before the first section are dropped, so UpdateFile no
    // longer writes them.
    if (eq == std::string_view::npos || sections_.empty()) continue;
    // Kept as it stands, a key named twice too: a read finds the first.
    sections_.back().entries.push_back({std::string(Trimmed(line.substr(0, eq))), std::string(line.substr(eq + 1))});
  }
}

const TIniFile::Entry* TIniFile::Find(std::string_view section, std::string_view key) const {
  return FirstEntry(sections_, section, key);
}

bool TIniFile::SectionExists(std::string_view section) const {
  for (const Section& s : sections_)
    if (SameName(s.name, section)) return true;
  return false;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key) != nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
  const Entry* e = Find(section, key);
  return std::string(e ? std::string_view(e->value) : fallback);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) const {
  const Entry* e = Find(section, key);
  if (!e) return fallback;
  const std::string_view v = Trimmed(e->value);
  std::int32_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole trimmed value must be one number: "587" gives 587, while "58x", an empty value or a
  // number beyond 32 bits gives the fallback.
  return ec == std::errc() && end == v.data() + v.size() && !v.empty() ? n : fallback;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // The fallback goes in as 1 or 0, so a missing or unreadable value returns it unchanged; any
  // other number, such as 2, reads as true.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// A write changes the value a read finds (the first of a section or key
// that a file names twice); a new key goes into the first section of the name.
void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (Entry* found = FirstEntry(sections_, section, key)) {
    found->value = std::string(value);
    return;
  }
  Section* target = nullptr;
  for (Section& s : sections_)
    if (!target && SameName(s.name, section)) target = &s;
  // With no section of that name, a new one goes at the end, named as given.
  if (!target) target = &sections_.emplace_back(Section{std::string(section), {}});
  target->entries.push_back({std::string(key), std::string(value)});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

int TIniFile::UpdateFile() const {
  std::string text;
  for (const Section& s : sections_) {
    // A blank line separates sections. Comments and dropped lines of the read file are not written
    // back.
    if (!text.empty()) text += "\r\n";
    text += "[" + s.name + "]\r\n";
    for (const Entry& e : s.entries) {
      std::string value = e.value;  // one line each: a line end would start a key of its own
      for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
      text += e.key + "=" + value + "\r\n";
    }
  }
  return WriteFileSafely(path_, text);
}

std::string EscapeLines(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The backslash is doubled so that UnescapeLines can tell a written "\n" from an escaped line
    // end: a text of "a", LF, "\" becomes "a\n\\".
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string UnescapeLines(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end is kept as it is. After any other backslash the next character
    // stands for itself, so "\x" reads back as "x".
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
  }
  return out;
}

}  // namespace medl
