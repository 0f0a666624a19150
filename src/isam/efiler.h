// Efiler: the record-file engine as the rest of the program uses it. The
// operations keep the engine's names and arguments, with the program's fixed
// choices: blocks are opened for reading and writing, in save mode (every
// change logged and written through) and without sharing; key texts are cut
// to 30 characters. After every call IsamOK and IsamError (btfileio.h) tell
// how it went; the texts of the numbers are looked up by the caller, most
// often as EngineFailureText(), which adds what the system said.
//
// This header is the engine's face, with btfileio.h (the status),
// isamerrors.h (the numbers), btbase.h (the file formats and the types the
// calls take) and isamtool.h (the check of a block's files): the layers
// above include no other header of src/isam (the build checks it,
// cmake/EngineFace.cmake).
//
// How the calls fail, in the program's mode (filer.h tells every number).
// Any call: 10455 engine not started, 10445 a block that is not open,
// 10164 a key number outside the block's keys; nothing is read or
// written. A failed file operation gives its number (10140, 9904, 10070,
// 10075; 9900, 9901, 9903, 9908 at an open) with the system's error and
// the file latched, which EngineFailureText() tells. Every changing call
// but PutRec (which is not logged, below) has, when it returns, either done
// all it was asked, written through and flushed, or, failing part way, put
// the files back byte for byte and reported 10001 .. 10004; 10180 when
// putting back failed too, and then the log keeps what the next changing
// call or open puts back. Refusals (below) change nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/msgnumbers.h"
#include "isam/btbase.h"
#include "isam/btfileio.h"

namespace medl {

// Record-access modes of the data layers (the engine itself does not use
// them): find by key text, by record number, next key, first key not below,
// rewind, by record number, previous (read by record number).
enum FixtRtnTypes : std::uint8_t {
  FindRtn = 0,
  FindRcRtn = 1,
  NextRtn = 2,
  SearchRtn = 3,
  ClearRtn = 4,
  RcRtn = 5,
  PrevRtn = 6,
};

namespace efiler {

constexpr int kPageBuffers = 200;
constexpr int kFileHandles = 64;
constexpr int kEngineStartMessage = kMsgInfoBox;

// Shows a numbered message with a text (the program's message box).
using ShowMessage = std::function<void(int number, const std::string& text)>;

// Starts the engine: network mode when any argument, in upper case, holds
// "/NET"; 64 file handles; 200 page buffers. On failure shows message 201
// with EngineStartFailureText() and returns false.
bool InitEngine(const std::vector<std::string>& args, const ShowMessage& show);
// The text of a failed start, from the current status (cut to 160 bytes).
std::string EngineStartFailureText();

void ExitIsam();

// What a failure of the system (a Windows error code of the file
// operations) means to the user, in words the user can act on: "disken är
// full", "skrivskyddad", "åtkomst nekad", "filen används av ett annat
// program", "läs-/skrivfel"; empty for codes that tell nothing of the kind.
std::string SystemErrorWords(int win_error);
// The reason added to a failure's text: " (" + the words + ": " + the file
// in double quotes + ")", without the words when there are none and without
// the file when none is given (a text that names the file itself). With no
// system error (0) only a file is named (" (\"Medl01.DIA\")", a file whose
// contents the engine found damaged); empty when there is nothing to say.
std::string FailureReason(int win_error, std::string_view file);
// The reason of the engine's last failure: the system error and the file
// (its last part) of the first primitive that failed in the last call, or
// the file it found damaged.
std::string EngineFailureReason();
// The error text of IsamError, in words of what happened: an index file
// that is missing at open reads "Btree: OpenFileBlock: Indexfilen saknas"
// (its number also stands for an index that could not be opened).
std::string EngineErrorText();
// The text of the engine's last failure, as every message that tells one
// shows it: EngineErrorText() and EngineFailureReason().
std::string EngineFailureText();
// Whether the last failure was of the index file (missing, or found
// damaged at open): what the rebuild of "indexbygg" mends.
bool EngineFailedOnIndex();

// New files of a block, old ones of that name deleted; opens nothing.
// Refused with the old files left: 10020 record length 20 or less, 10050
// more than 100 keys, 10055 a key length outside 1 .. 30. A failed file
// operation deletes what was made (the old files are gone by then).
void CreateFileBlock(std::string_view name, std::int32_t rec_len, int num_keys, const IsamKeyDescr& descr);
// Opens for reading and writing, in save mode, without sharing; a log
// left by an interrupted call is replayed first. On failure `block` is as
// it was and no file stays open: 9903 no data file, 10010 an index file
// that does not open (EngineFailedOnIndex() tells it) or a data file
// marked as being modified, 10020, 10060, 10070, 10120 .. 10122 or 10140
// a header the engine cannot take or a file shorter than its headers say
// (the file named), 10180 a log that cannot be replayed (it keeps its
// images for the next open).
void OpenFileBlock(FileBlockPtr& block, std::string_view name);
// Closes; `block` becomes nullptr. Writes nothing (save mode); 10160 when
// closing a file failed, the block freed all the same.
void CloseFileBlock(FileBlockPtr& block);
// Deletes the files; 9903 when there is no data file.
void DeleteFileBlock(std::string_view name);

// Slots including the header slot, and live records; 0 when refused.
std::int32_t FileLen(FileBlockPtr block);
std::int32_t UsedRecs(FileBlockPtr block);
// `ref` gets the new record's slot, only on success. Refused: 10140 a
// buffer not of the record length or a data file that would pass 2 GiB,
// 10170 a broken free chain. Put back: 10001.
void AddRec(FileBlockPtr block, std::int32_t& ref, std::span<const std::uint8_t> rec);
// Reads a slot as it lies, live or free: the caller tests the status word.
// 10140 a buffer not of the record length, 10135 a negative reference,
// 10070 a reference past the file.
void GetRec(FileBlockPtr block, std::int32_t ref, std::span<std::uint8_t> rec, bool already_locked = false);
// Overwrites a live record. Refused: 10130 reference 0, 10135 a reference
// outside the slots or of a free slot, 10140 a buffer not of the record
// length. Not logged: a failed write gives its number and may leave the
// slot holding part of the new record.
void PutRec(FileBlockPtr block, std::int32_t ref, std::span<const std::uint8_t> rec, bool already_locked = false);
// Frees a live record's slot. Refused: 10135 a reference outside the slots
// or of a free slot. Put back: 10002.
void DeleteRec(FileBlockPtr block, std::int32_t ref);

// Walks and lookups read only and leave `ref` and `text` as given when
// they fail: NextKey 10250 after the last entry (the next call starts at
// the first), FindKey 10200 no entry of that text, SearchKey 10210 no
// entry at or after it.
void ClearKey(FileBlockPtr block, int key);
void NextKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text);
void SearchKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text);
void FindKey(FileBlockPtr block, int key, std::int32_t& ref, std::string_view text);
// Refused: 10125 a text longer than the index's key length, 10130 ref 0,
// 10135 a negative ref, 10230 the entry exists (in a unique index, the
// text). Put back (a file error, a damaged page, a broken free-page
// chain): 10003.
void AddKey(FileBlockPtr block, int key, std::int32_t ref, std::string_view text);
// Removes (text, ref); in a unique index the entry of that text whatever
// its ref. Refused: 10220 no such entry. Put back: 10004.
void DeleteKey(FileBlockPtr block, int key, std::int32_t ref, std::string_view text);

}  // namespace efiler
}  // namespace medl
