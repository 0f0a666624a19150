// Print jobs on a printer of a CUPS server of the test's own: the job goes
// to the queue on its set-up's paper and orientation and completes, and
// every answer of the print system that takes no job is told, with nothing
// called done.
#include "forms/print/printqueue.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/services.h"
#include "forms/print/ewrite32.h"
#include "forms/print/printsurface.h"
#include "forms/qt/qtprinters.h"
#include "forms/qt/qtprintsurface.h"
#include "kit/faultfileops.h"
#include "kit/printtest.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"
#include "support/cupsserver.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::RunTool;
using test::ShellQuote;

constexpr const char* kQueue = "Kansliet";
const std::vector<std::string> kLines = {W("Åberg Anna      D21"), W("Öberg Örjan     H35"), "Svensson Bo     H21"};

// The words of a PDF file, every run of blanks one blank.
std::string WordsOf(const std::string& file) {
  std::string out;
  for (char c : RunTool("pdftotext " + ShellQuote(file) + " -")) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
    if (!blank) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

class PrintQueueTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    test::App();
    MEDL_NEED_TOOL(test::CupsServer::Installed(), "cupsd, its admin programs and cups-filters (the cups package)");
    ASSERT_TRUE(cups.Start()) << cups.error();
    ASSERT_TRUE(cups.AddPrinter(kQueue)) << cups.error();
    if (const char* tmp = std::getenv("TMPDIR")) old_tmp = tmp;
    ::setenv("TMPDIR", documents.path().c_str(), 1);  // where a job's document waits for the queue
    printers.SetPdfOutputFile(dir.File("pdf/utskrift.pdf"));
    SetPrinters(&printers);
    SetPrintSurfaces(&QtSurfaces());
    SetCounterViews(&views);
    AppName = "medlvorp";
    CurPrEnv.Footer = "Vorp testfot";
  }
  void TearDown() override {
    ResetProcessState();
    SetCounterViews(nullptr);
    SetPrintSurfaces(nullptr);
    SetPrinters(nullptr);
    AppName.clear();
    if (old_tmp.empty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", old_tmp.c_str(), 1);
  }

  static PrinterSetupRec QueueSetup(std::int16_t paper, std::int16_t orientation) {
    PrinterSetupRec s = test::MakeSetup({1000, 1000, 1000, 1000});
    s.Device = kQueue;
    s.DevMode = MakeDevMode(kQueue, orientation, paper);
    return s;
  }

  // Prints the lines as one job of the set-up, running `inside` before its
  // end; PrinterExit's answer, false when the job did not start.
  bool PrintLines(const PrinterSetupRec& setup, const std::function<void()>& inside = {}) {
    ResetMsgState();
    if (!PrinterInit("medlemslista", setup, &owner_token)) return false;
    for (const std::string& line : kLines) {
      PrintEnsureRoom("medlemslista", 1);
      PrintWriteLn(line);
    }
    if (inside) inside();
    return PrinterExit(false);
  }

  // The job number the status line names.
  static int JobInStatusLine() {
    std::smatch m;
    const std::string status = MsgBuf.str();
    const std::regex job_re("som jobb ([0-9]+)");
    return std::regex_search(status, m, job_re) ? std::stoi(m[1]) : 0;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& b : services.boxes.shown) texts.push_back(b.text);
    return texts;
  }
  // The documents left in the temporary folder (the folders of a test's
  // own are not counted).
  std::size_t DocumentsLeft() const {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(documents.path())) files += !entry.is_directory();
    return files;
  }
  std::string LeftNames() const {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(documents.path()))
      names += entry.path().filename().string() + " ";
    return names;
  }
  std::string Saved(const std::string& bytes, const char* name) {
    const std::string file = dir.File(name);
    test::WriteFile(file, bytes);
    return file;
  }

  ScopedTestServices services;
  test::CupsServer cups;
  test::TempDir dir, documents;
  std::string old_tmp;
  QtPrinters printers;
  HeadlessCountViews views;
  int owner_token = 0;
};

TEST_F(PrintQueueTest, AJobReachesTheQueueOnItsSetUpsPaperAndOrientationAndCompletes) {
  struct Case {
    std::int16_t paper, orientation;
    const char* media;
    int ipp_orientation;
    std::pair<int, int> paper_pt;  // the paper upright, as the printer takes it
  } cases[] = {
      {devmode::kPaperA4, devmode::kPortrait, "iso_a4_210x297mm", 3, {595, 842}},
      {devmode::kPaperDlEnvelope, devmode::kLandscape, "iso_dl_110x220mm", 4, {312, 624}},
  };
  std::size_t printed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media);
    ASSERT_TRUE(PrintLines(QueueSetup(c.paper, c.orientation))) << testing::PrintToString(Boxes());
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
    const int id = JobInStatusLine();
    ASSERT_GT(id, 0) << MsgBuf.str();
    EXPECT_EQ(MsgBuf.str(), W("Utskriften lämnades till skrivaren \"Kansliet\" som jobb ") + std::to_string(id));
    const test::CupsServer::Job job = cups.WaitForJob(id);
    EXPECT_EQ(job.state, 9) << "completed\n" << cups.Log();
    EXPECT_EQ(job.printer, kQueue);
    EXPECT_EQ(job.name, "medlvorp:medlemslista");
    EXPECT_EQ(job.media, c.media);
    EXPECT_EQ(job.orientation, c.ipp_orientation);
    EXPECT_EQ(job.format, "application/pdf");
    EXPECT_EQ(DocumentsLeft(), 0u) << "the job's document is gone once the queue has it";

    const std::vector<std::string> sent = cups.WaitForPrinted(++printed);
    ASSERT_EQ(sent.size(), printed);
    const std::string file = Saved(sent.back(), "sent.pdf");
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file) + " >/dev/null 2>&1; echo $?"), "0\n");
    EXPECT_EQ(test::ShownPageSize(file), c.paper_pt);

    // The same words as the job printed to a PDF file.
    SetPrintToPdfFolder(dir.File("route"));
    ASSERT_TRUE(PrintLines(QueueSetup(c.paper, c.orientation)));
    const std::string pdf = QtSurfaces().LastPdfFile();
    ClearPrintToPdfSetting();
    EXPECT_EQ(WordsOf(file), WordsOf(pdf));
    EXPECT_NE(WordsOf(file).find(Cp1252ToUtf8(kLines[0]).substr(0, 11)), std::string::npos) << WordsOf(file);
  }
}

TEST_F(PrintQueueTest, AQueueThatTakesNoJobsIsToldBeforeTheJobStartsAndNothingIsDone) {
  ASSERT_TRUE(cups.Admin("cupsreject", {"-r", "Papperet är slut", kQueue})) << cups.error();
  EXPECT_FALSE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait)));
  EXPECT_TRUE(PrintRefused());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], W("Skrivaren \"Kansliet\" tog inte emot utskriften: skrivaren tar inte emot utskrifter "
                          "(Papperet är slut)"));
  EXPECT_FALSE(PrintState().running);
  EXPECT_TRUE(cups.Jobs().empty());
  EXPECT_EQ(DocumentsLeft(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.File("pdf")));

  // Taking jobs again, the next job prints.
  ASSERT_TRUE(cups.Admin("cupsaccept", {kQueue})) << cups.error();
  EXPECT_TRUE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait)));
  EXPECT_FALSE(PrintRefused());
  EXPECT_EQ(cups.WaitForJob(JobInStatusLine()).state, 9);
}

TEST_F(PrintQueueTest, AJobThePrintSystemDoesNotTakeAtItsEndIsToldAndNothingIsLeft) {
  struct Case {
    const char* what;
    std::function<void()> happens;  // while the job is drawn
    std::string words;
  } cases[] = {
      {"the printer removed", [this] { ASSERT_TRUE(cups.Admin("lpadmin", {"-x", kQueue})) << cups.error(); },
       W("skrivaren finns inte längre")},
      {"the server stopped", [this] { cups.Stop(); }, W("utskriftsservern svarar inte")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(cups.AddPrinter(kQueue)) << cups.error();
    services.boxes.shown.clear();
    EXPECT_FALSE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait), c.happens));
    EXPECT_TRUE(PrintAborted()) << "what was to follow stops";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind(W("Skrivaren \"Kansliet\" tog inte emot utskriften: ") + c.words, 0), 0u) << Boxes()[0];
    EXPECT_EQ(JobInStatusLine(), 0) << MsgBuf.str();
    EXPECT_EQ(DocumentsLeft(), 0u);
    EXPECT_TRUE(cups.Printed().empty());
  }
}

TEST_F(PrintQueueTest, WhenTheServerDoesNotAnswerTheUserIsAskedForAPdfFileInstead) {
  cups.Stop();
  const std::string question = W("Skrivaren \"Kansliet\" kan inte nås: utskriftsservern svarar inte");
  const std::string ask_end = W(". Skriva utskriften till en PDF-fil i stället?");

  services.boxes.answers = {id::kNo};
  EXPECT_FALSE(PrintLines(QueueSetup(devmode::kPaperDlEnvelope, devmode::kLandscape)));
  EXPECT_TRUE(PrintRefused());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind(question, 0), 0u) << Boxes()[0];
  EXPECT_NE(Boxes()[0].find(ask_end), std::string::npos) << Boxes()[0];
  EXPECT_FALSE(std::filesystem::exists(dir.File("pdf")));

  services.boxes.answers = {id::kYes};
  EXPECT_TRUE(PrintLines(QueueSetup(devmode::kPaperDlEnvelope, devmode::kLandscape)));
  EXPECT_FALSE(PrintRefused());
  const std::string file = QtSurfaces().LastPdfFile();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(MsgBuf.str(), "Utskriften finns i \"" + file + "\"");
  EXPECT_EQ(test::ShownPageSize(file), (std::pair<int, int>{624, 312})) << "the set-up's DL paper, landscape";
  EXPECT_NE(WordsOf(file).find("Svensson Bo H21"), std::string::npos) << WordsOf(file);
}

TEST_F(PrintQueueTest, APausedQueueTakesTheJobWithANoteAndPrintsItOnceResumed) {
  ASSERT_TRUE(cups.Admin("cupsdisable", {kQueue})) << cups.error();
  ASSERT_TRUE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait)));
  EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
  const int id = JobInStatusLine();
  ASSERT_GT(id, 0) << MsgBuf.str();
  EXPECT_EQ(MsgBuf.str(), W("Utskriften lämnades till skrivaren \"Kansliet\" som jobb ") + std::to_string(id) +
                        W(": skrivaren är pausad, utskriften väntar i kön"));
  EXPECT_EQ(cups.JobOf(id).state, 3) << "pending";
  EXPECT_TRUE(cups.Printed().empty());

  ASSERT_TRUE(cups.Admin("cupsenable", {kQueue})) << cups.error();
  EXPECT_EQ(cups.WaitForJob(id).state, 9) << cups.Log();
  EXPECT_EQ(cups.WaitForPrinted(1).size(), 1u);
}

// The status line tells the queue as it was once it had the job: a queue
// resumed while the job was drawn is not called paused, and one paused
// meanwhile is.
TEST_F(PrintQueueTest, TheStatusLineTellsTheQueueAsTheJobLeftIt) {
  const std::string note = W(": skrivaren är pausad, utskriften väntar i kön");
  struct Case {
    const char* what;
    const char* before;  // the admin program run before the job, and during it
    const char* during;
    bool paused;
  } cases[] = {
      {"resumed during the job", "cupsdisable", "cupsenable", false},
      {"paused during the job", "cupsenable", "cupsdisable", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(cups.Admin(c.before, {kQueue})) << cups.error();
    ASSERT_TRUE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait),
                           [&] { ASSERT_TRUE(cups.Admin(c.during, {kQueue})) << cups.error(); }));
    const int id = JobInStatusLine();
    ASSERT_GT(id, 0) << MsgBuf.str();
    EXPECT_EQ(MsgBuf.str(), W("Utskriften lämnades till skrivaren \"Kansliet\" som jobb ") + std::to_string(id) +
                                (c.paused ? note : ""));
  }
}

// The jobs of one command: with the server silent the question is asked
// once and its answer serves every job; the status line names the first
// and the last file. The next command asks again.
TEST_F(PrintQueueTest, TheJobsOfOneCommandAreAskedForOnceAndToldAsOne) {
  cups.Stop();
  for (const int answer : {id::kYes, id::kNo}) {
    SCOPED_TRACE(answer == id::kYes ? "yes" : "no");
    services.boxes.shown.clear();
    services.boxes.answers = {answer};
    std::vector<bool> printed;
    std::vector<bool> refused;
    {
      const PrintCommand command;
      for (int job = 0; job < 3; ++job) {
        printed.push_back(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait)));
        refused.push_back(PrintRefused());
      }
    }
    ASSERT_EQ(Boxes().size(), 1u) << testing::PrintToString(Boxes());
    EXPECT_NE(Boxes()[0].find(W("Skriva utskriften till en PDF-fil i stället?")), std::string::npos);
    const bool yes = answer == id::kYes;
    EXPECT_EQ(printed, std::vector<bool>(3, yes));
    EXPECT_EQ(refused, std::vector<bool>(3, !yes));
    if (yes) {
      EXPECT_EQ(MsgBuf.str(), "Utskrifterna finns i \"" + dir.File("pdf/utskrift-0001.pdf") +
                                  "\" till \"utskrift-0003.pdf\"");
      EXPECT_TRUE(test::Exists(dir.File("pdf/utskrift-0003.pdf")));
    }
  }
  EXPECT_FALSE(test::Exists(dir.File("pdf/utskrift-0004.pdf"))) << "no answer left over";
}

TEST_F(PrintQueueTest, TheJobsOfOneCommandOnAPausedQueueAreToldByEveryNumber) {
  ASSERT_TRUE(cups.Admin("cupsdisable", {kQueue})) << cups.error();
  services.boxes.shown.clear();
  {
    const PrintCommand command;
    for (int job = 0; job < 3; ++job) ASSERT_TRUE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait)));
  }
  EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
  std::vector<int> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 3u);
  std::sort(jobs.begin(), jobs.end());
  EXPECT_EQ(MsgBuf.str(), W("Utskrifterna lämnades till skrivaren \"Kansliet\" som jobb ") + std::to_string(jobs[0]) +
                              "-" + std::to_string(jobs[2]) + W(": skrivaren är pausad, utskrifterna väntar i kön"));
  for (const int id : jobs) EXPECT_EQ(cups.JobOf(id).state, 3) << "pending";
}

// A set-up holds a printer's name in 80 characters: a longer name is held
// cut and names no printer. Its jobs are refused with a box that says why,
// and go nowhere else; a name of 80 prints.
TEST_F(PrintQueueTest, APrinterWhoseNameTheSetUpHoldsCutIsToldAndNothingPrintsElsewhere) {
  const std::string eighty = "Kansliet-" + std::string(71, 'x');
  const std::string longer = "Hallen-" + std::string(83, 'y');
  ASSERT_EQ(eighty.size(), 80u);
  for (const std::string& name : {eighty, longer}) {
    SCOPED_TRACE(name.size());
    ASSERT_TRUE(cups.AddPrinter(name)) << cups.error();
    services.boxes.shown.clear();
    PrinterSetupRec setup = QueueSetup(devmode::kPaperA4, devmode::kPortrait);
    setup.Device = name;
    const bool held = name.size() <= 80;
    EXPECT_EQ(setup.Device.str(), held ? name : name.substr(0, 80));
    const std::size_t jobs = cups.Jobs().size();
    EXPECT_EQ(PrintLines(setup), held);
    if (held) {
      EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
      EXPECT_EQ(cups.WaitForJob(JobInStatusLine()).printer, name);
    } else {
      EXPECT_TRUE(PrintRefused());
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0], W("Skrivaren \"") + name +
                                W("\" har ett namn på mer än 80 tecken, som inställningen inte kan hålla: ge "
                                  "skrivaren ett kortare namn i utskriftssystemet och välj den igen, eller välj en "
                                  "annan skrivare"));
      EXPECT_EQ(cups.Jobs().size(), jobs);
      EXPECT_FALSE(std::filesystem::exists(dir.File("pdf")));
    }
  }
}

// A print server whose spool is on a full disk stops taking the document
// part way: the box says what the server answered, not that the document
// could not be read, and nothing of the job is left.
TEST_F(PrintQueueTest, AServerThatStopsTakingTheDocumentIsToldWithItsAnswer) {
  MEDL_NEED_TOOL(test::CupsServer::CanFillSpool(), "unshare and mount as root, for a print server on a full disk");
  test::CupsServer full;
  full.SpoolOnSmallDisk();
  ASSERT_TRUE(full.Start()) << full.error();
  ASSERT_TRUE(full.AddPrinter(kQueue)) << full.error();
  ASSERT_TRUE(full.FillSpool()) << full.error();
  // More than a page or two, so that the server meets the full disk while
  // the document comes.
  EXPECT_FALSE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait), [] {
    std::uint32_t noise = 12345;
    for (int i = 0; i < 6000; ++i) {
      std::string line = "Rad " + std::to_string(i);
      for (int word = 0; word < 8; ++word) {
        noise = noise * 1103515245u + 12345u;
        line += " " + std::to_string(noise >> 8);
      }
      PrintEnsureRoom("medlemslista", 1);
      PrintWriteLn(line);
    }
  }));
  EXPECT_TRUE(PrintAborted());
  EXPECT_NE(full.Log().find("No space left on device"), std::string::npos) << full.Log();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].find(W("kunde inte läsas")), std::string::npos) << Boxes()[0];
  EXPECT_EQ(Boxes()[0], W("Skrivaren \"Kansliet\" tog inte emot utskriften: utskriftsservern tog inte emot hela "
                          "utskriften (Request Entity Too Large)"));
  for (const int id : full.Jobs()) EXPECT_EQ(full.WaitForJob(id).state, 7) << "canceled";
  EXPECT_EQ(DocumentsLeft(), 0u) << LeftNames();
}

// The names made in a folder while watched.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  std::vector<std::string> Made() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int fd_;
};

// A job to a queue makes no file in the temporary folder but its own
// document (which goes when the queue has it): libcups asked for a queue's
// driver file writes a copy there that a program killed meanwhile leaves
// behind. The queue is the default printer, as on an office's machine,
// and the job's fonts take either writer.
TEST_F(PrintQueueTest, AJobToAQueueMakesNoFileInTheTemporaryFolderButItsDocument) {
  ASSERT_TRUE(cups.Admin("lpadmin", {"-d", kQueue})) << cups.error();
  QtPrinters machine;  // the program's printers, started with the queue as default
  SetPrinters(&machine);
  for (const char* font : {"Arial", "DejaVu Sans"}) {
    SCOPED_TRACE(font);
    PrinterSetupRec setup = QueueSetup(devmode::kPaperA4, devmode::kPortrait);
    setup.MediumFont.Name = font;
    FolderWatch watch(documents.path());
    ASSERT_TRUE(PrintLines(setup)) << testing::PrintToString(Boxes());
    ASSERT_GT(JobInStatusLine(), 0) << MsgBuf.str();
    for (const std::string& name : watch.Made())
      EXPECT_TRUE(name.starts_with(".medlvorp-utskrift-") || name.starts_with(".utskrift-") || name.starts_with(".ixport-"))
          << name;
    EXPECT_EQ(DocumentsLeft(), 0u) << LeftNames();
    // The printer set-up dialog asks the queue for its papers the same way.
    FolderWatch asked(documents.path());
    const PrinterPapers papers = machine.PapersOf(kQueue);
    EXPECT_FALSE(papers.any);
    EXPECT_EQ(asked.Made(), std::vector<std::string>{});
  }
  SetPrinters(&printers);
}

// The login dialog as a user answers it: the answers in turn, and what it
// was asked.
class ScriptedLogins : public QueueLoginService {
 public:
  std::optional<QueueLogin> Ask(const QueueLoginRequest& request) override {
    asked.push_back(request);
    if (answers.empty()) return std::nullopt;
    std::optional<QueueLogin> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<std::optional<QueueLogin>> answers;
  std::vector<QueueLoginRequest> asked;
};

// A queue that asks for a login: the program asks the user in its own
// dialog, once for the job, and the job prints as that user; a refusal of
// any kind is told before anything of the job is drawn.
TEST_F(PrintQueueTest, AQueueThatAsksForALoginGetsItFromTheUserBeforeTheJobIsDrawn) {
  MEDL_NEED_TOOL(test::CupsServer::CanCheckPasswords(), "PAM's wrapper and matrix module (libpam-wrapper)");
  test::CupsServer guarded;
  guarded.RequireLogin({{"root", "hemligt"}, {"gast", "gast"}}, "root");
  ASSERT_TRUE(guarded.Start()) << guarded.error();
  ASSERT_TRUE(guarded.AddPrinter(kQueue)) << guarded.error();
  const QueueLogin right{"root", "hemligt"}, wrong{"root", "fel"}, guest{"gast", "gast"};
  const std::string refused = W("Skrivaren \"Kansliet\" tog inte emot utskriften: ");
  struct Case {
    const char* what;
    std::vector<std::optional<QueueLogin>> answers;
    std::string box;  // the start of the box; empty: the job prints
  } cases[] = {
      {"the right password", {right}, ""},
      {"a wrong password, then the right one", {wrong, right}, ""},
      {"a wrong password, then no more", {wrong, std::nullopt},
       refused + W("utskriftsservern godtog inte användarnamnet och lösenordet")},
      {"no login", {std::nullopt}, refused + W("ingen inloggning på utskriftsservern gavs")},
      {"a user who may not print", {guest}, refused + W("utskriftsservern tillåter inte utskriften (Forbidden)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedLogins logins;
    logins.answers = c.answers;
    SetQueueLogins(&logins);
    services.boxes.shown.clear();
    const std::size_t jobs = guarded.Jobs().size();
    const bool printed = PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait));
    SetQueueLogins(nullptr);
    ASSERT_EQ(logins.asked.size(), c.answers.size()) << "asked once for each answer, and no more";
    EXPECT_EQ(logins.asked[0].printer, kQueue);
    EXPECT_EQ(logins.asked[0].server, "localhost");
    EXPECT_FALSE(logins.asked[0].refused);
    if (logins.asked.size() > 1) {
      EXPECT_TRUE(logins.asked[1].refused) << "the dialog says the last login was refused";
      EXPECT_EQ(logins.asked[1].user, "root") << "and offers the user name given";
    }
    if (c.box.empty()) {
      ASSERT_TRUE(printed) << testing::PrintToString(Boxes()) << guarded.Log();
      EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
      // The server took the job and its document as the user logged in
      // (what its filters then make of it is the server's).
      const test::CupsServer::Job job = guarded.JobOf(JobInStatusLine());
      EXPECT_EQ(job.printer, kQueue);
      EXPECT_EQ(job.user, "root");
      EXPECT_EQ(job.format, "application/pdf");
      EXPECT_LT(job.state, 7) << "neither canceled nor aborted";
    } else {
      EXPECT_FALSE(printed);
      EXPECT_TRUE(PrintRefused()) << "refused at the start: nothing was drawn";
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].rfind(c.box, 0), 0u) << Boxes()[0];
      EXPECT_EQ(guarded.Jobs().size(), jobs);
    }
    EXPECT_EQ(DocumentsLeft(), 0u) << LeftNames();
  }
}

TEST_F(PrintQueueTest, APrinterRemovedBeforeTheJobFallsBackToThePdfPrinterWithAStatusLine) {
  ASSERT_TRUE(cups.Admin("lpadmin", {"-x", kQueue})) << cups.error();
  EXPECT_TRUE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait)));
  EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
  EXPECT_EQ(MsgBuf.str().rfind(W("Skrivaren \"Kansliet\" finns inte, utskrifterna går till "), 0), 0u) << MsgBuf.str();
  const std::string file = QtSurfaces().LastPdfFile();
  ASSERT_FALSE(file.empty());
  EXPECT_NE(WordsOf(file).find("Svensson Bo H21"), std::string::npos);
  EXPECT_TRUE(cups.Jobs().empty());
}

TEST_F(PrintQueueTest, TheDocumentOfAProgramKilledBeforeItsJobEndedGoesAtTheNextJob) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const std::string left = documents.File(".medlvorp-utskrift-" + std::to_string(dead) + "-1.pdf");
  test::WriteFile(left, "%PDF-1.4 half");
  ASSERT_TRUE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait)));
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_EQ(DocumentsLeft(), 0u);
}

TEST_F(PrintQueueTest, ADocumentThatCannotBeWrittenOnAFullDiskIsToldAndNothingGoesToTheQueue) {
  FaultFileOps faults;
  SetFileOps(&faults);
  EXPECT_FALSE(PrintLines(QueueSetup(devmode::kPaperA4, devmode::kPortrait), [&] {
    faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, winerr::kDiskFull);
  }));
  faults.Disarm();
  SetFileOps(nullptr);
  EXPECT_TRUE(PrintAborted());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind(W("Kan ej skriva utskriften (disken är full: "), 0), 0u) << Boxes()[0];
  EXPECT_TRUE(cups.Jobs().empty());
  EXPECT_EQ(DocumentsLeft(), 0u);
}

}  // namespace
}  // namespace medl
