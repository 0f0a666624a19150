// What the import fuzz target does with one input, shared with the
// regression tests that feed the kept inputs through the same code: a club
// register in a fresh data folder with one club (three members, season 1
// with a competition of three entries and a team competition), the input
// written as an exchange file and imported as the "importera" command
// imports one chosen file, its log printed on a recording surface.
//
// The process stops (abort) when the import leaves a record file that the
// block check finds damaged, a competition whose totals are not those of
// its entries and team rows, an entry whose member is not in the member
// file, or a club whose entry statistics do not add up to the totals of
// its competitions. A damaged or foreign file must never crash the import
// nor change what it cannot read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace medl::fuzz {

struct ImportOutcome {
  int clubs = 0;         // clubs in the register afterwards
  int members = 0;       // members of the current club
  int competitions = 0;  // competitions of its current season
  int log_lines = 0;     // lines of the printed log
};

ImportOutcome RunImportInput(const std::uint8_t* data, std::size_t size);

}  // namespace medl::fuzz
