// A full club for the benchmarks, generated into a fresh data folder and
// left open: 1,599 members (names, addresses, classes, codes and e-mail
// addresses from a fixed random sequence) and season 1 with 199
// competitions of 200 entries each, each on a day of its own, every entry naming its member with the
// member's class, the counters counted and the entries sorted as the entry
// grid leaves them. Written through the system's files as the program
// writes (a few seconds).
#pragma once

#include <string>
#include <vector>

#include "base/services.h"
#include "kit/testservices.h"
#include "model/gudefs.h"

namespace medl::bench {

// Ends the program with exit code 2 after "<program>: what".
[[noreturn]] void Fail(const std::string& program, const std::string& what);

// What the club holds beside its members' names, classes and entries.
enum class ClubDetail {
  kEntries,
  // Also every other field a printed list shows, often as long as it may
  // be: the club's three addresses, the members' telephones, chip numbers
  // and rankings, the competitions' weekdays, organisers and their
  // addresses, giro numbers, list fees and extras, licence and cross-box
  // competitions, team competitions (every tenth), late entries, extras
  // booked and start times.
  kEveryField,
};

// Makes the club in `folder` (which must exist and be empty) and leaves its
// member file and season open; the competitions' record numbers.
std::vector<std::int32_t> GenerateClub(const std::string& program, const std::string& folder,
                                       ClubDetail detail = ClubDetail::kEntries);

// A benchmark's run over the full club, from its options: --rounds R,
// --dir FOLDER (default ./medl-<program>-data), --keep (the folder stays).
struct FullClubRun {
  std::string program;
  int rounds = 0;
  std::string folder;  // absolute
  bool keep = false;
  std::vector<std::int32_t> competitions;
};
// Reads the options (a bad one ends the program with its usage line), makes
// the folder afresh and the club in it, with the clock of the services at
// 2024-12-31 (every competition of the season is past), and prints the
// machine and the club.
FullClubRun StartFullClub(const std::string& program, int argc, char** argv, int default_rounds,
                          ScopedTestServices& services, ClubDetail detail = ClubDetail::kEntries);
// Closes the club's files and the engine; removes the folder unless kept.
void EndFullClub(const FullClubRun& run);

// The median of the times.
double Median(std::vector<double> v);

}  // namespace medl::bench
