// A generated full club for the benchmarks: 1,599 members and a season of
// 199 competitions of 200 entries, made through the file layers in a data
// folder, the same every run.
#pragma once

#include <string>
#include <vector>

namespace medl::bench {

// The flags both club benchmarks take: --rounds R (5), --dir FOLDER
// (./medl-PROGRAM-data), --keep (leave the folder afterwards).
struct ClubBenchArgs {
  int rounds = 5;
  std::string folder;  // absolute, made afresh and empty
  bool keep = false;
};
ClubBenchArgs ParseClubBenchArgs(int argc, char** argv, const std::string& program);

// Says what failed (after the program's name) and ends the program.
[[noreturn]] void Fail(const std::string& what);

// Makes the club register, club "OK Bench" with its members and season 1
// with its competitions in the folder, and leaves them open.
void GenerateClub(const std::string& folder);

// The median of the times.
double Median(std::vector<double> v);

}  // namespace medl::bench
