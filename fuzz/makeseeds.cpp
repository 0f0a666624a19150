// Writes the seed inputs of the fuzz targets: small sound blocks (block),
// the logs that interrupted calls leave on the log target's block (log),
// a few patches of a sound configuration file and two whole ones (konfig),
// settings files of the e-mail form, one with a sealed password (email),
// and the stored records, sound and damaged (records).
//
//   makeseeds FOLDER      writes FOLDER/block/*, /log/*, /konfig/*, /email/*, /records/*
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "exchange/protectedtext.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/egiro.h"
#include "fuzzentries.h"
#include "fuzzreaders.h"
#include "isam/filer.h"
#include "isam/isamtool.h"
#include "kit/testservices.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"

namespace medl::fuzz {
namespace {

using namespace coding;

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, because the
// stream ends at once.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Replaces any earlier file at the path and prints the path and byte count, so a run lists every
// seed it wrote.
void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
}

// Reads the status the previous isam call left. On a failure it prints the step's name and
// IsamError and ends makeseeds with status 1, so no seed is written from a half-built block.
void Check(const char* what) {
  if (IsamOK) return;
  std::fprintf(stderr, "makeseeds: %s failed with %d\n", what, IsamError);
  std::exit(1);
}

// Formats one number into a 32-byte buffer; snprintf cuts any longer text, so keys stay short.
std::string Text(const char* fmt, unsigned v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// One key of a seed block. For record i the key text is fmt applied to (i * mul) % mod. For
// example, the second key of "two-keys" gives record 3 the text "U023757", since 3 * 7919 = 23757.
struct SeedKey {
  int len;
  bool dups;
  const char* fmt;  // of the key text from a number
  unsigned mul;     // spreads the numbers
  unsigned mod;
};

// A block of `n` records with the given keys, then every `del_every`th record
// and its keys deleted.
void MakeBlock(const std::string& out_folder, const std::string& seed_name, int rec_len, int n,
               const std::vector<SeedKey>& keys, int del_every) {
  // The block is built in a work folder, copied into one input and then removed. A rerun with the
  // same name therefore starts from nothing.
  const std::string folder = WorkFolder() + "/seed";
  std::filesystem::create_directories(folder);
  const std::string block = folder + "/" + seed_name;
  IsamKeyDescr descr;
  // Key numbers start at 1, so entry k of the vector is key number k + 1.
  for (std::size_t k = 0; k < keys.size(); ++k) descr.Set(static_cast<int>(k) + 1, keys[k].len, keys[k].dups);
  isam::CreateFileBlock(block, rec_len, static_cast<int>(keys.size()), descr);
  Check("CreateFileBlock");
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, block, false, false, true, false);
  Check("OpenFileBlock");
  for (int i = 1; i <= n; ++i) {
    std::int32_t ref = 0;
    // The record's bytes come from its number i. AddRec writes the new record's reference into
    // ref, which the keys then point to.
    isam::AddRec(b, ref, isam::SerialRecord(static_cast<std::uint32_t>(i), rec_len));
    Check("AddRec");
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const SeedKey& s = keys[k];
      isam::AddKey(b, static_cast<int>(k) + 1, ref, IsamKeyStr(Text(s.fmt, (static_cast<unsigned>(i) * s.mul) % s.mod)));
      // An AddKey failure with error 10230 is let pass; any other failure stops the program.
      if (!IsamOK && IsamError != 10230) Check("AddKey");
    }
  }
  // Deletes records del_every, 2 * del_every and so on, while del_every 0 deletes none. With n =
  // 150 and del_every = 9, records 9 to 144 go, 16 of them. The key texts are made from the same
  // formula as when they were added.
  for (int i = del_every; del_every > 0 && i <= n; i += del_every) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const SeedKey& s = keys[k];
      isam::DeleteKey(b, static_cast<int>(k) + 1, i, IsamKeyStr(Text(s.fmt, (static_cast<unsigned>(i) * s.mul) % s.mod)));
    }
    isam::DeleteRec(b, i);
    Check("DeleteRec");
  }
  isam::CloseFileBlock(b);
  Check("CloseFileBlock");
  // BlockInput joins the data file and the index file into one fuzz input.
  Write(out_folder + "/" + seed_name, BlockInput(ReadBytes(block + ".DAT"), ReadBytes(block + ".IX")));
  std::filesystem::remove_all(folder);
}

// The system's files; keeps a copy of the log each time a call cuts it, that
// is with every record of the call in it.
class LogCatcher final : public ForwardingFileOps {
 public:
  // Remembers the handle of the last file opened with a name ending in ".DIA" as the log. The
  // length test keeps compare from reading before the start of a short path.
  int OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) override {
    const int e = target().OpenExisting(path, shared, read_only, handle);
    if (e == 0 && path.size() > 4 && path.compare(path.size() - 4, 4, ".DIA") == 0) log_handle = handle;
    return e;
  }
  // A cut of the log to one byte is the moment to copy it. The whole log is read before the cut is
  // passed on, so the copy holds every record of the call. A later cut overwrites the copy.
  int Truncate(int handle, std::int64_t size) override {
    if (handle == log_handle && size == 1) {
      std::int64_t n = 0;
      target().Size(handle, n);
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
      std::size_t done = 0;
      target().ReadAt(handle, 0, bytes.data(), bytes.size(), done);
      last_log = bytes;
    }
    return target().Truncate(handle, size);
  }
  // Reports success without passing the flush on to the files.
  int Flush(int) override { return 0; }

  // Stays -1 until a ".DIA" file opens, so no other handle matches in Truncate.
  int log_handle = -1;
  std::vector<std::uint8_t> last_log;
};

// The log each call leaves when the process stops just before the log is cut.
void MakeLogs(const std::string& out_folder) {
  // One log seed: the file name and the calls run on the opened base block.
  struct Call {
    const char* name;
    std::function<void(FileBlockPtr)> run;
  };
  // One 40-byte record, made from number 500, serves both add calls.
  std::vector<std::uint8_t> rec40 = isam::SerialRecord(500, 40);
  const std::vector<Call> calls = {
      // The first five reuse the slots of the free chain, the sixth is new.
      {"addrec-new",
       [&](FileBlockPtr b) {
         std::int32_t r = 0;
         for (int i = 0; i < 6; ++i) isam::AddRec(b, r, rec40);
       }},
      {"addrec-chain",
       [&](FileBlockPtr b) {
         std::int32_t r = 0;
         isam::AddRec(b, r, rec40);
         isam::AddRec(b, r, rec40);
       }},
      {"deleterec", [&](FileBlockPtr b) { isam::DeleteRec(b, 10); }},
      {"addkey-leaf", [&](FileBlockPtr b) { isam::AddKey(b, 1, 90, IsamKeyStr("N00")); }},
      {"addkey-many",
       [&](FileBlockPtr b) {
         // Adds 40 keys under key 2, with references 100 to 139 and texts V0000, V0003 and so on
         // up to V0117.
         for (unsigned i = 0; i < 40; ++i) isam::AddKey(b, 2, 100 + static_cast<std::int32_t>(i), IsamKeyStr(Text("V%04u", i * 3)));
       }},
      {"deletekey-leaf", [&](FileBlockPtr b) { isam::DeleteKey(b, 1, 1, IsamKeyStr("N07")); }},
      {"deletekey-many",
       [&](FileBlockPtr b) {
         // Deletes key-2 texts for references 1 to 60, each text from r * 7919 % 1000. For
         // example, r = 1 gives "U00919".
         for (std::int32_t r = 1; r <= 60; ++r) isam::DeleteKey(b, 2, r, IsamKeyStr(Text("U%05u", (static_cast<unsigned>(r) * 7919) % 1000)));
       }},
  };
  // Each call gets a fresh base from MakeLogBase, so no log depends on the calls before it.
  const std::string folder = WorkFolder() + "/logs";
  for (const Call& c : calls) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    MakeLogBase(folder, "base");
    LogCatcher catcher;
    // The catcher is installed before InitIsam so that it sees the log being opened.
    // SetFileOps(nullptr) afterwards returns file access to the system.
    SetFileOps(&catcher);
    isam::InitIsam(0, 8);
    FileBlockPtr b = nullptr;
    isam::OpenFileBlock(b, folder + "/base", false, false, true, false);
    Check("OpenFileBlock");
    c.run(b);
    isam::CloseFileBlock(b);
    isam::ExitIsam();
    SetFileOps(nullptr);
    // A copy of one byte or less means no cut with records was caught.
    if (catcher.last_log.size() <= 1) {
      std::fprintf(stderr, "makeseeds: %s left no log\n", c.name);
      std::exit(1);
    }
    Write(out_folder + "/" + c.name, catcher.last_log);
  }
  std::filesystem::remove_all(folder);
  // A clean log, and a log closed by the end record.
  Write(out_folder + "/clean", {0});
  std::vector<std::uint8_t> ended = {0, 0, 0};
  PutU16(ended.data() + 1, 2000);
  Write(out_folder + "/ended", ended);
}

// A patch is a 4-byte offset, one length byte, then the bytes. The length is cast to a byte, so
// only 255 bytes can be named. For example, Patch(4, {5,0,0,0,10,10}) is 11 bytes long.
std::vector<std::uint8_t> Patch(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> p(5 + bytes.size());
  PutU32(p.data(), offset);
  p[4] = static_cast<std::uint8_t>(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) p[5 + i] = bytes[i];
  return p;
}

void MakeKonfig(const std::string& out_folder) {
  Write(out_folder + "/empty-file", {});
  // Four zero bytes at offset 0.
  Write(out_folder + "/sound", Patch(0, {0, 0, 0, 0}));
  // Set-up numbers 10 and a club number.
  Write(out_folder + "/setup-numbers", Patch(4, {5, 0, 0, 0, 10, 10}));
  // The first printout set-up's printer: a driver-data size of FFFF hex.
  const std::uint32_t printer = static_cast<std::uint32_t>(kPrEnvOffset) + 1096;
  // Writes FF FF at the printer offset plus 622.
  Write(out_folder + "/driver-extra", Patch(printer + 552 + 70, {0xFF, 0xFF}));
  // Its names block with offsets past the block.
  Write(out_folder + "/devnames", Patch(printer + 9096, {0xFF, 0x7F, 0x00, 0x01, 0xF0, 0x00, 0x01, 0x00}));
  // A file cut short.
  Write(out_folder + "/cut", Patch(0x80000000u | 1000, {}));
  // Whole files: the defaults of a first start, and a configuration in use.
  Write(out_folder + "/default", KonfigFile(false));
  // KonfigFile(true) gives the configuration with its printout set-ups filled; false gives the
  // first-start defaults.
  Write(out_folder + "/setups-filled", KonfigFile(true));
}

void WriteText(const std::string& path, const std::string& text) {
  Write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void MakeEmail(const std::string& out_folder) {
  // The key file holds the bytes of EmailKey. This is the key the e-mail target opens passwords
  // with, so the sealed seed opens there.
  const std::string key_path = WorkFolder() + "/sendemail.key";
  Write(key_path, std::vector<std::uint8_t>(EmailKey().begin(), EmailKey().end()));
  std::string error;
  // Seals the password against the key file. A failure prints ProtectText's error and ends
  // makeseeds with status 1.
  const std::optional<std::string> sealed = ProtectText(W("hemligt lösen"), key_path, error);
  if (!sealed) {
    std::fprintf(stderr, "makeseeds: %s\n", error.c_str());
    std::exit(1);
  }
  const std::string configuration =
      "[CONFIGURATION]\r\nfrom=kansli@klubben.se\r\nfrom_name=Klubben\r\nencrypted=2\r\n"
      "smtp_host=smtp.klubben.se\r\nsmtp_port=587\r\nsmtp_auth=1\r\nsmtp_user=kansli\r\n";
  // In the file, the message holds the two-character sequences \r\n and a doubled backslash, not a
  // line break. The texts with å, ä and ö go through W.
  const std::string recipient =
      std::string("\r\n[RECIPIENT]\r\nto=anna@klubben.se\r\nto_name=Anna\r\ncc=\r\nbcc=olle@klubben.se\r\n") +
      W("subject=Vårens tävlingar\r\npriority=2\r\nmessage=<p>Hej!</p>\\r\\n<p>Anmäl senast \\\\ fredag</p>\r\n");
  const std::string rest = "read_confirmation=1\r\ntype_log=1\r\nca_file=\r\n";
  // The order is settings, password, the remaining settings, then the recipient section. "sealed"
  // and "plain" differ only in the password line.
  WriteText(out_folder + "/sealed", configuration + "smtp_password=" + *sealed + "\r\n" + rest + recipient);
  WriteText(out_folder + "/plain", configuration + "smtp_password=gammalt\r\n" + rest + recipient);
  // A password sealed under another key, items beyond their lists, a
  // section twice, keys in other letter cases and lines without "=".
  WriteText(out_folder + "/odd",
            "; kommentar\nfrom=utan sektion\n[configuration]\nSMTP_PASSWORD={AES-256-GCM}AAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
            "encrypted=9\ntype_log=-4\nsmtp_auth=x\nrad utan likhetstecken\n[RECIPIENT]\npriority=7\n"
            "[Configuration]\nfrom=andra@klubben.se\n  smtp_port = 25 \n[]\n=tom nyckel\n");
  // A settings file with no bytes at all.
  WriteText(out_folder + "/empty", "");
}

// remove_cvref_t strips the const reference from the deduced type so that its kSize can be read.
// Encode then fills exactly that many bytes.
std::vector<std::uint8_t> Encoded(const auto& rec) {
  std::vector<std::uint8_t> bytes(std::remove_cvref_t<decltype(rec)>::kSize);
  rec.Encode(bytes.data());
  return bytes;
}

void MakeRecords(const std::string& out_folder) {
  // Kept for the whole function, so every record below is encoded under the same services.
  ScopedTestServices services;  // the clock of the competition's year
  // Writes each slot twice: as it is, and with the same length but every byte FF.
  const auto write = [&](const char* name, RecordKind kind, const std::vector<std::uint8_t>& slot) {
    Write(out_folder + "/" + name, RecordInput(kind, slot));
    // The same slot as a damaged file may hold it: every byte FF.
    Write(out_folder + "/" + name + "-ff", RecordInput(kind, std::vector<std::uint8_t>(slot.size(), 0xFF)));
  };
  // Each Clear call resets the global record first, so any field not set below keeps its cleared
  // value.
  ClearInfoRec();
  CurInfo.Lnr = "01";
  CurInfo.Klubb = "Orienteringsklubben";
  CurInfo.EgetPG = "12345-6";
  CurInfo.EgetBG = "123-4567";
  CurInfo.Category[1].Name = "A1";
  // sumavg 500 is medlavg 250 times Count 2. Category 0 repeats the same count and sum.
  CurInfo.Category[1].medlavg = 250;
  CurInfo.Category[1].Count = 2;
  CurInfo.Category[1].sumavg = 500;
  CurInfo.Category[0].Count = 2;
  CurInfo.Category[0].sumavg = 500;
  CurInfo.adress[1] = "Klubbstugan";
  CurInfo.adress[2] = W("Skogsvägen 1");
  CurInfo.girotext[1] = "Medlemsavgift";
  CurInfo.CategoryAnm[1][0].AnmCount = 3;
  CurInfo.CategoryAnm[1][0].sumAnmavg = 360;
  write("club", RecordKind::kClub, Encoded(CurInfo));

  ClearMedlRec();
  CurMedl.Lnr = "0012";
  CurMedl.iLnr = 12;
  CurMedl.lastname = W("Åberg");
  CurMedl.firstname = "Anna";
  CurMedl.SortOrdn = W("ÅBERG ANNA");
  CurMedl.adress = "Storgatan 3";
  CurMedl.postnr = "123 45";
  CurMedl.ort = "Orten";
  CurMedl.persnr = "850312-1234";
  CurMedl.avgkod = "A1";
  CurMedl.aktiv = "D21E";
  CurMedl.emailadr = "anna@klubben.se";
  write("member", RecordKind::kMember, Encoded(CurMedl));

  ClearAnmRec();
  CurAnm.tDatum = "24-05-18";
  CurAnm.Tvl = W("Vårträffen");
  CurAnm.Arr = "Grannklubben";
  CurAnm.aDatum = "Onsdag  2024-05-08";
  CurAnm.adress[1] = W("Tävlingsvägen 2");
  // Entries 1 to 3 of persAnm are filled, each with its own number in prec, flags and mark.
  for (int i = 1; i <= 3; ++i) {
    persanmRec& e = CurAnm.persAnm[i];
    e.prec = static_cast<std::int16_t>(i);
    e.lastname = "Berg";
    e.firstname = i == 2 ? "Olle" : "Anna";
    e.klass = i == 3 ? "H21" : "D21E";
    e.avgflag = static_cast<std::uint8_t>(i);
    e.eavgflag = i == 2 ? 1 : 0;
    // The third entry gets a negative place, -5, beside places 1 and 2.
    e.plats = static_cast<std::int16_t>(i == 3 ? -5 : i);
    e.ltid = 3000 + i;
    e.segrtid = 2900;
    e.bansize = 6500;
    e.mark = static_cast<std::uint8_t>(i);
    e.logi[1] = i == 1;
  }
  write("competition", RecordKind::kCompetition, Encoded(CurAnm));

  ClearLagRec();
  for (int r = 1; r <= 3; ++r) {
    CurLag.L[r].antal = 1;
    CurLag.L[r].namn = "Laget " + std::to_string(r);
    CurLag.L[r].avgift = 400;
    // The third team gets the negative place -2.
    CurLag.L[r].plats = static_cast<std::int16_t>(r == 3 ? -2 : r);
  }
  write("team", RecordKind::kTeam, Encoded(CurLag));

  ClearLabelRec();
  CurEtikett.Etk = W("Klubbstugan\r\nSkogsvägen 1\r\n123 45 Orten");
  write("label", RecordKind::kLabel, Encoded(CurEtikett));
  // Written with Write rather than the lambda, so this label seed has no FF copy.
  CurEtikett.Etk = "bitmap/inte/en/bild.png\r\nundertext";
  Write(out_folder + "/label-picture", RecordInput(RecordKind::kLabel, Encoded(CurEtikett)));

  ClearGiroRec();
  CurGiro.gtxt = "Medlemsavgift 2024\r\nTack!";
  CurGiro.gadrtxt = W("Anna Åberg\r\nStorgatan 3\r\n123 45 Orten");
  // The giro number matches the club's EgetPG set above.
  CurGiro.TillG = "12345-6";
  CurGiro.EgetKonto = "999";
  CurGiro.AttBetala = "150";
  CurGiro.Mottagare = "Orienteringsklubben";
  CurGiro.Referens = "R1";
  CurGiro.Lnr = "2";
  write("giro", RecordKind::kGiro, Encoded(CurGiro));
}

}  // namespace
}  // namespace medl::fuzz

// Needs exactly one argument, the output folder. Its five subfolders are created before any seed
// is written.
int main(int argc, char** argv) {
  using namespace medl::fuzz;
  if (argc != 2) {
    std::fprintf(stderr, "usage: makeseeds FOLDER\n");
    return 1;
  }
  const std::string out = argv[1];
  for (const char* t : {"block", "log", "konfig", "email", "records"}) std::filesystem::create_directories(out + "/" + t);
  // Isam is started for the block seeds only. MakeLogs starts and ends isam itself for each call,
  // so this ExitIsam must come first.
  medl::isam::InitIsam(0, 8);
  // A block with one key and no records.
  MakeBlock(out + "/block", "empty", 30, 0, {{8, false, "K%u", 1, 100}}, 0);
  // Five records and no keys; records 2 and 4 are deleted.
  MakeBlock(out + "/block", "nokeys", 24, 5, {}, 2);
  // Sixty-three records with unique four-digit keys.
  MakeBlock(out + "/block", "root-two-leaves", 24, 63, {{4, false, "%04u", 1, 10000}}, 0);
  // Key 1 allows duplicates, and with 40 texts over 150 records it repeats. Every ninth record is
  // deleted.
  MakeBlock(out + "/block", "two-keys", 24, 150,
            {{3, true, "D%02u", 7, 40}, {8, false, "U%06u", 7919, 100000}}, 9);
  // Every other record deleted: leaves merged, pages and slots on the free chains.
  MakeBlock(out + "/block", "free-pages", 24, 200, {{6, false, "P%05u", 1, 100000}}, 2);
  medl::isam::ExitIsam();
  MakeLogs(out + "/log");
  MakeKonfig(out + "/konfig");
  MakeEmail(out + "/email");
  MakeRecords(out + "/records");
  return 0;
}
