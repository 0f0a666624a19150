/*
 * Builds the same generated club in a folder on every run, and holds what the full-club benchmarks
 * share: option parsing, the median and the failure exit. GenerateClub works through the global
 * current records: it clears CurInfo, CurMedl or CurAnm, fills it and stores it, so each Clear
 * must come before its Store. Members are stored first and their names are kept by record number,
 * so every competition entry written afterwards repeats its member's name exactly as the member
 * file holds it.
 */
#include "benchclub.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"

namespace medl::bench {
namespace {

// These are the names the generator picks from. They and kFunctions pass through Utf8ToCp1252Exact
// before they are stored, since some hold letters outside ASCII.
const char* const kLastNames[] = {"Andersson", "Johansson", "Karlsson", "Nilsson", "Eriksson", "Larsson",
                                  "Olsson",    "Persson",   "Svensson", "Gustafsson", "Pettersson", "Jonsson",
                                  "Jansson",   "Hansson",   "Bengtsson", "Lindberg", "Åberg", "Öberg", "Ängström",
                                  "Lindqvist-Johansson"};
const char* const kFirstNames[] = {"Anna", "Eva",  "Maria", "Karin", "Sara",  "Lars", "Mikael", "Anders",
                                   "Johan", "Per", "Åsa",   "Örjan", "Ebba",  "Nils", "Sven",   "Ingrid"};
const char* const kClasses[] = {"H21E", "H21", "D21", "H35", "D45", "H10", "D16", "HU1", "", "DIR", "H21AL", "N10"};
const char* const kFunctions[] = {"", "", "", "KASSOR", "ORDF", "SEKR", "TRÄNARE"};
const char* const kCodes[] = {"SE", "JU", "FA", "HE", "ZZ"};

}  // namespace

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(2);
}

BenchOptions ParseBenchOptions(int argc, char** argv, const std::string& program, const std::string& defaultDir) {
  BenchOptions options;
  std::string dir = defaultDir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A zero, negative or non-numeric value gives one round. A flag given without its value falls
    // through to the usage line.
    if (arg == "--rounds" && i + 1 < argc) options.rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (arg == "--keep") options.keep = true;
    else Fail("usage: " + program + " [--rounds R] [--dir FOLDER] [--keep]");
  }
  // The folder is removed and made again on every run, with or without --keep, so a run never
  // finds files from an earlier one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  options.dir = std::filesystem::absolute(dir).string();
  return options;
}

// Takes the element at size/2 of the sorted copy. That is the middle one for an odd count and the
// upper of the two middle ones for an even count (four values give the third smallest). Callers
// must pass at least one value.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void GenerateClub(const std::string& folder) {
  Konfig.AppDataDir[kThisAppNr].assign(folder);
  if (!InitRecords()) Fail("InitRecords");
  CreateRegisterFile();
  OpenRegister();
  if (!RegisterOpen) Fail("no club register");
  ClearInfoRec();
  CurInfo.Klubb = "OK Bench";
  for (int i = 0; i < 5; ++i) CurInfo.Category[i + 1].Name = kCodes[i];
  std::int32_t club = 0;
  ClubStore(true, club);
  CreateMemberFile();
  if (!MedlOpen) Fail("no member file");

  // A fixed seed and a fixed order of calls give the same club on every run. Adding, removing or
  // reordering a pick below changes every value drawn after it.
  std::mt19937 random(1599);
  std::vector<std::pair<std::string, std::string>> names(kMaxMembers + 1);  // last, first of each record
  auto pick = [&random](auto& table) { return table[random() % std::size(table)]; };
  for (int i = 1; i <= kMaxMembers; ++i) {
    ClearMedlRec();
    CurMedl.lastname = Utf8ToCp1252Exact(pick(kLastNames));
    CurMedl.firstname = Utf8ToCp1252Exact(pick(kFirstNames));
    CurMedl.adress = "Storgatan " + std::to_string(random() % 120 + 1);
    CurMedl.postnr = std::to_string(100 + random() % 900) + " " + std::to_string(10 + random() % 90);
    CurMedl.ort = W("Umeå");
    CurMedl.persnr = IntStrZero(static_cast<std::int32_t>(random() % 100), 2) + "0101-1234";
    CurMedl.Lnr = IntStrZero(i, 4);
    CurMedl.aktiv = pick(kClasses);
    CurMedl.funkt = Utf8ToCp1252Exact(pick(kFunctions));
    CurMedl.avgkod = pick(kCodes);
    CurMedl.Utdkod = std::to_string(random() % 10);
    if (random() % 2) CurMedl.emailadr = "medlem" + std::to_string(i) + "@example.se";
    std::int32_t n = 0;
    MedlStore(true, n);
    if (!IsamOK || n < 1 || n > kMaxMembers) Fail("member " + std::to_string(i));
    // Indexed by the record number the store gave, not by i, and taken after conversion, so the
    // entries below copy the stored names.
    names[static_cast<std::size_t>(n)] = {CurMedl.lastname.str(), CurMedl.firstname.str()};
  }
  CurInfo.anmval = 1;
  OpenCompetitionFiles(true);
  if (!SeasonOpen) Fail("no season");
  // Each competition's month cycles over 12 and its day over 28, so every date built below stays
  // in range. aDatum and iDatum use day+7 and day+3, wrapped back into 1..28.
  for (int c = 0; c < kMaxCompetitions; ++c) {
    ClearAnmRec();
    const int month = 1 + c % 12, day = 1 + c % 28;
    CurAnm.tDatum = "24-" + IntStrZero(month, 2) + "-" + IntStrZero(day, 2);
    CurAnm.Arr = W("Arrangör ") + std::to_string(c);
    CurAnm.aDatum = W("Måndag  2024-") + IntStrZero(month, 2) + "-" + IntStrZero(1 + (day + 7) % 28, 2);
    CurAnm.iDatum = "Onsdag  2024-" + IntStrZero(month, 2) + "-" + IntStrZero(1 + (day + 3) % 28, 2);
    CurAnm.eDatum = "Fredag  2024-" + IntStrZero(month, 2) + "-" + IntStrZero(day, 2);
    for (int e = 1; e <= 200; ++e) {
      persanmRec& slot = CurAnm.persAnm[e];
      // Entries walk the member records in turn across competitions: competition 0 takes members 2
      // to 201, competition 1 starts at 202, and the count wraps past kMaxMembers back to 1.
      const int member = 1 + (c * 200 + e) % kMaxMembers;
      slot.prec = static_cast<std::int16_t>(member);
      slot.lastname = names[static_cast<std::size_t>(member)].first;
      slot.firstname = names[static_cast<std::size_t>(member)].second;
      slot.klass = "H21";
      slot.avgflag = 1;
    }
    CurAnm.Sum.ne = 200;
    CurAnm.Sum.nord = 200;
    std::int32_t n = 0;
    AnmStore(true, n);
    if (!IsamOK) Fail("competition " + std::to_string(c));
  }
}

}  // namespace medl::bench
