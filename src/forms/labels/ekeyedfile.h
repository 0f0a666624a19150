// The small record files of the forms library (the label file and the two
// giro slip files): records of one kind in a file of the data folder with
// one unique key of 30 characters, read into and written from the one
// current buffer of their kind, by the seek convention of the data layers
// (gumedlfile.h). The label and giro layers are the only forms modules that
// reach the engine, and they do it through this.
//
//   KeyedRecordFile<TEtikettRec> file(CurEtikett, [](const TEtikettRec& r) { return LabelFirstLine(r.Etk); });
//   if (file.Open(DataBlockName("Etikett"))) { ... file.Seek(NextRtn, "", ref, found, end); ... }
//
// Every call leaves the engine's status (IsamOK, IsamError); a call on a
// file that is not open is refused (IsamOK false) and changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "isam/efiler.h"

namespace medl {

// The record-level part, on encoded records.
class KeyedFile {
 public:
  using Record = std::vector<std::uint8_t>;
  using KeyOf = std::function<std::string(const Record&)>;

  // The file is not closed by the destructor: the engine closes what is
  // open when it stops.
  KeyedFile(std::size_t rec_len, KeyOf key_of) : rec_len_(rec_len), key_of_(std::move(key_of)) {}
  KeyedFile(const KeyedFile&) = delete;
  KeyedFile& operator=(const KeyedFile&) = delete;

  // Opens the block; when its data file is missing (in any letter case),
  // creates it with one unique key of 30 and opens it. A file that exists
  // but does not open is left alone: false, nothing created over it.
  bool Open(const std::string& block);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Live records.
  std::int32_t Used();
  // Whether the key (cut to 30) is in the index for a record other than
  // `own` (0: for any record).
  bool KeyExists(std::string_view key, std::int32_t own = 0);

  // One access by the seek convention: FindRtn, NextRtn, SearchRtn by key,
  // ClearRtn rewinds (ref 0), any other mode reads record ref. found when a
  // live record was read into rec; fileEnd = !found.
  void Seek(FixtRtnTypes mode, std::string_view key, std::int32_t& ref, bool& found, bool& fileEnd, Record& rec);
  // Stores rec with its key: isNew adds it (ref receives its number),
  // otherwise it rewrites the live record ref, its old key replaced by the
  // new one in the same step. When the key cannot be added (a key that
  // exists already, a failed write) the store is undone: a new record is
  // deleted again (ref 0), a rewritten one keeps its old bytes and old key;
  // the failure's status stays.
  void Store(bool isNew, std::int32_t& ref, Record rec);
  // Rewrites the live record ref; the index is untouched.
  void Put(std::int32_t ref, const Record& rec);
  // Takes record ref's key out (FindRtn: the record of the key), and with
  // deleteRecord the record too. rec receives the record. True when it was
  // deleted; a slot outside the file or a free one is refused.
  bool Delete(FixtRtnTypes mode, std::string_view key, std::int32_t ref, bool deleteRecord, Record& rec);

 private:
  bool ReadLive(std::int32_t ref, Record& rec);

  std::size_t rec_len_;
  KeyOf key_of_;
  FileBlockPtr file_ = nullptr;
};

// The same on the records of one kind and their current buffer.
template <class Rec>
class KeyedRecordFile {
 public:
  KeyedRecordFile(Rec& current, std::function<std::string(const Rec&)> key_of)
      : cur_(current), file_(Rec::kSize, [key_of](const KeyedFile::Record& r) { return key_of(Rec::Decode(r.data())); }) {}

  bool Open(const std::string& block) { return file_.Open(block); }
  void Close() { file_.Close(); }
  bool IsOpen() const { return file_.IsOpen(); }
  std::int32_t Used() { return file_.Used(); }
  bool KeyExists(std::string_view key, std::int32_t own = 0) { return file_.KeyExists(key, own); }

  void Seek(FixtRtnTypes mode, std::string_view key, std::int32_t& ref, bool& found, bool& fileEnd) {
    KeyedFile::Record rec;
    file_.Seek(mode, key, ref, found, fileEnd, rec);
    if (rec.size() == Rec::kSize) cur_ = Rec::Decode(rec.data());
  }
  void Store(bool isNew, std::int32_t& ref) { file_.Store(isNew, ref, Bytes()); }
  void Put(std::int32_t ref) { file_.Put(ref, Bytes()); }
  bool Delete(FixtRtnTypes mode, std::string_view key, std::int32_t ref, bool deleteRecord) {
    KeyedFile::Record rec;
    const bool deleted = file_.Delete(mode, key, ref, deleteRecord, rec);
    if (rec.size() == Rec::kSize) cur_ = Rec::Decode(rec.data());
    return deleted;
  }

 private:
  KeyedFile::Record Bytes() const {
    KeyedFile::Record rec(Rec::kSize);
    cur_.Encode(rec.data());
    return rec;
  }

  Rec& cur_;
  KeyedFile file_;
};

}  // namespace medl
