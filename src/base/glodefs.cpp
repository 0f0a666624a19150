#include "base/glodefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/printers.h"
#include "base/userdirs.h"

namespace medl {

using namespace coding;

static_assert(KonfigRec::kSize == 60244 + 108);
static_assert(kEtikettEnvOffset == KonfigRec::kSize);
static_assert(kPrEnvOffset == kEtikettEnvOffset + kSetupCount * EtikettEnvRec::kSize);
static_assert(kKonfigFileSize == kPrEnvOffset + kSetupCount * PrEnvRec::kSize);

KonfigRec Konfig;
EtikettEnvRec CurEtikettEnv;
PrEnvRec CurPrEnv;
TLongPathName DataPath;
std::uint8_t AppNr = kThisAppNr;
std::string AppName;
std::string AppCaption;
std::string AppTitle;

namespace {

std::string g_file_name;       // Windows-1252
bool g_use_konfig = false;
int g_fd = -1;
PrinterSetupRec g_default_printer;  // the system's default printer at start
PrinterSetupRec g_start_printer;    // the application's printer at start

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

void ReportIo(const char* what, int error) {
  MsgTxt(1, W(what) + Quoted(g_file_name) + " " + IntStrZero(error, 3));
}

bool ReadAt(std::size_t offset, std::uint8_t* buf, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(g_fd, buf + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ReportIo("Kan ej läsa konfigurationsfilen ", r < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(r);
  }
  return true;
}

bool WriteAt(std::size_t offset, const std::uint8_t* buf, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(g_fd, buf + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ReportIo("Kan ej skriva konfigurationsfilen ", r < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(r);
  }
  return true;
}

std::size_t EtikettEnvAt(int n) { return kEtikettEnvOffset + static_cast<std::size_t>(n - 1) * EtikettEnvRec::kSize; }
std::size_t PrEnvAt(int n) { return kPrEnvOffset + static_cast<std::size_t>(n - 1) * PrEnvRec::kSize; }

// The machine's host name, as the default computer name.
std::string HostName() {
  char buf[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return W("okänd");
  return Utf8ToCp1252(buf);
}

int OpenExisting() {
  int fd = ::open(Cp1252ToUtf8(g_file_name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) ReportIo("Kan ej öppna konfigurationsfilen ", errno);
  return fd;
}

void ResetKonfig() {
  RewriteKonfigFile();
  KonfigDefaults();
  // The communication set-up's defaults name it.
  Konfig.CommSetupName = "Com3:96,n,8,1";
  for (int n = 1; n <= kSetupCount; ++n) {
    EtikettEnvDefaults(n);
    WriteEtikettEnv(n);
  }
  for (int n = 1; n <= kSetupCount; ++n) {
    PrEnvDefaults(n);
    WritePrEnv(n);
  }
  // Written after the set-ups so that the file holds their names at once.
  WriteKonfig();
  CloseKonfigFile();
  // The current set-ups are the ones Konfig names.
  EtikettEnvDefaults(Konfig.EtikettEnvNr);
  PrEnvDefaults(Konfig.PrEnvNr);
}

bool LoadKonfig() {
  if (!OpenKonfigFile()) return false;
  bool loaded = ReadKonfig() && ReadEtikettEnv(Konfig.EtikettEnvNr) && ReadPrEnv(Konfig.PrEnvNr);
  CloseKonfigFile();
  // A printer that is not on this machine does not cost the configuration.
  if (loaded) SelectPrinterOrFallback(CurPrEnv.Printer, g_default_printer);
  return loaded;
}

}  // namespace

// ---- KonfigRec ----------------------------------------------------------------

void KonfigRec::Encode(std::uint8_t* out) const {
  PutArr(out + 0, Reserved0);
  PutI32(out + 4, ClubNr);
  PutU8(out + 8, EtikettEnvNr);
  PutU8(out + 9, PrEnvNr);
  ReservedPath10.Encode(out + 10);
  ReservedPath1035.Encode(out + 1035);
  FileMask.Encode(out + 2060);
  PutStr(out + 3085, DatorNamn);
  PutArr(out + 3117, Reserved3117);
  DataDir.Encode(out + 5167);
  IxportDir.Encode(out + 6192);
  PutU8(out + 7217, OptionByte);
  PutArr(out + 7218, Reserved7218);
  for (int i = 0; i < kAppCount; ++i) PutI32(out + 7220 + 4 * i, AppClubNr[i]);
  for (int i = 0; i < kAppCount; ++i) AppDataDir[i].Encode(out + 7344 + 1025 * i);
  PutArr(out + 39119, Reserved39119);
  PutArr(out + 47055, ReservedSlots);
  PutStr(out + 59359, CommSetupName);
  for (int i = 0; i < kSetupCount; ++i) PutStr(out + 59400 + 41 * i, EtikettEnvName[i]);
  for (int i = 0; i < kSetupCount; ++i) PutStr(out + 59810 + 41 * i, PrEnvName[i]);
  PutI32(out + 60220, KonfigPage);
  PutI16(out + 60224, WindowScale);
  PutArr(out + 60226, Reserved60226);
  PutI32(out + 60228, WindowLeft);
  PutI32(out + 60232, WindowTop);
  PutI32(out + 60236, WindowWidth);
  PutI32(out + 60240, WindowHeight);
  PutArr(out + 60244, Reserved60244);
}

KonfigRec KonfigRec::Decode(const std::uint8_t* in) {
  KonfigRec k;
  GetArr(in + 0, k.Reserved0);
  k.ClubNr = GetI32(in + 4);
  k.EtikettEnvNr = GetU8(in + 8);
  k.PrEnvNr = GetU8(in + 9);
  k.ReservedPath10 = TLongPathName::Decode(in + 10);
  k.ReservedPath1035 = TLongPathName::Decode(in + 1035);
  k.FileMask = TLongPathName::Decode(in + 2060);
  k.DatorNamn = GetStr<31>(in + 3085);
  GetArr(in + 3117, k.Reserved3117);
  k.DataDir = TLongPathName::Decode(in + 5167);
  k.IxportDir = TLongPathName::Decode(in + 6192);
  k.OptionByte = GetU8(in + 7217);
  GetArr(in + 7218, k.Reserved7218);
  for (int i = 0; i < kAppCount; ++i) k.AppClubNr[i] = GetI32(in + 7220 + 4 * i);
  for (int i = 0; i < kAppCount; ++i) k.AppDataDir[i] = TLongPathName::Decode(in + 7344 + 1025 * i);
  GetArr(in + 39119, k.Reserved39119);
  GetArr(in + 47055, k.ReservedSlots);
  k.CommSetupName = GetStr<40>(in + 59359);
  for (int i = 0; i < kSetupCount; ++i) k.EtikettEnvName[i] = GetStr<40>(in + 59400 + 41 * i);
  for (int i = 0; i < kSetupCount; ++i) k.PrEnvName[i] = GetStr<40>(in + 59810 + 41 * i);
  k.KonfigPage = GetI32(in + 60220);
  k.WindowScale = GetI16(in + 60224);
  GetArr(in + 60226, k.Reserved60226);
  k.WindowLeft = GetI32(in + 60228);
  k.WindowTop = GetI32(in + 60232);
  k.WindowWidth = GetI32(in + 60236);
  k.WindowHeight = GetI32(in + 60240);
  GetArr(in + 60244, k.Reserved60244);
  return k;
}

// ---- State --------------------------------------------------------------------

const std::string& KonfigFileName() { return g_file_name; }
bool KonfigFileOpen() { return g_fd >= 0; }
const PrinterSetupRec& DefaultPrinterSetup() { return g_default_printer; }

void ResetGloDefs() {
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
  g_use_konfig = false;
  g_file_name.clear();
  Konfig = KonfigRec();
  CurEtikettEnv = EtikettEnvRec();
  CurPrEnv = PrEnvRec();
  DataPath = TLongPathName();
  AppNr = kThisAppNr;
  g_default_printer = PrinterSetupRec();
  g_start_printer = PrinterSetupRec();
}

// ---- Start and end ------------------------------------------------------------

void InitGloDefs(std::uint8_t app_nr, bool use_konfig) {
  if (!EnoughMem(kInitMemory)) {
    MsgTxt(201, "Minnesbrist!!");
    std::exit(8);
  }
  AppNr = std::min<std::uint8_t>(app_nr, kAppCount - 1);
  if (g_fd >= 0) CloseKonfigFile();
  Konfig = KonfigRec();
  CurEtikettEnv = EtikettEnvRec();
  CurPrEnv = PrEnvRec();
  g_start_printer = PrinterSetupRec();
  g_default_printer = PrinterSetupRec();
  gettheprinter(g_start_printer);
  getdefdevmode(g_default_printer);

  const std::string app_data = AppDataFolder();
  const std::string konfig_folder = app_data + "/" + kMakerFolder;
  if (!DirFound(konfig_folder) && !MakeFolders(konfig_folder))
    MsgTxt(201, "kan inte skapa path " + Quoted(app_data) + " ");
  g_file_name = konfig_folder + "/" + kMakerFolder + ".P64";

  const std::string documents = DocumentsFolder() + "/" + kMakerFolder;
  MakeFolders(documents);
  MakeFolders(documents + "/text");
  MakeFolders(documents + "/data");
  DataPath.assign(documents + "/data");

  g_use_konfig = use_konfig;
  if (!(use_konfig && LoadKonfig())) ResetKonfig();
  ChangeDataDir(Konfig.AppDataDir[AppNr]);
}

void DoneGloDefs() {
  if (g_use_konfig && ReopenKonfigFile()) {
    WriteKonfig();
    WriteEtikettEnv(Konfig.EtikettEnvNr);
    WritePrEnv(Konfig.PrEnvNr);
    CloseKonfigFile();
  }
  if (g_start_printer.Valid) Setdefdevmode(g_start_printer);
}

void ChangeDataDir(TLongPathName& folder) {
  const std::string wanted = folder.str();
  if (!wanted.empty() && ::chdir(Cp1252ToUtf8(wanted).c_str()) != 0)
    MsgTxt(1, "Kan ej byta till biblioteket " + Quoted(wanted) + " " + IntStrZero(errno, 3));
  std::string current;
  if (char* cwd = ::getcwd(nullptr, 0)) {
    current = Utf8ToCp1252(cwd);
    std::free(cwd);
  } else {
    current = wanted;
  }
  // One trailing separator goes; the root keeps its own.
  if (current.size() > 1 && current.back() == '/') current.pop_back();
  folder.assign(current);
  Konfig.DataDir.assign(current);
}

void KonfigDefaults() {
  Konfig = KonfigRec();
  Konfig.EtikettEnvNr = 1;
  Konfig.PrEnvNr = 1;
  Konfig.KonfigPage = 1;
  Konfig.WindowScale = 1;
  Konfig.OptionByte = 1;
  Konfig.ReservedPath10.assign("c:\\windows\\command\\system32");
  Konfig.FileMask.assign("*.*");
  Konfig.DatorNamn = HostName();
  Konfig.DataDir = DataPath;
  Konfig.AppDataDir[AppNr] = DataPath;
  Konfig.CommSetupName = W("Kommunikationsinställning default");
  for (int n = 1; n <= kSetupCount; ++n) {
    const std::string nr = IntStrZero(n, 2);
    Konfig.EtikettEnvName[n - 1] = W("Etikettinställning") + nr + " default";
    Konfig.PrEnvName[n - 1] = W("Utskriftsinställning") + nr + " default";
  }
}

// ---- The file -----------------------------------------------------------------

bool OpenKonfigFile() {
  if (!g_use_konfig) return false;
  CloseKonfigFile();
  int fd = OpenExisting();
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != kKonfigFileSize) {
    ::close(fd);
    MsgTxt(201, "Versionskonflikt av konfigurationsfilen " + Quoted(g_file_name) + W(" Nollställer. "));
    return false;
  }
  g_fd = fd;
  return true;
}

bool ReopenKonfigFile() {
  if (!g_use_konfig) return false;
  CloseKonfigFile();
  g_fd = OpenExisting();
  return g_fd >= 0;
}

bool RewriteKonfigFile() {
  if (!g_use_konfig) return false;
  CloseKonfigFile();
  g_fd = ::open(Cp1252ToUtf8(g_file_name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (g_fd < 0) ReportIo("Kan ej skapa konfigurationsfilen ", errno);
  return g_fd >= 0;
}

void CloseKonfigFile() {
  if (g_fd < 0) return;
  if (::close(g_fd) != 0) ReportIo("Kan ej skriva konfigurationsfilen ", errno);
  g_fd = -1;
}

bool ReadKonfig() {
  if (g_fd < 0) {
    KonfigDefaults();
    return false;
  }
  std::vector<std::uint8_t> buf(KonfigRec::kSize);
  if (!ReadAt(0, buf.data(), buf.size())) return false;
  Konfig = KonfigRec::Decode(buf.data());
  if (!ValidSetupNr(Konfig.EtikettEnvNr)) Konfig.EtikettEnvNr = 1;
  if (!ValidSetupNr(Konfig.PrEnvNr)) Konfig.PrEnvNr = 1;
  return true;
}

bool WriteKonfig() {
  if (g_fd < 0) return false;
  std::vector<std::uint8_t> buf(KonfigRec::kSize);
  Konfig.Encode(buf.data());
  return WriteAt(0, buf.data(), buf.size());
}

// ---- Set-ups --------------------------------------------------------------------

void EtikettEnvDefaults(int n) {
  if (!ValidSetupNr(n)) return;
  CurEtikettEnv = DefaultEtikettEnv(n, g_default_printer);
  Konfig.EtikettEnvName[n - 1] = DefaultEtikettEnvName(n);
}

bool ReadEtikettEnv(int n) {
  if (!ValidSetupNr(n) || g_fd < 0) return false;
  std::vector<std::uint8_t> buf(EtikettEnvRec::kSize);
  if (!ReadAt(EtikettEnvAt(n), buf.data(), buf.size())) return false;
  CurEtikettEnv = EtikettEnvRec::Decode(buf.data());
  return true;
}

bool WriteEtikettEnv(int n) {
  // With the file closed the set-up in memory, perhaps just edited, is kept:
  // putting the defaults in its place would lose it.
  if (!ValidSetupNr(n) || g_fd < 0) return false;
  std::vector<std::uint8_t> buf(EtikettEnvRec::kSize);
  CurEtikettEnv.Encode(buf.data());
  return WriteAt(EtikettEnvAt(n), buf.data(), buf.size());
}

void PrEnvDefaults(int n) {
  if (!ValidSetupNr(n)) return;
  CurPrEnv = DefaultPrEnv(n, g_default_printer);
  Konfig.PrEnvName[n - 1] = DefaultPrEnvName(n);
}

bool ReadPrEnv(int n) {
  if (!ValidSetupNr(n)) return false;
  if (g_fd < 0) {
    PrEnvDefaults(n);
    return false;
  }
  std::vector<std::uint8_t> buf(PrEnvRec::kSize);
  if (!ReadAt(PrEnvAt(n), buf.data(), buf.size())) return false;
  CurPrEnv = PrEnvRec::Decode(buf.data());
  return true;
}

bool WritePrEnv(int n) {
  if (!ValidSetupNr(n) || g_fd < 0) return false;
  std::vector<std::uint8_t> buf(PrEnvRec::kSize);
  CurPrEnv.Encode(buf.data());
  return WriteAt(PrEnvAt(n), buf.data(), buf.size());
}

bool SelectPrEnvPrinter() { return SelectSetupPrinter(CurPrEnv.Printer); }

}  // namespace medl
