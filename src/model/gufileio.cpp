#include "model/gufileio.h"

#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/isamname.h"
#include "isam/isamerrors.h"

namespace medl {

std::string DataBlockName(std::string_view name) {
  std::string folder = Konfig.DataDir.str();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + std::string(name);
}

bool BlockDataFileExists(std::string_view block) { return FileFound(BlockNamesOnDisk(block).data); }

BlockOpened OpenOrCreateBlock(FileBlockPtr& file, const std::string& block, bool create, std::int32_t recLen,
                              int numKeys, const IsamKeyDescr& descr) {
  efiler::OpenFileBlock(file, block);
  if (IsamOK) return BlockOpened::kOpened;
  file = nullptr;
  if (BlockDataFileExists(block)) return BlockOpened::kFailed;
  if (!create) return BlockOpened::kMissing;
  efiler::CreateFileBlock(block, recLen, numKeys, descr);
  if (IsamOK) efiler::OpenFileBlock(file, block);
  if (IsamOK) return BlockOpened::kCreated;
  file = nullptr;
  return BlockOpened::kFailed;
}

EngineStatus EngineStatus::Now() { return {IsamOK, IsamError, IsamDosError, IsamDosFunc, IsamDosFile}; }

void EngineStatus::Restore() const {
  IsamOK = ok;
  IsamError = error;
  IsamDosError = dos_error;
  IsamDosFunc = dos_func;
  IsamDosFile = dos_file;
}

void RefuseCall() { IsamOK = false; }

bool SlotInFile(FileBlockPtr file, std::int32_t n) {
  if (file == nullptr || n < 1) return false;
  const std::int32_t len = efiler::FileLen(file);
  return IsamOK && n < len;
}

bool ReadSlot(FileBlockPtr file, std::int32_t n, std::vector<std::uint8_t>& bytes, std::size_t size) {
  bytes.assign(size, 0);
  efiler::GetRec(file, n, bytes);
  return IsamOK;
}

bool SlotLive(FileBlockPtr file, std::int32_t n, std::size_t size) {
  if (!SlotInFile(file, n)) return false;
  std::vector<std::uint8_t> bytes;
  return ReadSlot(file, n, bytes, size) && coding::GetI32(bytes.data()) == 0;
}

void UndoAdd(FileBlockPtr file, std::int32_t n) {
  const EngineStatus failure = EngineStatus::Now();
  if (n > 0) efiler::DeleteRec(file, n);
  failure.Restore();
}

bool SeekPosition(FileBlockPtr file, FixtRtnTypes mode, std::string& key, std::int32_t& recNr, bool& eof,
                  StateTable& st) {
  eof = true;
  if (file == nullptr) {
    RefuseCall();
    return false;
  }
  const std::int32_t last = efiler::FileLen(file) - 1;
  if (!IsamOK) return false;
  const IsamKeyStr wanted(AnsiToOemText(std::string_view(key).substr(0, isam::kMaxKeyLen)));
  eof = false;
  switch (mode) {
    case FindRtn:
      efiler::FindKey(file, 1, recNr, wanted.view());
      break;
    case NextRtn: {
      IsamKeyStr met;
      efiler::NextKey(file, 1, recNr, met);
      eof = !IsamOK;
      if (IsamOK) key = OemToAnsiText(met.view());
      break;
    }
    case SearchRtn: {
      IsamKeyStr met = wanted;
      efiler::SearchKey(file, 1, recNr, met);
      if (IsamOK) key = OemToAnsiText(met.view());
      break;
    }
    case ClearRtn:
      efiler::ClearKey(file, 1);
      recNr = 0;
      st[state::kRecNr] = 0;
      break;
    default:
      break;  // by record number
  }
  eof = eof || recNr > last;
  const bool found = IsamOK && !eof && recNr >= 1;
  eof = !found;
  return found;
}

bool MessageWithText(int number, const std::string& text) {
  MsgBuf.assign(text);
  return MsgNr(number);
}

void ReportEngineFailure() { MsgTxtAnsi(1, efiler::EngineFailureText()); }

void StatusFailure(const MyMsgStrng& before, std::string_view text) {
  const std::string failure = efiler::EngineFailureText();
  MyMsgStrng bare;
  bare.assign(failure);
  if (MsgBuf == before || MsgBuf == bare) MsgTxtAnsi(1, std::string(text) + failure);
}

void ReportFileFailure(std::string_view block) {
  MessageWithText(1, ErrorText(IsamError) + " \"" + std::string(block) + "\"" + efiler::EngineFailureReason());
}

bool OpenFoundNoFile(std::string_view block) {
  const bool nothingThere = IsamError == isamerr::kFileNotFound || IsamError == isamerr::kPathNotFound;
  return nothingThere && !BlockDataFileExists(block);
}

std::string ExistingFileNames(std::string_view block) {
  const BlockFileNames names = BlockNamesOnDisk(block);
  std::string list;
  for (const std::string& file : {names.data, names.index, names.log}) {
    if (!FileFound(file) || list.find("\"" + Leaf(file) + "\"") != std::string::npos) continue;
    if (!list.empty()) list += ' ';
    list += "\"" + Leaf(file) + "\"";
  }
  return list;
}

void ReportDamagedFile(std::string_view block) {
  const std::string error = efiler::EngineFailureText();
  MessageWithText(201, ErrorText(508) + " \"" + Leaf(BlockNamesOnDisk(block).data) + "\" " + error);
}

bool PutBackTakenOut(FileBlockPtr file, std::int32_t recNr, std::span<const std::uint8_t> record,
                     std::string_view key, bool rewrite) {
  const EngineStatus failure = EngineStatus::Now();
  const bool live = SlotLive(file, recNr, record.size());
  if (live) {
    if (rewrite) efiler::PutRec(file, recNr, record);
    efiler::AddKey(file, 1, recNr, key);
  }
  failure.Restore();
  return live;
}

}  // namespace medl
