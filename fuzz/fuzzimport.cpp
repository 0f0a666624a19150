/*
 * Builds a small club register in a fresh folder, imports the input over it as one exchange file,
 * and stops the process when the result breaks a rule. RunImportInput resets all global state,
 * then MakeBase creates the register, member file and season 1 through the model's own store
 * calls. ImportFile reads the input while Services keeps every message box answering OK and
 * records print output. After the import, the code checks the season's totals, the members behind
 * its entries and its statistics, closes the files, and verifies every block on disk.
 */
#include "fuzzimport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/services.h"
#include "exchange/guimport.h"
#include "forms/ixport/eixport.h"
#include "forms/print/elst.h"
#include "fuzzentries.h"
#include "isam/filer.h"
#include "isam/isamtool.h"
#include "kit/recordingsurface.h"
#include "kit/testservices.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"

namespace medl::fuzz {

namespace {

// Prints the broken rule to stderr and aborts, so the fuzzer records the input as a crash.
[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "import fault: %s\n", what.c_str());
  std::abort();
}

class SilentBoxes : public MessageBoxService {
 public:
  // Answers every box with OK, so no question or warning can stop the import waiting for a user.
  int Show(const std::string&, const std::string&, unsigned) override { return id::kOk; }
};

// The services the import reaches, installed once: boxes that answer OK,
// a printer, recording print surfaces, a fixed clock.
struct Services {
  // Constructed once, as a function-local static in RunImportInput, so the pointers handed to the
  // Set calls stay valid for the life of the process.
  Services() {
    SetMessageBoxes(&boxes);
    SetClock(&clock);
    printers.printers = {ScriptedPrinters::Printer("Testskrivare")};
    SetPrinters(&printers);
    SetPrintSurfaces(&surfaces);
  }
  SilentBoxes boxes;
  // A fixed time, so dated output is the same on every run of an input.
  FixedClock clock{LocalDateTime{2024, 5, 16, 4, 8, 30, 5, 0}};
  ScriptedPrinters printers;
  RecordingSurfaces surfaces;
};

// Run before and after each input, so nothing one input leaves in the engine or in the global
// records reaches the next.
void ResetState() {
  isam::ResetEngineForTests();
  SetFileOps(nullptr);
  ResetClubFilesForTests();
  ResetRecords();
  ResetMsgState();
  ResetCounters();
  ResetGloDefs();
  ResetLst();
  ResetIxport();
  ResetImportRun();
}

// Stores the member held in CurMedl as a new record; MedlStore gives back its number in n, and a
// number that is not positive means the base could not be built.
std::int32_t AddMember(const char* last, const char* first, const char* avgkod) {
  ClearMedlRec();
  CurMedl.lastname = last;
  CurMedl.firstname = first;
  CurMedl.avgkod = avgkod;
  std::int32_t n = 0;
  MedlStore(true, n);
  if (n <= 0) Fault("the base club's member was not stored");
  return n;
}

// Fills slot `slot` of CurAnm; the member number is narrowed to 16 bits, which the small numbers
// of the base members fit.
void AddEntry(int slot, std::int32_t member, const char* first, const char* last, std::uint8_t late) {
  persanmRec& s = CurAnm.persAnm[slot];
  s.prec = static_cast<std::int16_t>(member);
  s.firstname = first;
  s.lastname = last;
  s.klass = "H21";
  s.avgflag = 3;
  s.eavgflag = late;
  s.avgift = 120;
}

// Counts the totals before storing, so the stored sums agree with the entries, which is the rule
// CheckSeason checks after the import.
void StoreBaseCompetition() {
  CountCompetitionTotals();
  std::int32_t n = 0;
  AnmStore(true, n);
  if (n <= 0) Fault("the base competition was not stored");
}

// The register with its one club, open as the main window has it.
void MakeBase(const std::string& folder) {
  // The folder must be set before the record buffers and files are made, since they are created
  // under it.
  Konfig.AppDataDir[kThisAppNr].assign(folder);
  if (!InitRecords()) Fault("no record buffers");
  CreateRegisterFile();
  OpenRegister();
  ClearInfoRec();
  CurInfo.Klubb = "Basklubben";
  CurInfo.Category[1].Name = "A1";
  std::int32_t club = 0;
  ClubStore(true, club);
  CreateMemberFile();
  if (!MedlOpen) Fault("the base club's member file did not open");
  const std::int32_t a = AddMember("Berg", "Anna", "A1");
  const std::int32_t b = AddMember("Berg", "Olle", "ZZ");
  AddMember("Dahl", "Kim", "A1");
  // Selects season 1 before OpenCompetitionFiles, so that season's files are the ones opened.
  CurInfo.anmval = 1;
  OpenCompetitionFiles(true);
  if (!SeasonOpen) Fault("the base season did not open");
  ClearAnmRec();
  CurAnm.tDatum = "24-05-18";
  // Slots 1, 2 and 4: slot 3 stays empty, Anna enters twice, and Olle's entry carries the late
  // flag 1.
  AddEntry(1, a, "Anna", "Berg", 0);
  AddEntry(2, b, "Olle", "Berg", 1);
  AddEntry(4, a, "Anna", "Berg", 0);
  StoreBaseCompetition();
  // The second competition has no personal entries, only one team row.
  ClearAnmRec();
  CurAnm.tDatum = "24-06-01";
  CurLag.L[1].antal = 1;
  CurLag.L[1].namn = "Laget";
  CurLag.L[1].avgift = 400;
  StoreBaseCompetition();
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// The totals of the competition in CurAnm as its entries and team rows
// give them; the club's statistics are left as they were.
SumRec RecountedSum() {
  // CountCompetitionTotals writes into the global records, so all three are saved and put back and
  // the check leaves the walk's state unchanged.
  const InfoRec club = CurInfo;
  const AnmRec competition = CurAnm;
  const LagRec teams = CurLag;
  CountCompetitionTotals();
  const SumRec sum = CurAnm.Sum;
  CurInfo = club;
  CurAnm = competition;
  CurLag = teams;
  return sum;
}

void CheckSum(const SumRec& got, const SumRec& want, const std::string& date) {
  const bool counts = got.ne == want.ne && got.nu == want.nu && got.no == want.no && got.nee == want.nee &&
                      got.neu == want.neu && got.neo == want.neo && got.nord == want.nord && got.neft == want.neft;
  const bool fees = Near(got.e, want.e) && Near(got.o, want.o) && Near(got.u, want.u) && Near(got.ee, want.ee) &&
                    Near(got.eo, want.eo) && Near(got.eu, want.eu) && Near(got.eft, want.eft) &&
                    Near(got.ord, want.ord) && Near(got.all, want.all);
  if (!counts || !fees) Fault("the totals of competition " + date + " are not those of its entries");
}

// Walks the current season: totals, members of entries, statistics.
void CheckSeason(ImportOutcome& out) {
  // Entries counted over every competition of the season, by their late flag: 0 counts as
  // ordinary, 1 as late, and any other value in neither count.
  std::int32_t ordinary = 0, late = 0;
  std::string key;
  std::int32_t n = 0;
  bool found = false, eof = false;
  // ClearRtn puts the seek before the first competition; each NextRtn then moves on by one until
  // eof.
  AnmSeek(ClearRtn, key, n, found, eof);
  for (;;) {
    AnmSeek(NextRtn, key, n, found, eof);
    if (eof) break;
    if (!found) continue;
    ++out.competitions;
    CheckSum(CurAnm.Sum, RecountedSum(), CurAnm.tDatum.str());
    for (int i = 1; i <= kEntrySlots; ++i) {
      const persanmRec slot = CurAnm.persAnm[i];
      if (slot.prec <= 0) continue;
      std::int32_t m = slot.prec;
      bool member = false, end = false;
      // The member is looked up by its record number; an entry that points at no member is a
      // fault.
      MedlSeek(RcRtn, "", m, member, end);
      if (!member) Fault("an entry of " + CurAnm.tDatum.str() + " has no member");
      if (slot.eavgflag == 0) ++ordinary;
      if (slot.eavgflag == 1) ++late;
    }
  }
  // Category 0 of the current season holds the season's entry counts. When no such cell exists,
  // the counts are not compared.
  const CategoryAnmRec* totals = CategoryAnmCell(CurInfo, CurInfo.anmval, 0);
  if (totals && (totals->AnmCount != ordinary || totals->EanmCount != late))
    Fault("the season's statistics do not count its entries");
}

void CheckBlocks(const std::string& folder) {
  // Each block is a .DAT file and its index, named by the path without the extension, which is
  // what VerifyBlock takes.
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().extension() != ".DAT") continue;
    const std::string block = (e.path().parent_path() / e.path().stem()).string();
    isam::VerifyReport report;
    if (!isam::VerifyBlock(block, report))
      Fault(block + " is damaged: " + (report.faults.empty() ? std::string("unreadable") : report.faults[0]));
  }
}

}  // namespace

ImportOutcome RunImportInput(const std::uint8_t* data, std::size_t size) {
  static Services services;
  ImportOutcome out;
  // The folder is emptied on every run, so files from an earlier input cannot change this one.
  const std::string folder = WorkFolder() + "/import";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  ResetState();
  // Print jobs of earlier inputs are dropped, so log_lines counts only this import's log.
  services.surfaces.jobs.clear();
  MakeBase(folder);
  {
    std::ofstream in(folder + "/in.mdl", std::ios::binary);
    in.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Imports the single file in.mdl from the folder, as the import command does for one chosen
  // file.
  ImportFile(nullptr, "in.mdl", folder, 1, 1);
  if (LstIsOpen()) Fault("the log list was left open");
  for (const auto& job : services.surfaces.jobs)
    for (const auto& page : job->pages) out.log_lines += static_cast<int>(page.texts.size());
  if (MedlOpen) out.members = MedlCount();
  if (SeasonOpen) CheckSeason(out);
  out.clubs = RegisterUsed;
  // The files are closed before the block check, so it reads them as the import left them on disk.
  CloseMemberFile();
  CloseRegister();
  DoneRecords();
  CheckBlocks(folder);
  ResetState();
  return out;
}

}  // namespace medl::fuzz
