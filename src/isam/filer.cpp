#include "isam/filer.h"

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <new>

#include "base/fileops.h"
#include "base/isamname.h"
#include "isam/btlock.h"
#include "isam/btlog.h"
#include "isam/btree.h"
#include "isam/btsearch.h"
#include "isam/datafile.h"
#include "isam/engine.h"
#include "isam/isamerrors.h"

namespace medl::isam {

using namespace coding;

constinit EngineState g_engine;

namespace {

constexpr int kMinBuffers = 8;

bool Refuse(int number) {
  IsamSetError(number);
  return false;
}

// A file whose contents the open cannot take: refused, naming the file.
bool RefuseDamaged(int number, const IsamFile& file) {
  IsamSetDamage(number, file.name);
  return false;
}

// After a failed read of headers: a file too short to hold them is named.
bool ShortFileNamed(const IsamFile& file) {
  if (IsamError == isamerr::kShortRead) IsamSetDamage(isamerr::kShortRead, file.name);
  return false;
}

bool Started() { return Engine().started || Refuse(isamerr::kNotStarted); }

// The entry check of every block operation. The pointer is looked up among
// the open blocks before anything is read through it.
bool Enter(FileBlock* b, bool changing = false, int key = -1) {
  IsamResetStatus();
  if (!Started()) return false;
  if (!IsOpenBlock(b) || b->tag != kBlockTag) return Refuse(isamerr::kBadBlock);
  if (changing && b->read_only) return Refuse(isamerr::kReadOnly);
  if (key != -1 && (key < 1 || key > b->num_keys)) return Refuse(isamerr::kBadKeyNumber);
  return true;
}

void Unlist(FileBlock* b) {
  auto& open = Engine().open_blocks;
  open.erase(std::remove(open.begin(), open.end(), b), open.end());
  if (Engine().checked_block == b) Engine().checked_block = nullptr;
}

// Closes the files of a block that are open (errors are noted, not reported
// until the end).
bool CloseFiles(FileBlock& b) {
  bool ok = true;
  if (b.log.is_open()) ok = FileClose(b.log) && ok;
  if (b.index.is_open()) ok = FileClose(b.index) && ok;
  if (b.data.is_open()) ok = FileClose(b.data) && ok;
  return ok;
}

// Reads and checks the headers of the data and index files.
bool ReadHeaders(FileBlock& b) {
  std::uint8_t h[kDataHeaderBytes];
  if (!FileRead(b.data, 0, kDataHeaderBytes, h)) return ShortFileNamed(b.data);
  if (!FileSize(b.data, b.data_size)) return false;
  b.dh = DecodeDataHeader(h);
  if (b.dh.num_keys > kMaxKeys) return RefuseDamaged(isamerr::kHeaderTooManyKeys, b.data);
  if (b.dh.rec_len < kMinRecLen) return RefuseDamaged(isamerr::kRecLenTooSmall, b.data);
  // Slots past the reach of the file's 32-bit offsets are damage.
  if (b.dh.num_rec < 0 || b.dh.number_free < 0 ||
      (static_cast<std::int64_t>(b.dh.num_rec) + 1) * b.dh.rec_len > kMaxDataFileBytes + 1) {
    return RefuseDamaged(isamerr::kDamaged, b.data);
  }
  if (h[kBeingModifiedOffset] != 0) return Refuse(isamerr::kIndexOpenOrModified);
  b.num_keys = b.dh.num_keys;
  try {
    b.keys.assign(static_cast<std::size_t>(b.num_keys) + 1, KeyDesc{});
  } catch (const std::bad_alloc&) {
    return Refuse(isamerr::kNoMemoryForKeys);
  }
  return true;
}

bool ReadKeyHeaders(FileBlock& b) {
  if (!FileSize(b.index, b.index_size)) return false;
  std::int64_t offset = 0;
  b.rows = 0;
  for (int k = 1; k <= b.num_keys; ++k) {
    std::uint8_t raw[kKeyHeaderBytes];
    if (!FileRead(b.index, offset, kKeyHeaderBytes, raw)) return ShortFileNamed(b.index);
    KeyDesc& kd = b.keys[k];
    kd.h = DecodeKeyHeader(raw);
    // Pages of another size than 62 items would overrun the next key's.
    if (kd.h.items_per_page != kItemsPerPage) return RefuseDamaged(isamerr::kBadItemsPerPage, b.index);
    const std::int64_t pb = kd.h.page_bytes;
    if (pb < kPageHead || (pb - kPageHead) % kItemsPerPage != 0) return RefuseDamaged(isamerr::kBadPageSize, b.index);
    const std::int64_t key_len = (pb - kPageHead) / kItemsPerPage - kItemHead;
    if (key_len < 1 || key_len > kMaxKeyLen) return RefuseDamaged(isamerr::kBadHeaderKeyLength, b.index);
    if (kd.h.num_pages < 0 || kd.h.root < 0 || kd.h.root > kd.h.num_pages || kd.h.number_free < 0 ||
        kd.h.key_count < 0) {
      return RefuseDamaged(isamerr::kDamaged, b.index);
    }
    kd.key_len = static_cast<int>(key_len);
    kd.item_size = kd.key_len + kItemHead;
    kd.row_offset = offset;
    kd.depth = 0;
    kd.position_valid = false;
    offset += pb;
    b.rows = std::max(b.rows, kd.h.num_pages);
  }
  b.row_size = offset;
  return true;
}

// A file shorter than the slots or pages its headers name has lost part of
// itself (a longer one is what an interrupted call may leave, and is fine).
bool FilesHoldTheirHeaders(const FileBlock& b) {
  const bool data_whole = b.data_size >= (static_cast<std::int64_t>(b.dh.num_rec) + 1) * b.dh.rec_len;
  const bool index_whole = b.num_keys == 0 || b.index_size >= (static_cast<std::int64_t>(b.rows) + 1) * b.row_size;
  if (!data_whole) return RefuseDamaged(isamerr::kDamaged, b.data);
  return index_whole || RefuseDamaged(isamerr::kDamaged, b.index);
}

bool CloseBlock(FileBlock*& block) {
  FileBlock& b = *block;
  if (!b.save_mode && !b.read_only && b.modified) {
    if (!Cache().FlushBlock(b, true)) return false;
    for (int k = 1; k <= b.num_keys; ++k) {
      if (b.keys[k].header_dirty && !WriteKeyHeader(b, k)) return false;
    }
    if (!WriteDataHeader(b, false)) return false;
  }
  Cache().DropBlock(b);
  Engine().records.DropBlock(b);
  const bool ok = CloseFiles(b);
  Unlist(block);
  b.tag = 0;
  delete block;
  block = nullptr;
  return ok || Refuse(isamerr::kCloseFailed);
}

// Runs the body of a block operation. Running out of memory part way fails
// the call as a file error does: a changing call in save mode puts back
// everything it changed and reports `repaired` (10180 when that fails);
// any other call reports 10140. No exception leaves the engine.
template <typename Body>
void Guarded(FileBlock& b, int repaired, Body body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    IsamSetError(isamerr::kGeneral);
    if (b.save_mode && b.journal.active) {
      bool put_back = false;
      try {
        put_back = RepairCall(b);
      } catch (const std::bad_alloc&) {
      }
      EndCall(b);
      IsamSetError(put_back ? repaired : isamerr::kRepairFailed);
    }
  }
}

}  // namespace

bool IsOpenBlock(const FileBlock* block) {
  if (!block) return false;
  EngineState& e = Engine();
  if (block == e.checked_block) return true;
  if (std::find(e.open_blocks.begin(), e.open_blocks.end(), block) == e.open_blocks.end()) return false;
  e.checked_block = block;
  return true;
}

int NumberOfKeys(FileBlockPtr block) { return IsOpenBlock(block) ? block->num_keys : 0; }

int InitIsam(int network_mode, int buffers) {
  IsamResetStatus();
  EngineState& e = Engine();
  if (e.started) return Refuse(isamerr::kAlreadyStarted), 0;
  if (buffers < kMinBuffers) return Refuse(isamerr::kTooFewBuffersAsked), 0;
  e.open_blocks.clear();
  e.checked_block = nullptr;
  // Mode 0 takes locks that always succeed, mode 2 real byte-range locks.
  if (!Locks().Start(network_mode)) return Refuse(isamerr::kBadNetworkMode), 0;
  e.network_mode = network_mode;
  // Memory that runs out part way fails the start as too few buffers do.
  int n = 0;
  try {
    n = e.cache.Allocate(buffers);
    if (n >= kMinBuffers) e.records.Allocate(e.record_cache_bytes / RecordCache::kChunkBytes);
  } catch (const std::bad_alloc&) {
    n = 0;
  }
  if (n < kMinBuffers) {
    e.cache.Free();
    e.records.Free();
    Locks().Stop();
    e.network_mode = 0;
    return Refuse(isamerr::kTooFewBuffers), 0;
  }
  e.started = true;
  return n;
}

void ExitIsam() {
  IsamResetStatus();
  if (!Started()) return;
  EngineState& e = Engine();
  int first_error = 0;
  while (!e.open_blocks.empty()) {
    FileBlock* b = e.open_blocks.front();
    IsamResetStatus();
    CloseBlock(b);
    if (b) {  // the close stopped part way: give the block up
      Cache().DropBlock(*b);
      Engine().records.DropBlock(*b);
      CloseFiles(*b);
      Unlist(b);
      b->tag = 0;
      delete b;
    }
    if (!IsamOK && first_error == 0) first_error = IsamError;
  }
  e.started = false;
  e.cache.Free();
  e.records.Free();
  const bool layer_stopped = Locks().Stop();
  e.network_mode = 0;
  IsamResetStatus();
  if (first_error != 0) {
    IsamSetError(first_error);
  } else if (!layer_stopped) {
    IsamSetError(isamerr::kNetworkStop);
  }
}

void SetRecordCacheBytes(std::size_t bytes) { Engine().record_cache_bytes = bytes; }

void IsamExtendHandles(int n) {
  IsamResetStatus();
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return Refuse(isamerr::kTooFewHandles), void();
  const rlim_t want = static_cast<rlim_t>(std::max(n, 0));
  if (lim.rlim_cur < want) {
    lim.rlim_cur = lim.rlim_max == RLIM_INFINITY ? want : std::min(want, lim.rlim_max);
    setrlimit(RLIMIT_NOFILE, &lim);
    getrlimit(RLIMIT_NOFILE, &lim);
  }
  if (lim.rlim_cur < want) Refuse(isamerr::kTooFewHandles);
}

void CreateFileBlock(std::string_view name, std::int32_t rec_len, int num_keys, const IsamKeyDescr& descr) {
  IsamResetStatus();
  if (!Started()) return;
  int refusal = 0;
  if (rec_len < kMinRecLen) refusal = isamerr::kRecLenTooSmall;
  if (num_keys > kMaxKeys || num_keys < 0) refusal = isamerr::kTooManyKeys;
  if (refusal) return Refuse(refusal), void();
  // Checked before anything is deleted, so that a refusal leaves the files.
  for (int k = 1; k <= num_keys; ++k) {
    if (descr.KeyLen(k) < 1 || descr.KeyLen(k) > kMaxKeyLen) return Refuse(isamerr::kBadKeyLength), void();
  }
  BlockFileNames names;
  IsamFile data;
  IsamFile index;
  auto make_files = [&] {
    const BlockFileNames on_disk = BlockNamesOnDisk(name);
    FileDelete(on_disk.index);
    FileDelete(on_disk.log);
    FileDelete(on_disk.data);
    IsamResetStatus();

    names = BlockNamesAsWritten(name);
    PrepareFile(data, names.data);
    PrepareFile(index, names.index);
    bool ok = FileCreate(data);
    if (ok) {
      std::uint8_t h[kDataHeaderBytes];
      DataHeader dh;
      dh.rec_len = rec_len;
      dh.num_keys = num_keys;
      EncodeDataHeader(dh, false, h);
      ok = FileZeroFill(data, 0, static_cast<std::size_t>(rec_len)) && FileWrite(data, 0, kDataHeaderBytes, h);
      ok = FileClose(data) && ok;
    }
    if (ok && num_keys > 0) {
      ok = FileCreate(index);
      std::int64_t row_size = 0;
      for (int k = 1; k <= num_keys; ++k) row_size += PageBytesFor(descr.KeyLen(k));
      if (ok) ok = FileZeroFill(index, 0, static_cast<std::size_t>(row_size));
      std::int64_t offset = 0;
      for (int k = 1; ok && k <= num_keys; ++k) {
        KeyHeader kh;
        kh.page_bytes = PageBytesFor(descr.KeyLen(k));
        kh.allow_dups = descr.AllowDups(k) ? 1 : 0;
        std::uint8_t raw[kKeyHeaderBytes];
        EncodeKeyHeader(kh, raw);
        ok = FileWrite(index, offset, kKeyHeaderBytes, raw);
        offset += kh.page_bytes;
      }
      if (index.is_open()) ok = FileClose(index) && ok;
    }
    return ok;
  };
  bool ok = false;
  try {
    ok = make_files();
  } catch (const std::bad_alloc&) {
    Refuse(isamerr::kNoMemoryForCreate);
  }
  if (!ok) {
    // Nothing of a failed creation stays behind.
    const bool was_ok = IsamOK;
    const int error = IsamError;
    if (data.is_open()) CurrentFileOps().Close(data.handle);
    if (index.is_open()) CurrentFileOps().Close(index.handle);
    try {
      if (!names.index.empty()) CurrentFileOps().Delete(names.index);
      if (!names.data.empty()) CurrentFileOps().Delete(names.data);
    } catch (const std::bad_alloc&) {
    }
    IsamOK = was_ok;
    IsamError = error;
  }
}

void OpenFileBlock(FileBlockPtr& block, std::string_view name, bool read_only, bool guest, bool save_mode,
                   bool shared) {
  IsamResetStatus();
  if (!Started()) return;
  if (guest) read_only = true;
  if (read_only) save_mode = false;
  // Sharing a block takes the change flags of the sharing protocol, so that
  // every program rereads what another changed. This engine has no such
  // protocol (the program never asks for sharing), so a block asked for
  // sharing is opened as every other one: a second program is refused,
  // instead of being let in to overwrite the first one's changes.
  shared = false;
  const bool keep_log = shared ? !guest : save_mode;

  std::unique_ptr<FileBlock> owned(new (std::nothrow) FileBlock);
  if (!owned) return Refuse(isamerr::kNoMemoryForOpen), void();
  FileBlock& b = *owned;
  b.read_only = read_only;
  b.save_mode = save_mode;
  b.log_kept = keep_log;

  bool log_existed = true;
  bool log_created = false;
  bool listed = false;
  bool ok = true;
  auto fail = [&] {
    const bool was_ok = IsamOK;
    const int error = IsamError;
    if (listed) Unlist(&b);
    Cache().DropBlock(b);
    Engine().records.DropBlock(b);
    for (IsamFile* f : {&b.log, &b.index, &b.data}) {
      if (f->is_open()) CurrentFileOps().Close(f->handle);
      f->handle = -1;
    }
    // A log made by this open for a block that could not be opened goes.
    if (log_created) {
      try {
        CurrentFileOps().Delete(b.log.name);
      } catch (const std::bad_alloc&) {
      }
    }
    IsamOK = was_ok;
    IsamError = error;
  };

  // Every step runs inside the catch below: the block is either handed over
  // whole or unlisted, with its files closed, before it is freed.
  auto steps = [&] {
    const BlockFileNames names = BlockNamesOnDisk(name);
    PrepareFile(b.data, names.data);
    PrepareFile(b.index, names.index);
    PrepareFile(b.log, names.log);

    // The log.
    if (!FileOpenExisting(b.log, shared, read_only)) {
      if (IsamError != isamerr::kFileNotFound) return fail();
      log_existed = false;
      IsamResetStatus();
      if (keep_log) {
        if (read_only) return Refuse(isamerr::kLogOnReadOnly), fail();
        const std::uint8_t reserved = 0;
        ok = FileCreate(b.log);
        log_created = ok;
        ok = ok && FileWrite(b.log, 0, 1, &reserved);
        if (b.log.is_open()) ok = FileClose(b.log) && ok;
        ok = ok && FileOpenExisting(b.log, shared, false);
        if (!ok) return fail();
      }
    }

    // The data file and its header.
    if (!FileOpenExisting(b.data, shared, read_only) || !ReadHeaders(b)) return fail();

    // The index file and the key headers.
    if (b.num_keys > 0) {
      if (!FileOpenExisting(b.index, shared, read_only)) {
        if (IsamError != isamerr::kTooManyOpenFiles) IsamError = isamerr::kIndexOpenOrModified;
        return fail();
      }
      if (!ReadKeyHeaders(b)) return fail();
    }

    Engine().open_blocks.push_back(&b);
    listed = true;

    // A log that still holds before-images: an earlier call was interrupted.
    if (log_existed) {
      std::int64_t log_size = 0;
      if (!FileSize(b.log, log_size)) return fail();
      if (log_size > 1) {
        if (read_only) return Refuse(isamerr::kLogOnReadOnly), fail();
        if (!ReplayLog(b)) return fail();
      }
    }
    if (!FilesHoldTheirHeaders(b)) return fail();
    b.journal.log_size = 1;
    if (!keep_log && b.log.is_open()) {
      if (!FileClose(b.log)) return fail();
      if (log_existed && !read_only && !FileDelete(b.log.name)) return fail();
    }

    b.tag = kBlockTag;
    block = owned.release();
  };
  try {
    steps();
  } catch (const std::bad_alloc&) {
    Refuse(isamerr::kNoMemoryForOpen);
    fail();
  }
}

void CloseFileBlock(FileBlockPtr& block) {
  if (!Enter(block)) return;
  CloseBlock(block);
}

void DeleteFileBlock(std::string_view name) {
  IsamResetStatus();
  if (!Started()) return;
  const BlockFileNames names = BlockNamesOnDisk(name);
  FileDelete(names.index);
  FileDelete(names.log);
  IsamResetStatus();
  FileDelete(names.data);
}

void AddRec(FileBlockPtr block, std::int32_t& ref, std::span<const std::uint8_t> rec) {
  if (Enter(block, true)) Guarded(*block, isamerr::kAddRecRepaired, [&] { DataAddRec(*block, ref, rec); });
}

void GetRec(FileBlockPtr block, std::int32_t ref, std::span<std::uint8_t> rec, bool /*already_locked*/) {
  if (Enter(block)) Guarded(*block, isamerr::kGeneral, [&] { DataGetRec(*block, ref, rec); });
}

void PutRec(FileBlockPtr block, std::int32_t ref, std::span<const std::uint8_t> rec, bool /*already_locked*/) {
  if (Enter(block, true)) Guarded(*block, isamerr::kGeneral, [&] { DataPutRec(*block, ref, rec); });
}

void DeleteRec(FileBlockPtr block, std::int32_t ref) {
  if (Enter(block, true)) Guarded(*block, isamerr::kDeleteRecRepaired, [&] { DataDeleteRec(*block, ref); });
}

std::int32_t UsedRecs(FileBlockPtr block) {
  if (!Enter(block)) return 0;
  return block->dh.num_rec - block->dh.number_free;
}

std::int32_t FileLen(FileBlockPtr block) {
  if (!Enter(block)) return 0;
  return block->dh.num_rec + 1;
}

void ClearKey(FileBlockPtr block, int key) {
  if (Enter(block, false, key)) IndexClearKey(*block, key);
}

void NextKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text) {
  if (Enter(block, false, key)) Guarded(*block, isamerr::kGeneral, [&] { IndexNextKey(*block, key, ref, text); });
}

void FindKey(FileBlockPtr block, int key, std::int32_t& ref, const IsamKeyStr& text) {
  if (Enter(block, false, key)) Guarded(*block, isamerr::kGeneral, [&] { IndexFindKey(*block, key, ref, text); });
}

void SearchKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text) {
  if (Enter(block, false, key)) Guarded(*block, isamerr::kGeneral, [&] { IndexSearchKey(*block, key, ref, text); });
}

void AddKey(FileBlockPtr block, int key, std::int32_t ref, const IsamKeyStr& text) {
  if (Enter(block, true, key)) Guarded(*block, isamerr::kAddKeyRepaired, [&] { TreeAddKey(*block, key, ref, text); });
}

void DeleteKey(FileBlockPtr block, int key, std::int32_t ref, const IsamKeyStr& text) {
  if (Enter(block, true, key)) Guarded(*block, isamerr::kDeleteKeyRepaired, [&] { TreeDeleteKey(*block, key, ref, text); });
}

void ResetEngineForTests() {
  EngineState& e = Engine();
  for (FileBlock* b : e.open_blocks) {
    for (IsamFile* f : {&b->log, &b->index, &b->data}) {
      if (f->is_open()) CurrentFileOps().Close(f->handle);
    }
    b->tag = 0;
    delete b;
  }
  e.open_blocks.clear();
  e.checked_block = nullptr;
  e.cache.Free();
  e.records.Free();
  e.record_cache_bytes = kDefaultRecordCacheBytes;
  e.started = false;
  e.network_mode = 0;
  Locks().Reset();
  IsamResetStatus();
}

}  // namespace medl::isam
