#include "fuzzentries.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>

#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "isam/efiler.h"
#include "isam/filer.h"
#include "isam/isamtool.h"
#include "isam/reccache.h"
#include "kit/testservices.h"

namespace medl::fuzz {

namespace {

using namespace coding;

// A failed call must say why: IsamOK false with no number is a fault of the
// engine, and so is a number left behind by a call that succeeded.
void CheckStatus(Outcome& out) {
  if (IsamOK == (IsamError != 0)) {
    std::fprintf(stderr, "engine status broken: IsamOK %d with IsamError %d\n", IsamOK, IsamError);
    std::abort();
  }
  if (!IsamOK) ++out.failed_calls;
}

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void RemoveBlockFiles(const std::string& name) {
  for (const char* ext : {".DAT", ".IX", ".DIA"}) ::unlink((name + ext).c_str());
}

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

// The record buffer for a block: its record length when that is plausible
// for a caller to hold, else a size the engine refuses.
std::size_t RecordSize(FileBlockPtr b) {
  const std::int32_t len = b->dh.rec_len;
  return len >= 21 && len <= (1 << 16) ? static_cast<std::size_t>(len) : 64;
}

// Adds and removes runs of entries at both ends of the first indexes, so
// that a full leaf passes items to its sibling (or splits) and an emptied
// one borrows or merges; every entry refers to the live record `ref`.
void KeyRuns(FileBlockPtr b, std::int32_t ref, bool add, Outcome& out) {
  for (int k = 1; k <= isam::NumberOfKeys(b) && k <= 2; ++k) {
    for (const char end : {'!', '~'}) {
      for (int i = 0; i < 40; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%c%02d", end, i);
        const IsamKeyStr key(std::string(text).substr(0, static_cast<std::size_t>(b->keys[k].key_len)));
        if (add) {
          isam::AddKey(b, k, ref, key);
        } else {
          isam::DeleteKey(b, k, ref, key);
        }
        CheckStatus(out);
      }
    }
  }
}

// Reads and changes an open block the way the program's file layers do:
// every index walked (bounded), its entries found and their records read,
// then a record added, rewritten, given entries in every index and taken
// away again, and some walked entries removed. The changes keep a sound
// block sound; on a block that was not sound, a walked record is deleted
// too.
void Exercise(FileBlockPtr& b, bool sound, Outcome& out) {
  out.opened = true;
  const int keys = isam::NumberOfKeys(b);
  std::vector<std::uint8_t> rec(RecordSize(b));
  isam::UsedRecs(b);
  CheckStatus(out);
  const std::int32_t slots = isam::FileLen(b);
  CheckStatus(out);
  for (std::int32_t r : {0, 1, slots - 1, slots}) {
    isam::GetRec(b, r, rec);
    CheckStatus(out);
  }
  struct Seen {
    int key;
    std::int32_t ref;
    IsamKeyStr text;
  };
  std::vector<Seen> seen;
  for (int k = 1; k <= keys && k <= 4; ++k) {
    isam::ClearKey(b, k);
    CheckStatus(out);
    for (int step = 0; step < 400; ++step) {
      std::int32_t ref = 0;
      IsamKeyStr text;
      isam::NextKey(b, k, ref, text);
      CheckStatus(out);
      if (!IsamOK) break;
      ++out.entries;
      if (step % 16 == 0) seen.push_back({k, ref, text});
    }
  }
  for (const Seen& s : seen) {
    std::int32_t ref = 0;
    isam::FindKey(b, s.key, ref, s.text);
    CheckStatus(out);
    if (IsamOK) {
      isam::GetRec(b, ref, rec);
      CheckStatus(out);
    }
    IsamKeyStr text = s.text;
    isam::SearchKey(b, s.key, ref, text);
    CheckStatus(out);
  }
  // Changes: each ends well or with an error, and the log puts a failed one back.
  std::int32_t added = 0;
  std::fill(rec.begin(), rec.end(), 0x41);
  PutI32(rec.data(), 0);
  isam::AddRec(b, added, rec);
  CheckStatus(out);
  if (added > 0) {
    std::fill(rec.begin() + 4, rec.end(), 0x42);
    isam::PutRec(b, added, rec);
    CheckStatus(out);
    for (int k = 1; k <= keys && k <= 4; ++k) {
      isam::AddKey(b, k, added, IsamKeyStr("A"));
      CheckStatus(out);
      isam::AddKey(b, k, added, IsamKeyStr("zz"));
      CheckStatus(out);
    }
    KeyRuns(b, added, true, out);
  }
  for (std::size_t i = 0; i < seen.size() && i < 6; ++i) {
    isam::DeleteKey(b, seen[i].key, seen[i].ref, seen[i].text);
    CheckStatus(out);
  }
  if (!sound && !seen.empty()) {
    isam::DeleteRec(b, seen.front().ref);
    CheckStatus(out);
  }
  if (added > 0) {
    KeyRuns(b, added, false, out);
    for (int k = 1; k <= keys && k <= 4; ++k) {
      isam::DeleteKey(b, k, added, IsamKeyStr("A"));
      CheckStatus(out);
      isam::DeleteKey(b, k, added, IsamKeyStr("zz"));
      CheckStatus(out);
    }
    isam::DeleteRec(b, added);
    CheckStatus(out);
    isam::PutRec(b, added, rec);  // a free slot: refused
    CheckStatus(out);
  }
  for (int k = 1; k <= keys && k <= 4; ++k) {
    std::int32_t ref = 0;
    IsamKeyStr text;
    isam::ClearKey(b, k);
    for (int step = 0; step < 100; ++step) {
      isam::NextKey(b, k, ref, text);
      CheckStatus(out);
      if (!IsamOK) break;
    }
  }
  isam::CloseFileBlock(b);
  CheckStatus(out);
}

// Stops the process when a block that was sound is not any more.
void ExpectSound(const std::string& name, const char* after) {
  isam::VerifyReport report;
  if (isam::VerifyBlock(name, report)) return;
  std::fprintf(stderr, "a sound block is damaged after %s: %s\n", after,
               report.faults.empty() ? "?" : report.faults.front().c_str());
  std::abort();
}

// Makes a new block of the layout of an open one, fills it a little, checks
// it and deletes it again.
void CreateLike(FileBlockPtr b, const std::string& name, Outcome& out) {
  const std::int32_t rec_len = static_cast<std::int32_t>(RecordSize(b));
  const int keys = isam::NumberOfKeys(b);
  IsamKeyDescr descr;
  for (int k = 1; k <= keys; ++k) descr.Set(k, b->keys[k].key_len, b->keys[k].dups());
  isam::CreateFileBlock(name, rec_len, keys, descr);
  CheckStatus(out);
  if (!IsamOK) return;
  FileBlockPtr made = nullptr;
  isam::OpenFileBlock(made, name, false, false, true, false);
  CheckStatus(out);
  if (IsamOK) {
    std::int32_t ref = 0;
    isam::AddRec(made, ref, isam::SerialRecord(1, rec_len));
    CheckStatus(out);
    for (int k = 1; k <= keys && IsamOK; ++k) {
      isam::AddKey(made, k, ref, IsamKeyStr("K"));
      CheckStatus(out);
    }
    isam::CloseFileBlock(made);
    CheckStatus(out);
    ExpectSound(name, "its creation");
  }
  isam::DeleteFileBlock(name);
  CheckStatus(out);
}

// Starts the engine with the fewest page buffers and a record cache of 16
// chunks, so that pages and records are evicted and read again within one
// call.
void StartEngine() {
  isam::ResetEngineForTests();
  SetFileOps(nullptr);
  isam::SetRecordCacheBytes(16 * isam::RecordCache::kChunkBytes);
  if (isam::InitIsam(0, 8) != 8) std::abort();
}

void StopEngine() {
  isam::ExitIsam();
  isam::ResetEngineForTests();
}

// Opens the block (replaying its log), checks it, and opens it again to
// read and change it; a block that was sound must stay so.
Outcome OpenAndExercise(const std::string& name) {
  Outcome out;
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, name, false, false, true, false);
  CheckStatus(out);
  if (!IsamOK) {
    if (b) std::abort();  // a failed open hands out no block
    out.open_error = IsamError;
    return out;
  }
  CreateLike(b, name + "-new", out);
  isam::CloseFileBlock(b);
  CheckStatus(out);
  isam::VerifyReport report;
  const bool sound = isam::VerifyBlock(name, report);
  isam::OpenFileBlock(b, name, false, false, true, false);
  CheckStatus(out);
  if (!IsamOK) {
    if (sound) std::abort();  // it opened a moment ago
    return out;
  }
  Exercise(b, sound, out);
  if (sound) ExpectSound(name, "the calls");
  return out;
}

struct LogBase {
  std::vector<std::uint8_t> dat, ix;
};

const LogBase& TheLogBase() {
  static const LogBase base = [] {
    const std::string folder = WorkFolder() + "/logbase";
    std::filesystem::create_directories(folder);
    MakeLogBase(folder, "base");
    LogBase b{ReadBytes(folder + "/base.DAT"), ReadBytes(folder + "/base.IX")};
    std::filesystem::remove_all(folder);
    return b;
  }();
  return base;
}

}  // namespace

const std::string& WorkFolder() {
  static const std::string folder = [] {
    std::string root = "/dev/shm";
    if (const char* t = std::getenv("TMPDIR"); t && *t) root = t;
    if (::access(root.c_str(), W_OK) != 0) root = "/tmp";
    std::string templ = root + "/medl-fuzz-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    static const std::string remove_at_exit = templ;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(remove_at_exit, ec);
    });
    return templ;
  }();
  return folder;
}

std::vector<std::uint8_t> BlockInput(const std::vector<std::uint8_t>& dat, const std::vector<std::uint8_t>& ix) {
  std::vector<std::uint8_t> in(4);
  PutU32(in.data(), static_cast<std::uint32_t>(dat.size()));
  in.insert(in.end(), dat.begin(), dat.end());
  in.insert(in.end(), ix.begin(), ix.end());
  return in;
}

void MakeLogBase(const std::string& folder, const std::string& name) {
  const bool started = isam::InitIsam(0, 8) == 8;
  const std::string block = folder + "/" + name;
  IsamKeyDescr descr;
  descr.Set(1, 6, true);
  descr.Set(2, 10, false);
  isam::CreateFileBlock(block, 40, 2, descr);
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, block, false, false, true, false);
  for (std::uint32_t i = 1; i <= 80; ++i) {
    std::int32_t ref = 0;
    isam::AddRec(b, ref, isam::SerialRecord(i, 40));
    char k1[8], k2[16];
    std::snprintf(k1, sizeof k1, "N%02u", (i * 37) % 30);
    std::snprintf(k2, sizeof k2, "U%05u", (i * 7919) % 1000);
    isam::AddKey(b, 1, ref, IsamKeyStr(k1));
    isam::AddKey(b, 2, ref, IsamKeyStr(k2));
  }
  for (std::int32_t r : {3, 17, 40, 41, 79}) {
    std::vector<std::uint8_t> rec(40);
    isam::GetRec(b, r, rec);
    isam::DeleteRec(b, r);
  }
  isam::CloseFileBlock(b);
  if (started) isam::ExitIsam();
}

Outcome RunBlockInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = WorkFolder() + "/block";
  RemoveBlockFiles(name);
  RemoveBlockFiles(name + "-new");
  std::size_t dat_len = size;
  std::size_t at = 0;
  if (size >= 4) {
    dat_len = std::min<std::size_t>(GetU32(data), size - 4);
    at = 4;
  }
  WriteBytes(name + ".DAT", data + at, dat_len);
  WriteBytes(name + ".IX", data + at + dat_len, size - at - dat_len);

  StartEngine();
  isam::VerifyReport report;
  isam::VerifyBlock(name, report);
  NullBuffer null_buffer;
  std::ostream null_out(&null_buffer);
  std::string error;
  isam::DumpBlock(name, true, null_out, error);
  const Outcome out = OpenAndExercise(name);
  StopEngine();
  return out;
}

Outcome RunLogInput(const std::uint8_t* data, std::size_t size) {
  const LogBase& base = TheLogBase();
  const std::string name = WorkFolder() + "/logged";
  RemoveBlockFiles(name);
  RemoveBlockFiles(name + "-new");
  WriteBytes(name + ".DAT", base.dat.data(), base.dat.size());
  WriteBytes(name + ".IX", base.ix.data(), base.ix.size());
  WriteBytes(name + ".DIA", data, size);

  StartEngine();
  Outcome probe;
  // A log that holds records cannot be replayed on a read-only open.
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, name, true, false, false, false);
  CheckStatus(probe);
  if (b) isam::CloseFileBlock(b);
  const Outcome out = OpenAndExercise(name);
  StopEngine();
  return out;
}

namespace {

// The configuration's folders in the work folder, and the printer the
// configuration inputs find on the machine.
struct KonfigScene {
  KonfigScene() {
    app = WorkFolder() + "/config";
    docs = WorkFolder() + "/docs";
    file = app + "/Vorp/Vorp.P64";
    cwd = std::filesystem::current_path().string();
    printers.printers = {ScriptedPrinters::Printer("Testskrivare")};
  }
  std::string app, docs, file, cwd;
  ScriptedPrinters printers;
};

KonfigScene& TheKonfigScene() {
  static KonfigScene scene;
  return scene;
}

// Starts the configuration as the program does, over the scene's folders
// and printer; ends it without writing.
void StartKonfig() {
  KonfigScene& k = TheKonfigScene();
  SetPrinters(&k.printers);
  SetUserFolders(k.app, k.docs);
  ResetGloDefs();
  ResetMsgState();
  InitGloDefs(7, true);
}

void StopKonfig() {
  ResetGloDefs();
  ResetMsgState();
  SetPrinters(nullptr);
  std::filesystem::current_path(TheKonfigScene().cwd);
}

// A picture of a printout set-up, as the settings dialog sets one.
void SetPicture(PrPicture& p, const std::string& file, int size) {
  p.FileName.assign(file);
  p.Active = 1;
  p.Size = size;
}

}  // namespace

std::vector<std::uint8_t> KonfigFile(bool filled) {
  const KonfigScene& k = TheKonfigScene();
  std::error_code ec;
  std::filesystem::remove(k.file, ec);
  ScopedTestServices services;
  StartKonfig();  // a first start writes the defaults
  if (filled && ReopenKonfigFile()) {
    // What a season of use leaves: every set-up changed in the settings
    // dialog, folders and clubs of several programs, the window placed.
    Konfig.ClubNr = 3;
    Konfig.EtikettEnvNr = 4;
    Konfig.PrEnvNr = 2;
    Konfig.DatorNamn = "Kansliet";
    const std::string home = "/home/kansli/Dokument/Vorp";
    Konfig.DataDir.assign(home + "/data7");
    Konfig.IxportDir.assign(home + "/export");
    for (int app : {0, 5, 7, 30}) {
      Konfig.AppClubNr[static_cast<std::size_t>(app)] = app % 8 + 1;
      Konfig.AppDataDir[static_cast<std::size_t>(app)].assign(home + "/data" + std::to_string(app));
    }
    Konfig.KonfigPage = 2;
    Konfig.WindowScale = 150;
    Konfig.WindowLeft = 40;
    Konfig.WindowTop = 30;
    Konfig.WindowWidth = 900;
    Konfig.WindowHeight = 600;
    for (int n = 1; n <= kSetupCount; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      Konfig.PrEnvName[i] = "Utskrift " + std::to_string(n) + " kansliet";
      Konfig.EtikettEnvName[i] = "Etiketter " + std::to_string(n);
      ReadPrEnv(n);
      CurPrEnv.Footer = "Klubben, Box " + std::to_string(n) + ", 123 45 Orten";
      CurPrEnv.Printer.Kolumner = n % 3 + 1;
      CurPrEnv.Printer.SetOrientation(n % 2 ? devmode::kPortrait : devmode::kLandscape);
      CurPrEnv.Printer.SetPageMargins({100 * n, 200, 300, 400 + n});
      CurPrEnv.Printer.MediumFont.Name = "Times New Roman";
      CurPrEnv.Printer.MediumFont.Size = 9 + n;
      CurPrEnv.Printer.LargeFont.Style = fontstyle::kBold | fontstyle::kItalic;
      SetPicture(CurPrEnv.Pictures[0], home + "/text/logga.png", 4);
      SetPicture(CurPrEnv.Pictures[static_cast<std::size_t>(n % 4 + 1)], home + "/text/sponsor.jpg", 3);
      WritePrEnv(n);
      ReadEtikettEnv(n);
      CurEtikettEnv.LeftMargin = 50 + n;
      CurEtikettEnv.TopMargin = 80 + n;
      CurEtikettEnv.Across = static_cast<std::uint16_t>(n % 9 + 1);
      CurEtikettEnv.Rows = static_cast<std::uint16_t>(n + 5);
      CurEtikettEnv.LabelWidth = 600;
      CurEtikettEnv.ColumnPitch = 700;
      CurEtikettEnv.LabelHeight = 350;
      CurEtikettEnv.RowPitch = 370;
      CurEtikettEnv.Copies = n % 3 + 1;
      CurEtikettEnv.Printer.SmallFont.Size = 6 + n;
      WriteEtikettEnv(n);
    }
    WriteKonfig();
    CloseKonfigFile();
  }
  StopKonfig();
  std::vector<std::uint8_t> bytes = ReadBytes(k.file);
  if (bytes.size() != kKonfigFileSize) std::abort();
  return bytes;
}

Outcome RunKonfigInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> sound = KonfigFile(false);  // as a first start writes it

  std::vector<std::uint8_t> file;
  if (size < 5 || size >= kWholeKonfigInput) {
    file.assign(data, data + size);
  } else {
    file = sound;
    std::size_t at = 0;
    while (at + 5 <= size) {
      const std::uint32_t word = GetU32(data + at);
      const std::size_t len = data[at + 4];
      at += 5;
      const std::size_t off = (word & 0x7FFFFFFFu) % kKonfigFileSize;
      if (word & 0x80000000u) {
        if (off < file.size()) file.resize(off);
        continue;
      }
      for (std::size_t i = 0; i < len && at + i < size; ++i) {
        if (off + i < file.size()) file[off + i] = data[at + i];
      }
      at += len;
    }
  }
  WriteBytes(TheKonfigScene().file, file.data(), file.size());

  Outcome out;
  ScopedTestServices services;
  StartKonfig();
  out.opened = OpenKonfigFile();
  if (out.opened) {
    // The settings dialog reads every set-up.
    for (int n = 1; n <= kSetupCount; ++n) {
      ReadEtikettEnv(n);
      ReadPrEnv(n);
      for (const PrinterSetupRec* p : {&CurEtikettEnv.Printer, &CurPrEnv.Printer}) {
        std::string driver, device, port;
        UnpackDevNames(p->DevNames.data(), p->DevNames.size(), driver, device, port);
        FontObject font;
        FontRecToFont(p->LargeFont, font);
        FontRecToFont(p->SmallFont, font);
        p->UsableDriverData();
        p->PageMargins();
        SelectSetupPrinter(*p);
      }
    }
    CloseKonfigFile();
  }
  DoneGloDefs();
  StopKonfig();
  return out;
}

}  // namespace medl::fuzz
