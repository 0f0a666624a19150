#include "model/gurecords.h"

#include <algorithm>
#include <map>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "model/gudefaults.h"
#include "model/gufileio.h"
#include "model/gukeycheck.h"
#include "model/gumedlfile.h"

namespace medl {

FileBlockPtr RegisterFile = nullptr;
FileBlockPtr MedlFile = nullptr;
FileBlockPtr AnmFile = nullptr;
FileBlockPtr LagFile = nullptr;
bool RegisterOpen = false;
bool RegisterDamaged = false;
bool MedlOpen = false;
bool SeasonOpen = false;
std::int32_t RegisterLen = 0;
std::int32_t RegisterUsed = 0;
bool EngineStarted = false;
IsamKeyDescr MedlKeyDescr;
IsamKeyDescr AnmKeyDescr;
IsamKeyDescr NoKeyDescr;

namespace {

constexpr int kMedlKeyLen = 30;
constexpr int kAnmKeyLen = 18;

// The slot the last register seek looked at, where NextRtn goes on.
std::int32_t g_clubWalk = 0;
// The blocks DeleteClubFiles has deleted so far.
std::string g_deletedBlocks;
// Club records (Windows-1252) that a write-back could not store, by the
// register they belong in and club number, and the engine status of the
// last such failure.
std::map<std::string, std::map<std::int32_t, InfoRec>> g_unsavedByRegister;
EngineStatus g_unsavedFailure;

// The unsaved club records of the data folder's register.
std::map<std::int32_t, InfoRec>& Unsaved() { return g_unsavedByRegister[RegisterBlockName()]; }

std::string TwoDigits(int n) { return IntStrZero(n, 2); }

std::int32_t CurrentClub() { return InfoState[state::kRecNr]; }

// The register open for one operation: opened unless an enclosing
// operation holds it open, closed again by whoever opened it. A failure of
// the operation is not hidden by the close.
class RegisterSession {
 public:
  RegisterSession() {
    if (RegisterFile == nullptr) {
      efiler::OpenFileBlock(RegisterFile, RegisterBlockName());
      owner_ = RegisterFile != nullptr;
    }
  }
  ~RegisterSession() {
    if (!owner_) return;
    const EngineStatus before = EngineStatus::Now();
    efiler::CloseFileBlock(RegisterFile);
    RegisterFile = nullptr;
    if (!before.ok || IsamOK) before.Restore();
  }
  RegisterSession(const RegisterSession&) = delete;
  RegisterSession& operator=(const RegisterSession&) = delete;

  bool open() const { return RegisterFile != nullptr; }

 private:
  bool owner_ = false;
};

void RefreshRegisterCounts() {
  const EngineStatus before = EngineStatus::Now();
  RegisterLen = efiler::FileLen(RegisterFile);
  RegisterUsed = efiler::UsedRecs(RegisterFile);
  before.Restore();
}

// Club n of the open register, in Windows-1252.
bool ReadClub(std::int32_t n, InfoRec& rec) {
  if (!SlotInFile(RegisterFile, n) || !ReadRecord(RegisterFile, n, rec)) return false;
  InfoRecToAnsi(rec);
  return true;
}

enum class ClubWrite { kWritten, kGone, kFailed };

// Writes rec as club n of the open register; only over the live record of
// that club, so a stale buffer never fills a freed slot (kGone: a refusal).
ClubWrite WriteClub(std::int32_t n, InfoRec rec) {
  const std::int32_t len = efiler::FileLen(RegisterFile);
  if (!IsamOK) return ClubWrite::kFailed;
  std::vector<std::uint8_t> bytes;
  if (rec.DataStatus != 0 || n < 1 || n >= len) {
    RefuseCall();
    return ClubWrite::kGone;
  }
  if (!ReadSlot(RegisterFile, n, bytes, InfoRec::kSize)) return ClubWrite::kFailed;
  if (coding::GetI32(bytes.data()) != 0) {
    RefuseCall();
    return ClubWrite::kGone;
  }
  InfoRecToOem(rec);
  return WriteRecord(RegisterFile, n, rec) ? ClubWrite::kWritten : ClubWrite::kFailed;
}

// With the register open: CurInfo as club `current` (0: none) and every
// club record still unsaved. Records that fail stay unsaved; the engine
// status tells how the current club's write went. True when it was written.
bool WriteClubRecords(std::int32_t current) {
  std::map<std::int32_t, InfoRec>& unsaved = Unsaved();
  if (current != 0) unsaved[current] = CurInfo;
  EngineStatus outcome = EngineStatus::Now();
  bool written = current == 0;
  for (auto it = unsaved.begin(); it != unsaved.end();) {
    const ClubWrite result = WriteClub(it->first, it->second);
    if (it->first == current) {
      outcome = EngineStatus::Now();
      written = result == ClubWrite::kWritten;
    }
    if (result == ClubWrite::kFailed) {
      g_unsavedFailure = EngineStatus::Now();
      ++it;
    } else {
      it = unsaved.erase(it);
    }
  }
  outcome.Restore();
  return written;
}

// A box and the status line say which club records did not reach the
// register, with the engine's error.
void ReportUnsavedClubs() {
  std::string names;
  for (const auto& [n, rec] : Unsaved()) names += " \"" + rec.Klubb.str() + "\"";
  const EngineStatus now = EngineStatus::Now();
  g_unsavedFailure.Restore();
  MessageWithText(kMsgInfoBox, W("Kan ej spara föreningen") + names + " " + efiler::EngineFailureText());
  now.Restore();
}

// The mend texts of the check at open that the status line shows now: the
// mend of a second file of the same open (the season's after the member
// file's) joins the first.
std::string g_mendsShown;

void ShowMend(const std::string& text) {
  const bool joined = !g_mendsShown.empty() && MsgBuf.str() == g_mendsShown;
  MessageWithText(kMsgStatusLine, joined ? g_mendsShown + "; " + text : text);
  g_mendsShown = MsgBuf.str();
}

// The check at open of a keyed file just opened (gukeycheck.h): true when
// it is sound or was mended, `mended` telling which. A file that is damaged,
// or could not be checked or mended, is closed again, and `why` says why.
bool KeysSoundAtOpen(FileBlockPtr& file, const std::string& block, std::string_view shortName, bool& mended,
                     OpenFailure& why) {
  const KeyCheckResult check = CheckKeysAtOpen(file, block, shortName);
  mended = check.outcome == KeysAtOpen::kMended;
  if (check.outcome == KeysAtOpen::kSound || mended) {
    if (mended) ShowMend(check.text);
    return true;
  }
  if (check.outcome == KeysAtOpen::kDamaged)
    why = OpenFailure{check.text, check.reason, true};
  else
    why = OpenFailure::OfEngine();
  const EngineStatus failure = EngineStatus::Now();
  efiler::CloseFileBlock(file);
  file = nullptr;
  failure.Restore();
  return false;
}

// Opens one season file. A file whose data file is missing is created when
// asked; one that exists but will not open is reported and left alone.
// A keyed file that opened is checked against its records (mended tells
// that it was mended).
bool OpenSeasonFile(FileBlockPtr& file, std::string_view shortName, const std::string& block, bool create,
                    std::int32_t recLen, const IsamKeyDescr& descr, int numKeys, bool& created, bool& mended) {
  created = false;
  mended = false;
  OpenFailure why;
  switch (OpenOrCreateBlock(file, block, create, recLen, numKeys, descr)) {
    case BlockOpened::kOpened:
      if (numKeys == 0 || KeysSoundAtOpen(file, block, shortName, mended, why)) return true;
      ReportFileFailure(shortName, why);
      return false;
    case BlockOpened::kCreated: created = true; return true;
    case BlockOpened::kMissing: return false;  // the season has no files yet
    case BlockOpened::kFailed: break;
  }
  ReportFileFailure(shortName);
  return false;
}

void CloseBlock(FileBlockPtr& file) {
  if (file != nullptr) efiler::CloseFileBlock(file);
  file = nullptr;
}

void AllVacant(ClubMenu& select, ClubMenu& del) {
  for (int i = 0; i < kMaxClubs; ++i) select[i] = del[i] = ClubMenuItem{"vakant", false, false};
}

}  // namespace

std::string RegisterBlockName() { return DataBlockName("MedlVorp"); }
std::string MedlBlockName(int club) { return DataBlockName("Medl" + TwoDigits(club)); }
std::string AnmBlockName(int season, int club) {
  return DataBlockName("Anm" + TwoDigits(season) + TwoDigits(club));
}
std::string LagBlockName(int season, int club) {
  return DataBlockName("Lag" + TwoDigits(season) + TwoDigits(club));
}

bool InitRecords(const std::vector<std::string>& args) {
  Konfig.DataDir = Konfig.AppDataDir[kThisAppNr];
  EngineStarted = efiler::InitEngine(args, [](int number, const std::string&) {
    MessageWithText(number, efiler::EngineFailureText());
  });

  struct Allocation {
    std::int64_t bytes;
    const char* name;
  };
  static const Allocation kAllocations[] = {
      {6 * static_cast<std::int64_t>(AnmRec::kSize), "AnmRec"},
      {6 * static_cast<std::int64_t>(MedlRec::kSize), "MedlRec"},
      {2 * static_cast<std::int64_t>(InfoRec::kSize), "InfoRec"},
      {6 * static_cast<std::int64_t>(LagRec::kSize), "LagRec"},
  };
  for (const Allocation& a : kAllocations) {
    if (EnoughMem(a.bytes)) continue;
    std::string text = "Minnet slut vid allokering av \"" + std::string(a.name) + "\"";
    if (&a == &kAllocations[0])
      text += " " + IntStr(static_cast<std::int32_t>(AnmRec::kSize), 5) + " x3 " +
              RealStr2(static_cast<double>(AvailPhysMem()), 5);
    MessageWithText(kMsgStatusLine, text);
    return false;
  }
  ResetRecords();

  MedlKeyDescr = IsamKeyDescr{};
  MedlKeyDescr.Set(1, kMedlKeyLen, true);
  AnmKeyDescr = IsamKeyDescr{};
  AnmKeyDescr.Set(1, kAnmKeyLen, true);
  NoKeyDescr = IsamKeyDescr{};
  InfoState = {};
  MedlState = {};
  AnmState = {};
  LagState = {};
  return true;
}

void DoneRecords() {
  ResetRecords();
  if (EngineStarted) efiler::ExitIsam();
  EngineStarted = false;
  // Stopping the engine closed every block still open.
  RegisterFile = MedlFile = AnmFile = LagFile = nullptr;
  MedlOpen = SeasonOpen = false;
  Konfig.AppDataDir[kThisAppNr] = Konfig.DataDir;
}

void OpenRegister() {
  RegisterOpen = false;
  RegisterDamaged = false;
  bool opened = false;
  {
    RegisterSession reg;
    opened = reg.open();
    if (opened) {
      RefreshRegisterCounts();
    } else {
      RegisterLen = 0;
      RegisterUsed = 0;
      RegisterDamaged = !OpenFoundNoFile(RegisterBlockName());
    }
  }
  if (opened) {
    MsgNr(kMsgFilesOpen);
    RegisterOpen = true;
  } else if (RegisterDamaged) {
    ReportDamagedFile(RegisterBlockName());
  } else {
    MsgNr(kMsgNoDataFiles);
  }
  InfoState[state::kChanged] = 1;
  ClearInfoRec();
}

void CloseRegister() {
  if (!RegisterOpen) return;
  MsgNr(kMsgFilesClosed);
  RegisterOpen = false;
}

void CreateRegisterFile() {
  efiler::CreateFileBlock(RegisterBlockName(), static_cast<std::int32_t>(InfoRec::kSize), 0, NoKeyDescr);
}

void ReopenLastClub() {
  const std::int32_t n = Konfig.ClubNr;
  if (RegisterOpen && n > 0 && n <= RegisterLen - 1)
    ClubOpen(n);
  else if (!RegisterDamaged)
    Konfig.ClubNr = 0;
}

void ClubOpen(std::int32_t n) {
  if (!RegisterOpen) {
    if (!RegisterDamaged) Konfig.ClubNr = 0;
    return;
  }
  if (MedlOpen) CloseMemberFile();
  const std::int32_t wanted = n;
  bool found = false;
  bool eof = false;
  ClubSeek(RcRtn, "", n, found, eof);
  InfoState[state::kRecNr] = n;
  if (!found && IsamOK) Konfig.ClubNr = 0;  // a deleted club is not remembered
  if (!found && !IsamOK && wanted > 0) {
    // The club record is there but cannot be read: remembered all the same.
    ReportDamagedFile(RegisterBlockName());
  }
  OpenMemberFile();
}

void OpenMemberFile() {
  const std::int32_t n = CurrentClub();
  if (!RegisterOpen || n == 0 || MedlOpen) return;
  const std::string block = MedlBlockName(n);
  efiler::OpenFileBlock(MedlFile, block);
  MedlOpen = IsamOK;
  bool mended = false;
  if (MedlOpen) {
    Konfig.ClubNr = n;
    OpenFailure why;
    MedlOpen = KeysSoundAtOpen(MedlFile, block, "Medl" + TwoDigits(n), mended, why);
    if (!MedlOpen) ReportDamagedFile(block, why);  // the club stays remembered
    // The club record may not have been written back at the last end, and
    // a mend may have keyed members again: the counts follow the file.
    else RecountFeeCategories();
  } else {
    MedlFile = nullptr;
    // A member file that is there but will not open forgets nothing.
    if (OpenFoundNoFile(block))
      Konfig.ClubNr = 0;
    else
      ReportDamagedFile(block);
  }
  if (MedlOpen) OpenCompetitionFiles(false);
  MedlState[state::kChanged] = 1;
  ClearMedlRec();
}

void CreateMemberFile() {
  const std::int32_t n = CurrentClub();
  if (!RegisterOpen || n == 0) return;
  if (MedlOpen) CloseMemberFile();
  const std::string before = MsgBuf.str();
  const std::string block = MedlBlockName(n);
  // The club's own member file that will not open is for "indexbygg" to
  // mend: no new one is made over it.
  if (BlockDataFileExists(block) && LiveRecordsOf(block) < 0) {
    ReportDamagedFile(block);
    return;
  }
  if (!ClearWayForClub(n)) return;
  const std::string told = MsgBuf.str();
  efiler::CreateFileBlock(block, static_cast<std::int32_t>(MedlRec::kSize), 1, MedlKeyDescr);
  if (!IsamOK) return;
  OpenMemberFile();
  // Where old files went stays told over what the open has to say.
  if (MedlOpen && told != before) MsgBuf.assign(told);
}

std::int32_t NextClubNumber() {
  RegisterSession reg;
  if (!reg.open()) return 0;
  const EngineStatus before = EngineStatus::Now();
  const std::int32_t len = efiler::FileLen(RegisterFile);
  before.Restore();
  const std::int32_t freeSlot = RegisterFile->dh.first_free;
  return freeSlot >= 1 && freeSlot < len ? freeSlot : len;
}

namespace {

// What the files of a club number hold.
struct ClubFilesHeld {
  std::vector<std::string> blocks;  // the blocks whose data file is there
  std::int32_t members = -1;        // -1: no member file, or one that will not open
  std::int32_t competitions = 0;
  bool records = false;  // a file holds records, or a season file will not open
};

}  // namespace

bool ClearWayForClub(std::int32_t n) {
  if (n < 1) return true;
  const EngineStatus before = EngineStatus::Now();
  ClubFilesHeld held;
  const std::string medl = MedlBlockName(n);
  bool medlDamaged = false;
  if (BlockDataFileExists(medl)) {
    held.members = LiveRecordsOf(medl);
    // One that will not open may hold members all the same.
    medlDamaged = held.members < 0;
    held.blocks.push_back(medl);
    held.records = held.members != 0;
  }
  for (int season = 1; season <= kSeasons; ++season) {
    for (const std::string& block : {AnmBlockName(season, n), LagBlockName(season, n)}) {
      if (!BlockDataFileExists(block)) continue;
      held.blocks.push_back(block);
      const std::int32_t used = LiveRecordsOf(block);
      held.records = held.records || used != 0;
      if (used > 0 && ClubFileKindOf(block) == ClubFileKind::kCompetitions) held.competitions += used;
    }
  }
  before.Restore();
  if (!held.records) return true;  // empty files: nothing is lost with them

  const std::string leaf = AsideFolder();
  std::string what;
  const std::string medlFile = "\"" + Leaf(BlockNamesOnDisk(medl).data) + "\"";
  if (medlDamaged)
    what = medlFile + W(" kan ej öppnas");
  else if (held.members >= 0)
    what = medlFile + " har " + CountText(held.members, "medlem", "medlemmar");
  if (held.competitions > 0)
    what += (what.empty() ? W("Säsongsfilerna har ") : W(", säsongsfilerna ")) +
            CountText(held.competitions, W("tävling"), W("tävlingar"));
  if (what.empty()) what = W("Säsongsfilerna har poster");
  const std::string nr = " nr " + IntStr(n, 0);
  if (!MessageWithText(kMsgCarefulQuestion,
                       what + W(". För en ny förening") + nr + W(" flyttas de gamla filerna till \"") + leaf +
                           W("\" i databiblioteket. OK?"))) {
    MessageWithText(kMsgStatusLine, W("Ingen ny förening") + nr + W(": de gamla filerna är kvar"));
    return false;
  }
  if (!KeepBlocksAside(held.blocks, leaf)) return false;
  MessageWithText(kMsgStatusLine, KeptAsideText(leaf));
  return true;
}

bool ClearWayForNewClub() { return ClearWayForClub(NextClubNumber()); }

void CloseMemberFile(bool report) {
  if (!MedlOpen) return;
  WriteBackClub();
  const EngineStatus afterWrite = EngineStatus::Now();
  if (report && !Unsaved().empty()) ReportUnsavedClubs();
  CloseBlock(MedlFile);
  MedlOpen = false;
  CloseCompetitionFiles();
  if (!afterWrite.ok) afterWrite.Restore();
}

void OpenCompetitionFiles(bool create) {
  const int season = CurInfo.anmval;
  if (season <= 0) return;
  if (season > kSeasons) {  // no such season: none is open
    CurInfo.anmval = 0;
    return;
  }
  if (SeasonOpen) CloseCompetitionFiles();
  const std::int32_t club = CurrentClub();
  const std::string ss = TwoDigits(season);
  const std::string nn = TwoDigits(club);

  bool created = false;
  bool mended = false;
  bool lagMended = false;
  // Season files belong to the club whose member file is open.
  bool open = MedlOpen && club >= 1;
  if (open)
    open = OpenSeasonFile(AnmFile, "Anm" + ss + nn, AnmBlockName(season, club), create,
                          static_cast<std::int32_t>(AnmRec::kSize), AnmKeyDescr, 1, created, mended);
  if (created) {
    for (int c = 0; c <= kCategories; ++c) CurInfo.CategoryAnm[season][c] = CategoryAnmRec{};
  }
  if (open) {
    open = OpenSeasonFile(LagFile, "Lag" + ss + nn, LagBlockName(season, club), create,
                          static_cast<std::int32_t>(LagRec::kSize), NoKeyDescr, 0, created, lagMended);
    if (!open) {
      const EngineStatus failure = EngineStatus::Now();
      CloseBlock(AnmFile);
      failure.Restore();
    }
  }
  SeasonOpen = open;
  if (SeasonOpen && mended) RecountSeasonStatistics();
  AnmState[state::kChanged] = 1;
  LagState[state::kChanged] = 1;
  ClearAnmRec();
  ClearLagRec();
  if (!SeasonOpen) CurInfo.anmval = 0;
}

void CloseCompetitionFiles() {
  CloseBlock(AnmFile);
  CloseBlock(LagFile);
  SeasonOpen = false;
}

void ClubSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& n, bool& found, bool& eof) {
  RegisterSession reg;
  const bool opened = reg.open();
  switch (mode) {
    case FindRtn:
    case SearchRtn: {
      const std::string digits(key.substr(0, 2));
      n = 0;
      for (char c : digits) {
        if (c < '0' || c > '9') {
          n = 0;
          break;
        }
        n = n * 10 + (c - '0');
      }
      break;
    }
    case NextRtn: n = std::max(g_clubWalk, 0) + 1; break;
    case ClearRtn: n = 0; break;
    default: break;
  }
  g_clubWalk = n;
  const std::int32_t len = opened ? efiler::FileLen(RegisterFile) : 0;
  eof = n > len - 1;
  found = opened && IsamOK && !eof && n >= 1;
  eof = !found;
  if (found) {
    std::vector<std::uint8_t> bytes;
    found = ReadSlot(RegisterFile, n, bytes, InfoRec::kSize);
    if (found) {
      CurInfo = InfoRec::Decode(bytes.data());
      SavedInfo = CurInfo;
      InfoRecToAnsi();
      found = CurInfo.DataStatus == 0;
      // A record that did not reach the register is newer than the file's.
      if (const auto unsaved = Unsaved().find(n); found && unsaved != Unsaved().end()) CurInfo = unsaved->second;
      if (found) InfoState[state::kRecNr] = n;
    }
  }
  if (opened) RefreshRegisterCounts();
  if (!found) n = 0;
}

void ClubStore(bool isNew, std::int32_t& n) {
  RegisterSession reg;
  if (!reg.open()) return;
  if (isNew && efiler::UsedRecs(RegisterFile) >= kMaxClubs) {
    RefuseCall();
    n = 0;
    MessageWithText(kMsgStatusLine, W("Max antal föreningar uppnått!"));
    return;
  }
  if (!isNew && (CurInfo.DataStatus != 0 || !SlotLive(RegisterFile, n, InfoRec::kSize))) {
    RefuseCall();
    return;
  }
  if (isNew && !ClearWayForNewClub()) {
    RefuseCall();
    n = 0;
    return;
  }
  InfoRecToOem();
  bool ok = true;
  if (isNew) {
    CurInfo.DataStatus = 0;
    std::int32_t added = 0;
    ok = AddRecord(RegisterFile, added, CurInfo);
    if (ok) {
      n = added;
      CurInfo.Lnr = TwoDigits(n);
      InfoState[state::kChanged] = 1;
    }
  }
  if (ok) {
    ok = WriteRecord(RegisterFile, n, CurInfo);
    if (!ok && isNew) UndoAdd(RegisterFile, n);
  }
  InfoRecToAnsi();
  RefreshRegisterCounts();
  if (!ok) {
    if (isNew) n = 0;
    return;
  }
  Unsaved().erase(n);
  InfoState[state::kRecNr] = n;
  SavedInfo = CurInfo;
}

void ClubDelete(std::int32_t n, bool proceed) {
  if (!RegisterOpen || MedlOpen || n <= 0 || n >= RegisterLen) return;
  RefuseCall();
  if (!proceed) return;
  InfoState[state::kRecNr] = n;
  {
    RegisterSession reg;
    InfoRec rec;
    if (!reg.open() || !ReadClub(n, rec)) return;
    CurInfo = rec;
    if (CurInfo.DataStatus != 0) {
      RefuseCall();
      return;
    }
  }
  if (!MessageWithText(kMsgQuestion, "RORovaVir: " + CurInfo.Klubb.str() + " raderas ")) return;
  DeleteClubFiles();
  RegisterSession reg;
  if (!reg.open()) return;
  if (SlotLive(RegisterFile, n, InfoRec::kSize)) efiler::DeleteRec(RegisterFile, n);
  if (IsamOK) Unsaved().erase(n);
  RefreshRegisterCounts();
  InfoState[state::kRecNr] = 0;
  InfoState[state::kChanged] = 1;
}

void DeleteClubFiles() {
  g_deletedBlocks.clear();
  const std::int32_t club = CurrentClub();
  DeleteFileSet("Medl");
  for (int season = 1; season <= kSeasons; ++season) {
    const std::string ss = TwoDigits(season);
    if (BlockDataFileExists(AnmBlockName(season, club))) DeleteFileSet("Anm" + ss);
    if (BlockDataFileExists(LagBlockName(season, club))) DeleteFileSet("Lag" + ss);
  }
  MessageWithText(kMsgStatusLine, g_deletedBlocks);
}

void DeleteFileSet(std::string_view name) {
  const std::string block = std::string(name) + TwoDigits(CurrentClub());
  efiler::DeleteFileBlock(DataBlockName(block));
  if (IsamOK) {
    g_deletedBlocks += "\"" + block + "\" ";
  } else {
    MessageWithText(kMsgStatusLine, "Filerna \"" + block + "\" kunde inta raderas!");
  }
}

void ClubListMenus(ClubMenu& select, ClubMenu& del) {
  std::int32_t c = CurrentClub();
  if (!RegisterOpen) {
    AllVacant(select, del);
    return;
  }
  RegisterSession reg;
  if (!reg.open()) {
    AllVacant(select, del);
    // The club record cannot be written back: it waits, and this is told.
    if (c != 0 && !Unsaved().contains(c)) {
      Unsaved()[c] = CurInfo;
      g_unsavedFailure = EngineStatus::Now();
      ReportUnsavedClubs();
    }
    return;
  }
  RefreshRegisterCounts();
  const std::vector<std::int32_t> unsavedBefore = UnsavedClubs();
  const bool written = WriteClubRecords(c);
  const bool gone = c != 0 && !written && !Unsaved().contains(c);
  // Told once, when a record first fails; it is tried again at every refresh.
  for (const std::int32_t n : UnsavedClubs()) {
    if (std::find(unsavedBefore.begin(), unsavedBefore.end(), n) != unsavedBefore.end()) continue;
    ReportUnsavedClubs();
    break;
  }
  for (int i = 0; i < kMaxClubs; ++i) {
    const std::int32_t n = i + 1;
    ClubMenuItem item{"vakant", false, false};
    InfoRec rec;
    if (const auto unsaved = Unsaved().find(n); unsaved != Unsaved().end()) {
      item = ClubMenuItem{unsaved->second.Klubb.str(), true, false};
    } else if (n <= RegisterLen - 1) {
      if (ReadClub(n, rec) && rec.DataStatus == 0)
        item = ClubMenuItem{rec.Klubb.str(), true, false};
      else
        item = ClubMenuItem{"raderad", false, false};
    }
    select[i] = del[i] = item;
  }
  if (gone) {
    c = 0;
  } else if (c != 0 && written) {
    InfoRec rec;
    if (ReadClub(c, rec) && rec.DataStatus == 0)
      CurInfo = rec;
    else if (IsamOK)
      c = 0;
  }
  for (int i = 0; i < kMaxClubs; ++i) select[i].checked = del[i].checked = (i + 1 == c);
  InfoState[state::kRecNr] = c;
}

bool WriteBackClub() {
  const std::int32_t c = CurrentClub();
  RegisterSession reg;
  if (!reg.open()) {
    if (c != 0) {
      Unsaved()[c] = CurInfo;
      g_unsavedFailure = EngineStatus::Now();
    }
    return false;
  }
  const bool ok = WriteClubRecords(c);
  RefreshRegisterCounts();
  return ok && c != 0;
}

bool StoreClubRecord() {
  const std::vector<std::int32_t> before = UnsavedClubs();
  if (WriteBackClub()) return true;
  // Told once, when a record first fails, as the menus' write-back tells it.
  for (const std::int32_t n : UnsavedClubs()) {
    if (std::find(before.begin(), before.end(), n) != before.end()) continue;
    ReportUnsavedClubs();
    break;
  }
  return false;
}

std::vector<std::int32_t> UnsavedClubs() {
  std::vector<std::int32_t> clubs;
  for (const auto& [n, rec] : Unsaved()) clubs.push_back(n);
  return clubs;
}

std::int32_t MedlCount() {
  if (!MedlOpen) return 0;
  const EngineStatus before = EngineStatus::Now();
  const std::int32_t n = efiler::UsedRecs(MedlFile);
  before.Restore();
  return n;
}

std::int32_t AnmCount() {
  if (!SeasonOpen) return 0;
  const EngineStatus before = EngineStatus::Now();
  const std::int32_t n = efiler::UsedRecs(AnmFile);
  before.Restore();
  return n;
}

void ResetClubFilesForTests() {
  RegisterFile = MedlFile = AnmFile = LagFile = nullptr;
  RegisterOpen = MedlOpen = SeasonOpen = false;
  RegisterLen = RegisterUsed = 0;
  EngineStarted = false;
  MedlKeyDescr = AnmKeyDescr = NoKeyDescr = IsamKeyDescr{};
  g_clubWalk = 0;
  g_deletedBlocks.clear();
  g_unsavedByRegister.clear();
  g_unsavedFailure = EngineStatus{};
  g_mendsShown.clear();
  RegisterDamaged = false;
}

}  // namespace medl
