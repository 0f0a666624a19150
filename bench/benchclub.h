// What the benchmarks of a full club share: their options, the median, and
// a generated full club: 1,599 members with varied
// names, classes and codes, and season 1 with 199 competitions of 200
// entries each (every entry names its member as the member file has it).
// The same club every run.
#pragma once

#include <string>
#include <vector>

namespace medl::bench {

// Prints "bench: " and the text on stderr and ends the program (exit 2).
[[noreturn]] void Fail(const std::string& what);

// --rounds R (at least 1), --dir FOLDER, --keep; anything else ends the
// program with the usage line. The folder is emptied and made.
struct BenchOptions {
  int rounds = 5;
  std::string dir;  // absolute
  bool keep = false;
};
BenchOptions ParseBenchOptions(int argc, char** argv, const std::string& program, const std::string& defaultDir);

double Median(std::vector<double> values);

// Makes the club register, the club, its member file and season 1 in the
// folder and leaves them open (InitRecords has run).
void GenerateClub(const std::string& folder);

}  // namespace medl::bench
