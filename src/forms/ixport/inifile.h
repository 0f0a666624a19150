// A settings file of sections and keys, as Windows keeps them:
//
//   [CONFIGURATION]
//   smtp_host=smtp.gmail.com
//
// Section and key names compare without regard to letter case; a value is
// the rest of its line after "=". A file that names a section or a key twice
// is kept as it is: reads find the first, and writes change what reads find. Texts are Windows-1252; the file is
// written with CR LF line ends, whole or not at all (safefile.h),
// readable by its owner only.
//
//   TIniFile ini(path);                 // reads the file, if there is one
//   std::string host = ini.ReadString("CONFIGURATION", "smtp_host", "");
//   ini.WriteString("CONFIGURATION", "smtp_port", "587");
//   if (ini.UpdateFile() != 0) ...      // a Windows error code
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace medl {

class TIniFile {
 public:
  explicit TIniFile(std::string path);

  // 0, or the error of reading the file (a missing file reads as empty).
  int ReadError() const { return read_error_; }
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // A whole number, else the fallback.
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;
  // "1" or "0" (any other number counts as true), else the fallback.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // Writes the file. 0 or a Windows error code.
  int UpdateFile() const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Entry* Find(std::string_view section, std::string_view key) const;

  std::string path_;
  std::vector<Section> sections_;
  int read_error_ = 0;
};

// A text of several lines as one value, and back: "\" is written "\\",
// CR "\r" and LF "\n".
std::string EscapeLines(std::string_view text);
std::string UnescapeLines(std::string_view value);

}  // namespace medl
