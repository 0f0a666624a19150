#include "model/gufileio.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <limits>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/isamname.h"
#include "base/msgnumbers.h"
#include "base/userdirs.h"
#include "isam/isamerrors.h"
#include "model/gudefaults.h"

namespace medl {

std::string DataBlockName(std::string_view name) {
  std::string folder = Konfig.DataDir.str();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + std::string(name);
}

bool BlockDataFileExists(std::string_view block) { return FileFound(BlockNamesOnDisk(block).data); }

namespace {

// Whether `leaf` is `prefix` (any letter case) followed by `digits` digits.
bool NamedLike(std::string_view leaf, std::string_view prefix, std::size_t digits) {
  if (leaf.size() != prefix.size() + digits) return false;
  for (std::size_t i = 0; i < leaf.size(); ++i) {
    const auto c = static_cast<unsigned char>(leaf[i]);
    if (i < prefix.size() ? std::toupper(c) != static_cast<unsigned char>(prefix[i]) : !std::isdigit(c)) return false;
  }
  return true;
}

}  // namespace

ClubFileKind ClubFileKindOf(std::string_view block) {
  const std::string leaf = Leaf(block);
  if (NamedLike(leaf, "MEDLVORP", 0)) return ClubFileKind::kRegister;
  if (NamedLike(leaf, "MEDL", 2)) return ClubFileKind::kMembers;
  if (NamedLike(leaf, "ANM", 4)) return ClubFileKind::kCompetitions;
  if (NamedLike(leaf, "LAG", 4)) return ClubFileKind::kTeams;
  return ClubFileKind::kOther;
}

int DataFileOnDisk::Read(int handle) {
  FileOps& ops = CurrentFileOps();
  headerRead = false;
  if (const int e = ops.Size(handle, size); e != 0) return e;
  std::uint8_t head[isam::kDataHeaderBytes] = {};
  std::size_t done = 0;
  if (const int e = ops.ReadAt(handle, 0, head, sizeof head, done); e != 0) return e;
  headerRead = done == sizeof head;
  if (headerRead) header = isam::DecodeDataHeader(head);
  return 0;
}

int DataFileOnDisk::ReadFile(const std::string& name) {
  FileOps& ops = CurrentFileOps();
  int handle = -1;
  if (const int e = ops.OpenExisting(name, false, true, handle); e != 0) return e;
  const int e = Read(handle);
  ops.Close(handle);
  return e;
}

std::int32_t DataFileOnDisk::WholeSlots() const {
  if (!headerRead || header.rec_len < isam::kMinRecLen) return 0;
  const std::int64_t slots = size / header.rec_len - 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(slots, 0, std::numeric_limits<std::int32_t>::max()));
}

bool DataFileOnDisk::CutShort() const {
  if (!headerRead) return true;
  // A header the engine would refuse whatever the size names no slots.
  const std::int64_t named = (static_cast<std::int64_t>(header.num_rec) + 1) * header.rec_len;
  const bool taken = header.rec_len >= isam::kMinRecLen && header.num_keys <= isam::kMaxKeys &&
                     header.num_rec >= 0 && header.number_free >= 0 && named <= isam::kMaxDataFileBytes + 1;
  return taken && size < named;
}

std::int32_t DataFileOnDisk::RecordsLost(std::int32_t live) const {
  if (!headerRead || !CutShort()) return 0;
  const std::int32_t lostSlots = header.num_rec - WholeSlots();
  // A free count beyond the slots tells nothing: every lost slot may have held one.
  if (header.number_free > header.num_rec) return lostSlots;
  return std::clamp(header.num_rec - header.number_free - live, 0, lostSlots);
}

BlockOpened OpenOrCreateBlock(FileBlockPtr& file, const std::string& block, bool create, std::int32_t recLen,
                              int numKeys, const IsamKeyDescr& descr) {
  efiler::OpenFileBlock(file, block);
  if (IsamOK) return BlockOpened::kOpened;
  file = nullptr;
  if (BlockDataFileExists(block)) return BlockOpened::kFailed;
  if (!create) return BlockOpened::kMissing;
  efiler::CreateFileBlock(block, recLen, numKeys, descr);
  if (IsamOK) efiler::OpenFileBlock(file, block);
  if (IsamOK) return BlockOpened::kCreated;
  file = nullptr;
  return BlockOpened::kFailed;
}

EngineStatus EngineStatus::Now() { return {IsamOK, IsamError, IsamDosError, IsamDosFunc, IsamDosFile}; }

void EngineStatus::Restore() const {
  IsamOK = ok;
  IsamError = error;
  IsamDosError = dos_error;
  IsamDosFunc = dos_func;
  IsamDosFile = dos_file;
}

void RefuseCall() { IsamOK = false; }

bool SlotInFile(FileBlockPtr file, std::int32_t n) {
  if (file == nullptr || n < 1) return false;
  const std::int32_t len = efiler::FileLen(file);
  return IsamOK && n < len;
}

bool ReadSlot(FileBlockPtr file, std::int32_t n, std::vector<std::uint8_t>& bytes, std::size_t size) {
  bytes.assign(size, 0);
  efiler::GetRec(file, n, bytes);
  return IsamOK;
}

bool SlotLive(FileBlockPtr file, std::int32_t n, std::size_t size) {
  if (!SlotInFile(file, n)) return false;
  std::vector<std::uint8_t> bytes;
  return ReadSlot(file, n, bytes, size) && coding::GetI32(bytes.data()) == 0;
}

void UndoAdd(FileBlockPtr file, std::int32_t n) {
  const EngineStatus failure = EngineStatus::Now();
  if (n > 0) efiler::DeleteRec(file, n);
  failure.Restore();
}

bool SeekPosition(FileBlockPtr file, FixtRtnTypes mode, std::string& key, std::int32_t& recNr, bool& eof,
                  StateTable& st) {
  eof = true;
  if (file == nullptr) {
    RefuseCall();
    return false;
  }
  const std::int32_t last = efiler::FileLen(file) - 1;
  if (!IsamOK) return false;
  const IsamKeyStr wanted(AnsiToOemText(std::string_view(key).substr(0, isam::kMaxKeyLen)));
  eof = false;
  switch (mode) {
    case FindRtn:
      efiler::FindKey(file, 1, recNr, wanted.view());
      break;
    case NextRtn: {
      IsamKeyStr met;
      efiler::NextKey(file, 1, recNr, met);
      eof = !IsamOK;
      if (IsamOK) key = OemToAnsiText(met.view());
      break;
    }
    case SearchRtn: {
      IsamKeyStr met = wanted;
      efiler::SearchKey(file, 1, recNr, met);
      if (IsamOK) key = OemToAnsiText(met.view());
      break;
    }
    case ClearRtn:
      efiler::ClearKey(file, 1);
      recNr = 0;
      st[state::kRecNr] = 0;
      break;
    default:
      break;  // by record number
  }
  eof = eof || recNr > last;
  const bool found = IsamOK && !eof && recNr >= 1;
  eof = !found;
  return found;
}

void ReportEngineFailure() { MsgTxtAnsi(kMsgStatusLine, efiler::EngineFailureText()); }

void StatusFailure(const MyMsgStrng& before, std::string_view text) {
  const std::string failure = efiler::EngineFailureText();
  MyMsgStrng bare;
  bare.assign(failure);
  if (MsgBuf == before || MsgBuf == bare) MsgTxtAnsi(kMsgStatusLine, std::string(text) + failure);
}

namespace {

// The text that tells a file that did not open, with what to do about it:
// "indexbygg" for what it mends; for a damaged club register the backup copy
// or "skapa nya" (as long as the text holds it), for another damaged file
// the backup copy.
std::string WithRemedy(const std::string& text, std::string_view block, const OpenFailure& why) {
  if (why.rebuildMends) return text + W(", kör \"indexbygg\"!");
  if (!why.damaged) return text;
  if (ClubFileKindOf(block) != ClubFileKind::kRegister) return text + W("; lägg tillbaka säkerhetskopian!");
  for (const char* remedy : {"; lägg tillbaka säkerhetskopian eller välj \"skapa nya\" (flyttar undan filerna, gör "
                             "ett tomt register)",
                             "; lägg tillbaka kopian, \"skapa nya\" flyttar undan och gör ett tomt"}) {
    const std::string told = text + W(remedy);
    if (told.size() <= MyMsgStrng::kCapacity) return told;
  }
  return text + W("; lägg tillbaka säkerhetskopian!");
}

// Whether the last failure is the engine refusing the contents of a data
// file (no system error; a log that could not be replayed is told as such).
bool EngineRefusedDataFile() {
  if (IsamOK || IsamDosError != 0 || IsamError == isamerr::kRepairFailed || IsamDosFile.empty()) return false;
  const std::string leaf = Leaf(IsamDosFile);
  const std::size_t dot = leaf.rfind('.');
  return dot != std::string::npos && UpStr(std::string_view(leaf).substr(dot)) == ".DAT";
}

// The record length the rebuild reads the records of a club file (named
// with its extension) at; 0 for the files it does not rebuild.
std::size_t RebuiltRecordLength(const std::string& file) {
  const ClubFileKind kind = ClubFileKindOf(file.substr(0, file.rfind('.')));
  if (kind == ClubFileKind::kMembers) return MedlRec::kSize;
  if (kind == ClubFileKind::kCompetitions) return AnmRec::kSize;
  return 0;
}

}  // namespace

OpenFailure OpenFailure::OfEngine() {
  DataFileOnDisk disk;
  if (EngineRefusedDataFile() && disk.ReadFile(IsamDosFile) == 0) {
    const std::size_t recLen = RebuiltRecordLength(IsamDosFile);
    // The rebuild reads the whole slots of a data file whose header is of its kind.
    const bool readable = recLen != 0 && disk.headerRead && disk.header.rec_len == static_cast<std::int32_t>(recLen);
    return {disk.CutShort() ? W("Datafilen är avkortad") : W("Datafilen är skadad"), "", readable, true};
  }
  // Without a system error the engine found the files themselves wrong.
  const bool damaged = !IsamOK && IsamDosError == 0;
  bool mends = efiler::EngineFailedOnIndex();
  if (damaged && IsamError == isamerr::kRepairFailed && !IsamDosFile.empty()) {
    // A log whose before-images cannot be put back: the rebuild reads the
    // records from the data file and makes the files afresh.
    mends = RebuiltRecordLength(IsamDosFile) != 0;
  }
  return {efiler::EngineErrorText(), efiler::EngineFailureReason(), mends, damaged};
}

std::string EngineFailureWords() {
  if (!EngineRefusedDataFile()) return efiler::EngineFailureText();
  const OpenFailure why = OpenFailure::OfEngine();
  return why.words + (why.reason.empty() ? efiler::FailureReason(0, Leaf(IsamDosFile)) : why.reason);
}

void ReportFileFailure(std::string_view block, const OpenFailure& why) {
  MessageWithText(kMsgStatusLine, WithRemedy(why.words + " \"" + std::string(block) + "\"" + why.reason, block, why));
}

bool OpenFoundNoFile(std::string_view block) {
  const bool nothingThere = IsamError == isamerr::kFileNotFound || IsamError == isamerr::kPathNotFound;
  return nothingThere && !BlockDataFileExists(block);
}

std::string ExistingFileNames(std::string_view block) {
  const BlockFileNames names = BlockNamesOnDisk(block);
  std::string list;
  for (const std::string& file : {names.data, names.index, names.log}) {
    if (!FileFound(file) || list.find("\"" + Leaf(file) + "\"") != std::string::npos) continue;
    if (!list.empty()) list += ' ';
    list += "\"" + Leaf(file) + "\"";
  }
  return list;
}

std::int32_t LiveRecordsOf(const std::string& block) {
  FileBlockPtr file = nullptr;
  efiler::OpenFileBlock(file, block);
  if (!IsamOK) return -1;
  const std::int32_t used = efiler::UsedRecs(file);
  efiler::CloseFileBlock(file);
  return used;
}

std::string AsideFolder() {
  for (int n = 1;; ++n) {
    const std::string leaf = "undan" + std::to_string(n);
    const std::string path = DataBlockName(leaf);
    if (!DirFound(path) && !FileFound(path)) return leaf;
  }
}

bool KeepBlocksAside(const std::vector<std::string>& blocks, const std::string& leaf) {
  FileOps& ops = CurrentFileOps();
  const std::string folder = DataBlockName(leaf);
  struct Moved {
    std::string from;
    std::string to;
  };
  std::vector<Moved> moved;
  auto fail = [&](const std::string& file, int e) {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) ops.Rename(it->to, it->from);
    ops.SyncFolder(Konfig.DataDir.str());
    MessageWithText(kMsgInfoBox, "Kan ej flytta \"" + Leaf(file) + "\" till \"" + leaf + "\"" +
                                     efiler::FailureReason(e, "") + W(", inget är ändrat"));
    return false;
  };
  bool made = false;
  for (const std::string& block : blocks) {
    const BlockFileNames names = BlockNamesOnDisk(block);
    for (const std::string* file : {&names.data, &names.index, &names.log}) {
      if (!FileFound(*file)) continue;
      if (!made && !MakeFolders(folder)) return fail(*file, WinErrorFromErrno(errno));
      made = true;
      const std::string to = folder + "/" + Leaf(*file);
      if (const int e = ops.Rename(*file, to); e != 0) return fail(*file, e);
      moved.push_back({*file, to});
    }
  }
  if (!made) return true;
  const int e = ops.SyncFolder(folder);
  if (e == 0 && ops.SyncFolder(Konfig.DataDir.str()) == 0) return true;
  return fail(moved.back().from, e != 0 ? e : winerr::kGenFailure);
}

std::string KeptAsideText(const std::string& leaf) {
  return "De gamla filerna flyttade till \"" + leaf + "\" i databiblioteket";
}

void ReportDamagedFile(std::string_view block, const OpenFailure& why) {
  const std::string file = Leaf(BlockNamesOnDisk(block).data);
  MessageWithText(kMsgInfoBox,
                  WithRemedy(ErrorText(kTextCannotOpenDataFile) + " \"" + file + "\" " + why.words + why.reason, block, why));
}

namespace {

// Calls `hit` with the record number of every entry of key 1 under exactly
// this text, in key order, until it answers true; true when it did. A text
// that is not there is no failure.
template <class Hit>
bool AnyEntryUnder(FileBlockPtr file, std::string_view text, Hit hit) {
  if (file == nullptr) return false;
  const IsamKeyStr wanted(text.substr(0, isam::kMaxKeyLen));
  std::int32_t ref = 0;
  efiler::FindKey(file, 1, ref, wanted.view());
  while (IsamOK) {
    if (hit(ref)) return true;
    IsamKeyStr met;
    efiler::NextKey(file, 1, ref, met);
    if (IsamOK && met.view() != wanted.view()) break;
  }
  if (!IsamOK && (IsamError == isamerr::kKeyNotFound || IsamError == isamerr::kNoNextKey)) IsamOK = true;
  return false;
}

}  // namespace

bool KeyEntryHeld(FileBlockPtr file, std::string_view text, std::int32_t ref) {
  return AnyEntryUnder(file, text, [ref](std::int32_t r) { return r == ref; });
}

bool KeyHeldElsewhere(FileBlockPtr file, std::string_view text, std::int32_t ref) {
  return AnyEntryUnder(file, text, [ref](std::int32_t r) { return r != ref; });
}

bool PutBackTakenOut(FileBlockPtr file, std::int32_t recNr, std::span<const std::uint8_t> record,
                     std::string_view key, bool rewrite) {
  const EngineStatus failure = EngineStatus::Now();
  const bool live = SlotLive(file, recNr, record.size());
  if (live) {
    if (rewrite) efiler::PutRec(file, recNr, record);
    efiler::AddKey(file, 1, recNr, key);
  }
  failure.Restore();
  return live;
}

namespace {

enum class StoreOutcome { kStored, kRefused, kFull, kFailed };

// A new record: the linked record first, then the record, its key at once,
// and last its own number in it.
template <class Rec>
StoreOutcome AddInStoredCodePage(const KeyedLayer<Rec>& kind, std::int32_t& recNr) {
  const std::int32_t used = efiler::UsedRecs(kind.file);
  const bool full = IsamOK && used >= kind.maxRecs;
  recNr = 0;
  kind.state[state::kRecNr] = 0;
  if (!IsamOK || full) {
    if (full) RefuseCall();
    return full ? StoreOutcome::kFull : StoreOutcome::kFailed;
  }
  kind.cur.DataStatus = 0;
  if (!kind.prepare()) return StoreOutcome::kFailed;
  std::int32_t added = 0;
  bool ok = AddRecord(kind.file, added, kind.cur);
  if (ok) {
    efiler::AddKey(kind.file, 1, added, kind.key(kind.cur));
    ok = IsamOK;
    if (!ok) UndoAdd(kind.file, added);
  }
  if (ok) {
    kind.cur.iLnr = static_cast<decltype(kind.cur.iLnr)>(added);
    ok = WriteRecord(kind.file, added, kind.cur);
    if (!ok) {
      const EngineStatus failure = EngineStatus::Now();
      efiler::DeleteKey(kind.file, 1, added, kind.key(kind.cur));
      failure.Restore();
      UndoAdd(kind.file, added);
    }
  }
  if (!ok) {
    kind.undo();
    return StoreOutcome::kFailed;
  }
  recNr = added;
  kind.state[state::kRecNr] = recNr;
  kind.state[state::kChanged] = 1;
  kind.stored();
  return StoreOutcome::kStored;
}

// A rewrite of live record recNr: the new key goes in before the record is
// written and the old one out after it, so that the record is found under
// one of them whenever the process stops. A key already there (an unchanged
// one, or one put in by an earlier rewrite cut off) is not added again.
// takenOut: the old key was taken out (and uncounted) before. written: the
// write may have reached the record's slot.
template <class Rec>
StoreOutcome RewriteInStoredCodePage(const KeyedLayer<Rec>& kind, std::int32_t recNr, bool takenOut,
                                     bool& written) {
  Rec stored;
  if (kind.cur.DataStatus != 0 || !SlotInFile(kind.file, recNr) || !ReadRecord(kind.file, recNr, stored) ||
      stored.DataStatus != 0) {
    if (IsamOK) RefuseCall();
    return StoreOutcome::kRefused;
  }
  if (!kind.prepare()) return StoreOutcome::kFailed;
  const std::string oldKey(kind.key(stored));
  const std::string newKey(kind.key(kind.cur));
  const bool oldHeld = !takenOut && KeyEntryHeld(kind.file, oldKey, recNr);
  const bool newHeld = newKey == oldKey ? oldHeld : IsamOK && KeyEntryHeld(kind.file, newKey, recNr);
  bool ok = IsamOK;
  bool newAdded = false;
  if (ok && !newHeld) {
    efiler::AddKey(kind.file, 1, recNr, newKey);
    ok = newAdded = IsamOK;
  }
  if (ok) {
    written = true;
    ok = WriteRecord(kind.file, recNr, kind.cur);
  }
  if (ok && oldHeld && newKey != oldKey) {
    efiler::DeleteKey(kind.file, 1, recNr, oldKey);
    ok = IsamOK;
  }
  if (!ok) {
    // The record as it was, under its old key (an added key that is the
    // old one names the old record too and stays).
    const EngineStatus failure = EngineStatus::Now();
    if (written) WriteRecord(kind.file, recNr, stored);
    if (newAdded && newKey != oldKey) efiler::DeleteKey(kind.file, 1, recNr, newKey);
    failure.Restore();
    kind.undo();
    return StoreOutcome::kFailed;
  }
  if (!takenOut) kind.uncount(stored);
  kind.stored();
  return StoreOutcome::kStored;
}

}  // namespace

template <class Rec>
void StoreKeyed(const KeyedLayer<Rec>& kind, const TakenOutKey<Rec>& taken, bool isNew, std::int32_t& recNr) {
  const bool rewritingTakenOut = !isNew && taken.Holds(kind.file, recNr);
  if (!kind.open) {
    RefuseCall();
    if (isNew) recNr = 0;
    return;
  }
  bool written = false;
  StoreOutcome outcome = StoreOutcome::kFailed;
  {
    const StoredCodePage<Rec> codePage(kind.cur, kind.toStored, kind.toAnsi);
    outcome = isNew ? AddInStoredCodePage(kind, recNr)
                    : RewriteInStoredCodePage(kind, recNr, rewritingTakenOut, written);
  }
  if (outcome == StoreOutcome::kStored) {
    kind.cache(recNr);
    return;
  }
  if (outcome == StoreOutcome::kFull)
    MessageWithText(kMsgStatusLine, "Maxantalet [" + IntStr(kind.maxRecs + 1, 4) + "] uppn\x86tt. Kan ej addera!");
  if (rewritingTakenOut) kind.putBack(taken, written);
  if (outcome == StoreOutcome::kFailed && kind.reportFailure) ReportEngineFailure();
}

template <class Rec>
bool SeekKeyed(const KeyedLayer<Rec>& kind, FixtRtnTypes mode, std::string& key, std::int32_t& recNr, bool& eof,
               std::vector<std::uint8_t>& bytes) {
  if (!SeekPosition(kind.file, mode, key, recNr, eof, kind.state)) return false;
  if (!ReadSlot(kind.file, recNr, bytes, Rec::kSize)) return false;
  kind.cur = Rec::Decode(bytes.data());
  kind.toAnsi(kind.cur);
  if (kind.cur.DataStatus != 0) return false;
  kind.state[state::kRecNr] = recNr;
  return true;
}

template <class Rec>
bool TakeOutKeyed(const KeyedLayer<Rec>& kind, FixtRtnTypes mode, std::string_view key, std::int32_t& recNr,
                  Rec& rec) {
  if (!kind.open) {
    RefuseCall();
    return false;
  }
  if (mode == FindRtn) {
    std::int32_t ref = 0;
    efiler::FindKey(kind.file, 1, ref, AnsiToOemText(key.substr(0, isam::kMaxKeyLen)));
    recNr = IsamOK ? ref : 0;
  }
  if (!SlotInFile(kind.file, recNr) || !ReadRecord(kind.file, recNr, rec) || rec.DataStatus != 0) {
    RefuseCall();  // a free slot has no key and no record to delete
    return false;
  }
  kind.cur = rec;
  efiler::DeleteKey(kind.file, 1, recNr, kind.key(kind.cur));
  kind.toAnsi(kind.cur);
  // A key that stays would lead to a freed slot, or be added a second time:
  // the record stays as it is. A key that is not there is out already.
  if (!IsamOK && IsamError != isamerr::kDeleteKeyNotFound) return false;
  IsamOK = true;
  return true;
}

template <class Rec>
bool DeleteTakenOut(const KeyedLayer<Rec>& kind, std::int32_t recNr, const Rec& rec, std::string_view what) {
  efiler::DeleteRec(kind.file, recNr);
  std::vector<std::uint8_t> bytes(Rec::kSize);
  rec.Encode(bytes.data());
  if (!IsamOK && PutBackTakenOut(kind.file, recNr, bytes, kind.key(rec), false)) return false;
  kind.state[state::kRecNr] = 0;
  kind.state[state::kChanged] = 1;
  if (IsamOK)
    MessageWithText(kMsgStatusLine, std::string(what) + " \"" + std::string(kind.key(kind.cur)) + "\", raderad...");
  return true;
}

template void StoreKeyed(const KeyedLayer<MedlRec>&, const TakenOutKey<MedlRec>&, bool, std::int32_t&);
template void StoreKeyed(const KeyedLayer<AnmRec>&, const TakenOutKey<AnmRec>&, bool, std::int32_t&);
template bool SeekKeyed(const KeyedLayer<MedlRec>&, FixtRtnTypes, std::string&, std::int32_t&, bool&,
                        std::vector<std::uint8_t>&);
template bool SeekKeyed(const KeyedLayer<AnmRec>&, FixtRtnTypes, std::string&, std::int32_t&, bool&,
                        std::vector<std::uint8_t>&);
template bool TakeOutKeyed(const KeyedLayer<MedlRec>&, FixtRtnTypes, std::string_view, std::int32_t&, MedlRec&);
template bool TakeOutKeyed(const KeyedLayer<AnmRec>&, FixtRtnTypes, std::string_view, std::int32_t&, AnmRec&);
template bool DeleteTakenOut(const KeyedLayer<MedlRec>&, std::int32_t, const MedlRec&, std::string_view);
template bool DeleteTakenOut(const KeyedLayer<AnmRec>&, std::int32_t, const AnmRec&, std::string_view);

}  // namespace medl
