// Record input and output shared by the club data base file layers: the
// names of the files in the data folder, whole records read and written
// through the facade, the test that a slot holds a live record, and the
// engine status of a failure kept across the calls that clean up after it.
//
// Only the file layers use this header: those of src/model, the label and
// giro slip layers of src/forms, and the windows that tell a failure of
// them in the status line (StatusFailure).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/coding.h"
#include "base/isamname.h"
#include "isam/btbase.h"
#include "isam/efiler.h"
#include "model/gubuffers.h"

namespace medl {

// The block of a file of the current data folder (Konfig.DataDir): the
// folder, "/" and the name.
std::string DataBlockName(std::string_view name);
// Whether the data file of a block exists, in any letter case.
bool BlockDataFileExists(std::string_view block);

// The files of a club data base by their block's name (any folder, any
// letter case): the register "MedlVorp", a member file "Medl" + nn, a
// competition file "Anm" + ss + nn, a team file "Lag" + ss + nn.
enum class ClubFileKind : std::uint8_t { kOther, kRegister, kMembers, kCompetitions, kTeams };
ClubFileKind ClubFileKindOf(std::string_view block);

// A data file as its bytes on disk show it, read past the engine (which
// refuses a damaged one): its header, when it holds one, and its size.
struct DataFileOnDisk {
  bool headerRead = false;
  isam::DataHeader header;
  std::int64_t size = 0;

  // Reads the header and the size through an open handle, or from the
  // file of that name; the Windows error of a failure, 0 when read.
  int Read(int handle);
  int ReadFile(const std::string& name);
  // The record slots held whole, the header slot not counted (0 without a
  // header of a record length the engine takes).
  std::int32_t WholeSlots() const;
  // Shorter than its header, or than the slots its header names: the end
  // of the file is lost.
  bool CutShort() const;
  // Of the records the header counts in use, those the file lacks or holds
  // only in part, when `live` records were read from its whole slots: the
  // records lost with its end (0 when it is not cut short).
  std::int32_t RecordsLost(std::int32_t live) const;
};

// Opens a block; when its data file is missing and create is set, creates
// it (record length, keys; user-only, as every record file) and opens it. A
// block whose data file exists but does not open is left as it is, so that
// nothing is created over its records. file is nullptr unless opened.
enum class BlockOpened { kOpened, kCreated, kMissing, kFailed };
BlockOpened OpenOrCreateBlock(FileBlockPtr& file, const std::string& block, bool create, std::int32_t recLen,
                              int numKeys, const IsamKeyDescr& descr);

// The engine status of one moment, to be put back after calls that must
// not hide a failure (a count refreshed, a file closed, a change undone).
struct EngineStatus {
  bool ok = true;
  int error = 0;
  int dos_error = 0;
  std::uint16_t dos_func = 0;
  std::string dos_file;

  static EngineStatus Now();
  void Restore() const;
};

// A refusal of the file layer itself: the engine's OK flag goes false and
// the last engine number stays.
void RefuseCall();

// Whether 0 < n < FileLen(file).
bool SlotInFile(FileBlockPtr file, std::int32_t n);

// Reads slot n; false (with the engine status) when the read failed.
bool ReadSlot(FileBlockPtr file, std::int32_t n, std::vector<std::uint8_t>& bytes, std::size_t size);

// Whether slot n lies in the file and holds a live record (DataStatus 0).
bool SlotLive(FileBlockPtr file, std::int32_t n, std::size_t size);

template <class Rec>
bool ReadRecord(FileBlockPtr file, std::int32_t n, Rec& rec) {
  std::vector<std::uint8_t> bytes;
  if (!ReadSlot(file, n, bytes, Rec::kSize)) return false;
  rec = Rec::Decode(bytes.data());
  return true;
}

template <class Rec>
bool WriteRecord(FileBlockPtr file, std::int32_t n, const Rec& rec) {
  std::vector<std::uint8_t> bytes(Rec::kSize);
  rec.Encode(bytes.data());
  efiler::PutRec(file, n, bytes);
  return IsamOK;
}

template <class Rec>
bool AddRecord(FileBlockPtr file, std::int32_t& n, const Rec& rec) {
  std::vector<std::uint8_t> bytes(Rec::kSize);
  rec.Encode(bytes.data());
  std::int32_t added = 0;
  efiler::AddRec(file, added, bytes);
  if (!IsamOK) return false;
  n = added;
  return true;
}

// Deletes a record this call has just added, keeping the status of the
// failure that makes it go.
void UndoAdd(FileBlockPtr file, std::int32_t n);

// The positioning steps of the seek convention on key 1 of a keyed file:
// moves by mode (the key text is cut to 30 characters and converted to the
// stored code page; a next or search key gives back the key met), sets
// recNr and eof. True when slot recNr is to be read; eof is then false.
// With ClearRtn the record number in the state table goes to 0.
bool SeekPosition(FileBlockPtr file, FixtRtnTypes mode, std::string& key, std::int32_t& recNr, bool& eof,
                  StateTable& st);

// The status line says the engine's failure (EngineFailureText): a failed
// add or rewrite says why, not what an earlier call left there.
void ReportEngineFailure();

// After a failed call of a file layer: unless the call said something of
// its own (the status text is as before it, or only the engine's failure
// that the layer put there), the status line says `text` followed by the
// engine's failure.
void StatusFailure(const MyMsgStrng& before, std::string_view text);

// Why the files of a block did not open: the words (the engine's error
// text, or what the check at open found), the reason (the file, with the
// system's error when there was one), and whether the rebuild of
// "indexbygg" mends it (an index missing or damaged, records whose files
// the check found damaged, the records of a member or competition file
// whose data file is damaged or cut short or whose log cannot be put
// back): the text then says ', kör "indexbygg"!'.
//
// A damaged file that the rebuild does not mend names the backup copy; the
// club register also "skapa nya", which moves its files aside.
struct OpenFailure {
  std::string words;
  std::string reason;
  bool rebuildMends = false;
  bool damaged = false;  // the files are wrong, not the system that reads them

  // From the engine's status after a failed open. A data file whose
  // contents the engine refused is named by its damage: "Datafilen är
  // avkortad" when its end is lost, else "Datafilen är skadad" (the data
  // file is named by the texts that tell it).
  static OpenFailure OfEngine();
};

// The text of the engine's last failure as EngineFailureText() gives it,
// except that a data file whose contents the engine refused is told by its
// damage and named: "Datafilen är avkortad ("MedlVorp.DAT")".
std::string EngineFailureWords();

// The status line names the failure on a file block (its short name, such
// as "Anm0301"): the words, the block in double quotes, the reason.
void ReportFileFailure(std::string_view block, const OpenFailure& why = OpenFailure::OfEngine());

// Whether the failed open of a block found no file to open: the engine
// found no file or folder and the block has no data file. Any other failed
// open is of a file that is there but damaged or unreadable, which nothing
// may replace.
bool OpenFoundNoFile(std::string_view block);
// The leaf names of the files of a block that exist, each in double quotes
// and separated by a blank ("\"MedlVorp.DAT\" \"MedlVorp.DIA\"").
std::string ExistingFileNames(std::string_view block);
// Files kept aside. A file that holds records is never replaced by a new one
// in the data folder: its files are moved into a folder of their own there,
// "undan1", "undan2", ..., under their own names, as a backup copy keeps them,
// and the status line names the folder.
//
// The live records of a closed block, -1 when it does not open (the engine
// status then says why).
std::int32_t LiveRecordsOf(const std::string& block);
// The first such folder that does not exist yet ("undan1").
std::string AsideFolder();
// Moves the files of the blocks that exist (data, index and log, any letter
// case) into the folder `leaf` of the data folder, made for them. False when
// one cannot be moved: a box names it with the system's error, and the
// files moved so far are back in their places.
bool KeepBlocksAside(const std::vector<std::string>& blocks, const std::string& leaf);
// 'De gamla filerna flyttade till "undan1" i databiblioteket'
std::string KeptAsideText(const std::string& leaf);

// A box (message 201, also left in the status line) says that the block's
// data file is there but did not open, and why: "Kan ej öppna datafil!",
// the data file in double quotes, the words and the reason.
void ReportDamagedFile(std::string_view block, const OpenFailure& why = OpenFailure::OfEngine());

// Whether key 1 holds the entry (text, ref), and whether it holds the text
// for a record other than ref (a uniqueness test that must not meet the
// record being changed; ref 0 for none). Texts in the stored code page.
// Both move the key position of key 1 and leave IsamOK true unless an
// engine call failed for another reason than a missing key.
bool KeyEntryHeld(FileBlockPtr file, std::string_view text, std::int32_t ref);
bool KeyHeldElsewhere(FileBlockPtr file, std::string_view text, std::int32_t ref);

// A record whose key was taken out of key 1 before its rewrite (a delete
// without its record, as the layers' interface allows): the record as it
// was in the file, so that a rewrite that fails can put it back.
template <class Rec>
struct TakenOutKey {
  FileBlockPtr file = nullptr;
  std::int32_t recNr = 0;
  Rec rec;  // in the stored code page

  bool Holds(FileBlockPtr f, std::int32_t n) const { return file != nullptr && file == f && recNr == n; }
};

// Puts back a record whose rewrite failed after its key was taken out:
// the record as it was (when the rewrite may have reached the slot) and
// its key. True when the slot still holds a live record. The engine status
// of the failure stays.
bool PutBackTakenOut(FileBlockPtr file, std::int32_t recNr, std::span<const std::uint8_t> record,
                     std::string_view key, bool rewrite);

// A keyed file layer (members, competitions) as its store and delete
// routines run it: the layer's file, current buffer and state table, and
// the steps of its kind. The steps before and after the write run with the
// buffer in the stored code page.
//
// The order of the engine calls is chosen so that a process killed between
// any two of them leaves nothing reported done lost and no record out of
// sight for longer than one call (each call alone is whole or undone when
// the file opens next):
//   add      the linked record (prepare), AddRec, AddKey, PutRec (its own
//            number): between AddRec and AddKey a live record has no key.
//   rewrite  prepare, AddKey of the new key (only when it changes), PutRec,
//            DeleteKey of the old key: in between, the record is found
//            under both keys, one of which names a text it does not carry.
//   delete   DeleteKey, DeleteRec: in between, a live record has no key.
template <class Rec>
struct KeyedLayer {
  FileBlockPtr file = nullptr;
  bool open = false;  // a call on a file that is not open is refused
  Rec& cur;
  StateTable& state;
  void (*toStored)(Rec&) = nullptr;
  void (*toAnsi)(Rec&) = nullptr;
  std::int32_t maxRecs = 0;    // a new record past it is refused with a status text
  bool reportFailure = false;  // the status line says an engine failure (ReportEngineFailure)
  // Before the write: the key built, a linked record stored. False when it
  // failed; nothing is then written.
  std::function<bool()> prepare = [] { return true; };
  // After a failed write or key: what prepare did, undone.
  std::function<void()> undo = [] {};
  std::function<std::string_view(const Rec&)> key;  // the key 1 text of the buffer
  // The record taken out for the rewrite, put back after a refused or
  // failed rewrite (rewrite: the write may have reached its slot).
  std::function<void(const TakenOutKey<Rec>&, bool rewrite)> putBack;
  std::function<void()> stored = [] {};  // the record and its key are in: counted
  // Before `stored` on a rewrite: the record as it was stored (in the
  // stored code page) is uncounted. Not for a record taken out, which its
  // delete uncounted.
  std::function<void(const Rec&)> uncount = [](const Rec&) {};
  void (*cache)(std::int32_t) = nullptr;  // the stored record into the history copies
};

// Adds (recNr receives its number) or rewrites the current buffer with its
// key. A rewrite replaces the record's key in the index by the buffer's in
// the same step: the record stays found while it is edited. A failed add,
// write or key leaves no record or key behind (recNr 0 for a new one, the
// state table's record number 0) and the failure's engine status; a failed
// rewrite leaves the record and its key as they were, and a refused or
// failed rewrite of a record taken out puts it back. The buffer is in
// Windows-1252 again on every exit.
template <class Rec>
void StoreKeyed(const KeyedLayer<Rec>& kind, const TakenOutKey<Rec>& taken, bool isNew, std::int32_t& recNr);

// The read of a seek: the record that the seek convention on key 1 meets
// read into the buffer, in Windows-1252 (bytes: as read, empty when no slot
// was read). True (found) when it is live; its number is then in the state
// table.
template <class Rec>
bool SeekKeyed(const KeyedLayer<Rec>& kind, FixtRtnTypes mode, std::string& key, std::int32_t& recNr, bool& eof,
               std::vector<std::uint8_t>& bytes);

// The first steps of a delete: the live record (by key with FindRtn, else
// record recNr) read into the buffer, in Windows-1252, and its key taken
// out of key 1. False when refused (file not open, no live record) or when
// the key stays, with the record as it is; a key that was not there counts
// as out (IsamOK true). rec receives the record as stored.
template <class Rec>
bool TakeOutKeyed(const KeyedLayer<Rec>& kind, FixtRtnTypes mode, std::string_view key, std::int32_t& recNr, Rec& rec);
// The last steps of a delete, after TakeOutKeyed: record recNr goes. When
// it stays (a failed delete) its key goes back: false. Else the state table
// says no record and a change, and unless the engine failed the status line
// says `what` "<key>", raderad...
template <class Rec>
bool DeleteTakenOut(const KeyedLayer<Rec>& kind, std::int32_t recNr, const Rec& rec, std::string_view what);

}  // namespace medl
