// What the fuzz targets of the program's own readers of outside bytes do
// with one input, shared with the regression tests that feed the kept
// inputs through the same code. Each writes or hands over the input as the
// program would meet it, reads it as the program does, uses what it read,
// and stops the process (abort) when a promise of the reader is broken.
//
// Input forms:
//   chooser: a file that the import file chooser classifies by its first
//            "*" line, under the import's own kind list; then the chooser
//            window collects it with two more files of the folder.
//   email:   the e-mail form's settings file (sendemail.ini), read with
//            "Load Configuration" beside a key file of the user's own, the
//            settings handed to the sender, saved and loaded again.
//   records: one byte that names the record (its value modulo 6: club,
//            member, competition, team, label, giro slip), then the bytes of
//            its slot as a damaged file may hold them (cut or filled with
//            zeros to the record's size).
//
// Promises checked: a chooser line holds a code of the kind list or "99",
// at most 255 characters, one file of the once-only kind; the settings come
// back the same after a save and a load, every item index within its items
// (or none); a decoded record has its length bytes within their capacities
// and its stored indexes within their ranges, encodes to bytes that decode
// to the same record, and its texts, keys, exchange lines, slips and labels
// are made from it without fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace medl::fuzz {

struct ChooserOutcome {
  std::string code;         // the input file's kind
  std::string description;  // its first tag, or why it is no import file
  int chosen = 0;           // files the chooser window took
};
ChooserOutcome RunChooserInput(const std::uint8_t* data, std::size_t size);

struct EmailOutcome {
  bool loaded = false;  // the settings file was read
  bool password = false;  // a password was taken from it
};
EmailOutcome RunEmailInput(const std::uint8_t* data, std::size_t size);

enum class RecordKind : std::uint8_t { kClub, kMember, kCompetition, kTeam, kLabel, kGiro };
inline constexpr int kRecordKinds = 6;

struct RecordOutcome {
  RecordKind kind = RecordKind::kClub;
  bool in_use = false;  // DataStatus 0
  int texts = 0;        // lines, keys and texts made from it
};
RecordOutcome RunRecordInput(const std::uint8_t* data, std::size_t size);

// A records input: the kind byte and the slot's bytes.
std::vector<std::uint8_t> RecordInput(RecordKind kind, const std::vector<std::uint8_t>& slot);

// The key the e-mail target seals and opens passwords with (the bytes of
// its key file), so that seeds can hold a sealed password.
const std::string& EmailKey();

}  // namespace medl::fuzz
