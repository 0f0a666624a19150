#include "isam/datafile.h"

#include <limits>
#include <vector>

#include "isam/btlog.h"
#include "isam/isamerrors.h"
#include "isam/reccache.h"

namespace medl::isam {

using namespace coding;

namespace {

bool BufferFits(const FileBlock& b, std::size_t size) {
  if (size == static_cast<std::size_t>(b.dh.rec_len)) return true;
  IsamSetError(isamerr::kBadBuffer);
  return false;
}

// Ends a changing call in save mode: commit on success; on failure put
// everything back and report `repaired` when that worked.
void FinishCall(FileBlock& b, bool ok, int repaired) {
  if (!b.save_mode) return;
  if (ok) {
    if (!CommitCall(b)) ok = false;
  }
  if (!ok) IsamSetError(RepairCall(b) ? repaired : isamerr::kRepairFailed);
  EndCall(b);
}

// True when slot `ref` holds a live record (status word 0); a free or
// dead slot is refused with 10135.
bool SlotIsLive(FileBlock& b, std::int32_t ref) {
  std::uint8_t word[4];
  if (!ReadData(b, b.SlotPos(ref), 4, word)) return false;
  if (GetI32(word) == 0) return true;
  IsamSetError(isamerr::kRefOutOfRange);
  return false;
}

}  // namespace

bool MarkModified(FileBlock& b) {
  if (b.modified) return true;
  b.modified = true;
  if (b.save_mode) return true;
  const std::uint8_t one = 1;
  return WriteData(b, kBeingModifiedOffset, 1, &one);
}

void DataAddRec(FileBlock& b, std::int32_t& ref, std::span<const std::uint8_t> rec) {
  if (!FinishFailedRepair(b)) return;
  if (!BufferFits(b, rec.size())) return;
  DataHeader& h = b.dh;
  const std::int64_t rec_len = h.rec_len;
  // The slot and the link that leaves the chain, found before anything changes.
  std::int32_t slot = 0;
  std::int32_t link = kLinkHeaderOnly;
  bool from_chain = false;
  std::vector<std::uint8_t>& old_slot = b.scratch;
  if (h.first_free == -1) {
    if (h.num_rec == std::numeric_limits<std::int32_t>::max() ||
        (static_cast<std::int64_t>(h.num_rec) + 2) * rec_len > kMaxDataFileBytes + 1) {
      IsamSetError(isamerr::kGeneral);
      return;
    }
    slot = h.num_rec + 1;
  } else if (h.first_free >= 1 && h.first_free <= h.num_rec) {
    // The whole old slot is kept in save mode, so that a failed write can be
    // undone byte for byte; the chain link is its first four bytes.
    const std::size_t want = b.save_mode ? static_cast<std::size_t>(rec_len) : 4;
    old_slot.resize(want);
    if (!ReadData(b, b.SlotPos(h.first_free), want, old_slot.data())) return;
    link = GetI32(old_slot.data());
    if (link == 0 || link < -1 || link > h.num_rec) {
      IsamSetError(isamerr::kBadChainLink);
      return;
    }
    slot = h.first_free;
    from_chain = true;
  } else {
    IsamSetError(isamerr::kBadChainLink);
    return;
  }

  if (!MarkModified(b)) return;
  BeginCall(b, 0);
  b.data_header_dirty = true;
  if (from_chain) {
    h.first_free = link;
    h.number_free -= 1;
  } else {
    h.num_rec = slot;
  }

  bool ok = true;
  if (b.save_mode) {
    LogDataHeader(b, from_chain ? link : kLinkHeaderOnly);
    if (from_chain) KeepDataBytes(b, b.SlotPos(slot), old_slot.data(), old_slot.size());
    ok = FlushLogIfPending(b);
  }
  if (ok) ok = WriteData(b, b.SlotPos(slot), rec.size(), rec.data());
  if (!ok) {
    // Give the slot up again.
    if (from_chain) {
      h.first_free = slot;
      h.number_free += 1;
    } else {
      h.num_rec = slot - 1;
    }
  } else if (b.save_mode) {
    ok = WriteDataHeader(b, false) && FileFlush(b.data);
  }
  FinishCall(b, ok, isamerr::kAddRecRepaired);
  if (IsamOK) ref = slot;
}

void DataGetRec(FileBlock& b, std::int32_t ref, std::span<std::uint8_t> rec) {
  if (!BufferFits(b, rec.size())) return;
  if (ref < 0) {
    IsamSetError(isamerr::kRefOutOfRange);
    return;
  }
  ReadData(b, b.SlotPos(ref), rec.size(), rec.data());
}

void DataPutRec(FileBlock& b, std::int32_t ref, std::span<const std::uint8_t> rec) {
  if (!FinishFailedRepair(b)) return;
  if (ref == 0) {
    IsamSetError(isamerr::kRefZero);
    return;
  }
  // A reference past the last slot would write an orphan slot that the next
  // add overwrites.
  if (ref < 1 || ref > b.dh.num_rec) {
    IsamSetError(isamerr::kRefOutOfRange);
    return;
  }
  if (!BufferFits(b, rec.size())) return;
  // A free slot's first four bytes are its chain link: writing over them
  // would break the chain, and the next add would hand the slot out again.
  if (!SlotIsLive(b, ref)) return;
  if (!WriteData(b, b.SlotPos(ref), rec.size(), rec.data())) return;
  if (b.save_mode) FileFlush(b.data);
}

void DataDeleteRec(FileBlock& b, std::int32_t ref) {
  if (!FinishFailedRepair(b)) return;
  DataHeader& h = b.dh;
  if (ref < 1 || ref > h.num_rec) {
    IsamSetError(isamerr::kRefOutOfRange);
    return;
  }
  // Only a live slot may go on the chain: a free slot put on it twice would
  // give two later records the same slot.
  if (!SlotIsLive(b, ref)) return;
  if (!MarkModified(b)) return;
  BeginCall(b, 0);
  b.data_header_dirty = true;
  bool ok = true;
  if (b.save_mode) {
    // Replay first puts the status word 0 back, then the header.
    static constexpr std::uint8_t kLiveWord[4] = {0, 0, 0, 0};
    LogDataSlotRestore(b, ref, 0);
    LogDataHeader(b, kLinkHeaderOnly);
    KeepDataBytes(b, b.SlotPos(ref), kLiveWord, 4);
    ok = FlushLogIfPending(b);
  }
  if (ok) {
    std::uint8_t link[4];
    PutI32(link, h.first_free);
    ok = WriteData(b, b.SlotPos(ref), 4, link);
    if (ok) {
      h.first_free = ref;
      h.number_free += 1;
    }
  }
  if (ok && b.save_mode) ok = WriteDataHeader(b, false) && FileFlush(b.data);
  FinishCall(b, ok, isamerr::kDeleteRecRepaired);
}

}  // namespace medl::isam
