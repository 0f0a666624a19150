// Times the check that every keyed file of a club gets when it opens, over a
// generated full club (1,599 members; season 1 with 199 competitions of 200
// entries): the club opened as at start with the check and the engine's
// opens alone, the check alone on each file, and the opens that mend what a
// program stopped between the calls of a change leaves (a record without
// its key: the key added and the fee categories or the season's statistics
// counted afresh; every member key gone). Run by hand; see README.md.
//
//   openbench [--rounds R] [--dir FOLDER] [--keep]
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/emsgtxt.h"
#include "base/glodefs.h"
#include "fullclub.h"
#include "isam/efiler.h"
#include "kit/testservices.h"
#include "model/gubuffers.h"
#include "model/gufileio.h"
#include "model/gukeycheck.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"

namespace medl::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

constexpr const char* kProgram = "openbench";

// The club closed and opened again as the program opens it at start (the
// register, the remembered club, its member file and season).
double Reopen() {
  CloseMemberFile();
  CloseRegister();
  const Clock::time_point start = Clock::now();
  OpenRegister();
  Konfig.ClubNr = 1;
  ReopenLastClub();
  const double ms = Ms(start, Clock::now());
  if (!MedlOpen || !SeasonOpen) Fail(kProgram, "the club did not open again");
  return ms;
}

// The keyed file's stored key of record n, taken out of its index.
void TakeOutKey(FileBlockPtr file, std::int32_t n, std::size_t size, std::size_t keyAt) {
  std::vector<std::uint8_t> bytes;
  if (!ReadSlot(file, n, bytes, size)) Fail(kProgram, "read");
  efiler::DeleteKey(file, 1, n, std::string(reinterpret_cast<const char*>(bytes.data() + keyAt + 1), bytes[keyAt]));
  if (!IsamOK) Fail(kProgram, "DeleteKey");
}

double CheckAlone(FileBlockPtr file, const std::string& block, const char* shortName) {
  const Clock::time_point start = Clock::now();
  const KeyCheckResult check = CheckKeysAtOpen(file, block, shortName);
  const double ms = Ms(start, Clock::now());
  if (check.outcome != KeysAtOpen::kSound) Fail(kProgram, std::string(shortName) + " is not sound");
  return ms;
}

double EngineOpensAlone() {
  CloseMemberFile();
  const Clock::time_point start = Clock::now();
  for (const std::string& block : {MedlBlockName(1), AnmBlockName(1, 1), LagBlockName(1, 1)}) {
    FileBlockPtr b = nullptr;
    efiler::OpenFileBlock(b, block);
    if (!IsamOK) Fail(kProgram, "open " + block);
    efiler::CloseFileBlock(b);
  }
  const double ms = Ms(start, Clock::now());
  Reopen();
  return ms;
}

bool Mended() { return MsgBuf.str().rfind("Indexet i", 0) == 0; }

int Run(int argc, char** argv) {
  ScopedTestServices services;
  const FullClubRun run = StartFullClub(kProgram, argc, argv, 9, services);
  std::vector<double> reopen, engine, medl, anm, mendMember, mendCompetition;
  for (int r = 0; r < run.rounds; ++r) {
    reopen.push_back(Reopen());
    engine.push_back(EngineOpensAlone());
    medl.push_back(CheckAlone(MedlFile, MedlBlockName(1), "Medl01"));
    anm.push_back(CheckAlone(AnmFile, AnmBlockName(1, 1), "Anm0101"));
  }
  std::printf("| work | ms |\n|---|---:|\n");
  std::printf("| the club opened as at start, with the check of both keyed files | %.2f |\n", Median(reopen));
  std::printf("| the engine's opens alone (member, competition and team file) | %.2f |\n", Median(engine));
  std::printf("| the check alone: member file (1,599 records) | %.2f |\n", Median(medl));
  std::printf("| the check alone: competition file (199 records of 46,611 bytes) | %.2f |\n", Median(anm));
  std::fflush(stdout);

  for (int r = 0; r < run.rounds; ++r) {
    TakeOutKey(MedlFile, 1 + r * 97 % kMaxMembers, MedlRec::kSize, MedlRec::kKeyOffset);
    mendMember.push_back(Reopen());
    if (!Mended()) Fail(kProgram, "the member file was not mended");
    const std::int32_t competition = run.competitions[static_cast<std::size_t>(r * 37) % run.competitions.size()];
    TakeOutKey(AnmFile, competition, AnmRec::kSize, AnmRec::kKeyOffset);
    mendCompetition.push_back(Reopen());
    if (!Mended()) Fail(kProgram, "the competition file was not mended");
  }
  std::printf("| the club opened with one member's key missing (mended, fee categories recounted) | %.2f |\n",
              Median(mendMember));
  std::printf("| the club opened with one competition's key missing (mended, season statistics recounted) | %.2f |\n",
              Median(mendCompetition));
  // Once: every member's key gone.
  for (std::int32_t n = 1; n <= kMaxMembers; ++n) TakeOutKey(MedlFile, n, MedlRec::kSize, MedlRec::kKeyOffset);
  const double all = Reopen();
  if (!Mended() || MedlCount() != kMaxMembers) Fail(kProgram, "the member keys were not all added");
  std::printf("| the club opened with every member's key missing (1,599 keys added), once | %.0f |\n", all);
  EndFullClub(run);
  return 0;
}

}  // namespace
}  // namespace medl::bench

int main(int argc, char** argv) { return medl::bench::Run(argc, argv); }
