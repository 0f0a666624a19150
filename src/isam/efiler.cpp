/*
 * Wraps the record-file engine's calls with the program's fixed settings and turns the engine's
 * status into text for the user. Starting reads the locking mode from the command line and reports
 * a failed start through the caller's ShowMessage callback. The block, record and key calls
 * forward directly: blocks open writable, in save mode and unshared, and key texts are cut before
 * they reach the index. The text helpers read the engine's latched status (IsamOK, IsamError,
 * IsamDosError, IsamDosFile), so they must run after the failing call and before the next engine
 * call resets it.
 */
#include "isam/efiler.h"

#include <cstdio>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/fileops.h"
#include "base/isamname.h"
#include "isam/filer.h"
#include "isam/isamerrors.h"

namespace medl::efiler {

namespace {

constexpr std::size_t kMessageBytes = 160;
constexpr int kWorkstations = 50;

// Keeps at most kMaxKeyLen characters and passes a shorter text unchanged, so a lookup with a
// too-long text still matches the key that AddKey stored after cutting it the same way.
IsamKeyStr Cut(std::string_view text) { return IsamKeyStr(text.substr(0, isam::kMaxKeyLen)); }

// Right-aligns in three columns, so 7 gives "  7"; a value of four or more digits is not cut.
std::string Places3(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", v);
  return buf;
}

bool HasNetSwitch(const std::vector<std::string>& args) {
  // Each argument is copied, so the caller's vector stays as given. Only ASCII letters are raised,
  // and "/NET" may sit anywhere in an argument, as in "x/net".
  for (std::string a : args) {
    for (char& c : a) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (a.find("/NET") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::string EngineStartFailureText() {
  std::string text = "IsamDosError: " + Places3(IsamDosError) + " IsamError: " + Places3(IsamError) +
                     " IsamErrorClass:" + Places3(IsamErrorClass()) +
                     W("Ej tillräckligt minne vid initiering av BTREE!") +
                     W("eller, Fel nätverk. Kan endast köras lokalt!") +
                     W("eller, Arbetsstationens nummer för högt >") + std::to_string(kWorkstations) + " eller >" +
                     static_cast<char>(64 + kWorkstations);
  if (text.size() > kMessageBytes) text.resize(kMessageBytes);
  return text;
}

bool InitEngine(const std::vector<std::string>& args, const ShowMessage& show) {
  // Mode 2 asks the lock layer for real byte-range locks; mode 0 asks for locks that always
  // succeed.
  const int mode = HasNetSwitch(args) ? 2 : 0;
  // A handle shortfall is not acted on here, because InitIsam resets the status; only InitIsam's
  // own outcome decides the result.
  isam::IsamExtendHandles(kFileHandles);
  isam::InitIsam(mode, kPageBuffers);
  if (IsamOK) return true;
  if (show) show(kEngineStartMessage, EngineStartFailureText());
  return false;
}

void ExitIsam() { isam::ExitIsam(); }

std::string SystemErrorWords(int win_error) { return medl::SystemErrorWords(win_error); }

std::string FailureReason(int win_error, std::string_view file) {
  std::string reason = win_error == 0 ? std::string() : SystemErrorWords(win_error);
  // Traced: (5, "A.DAT") gives " (words: \"A.DAT\")", (0, "A.DAT") gives " (\"A.DAT\")", and (0,
  // "") gives an empty string.
  if (!file.empty()) reason += (reason.empty() ? "\"" : ": \"") + std::string(file) + "\"";
  return reason.empty() ? reason : " (" + reason + ")";
}

std::string EngineFailureReason() { return FailureReason(IsamDosError, Leaf(IsamDosFile)); }

std::string EngineErrorText() {
  if (IsamError == isamerr::kIndexOpenOrModified && IsamDosError == winerr::kFileNotFound)
    return W("Btree: OpenFileBlock: Indexfilen saknas");
  return ErrorText(IsamError);
}

std::string EngineFailureText() { return EngineErrorText() + EngineFailureReason(); }

bool EngineFailedOnIndex() {
  if (IsamOK || IsamDosFile.empty()) return false;
  const bool missing = IsamError == isamerr::kIndexOpenOrModified && IsamDosError == winerr::kFileNotFound;
  // Damage the engine finds itself carries no system error; a failed put-back (kRepairFailed)
  // never counts as damage.
  const bool damaged = IsamDosError == 0 && IsamError != isamerr::kRepairFailed;
  const std::string leaf = Leaf(IsamDosFile);
  const std::size_t dot = leaf.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : leaf.substr(dot + 1);
  return (missing || damaged) && ext.size() == 2 && (ext[0] == 'I' || ext[0] == 'i') && (ext[1] == 'X' || ext[1] == 'x');
}

void CreateFileBlock(std::string_view name, std::int32_t rec_len, int num_keys, const IsamKeyDescr& descr) {
  isam::CreateFileBlock(name, rec_len, num_keys, descr);
}

void OpenFileBlock(FileBlockPtr& block, std::string_view name) {
  isam::OpenFileBlock(block, name, /*read_only=*/false, /*guest=*/false, /*save_mode=*/true, /*shared=*/false);
}

void CloseFileBlock(FileBlockPtr& block) { isam::CloseFileBlock(block); }
void DeleteFileBlock(std::string_view name) { isam::DeleteFileBlock(name); }

std::int32_t FileLen(FileBlockPtr block) { return isam::FileLen(block); }
std::int32_t UsedRecs(FileBlockPtr block) { return isam::UsedRecs(block); }

void AddRec(FileBlockPtr block, std::int32_t& ref, std::span<const std::uint8_t> rec) {
  isam::AddRec(block, ref, rec);
}
void GetRec(FileBlockPtr block, std::int32_t ref, std::span<std::uint8_t> rec, bool already_locked) {
  isam::GetRec(block, ref, rec, already_locked);
}
void PutRec(FileBlockPtr block, std::int32_t ref, std::span<const std::uint8_t> rec, bool already_locked) {
  isam::PutRec(block, ref, rec, already_locked);
}
void DeleteRec(FileBlockPtr block, std::int32_t ref) { isam::DeleteRec(block, ref); }

void ClearKey(FileBlockPtr block, int key) { isam::ClearKey(block, key); }
void NextKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text) {
  isam::NextKey(block, key, ref, text);
}
void SearchKey(FileBlockPtr block, int key, std::int32_t& ref, IsamKeyStr& text) {
  isam::SearchKey(block, key, ref, text);
}
void FindKey(FileBlockPtr block, int key, std::int32_t& ref, std::string_view text) {
  // The text is cut the same way as in AddKey, so a lookup with a long text can find the entry
  // that was stored for it.
  isam::FindKey(block, key, ref, Cut(text));
}
void AddKey(FileBlockPtr block, int key, std::int32_t ref, std::string_view text) {
  isam::AddKey(block, key, ref, Cut(text));
}
void DeleteKey(FileBlockPtr block, int key, std::int32_t ref, std::string_view text) {
  isam::DeleteKey(block, key, ref, Cut(text));
}

}  // namespace medl::efiler
