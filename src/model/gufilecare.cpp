#include "model/gufilecare.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/ecountform.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/isamname.h"
#include "base/msgnumbers.h"
#include "isam/isamerrors.h"
#include "model/guanmfile.h"
#include "model/gudefaults.h"
#include "model/gufileio.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"

namespace medl {

namespace {

constexpr std::size_t kCopyBufferBytes = 32768;
constexpr std::size_t kCopyBlockBytes = 32767;
constexpr std::int64_t kFreeMemoryMargin = 0;  // EnoughMem adds its own 2,048 bytes
constexpr std::int64_t kMemberMapBytes = 1601 * 4;
constexpr std::size_t kMaxStatusText = 160;

std::string TwoDigits(int n) { return IntStrZero(n, 2); }

std::int32_t CurrentClub() { return InfoState[state::kRecNr]; }

// Whether two folder names stand for the same folder on disk, however they
// are written (links, "." parts, trailing separators).
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(SystemPath(a).c_str(), &sa) != 0 || ::stat(SystemPath(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Opens the register and the club again, as they were before a command.
void ReopenClub(std::int32_t club) {
  OpenRegister();
  if (club > 0 && RegisterOpen) ClubOpen(club);
}

void CloseBlock(FileBlockPtr& file) {
  if (file != nullptr) efiler::CloseFileBlock(file);
  file = nullptr;
}

// Deletes the files of a block; true when none of them is left.
bool DeleteBlockFiles(const std::string& block) {
  efiler::DeleteFileBlock(block);
  const BlockFileNames names = BlockNamesOnDisk(block);
  return !FileFound(names.data) && !FileFound(names.index) && !FileFound(names.log);
}

// ---- Backup ---------------------------------------------------------------

void FailCopy(CopyContext& copy, int ioResult, const std::string& file) {
  copy.error = true;
  copy.ioResult = ioResult;
  copy.failedFile = file;
}

// ---- Index rebuild ----------------------------------------------------------

// The slots of an old data file: through the engine when the block opens,
// else straight from the data file (its header and the records' status
// words), so that a missing or damaged index, or a data file whose end is
// lost, does not stop a rebuild.
class OldSlots {
 public:
  OldSlots() = default;
  OldSlots(const OldSlots&) = delete;
  OldSlots& operator=(const OldSlots&) = delete;
  ~OldSlots() { Close(); }

  bool Open(const std::string& block, std::size_t recLen) {
    recLen_ = recLen;
    efiler::OpenFileBlock(block_, block);
    if (IsamOK) {
      if (block_->dh.rec_len != static_cast<std::int32_t>(recLen)) return Refuse();
      count_ = efiler::FileLen(block_) - 1;
      return IsamOK;
    }
    block_ = nullptr;
    return OpenDataFile(BlockNamesOnDisk(block).data);
  }

  std::int32_t Count() const { return count_; }

  // Of the records the old file counts, those it could not give when
  // `live` records were read from it: the ones lost with its end.
  std::int32_t Lost(std::int32_t live) const { return block_ != nullptr ? 0 : disk_.RecordsLost(live); }

  // Reads slot n; false (with the engine status) when it cannot be read.
  bool Read(std::int32_t n, std::vector<std::uint8_t>& bytes) {
    if (block_ != nullptr) return ReadSlot(block_, n, bytes, recLen_);
    bytes.assign(recLen_, 0);
    std::size_t done = 0;
    const int e = CurrentFileOps().ReadAt(
        handle_, static_cast<std::int64_t>(n) * static_cast<std::int64_t>(recLen_), bytes.data(), recLen_, done);
    if (e != 0 || done != recLen_) return FileFailure(e != 0 ? e : winerr::kGenFailure, dosfunc::kRead);
    return true;
  }

  void Close() {
    if (block_ != nullptr) {
      const EngineStatus before = EngineStatus::Now();
      CloseBlock(block_);
      before.Restore();
    }
    if (handle_ >= 0) CurrentFileOps().Close(handle_);
    handle_ = -1;
  }

 private:
  bool OpenDataFile(const std::string& name) {
    name_ = name;
    if (const int e = CurrentFileOps().OpenExisting(name, false, true, handle_); e != 0) {
      handle_ = -1;
      return FileFailure(e, dosfunc::kOpen);
    }
    if (const int e = disk_.Read(handle_); e != 0) return FileFailure(e, dosfunc::kRead);
    if (!disk_.headerRead) return FileFailure(winerr::kGenFailure, dosfunc::kRead);
    if (disk_.header.rec_len != static_cast<std::int32_t>(recLen_)) return Refuse();
    // Every whole slot is read: outside save mode the header may lag behind
    // the records, and a free slot tells itself by its status word.
    count_ = disk_.WholeSlots();
    return true;
  }

  // Each read of the file is a call of its own, as an engine call is.
  bool FileFailure(int winError, std::uint16_t func) {
    IsamResetStatus();
    ReportPrimitiveFailure(Primitive::kTransfer, func, winError, name_);
    return false;
  }
  // A file of another record length is no file of this kind.
  bool Refuse() {
    IsamSetError(isamerr::kDamaged);
    return false;
  }

  FileBlockPtr block_ = nullptr;
  int handle_ = -1;
  std::string name_;
  std::size_t recLen_ = 0;
  std::int32_t count_ = 0;
  DataFileOnDisk disk_;
};

// Old member record numbers and the numbers their members get in the
// rebuilt file. Until the member file is rebuilt every number stays.
class MemberMap {
 public:
  void Start(std::int32_t slots) {
    rebuilt_ = true;
    next_.assign(static_cast<std::size_t>(slots) + 1, 0);
  }
  void Set(std::int32_t oldNr, std::int32_t newNr) { next_.at(static_cast<std::size_t>(oldNr)) = newNr; }
  std::int16_t Map(std::int16_t oldNr) const {
    if (!rebuilt_) return oldNr;
    const auto i = static_cast<std::size_t>(oldNr);
    if (oldNr >= 1 && i < next_.size() && next_[i] >= 1) return static_cast<std::int16_t>(next_[i]);
    return kNoMemberRef;
  }

 private:
  bool rebuilt_ = false;
  std::vector<std::int32_t> next_;
};

// One file of the club that is rebuilt: its block, the block it is built
// in, and the block the old file is moved to while the new one takes its
// place. The names of the blocks aside carry the club, so that a rebuild
// cut off while it moves files can be completed (see
// RecoverInterruptedRebuild).
struct FileSet {
  std::string shortName;  // "Medl01", "Anm0301"
  std::string real;
  std::string build;
  std::string aside;
};

FileSet MemberSet(std::int32_t club) {
  const std::string nn = TwoDigits(club);
  return {"Medl" + nn, MedlBlockName(club), DataBlockName("filetmp"), DataBlockName("fileold" + nn)};
}

FileSet SeasonSet(int season, std::int32_t club) {
  const std::string ss = TwoDigits(season);
  const std::string nn = TwoDigits(club);
  return {"Anm" + ss + nn, AnmBlockName(season, club), DataBlockName("filetmp" + ss),
          DataBlockName("fileold" + ss + nn)};
}

// The member set and every season set of a club.
std::vector<FileSet> ClubSets(std::int32_t club) {
  std::vector<FileSet> sets{MemberSet(club)};
  for (int season = 1; season <= kSeasons; ++season) sets.push_back(SeasonSet(season, club));
  return sets;
}

bool AnyBlockFile(const std::string& block) {
  const BlockFileNames names = BlockNamesOnDisk(block);
  return FileFound(names.data) || FileFound(names.index) || FileFound(names.log);
}

struct Move {
  std::string from;
  std::string to;
};

// Message 201: text 518 + the file + text 519.
void ReportCannotMove(const std::string& file) {
  MessageWithText(kMsgInfoBox, ErrorText(kTextCannotRename) + file + ErrorText(kTextRebuildFailed));
}

// Renames one file (never over another); the move is noted for an undo.
bool MoveFile(const std::string& from, const std::string& to, std::vector<Move>& moves) {
  if (CurrentFileOps().Rename(from, to) != 0) {
    ReportCannotMove(Leaf(from));
    return false;
  }
  moves.push_back({from, to});
  return true;
}

// Puts the built files of a set in place: the old files that are not
// aside yet go to the aside names (the data file last, so an old data file
// aside says that every old file is), then the built files take the set's
// names.
bool PutInPlace(const FileSet& set, std::vector<Move>& moves) {
  const BlockFileNames old = BlockNamesOnDisk(set.real);
  const BlockFileNames asideOnDisk = BlockNamesOnDisk(set.aside);
  const BlockFileNames aside = BlockNamesAsWritten(set.aside);
  const BlockFileNames built = BlockNamesOnDisk(set.build);
  const BlockFileNames target = BlockNamesAsWritten(set.real);
  using Pair = std::pair<const std::string*, const std::string*>;
  if (!FileFound(asideOnDisk.data)) {
    const Pair out[] = {{&old.index, &aside.index}, {&old.log, &aside.log}, {&old.data, &aside.data}};
    const std::string* there[] = {&asideOnDisk.index, &asideOnDisk.log, &asideOnDisk.data};
    for (int i = 0; i < 3; ++i) {
      const auto [from, to] = out[i];
      if (FileFound(*from) && !FileFound(*there[i]) && !MoveFile(*from, *to, moves)) return false;
    }
  }
  const Pair in[] = {{&built.data, &target.data}, {&built.index, &target.index}, {&built.log, &target.log}};
  for (const auto& [from, to] : in) {
    if (FileFound(*from) && !MoveFile(*from, *to, moves)) return false;
  }
  return true;
}

class ClubRebuild {
 public:
  explicit ClubRebuild(std::int32_t club) : club_(club), nn_(TwoDigits(club)) {}

  // True when every file was rebuilt and put in place.
  bool Run() {
    if (!RecoverInterruptedRebuild()) {
      status_ = MsgBuf.str();
      return false;
    }
    std::int32_t n = club_;
    bool found = false;
    bool eof = false;
    ClubSeek(RcRtn, "", n, found, eof);
    if (!found) return Fail("MedlVorp");
    saved_ = CurInfo;
    const std::int16_t userSeason = CurInfo.anmval;
    // The fees the user entered stay; only counts and sums are recounted.
    for (CategoryRec& cat : CurInfo.Category) {
      cat.Count = 0;
      cat.sumavg = 0;
    }
    bool ok = BuildMembers();
    for (int season = 1; ok && season <= kSeasons; ++season) {
      if (BlockDataFileExists(AnmBlockName(season, club_))) ok = BuildSeason(season);
    }
    CurInfo.anmval = userSeason;
    if (ok) {
      ok = CloseBuild(MedlFile, "Medl" + nn_);
      MedlOpen = false;
    }
    if (ok) ok = Commit();
    if (!ok) {
      Discard();
      CurInfo = saved_;
    }
    return ok;
  }

  const std::string& status() const { return status_; }
  // What was lost with the end of a data file cut short, file by file
  // ("Datafilen "Medl01.DAT" var avkortad: 16 poster sparade, 1 post kunde
  // ej läsas"); empty when every record was read.
  std::string losses() const {
    std::string text;
    for (const FileCount& f : files_)
      if (f.lost > 0) text += (text.empty() ? "" : "; ") + FileText(f) + ": " + Counts(f.kept, f.lost, 0);
    return text;
  }
  // What every rebuilt file kept: the records saved and those that could
  // not be read, file by file for the member file and a file cut short, the
  // other competition files together, and the records whose texts were
  // stored longer than their fields and came out cut to them ("Datafilen
  // "Medl01.DAT": 8 poster sparade, 0 poster kunde ej läsas, 3 poster med för
  // långa texter lagade; 2 tävlingsfiler: 5 poster sparade, 0 poster kunde
  // ej läsas"); empty when nothing was rebuilt.
  std::string Summary() const {
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    FileCount others;
    int otherFiles = 0;
    for (const FileCount& f : files_) {
      if (f.season && f.lost == 0) {
        ++otherFiles;
        others.kept += f.kept;
        others.mended += f.mended;
        continue;
      }
      add(FileText(f) + ": " + Counts(f.kept, f.lost, f.mended));
    }
    if (otherFiles > 0)
      add(CountText(otherFiles, W("tävlingsfil"), W("tävlingsfiler")) + ": " + Counts(others.kept, 0, others.mended));
    return text;
  }

 private:
  bool BuildMembers() {
    const FileSet set = MemberSet(club_);
    if (!BlockDataFileExists(set.real)) return true;
    OldSlots old;
    if (!old.Open(set.real, MedlRec::kSize)) return Fail(set.shortName);
    if (!StartBuild(set, MedlFile, static_cast<std::int32_t>(MedlRec::kSize), MedlKeyDescr)) return false;
    MedlOpen = true;
    const std::int32_t count = old.Count();
    map_.Start(count);
    Status(set.shortName, count);
    std::vector<std::uint8_t> bytes;
    std::int32_t kept = 0;
    std::int32_t mended = 0;
    for (std::int32_t slot = 1; slot <= count; ++slot) {
      if (!old.Read(slot, bytes)) return Fail(set.shortName);
      if (coding::GetI32(bytes.data()) != 0) continue;  // a free slot
      ++kept;
      if (!StoredTextFaults<MedlRec>(bytes.data()).empty()) ++mended;
      CurMedl = MedlRec::Decode(bytes.data());
      MedlRecToAnsi();
      std::int32_t nr = 0;
      MedlStore(true, nr);
      if (!IsamOK || nr < 1) return Fail(set.shortName);
      map_.Set(slot, nr);
      CounterText(2, "Rec:" + IntStr(nr, 4) + " " + CurMedl.Lnr.str());
    }
    NoteKept(set, kept, old.Lost(kept), mended, false);
    return true;
  }

  bool BuildSeason(int season) {
    const FileSet set = SeasonSet(season, club_);
    const std::string lagName = "Lag" + TwoDigits(season) + nn_;
    OldSlots old;
    if (!old.Open(set.real, AnmRec::kSize)) return Fail(set.shortName);
    const std::string lagBlock = LagBlockName(season, club_);
    if (BlockDataFileExists(lagBlock)) {
      efiler::OpenFileBlock(LagFile, lagBlock);
      if (!IsamOK) {
        LagFile = nullptr;
        return Fail(lagName);
      }
    }
    if (!StartBuild(set, AnmFile, static_cast<std::int32_t>(AnmRec::kSize), AnmKeyDescr)) return false;
    SeasonOpen = true;
    CurInfo.anmval = static_cast<std::int16_t>(season);
    for (int c = 0; c <= kCategories; ++c) CurInfo.CategoryAnm[season][c] = CategoryAnmRec{};
    const std::int32_t count = old.Count();
    Status(set.shortName, count);
    std::vector<std::uint8_t> bytes;
    std::int32_t kept = 0;
    std::int32_t mended = 0;
    for (std::int32_t slot = 1; slot <= count; ++slot) {
      if (!old.Read(slot, bytes)) return Fail(set.shortName);
      if (coding::GetI32(bytes.data()) != 0) continue;
      ++kept;
      if (!StoredTextFaults<AnmRec>(bytes.data()).empty()) ++mended;
      CurAnm = AnmRec::Decode(bytes.data());
      AnmRecToAnsi();
      if (!CheckTeamLink(season)) return Fail(lagName);
      for (int i = 1; i <= kEntrySlots; ++i) {
        persanmRec& entry = CurAnm.persAnm[i];
        if (entry.prec >= 1) entry.prec = map_.Map(entry.prec);
      }
      std::int32_t nr = 0;
      AnmStore(true, nr);
      if (!IsamOK || nr < 1) return Fail(set.shortName);
      AnmStatTotals(1);
      CounterText(2, "Rec:" + IntStr(nr, 4) + " " + CurAnm.Dag.str() + " " + CurAnm.tDatum.str());
    }
    NoteKept(set, kept, old.Lost(kept), mended, true);
    SeasonOpen = false;
    const bool ok = CloseBuild(AnmFile, set.shortName);
    CloseBlock(LagFile);
    return ok;
  }

  // The team record of the competition in CurAnm: a missing one unlinks
  // it; an empty one is unlinked and goes once the rebuilt files are in
  // place (until then the old competition file still links it).
  bool CheckTeamLink(int season) {
    if (CurAnm.laganm < 1) {
      ClearLagRec();
      return true;
    }
    if (LagFile == nullptr) {
      ClearLagRec();
      CurAnm.laganm = 0;
      return true;
    }
    std::int32_t team = CurAnm.laganm;
    bool found = false;
    bool eof = false;
    LagSeek(RcRtn, "", team, found, eof);
    if (!IsamOK) return false;
    if (found && CurLag.L[0].antal > 0) return true;
    if (found) emptyTeams_[season].insert(team);
    ClearLagRec();
    CurAnm.laganm = 0;
    return true;
  }

  bool StartBuild(const FileSet& set, FileBlockPtr& file, std::int32_t recLen, const IsamKeyDescr& descr) {
    efiler::CreateFileBlock(set.build, recLen, 1, descr);
    if (!IsamOK) return Fail(set.shortName);
    built_.push_back(set);
    efiler::OpenFileBlock(file, set.build);
    if (!IsamOK) {
      file = nullptr;
      return Fail(set.shortName);
    }
    return true;
  }

  bool CloseBuild(FileBlockPtr& file, const std::string& shortName) {
    if (file == nullptr) return true;
    efiler::CloseFileBlock(file);
    file = nullptr;
    return IsamOK || Fail(shortName);
  }

  // Writes the club record, puts every built file in place of its old one
  // and removes the old files. The recounted club record holds for the old
  // files as for the rebuilt ones (they hold the same records), so it goes
  // first: from the first move on, a rebuild cut off can be completed. A
  // failure puts every name back.
  bool Commit() {
    if (!WriteBackClub()) {
      RestoreClubRecord();
      return Fail("MedlVorp");
    }
    for (const FileSet& set : built_) {
      if (!PutInPlace(set, moves_)) {
        status_ = MsgBuf.str();
        UndoMoves();
        RestoreClubRecord();
        return false;
      }
    }
    if (const int e = CurrentFileOps().SyncFolder(Konfig.DataDir.str()); e != 0) {
      IsamSetError(EngineErrorFor(Primitive::kTransfer, e));
      UndoMoves();
      RestoreClubRecord();
      return Fail(Konfig.DataDir.str());
    }
    moves_.clear();
    committed_ = true;
    for (const FileSet& set : built_) {
      if (!DeleteBlockFiles(set.aside)) CannotRename(WithExtension(Leaf(set.aside), "DAT"));
    }
    DeleteEmptyTeams();
    return true;
  }

  // The club record as it was, over the recounted one or whatever part of
  // it reached the file (a rewrite in place is not logged).
  void RestoreClubRecord() {
    const EngineStatus failure = EngineStatus::Now();
    CurInfo = saved_;
    WriteBackClub();
    failure.Restore();
  }

  void UndoMoves() {
    for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) {
      if (CurrentFileOps().Rename(it->to, it->from) != 0) CannotRename(Leaf(it->to));
    }
    moves_.clear();
    CurrentFileOps().SyncFolder(Konfig.DataDir.str());
  }

  // After a failure: every block closed and the built files removed.
  void Discard() {
    const EngineStatus failure = EngineStatus::Now();
    CloseBlock(MedlFile);
    CloseBlock(AnmFile);
    CloseBlock(LagFile);
    MedlOpen = false;
    SeasonOpen = false;
    if (!committed_) {
      for (const FileSet& set : built_) {
        if (!DeleteBlockFiles(set.build)) CannotRename(WithExtension(Leaf(set.build), "DAT"));
      }
    }
    failure.Restore();
  }

  void DeleteEmptyTeams() {
    for (const auto& [season, teams] : emptyTeams_) {
      efiler::OpenFileBlock(LagFile, LagBlockName(season, club_));
      if (!IsamOK) {
        LagFile = nullptr;
        continue;  // an empty team record that stays is linked by nothing
      }
      for (const std::int32_t team : teams) LagGetDelete(RcRtn, "", team, true);
      CloseBlock(LagFile);
    }
  }

  void NoteKept(const FileSet& set, std::int32_t kept, std::int32_t lost, std::int32_t mended, bool season) {
    files_.push_back({Leaf(BlockNamesOnDisk(set.real).data), kept, lost, mended, season});
  }

  void Status(const std::string& shortName, std::int32_t count) {
    status_ = ErrorText(kTextRebuilding) + shortName + ".Dat" + " Recs:" + IntStr(count, 4);
    MessageWithText(kMsgStatusLine, status_);
  }

  void Message(const std::string& text) {
    status_ = text;
    MessageWithText(kMsgInfoBox, text);
  }

  void CannotRename(const std::string& file) {
    ReportCannotMove(file);
    status_ = MsgBuf.str();
  }

  // Reports the engine's failure on a file; always false.
  bool Fail(const std::string& shortName) {
    const std::string reason = EngineFailureWords();
    Message(ErrorText(kTextRebuilding) + shortName + ErrorText(kTextRebuildFailed) + reason);
    return false;
  }

  std::int32_t club_;
  std::string nn_;
  InfoRec saved_;
  MemberMap map_;
  std::vector<FileSet> built_;
  std::vector<Move> moves_;
  std::map<int, std::set<std::int32_t>> emptyTeams_;  // season -> team records
  bool committed_ = false;
  std::string status_;
  struct FileCount {
    std::string file;  // the data file
    std::int32_t kept = 0;
    std::int32_t lost = 0;
    std::int32_t mended = 0;  // records whose stored texts ran past their fields
    bool season = false;
  };
  std::vector<FileCount> files_;

  // 'Datafilen "Medl01.DAT"', and ' var avkortad' when its end was lost.
  static std::string FileText(const FileCount& f) {
    return "Datafilen \"" + f.file + "\"" + (f.lost > 0 ? " var avkortad" : "");
  }
  // "8 poster sparade, 0 poster kunde ej läsas", and the records mended when any.
  static std::string Counts(std::int32_t kept, std::int32_t lost, std::int32_t mended) {
    std::string c = CountText(kept, "post sparad", "poster sparade") + ", " +
                    CountText(lost, W("post kunde ej läsas"), W("poster kunde ej läsas"));
    if (mended > 0)
      c += ", " + CountText(mended, W("post med för lång text lagad"), W("poster med för långa texter lagade"));
    return c;
  }
};

}  // namespace

bool RecoverInterruptedRebuild() {
  // The clubs whose old files stand aside: a rebuild got as far as moving.
  std::set<std::int32_t> movedClubs;
  for (std::int32_t club = 1; club <= kMaxClubs; ++club) {
    for (const FileSet& set : ClubSets(club))
      if (AnyBlockFile(set.aside)) movedClubs.insert(club);
  }
  if (movedClubs.size() > 1) {
    ReportCannotMove(Leaf(MemberSet(*movedClubs.rbegin()).aside));
    return false;
  }
  bool ok = true;
  std::vector<Move> moves;
  if (movedClubs.size() == 1) {
    // Every built file was complete before the first move: all of them
    // take their places, as the rebuild would have done.
    for (const FileSet& set : ClubSets(*movedClubs.begin())) {
      if (AnyBlockFile(set.build) && !PutInPlace(set, moves)) return false;
    }
    if (!moves.empty() && CurrentFileOps().SyncFolder(Konfig.DataDir.str()) != 0) return false;
    for (const FileSet& set : ClubSets(*movedClubs.begin())) {
      if (AnyBlockFile(set.aside) && !DeleteBlockFiles(set.aside)) {
        ReportCannotMove(WithExtension(Leaf(set.aside), "DAT"));
        ok = false;
      }
    }
  }
  // Built files that never took a place were cut off while they were built.
  for (const FileSet& set : ClubSets(1)) {
    if (AnyBlockFile(set.build) && !DeleteBlockFiles(set.build)) {
      ReportCannotMove(WithExtension(Leaf(set.build), "DAT"));
      ok = false;
    }
  }
  return ok;
}

std::string NewRegisterQuestion(std::int32_t clubs) {
  const std::string block = RegisterBlockName();
  const std::string what = clubs > 0 ? "\"" + Leaf(BlockNamesOnDisk(block).data) + "\" har " +
                                           CountText(clubs, W("förening"), W("föreningar"))
                                     : ExistingFileNames(block) + W(" kan ej öppnas");
  return what + W(". \"skapa nya\" flyttar filerna till \"") + AsideFolder() +
         W("\" i databiblioteket och gör ett tomt register. OK?");
}

void CreateNewFiles(WindowHandle) {
  if (RegisterOpen) {
    MessageWithText(kMsgFilesExist, ErrorText(kTextDataFilesExist));
    return;
  }
  const std::string block = RegisterBlockName();
  const bool there = !ExistingFileNames(block).empty();
  // A register that is there but would not open may hold the only copy of
  // the clubs: it is moved aside only when the user says so.
  if (RegisterDamaged && there && !MessageWithText(kMsgCarefulQuestion, NewRegisterQuestion(0))) return;
  // One that holds clubs (the caller asked) or does not open goes aside
  // whole; only an empty one is made over.
  std::string aside;
  if (there && LiveRecordsOf(block) != 0) {
    aside = AsideFolder();
    if (!KeepBlocksAside({block}, aside)) return;
  }
  CreateRegisterFile();
  if (!IsamOK) {
    MessageWithText(kMsgStatusLine, ErrorText(kTextCannotCreateDataFiles) + " " + efiler::EngineFailureText());
    return;
  }
  OpenRegister();
  if (!aside.empty()) MessageWithText(kMsgStatusLine, KeptAsideText(aside));
}

void CopyDataFile(CopyContext& copy, std::string_view name) {
  copy.error = false;
  copy.ioResult = 0;
  copy.failedFile.clear();
  FileOps& ops = CurrentFileOps();
  const std::string source = FindFileAnyCase(DataBlockName(name));
  const std::string leaf = Leaf(source);
  const std::string target = copy.destination + "/" + leaf;
  // The copy is written beside the target and takes its name only when it
  // is complete, so a failed copy never costs the earlier backup.
  const std::string partial = copy.destination + "/." + leaf + ".kopia";
  const std::string shown = copy.destination + "/" + leaf + " bytes:";

  int in = -1;
  int e = ops.OpenExisting(source, false, true, in);
  if (e == winerr::kFileNotFound || e == winerr::kPathNotFound) return;  // nothing to copy
  if (e != 0) {
    FailCopy(copy, e, source);
    CounterText(2, shown + IntStr(0, 7) + " ..error");
    return;
  }
  int out = -1;
  e = ops.Create(partial, out);
  // Copies of the record files are as private as the files themselves (an
  // older copy may have had wider rights). A file system without owner
  // rights (FAT) refuses the change and keeps its own.
  if (e == 0 && ::chmod(SystemPath(partial).c_str(), 0600) != 0 && errno != EPERM && errno != ENOTSUP)
    e = WinErrorFromErrno(errno);
  std::int64_t total = 0;
  if (e != 0) {
    FailCopy(copy, e, target);
  } else {
    copy.buffer.resize(std::max(copy.buffer.size(), kCopyBufferBytes));
    for (;;) {
      std::size_t got = 0;
      e = ops.ReadAt(in, total, copy.buffer.data(), kCopyBlockBytes, got);
      if (e != 0) {
        FailCopy(copy, e, source);
        break;
      }
      if (got == 0) break;
      std::size_t put = 0;
      e = ops.WriteAt(out, total, copy.buffer.data(), got, put);
      if (e != 0 || put != got) {
        FailCopy(copy, e != 0 ? e : winerr::kDiskFull, target);
        break;
      }
      total += static_cast<std::int64_t>(got);
      CounterText(2, shown + IntStr(static_cast<std::int32_t>(total), 7));
    }
    if (!copy.error && (e = ops.Flush(out)) != 0) FailCopy(copy, e, target);
    if ((e = ops.Close(out)) != 0 && !copy.error) FailCopy(copy, e, target);
    if (!copy.error && (e = ops.Replace(partial, target)) != 0) FailCopy(copy, e, target);
    if (copy.error) ops.Delete(partial);
  }
  ops.Close(in);
  CounterText(2, shown + IntStr(static_cast<std::int32_t>(total), 7) + (copy.error ? " ..error" : " ..done"));
}

void BackupCopy(WindowHandle owner) {
  if (!RegisterOpen) {
    MsgNr(kMsgNoDataBase);
    return;
  }
  if (!EnoughMem(kFreeMemoryMargin)) {
    MessageWithText(kMsgStatusLine, ErrorText(kTextOutOfMemory) + ErrorText(kTextWhileCopying));
    return;
  }
  std::string folder = FolderChooser().Choose(owner, "kopiera till...", CurInfo.BackupPath.str());
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  if (folder.empty()) return;
  const std::int32_t club = CurrentClub();
  const std::string nn = TwoDigits(club);
  const std::string dataBase = ErrorText(kTextDataBase) + " nr." + nn;
  // Copies into the data folder would empty the files they copy.
  if (SameFolder(folder, Konfig.DataDir.str())) {
    Pip();
    MessageWithText(kMsgInfoBox, dataBase + ErrorText(kTextNot) + ErrorText(kTextCopiedTo) + folder);
    return;
  }
  CurInfo.BackupPath.assign(folder);
  OpenCounterNoCancel(owner, 3, "kopiering");
  const bool seasonWasOpen = SeasonOpen;
  const std::string ss = TwoDigits(CurInfo.anmval);
  bool closed = true;
  if (MedlOpen) {
    CloseMemberFile(false);  // a failure is told below
    closed = IsamOK;
  }
  CloseRegister();

  std::string result;
  if (!closed) {
    // The club record did not reach the register, or a file did not close
    // as it should: a copy of them would be reported complete while it is not.
    result = ErrorText(kTextCopyFailed) + " " + efiler::EngineFailureText();
    MessageWithText(kMsgInfoBox, result);
  } else if (EnoughMem(static_cast<std::int64_t>(kCopyBufferBytes))) {
    const std::string medl = "Medl" + nn;
    const std::string anm = "Anm" + ss + nn;
    const std::string lag = "Lag" + ss + nn;
    std::vector<std::string> names = {WithExtension("MedlVorp", "DAT"), WithExtension(medl, "DAT"),
                                      WithExtension(medl, "IX")};
    if (seasonWasOpen) {
      for (const std::string& file :
           {WithExtension(anm, "DAT"), WithExtension(anm, "IX"), WithExtension(lag, "DAT"),
            WithExtension(lag, "IX"), WithExtension("MedlVorp", "DIA"), WithExtension(medl, "DIA"),
            WithExtension(anm, "DIA"), WithExtension(lag, "DIA")})
        names.push_back(file);
    }
    CopyContext copy;
    copy.buffer.resize(kCopyBufferBytes);
    copy.destination = folder;
    for (const std::string& name : names) {
      CopyDataFile(copy, name);
      if (copy.error) break;
    }
    if (!copy.error) {
      if (const int e = CurrentFileOps().SyncFolder(folder); e != 0) FailCopy(copy, e, folder);
    }
    if (copy.error) {
      // The reason comes before the file, whose path may be long.
      result = ErrorText(kTextCopyFailed) + IntStrZero(copy.ioResult, 3) + efiler::FailureReason(copy.ioResult, "") +
               " " + copy.failedFile;
      MessageWithText(kMsgInfoBox, result);
    } else {
      result = (dataBase + ErrorText(kTextCopiedTo) + folder).substr(0, kMaxStatusText) + ErrorText(kTextCopyDone);
    }
  } else {
    result = ErrorText(kTextOutOfMemory) + ErrorText(kTextWhileCopying);
  }
  ReopenClub(club);
  if (!result.empty()) MessageWithText(kMsgStatusLine, result);
  CloseCounter();
}

void IndexBuild(WindowHandle owner) {
  if (!RegisterOpen) {
    // A register that is there but did not open is named with its damage,
    // as at start (and used, should it open now).
    if (!RegisterDamaged) {
      MsgNr(kMsgNoDataBase);
    } else {
      OpenRegister();
      ReopenLastClub();
    }
    return;
  }
  if (!EnoughMem(kMemberMapBytes)) {
    MessageWithText(kMsgStatusLine, ErrorText(kTextOutOfMemory));
    return;
  }
  OpenCounterNoCancel(owner, 3, "indexbygger");
  // The chosen club, also when its member file would not open: a file
  // whose index is lost is what a rebuild is for.
  const std::int32_t club = CurrentClub();
  bool closed = true;
  if (MedlOpen) {
    CloseMemberFile(false);  // a failure is told below
    closed = IsamOK;
  }
  CloseRegister();

  std::string status;
  std::string summary;
  if (club == 0) {
    status = ErrorText(kTextChooseClub);
  } else if (!closed) {
    status = ErrorText(kTextRebuilding) + "Medl" + TwoDigits(club) + ErrorText(kTextRebuildFailed) +
             EngineFailureWords();
    MessageWithText(kMsgInfoBox, status);
  } else {
    ClubRebuild rebuild(club);
    const bool ok = rebuild.Run();
    if (ok) summary = rebuild.Summary();
    const std::string losses = rebuild.losses();
    status = !ok ? rebuild.status() : (losses.empty() ? rebuild.status() : losses) + ErrorText(kTextDone);
  }
  ReopenClub(club);
  CloseCounter();
  // What every file kept, and what was lost or mended, is told in a box.
  if (!summary.empty()) MessageWithText(kMsgInfoBox, summary);
  if (!status.empty()) MessageWithText(kMsgStatusLine, status);
}

}  // namespace medl
