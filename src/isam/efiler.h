// Efiler: the record-file engine as the rest of the program uses it. The
// operations keep the engine's names and arguments, with the program's fixed
// choices: blocks are opened for reading and writing, in save mode (every
// change logged and written through) and without sharing; key texts are cut
// to 30 characters. After every call IsamOK and IsamError (btfileio.h) tell
// how it went; the texts of the numbers are looked up by the caller, most
// often as EngineFailureText(), which adds what the system said.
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

void CreateFileBlock(std::string_view name, std::int32_t rec_len, int num_keys, const IsamKeyDescr& descr);
void OpenFileBlock(FileBlockPtr& block, std::string_view name);
void CloseFileBlock(FileBlockPtr& block);
void DeleteFileBlock(std::string_view name);

std::int32_t FileLen(FileBlockPtr block);
std::int32_t UsedRecs(FileBlockPtr block);
void AddRec(FileBlockPtr block, std::int32_t& ref, std::span<const std::uint8_t> rec);
void GetRec(FileBlockPtr block, std::int32_t ref, std::span<std::uint8_t> rec, bool already_locked = false);
void PutRec(FileBlockPtr block, std::int32_t ref, std::span<const std::uint8_t> rec, bool already_locked = false);
void DeleteRec(FileBlockPtr block, std::int32_t ref);

void ClearKey(FileBlockPtr block, int key);
void NextKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text);
void SearchKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text);
void FindKey(FileBlockPtr block, int key, std::int32_t& ref, std::string_view text);
void AddKey(FileBlockPtr block, int key, std::int32_t ref, std::string_view text);
void DeleteKey(FileBlockPtr block, int key, std::int32_t ref, std::string_view text);

}  // namespace efiler
}  // namespace medl
