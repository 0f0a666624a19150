// Names of the record files of a block. The engine writes the extensions
// "DAT", "IX" and "DIA"; files copied from Windows may carry any letter
// case, so an existing file is found whatever the case of its name. Every
// layer that names these files (open, create, delete, backup, rebuild)
// goes through these functions.
//
// Names are the program's Windows-1252 text.
#pragma once

#include <string>
#include <string_view>

namespace medl {

// Gives `name` the extension `ext`: when the last "." of the name comes
// after its last folder separator, everything after it is replaced;
// otherwise "." and `ext` are appended. "/x/Medl01" -> "/x/Medl01.DAT",
// "/x/reg.dat" -> "/x/reg.DAT".
std::string WithExtension(std::string_view name, std::string_view ext);

// The last part of a path, after its last folder separator.
std::string Leaf(std::string_view path);

// The existing file whose name equals the last part of `path` in any letter
// case, in the folder of `path`; `path` itself when it exists as written,
// or when no file matches.
std::string FindFileAnyCase(std::string_view path);

// The file a record file of `name` with extension `ext` is: an existing one
// in any letter case, else WithExtension(name, ext).
std::string RecordFileName(std::string_view name, std::string_view ext);

// The three files of a block name: "name", or "data;index" (a third part
// after a second ";" is ignored). The index file takes the data part when
// there is no index part; the log always takes the data part.
struct BlockFileNames {
  std::string data;   // "DAT"
  std::string index;  // "IX"
  std::string log;    // "DIA"
};
// The names as written by the extension rule (for creating files).
BlockFileNames BlockNamesAsWritten(std::string_view block_name);
// The names of the files that exist, found in any letter case; a file that
// does not exist keeps its written name.
BlockFileNames BlockNamesOnDisk(std::string_view block_name);

}  // namespace medl
