/*
 * Generates a repeatable benchmark club and opens and closes it around a run. GenerateClub fills
 * the current records (CurInfo, CurMedl, CurAnm, CurLag) field by field and stores each one in a
 * fixed order: the register and club record, then the member file and every member, then the
 * season and every competition. Each stored member is also copied into a vector at its record
 * number, so that the competitions' entries can take its name and class. StartFullClub reads the
 * options, makes the folder afresh and calls GenerateClub; EndFullClub closes the files and
 * removes the folder.
 */
#include "fullclub.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "kit/testservices.h"
#include "machine.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"
#include "model/gurecords.h"

namespace medl::bench {

namespace {

// Drawn with pick, a uniform index taken by modulo over the table size; every name goes through
// Utf8ToCp1252Exact before it is stored.
const char* const kLastNames[] = {"Andersson", "Johansson", "Karlsson", "Nilsson", "Eriksson", "Larsson",
                                  "Olsson",    "Persson",   "Svensson", "Gustafsson", "Pettersson", "Jonsson",
                                  "Jansson",   "Hansson",   "Bengtsson", "Lindberg", "Åberg", "Öberg", "Ängström",
                                  "Lindqvist-Johansson"};
const char* const kFirstNames[] = {"Anna", "Eva",  "Maria", "Karin", "Sara",  "Lars", "Mikael", "Anders",
                                   "Johan", "Per", "Åsa",   "Örjan", "Ebba",  "Nils", "Sven",   "Ingrid"};
// The empty class is a real choice: such members keep an empty aktiv, and their entries get "H21"
// at the slot fill below.
const char* const kClasses[] = {"H21E", "H21", "D21", "H35", "D45", "H10", "D16", "HU1", "", "DIR", "H21AL", "N10"};
// Three of the seven choices are empty, so roughly three members in seven have no function.
const char* const kFunctions[] = {"", "", "", "KASSOR", "ORDF", "SEKR", "TRÄNARE"};
// The same five codes name club categories 1 to 5 and are drawn as each member's avgkod, so every
// member's code names a category.
const char* const kCodes[] = {"SE", "JU", "FA", "HE", "ZZ"};

// The other fields of ClubDetail::kEveryField.
const char* const kWeekdays[] = {"Måndag", "Tisdag", "Onsdag", "Torsdag", "Fredag", "Lördag", "Söndag"};
const char* const kOrganisers[] = {"Lunds OK & Höörs OK", "OK Kolmården & Norrköpings OK", "IFK Göteborg Orientering",
                                   "Sävedalens AIK", "OK Österåker-Vallentuna", "Umeå OK"};
const char* const kEvents[] = {"Natt-OL", "Östgötamästerskap medeldistans", "Vårsprinten", "Wåhlins Minne",
                               "Höstkavlen stafett", "Ungdomsserien"};
const char* const kTeamNames[] = {"H21 Lindqvist-Johansson m.fl.", "D21 Öberg, Åberg, Ängström", "Stafett H16 lag 3",
                                  "Mix"};

// Called after Klubb is first set in GenerateClub, so this name replaces "OK Bench".
void FillClubDetail() {
  CurInfo.Lnr = "01";
  CurInfo.Klubb = W("Orienteringsklubben Ärlan Umeå");
  CurInfo.EgetPG = "12 34 56-7";
  CurInfo.EgetBG = "123-4567";
  const char* const lines[3][4] = {{"OK Ärlan, c/o Öhrström", "Storgatan 114 lgh 1102", "903 27  Umeå", "090-12 34 56"},
                                   {"Startlistor: Åsa Öberg", "Björkvägen 12 B", "907 40  Umeå", "070-987 65 43"},
                                   {"Resultat: Per Wåhlin", "Lärkstigen 7", "905 95  Umeå", "070-123 45 67"}};
  // TAdress is indexed from 1, so line i of each block takes the text at i - 1.
  TAdress* const blocks[3] = {&CurInfo.adress, &CurInfo.adressS, &CurInfo.adressR};
  for (int b = 0; b < 3; ++b)
    for (int i = 1; i <= 4; ++i) (*blocks[b])[i] = Utf8ToCp1252Exact(lines[b][i - 1]);
}

// Draws only from the detail generator, and the number of draws depends on the branches taken, so
// reordering these lines changes every later detail value but no name.
void FillMemberDetail(std::mt19937& random) {
  CurMedl.tfn = "070-" + std::to_string(100 + random() % 900) + " " + std::to_string(10 + random() % 90) + " " +
                std::to_string(10 + random() % 90);
  if (random() % 3) CurMedl.bricknummersi = static_cast<std::int32_t>(100000 + random() % 900000);
  if (random() % 4 == 0) CurMedl.bricknummerem = static_cast<std::int32_t>(100000 + random() % 900000);
  if (random() % 2) CurMedl.ranking = static_cast<std::int32_t>(1 + random() % 9999);
}

// Fields cycle with c: for example, c = 8 gets weekday 8 % 7 = 1 (Tisdag), licence when c % 5 == 1
// and the cross-box flag when c % 7 == 3.
void FillCompetitionDetail(int c, std::mt19937& random) {
  CurAnm.Dag = Utf8ToCp1252Exact(kWeekdays[c % std::size(kWeekdays)]);
  CurAnm.Arr = Utf8ToCp1252Exact(kOrganisers[c % std::size(kOrganisers)]);
  CurAnm.Tvl = Utf8ToCp1252Exact(kEvents[c % std::size(kEvents)]);
  const char* const address[4] = {"Box 1234", "Tävlingsledare Åsa Öhrn", "221 00  Lund", "046-12 34 56"};
  for (int i = 1; i <= 4; ++i) CurAnm.adress[i] = Utf8ToCp1252Exact(address[i - 1]);
  CurAnm.pgiro = "12 34 56-" + std::to_string(c % 10);
  CurAnm.bgiro = "5432-" + IntStrZero(c, 4);
  CurAnm.postgiromode = static_cast<Tgirotyp>(c % 5);
  CurAnm.startlista = 15;
  CurAnm.resultatlista = 20;
  CurAnm.logi[1] = 250;
  CurAnm.logi[2] = 75;
  CurAnm.logi[3] = 40;
  CurAnm.licens = c % 5 == 1;
  CurAnm.vakthund = c % 7 == 3;
  // Only c = 9, 19, 29 and so on get team rows.
  if (c % 10 != 9) return;
  for (int r = 1; r <= kTeamRows; ++r) {
    laganmRec& row = CurLag.L[r];
    row.antal = static_cast<std::int16_t>(1 + r % 3);
    row.namn = Utf8ToCp1252Exact(kTeamNames[r % std::size(kTeamNames)]);
    row.avgift = 450;
    // r % 8 - 1 gives -1 to 6; only places above 0 get a running time, e.g. r = 3 gives place 2
    // and 5520 to 5579.
    row.plats = static_cast<std::int16_t>(r % 8 - 1);
    row.startande = 30;
    row.segrtid = 5400;
    row.ltid = row.plats > 0 ? static_cast<std::int32_t>(5400 + 60 * row.plats + random() % 60) : 0;
  }
  // Runs after all rows are filled, so it sees the whole team grid.
  LagTotals();
}

void FillEntryDetail(int c, int e, persanmRec& slot) {
  // Slots 13, 26, 39 and so on are marked late.
  if (e % 13 == 0) slot.eavgflag = fee::kLate;
  // (e + k) % 4 == 0 books exactly one extra when e % 4 != 0 and none otherwise: e = 1 books extra
  // 3 and e = 4 books none.
  for (int k = 1; k <= 3; ++k) slot.logi[k] = (e + k) % 4 == 0;
  // Every third competition gets start times two minutes apart: e = 1 gives 36120.
  if (c % 3 == 0) slot.stid = 10 * 3600 + 120 * e;
}

}  // namespace

// Writes "<program>: what" to stderr and exits with code 2.
void Fail(const std::string& program, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program.c_str(), what.c_str());
  std::exit(2);
}

// Takes a copy so that sorting leaves the caller's order alone. With an even count it returns the
// upper middle value; for example, size 4 returns index 2. It expects at least one value.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<std::int32_t> GenerateClub(const std::string& program, const std::string& folder, ClubDetail detail) {
  const bool every = detail == ClubDetail::kEveryField;
  std::mt19937 detailRandom(2024);  // apart, so that the names are those of kEntries
  // The folder is set before the records and files are made.
  Konfig.AppDataDir[kThisAppNr].assign(folder);
  if (!InitRecords()) Fail(program, "InitRecords");
  CreateRegisterFile();
  OpenRegister();
  if (!RegisterOpen) Fail(program, "no club register");
  ClearInfoRec();
  CurInfo.Klubb = "OK Bench";
  // Category is indexed from 1, so kCodes[0] becomes category 1.
  for (int i = 0; i < 5; ++i) CurInfo.Category[i + 1].Name = kCodes[i];
  if (every) FillClubDetail();
  std::int32_t club = 0;
  ClubStore(true, club);
  CreateMemberFile();
  if (!MedlOpen) Fail(program, "no member file");

  // The fixed seed makes every run produce the same club.
  std::mt19937 random(1599);
  auto pick = [&random](auto& table) { return table[random() % std::size(table)]; };
  // Indexed by the record number MedlStore returns; entries later read indices 1 to kMaxMembers
  // only.
  std::vector<MedlRec> members(kMaxMembers + 1);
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
    if (every) FillMemberDetail(detailRandom);
    std::int32_t n = 0;
    MedlStore(true, n);
    if (!IsamOK) Fail(program, "member " + std::to_string(i));
    // Copied after the store, so the copy holds what was stored.
    members[static_cast<std::size_t>(n)] = CurMedl;
  }
  CurInfo.anmval = 1;
  OpenCompetitionFiles(true);
  if (!SeasonOpen) Fail(program, "no season");
  std::vector<std::int32_t> competitions;
  for (int c = 0; c < kMaxCompetitions; ++c) {
    ClearAnmRec();
    // With 17 days a month, c = 16 falls on 01-17, c = 17 on 02-01 and c = 198 on 12-12, all
    // before the clock's 2024-12-31.
    const int month = 1 + c / 17, day = 1 + c % 17;  // a day of its own for each
    CurAnm.tDatum = "24-" + IntStrZero(month, 2) + "-" + IntStrZero(day, 2);
    CurAnm.Tvl = "Natt-OL " + std::to_string(c);
    CurAnm.Arr = W("Arrangör ") + std::to_string(c);
    CurAnm.mtabell = 11;
    // With day at most 17, (day + 7) % 28 never wraps: day 1 gives the 9th and day 17 the 25th.
    CurAnm.aDatum = W("Måndag  2024-") + IntStrZero(month, 2) + "-" + IntStrZero(1 + (day + 7) % 28, 2);
    CurAnm.iDatum = "Onsdag  2024-" + IntStrZero(month, 2) + "-" + IntStrZero(1 + (day + 3) % 28, 2);
    CurAnm.eDatum = "Fredag  2024-" + IntStrZero(month, 2) + "-" + IntStrZero(day, 2);
    // Runs after the base fields, so its organiser and event replace those set just above.
    if (every) FillCompetitionDetail(c, detailRandom);
    for (int e = 1; e <= kEntrySlots; ++e) {
      persanmRec& slot = CurAnm.persAnm[e];
      // Entries walk the member list on from the previous competition: with 200 slots and 1,599
      // members, c = 0, e = 1 takes member 2, and c = 1, e = 1 takes member 202.
      const std::int32_t rec = 1 + (c * kEntrySlots + e) % kMaxMembers;
      const MedlRec& m = members[static_cast<std::size_t>(rec)];
      slot.prec = static_cast<std::int16_t>(rec);
      slot.lastname = m.lastname;
      slot.firstname = m.firstname;
      slot.klass = m.aktiv.empty() ? Strng8("H21") : m.aktiv;
      std::uint8_t kind = 0;
      // EntryFee returns the fee and sets kind through its last argument, which is kept as the fee
      // flag.
      slot.avgift = EntryFee(' ', slot.klass, slot.klass, kind);
      slot.avgflag = kind;
      // For example, e = 1 gives -1, e = 3 gives place 1, e = 24 gives 22 and e = 25 gives -2.
      slot.plats = static_cast<std::int16_t>(e % 25 - 2);  // status codes -2 .. 0, places 1 .. 22
      slot.startande = 40;
      slot.segrtid = 1800;
      // Place 1 gets 1860 to 1919; unplaced slots draw no random value.
      slot.ltid = slot.plats > 0 ? static_cast<std::int32_t>(1800 + 60 * slot.plats + random() % 60) : 0;
      slot.mark = static_cast<std::uint8_t>(e % 10);
      slot.bansize = 5500;
      if (every) FillEntryDetail(c, e, slot);
    }
    // Counts before the store, so the stored record holds its counters.
    AnmRecount(nullptr, 1);
    std::int32_t n = 0;
    AnmStore(true, n);
    if (!IsamOK) Fail(program, "competition " + std::to_string(c));
    competitions.push_back(n);
  }
  return competitions;
}

FullClubRun StartFullClub(const std::string& program, int argc, char** argv, int default_rounds,
                          ScopedTestServices& services, ClubDetail detail) {
  FullClubRun run;
  run.program = program;
  run.rounds = default_rounds;
  std::string dir = "medl-" + program + "-data";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // atoi gives 0 for text that is not a number, so the max keeps at least one round. A flag with
    // no value following it falls through to the usage line.
    if (arg == "--rounds" && i + 1 < argc) run.rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (arg == "--keep") run.keep = true;
    else Fail(program, "usage: " + program + " [--rounds R] [--dir FOLDER] [--keep]");
  }
  // Whatever the folder held before is removed.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  run.folder = std::filesystem::absolute(dir).string();
  // Set before the club is generated, so every competition date lies in the past.
  services.clock.Set({2024, 12, 31, 2, 12, 0, 0, 0});
  run.competitions = GenerateClub(program, run.folder, detail);
  std::printf("%s\nclub: %d members, %d competitions; median of %d rounds\n\n", MachineDescription().c_str(),
              MedlCount(), AnmCount(), run.rounds);
  return run;
}

// Closes the member file and register before DoneRecords, and only then removes the folder.
void EndFullClub(const FullClubRun& run) {
  CloseMemberFile();
  CloseRegister();
  DoneRecords();
  if (!run.keep) std::filesystem::remove_all(run.folder);
}

}  // namespace medl::bench
