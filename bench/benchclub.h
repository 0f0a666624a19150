// A generated full club for the benchmarks: 1,599 members with varied
// names, classes and codes, and season 1 with 199 competitions of 200
// entries each (every entry names its member as the member file has it).
// The same club every run.
#pragma once

#include <string>

namespace medl::bench {

// Prints "bench: " and the text on stderr and ends the program (exit 2).
[[noreturn]] void Fail(const std::string& what);

// Makes the club register, the club, its member file and season 1 in the
// folder and leaves them open (InitRecords has run).
void GenerateClub(const std::string& folder);

}  // namespace medl::bench
