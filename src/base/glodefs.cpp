#include "base/glodefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/msgnumbers.h"
#include "base/printers.h"
#include "base/tempfiles.h"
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
// The configuration is there but cannot be opened or read, or its folder has
// a name Windows-1252 cannot write: the file is never written this run.
bool g_barred = false;
// The file while it is open: its bytes in memory. Writes change them; the
// close puts them on the disk as a complete new file in the old one's place.
bool g_open = false;
bool g_dirty = false;
std::vector<std::uint8_t> g_image;
int g_read_failure = 0;  // for tests: the errno every read of the file gets
// The last open of the file failed for another reason than a missing file
// (a status text or a box says it).
bool g_open_failed = false;
// The stored data folder and club of this program when the folder could not
// be made current at start: written back at the end unless the user changed
// the data folder meanwhile.
bool g_data_dir_kept = false;
TLongPathName g_kept_data_dir;
std::int32_t g_kept_club = 0;
PrinterSetupRec g_default_printer;  // the system's default printer at start
PrinterSetupRec g_start_printer;    // the application's printer at start
std::string g_footer_site;          // the addresses of a new set-up's footer
std::string g_footer_mail;
// The data folder and club of this program last written into the file or
// tried (at the start: those the file gave).
TLongPathName g_place_dir;
std::int32_t g_place_club = 0;

// Where the slots of each program's club and data folder lie in KonfigRec.
constexpr std::size_t kAppClubNrAt = 7220;
constexpr std::size_t kAppDataDirAt = 7344;

constexpr std::int64_t kMaxReadBytes = 64 * static_cast<std::int64_t>(kKonfigFileSize);

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Errno3(int error) { return IntStrZero(error, 3); }

void ReportIo(const char* what, int error) {
  MsgTxt(kMsgStatusLine, W(what) + Quoted(g_file_name) + " " + Errno3(error));
}

// A write that failed (a Windows error code of the file operations): the
// reason in the words every message gives it, "(disken är full)", or its
// number where there are none.
void ReportWriteFailure(int win_error) {
  const std::string words = SystemErrorWords(win_error);
  const std::string reason = words.empty() ? " " + IntStrZero(win_error, 3) : " (" + words + ")";
  MsgTxtAnsi(kMsgStatusLine, W("Kan ej skriva konfigurationsfilen ") + Quoted(g_file_name) + reason);
}

// From here on the file is left alone; a box says so.
void Bar(const std::string& why) {
  g_barred = true;
  MsgTxt(kMsgInfoBox, W("Inställningarna sparas inte. ") + why);
}

void BarForIo(const char* what, int error) { Bar(W(what) + Quoted(g_file_name) + " " + Errno3(error)); }

// The data folder and club the end stores for this program: while a folder
// kept from the start waits, the kept ones.
struct DataPlace {
  TLongPathName dir;
  std::int32_t club = 0;
  friend bool operator==(const DataPlace&, const DataPlace&) = default;
};
DataPlace PlaceToStore(const TLongPathName& dir, std::int32_t club) {
  if (g_data_dir_kept) return {g_kept_data_dir, g_kept_club};
  return {dir, club};
}

// The whole file into bytes (at most max_bytes): 0 or the errno.
int ReadWhole(int fd, std::vector<std::uint8_t>& bytes) {
  if (g_read_failure != 0) return g_read_failure;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (st.st_size > kMaxReadBytes) return EFBIG;
  bytes.assign(static_cast<std::size_t>(st.st_size), 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t r = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) return EIO;  // shorter than it said
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

int WriteWhole(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t r = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) return EIO;
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

// A configuration that is a device or the like (a link to one) is written
// where it is; nothing may take its place. 0 or a Windows error code.
int WriteInPlace(const std::string& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return WinErrorFromErrno(errno, target);
  int e = WriteWhole(fd, g_image);
  if (::close(fd) != 0 && e == 0) e = errno;
  return e == 0 ? 0 : WinErrorFromErrno(e);
}

// The file the configuration's name leads to (its links followed, so that a
// link stays a link), its folder, and how the names of its temporary files
// there begin: "." + its name + "." (then the writer's process id).
struct KonfigPlace {
  std::string target, folder, temp_prefix;
};

KonfigPlace PlaceOfKonfig() {
  KonfigPlace p;
  p.target = LinkTarget(Cp1252ToUtf8(g_file_name));
  const auto slash = p.target.find_last_of('/');
  p.folder = slash == std::string::npos ? std::string(".") : p.target.substr(0, slash);
  p.temp_prefix = "." + p.target.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
  return p;
}

// A name beside the configuration that nothing has, for its new file:
// prefix + this process's id, "-" and a number.
std::string FreeTempName(const std::string& prefix_utf8) {
  for (int n = 1;; ++n) {
    const std::string name = prefix_utf8 + TempOwnerPart() + std::to_string(n);
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return name;
  }
}

// Puts the bytes on the disk as a new file of the owner's alone, synced, and
// renames it over the file the configuration's name leads to: a crash or a
// full disk leaves the old file or the new one, never a part of either; what
// a killed writer left beside it goes at the next start. The file goes
// through the file seam (base/fileops.h), which holds it locked while it is
// written, so that a start elsewhere leaves it alone. 0 or a Windows error
// code.
int CommitImage() {
  const KonfigPlace place = PlaceOfKonfig();
  struct stat st {};
  if (::stat(place.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return WriteInPlace(place.target);
  // The seam takes Windows-1252 names; a file a link leads to that has no
  // such name is not written.
  if (!Cp1252Holds(place.target)) return winerr::kAccessDenied;
  const std::string target = Utf8ToCp1252Exact(place.target);
  const std::string folder = Utf8ToCp1252Exact(place.folder);
  const std::string temp = Utf8ToCp1252Exact(FreeTempName(place.folder + "/" + place.temp_prefix));
  FileOps& ops = CurrentFileOps();
  int handle = -1;
  if (const int e = ops.Create(temp, handle); e != 0) return e;
  std::size_t done = 0;
  int e = ops.WriteAt(handle, 0, g_image.data(), g_image.size(), done);
  if (e == 0 && done < g_image.size()) e = winerr::kDiskFull;  // stopped short: no room
  if (e == 0) e = ops.Flush(handle);
  const int closed = ops.Close(handle);
  if (e == 0) e = closed;
  if (e == 0) e = ops.Replace(temp, target);
  if (e != 0) {
    ops.Delete(temp);
    return e;
  }
  return ops.SyncFolder(folder);
}

// The file for reading and writing (both rights are needed to keep it):
// -1 with errno when it will not open.
int OpenForUse() { return ::open(Cp1252ToUtf8(g_file_name).c_str(), O_RDWR | O_CLOEXEC); }

// Parts of the open file's bytes. A read past the end fails with a status
// text; a write past the end makes the file longer.
bool ReadAt(std::size_t offset, std::uint8_t* buf, std::size_t n) {
  if (offset + n > g_image.size()) {
    ReportIo("Kan ej läsa konfigurationsfilen ", EIO);
    return false;
  }
  std::copy_n(g_image.begin() + static_cast<std::ptrdiff_t>(offset), n, buf);
  return true;
}

bool WriteAt(std::size_t offset, const std::uint8_t* buf, std::size_t n) {
  if (offset + n > g_image.size()) g_image.resize(offset + n, 0);
  std::copy_n(buf, n, g_image.begin() + static_cast<std::ptrdiff_t>(offset));
  g_dirty = true;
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

void ResetKonfig() {
  RewriteKonfigFile();
  KonfigDefaults();
  WriteKonfig();
  // The communication set-up's defaults name it in memory; the file keeps
  // the default name, as it keeps the set-up names below, until the next
  // save.
  Konfig.CommSetupName = "Com3:96,n,8,1";
  for (int n = 1; n <= kSetupCount; ++n) {
    EtikettEnvDefaults(n);
    WriteEtikettEnv(n);
  }
  for (int n = 1; n <= kSetupCount; ++n) {
    PrEnvDefaults(n);
    WritePrEnv(n);
  }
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
  for (int i = 0; i < kAppCount; ++i) PutI32(out + kAppClubNrAt + 4 * i, AppClubNr[i]);
  for (int i = 0; i < kAppCount; ++i) AppDataDir[i].Encode(out + kAppDataDirAt + 1025 * i);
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
  for (int i = 0; i < kAppCount; ++i) k.AppClubNr[i] = GetI32(in + kAppClubNrAt + 4 * i);
  for (int i = 0; i < kAppCount; ++i) k.AppDataDir[i] = TLongPathName::Decode(in + kAppDataDirAt + 1025 * i);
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
bool KonfigFileOpen() { return g_open; }
bool KonfigBarred() { return g_barred; }
void FailKonfigReadsForTests(int error) { g_read_failure = error; }
const PrinterSetupRec& DefaultPrinterSetup() { return g_default_printer; }

void ResetGloDefs() {
  g_open = g_dirty = false;
  g_image.clear();
  g_barred = false;
  g_read_failure = 0;
  g_open_failed = false;
  g_data_dir_kept = false;
  g_kept_data_dir = TLongPathName();
  g_kept_club = 0;
  g_place_dir = TLongPathName();
  g_place_club = 0;
  g_use_konfig = false;
  g_file_name.clear();
  Konfig = KonfigRec();
  CurEtikettEnv = EtikettEnvRec();
  CurPrEnv = PrEnvRec();
  DataPath = TLongPathName();
  AppNr = kThisAppNr;
  g_default_printer = PrinterSetupRec();
  g_start_printer = PrinterSetupRec();
  g_footer_site.clear();
  g_footer_mail.clear();
}

// ---- Start and end ------------------------------------------------------------

void InitGloDefs(std::uint8_t app_nr, bool use_konfig) {
  if (!EnoughMem(kInitMemory)) {
    MsgTxt(kMsgInfoBox, "Minnesbrist!!");
    std::exit(8);
  }
  AppNr = std::min<std::uint8_t>(app_nr, kAppCount - 1);
  if (g_open) CloseKonfigFile();
  g_barred = false;
  g_data_dir_kept = false;
  Konfig = KonfigRec();
  CurEtikettEnv = EtikettEnvRec();
  CurPrEnv = PrEnvRec();
  g_start_printer = PrinterSetupRec();
  g_default_printer = PrinterSetupRec();
  gettheprinter(g_start_printer);
  getdefdevmode(g_default_printer);

  // A folder whose name Windows-1252 cannot write is not used: the program's
  // text of its name would lead to another folder.
  const std::string app_data = AppDataFolder();
  const std::string konfig_folder = app_data + "/" + kMakerFolder;
  g_file_name = konfig_folder + "/" + kMakerFolder + ".P64";
  g_use_konfig = use_konfig;
  if (!FitsCp1252(AppDataFolderUtf8())) {
    if (use_konfig) Bar(W("Mappnamnet går ej att skriva i Windows-1252: ") + Quoted(app_data));
  } else if (!DirFound(konfig_folder) && !MakeFolders(konfig_folder)) {
    MsgTxt(kMsgInfoBox, "kan inte skapa path " + Quoted(app_data) + " ");
  }

  const std::string documents = DocumentsFolder() + "/" + kMakerFolder;
  if (!FitsCp1252(DocumentsFolderUtf8())) {
    MsgTxt(kMsgInfoBox, W("Mappen ") + Quoted(DocumentsFolder()) +
                    W(" används inte: namnet går ej att skriva i Windows-1252."));
    DataPath = TLongPathName();  // the start folder serves instead
  } else {
    MakeFolders(documents);
    MakeFolders(documents + "/text");
    MakeFolders(documents + "/data");
    DataPath.assign(documents + "/data");
  }

  if (use_konfig && !g_barred) {
    const KonfigPlace place = PlaceOfKonfig();
    RemoveDeadTempFiles(place.folder, place.temp_prefix, "");
  }
  if (!(use_konfig && LoadKonfig())) ResetKonfig();
  // A stored folder that is not there (an unplugged disk, a share that is
  // away) gives way to the start folder for this run only.
  const TLongPathName stored = Konfig.AppDataDir[AppNr];
  const std::int32_t stored_club = Konfig.AppClubNr[AppNr];
  if (!ChangeDataDir(Konfig.AppDataDir[AppNr])) {
    g_data_dir_kept = true;
    g_kept_data_dir = stored;
    g_kept_club = stored_club;
    MsgTxt(kMsgInfoBox, W("Startmappen används denna gång. ") + MsgBuf.str());
  }
  const DataPlace loaded = PlaceToStore(Konfig.AppDataDir[AppNr], stored_club);
  g_place_dir = loaded.dir;
  g_place_club = loaded.club;
}

bool DoneGloDefs() {
  if (g_data_dir_kept) {
    Konfig.AppDataDir[AppNr] = g_kept_data_dir;
    Konfig.DataDir = g_kept_data_dir;
    Konfig.AppClubNr[AppNr] = g_kept_club;
    Konfig.ClubNr = g_kept_club;
  }
  bool saved = true;
  if (g_use_konfig && !g_barred) {
    // A file that has gone since the start is not made again; one that is
    // there but will not open or be written leaves its reason.
    if (ReopenKonfigFile()) {
      WriteKonfig();
      WriteEtikettEnv(Konfig.EtikettEnvNr);
      WritePrEnv(Konfig.PrEnvNr);
      saved = CloseKonfigFile();
    } else {
      saved = !g_open_failed;
    }
  }
  if (g_start_printer.Valid) Setdefdevmode(g_start_printer);
  return saved;
}

bool ChangeDataDir(TLongPathName& folder) {
  const std::string wanted = folder.str();
  bool changed = true;
  if (!wanted.empty()) {
    changed = ::chdir(Cp1252ToUtf8(wanted).c_str()) == 0;
    if (changed)
      g_data_dir_kept = false;  // the user's choice is stored from now on
    else
      MsgTxt(kMsgStatusLine, "Kan ej byta till biblioteket " + Quoted(wanted) + " " + Errno3(errno));
  }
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
  return changed;
}

void ChooseDataDir(std::string_view folder) {
  Konfig.DataDir.assign(folder);
  g_data_dir_kept = false;  // the user's choice is stored from now on
}

bool StoreDataPlace(const TLongPathName& data_dir, std::int32_t club) {
  const DataPlace wanted = PlaceToStore(data_dir, club);
  if (!g_use_konfig || g_barred || wanted == DataPlace{g_place_dir, g_place_club}) return true;
  g_place_dir = wanted.dir;
  g_place_club = wanted.club;
  // A file that has gone since the start is not made again, and one that is
  // not whole is left to the end; one that will not open leaves its reason.
  if (!ReopenKonfigFile()) return !g_open_failed;
  const std::size_t dir_at = kAppDataDirAt + TLongPathName::kStoredSize * AppNr;
  const std::size_t club_at = kAppClubNrAt + 4 * static_cast<std::size_t>(AppNr);
  if (g_image.size() != kKonfigFileSize) return CloseKonfigFile();
  const DataPlace held{TLongPathName::Decode(g_image.data() + dir_at), GetI32(g_image.data() + club_at)};
  if (held == wanted) return CloseKonfigFile();
  std::uint8_t dir[TLongPathName::kStoredSize];
  wanted.dir.Encode(dir);
  std::uint8_t nr[4];
  PutI32(nr, wanted.club);
  WriteAt(dir_at, dir, sizeof dir);
  WriteAt(club_at, nr, sizeof nr);
  return CloseKonfigFile();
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

namespace {

// Opens the file and takes its bytes. A missing file fails silently. For the
// load at start (first_open): a file of another size shows the version
// conflict, and one that is there but will not open or be read bars the
// configuration; later a failure leaves a status text.
bool TakeFile(bool first_open) {
  g_open_failed = false;
  if (!g_use_konfig || g_barred) return false;
  CloseKonfigFile();
  const auto fail = [first_open](const char* what, int error) {
    g_open_failed = true;
    if (first_open)
      BarForIo(what, error);
    else
      ReportIo(what, error);
    return false;
  };
  const int fd = OpenForUse();
  if (fd < 0) return errno == ENOENT ? false : fail("Kan ej öppna konfigurationsfilen ", errno);
  struct stat st {};
  if (first_open && ::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) != kKonfigFileSize) {
    ::close(fd);
    MsgTxt(kMsgInfoBox, "Versionskonflikt av konfigurationsfilen " + Quoted(g_file_name) + W(" Nollställer. "));
    return false;
  }
  std::vector<std::uint8_t> bytes;
  const int e = ReadWhole(fd, bytes);
  ::close(fd);
  // A file that opened but cannot be read is no reason to reset it.
  if (e != 0) return fail("Kan ej läsa konfigurationsfilen ", e);
  g_image = std::move(bytes);
  g_open = true;
  g_dirty = false;
  return true;
}

}  // namespace

bool OpenKonfigFile() { return TakeFile(true); }

bool ReopenKonfigFile() { return TakeFile(false); }

bool RewriteKonfigFile() {
  if (!g_use_konfig || g_barred) return false;
  CloseKonfigFile();
  g_image.clear();
  g_open = true;
  g_dirty = true;
  return true;
}

bool CloseKonfigFile() {
  if (!g_open) return true;
  int e = 0;
  if (g_dirty) e = CommitImage();
  g_open = false;
  g_dirty = false;
  g_image.clear();
  if (e != 0) ReportWriteFailure(e);
  return e == 0;
}

bool ReadKonfig() {
  if (!g_open) {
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
  if (!g_open) return false;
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
  if (!ValidSetupNr(n) || !g_open) return false;
  std::vector<std::uint8_t> buf(EtikettEnvRec::kSize);
  if (!ReadAt(EtikettEnvAt(n), buf.data(), buf.size())) return false;
  CurEtikettEnv = EtikettEnvRec::Decode(buf.data());
  return true;
}

bool WriteEtikettEnv(int n) {
  // With the file closed the set-up in memory, perhaps just edited, is kept:
  // putting the defaults in its place would lose it.
  if (!ValidSetupNr(n) || !g_open) return false;
  std::vector<std::uint8_t> buf(EtikettEnvRec::kSize);
  CurEtikettEnv.Encode(buf.data());
  return WriteAt(EtikettEnvAt(n), buf.data(), buf.size());
}

void SetFooterAddresses(std::string site, std::string mail) {
  g_footer_site = std::move(site);
  g_footer_mail = std::move(mail);
}

void PrEnvDefaults(int n) {
  if (!ValidSetupNr(n)) return;
  CurPrEnv = DefaultPrEnv(n, g_default_printer, DefaultFooter(g_footer_site, g_footer_mail));
  Konfig.PrEnvName[n - 1] = DefaultPrEnvName(n);
}

bool ReadPrEnv(int n) {
  if (!ValidSetupNr(n)) return false;
  if (!g_open) {
    PrEnvDefaults(n);
    return false;
  }
  std::vector<std::uint8_t> buf(PrEnvRec::kSize);
  if (!ReadAt(PrEnvAt(n), buf.data(), buf.size())) return false;
  CurPrEnv = PrEnvRec::Decode(buf.data());
  return true;
}

bool WritePrEnv(int n) {
  if (!ValidSetupNr(n) || !g_open) return false;
  std::vector<std::uint8_t> buf(PrEnvRec::kSize);
  CurPrEnv.Encode(buf.data());
  return WriteAt(PrEnvAt(n), buf.data(), buf.size());
}

bool SelectPrEnvPrinter() { return SelectSetupPrinter(CurPrEnv.Printer); }

}  // namespace medl
