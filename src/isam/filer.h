// The record-file engine's public operations. Each resets the status,
// makes the entry checks (engine started, a valid open block, not read-only
// for a change, a key number in range) and leaves IsamOK / IsamError
// (btfileio.h) behind. The rest of the program reaches them through the
// Efiler facade (efiler.h).
//
// How they fail. IsamOK is false and IsamError holds the number named here
// (the names are in isamerrors.h); a failed file operation also gives its
// own number (10140, 9904 for a bad handle, 10070 for a read that found
// fewer bytes than asked, 10075 for a short write, 9900/9901/9903/9908 at
// an open or delete) and latches the system's error and the file of the
// first failure in IsamDosError and IsamDosFile; damage found in a file's
// contents latches that file alone. The status stays until the next call.
//
// The entry checks refuse before anything is read or written: 10455 when
// the engine is not started; 10445 for a block that is not open (a closed
// or freed pointer included); 10065 for a change on a block opened
// read-only; 10164 for a key number outside 1 .. NumKeys.
//
// On disk. In save mode (every block the program opens) a changing call
// that ends well has written and flushed all it changed, and the log holds
// one byte again. One that fails part way is undone from the images it
// kept: the files come back byte for byte and it reports 10001 (AddRec),
// 10002 (DeleteRec), 10003 (AddKey) or 10004 (DeleteKey). When the undo
// fails too it reports 10180 and the before-images stay in the log; the
// next changing call on the block, or the next open, replays them first
// (and when that fails again the call reports 10180 and changes nothing).
// Outside save mode nothing is undone and pages and headers reach the
// files when the cache lets them go or at close. Running out of memory
// part way fails a call as a file error does (10140, or the undo's number).
// datafile.h and btree.h tell each record and key operation in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "isam/btbase.h"

namespace medl::isam {

// Starts the engine with `buffers` (8 or more) page buffers and chooses its
// locking layer (btlock.h): mode 0 is local, mode 2 the network mode.
// Returns the buffers allocated, 0 on failure with the engine stopped:
// 10450 already started, 10451 fewer than 8 buffers asked, 10310 any other
// mode, 10000 fewer than 8 buffers could be allocated.
int InitIsam(int network_mode, int buffers);
// Closes every open block, stops the engine and its locking layer. A block
// whose close fails is given up all the same; the first failure's number
// is reported (the others are dropped), else 10315 when the locking layer
// refuses to stop. 10455 when the engine is not started. The engine is
// stopped in every other case.
void ExitIsam();
// The size of the record cache (data-file bytes kept in memory, reccache.h)
// made by the next InitIsam; 0 reads every record from the file. Until set,
// and after ResetEngineForTests, 2 MiB.
void SetRecordCacheBytes(std::size_t bytes);

// Asks the system for `n` file handles; fewer granted gives 10192.
void IsamExtendHandles(int n);

// Makes the files of a new block (any old block of that name is deleted
// first); opens nothing and makes no log. A name is "name" or "data;index".
// Refused with the old files left: 10020 for a record length of 20 or
// less, 10050 for more than 100 keys (or fewer than 0), 10055 for a key
// length outside 1 .. 30. A failure while making the files (the number of
// the file operation, 9900 for a missing folder; 10090 out of memory)
// deletes what it made; the old block's files are gone by then.
void CreateFileBlock(std::string_view name, std::int32_t rec_len, int num_keys, const IsamKeyDescr& descr);
// Opens a block; on failure `block` is left as it was, no file stays open
// and a log this open made is deleted. Every block is opened without
// sharing, whatever `shared` asks: the engine has no protocol that would
// keep two programs' changes apart.
//   The files: 9903 when the data file is missing, 9900 a missing folder, 9908 access denied; an index file that does not
//   open gives 10010 (its system error stays latched: 2 when it is
//   missing), 9901 when too many files are open.
//   The headers (the file named): 10070 a file shorter than its headers;
//   10060 more than 100 keys; 10020 a record length of 20 or less; 10122,
//   10120, 10121 a key header with another page size than 62 items of 1 to
//   30 bytes; 10140 counts the file cannot hold, or a data or index file
//   shorter than the slots or pages its headers name. 10010 when the data
//   file is marked as being modified (a block not closed outside save
//   mode). 10030 and 10100 out of memory.
//   The log: one missing is made with one byte when the block keeps a log
//   (save mode). One that holds before-images is replayed first (an
//   interrupted call is put back): 10440 on a read-only open, nothing
//   written; 10180 when the replay fails (the log named, unless a file
//   operation failed), the images written so far stay and the log keeps
//   them all for the next open. Without save mode the log is closed, and
//   deleted unless the open is read-only.
void OpenFileBlock(FileBlockPtr& block, std::string_view name, bool read_only, bool guest,
                   bool save_mode, bool shared);
// Closes a block; `block` becomes nullptr. Outside save mode it first
// writes the dirty pages, the key headers and the data header with the
// being-modified byte 0: when one of those fails the close stops with that
// number and the block stays open. A failed close of its files gives 10160,
// the block freed all the same. In save mode it writes nothing.
void CloseFileBlock(FileBlockPtr& block);
// Deletes the index, log and data files; only the data file's deletion is
// reported: 9903 when it does not exist, 9900 a missing folder, 10140.
void DeleteFileBlock(std::string_view name);

// Record operations (datafile.h). The buffer must be exactly the file's
// record length, else 10140 and nothing happens.
//   AddRec: `ref` gets the slot, set only on success. 10140 a file that
//   would pass 2 GiB, 10170 a broken free chain (nothing changed); a
//   failed write: undone with 10001 (or 10180).
//   GetRec: reads the slot as it lies, live or free (the caller tests the
//   status word); 10135 a negative reference, 10070 one past the file.
//   PutRec: 10130 reference 0, 10135 one outside the slots or of a free
//   slot (nothing changed). A PutRec is not logged: a failed write gives
//   its number, and the slot may hold part of the new record.
//   DeleteRec: 10135 a reference outside the slots or of a free slot
//   (nothing changed); a failed write: undone with 10002 (or 10180).
void AddRec(FileBlockPtr block, std::int32_t& ref, std::span<const std::uint8_t> rec);
void GetRec(FileBlockPtr block, std::int32_t ref, std::span<std::uint8_t> rec, bool already_locked = false);
void PutRec(FileBlockPtr block, std::int32_t ref, std::span<const std::uint8_t> rec,
            bool already_locked = false);
void DeleteRec(FileBlockPtr block, std::int32_t ref);
// Live records, and slots including the header slot; 0 when the entry
// check refuses. They read nothing from the files.
std::int32_t UsedRecs(FileBlockPtr block);
std::int32_t FileLen(FileBlockPtr block);

// Key operations on index `key` (1 .. NumKeys); btsearch.h and btree.h.
// The walks and lookups read only, and leave `ref` and `text` as given on
// failure: NextKey 10250 after the last entry, FindKey 10200 no entry of
// that text, SearchKey 10210 none at or after it.
void ClearKey(FileBlockPtr block, int key);
void NextKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text);
void FindKey(FileBlockPtr block, int key, std::int32_t& ref, const IsamKeyStr& text);
void SearchKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text);
// Adds or removes the entry (text, ref); in a unique index DeleteKey removes
// the entry with that text whatever its reference. Refused with the index
// as it was: AddKey 10125 a text longer than the index's key length, 10130
// ref 0, 10135 a negative ref, 10230 the entry exists (in a unique index,
// the text); DeleteKey 10220 no such entry. A failure part way (a file
// error, 10140 a damaged page, 10170 a broken free-page chain): undone
// with 10003 / 10004 (or 10180).
void AddKey(FileBlockPtr block, int key, std::int32_t ref, const IsamKeyStr& text);
void DeleteKey(FileBlockPtr block, int key, std::int32_t ref, const IsamKeyStr& text);

// The engine's descriptive state of an open block, for tools and tests.
bool IsOpenBlock(const FileBlock* block);
int NumberOfKeys(FileBlockPtr block);

// Drops every open block without writing anything (as if the process had
// died), frees the buffers, stops the engine and clears the status.
void ResetEngineForTests();

}  // namespace medl::isam
