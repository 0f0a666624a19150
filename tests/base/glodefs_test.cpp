#include "base/glodefs.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/printers.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "base/fileops.h"
#include "kit/faultfileops.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using namespace coding;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::string s = test::ReadFile(path);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& b) {
  test::WriteFile(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

std::string StrAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(&b[at + 1]), std::min<std::size_t>(b[at], 255));
}

std::string CurrentDir() {
  char* cwd = getcwd(nullptr, 0);
  std::string s = cwd ? cwd : "";
  std::free(cwd);
  return s;
}

std::string HostName() {
  char buf[256] = {};
  gethostname(buf, sizeof buf - 1);
  return std::string(buf).substr(0, 31);
}

class GloDefsTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    old_cwd_ = CurrentDir();
    SetUserFolders(dir_.path() + "/config", dir_.path() + "/docs");
    konfig_file_ = dir_.path() + "/config/Vorp/Vorp.P64";
    data_path_ = dir_.path() + "/docs/Vorp/data";
  }
  void TearDown() override {
    ResetProcessState();
    SetUserFolders("", "");
    SetPrinters(nullptr);
    (void)!chdir(old_cwd_.c_str());
  }
  void StartAndStop() {
    InitGloDefs(7, true);
    DoneGloDefs();
  }

  test::TempDir dir_;
  ScopedTestServices services;
  std::string old_cwd_;
  std::string konfig_file_;
  std::string data_path_;
};

TEST_F(GloDefsTest, FirstStartWritesTheWholeFileWithTheDefaultsAtTheirOffsets) {
  InitGloDefs(7, true);
  EXPECT_TRUE(services.boxes.shown.empty());
  auto b = ReadBytes(konfig_file_);
  ASSERT_EQ(b.size(), kKonfigFileSize);  // complete before the first stop
  struct stat st {};
  ASSERT_EQ(stat(konfig_file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The record is written before the set-ups name themselves: the file keeps
  // the plain names until the next save, the program has the set-ups' own.
  for (int n = 1; n <= 10; ++n) {
    const std::string nr = IntStrZero(n, 2);
    EXPECT_EQ(StrAt(b, 59400 + 41 * (n - 1)), W("Etikettinställning") + nr + " default") << n;
    EXPECT_EQ(StrAt(b, 59810 + 41 * (n - 1)), W("Utskriftsinställning") + nr + " default") << n;
    EXPECT_EQ(Konfig.EtikettEnvName[n - 1].str(), DefaultEtikettEnvName(n)) << n;
    EXPECT_EQ(Konfig.PrEnvName[n - 1].str(), DefaultPrEnvName(n)) << n;
  }
  EXPECT_EQ(StrAt(b, 59359), W("Kommunikationsinställning default"));
  EXPECT_EQ(Konfig.CommSetupName.str(), "Com3:96,n,8,1");
  EXPECT_EQ(Konfig.EtikettEnvName[3].str(), "L\xF6pande 2x12 I");
  EXPECT_EQ(Konfig.PrEnvName[1].str(), "arial.liggande");
  EXPECT_EQ(b[8], 1);
  EXPECT_EQ(b[9], 1);
  EXPECT_EQ(GetI32(&b[60220]), 1);
  EXPECT_EQ(GetI16(&b[60224]), 1);
  EXPECT_EQ(b[7217], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2060])), "*.*");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[7344 + 7 * 1025])), data_path_);
  EXPECT_EQ(StrAt(b, 3085), HostName());
  // Label set-up 1 and 10, printout set-up 2.
  const std::size_t label1 = 60352, label10 = 60352 + 9 * 9776, printout2 = 158112 + 16016;
  EXPECT_EQ(GetI32(&b[label1]), -50);
  EXPECT_EQ(GetU16(&b[label1 + 10]), 600);
  EXPECT_EQ(GetU16(&b[label1 + 8]), 703);
  EXPECT_EQ(GetU16(&b[label1 + 18]), 3);
  EXPECT_EQ(GetU16(&b[label1 + 20]), 8);
  EXPECT_EQ(GetU16(&b[label10 + 4]), 1018);
  EXPECT_EQ(GetI16(&b[label10 + 40 + 552 + 78]), 27);
  EXPECT_EQ(GetI16(&b[printout2 + 1096 + 552 + 76]), 2);
  EXPECT_EQ(StrAt(b, printout2 + 1026), DefaultFooter());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[printout2 + 1096 + 81])), kPdfPrinterName);

  // The current set-ups are set-up 1, the data folder is the default one.
  std::vector<std::uint8_t> cur(EtikettEnvRec::kSize), first(EtikettEnvRec::kSize);
  CurEtikettEnv.Encode(cur.data());
  std::copy(b.begin() + label1, b.begin() + label1 + EtikettEnvRec::kSize, first.begin());
  EXPECT_EQ(cur, first);
  EXPECT_EQ(Konfig.PrEnvName[0].str(), DefaultPrEnvName(1));
  EXPECT_EQ(CurPrEnv.Printer.Orientation(), devmode::kPortrait);
  EXPECT_EQ(CurrentDir(), data_path_);
  EXPECT_EQ(Konfig.DataDir.str(), data_path_);
  EXPECT_TRUE(DirFound(dir_.path() + "/docs/Vorp/text"));

  DoneGloDefs();
  b = ReadBytes(konfig_file_);
  ASSERT_EQ(b.size(), kKonfigFileSize);
  EXPECT_EQ(StrAt(b, 59400), "Laser 3x8");
  EXPECT_EQ(StrAt(b, 59359), "Com3:96,n,8,1");
}

TEST_F(GloDefsTest, TooLittleMemoryStopsTheProgramWithExitCode8) {
  services.memory.virt = 50000;
  EXPECT_EXIT(InitGloDefs(7, true), ::testing::ExitedWithCode(8), "");
  EXPECT_FALSE(test::Exists(konfig_file_));
}

TEST_F(GloDefsTest, FileOfTheWrongSizeIsResetWithTheVersionConflict) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1000}, kKonfigFileSize - 1, kKonfigFileSize + 1}) {
    SCOPED_TRACE(size);
    MakeFolders(dir_.path() + "/config/Vorp");
    WriteBytes(konfig_file_, std::vector<std::uint8_t>(size, 0x11));
    services.boxes.shown.clear();
    InitGloDefs(7, true);
    ASSERT_EQ(services.boxes.shown.size(), 1u);
    EXPECT_EQ(services.boxes.shown[0].text,
              "Versionskonflikt av konfigurationsfilen \"" + konfig_file_ + "\" Nollst\xE4ller. ");
    EXPECT_EQ(ReadBytes(konfig_file_).size(), kKonfigFileSize);
    EXPECT_EQ(Konfig.EtikettEnvName[0].str(), "Laser 3x8");
    DoneGloDefs();
    ResetGloDefs();
  }
}

// Fills the bytes [from, to) with random values.
void Scramble(std::vector<std::uint8_t>& b, std::size_t from, std::size_t to, std::mt19937& rng) {
  for (std::size_t i = from; i < to; ++i) b[i] = static_cast<std::uint8_t>(rng());
}

TEST_F(GloDefsTest, ReservedBytesAndOtherProgramsSlotsSurviveAStartAndStop) {
  StartAndStop();
  ResetGloDefs();
  auto b = ReadBytes(konfig_file_);
  ASSERT_EQ(b.size(), kKonfigFileSize);
  std::mt19937 rng(11);
  // Reserved fields of the configuration record, the two bytes after the
  // window scale, another program's folder and club.
  const std::pair<std::size_t, std::size_t> reserved[] = {
      {0, 4}, {10, 3085}, {3117, 5167}, {7218, 7220}, {7220, 7248}, {39119, 59359}, {60226, 60228}, {60244, 60352}};
  for (auto [from, to] : reserved) Scramble(b, from, to, rng);
  std::memcpy(&b[7344 + 2 * 1025], "/somewhere/else\0garbage", 23);
  b[8] = 3;  // current label set-up 3
  b[9] = 2;  // current printout set-up 2
  // Reserved bytes of the current set-ups, and a whole set-up that is not current.
  const std::size_t label3 = 60352 + 2 * 9776, printout2 = 158112 + 16016, printout9 = 158112 + 8 * 16016;
  Scramble(b, label3 + 16, label3 + 18, rng);
  Scramble(b, label3 + 22, label3 + 40, rng);
  Scramble(b, label3 + 9644, label3 + 9776, rng);
  Scramble(b, label3 + 40 + 9584, label3 + 40 + 9592, rng);
  Scramble(b, printout2, printout2 + 1026, rng);
  Scramble(b, printout2 + 10696, printout2 + 10720, rng);
  Scramble(b, printout2 + 15880, printout2 + 16016, rng);
  Scramble(b, printout9, printout9 + 16016, rng);
  WriteBytes(konfig_file_, b);

  StartAndStop();
  auto after = ReadBytes(konfig_file_);
  ASSERT_EQ(after.size(), b.size());
  for (std::size_t i = 0; i < b.size(); ++i) ASSERT_EQ(after[i], b[i]) << "byte " << i;
}

// The footer of new printout set-ups names the addresses given before the
// start; a stored footer, even one naming an address that does not exist,
// stays as it is.
TEST_F(GloDefsTest, NewSetUpsNameTheGivenAddressesInTheirFooterAndStoredOnesKeepTheirOwn) {
  SetFooterAddresses("https://www.orion.se/", "kansli@orion.se");
  StartAndStop();
  const std::string footer = "Vorp medlemsregister - www.orion.se - kansli@orion.se";
  auto b = ReadBytes(konfig_file_);
  ASSERT_EQ(b.size(), kKonfigFileSize);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(StrAt(b, 158112 + (n - 1) * 16016 + 1026), footer) << n;

  // A stored set-up 2 with a footer of an earlier start.
  const std::string stored = "Vorp medlemsregister - www.vorp.example - info@vorp.example";
  const std::size_t printout2 = 158112 + 16016 + 1026;
  b[printout2] = static_cast<std::uint8_t>(stored.size());
  std::memcpy(&b[printout2 + 1], stored.data(), stored.size());
  b[9] = 2;  // current printout set-up 2
  WriteBytes(konfig_file_, b);
  ResetGloDefs();
  SetFooterAddresses("", "");
  InitGloDefs(7, true);
  EXPECT_EQ(CurPrEnv.Footer.str(), stored);
  DoneGloDefs();
  EXPECT_EQ(ReadBytes(konfig_file_), b);
  // Without addresses a set-up made anew names the program only.
  PrEnvDefaults(3);
  EXPECT_EQ(CurPrEnv.Footer.str(), "Vorp medlemsregister");
}

TEST_F(GloDefsTest, PrinterThatIsNotHereKeepsTheConfigurationAndFallsBack) {
  struct Case {
    std::vector<std::string> printers;
    int default_index;
    std::string used;
  };
  const Case cases[] = {
      {{"Kontor", "Hall"}, 1, "Hall"},
      {{kPdfPrinterName}, -1, kPdfPrinterName},  // the default cannot be read: PDF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    ScriptedPrinters printers;
    for (const auto& name : c.printers) printers.printers.push_back(ScriptedPrinters::Printer(name));
    printers.default_index = c.default_index;
    SetPrinters(&printers);
    InitGloDefs(7, true);
    Konfig.ClubNr = 5;
    Konfig.AppClubNr[7] = 5;
    CurPrEnv.Printer.Device = "Borta";  // a set-up made on another machine
    CurPrEnv.Printer.Valid = 1;
    CurPrEnv.Printer.SetOrientation(devmode::kLandscape);
    DoneGloDefs();
    ResetGloDefs();

    printers.selected.clear();
    MsgBuf = "";
    InitGloDefs(7, true);
    EXPECT_EQ(Konfig.ClubNr, 5);
    EXPECT_EQ(CurPrEnv.Printer.Device.str(), "Borta");
    ASSERT_FALSE(printers.selected.empty());
    EXPECT_EQ(printers.selected.back().device, c.used);
    // The printer used instead keeps the set-up's orientation.
    EXPECT_EQ(GetI16(printers.selected.back().devmode.data() + devmode::kOrientationAt), devmode::kLandscape);
    EXPECT_NE(MsgBuf.str().find("\"Borta\""), std::string::npos);
    EXPECT_NE(MsgBuf.str().find("\"" + c.used + "\""), std::string::npos);
    EXPECT_EQ(GetI32(&ReadBytes(konfig_file_)[4]), 5);  // the file was not reset
    DoneGloDefs();
    ResetGloDefs();
    std::filesystem::remove(konfig_file_);
    SetPrinters(nullptr);
  }
}

TEST_F(GloDefsTest, SetUpsWithTheFileClosed) {
  InitGloDefs(7, true);
  ASSERT_FALSE(KonfigFileOpen());
  CurEtikettEnv.LabelWidth = 1234;
  CurPrEnv.Footer = "egen";
  EXPECT_FALSE(WriteEtikettEnv(2));
  EXPECT_EQ(CurEtikettEnv.LabelWidth, 1234);  // not replaced by defaults
  EXPECT_FALSE(ReadEtikettEnv(2));
  EXPECT_EQ(CurEtikettEnv.LabelWidth, 1234);
  EXPECT_FALSE(WritePrEnv(1));
  EXPECT_EQ(CurPrEnv.Footer.str(), "egen");
  EXPECT_FALSE(ReadPrEnv(3));
  EXPECT_EQ(CurPrEnv.Printer.LargeFont.Name.str(), "Courier New");  // the defaults of 3

  // Numbers outside 1 .. 10 touch nothing, open or not.
  ASSERT_TRUE(ReopenKonfigFile());
  const auto before = ReadBytes(konfig_file_);
  for (int n : {0, 11, -1, 255}) {
    EXPECT_FALSE(WriteEtikettEnv(n));
    EXPECT_FALSE(ReadEtikettEnv(n));
    EXPECT_FALSE(WritePrEnv(n));
    EXPECT_FALSE(ReadPrEnv(n));
  }
  EXPECT_EQ(CurEtikettEnv.LabelWidth, 1234);
  // A set-up written and read back while the file is open.
  EXPECT_TRUE(WriteEtikettEnv(4));
  CurEtikettEnv.LabelWidth = 1;
  EXPECT_TRUE(ReadEtikettEnv(4));
  EXPECT_EQ(CurEtikettEnv.LabelWidth, 1234);
  CloseKonfigFile();
  EXPECT_EQ(ReadBytes(konfig_file_).size(), before.size());
  DoneGloDefs();
}

TEST_F(GloDefsTest, SetUpNumbersFromTheFileAreBounded) {
  StartAndStop();
  ResetGloDefs();
  auto b = ReadBytes(konfig_file_);
  b[8] = 0;
  b[9] = 200;
  WriteBytes(konfig_file_, b);
  InitGloDefs(7, true);
  EXPECT_EQ(Konfig.EtikettEnvNr, 1);
  EXPECT_EQ(Konfig.PrEnvNr, 1);
  EXPECT_EQ(CurEtikettEnv.Across, 3);  // set-up 1 was read
  DoneGloDefs();
  EXPECT_EQ(ReadBytes(konfig_file_)[9], 1);
}

TEST_F(GloDefsTest, WithoutTheConfigurationNothingIsReadOrWritten) {
  InitGloDefs(7, false);
  EXPECT_FALSE(test::Exists(konfig_file_));
  EXPECT_EQ(Konfig.EtikettEnvName[9].str(), "Giroblanketter");
  EXPECT_EQ(Konfig.PrEnvName[2].str(), DefaultPrEnvName(3));
  EXPECT_EQ(CurEtikettEnv.Across, 3);
  EXPECT_EQ(Konfig.DataDir.str(), data_path_);
  EXPECT_FALSE(OpenKonfigFile());
  EXPECT_FALSE(RewriteKonfigFile());
  DoneGloDefs();
  EXPECT_FALSE(test::Exists(konfig_file_));
}

TEST_F(GloDefsTest, ChangeDataDir) {
  InitGloDefs(7, false);
  const std::string sub = dir_.path() + "/docs/Vorp/text";
  struct Case {
    std::string folder;
    std::string stored;
    std::string status;
  };
  const Case cases[] = {
      {sub + "/", sub, ""},
      {"/", "/", ""},
      {"", "/", ""},  // empty: stays where it is
      {dir_.path() + "/missing", "/",
       "Kan ej byta till biblioteket \"" + dir_.path() + "/missing\" 002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    MsgBuf = "";
    TLongPathName folder(c.folder);
    ChangeDataDir(folder);
    EXPECT_EQ(folder.str(), c.stored);
    EXPECT_EQ(Konfig.DataDir.str(), c.stored);
    EXPECT_EQ(MsgBuf.str(), c.status);
  }
}

// A configuration that is there but cannot be opened or read runs the
// program on defaults after a box, and is never written.
TEST_F(GloDefsTest, AConfigurationThatCannotBeOpenedOrReadIsNeverOverwritten) {
  StartAndStop();
  ResetGloDefs();
  auto b = ReadBytes(konfig_file_);
  PutI32(&b[4], 4);  // the club of the last run
  WriteBytes(konfig_file_, b);

  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder in its place" : "a read error");
    if (folder) {
      std::filesystem::rename(konfig_file_, konfig_file_ + ".saved");
      MakeFolders(konfig_file_);
    } else {
      FailKonfigReadsForTests(EIO);
    }
    services.boxes.shown.clear();
    InitGloDefs(7, true);
    ASSERT_EQ(services.boxes.shown.size(), 1u);
    const std::string what = folder ? W("Kan ej öppna konfigurationsfilen \"") : W("Kan ej läsa konfigurationsfilen \"");
    EXPECT_EQ(services.boxes.shown[0].text, W("Inställningarna sparas inte. ") + what + konfig_file_ + "\" " +
                                                IntStrZero(folder ? EISDIR : EIO, 3));
    EXPECT_TRUE(KonfigBarred());
    EXPECT_EQ(Konfig.ClubNr, 0);  // defaults
    EXPECT_EQ(Konfig.EtikettEnvName[0].str(), "Laser 3x8");
    Konfig.ClubNr = 2;
    EXPECT_FALSE(ReopenKonfigFile());
    EXPECT_FALSE(RewriteKonfigFile());
    DoneGloDefs();
    ResetGloDefs();
    if (folder) {
      EXPECT_TRUE(DirFound(konfig_file_));
      std::filesystem::remove(konfig_file_);
      std::filesystem::rename(konfig_file_ + ".saved", konfig_file_);
    }
    EXPECT_EQ(ReadBytes(konfig_file_), b);
  }
  InitGloDefs(7, true);  // readable again: the settings are back
  EXPECT_EQ(Konfig.ClubNr, 4);
  DoneGloDefs();
}

// The file is written whole beside the old one and takes its place only
// when complete: a write that fails half-way (here the file-size limit,
// whose signal the program ignores) leaves the old file as it was.
TEST_F(GloDefsTest, AWriteThatFailsLeavesTheOldFileWhole) {
  StartAndStop();
  ResetGloDefs();
  const auto before = ReadBytes(konfig_file_);
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    InitGloDefs(7, true);
    Konfig.ClubNr = 6;
    MsgBuf = "";
    const bool saved = DoneGloDefs();
    const bool told = MsgBuf.str() == W("Kan ej skriva konfigurationsfilen \"") + konfig_file_ + W("\" (disken är full)");
    _exit(told && !saved ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(konfig_file_), before);
  // Nothing of the new file is left beside it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/config/Vorp"))
    names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"Vorp.P64"});
}

// A writer killed between writing the new file and its rename leaves it
// beside the configuration (here killed inside the write, at the file-size
// limit); the next start removes it. The file of a writer that still runs
// stays.
TEST_F(GloDefsTest, WhatAKilledWriterLeftBesideTheFileGoesAtTheNextStart) {
  StartAndStop();
  ResetGloDefs();
  const std::string folder = dir_.path() + "/config/Vorp";
  auto names = [&folder] {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(folder)) n.push_back(e.path().filename());
    std::sort(n.begin(), n.end());
    return n;
  };
  const auto before = ReadBytes(konfig_file_);
  test::ChildProcess killed([] {
    std::signal(SIGXFSZ, [](int) { std::raise(SIGKILL); });
    const rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    InitGloDefs(7, true);
    Konfig.ClubNr = 6;
    DoneGloDefs();
  });
  const int status = killed.Finish();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  const std::string left = ".Vorp.P64." + std::to_string(killed.pid()) + "-";
  ASSERT_EQ(names().size(), 2u);
  EXPECT_EQ(names()[0].rfind(left, 0), 0u) << names()[0];
  EXPECT_EQ(names()[1], "Vorp.P64");
  EXPECT_EQ(ReadBytes(konfig_file_), before);

  test::ChildProcess running([] {});
  const std::string kept = ".Vorp.P64." + std::to_string(running.pid()) + "-a1B2c3";
  test::WriteFile(folder + "/" + kept, "half");
  InitGloDefs(7, true);
  EXPECT_EQ(names(), (std::vector<std::string>{kept, "Vorp.P64"}));
  DoneGloDefs();
  EXPECT_EQ(names(), (std::vector<std::string>{kept, "Vorp.P64"}));
}

TEST_F(GloDefsTest, AConfigurationThatIsALinkIsWrittenWhereTheLinkLeads) {
  const std::string shared = dir_.path() + "/shared/Vorp.P64";
  MakeFolders(dir_.path() + "/shared");
  MakeFolders(dir_.path() + "/config/Vorp");
  ASSERT_EQ(symlink("../../shared/Vorp.P64", konfig_file_.c_str()), 0);
  InitGloDefs(7, true);  // the link leads nowhere yet: a first start
  Konfig.ClubNr = 5;
  Konfig.AppClubNr[7] = 5;
  DoneGloDefs();
  ResetGloDefs();
  EXPECT_TRUE(std::filesystem::is_symlink(konfig_file_));
  auto b = ReadBytes(shared);
  ASSERT_EQ(b.size(), kKonfigFileSize);
  EXPECT_EQ(GetI32(&b[4]), 5);
  struct stat st {};
  ASSERT_EQ(stat(shared.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  InitGloDefs(7, true);
  EXPECT_EQ(Konfig.AppClubNr[7], 5);
  DoneGloDefs();
  EXPECT_TRUE(std::filesystem::is_symlink(konfig_file_));
}

// An unplugged disk: the start folder serves this run, and the stored folder
// and club wait for the disk to come back, unless the user chooses a folder.
TEST_F(GloDefsTest, AStoredDataFolderThatIsAwayIsKeptWithItsClub) {
  const std::string away = dir_.path() + "/usb/data";
  const std::string start = dir_.path() + "/start";
  MakeFolders(start);
  StartAndStop();
  ResetGloDefs();
  auto b = ReadBytes(konfig_file_);
  std::memcpy(&b[7344 + 7 * 1025], away.c_str(), away.size() + 1);
  PutI32(&b[7220 + 7 * 4], 3);
  WriteBytes(konfig_file_, b);

  for (const bool chooses : {false, true}) {
    SCOPED_TRACE(chooses ? "the user chooses a folder" : "nothing chosen");
    ASSERT_EQ(chdir(start.c_str()), 0);
    services.boxes.shown.clear();
    InitGloDefs(7, true);
    ASSERT_EQ(services.boxes.shown.size(), 1u);
    EXPECT_EQ(services.boxes.shown[0].text,
              W("Startmappen används denna gång. Kan ej byta till biblioteket \"") + away + "\" 002");
    EXPECT_EQ(Konfig.DataDir.str(), start);
    EXPECT_EQ(CurrentDir(), start);
    if (chooses) {
      TLongPathName other(data_path_);
      ASSERT_TRUE(ChangeDataDir(other));
    }
    // As the main window leaves things at its end.
    Konfig.AppDataDir[7] = Konfig.DataDir;
    Konfig.AppClubNr[7] = 0;
    DoneGloDefs();
    ResetGloDefs();
    const auto after = ReadBytes(konfig_file_);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[7344 + 7 * 1025])), chooses ? data_path_ : away);
    EXPECT_EQ(GetI32(&after[7220 + 7 * 4]), chooses ? 0 : 3);
  }
}

// The data folder and club stored while the program runs: only this
// program's two slots change; the other programs' slots, the reserved bytes,
// the set-ups and whatever else the end would write stay as the file holds
// them, and the file keeps its size.
TEST_F(GloDefsTest, TheDataPlaceIsStoredInThisProgramsSlotsAlone) {
  StartAndStop();
  ResetGloDefs();
  auto b = ReadBytes(konfig_file_);
  std::mt19937 rng(5);
  Scramble(b, 0, 4, rng);
  Scramble(b, 3117, 5167, rng);
  Scramble(b, 7220, 7248, rng);  // the clubs of programs 0 .. 6
  Scramble(b, 39119, 59359, rng);
  Scramble(b, 60352, kKonfigFileSize, rng);  // the set-ups
  std::memcpy(&b[7344 + 6 * 1025], "/another/program\0garbage", 25);
  std::memcpy(&b[7344 + 8 * 1025], "/a/third\0rest", 13);
  WriteBytes(konfig_file_, b);
  InitGloDefs(7, true);
  const std::string folder = dir_.path() + "/klubb";
  Konfig.WindowScale = 250;  // changed in memory: waits for the end
  Konfig.ClubNr = 5;
  ASSERT_TRUE(StoreDataPlace(TLongPathName(folder), 5));
  const auto after = ReadBytes(konfig_file_);
  ASSERT_EQ(after.size(), kKonfigFileSize);
  const std::size_t dir_at = 7344 + 7 * 1025, club_at = 7220 + 7 * 4;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[dir_at])), folder);
  EXPECT_EQ(GetI32(&after[club_at]), 5);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if ((i >= dir_at && i < dir_at + 1025) || (i >= club_at && i < club_at + 4)) continue;
    ASSERT_EQ(after[i], b[i]) << "byte " << i;
  }
}

// Written only for a change, and never where the end would not write: the
// same place again, a configuration not used or barred, a file that has
// gone since the start (not made again) or that is no longer whole.
TEST_F(GloDefsTest, TheDataPlaceIsWrittenOnlyForAChangeAndOnlyWhereTheEndWrites) {
  const std::string folder = dir_.path() + "/klubb";
  const struct {
    const char* what;
    bool same_place;  // the place the file holds, else another
    bool use = true;
    bool barred = false;
    std::function<void()> after_start = [] {};
    bool exists = true;  // the file afterwards
  } cases[] = {
      {"the place the file holds", true},
      {"not used", false, false},
      {"barred at the start", false, true, true},
      {"gone since the start", false, true, false, [&] { std::filesystem::remove(konfig_file_); }, false},
      {"no longer whole", false, true, false, [&] { std::filesystem::resize_file(konfig_file_, 1000); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGloDefs();
    StartAndStop();
    ResetGloDefs();
    if (c.barred) FailKonfigReadsForTests(EIO);
    InitGloDefs(7, c.use);
    FailKonfigReadsForTests(0);
    c.after_start();
    const std::string held = test::Exists(konfig_file_) ? test::ReadFile(konfig_file_) : "";
    FaultFileOps counting;
    SetFileOps(&counting);
    MsgBuf = "";
    if (c.same_place)
      EXPECT_TRUE(StoreDataPlace(Konfig.AppDataDir[7], Konfig.AppClubNr[7]));
    else
      EXPECT_TRUE(StoreDataPlace(TLongPathName(folder), 4));
    SetFileOps(nullptr);
    EXPECT_EQ(counting.Calls(FaultFileOps::kCreate | FaultFileOps::kWrite | FaultFileOps::kRename), 0);
    EXPECT_EQ(test::Exists(konfig_file_), c.exists);
    if (c.exists) {
      EXPECT_EQ(test::ReadFile(konfig_file_), held);
    }
    EXPECT_EQ(MsgBuf.str(), "");
  }
  // A change is written once; the same place again is not.
  ResetGloDefs();
  InitGloDefs(7, true);
  FaultFileOps counting;
  SetFileOps(&counting);
  EXPECT_TRUE(StoreDataPlace(TLongPathName(folder), 4));
  EXPECT_EQ(counting.Calls(FaultFileOps::kRename), 1);
  EXPECT_TRUE(StoreDataPlace(TLongPathName(folder), 4));
  EXPECT_EQ(counting.Calls(FaultFileOps::kRename), 1);
  SetFileOps(nullptr);
  EXPECT_EQ(GetI32(&ReadBytes(konfig_file_)[7220 + 7 * 4]), 4);
}

// While a data folder kept from the start waits, the kept folder and club
// are what is stored; a folder the user chooses takes its place, at once
// and at the end.
TEST_F(GloDefsTest, AKeptDataFolderIsStoredUntilTheUserChoosesOne) {
  const std::string away = dir_.path() + "/usb/data";
  const std::string start = dir_.path() + "/start";
  MakeFolders(start);
  StartAndStop();
  ResetGloDefs();
  auto b = ReadBytes(konfig_file_);
  std::memcpy(&b[7344 + 7 * 1025], away.c_str(), away.size() + 1);
  PutI32(&b[7220 + 7 * 4], 3);
  WriteBytes(konfig_file_, b);
  ASSERT_EQ(chdir(start.c_str()), 0);
  InitGloDefs(7, true);
  ASSERT_EQ(Konfig.DataDir.str(), start);
  EXPECT_TRUE(StoreDataPlace(Konfig.DataDir, 0));
  EXPECT_EQ(ReadBytes(konfig_file_), b) << "the kept folder and club stay";

  ChooseDataDir(data_path_);
  EXPECT_EQ(Konfig.DataDir.str(), data_path_);
  EXPECT_TRUE(StoreDataPlace(Konfig.DataDir, 0));
  auto stored = ReadBytes(konfig_file_);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&stored[7344 + 7 * 1025])), data_path_);
  EXPECT_EQ(GetI32(&stored[7220 + 7 * 4]), 0);
  // As the main window leaves things at its end.
  Konfig.AppDataDir[7] = Konfig.DataDir;
  Konfig.AppClubNr[7] = 0;
  DoneGloDefs();
  stored = ReadBytes(konfig_file_);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&stored[7344 + 7 * 1025])), data_path_);
}

// A write that the system refuses leaves the old file whole and says why, as
// the end does; the same place is not tried again until it changes.
TEST_F(GloDefsTest, AStoreOfTheDataPlaceThatIsRefusedSaysWhyAndKeepsTheOldFile) {
  StartAndStop();
  ResetGloDefs();
  InitGloDefs(7, true);
  const auto before = ReadBytes(konfig_file_);
  FaultFileOps faults;
  faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
  SetFileOps(&faults);
  MsgBuf = "";
  EXPECT_FALSE(StoreDataPlace(Konfig.DataDir, 2));
  EXPECT_EQ(MsgBuf.str(), W("Kan ej skriva konfigurationsfilen \"") + konfig_file_ + W("\" (disken är full)"));
  EXPECT_EQ(ReadBytes(konfig_file_), before);
  const int writes = faults.Calls(FaultFileOps::kWrite);
  EXPECT_TRUE(StoreDataPlace(Konfig.DataDir, 2));
  EXPECT_EQ(faults.Calls(FaultFileOps::kWrite), writes);
  SetFileOps(nullptr);
  EXPECT_TRUE(StoreDataPlace(Konfig.DataDir, 1));  // room again, and a change
  EXPECT_EQ(GetI32(&ReadBytes(konfig_file_)[7220 + 7 * 4]), 1);
}

TEST_F(GloDefsTest, FoldersWhoseNamesWindows1252CannotWriteAreNotUsed) {
  // A home folder named with a letter outside Windows-1252 (ł).
  const std::string home = dir_.path() + "/\xC5\x82ukasz";
  MakeFolders(dir_.path());
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  SetUserFolders("", "");
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home ? old_home : "";
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  const std::string saved_config = old_config ? old_config : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");

  InitGloDefs(7, true);
  ASSERT_EQ(services.boxes.shown.size(), 2u);
  EXPECT_EQ(services.boxes.shown[0].text.rfind(W("Inställningarna sparas inte. Mappnamnet går ej att skriva"), 0), 0u)
      << services.boxes.shown[0].text;
  EXPECT_NE(services.boxes.shown[1].text.find(W("namnet går ej att skriva i Windows-1252")), std::string::npos);
  EXPECT_TRUE(KonfigBarred());
  EXPECT_EQ(Konfig.DataDir.str(), CurrentDir());  // the start folder
  DoneGloDefs();
  // Nothing was made, neither in the real folder nor beside it under "?".
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
    if (e.path() != home) ADD_FAILURE() << "made: " << e.path();

  ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  if (old_home) setenv("HOME", saved_home.c_str(), 1);
  if (old_config) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
}

TEST_F(GloDefsTest, ReadAndWriteErrorsLeaveAStatusText) {
  StartAndStop();
  ResetGloDefs();
  InitGloDefs(7, true);
  // Every write of the stop fails: the file is the full device.
  std::filesystem::remove(konfig_file_);
  std::filesystem::create_symlink("/dev/full", konfig_file_);
  MsgBuf = "";
  EXPECT_FALSE(DoneGloDefs());
  EXPECT_EQ(MsgBuf.str(), W("Kan ej skriva konfigurationsfilen \"") + konfig_file_ + W("\" (disken är full)"));

  // A read that finds nothing.
  std::filesystem::remove(konfig_file_);
  std::filesystem::create_symlink("/dev/null", konfig_file_);
  MsgBuf = "";
  ASSERT_TRUE(ReopenKonfigFile());
  Konfig.ClubNr = 3;
  EXPECT_FALSE(ReadKonfig());
  EXPECT_EQ(Konfig.ClubNr, 3);
  EXPECT_EQ(MsgBuf.str(), W("Kan ej läsa konfigurationsfilen \"") + konfig_file_ + "\" 005");
  CloseKonfigFile();
}

// The end's write goes through the file seam: whichever step of it the
// system refuses, the end says so with the reason in words (its number where
// there are none), the old file stays whole and nothing is left beside it.
TEST_F(GloDefsTest, AnEndWhoseWriteIsRefusedSaysWhyAndKeepsTheOldFile) {
  StartAndStop();
  const auto before = ReadBytes(konfig_file_);
  const struct {
    const char* name;
    unsigned op;
    int error;
    const char* reason;
  } cases[] = {
      {"full disk", FaultFileOps::kWrite, WinErrorFromErrno(ENOSPC), "(disken är full)"},
      {"new file", FaultFileOps::kCreate, WinErrorFromErrno(ENOSPC), "(disken är full)"},
      {"flush", FaultFileOps::kFlush, WinErrorFromErrno(EIO), "(läs-/skrivfel)"},
      {"rename", FaultFileOps::kRename, WinErrorFromErrno(EACCES), "(åtkomst nekad)"},
      {"no words", FaultFileOps::kWrite, winerr::kGenFailure, "031"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGloDefs();
    InitGloDefs(7, true);
    Konfig.ClubNr = 6;
    FaultFileOps faults;
    faults.Arm(c.op, 1, FaultFileOps::Action::kFailOnward, c.error);
    SetFileOps(&faults);
    MsgBuf = "";
    EXPECT_FALSE(DoneGloDefs());
    SetFileOps(nullptr);
    EXPECT_TRUE(faults.fired());
    EXPECT_EQ(MsgBuf.str(), W("Kan ej skriva konfigurationsfilen \"") + konfig_file_ + "\" " + W(c.reason));
    EXPECT_EQ(ReadBytes(konfig_file_), before);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/config/Vorp"))
      names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Vorp.P64"});
  }
  // With room again the same end writes the file.
  ResetGloDefs();
  InitGloDefs(7, true);
  Konfig.AppClubNr[7] = 6;
  EXPECT_TRUE(DoneGloDefs());
  EXPECT_EQ(GetI32(&ReadBytes(konfig_file_)[7220 + 4 * 7]), 6);
}

// Nothing due is no failure: a configuration barred at the start (its box
// said so then), or one that has gone since the start.
TEST_F(GloDefsTest, AnEndWithNothingToWriteIsNoFailure) {
  StartAndStop();
  ResetGloDefs();
  FailKonfigReadsForTests(EIO);
  InitGloDefs(7, true);
  ASSERT_TRUE(KonfigBarred());
  EXPECT_TRUE(DoneGloDefs());
  ResetGloDefs();
  InitGloDefs(7, true);
  std::filesystem::remove(konfig_file_);
  EXPECT_TRUE(DoneGloDefs());
  EXPECT_FALSE(std::filesystem::exists(konfig_file_));
}

}  // namespace
}  // namespace medl
