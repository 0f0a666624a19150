#include "model/gufileio.h"

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/isamname.h"
#include "base/msgnumbers.h"
#include "isam/isamerrors.h"
#include "model/gudefaults.h"

namespace medl {

std::string DataBlockName(std::string_view name) {
  std::string folder = Konfig.DataDir.str();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + std::string(name);
}

bool BlockDataFileExists(std::string_view block) { return FileFound(BlockNamesOnDisk(block).data); }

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

std::string RebuildHint(const OpenFailure& why) { return why.rebuildMends ? W(", kör \"indexbygg\"!") : ""; }

}  // namespace

OpenFailure OpenFailure::OfEngine() {
  return {efiler::EngineErrorText(), efiler::EngineFailureReason(), efiler::EngineFailedOnIndex()};
}

void ReportFileFailure(std::string_view block, const OpenFailure& why) {
  MessageWithText(kMsgStatusLine, why.words + " \"" + std::string(block) + "\"" + why.reason + RebuildHint(why));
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

void ReportDamagedFile(std::string_view block, const OpenFailure& why) {
  MessageWithText(kMsgInfoBox, ErrorText(kTextCannotOpenDataFile) + " \"" + Leaf(BlockNamesOnDisk(block).data) + "\" " +
                                   why.words + why.reason + RebuildHint(why));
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
