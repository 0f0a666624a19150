// A generated full club for the benchmarks: 1,599 members with names,
// addresses, classes, codes and e-mail addresses, and one season of 199
// competitions with 200 entries each (with their deadlines, and results:
// places, status codes, times and badges), all from a fixed random
// sequence, written through the file layers into a fresh data folder. The
// club stays open, its season chosen, when MakeFullClub returns.
#pragma once

#include <string>

namespace medl::bench {

// Exits the program with the text on failure.
[[noreturn]] void Fail(const std::string& program, const std::string& what);

void MakeFullClub(const std::string& folder);

// Writes the club record back and closes the files and the engine.
void CloseFullClub();

}  // namespace medl::bench
