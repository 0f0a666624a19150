/*
 * Implements the keyed record file on top of the efiler engine. A record is live when its leading
 * 32-bit word is 0. One unique index of 30 characters holds each record's key, which the key_of_
 * function given at construction computes from the record bytes. Each engine call reports through
 * IsamOK, and the methods chain their steps on it. Store and Delete keep the index and the records
 * in step, and Store undoes its partial work when a step fails.
 */
#include "forms/labels/ekeyedfile.h"

#include "base/coding.h"
#include "model/gubuffers.h"
#include "model/gufileio.h"

namespace medl {

namespace {

constexpr int kKeyLen = 30;

IsamKeyDescr OneUniqueKey() {
  IsamKeyDescr descr;
  descr.Set(1, kKeyLen, false);
  return descr;
}

}  // namespace

bool KeyedFile::Open(const std::string& block) {
  // Any open block is closed first, so one KeyedFile holds at most one block.
  Close();
  const BlockOpened opened =
      OpenOrCreateBlock(file_, block, true, static_cast<std::int32_t>(rec_len_), 1, OneUniqueKey());
  return opened == BlockOpened::kOpened || opened == BlockOpened::kCreated;
}

void KeyedFile::Close() {
  if (file_ != nullptr) efiler::CloseFileBlock(file_);
  file_ = nullptr;
}

std::int32_t KeyedFile::Used() {
  if (file_ == nullptr) {
    RefuseCall();
    return 0;
  }
  return efiler::UsedRecs(file_);
}

bool KeyedFile::KeyExists(std::string_view key, std::int32_t own) {
  if (file_ == nullptr) return false;
  return KeyHeldElsewhere(file_, key, own);
}

bool KeyedFile::ReadLive(std::int32_t ref, Record& rec) {
  // A slot outside the file, a failed read or a non-zero leading word (a free slot) all give
  // false.
  if (!SlotInFile(file_, ref) || !ReadSlot(file_, ref, rec, rec_len_)) return false;
  return coding::GetI32(rec.data()) == 0;
}

void KeyedFile::Seek(FixtRtnTypes mode, std::string_view key, std::int32_t& ref, bool& found, bool& fileEnd,
                     Record& rec) {
  found = false;
  std::string text(key);
  StateTable unused{};
  // When positioning fails, found stays false and fileEnd keeps what SeekPosition set.
  if (!SeekPosition(file_, mode, text, ref, fileEnd, unused)) return;
  if (!ReadSlot(file_, ref, rec, rec_len_)) {
    rec.clear();
    fileEnd = true;
    return;
  }
  // A free slot read at ref counts as not found and ends the walk.
  found = coding::GetI32(rec.data()) == 0;
  fileEnd = !found;
}

void KeyedFile::Store(bool isNew, std::int32_t& ref, Record rec) {
  // A closed file or a record of the wrong size changes nothing, except that a new store gets ref
  // 0.
  if (file_ == nullptr || rec.size() != rec_len_) {
    RefuseCall();
    if (isNew) ref = 0;
    return;
  }
  const std::string key = key_of_(rec);
  if (isNew) {
    // The leading word is forced to 0 so the added record is live, whatever the buffer held.
    coding::PutI32(rec.data(), 0);
    std::int32_t added = 0;
    efiler::AddRec(file_, added, rec);
    if (!IsamOK) {
      ref = 0;
      return;
    }
    efiler::AddKey(file_, 1, added, key);
    if (!IsamOK) {
      // The key was refused (for example one that is already held), so the just-added record is
      // removed again and no record is left without a key.
      UndoAdd(file_, added);
      ref = 0;
      return;
    }
    ref = added;
    return;
  }
  Record old;
  if (!ReadLive(ref, old)) {
    RefuseCall();
    return;
  }
  // The new key in before the record is written, the old one out after it:
  // the record is found under one of them whenever the process stops. The
  // key is unique: another record's key refuses the rewrite at once.
  const std::string oldKey = key_of_(old);
  // When the key is unchanged both checks would be the same, so the second one is skipped.
  const bool oldHeld = KeyEntryHeld(file_, oldKey, ref);
  const bool newHeld = key == oldKey ? oldHeld : IsamOK && KeyEntryHeld(file_, key, ref);
  bool newAdded = false;
  if (IsamOK && !newHeld) {
    efiler::AddKey(file_, 1, ref, key);
    newAdded = IsamOK;
  }
  bool written = false;
  if (IsamOK) {
    written = true;
    efiler::PutRec(file_, ref, rec);
  }
  // The old key is taken out only after the new bytes are written, and only when it differs from
  // the new key.
  if (IsamOK && oldHeld && key != oldKey) efiler::DeleteKey(file_, 1, ref, oldKey);
  if (IsamOK) return;
  // The record as it was, under its old key (also when a delete without
  // the record took it out before), whatever the failure reached.
  const EngineStatus failure = EngineStatus::Now();
  if (written) efiler::PutRec(file_, ref, old);
  if (newAdded && key != oldKey) efiler::DeleteKey(file_, 1, ref, key);
  // The old key is added back when it was not in the index at the start, unless the new key is the
  // same and this call added it. Example: old key "A" missing and new key "B" added, then the
  // write fails: "B" is deleted and "A" is added.
  if (!oldHeld && !(newAdded && key == oldKey)) efiler::AddKey(file_, 1, ref, oldKey);
  failure.Restore();
}

void KeyedFile::Put(std::int32_t ref, const Record& rec) {
  Record old;
  if (file_ == nullptr || rec.size() != rec_len_ || !ReadLive(ref, old)) {
    RefuseCall();
    return;
  }
  efiler::PutRec(file_, ref, rec);
}

bool KeyedFile::Delete(FixtRtnTypes mode, std::string_view key, std::int32_t ref, bool deleteRecord, Record& rec) {
  rec.clear();
  if (file_ == nullptr) {
    RefuseCall();
    return false;
  }
  if (mode == FindRtn) {
    std::int32_t found = 0;
    // FindRtn looks the record up by the key cut to 30 characters; a failed find gives ref 0.
    efiler::FindKey(file_, 1, found, key.substr(0, kKeyLen));
    ref = IsamOK ? found : 0;
  }
  if (!ReadLive(ref, rec)) {
    // The refusal is only raised while the engine is still OK, so a failed find keeps its own
    // status.
    if (IsamOK) RefuseCall();
    return false;
  }
  // The key taken out is computed from the stored record, not taken from the key argument.
  efiler::DeleteKey(file_, 1, ref, key_of_(rec));
  // Without deleteRecord the result is false, even though the key was removed.
  if (!IsamOK || !deleteRecord) return false;
  efiler::DeleteRec(file_, ref);
  return IsamOK;
}

}  // namespace medl
