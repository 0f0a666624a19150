// What the fuzz targets do with one input, shared with the regression tests
// that feed the kept inputs through the same code. Each entry writes the
// input as the files the program reads, reads them the way the program does,
// and stops the process (abort) when a failed call leaves no error number,
// or when a block that was sound after its open is damaged after the calls.
// A damaged file must end in an engine error or a refusal, never in a crash.
//
// Input forms:
//   block:  4-byte little-endian length n, then n bytes of the data file
//           ("DAT"), then the index file ("IX"). No log.
//   log:    the whole log file ("DIA"), replayed at open over a fixed sound
//           block made by MakeLogBase.
//   konfig: patches of a sound configuration file: records of a 4-byte
//           little-endian offset, a length byte and that many bytes, each
//           written at offset modulo the file size. An offset with its top
//           bit set cuts the file at offset (modulo the size) instead. An
//           input shorter than 5 bytes, or of kWholeKonfigInput bytes or
//           more (a whole configuration, as the full-size seeds are), is the
//           whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace medl::fuzz {

inline constexpr std::size_t kWholeKonfigInput = 4096;

struct Outcome {
  bool opened = false;  // the block (or configuration) was read
  int open_error = 0;   // the engine's number when it was not
  int entries = 0;      // index entries walked
  int failed_calls = 0; // calls that ended with an engine error
};

Outcome RunBlockInput(const std::uint8_t* data, std::size_t size);
Outcome RunLogInput(const std::uint8_t* data, std::size_t size);
Outcome RunKonfigInput(const std::uint8_t* data, std::size_t size);

// A block input (length, data file, index file) made of two files' bytes.
std::vector<std::uint8_t> BlockInput(const std::vector<std::uint8_t>& dat, const std::vector<std::uint8_t>& ix);

// Makes, in `folder`, the block `name` that log inputs are replayed over:
// record length 40, key 1 of length 6 with duplicates, key 2 of length 10
// unique, 80 records (a root and two leaves per key), 5 deleted.
void MakeLogBase(const std::string& folder, const std::string& name);

// A configuration file as a first start writes it on a machine whose one
// printer is "Testskrivare"; with filled, after every set-up, folder and
// window measure was changed as a season of use changes them.
std::vector<std::uint8_t> KonfigFile(bool filled);

// A folder of this process for the files of the inputs, removed at exit.
const std::string& WorkFolder();

}  // namespace medl::fuzz
