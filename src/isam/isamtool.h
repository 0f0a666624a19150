// Tools for the people who keep the record files: a check of a block's files
// read straight from the disk (the program makes it too, on a club's keyed
// files when it opens them), a dump of their headers and pages, and the text form of key texts
// used by the tool and its files.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "isam/btbase.h"

namespace medl::isam {

// Key text as the walk lists write it: the bytes 20-7E hex as themselves (a
// backslash doubled), every other byte as \xhh in lower case.
std::string EscapeKeyText(std::string_view text);
// The reverse; false on a malformed escape.
bool UnescapeKeyText(std::string_view escaped, std::string& text);

// The key text that index `key` must hold for a record, from the record's
// bytes as they are stored; false when the record tells none. A record
// whose key text is known must be held by the index exactly once, under
// that text; of the others nothing is known (an index may hold any).
using RecordKeyText = std::function<bool(int key, std::span<const std::uint8_t> record, std::string& text)>;

// The faults of a live record's own fields, from the record's bytes as
// they are stored (a stored length beyond its field): one line each, none
// for a sound record. Such a record is read bounded, so these faults tell
// of damage and do not stop the block from opening.
using RecordFieldCheck = std::function<std::vector<std::string>(std::span<const std::uint8_t> record)>;

// A fault of an index's entries against the records, each of which a key
// operation mends: an entry deleted, a record's key added.
struct KeyFault {
  enum class Kind : std::uint8_t {
    kUnkeyed,    // a live record the index does not hold; text: its key
    kNotLive,    // an entry whose slot holds no live record; text: the entry's
    kWrongText,  // an entry whose text is not the key its record is stored under; text: the entry's
    kTwice,      // a live record the index holds more than once; text empty
  };
  Kind kind = Kind::kUnkeyed;
  int key = 0;
  std::int32_t ref = 0;
  std::string text;
};

struct VerifyReport {
  std::vector<std::string> faults;  // one line each; empty when the block is sound
  // The faults of the entries against the records, among `faults`. They are
  // judged only for an index whose tree has no fault.
  std::vector<KeyFault> key_faults;
  // A fault of the data file (header, slots, free chain) or of an index
  // file (headers, pages, tree, counts, free pages): the files themselves
  // are damaged, which no key operation mends.
  bool data_damaged = false;
  bool index_damaged = false;
  // A file that could not be read: the Windows error and the file (the
  // first such failure); 0 when every file was read.
  int read_error = 0;
  std::string read_file;
  std::int32_t live_records = 0;
  std::vector<std::int32_t> key_counts;  // entries per index, from 1
  std::vector<int> depths;               // tree depth per index, from 1
};

// Reads the block's files directly (not through the engine) and checks
// them: the data header and free chain; per index the key header, every
// leaf at the same depth, item counts, entry order, the key count, the free
// page chain apart from the tree, no page lost, every entry referring to a
// live slot, with `keys` every live record held exactly once, under the
// text its record gives, and with `fields` every live record's fields.
// False when the block cannot be read or has a fault.
bool VerifyBlock(std::string_view block_name, VerifyReport& report, const RecordKeyText& keys = {},
                 const RecordFieldCheck& fields = {});
// The same check of an open block between calls, read through the block's
// own files (which the engine holds without sharing).
bool VerifyOpenBlock(FileBlockPtr block, VerifyReport& report, const RecordKeyText& keys = {});

// A whole word as a decimal number (an optional minus sign, digits, within
// 32 bits); false for anything else.
bool ParseNumber(std::string_view word, std::int32_t& value);
// A key description LEN:DUPS: LEN 0..255 (the engine takes 1..30), DUPS 0
// (unique) or 1 (duplicates).
bool ParseKeyDescription(std::string_view pair, int& key_len, bool& dups);

// Makes a list of engine calls on a block, one a line:
//   create RECLEN NKEYS LEN:DUPS ...   open   close
//   addrec SERIAL REF      (the test record of SERIAL; REF is the slot expected)
//   addkey KEY REF TEXT    deletekey KEY REF TEXT    deleterec REF
// TEXT is written as the walk lists write key texts, and may not be empty.
// The engine must be started; blocks are opened in save mode. False, with
// `error`, when a line is malformed or a call does not end as expected.
bool RunCalls(std::string_view block_name, std::string_view calls, std::string& error);

// The record of a serial number that RunCalls adds: status word 0, the
// serial, then "REC%08d:" repeated, cut to the record length.
std::vector<std::uint8_t> SerialRecord(std::uint32_t serial, int rec_len);

// Writes the data header, the key headers and, with `pages`, every page.
bool DumpBlock(std::string_view block_name, bool pages, std::ostream& out, std::string& error);

}  // namespace medl::isam
