// The record-file engine's public operations. Each resets the status,
// makes the entry checks (engine started, a valid open block, not read-only
// for a change, a key number in range) and leaves IsamOK / IsamError
// (btfileio.h) behind. The rest of the program reaches them through the
// Efiler facade (efiler.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "isam/btbase.h"

namespace medl::isam {

// Starts the engine with `buffers` (8 or more) page buffers and chooses its
// locking layer (btlock.h): mode 0 is local, mode 2 the network mode; any
// other gives 10310. Returns the buffers allocated.
int InitIsam(int network_mode, int buffers);
// Closes every open block, stops the engine and its locking layer.
void ExitIsam();
// The size of the record cache (data-file bytes kept in memory, reccache.h)
// made by the next InitIsam; 0 reads every record from the file. Until set,
// and after ResetEngineForTests, 2 MiB.
void SetRecordCacheBytes(std::size_t bytes);

// Asks the system for `n` file handles; fewer granted gives 10192.
void IsamExtendHandles(int n);

// Makes the files of a new block (any old block of that name is deleted
// first); opens nothing. A name is "name" or "data;index".
void CreateFileBlock(std::string_view name, std::int32_t rec_len, int num_keys, const IsamKeyDescr& descr);
// Opens a block; on failure `block` is left as it was. Every block is
// opened without sharing, whatever `shared` asks: the engine has no
// protocol that would keep two programs' changes apart.
void OpenFileBlock(FileBlockPtr& block, std::string_view name, bool read_only, bool guest,
                   bool save_mode, bool shared);
// Closes a block; `block` becomes nullptr.
void CloseFileBlock(FileBlockPtr& block);
// Deletes the index, log and data files; only the data file's deletion is
// reported.
void DeleteFileBlock(std::string_view name);

// Record operations. The buffer must be exactly the file's record length.
void AddRec(FileBlockPtr block, std::int32_t& ref, std::span<const std::uint8_t> rec);
void GetRec(FileBlockPtr block, std::int32_t ref, std::span<std::uint8_t> rec, bool already_locked = false);
void PutRec(FileBlockPtr block, std::int32_t ref, std::span<const std::uint8_t> rec,
            bool already_locked = false);
void DeleteRec(FileBlockPtr block, std::int32_t ref);
// Live records, and slots including the header slot.
std::int32_t UsedRecs(FileBlockPtr block);
std::int32_t FileLen(FileBlockPtr block);

// Key operations on index `key` (1 .. NumKeys).
void ClearKey(FileBlockPtr block, int key);
void NextKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text);
void FindKey(FileBlockPtr block, int key, std::int32_t& ref, const IsamKeyStr& text);
void SearchKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text);
// Adds or removes the entry (text, ref); in a unique index DeleteKey removes
// the entry with that text whatever its reference.
void AddKey(FileBlockPtr block, int key, std::int32_t ref, const IsamKeyStr& text);
void DeleteKey(FileBlockPtr block, int key, std::int32_t ref, const IsamKeyStr& text);

// The engine's descriptive state of an open block, for tools and tests.
bool IsOpenBlock(const FileBlock* block);
int NumberOfKeys(FileBlockPtr block);

// Drops every open block without writing anything (as if the process had
// died), frees the buffers, stops the engine and clears the status.
void ResetEngineForTests();

}  // namespace medl::isam
