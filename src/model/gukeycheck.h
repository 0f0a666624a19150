// The index of a club's keyed file (the member file, a season's competition
// file) checked against its records whenever the file opens, and mended.
//
// A program stopped in the middle of a call, or between the calls of one
// change, can leave live records without their keys, keys of records that
// are gone, keys under a text their record no longer has, or a record
// keyed twice. Every one of these is mended with the engine's key calls:
// the wrong entries go and every live record gets its key, so no record is
// lost and none is out of sight. The key a record must have is the one it
// is stored under (SortOrdn of a member, tDatum of a competition): the key
// its store adds and its delete takes out. Damage of the files themselves
// (an index page of garbage, a broken free chain) is not mended here: the
// rebuild of "indexbygg" makes the files afresh from their records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "isam/efiler.h"
#include "isam/isamtool.h"

namespace medl {

// The key text a record of a club file is stored under in key 1, by the
// file's name: "Medl" + nn a member's SortOrdn, "Anm" + ss + nn a
// competition's tDatum (any folder, any letter case); none for other files.
// A record whose stored length of that text is beyond its field holds no
// text there and tells no key (its entries are not judged).
isam::RecordKeyText ClubFileKeys(std::string_view block);
// The check of the fields of a record of a club file, by the file's name
// ("MedlVorp", "Medl" + nn, "Anm" + ss + nn, "Lag" + ss + nn): its texts
// whose stored length lies beyond their field; none for other files.
isam::RecordFieldCheck ClubFileFields(std::string_view block);

enum class KeysAtOpen : std::uint8_t {
  kSound,    // every live record is keyed once under its key
  kMended,   // key faults were mended; `text` says what was done
  kDamaged,  // the data or index file is damaged: `text` says which, `reason` names a damaged index
  kFailed,   // the check could not read the files, or a key call failed (engine status)
};

// What the check at open did with one file; the texts are Windows-1252.
struct KeyCheckResult {
  KeysAtOpen outcome = KeysAtOpen::kSound;
  std::string text;    // the status text of a mend, the words of damage
  std::string reason;  // of damage: " (\"Medl01.IX\")" for the index, empty for the data file
};

// Checks the open file `file` of the block `block` (short name `shortName`,
// such as "Medl01") against its records and mends its key faults. The
// status text of a mend: Indexet i "Medl01" lagat: 1 nyckel tillagd,
// 2 borttagna.
KeyCheckResult CheckKeysAtOpen(FileBlockPtr file, const std::string& block, std::string_view shortName);

// The current season's statistics of a mended competition file, counted
// afresh from its records as the rebuild counts them (the fee categories
// follow every open of the member file: RecountFeeCategories). The current
// buffers are left as they were.
void RecountSeasonStatistics();

}  // namespace medl
