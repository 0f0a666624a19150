/*
 * Tests of the import/export file routines: writing with IxportCreate and the write calls, reading
 * with IxportOpenRead and IxportReadLine, splitting fields, the file dialogs, the progress windows
 * and the failures reported at the close. Every use follows one order: open (create, open for
 * reading or dialog), then write or read lines, then IxportClose, which hands back the added and
 * modified counts and the line count and puts a status text into MsgBuf. IxportFailureTest adds an
 * earlier file and fault-injecting file operations, and FullFileSystemTest mounts a 64 KiB tmpfs
 * over the temporary folder when run as root.
 */
#include "forms/ixport/eixport.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "forms/ixport/efiledlg.h"
#include "kit/exportcancel.h"
#include "kit/faultfileops.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The header line of a file that is not markup is the comment character, a space and this caption,
// so the expected bytes are built from it.
constexpr const char* kCaption = "KalpEx64.2024 test";
// The save dialog's filter starts with this, and the pattern passed to the open is appended after
// it, e.g. ";*.sql" gives this text followed by ";*.sql".
constexpr const char* kStandardFilter = "import/export|*.txt;*.exp;*.ixp;*.imp;*.vpx;*.txx;*.exx";

class IxportTest : public test::ProcessTest {
 protected:
  // AppCaption is set here because the header line written at each create is taken from it.
  void SetUp() override {
    AppCaption = kCaption;
  }
  // TearDown runs before the members are destroyed, so SetFileOps(nullptr) drops a derived
  // fixture's fault object while it still exists; ResetProcessState keeps one test's open file and
  // messages from reaching the next.
  void TearDown() override {
    ResetProcessState();
    SetFileOps(nullptr);
    AppCaption.clear();
  }

  // Closes the file; true when nothing failed.
  bool Close() {
    // The added and modified counts are not checked through this helper; only the line count is
    // kept, in the member lines, so a test can read it after the close.
    std::int32_t first = 0, second = 0;
    return IxportClose(first, second, lines);
  }
  // Reads with ';' and no progress window (last argument 0) until IxportReadLine returns false; a
  // failed open or close is recorded but the lines read so far are still returned.
  std::vector<std::string> ReadAll(const std::string& path) {
    std::vector<std::string> read;
    EXPECT_TRUE(IxportOpenRead(nullptr, ';', path, 0));
    allStrng line;
    while (IxportReadLine(line)) read.push_back(line.str());
    EXPECT_TRUE(Close());
    return read;
  }
  // The names in the folder (or a folder in it), so that a test sees what a
  // failure left behind.
  std::vector<std::string> Names(const std::string& sub = "") {
    std::vector<std::string> names;
    // directory_iterator also lists names starting with a dot, so the ".ixport-" temporary files
    // show up here.
    for (const auto& e : std::filesystem::directory_iterator(sub.empty() ? dir.path() : dir.File(sub)))
      names.push_back(e.path().filename());
    // Sorted so that a comparison does not depend on the order the folder lists its entries.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The open, the close and every failure leave their message here, the last one replacing the
  // earlier.
  std::string Status() { return MsgBuf.str(); }

  ScopedTestServices services;
  TempDir dir;
  // The line count of the last Close; a reading close sets it too.
  std::int32_t lines = 0;
};

TEST_F(IxportTest, AHeaderAndTenLinesReadBackAsElevenLinesEndingInCrLf) {
  const std::string path = dir.File("medl.mdl");
  ASSERT_TRUE(IxportCreate(nullptr, ';', path, 0));
  EXPECT_EQ(Status(), "IxportFile " + path + W(" öppen.."));
  // Ten lines plus this header give the 11 lines the close counts.
  std::string expected = std::string("; ") + kCaption + "\r\n";
  for (int i = 1; i <= 10; ++i) {
    const std::string line = "rad " + std::to_string(i) + W(",Åsa,Öberg");
    EXPECT_TRUE(IxportWriteLine(line));
    expected += line + "\r\n";
  }
  EXPECT_TRUE(Close());
  EXPECT_EQ(lines, 11);
  // rfind with position 0 checks for a prefix; the count is padded to four places after "av ", so
  // 11 shows as "  11" and 2 as "   2".
  EXPECT_EQ(Status().rfind("Import/export av   11 rader ", 0), 0u) << Status();
  EXPECT_EQ(ReadFile(path), expected);

  const std::vector<std::string> read = ReadAll(path);
  ASSERT_EQ(read.size(), 11u);
  EXPECT_EQ(read[0], std::string("; ") + kCaption);
  EXPECT_EQ(read[10], W("rad 10,Åsa,Öberg"));
  // The close after reading reports the 11 lines read, so the count is the same as for the
  // writing.
  EXPECT_EQ(lines, 11);
}

TEST_F(IxportTest, ALongLineReadsAsItsFirst255CharactersAndTheNextReadGivesTheNextLine) {
  const std::string path = dir.File("lang.txt");
  // The second long line ends across the reader's 64 KiB buffers.
  WriteFile(path, std::string(300, 'a') + "\r\nnext\r\n" + std::string(65535 - 308, 'b') + "\r\nlast");
  // The first two lines take 302 + 6 = 308 bytes, so the b's run to offset 65534, the CR sits at
  // 65535, the last byte of the first 64 KiB, and the LF at 65536; "last" has no line end and
  // still reads as a line.
  const std::vector<std::string> read = ReadAll(path);
  ASSERT_EQ(read.size(), 4u);
  // A line longer than 255 is cut to 255 and its rest up to the line end is dropped, so the next
  // read gives "next".
  EXPECT_EQ(read[0], std::string(255, 'a'));
  EXPECT_EQ(read[1], "next");
  EXPECT_EQ(read[2], std::string(255, 'b'));
  EXPECT_EQ(read[3], "last");
}

TEST_F(IxportTest, LinesEndInCrLfLfOrCrAndTheEndOfTheFileIsSeen) {
  const std::string path = dir.File("ends.txt");
  // LF, CR and CR LF each end one line, the second CR LF in a row gives an empty line, and the
  // final CR LF adds no line after "d", so five lines are read.
  WriteFile(path, "a\nb\rc\r\n\r\nd\r\n");
  ASSERT_TRUE(IxportOpenRead(nullptr, ';', path, 0));
  allStrng line;
  std::vector<std::string> read;
  // IxportEof turns true only once the last line has been read, so this loop reads all five.
  while (!IxportEof()) {
    ASSERT_TRUE(IxportReadLine(line));
    read.push_back(line.str());
  }
  // A read past the end fails without touching the buffer given.
  EXPECT_FALSE(IxportReadLine(line));
  EXPECT_EQ(line, "d");  // left as it was
  EXPECT_EQ(read, (std::vector<std::string>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(IxportLineCount(), 5);
  EXPECT_TRUE(Close());
}

TEST_F(IxportTest, LinesInTheDosCodePageReadAsWindows1252) {
  const std::string path = dir.File("dos.txt");
  // The first line holds raw DOS code-page bytes and must read as the expected text; the second,
  // already in the W form, including "±", must come through unchanged.
  WriteFile(path, "Bj\x94rn \x86kesson\r\n" + W("Björn Åkesson ±") + "\r\n");
  const std::vector<std::string> read = ReadAll(path);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], W("Björn åkesson"));
  EXPECT_EQ(read[1], W("Björn Åkesson ±"));
}

TEST_F(IxportTest, TheHeaderLineIsLeftOutOnlyForMarkupKindsWhateverTheirCase) {
  const struct {
    const char* name;
    char comment;
    std::string first_line;
  } cases[] = {
      {"medl.mdl", ';', std::string("; ") + kCaption},
      {"script.sql", '#', std::string("# ") + kCaption},
      {"utan_punkt", ';', std::string("; ") + kCaption},
      {"sida.xml", ';', "x"},
      {"SIDA.XML", ';', "x"},
      {"LISTA.PDF", ';', "x"},
      {"lista.Html", ';', "x"},
      {"stil.css", ';', "x"},
      {"stil.xsl", ';', "x"},
      {"sida.htm", ';', "x"},
  };
  // The first line is the comment character and the caption for most names, even one with no
  // extension, and the line "x" itself for xml, pdf, html, htm, css and xsl in any case.
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    ASSERT_TRUE(IxportCreate(nullptr, c.comment, path, 0)) << c.name;
    IxportWriteLine("x");
    EXPECT_TRUE(Close());
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.first_line) << c.name;
  }
}

TEST_F(IxportTest, ALongLineIsWrittenWholeAndAShortOneAsTheLineCallWritesIt) {
  // This TempDir hides the fixture's, so the file goes in a folder of its own.
  TempDir dir;
  const std::string path = dir.File("sida.htm");
  ASSERT_TRUE(IxportCreate(nullptr, ';', path, 0));
  const std::string long_line(300, 'x');
  // The .htm file has no header, so the three calls give exactly three lines, each ended with CR
  // LF.
  EXPECT_TRUE(IxportWriteLongLine(long_line));
  EXPECT_TRUE(IxportWriteLine(long_line));  // the line call cuts at 255
  EXPECT_TRUE(IxportWriteLongLine("kort"));
  EXPECT_TRUE(Close());
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(ReadFile(path), long_line + "\r\n" + std::string(255, 'x') + "\r\nkort\r\n");
}

TEST_F(IxportTest, WriteAddsNoLineEndAndEveryCallCountsAsALine) {
  const std::string path = dir.File("sida.pdf");
  ASSERT_TRUE(IxportCreate(nullptr, ';', path, 0));
  // IxportWrite neither adds a line end nor cuts, but each call still counts as a line, so the
  // four calls give lines == 4 with no header for a .pdf.
  EXPECT_TRUE(IxportWrite("%PDF-1.4\n"));
  EXPECT_TRUE(IxportWrite(std::string(300, 'x')));  // no cut
  std::int32_t bytes = 10;
  // Starting from 10, writing "abc" leaves the count at 14, while the file gets "abc" followed by
  // CR LF.
  EXPECT_TRUE(IxportWriteLineCount("abc", bytes));
  EXPECT_EQ(bytes, 14);
  EXPECT_TRUE(IxportWriteLine(std::string(300, 'y')));  // a line holds 255
  EXPECT_TRUE(Close());
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(ReadFile(path), "%PDF-1.4\n" + std::string(300, 'x') + "abc\r\n" + std::string(255, 'y') + "\r\n");
}

// An export killed in the middle leaves its temporary file beside the
// target, which stays as it was; the next write into the folder removes it,
// while the temporary file of an export that still runs stays, and that
// export ends well.
TEST_F(IxportTest, WhatAKilledExportLeftGoesAtTheNextWriteIntoTheFolder) {
  const std::string path = dir.File("medl.mdl");
  WriteFile(path, "the earlier export\r\n");
  // The child arms a hook that sends itself SIGKILL before the file operations' second change, so
  // it dies in the middle of the export without closing it.
  test::ChildProcess killed([&path] {
    // static gives the fault object a lifetime to the end of the child process, since SetFileOps
    // keeps a pointer to it after the lambda returns.
    static FaultFileOps faults;
    faults.before_change = [](int change) {
      if (change == 2) std::raise(SIGKILL);
    };
    SetFileOps(&faults);
    IxportCreate(nullptr, ';', path, 0);
    for (int i = 0; i < 4000; ++i) IxportWriteLine(std::string(60, 'x'));
  });
  const int status = killed.Finish();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  // The temporary file sits beside the target and is named after the writing process's id with the
  // sequence number 1.
  const std::string left = ".ixport-" + std::to_string(killed.pid()) + "-1.tmp";
  ASSERT_EQ(Names(), (std::vector<std::string>{left, "medl.mdl"}));
  // At least one full 64 KiB buffer reached the temporary file before the kill, while the target
  // keeps its earlier bytes.
  EXPECT_GE(std::filesystem::file_size(dir.File(left)), 64u * 1024);
  EXPECT_EQ(ReadFile(path), "the earlier export\r\n");

  // The first lambda opens b.mdl and writes one line; the second, which closes the export, runs
  // only at Finish, so the export is still open while the parent writes c.mdl.
  test::ChildProcess running(
      [this] {
        IxportCreate(nullptr, ';', dir.File("b.mdl"), 0);
        IxportWriteLine("b");
      },
      [] {
        std::int32_t first = 0, second = 0, n = 0;
        ::_exit(IxportClose(first, second, n) ? 0 : 1);
      });
  const std::string running_temp = ".ixport-" + std::to_string(running.pid()) + "-1.tmp";
  ASSERT_TRUE(IxportCreate(nullptr, ';', dir.File("c.mdl"), 0));
  EXPECT_TRUE(IxportWriteLine("c"));
  EXPECT_TRUE(Close());
  // The parent's write removed the killed child's temporary file but kept the running child's.
  EXPECT_EQ(Names(), (std::vector<std::string>{running_temp, "c.mdl", "medl.mdl"}));
  const int ended = running.Finish();
  EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << ended;
  // The running child's close turned its temporary file into b.mdl.
  EXPECT_EQ(Names(), (std::vector<std::string>{"b.mdl", "c.mdl", "medl.mdl"}));
  EXPECT_EQ(ReadFile(dir.File("b.mdl")), std::string("; ") + kCaption + "\r\nb\r\n");
}

// An export cancelled in its progress window once more than a buffer of it
// has gone to the system keeps nothing: a file that had the name keeps its
// bytes, where there was none none is made, and the status line says so in
// place of a line count. The next export opens a progress window of its
// own, which arms cancelling again, and is whole.
TEST_F(IxportTest, ACancelledExportKeepsNothingOfItAndSaysSo) {
  const std::string path = dir.File("medl.mdl");
  // A non-null owner with a non-zero last argument makes the open show a progress window, which is
  // where cancelling is pressed.
  int owner = 0;
  const struct {
    const char* what;
    bool earlier;
  } cases[] = {{"over an earlier file", true}, {"a new file", false}};
  // The canceller presses Cancel at the 1500th pump of events; 1500 lines of 62 bytes are about 93
  // KB, more than one 64 KiB buffer.
  test::ExportCanceller user;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed first so the new-file case starts with no file of that name.
    std::filesystem::remove(path);
    if (c.earlier) WriteFile(path, "the earlier export\r\n");
    services.events.on_pump = user.PressAt(1500);
    ASSERT_TRUE(IxportCreate(&owner, ';', path, 3));
    // The loop stops as soon as the progress window reports the cancel.
    for (int i = 0; i < 3000 && !CounterAborted(); ++i) {
      IxportWriteLine(std::string(60, 'x'));
      ExportProgress("x", 1, 3000);
    }
    EXPECT_EQ(user.pressed_at, 1500);  // 93 KB written by then
    // A cancelled export's close fails and neither creates nor replaces the target.
    EXPECT_FALSE(Close());
    EXPECT_EQ(Status(), W("Exporten avbröts, ingen fil skrevs"));
    if (c.earlier) {
      EXPECT_EQ(Names(), std::vector<std::string>{"medl.mdl"});
      EXPECT_EQ(ReadFile(path), "the earlier export\r\n");
    } else {
      EXPECT_TRUE(Names().empty());
    }
  }
  // Without the canceller the next export runs to its end in a fresh window, which shows that the
  // cancel did not stay set.
  services.events.on_pump = nullptr;
  ASSERT_TRUE(IxportCreate(&owner, ';', path, 3));
  IxportWriteLine("rad");
  ExportProgress("rad", 1, 1);
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadFile(path), std::string("; ") + kCaption + "\r\nrad\r\n");
  // The header and "rad" give two lines, shown padded as "   2".
  EXPECT_EQ(Status().rfind("Import/export av    2 rader ", 0), 0u) << Status();
}

// A new export is its owner's alone; one over an existing file keeps that
// file's mode, and one to a symbolic link writes the file the link leads to
// and leaves the link a link.
TEST_F(IxportTest, AnExportKeepsAFilesModeAndWritesThroughALink) {
  auto mode = [](const std::string& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // Masked to the permission, setuid, setgid and sticky bits, so the file type bits do not enter
    // the comparison.
    return st.st_mode & 07777;
  };
  auto export_to = [this](const std::string& p) {
    ASSERT_TRUE(IxportCreate(nullptr, ';', p, 0));
    EXPECT_TRUE(IxportWriteLine("ny"));
    EXPECT_TRUE(Close());
    EXPECT_EQ(ReadFile(p), std::string("; ") + kCaption + "\r\nny\r\n");
  };
  export_to(dir.File("new.mdl"));
  // A new file is readable and writable only by its owner.
  EXPECT_EQ(mode(dir.File("new.mdl")), 0600u);

  WriteFile(dir.File("shared.mdl"), "old");
  ::chmod(dir.File("shared.mdl").c_str(), 0644);
  export_to(dir.File("shared.mdl"));
  // Writing over an existing file keeps its 0644 mode.
  EXPECT_EQ(mode(dir.File("shared.mdl")), 0644u);

  std::filesystem::create_directory(dir.File("real"));
  WriteFile(dir.File("real/x.mdl"), "old");
  ::chmod(dir.File("real/x.mdl").c_str(), 0640);
  // A relative link target is resolved from the link's folder, so both links point into real/.
  ASSERT_EQ(::symlink("real/x.mdl", dir.File("link.mdl").c_str()), 0);
  ASSERT_EQ(::symlink("real/missing.mdl", dir.File("dangling.mdl").c_str()), 0);
  export_to(dir.File("link.mdl"));
  export_to(dir.File("dangling.mdl"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.mdl")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling.mdl")));
  EXPECT_EQ(mode(dir.File("real/x.mdl")), 0640u);
  // The dangling link's target is created with the mode of a new file, 0600, inside real/.
  EXPECT_EQ(mode(dir.File("real/missing.mdl")), 0600u);
  // No temporary files remain and both links are still links.
  EXPECT_EQ(Names(), (std::vector<std::string>{"dangling.mdl", "link.mdl", "new.mdl", "real", "shared.mdl"}));
  EXPECT_EQ(Names("real"), (std::vector<std::string>{"missing.mdl", "x.mdl"}));
}

TEST_F(IxportTest, FieldsAreSplitAtEverySeparatorAndCleaned) {
  const struct {
    const char* line;
    int n;
    const char* field;
  } cases[] = {
      {"", 1, ""},
      {"", 3, ""},
      {"a,b,", 2, "b"},
      {"a,b,", 3, ""},
      {"a,b,", 4, ""},
      {" x ,y", 1, " x"},
      {"a\tb,c", 1, "a b"},
      {"a,  ,c", 2, " "},
      {"a,\xFF\x01,c", 2, " "},
      {"a,b", 0, ""},
      {"\"a,b\",c", 2, "b\""},  // no quoting
  };
  // Fields count from 1, and field 0 or one past the last is empty; per the cases, a tab reads as
  // a space, a trailing blank after text goes, a field of two blanks or of the bytes \xFF\x01
  // comes back as one space, and quotes do not protect a separator.
  for (const auto& c : cases) EXPECT_EQ(FieldStr(c.line, ',', c.n), c.field) << c.line << " " << c.n;
  EXPECT_EQ(FieldStr("a;b", ';', 2), "b");
}

TEST_F(IxportTest, TheCloseMakesTheFolderOfTheOpenCurrentAgain) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // The relative name is resolved against the current folder at the open.
  ASSERT_TRUE(IxportCreate(nullptr, ';', "relativ.mdl", 0));
  std::filesystem::current_path("/");
  // The close finds the target through the folder of the open and makes that folder current again.
  EXPECT_TRUE(Close());
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
  EXPECT_TRUE(test::Exists(dir.File("relativ.mdl")));  // named from the folder of the open
  std::filesystem::current_path(before);
}

// ---- Failures ----------------------------------------------------------------

class IxportFailureTest : public IxportTest {
 protected:
  // The earlier file is written before the fault operations are installed, so writing it never
  // meets an armed fault.
  void SetUp() override {
    IxportTest::SetUp();
    path = dir.File("medl.mdl");
    WriteFile(path, "the earlier export\r\n");
    SetFileOps(&faults);
  }
  // Outlives TearDown, which removes it from the file operations before the members are destroyed.
  FaultFileOps faults;
  std::string path;
};

TEST_F(IxportFailureTest, AFailedFlushCloseOrRenameIsReportedAndLeavesTheEarlierFile) {
  const struct {
    unsigned op;
    int error;
    const char* reason;
  } cases[] = {
      {FaultFileOps::kWrite, winerr::kDiskFull, "disken är full"},
      {FaultFileOps::kFlush, winerr::kGenFailure, "Skrivfel på skivan"},
      {FaultFileOps::kFlush, winerr::kDiskFull, "disken är full"},  // a quota met at the flush
      {FaultFileOps::kClose, winerr::kGenFailure, "Skrivfel på skivan"},
      {FaultFileOps::kRename, winerr::kAccessDenied, "Filåtkomst förvägras"},
  };
  for (const auto& c : cases) {
    // Clears the previous case's message so each status is checked on its own.
    ResetMsgState();
    ASSERT_TRUE(IxportCreate(nullptr, ';', path, 0));
    // Armed after the create so the open itself is not hit by the fault.
    faults.Arm(c.op, 1, FaultFileOps::Action::kFail, c.error);
    for (int i = 0; i < 10; ++i) IxportWriteLine("rad");
    EXPECT_FALSE(Close()) << c.op;
    EXPECT_TRUE(faults.fired());
    // The status names the path in quotes and the reason of the error code armed.
    EXPECT_EQ(Status(), "Kan ej skriva IxportFile: \"" + path + "\" " + W(c.reason)) << c.op;
    EXPECT_EQ(ReadFile(path), "the earlier export\r\n") << c.op;
    EXPECT_EQ(Names(), std::vector<std::string>{"medl.mdl"}) << c.op;  // the temporary file went
    // The failing operation's result is still there after the failed close.
    EXPECT_NE(IxportIoResult(), 0);
  }
}

TEST_F(IxportFailureTest, AFailedWriteIsKeptSoEveryLaterLineReportsIt) {
  for (const auto action : {FaultFileOps::Action::kFail, FaultFileOps::Action::kTornWrite,
                            FaultFileOps::Action::kShortWrite}) {
    ASSERT_TRUE(IxportCreate(nullptr, ';', path, 0));
    faults.Arm(FaultFileOps::kWrite, 1, action, winerr::kDiskFull);
    const std::string line(200, 'm');
    int written = 0;
    while (IxportWriteLine(line)) ++written;
    EXPECT_GT(written, 100);  // the first bytes go to the system once a buffer is full
    EXPECT_FALSE(IxportWriteLine("next"));
    EXPECT_FALSE(IxportWrite("more"));
    // The error is kept, so every later write fails and reports the same result.
    EXPECT_EQ(IxportIoResult(), 101);
    EXPECT_FALSE(Close());
    EXPECT_EQ(Status(), "Kan ej skriva IxportFile: \"" + path + "\" " + W("disken är full"));
    EXPECT_EQ(ReadFile(path), "the earlier export\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"medl.mdl"});
  }
}

TEST_F(IxportFailureTest, AFileThatCannotBeCreatedOrOpenedKeepsItsReasonThroughTheClose) {
  const std::string missing = dir.File("saknas/medl.mdl");
  // The folder "saknas" does not exist, so the create fails with a path-not-found reason.
  EXPECT_FALSE(IxportCreate(nullptr, ';', missing, 0));
  const std::string reason = W("Kan ej öppna IxportFile: \"") + missing + "\" " + W("Filvägen ej funnen");
  EXPECT_EQ(Status(), reason);
  EXPECT_FALSE(IxportWriteLine("x"));
  EXPECT_FALSE(Close());
  EXPECT_EQ(Status(), reason);  // not "Import/export av    0 rader"

  // No room even for the new file's name.
  faults.Arm(FaultFileOps::kCreate, 1, FaultFileOps::Action::kFail, WinErrorFromErrno(ENOSPC));
  EXPECT_FALSE(IxportCreate(nullptr, ';', path, 0));
  EXPECT_EQ(Status(), W("Kan ej öppna IxportFile: \"") + path + W("\" disken är full"));
  EXPECT_FALSE(Close());

  EXPECT_FALSE(IxportOpenRead(nullptr, ';', dir.File("ingen.mdl"), 0));
  EXPECT_EQ(Status(), W("Kan ej öppna IxportFile: \"") + dir.File("ingen.mdl") + "\" Hittar ej filen");
  EXPECT_FALSE(Close());

  // A folder can be neither opened for reading nor created as a file, and none of these failures
  // touches the earlier file.
  EXPECT_FALSE(IxportOpenRead(nullptr, ';', dir.path(), 0));  // a folder
  EXPECT_FALSE(Close());
  EXPECT_FALSE(IxportCreate(nullptr, ';', dir.path(), 0));
  EXPECT_FALSE(Close());
  EXPECT_EQ(ReadFile(path), "the earlier export\r\n");
}

TEST_F(IxportFailureTest, AFailedReadEndsTheReadingAndIsReported) {
  ASSERT_TRUE(IxportOpenRead(nullptr, ';', path, 0));
  // Armed after the open so that the first read of the file fails.
  faults.Arm(FaultFileOps::kRead, 1, FaultFileOps::Action::kFail, winerr::kGenFailure);
  allStrng line;
  EXPECT_FALSE(IxportReadLine(line));
  // After a failed read IxportEof is true, so a loop on it ends.
  EXPECT_TRUE(IxportEof());
  EXPECT_FALSE(Close());
  EXPECT_EQ(Status(), W("Kan ej läsa IxportFile: \"") + path + W("\" Läsfel på skivan"));
}

// A small file system of its own, mounted when the test runs as root.
class FullFileSystemTest : public IxportTest {
 protected:
  void SetUp() override {
    IxportTest::SetUp();
    // Without root the mount is not tried and the test is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    if (::mount("medl-test", dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here";
    // Recorded so TearDown unmounts only what this SetUp mounted, also when a test was skipped.
    mounted_ = true;
  }
  void TearDown() override {
    IxportTest::TearDown();
    // MNT_DETACH unmounts even while something in the mount is still open, so the temporary folder
    // underneath can be removed afterwards.
    if (mounted_) ::umount2(dir.path().c_str(), MNT_DETACH);
  }

 private:
  bool mounted_ = false;
};

TEST_F(FullFileSystemTest, AnExportThatDoesNotFitIsReportedAndTheEarlierFileStays) {
  const std::string path = dir.File("medl.mdl");
  ASSERT_TRUE(IxportCreate(nullptr, ';', path, 0));
  IxportWriteLine("the earlier export");
  ASSERT_TRUE(Close());
  const std::string earlier = ReadFile(path);

  ASSERT_TRUE(IxportCreate(nullptr, ';', path, 0));
  const std::string line(250, 'p');
  for (int i = 0; i < 1000; ++i) IxportWriteLine(line);  // 250 KB into 64 KB
  // The full disk is kept, so every write after it fails too.
  EXPECT_FALSE(IxportWriteLine(line));
  EXPECT_FALSE(Close());
  EXPECT_EQ(Status(), "Kan ej skriva IxportFile: \"" + path + "\" " + W("disken är full"));
  // The failed temporary file is removed and the earlier file is left whole.
  EXPECT_EQ(ReadFile(path), earlier);
  EXPECT_EQ(Names(), std::vector<std::string>{"medl.mdl"});

  // Once there is room again, the same export goes through.
  ASSERT_TRUE(IxportCreate(nullptr, ';', path, 0));
  // 100 lines of 252 bytes and the header, about 25 KB, fit in the 64 KiB, so the close succeeds
  // and reports 101 lines.
  for (int i = 0; i < 100; ++i) IxportWriteLine(line);
  EXPECT_TRUE(Close());
  EXPECT_EQ(lines, 101);
}

// ---- The dialogs -----------------------------------------------------------------

TEST_F(IxportTest, TheSaveDialogStartsInTheFolderWithThePatternAndHandsBackTheFolderChosen) {
  TLongPathName folder(dir.path());
  TLongPathName path;
  services.files.answers.push_back(dir.File("ut.sql"));
  // 'C' creates a file with '#' as comment character and no progress window; the pattern is
  // appended to the standard filter and "sql" is the default extension.
  ASSERT_TRUE(IxportOpenDlg(nullptr, '#', 'C', 0, ";*.sql", "sql", folder, path));
  ASSERT_EQ(services.files.asked.size(), 1u);
  const FileDialogRequest& r = services.files.asked[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.title, "Spara fil som...");
  EXPECT_EQ(r.folder, dir.path());
  EXPECT_EQ(r.file_name, "");
  EXPECT_EQ(r.filter, std::string(kStandardFilter) + ";*.sql");
  EXPECT_EQ(r.default_extension, "sql");
  EXPECT_FALSE(r.must_exist);
  EXPECT_EQ(path.str(), dir.File("ut.sql"));
  EXPECT_EQ(folder.str(), dir.path());
  // Closing without writing leaves a file that holds only the header line.
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadFile(dir.File("ut.sql")), std::string("# ") + kCaption + "\r\n");
}

TEST_F(IxportTest, TheOpenDialogOffersOnlyAPatternThatIsNoList) {
  WriteFile(dir.File("in.pdf"), "x\r\n");
  TLongPathName folder(dir.path());
  TLongPathName path;
  services.files.answers.push_back(dir.File("in.pdf"));
  ASSERT_TRUE(IxportOpenDlg(nullptr, ';', 'O', 0, "*.pdf", "pdf", folder, path));
  const FileDialogRequest& r = services.files.asked.at(0);
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.title, W("Välj filnamn"));
  // The open dialog's filter is built from the pattern alone, as "import/export (pattern)
  // |pattern".
  EXPECT_EQ(r.filter, "import/export (*.pdf) |*.pdf");
  EXPECT_TRUE(r.must_exist);
  allStrng line;
  EXPECT_TRUE(IxportReadLine(line));
  EXPECT_EQ(line, "x");
  EXPECT_TRUE(Close());
}

TEST_F(IxportTest, ACancelledDialogOpensNothingAndTheCloseCountsNoLines) {
  TLongPathName folder(dir.path());
  TLongPathName path;
  // The dialog ends without a file, so nothing is opened and no progress window is made, even
  // though 5 was asked for.
  EXPECT_FALSE(IxportOpenDlg(nullptr, ';', 'C', 5, ";*.mdl", "mdl", folder, path));
  EXPECT_FALSE(IxportIsOpen());
  EXPECT_EQ(CounterLevel(), 0);  // no progress window for no file
  EXPECT_FALSE(IxportWriteLine("x"));
  // Closing with nothing open still succeeds and reports zero lines.
  EXPECT_TRUE(Close());
  EXPECT_EQ(Status().rfind("Import/export av    0 rader ", 0), 0u) << Status();
  EXPECT_EQ(folder.str(), dir.path());
  EXPECT_TRUE(Names().empty());
}

TEST_F(IxportTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  const std::string target = dir.File("medl.mdl");
  WriteFile(target, "old\r\n");
  TLongPathName folder(dir.path());
  TLongPathName path;
  services.files.answers = {target, target};
  // The first question is answered No, which shows the dialog again, and the second Yes.
  services.boxes.answers = {id::kNo, id::kYes};
  ASSERT_TRUE(IxportOpenDlg(nullptr, ';', 'C', 0, ";*.mdl", "mdl", folder, path));
  ASSERT_EQ(services.boxes.shown.size(), 2u);
  EXPECT_EQ(services.boxes.shown[0].text, W("Filen finns redan, skriva över? (J/N) \"medl.mdl\""));
  EXPECT_EQ(services.boxes.shown[0].flags & mb::kButtonMask, mb::kYesNo);
  // After "Nej" the dialog shows again, at the file chosen.
  ASSERT_EQ(services.files.asked.size(), 2u);
  EXPECT_EQ(services.files.asked[1].folder, dir.path());
  EXPECT_EQ(services.files.asked[1].file_name, "medl.mdl");
  // On the second showing the pattern is appended once more, giving it twice.
  EXPECT_EQ(services.files.asked[1].filter, std::string(kStandardFilter) + ";*.mdl;*.mdl");
  EXPECT_EQ(ReadFile(target), "old\r\n");  // nothing is replaced before the close
  EXPECT_TRUE(IxportWriteLine("new"));
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadFile(target), std::string("; ") + kCaption + "\r\nnew\r\n");

  // "Nej" and then Cancel: the old file stays.
  services.files.answers = {target};
  services.boxes.answers = {id::kNo};
  // After No there is no further file answer, so the open fails and the file written before stays
  // as it was.
  EXPECT_FALSE(IxportOpenDlg(nullptr, ';', 'C', 0, ";*.mdl", "mdl", folder, path));
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadFile(target), std::string("; ") + kCaption + "\r\nnew\r\n");
}

TEST_F(IxportTest, TheStartPathNamesAFolderOrAFileAndOnlyDialogModesShowADialog) {
  std::filesystem::create_directory(dir.File("v.2024"));
  const struct {
    std::string start;
    std::string folder;
    std::string name;
    std::string filter;
  } cases[] = {
      {dir.path(), dir.path(), "", "alla|*.*"},
      {dir.path() + "/", dir.path(), "", "alla|*.*"},
      {dir.File("v.2024"), dir.File("v.2024"), "", "alla|*.*"},  // a folder with a dot
      {dir.File("ut/lista.mdl"), dir.File("ut"), "lista.mdl", "alla|*.*;*.mdl"},
      {"/lista.txt", "/", "lista.txt", "alla|*.*;*.txt"},
      {"", "", "", "alla|*.*"},
  };
  for (const auto& c : cases) {
    services.files.asked.clear();
    TLongPathName path(c.start);
    // Mode 'D' always shows the dialog; a start path that is a folder, also one with a dot or a
    // trailing slash, gives no file name, and a file's extension is appended to the filter as
    // ";*.ext".
    EXPECT_FALSE(FileDialogOpen(nullptr, 'D', false, path, "alla|*.*", "t", "txt"));
    ASSERT_EQ(services.files.asked.size(), 1u) << c.start;
    EXPECT_EQ(services.files.asked[0].folder, c.folder) << c.start;
    EXPECT_EQ(services.files.asked[0].file_name, c.name) << c.start;
    EXPECT_EQ(services.files.asked[0].filter, c.filter) << c.start;
    EXPECT_EQ(path.str(), c.start);  // Cancel leaves it
  }
  services.files.asked.clear();
  services.files.answers.push_back(dir.File("x.txt"));
  TLongPathName path;
  // With mode 'X' the save call shows no dialog at all, and the queued answer is not used.
  EXPECT_FALSE(FileDialogSave(nullptr, 'X', false, path, "", "t", ""));
  EXPECT_TRUE(services.files.asked.empty());
  // The root stays "/" as a folder, and a name without a dot has no extension.
  EXPECT_EQ(SplitPath("/x.mdl").folder, "/");
  EXPECT_EQ(SplitPath("/data/x").extension, "");
}

// ---- Progress --------------------------------------------------------------------

TEST_F(IxportTest, ProgressShowsTheCountsAndTheLineInTheWindowTheOpenMade) {
  int owner = 0;
  const std::string path = dir.File("in.mdl");
  WriteFile(path, "a\r\n");
  // A non-zero last argument opens a cancellable progress window at level 1, named after the file.
  ASSERT_TRUE(IxportOpenRead(&owner, ';', path, 4));
  TCountForm* window = CounterWindow(1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->name, path);
  EXPECT_TRUE(window->canc);
  ImportProgress(W("1,Åsa"), 1, 0);
  // The counts are shown with four digits.
  EXPECT_EQ(window->Line(1), "Add: 0001 Mod: 0000");
  EXPECT_EQ(window->Line(2), W("1,Åsa"));
  ImportProgress("2,Bo", 0, 1);
  EXPECT_EQ(window->Line(1), "Add: 0001 Mod: 0001");
  EXPECT_EQ(window->Line(2), "2,Bo");
  ImportProgress("3,?", 0, 0);
  // When a call adds nothing and modifies nothing, the line is marked as faulty.
  EXPECT_EQ(window->Line(2), "3,?..felaktig!!");
  std::int32_t added = 0, modified = 0;
  // The close hands back the counts, one add and one modify, and closes the window, so the level
  // is 0 again.
  IxportClose(added, modified, lines);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(CounterLevel(), 0);

  ASSERT_TRUE(IxportCreate(&owner, ';', dir.File("ut.mdl"), 3));
  ExportProgress("Anna Berg", 1, 20);
  ExportProgress("Bo Ek", 1, 20);
  // Each call adds its second argument to the count, so two calls of 1 give 2, shown padded to
  // four beside the total of 20.
  EXPECT_EQ(CounterWindow(1)->Line(1), "Export:    2 [  20]");
  EXPECT_EQ(CounterWindow(1)->Line(2), "Bo Ek");
  IxportClose(added, modified, lines);
  EXPECT_EQ(added, 2);

  // Without a progress window only the counts change.
  ASSERT_TRUE(IxportCreate(&owner, ';', dir.File("ut2.mdl"), 0));
  EXPECT_EQ(CounterLevel(), 0);
  // With no window the call only adds 3 to the count the close hands back.
  ExportProgress("x", 3, 3);
  IxportClose(added, modified, lines);
  EXPECT_EQ(added, 3);
}

}  // namespace
}  // namespace medl
