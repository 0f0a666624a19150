// Starts the program itself on the offscreen platform with a home folder of
// its own, as a user would start it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "base/codepage.h"
#include "base/efirst.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/userdirs.h"
#include "kit/clubdbfixture.h"
#include "kit/processtest.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "support/testsupport.h"

extern char** environ;

namespace medl {
namespace {

using namespace std::chrono_literals;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class ProgramTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    home_ = dir_.path();
    runtime_ = home_ + "/run";
    mkdir(runtime_.c_str(), 0700);
  }
  void TearDown() override {
    for (pid_t pid : started_)
      if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
  }

  // Starts the program; its standard error goes to the named file. With a
  // file-size limit, no file of the program may grow past it.
  pid_t Start(const std::string& stderr_name, std::optional<rlim_t> file_size_limit = std::nullopt) {
    return StartIn(home_, stderr_name, {}, file_size_limit);
  }
  // The same in another home folder, with arguments.
  pid_t StartIn(const std::string& home, const std::string& stderr_name, const std::vector<std::string>& args,
                std::optional<rlim_t> file_size_limit = std::nullopt) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      for (const char* drop : {"HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM="})
        if (v.rfind(drop, 0) == 0) goto next;
      env.push_back(v);
    next:;
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + home + "/run");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string err = home + "/" + stderr_name;
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char program[] = MEDL_APP_BINARY;
    std::vector<std::string> arg_texts = args;
    std::vector<char*> argv = {program};
    for (std::string& a : arg_texts) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    if (file_size_limit) {
      const rlimit limit{*file_size_limit, saved.rlim_max};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int rc = posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data());
    setrlimit(RLIMIT_FSIZE, &saved);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0);
    started_.push_back(pid);
    return pid;
  }
  // The exit status, or nothing when the program still runs after the limit.
  std::optional<int> Ended(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit)) return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool Running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }
  // Some running copy holds the single-instance lock.
  bool LockHeld() {
    int fd = -1;
    const InstanceLock got = TryInstanceLock(home_ + "/config/Vorp/MEDL.lock", fd);
    if (got == InstanceLock::kTaken) close(fd);
    return got == InstanceLock::kHeldElsewhere;
  }
  std::string Stderr(const std::string& name) { return test::ReadFile(home_ + "/" + name); }
  // The program's folders in this test's home, for files made here as the
  // program makes them; LeaveOwnFolders puts things back.
  void UseOwnFolders() {
    char* cwd = getcwd(nullptr, 0);
    old_cwd_ = cwd ? cwd : ".";
    std::free(cwd);
    ResetProcessState();
    SetUserFolders(home_ + "/config", home_ + "/Documents");
  }
  void LeaveOwnFolders() {
    ResetProcessState();
    SetUserFolders("", "");
    EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  // Makes club 1 of this program, named `club`, in the program's own
  // folders, with a member file holding members of these last names; the
  // register and the member file are left open.
  void MakeClubOne(const std::string& club, std::initializer_list<const char*> members) {
    InitGloDefs(kThisAppNr, true);
    Konfig.AppClubNr[kThisAppNr] = 1;
    DoneGloDefs();
    ASSERT_TRUE(InitRecords());
    CreateRegisterFile();
    OpenRegister();
    ClearInfoRec();
    CurInfo.Klubb = club;
    std::int32_t n = 0;
    ClubStore(true, n);
    ASSERT_EQ(n, 1);
    CreateMemberFile();
    ASSERT_TRUE(MedlOpen);
    for (const char* name : members) {
      ClearMedlRec();
      CurMedl.lastname = name;
      std::int32_t m = 0;
      MedlStore(true, m);
    }
  }
  KonfigRec StoredKonfig() {
    const std::string bytes = test::ReadFile(home_ + "/config/Vorp/Vorp.P64");
    EXPECT_EQ(bytes.size(), kKonfigFileSize);
    if (bytes.size() != kKonfigFileSize) return {};
    return KonfigRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  }

  test::TempDir dir_;
  std::string home_;
  std::string runtime_;
  std::vector<pid_t> started_;
  std::string old_cwd_;
};

TEST_F(ProgramTest, SecondStartIsRefusedWhileTheFirstRunsAndTerminationClosesInOrder) {
  const pid_t first = Start("first.err");
  ASSERT_TRUE(WaitUntil([&] { return LockHeld(); }, 20s));

  const pid_t second = Start("second.err");
  ASSERT_TRUE(WaitUntil([&] { return Stderr("second.err").find("[info] medlvorp körs redan") != std::string::npos; }, 20s))
      << Stderr("second.err");
  EXPECT_TRUE(Running(second));  // the box waits for its OK
  kill(second, SIGTERM);         // ends the box like its button would
  EXPECT_EQ(Ended(second, 20s), 0);
  EXPECT_TRUE(Running(first));
  EXPECT_TRUE(LockHeld());

  // The session logs out: the first copy closes its window and writes the
  // configuration on its way out.
  kill(first, SIGTERM);
  EXPECT_EQ(Ended(first, 20s), 0);
  EXPECT_EQ(Stderr("first.err").find("medlvorp k"), std::string::npos);
  const KonfigRec k = StoredKonfig();
  EXPECT_EQ(k.WindowScale, 100);  // the fresh file says 1 until the window stores its scale
  EXPECT_GT(k.WindowWidth, 0);
  EXPECT_EQ(k.AppDataDir[kThisAppNr].str(), home_ + "/Documents/Vorp/data");

  // With the first copy gone the next start is a first one again.
  EXPECT_FALSE(LockHeld());
  const pid_t third = Start("third.err");
  ASSERT_TRUE(WaitUntil([&] { return LockHeld(); }, 20s));
  kill(third, SIGINT);
  EXPECT_EQ(Ended(third, 20s), 0);
  EXPECT_EQ(Stderr("third.err").find("medlvorp k"), std::string::npos);

  // A closed terminal hangs up: the same, unless the hang-up is ignored
  // here (nohup), which the program keeps.
  struct sigaction hangup {};
  sigaction(SIGHUP, nullptr, &hangup);
  if (hangup.sa_handler == SIG_IGN) return;
  const pid_t fourth = Start("fourth.err");
  ASSERT_TRUE(WaitUntil([&] { return LockHeld(); }, 20s));
  kill(fourth, SIGHUP);
  EXPECT_EQ(Ended(fourth, 20s), 0);
  EXPECT_FALSE(LockHeld());
}

TEST_F(ProgramTest, ClubAndSeasonAreReopenedAtTheNextStart) {
  // As a user left it: club 1 with one member and season 3 chosen.
  UseOwnFolders();
  ASSERT_NO_FATAL_FAILURE(MakeClubOne(W("Järfälla OK"), {"Berg"}));
  CloseCompetitionFiles();
  CurInfo.anmval = 3;
  OpenCompetitionFiles(true);
  ASSERT_TRUE(SeasonOpen);
  CloseMemberFile();
  CloseRegister();
  DoneRecords();
  ResetProcessState();

  const pid_t program = Start("program.err");
  ASSERT_TRUE(WaitUntil([&] { return LockHeld(); }, 20s));
  kill(program, SIGTERM);
  EXPECT_EQ(Ended(program, 20s), 0) << Stderr("program.err");
  // A club that did not open would have been forgotten.
  EXPECT_EQ(StoredKonfig().AppClubNr[kThisAppNr], 1);

  InitGloDefs(kThisAppNr, true);
  ASSERT_TRUE(InitRecords());
  OpenRegister();
  bool found = false, eof = false;
  std::int32_t n = 1;
  ClubSeek(RcRtn, "", n, found, eof);
  EXPECT_TRUE(found);
  EXPECT_EQ(CurInfo.anmval, 3);
  DoneRecords();
  LeaveOwnFolders();
}

// A file-size limit below the configuration's size: the write fails and is
// told, and the program goes on and ends normally instead of being killed.
TEST_F(ProgramTest, AFileSizeLimitIsAWriteErrorNotTheEnd) {
  const pid_t program = Start("program.err", 100000);
  ASSERT_TRUE(WaitUntil([&] { return LockHeld(); }, 20s)) << Stderr("program.err");
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(Running(program));
  kill(program, SIGTERM);
  EXPECT_EQ(Ended(program, 20s), 0) << Stderr("program.err");
  // Nothing of a configuration was left half-written.
  EXPECT_FALSE(test::Exists(home_ + "/config/Vorp/Vorp.P64"));
}

// A club register that is there but will not open is named in a box, and
// neither it nor the remembered club is touched.
TEST_F(ProgramTest, ADamagedRegisterIsNamedAndNothingIsForgottenOrChanged) {
  UseOwnFolders();
  InitGloDefs(kThisAppNr, true);
  Konfig.AppClubNr[kThisAppNr] = 2;
  DoneGloDefs();
  LeaveOwnFolders();
  const std::string data = home_ + "/Documents/Vorp/data";
  std::string damaged(18440, '\0');
  for (std::size_t i = 0; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7 + 3);
  test::WriteFile(data + "/MedlVorp.DAT", damaged);
  test::WriteFile(data + "/Medl02.DAT", std::string(3372, 'm'));

  const pid_t program = Start("program.err");
  ASSERT_TRUE(WaitUntil([&] { return Stderr("program.err").find("MedlVorp.DAT") != std::string::npos; }, 20s))
      << Stderr("program.err");
  EXPECT_NE(Stderr("program.err")
                .find("[info] Kan ej \xC3\xB6ppna datafil! \"MedlVorp.DAT\" Datafilen \xC3\xA4r skadad; l\xC3\xA4gg tillbaka "
                      "s\xC3\xA4kerhetskopian eller v\xC3\xA4lj \"skapa nya\" (flyttar undan filerna, g\xC3\xB6r ett tomt "
                      "register)\n"),
            std::string::npos)
      << Stderr("program.err");
  kill(program, SIGTERM);
  EXPECT_EQ(Ended(program, 20s), 0) << Stderr("program.err");
  EXPECT_EQ(test::ReadFile(data + "/MedlVorp.DAT"), damaged);
  EXPECT_EQ(test::ReadFile(data + "/Medl02.DAT"), std::string(3372, 'm'));
  EXPECT_EQ(StoredKonfig().AppClubNr[kThisAppNr], 2);
}

// A member file cut short inside its last record is named in a box by its
// damage, with the advice to run "indexbygg", and is left as it is.
TEST_F(ProgramTest, AMemberFileCutShortIsNamedWithItsRemedy) {
  UseOwnFolders();
  ASSERT_NO_FATAL_FAILURE(MakeClubOne("IK Hellas", {"Alm", "Berg", "Ceder"}));
  const std::string member_file = Konfig.DataDir.str() + "/Medl01.DAT";
  CloseMemberFile();
  CloseRegister();
  DoneRecords();
  LeaveOwnFolders();
  ASSERT_EQ(::truncate(member_file.c_str(), 4 * 1124 - 500), 0);
  const std::string cut = test::ReadFile(member_file);

  const pid_t program = Start("program.err");
  ASSERT_TRUE(WaitUntil([&] { return Stderr("program.err").find("Medl01.DAT") != std::string::npos; }, 20s))
      << Stderr("program.err");
  EXPECT_NE(Stderr("program.err").find(
                "[info] Kan ej öppna datafil! \"Medl01.DAT\" Datafilen är avkortad, kör \"indexbygg\"!"),
            std::string::npos)
      << Stderr("program.err");
  kill(program, SIGTERM);
  EXPECT_EQ(Ended(program, 20s), 0) << Stderr("program.err");
  EXPECT_EQ(test::ReadFile(member_file), cut);
  EXPECT_EQ(StoredKonfig().AppClubNr[kThisAppNr], 1);
}

// A second program on the same data folder, from another user's home and
// started with "/NET", is told that another program uses the member file;
// neither program's files change and the second forgets nothing.
TEST_F(ProgramTest, ASecondProgramOnTheSameDataFolderIsToldTheFilesAreInUse) {
  UseOwnFolders();
  ASSERT_NO_FATAL_FAILURE(MakeClubOne("IK Hellas", {}));
  const std::string data = Konfig.DataDir.str();
  CloseMemberFile();
  CloseRegister();
  DoneRecords();
  const std::string second_home = home_ + "/second";
  mkdir(second_home.c_str(), 0700);
  mkdir((second_home + "/run").c_str(), 0700);
  ResetProcessState();
  SetUserFolders(second_home + "/config", second_home + "/Documents");
  InitGloDefs(kThisAppNr, true);
  Konfig.AppDataDir[kThisAppNr].assign(data);
  Konfig.AppClubNr[kThisAppNr] = 1;
  DoneGloDefs();
  LeaveOwnFolders();
  const std::string member_file = test::ReadFile(data + "/Medl01.DAT");

  const pid_t first = Start("first.err");
  PosixFileOps files;
  const auto held = [&] {
    int h = -1;
    const int e = files.OpenExisting(data + "/Medl01.DIA", false, true, h);
    if (e == 0) files.Close(h);
    return e == winerr::kSharingViolation;
  };
  ASSERT_TRUE(WaitUntil(held, 20s)) << Stderr("first.err");

  const pid_t second = StartIn(second_home, "second.err", {"/NET"});
  const auto told = [&] { return test::ReadFile(second_home + "/second.err"); };
  ASSERT_TRUE(WaitUntil([&] { return told().find("Medl01") != std::string::npos; }, 20s)) << told();
  EXPECT_NE(told().find("[info] Kan ej öppna datafil! \"Medl01.DAT\" Btree: Generellt fel (filen används av ett "
                        "annat program: \"Medl01.DIA\")"),
            std::string::npos)
      << told();
  kill(second, SIGTERM);
  EXPECT_EQ(Ended(second, 20s), 0) << told();
  kill(first, SIGTERM);
  EXPECT_EQ(Ended(first, 20s), 0) << Stderr("first.err");
  EXPECT_EQ(test::ReadFile(data + "/Medl01.DAT"), member_file);
  const std::string second_konfig = test::ReadFile(second_home + "/config/Vorp/Vorp.P64");
  ASSERT_EQ(second_konfig.size(), kKonfigFileSize);
  EXPECT_EQ(KonfigRec::Decode(reinterpret_cast<const std::uint8_t*>(second_konfig.data())).AppClubNr[kThisAppNr], 1);
}

}  // namespace
}  // namespace medl
