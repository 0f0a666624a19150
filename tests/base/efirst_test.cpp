/*
 * Tests the single-instance lock, running each check in a forked child so that the lock the child
 * takes is held only while that child lives. The fixture points XDG_RUNTIME_DIR and the user
 * folders into a temporary directory and puts the environment back afterwards. The tests expect a
 * second copy to be refused while the first one runs. They expect the lock to be freed when the
 * first copy is killed, even if a program it started keeps running. They also expect the lock file
 * to sit beside the configuration and not in the runtime folder, and a lock that cannot be opened
 * to refuse the start with a message.
 */
#include "base/efirst.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "base/esmall.h"
#include "base/userdirs.h"
#include "kit/processtest.h"
#include "support/testsupport.h"

// Declared so that posix_spawnp can hand the test's own environment to the helper program.
extern char** environ;

namespace medl {
namespace {

// Runs the check in a forked child (after `prepare`) and returns its answer.
InstanceCheck CheckInChild(const std::function<void()>& prepare = [] {}) {
  // The child's answer comes back as its exit status, so InstanceCheck values must fit in the
  // 0..255 that WEXITSTATUS can carry.
  pid_t pid = fork();
  if (pid == 0) {
    prepare();
    _exit(static_cast<int>(CheckInstance()));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that a signal killed, or that did not exit normally, counts as refused.
  return WIFEXITED(status) ? static_cast<InstanceCheck>(WEXITSTATUS(status)) : InstanceCheck::kRefused;
}

bool FirstInstanceInChild() { return CheckInChild() == InstanceCheck::kFirst; }

class EFirstTest : public test::ProcessTest {
 protected:
  // Each test gets a runtime folder of its own. The old XDG_RUNTIME_DIR is saved along with
  // whether it was set at all, so that TearDown can restore it or unset it.
  void SetUp() override {
    runtime_ = dir_.path() + "/run";
    mkdir(runtime_.c_str(), 0700);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    had_old_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    SetUserFolders(dir_.path() + "/config", dir_.path() + "/docs");
  }
  void TearDown() override {
    if (had_old_) setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    SetUserFolders("", "");
  }
  test::TempDir dir_;
  std::string runtime_;
  std::string old_;
  bool had_old_ = false;
};

TEST_F(EFirstTest, SecondCopyIsRefusedUntilTheFirstIsKilled) {
  // The pipe carries the first copy's answer and then its helper's pid, so the parent goes on only
  // after both exist.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t first = fork();
  if (first == 0) {
    // The first copy starts a program of its own and then runs on.
    char answer = FirstInstance() ? '1' : '0';
    pid_t helper = 0;
    char arg0[] = "sleep", arg1[] = "30";
    char* argv[] = {arg0, arg1, nullptr};
    // With no file actions, the helper inherits every descriptor that is not marked close-on-exec,
    // so the later checks pass only if the lock does not stay with the helper.
    posix_spawnp(&helper, "sleep", nullptr, nullptr, argv, environ);
    (void)!write(ready[1], &answer, 1);
    (void)!write(ready[1], &helper, sizeof helper);
    // The first copy waits here, holding the lock, until the parent kills it.
    pause();
    _exit(0);
  }
  // Closing the write end here lets a read see end-of-file, and fail the assertion, if the child
  // dies before writing instead of blocking forever.
  close(ready[1]);
  char answer = 0;
  pid_t helper = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(read(ready[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
  close(ready[0]);
  EXPECT_EQ(answer, '1');
  ASSERT_GT(helper, 0);

  EXPECT_FALSE(FirstInstanceInChild());

  // SIGKILL gives the first copy no chance to clean up, so the lock must be released by the
  // process ending. waitpid makes sure it has ended before the next check.
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  // The program the first copy started is still running, but does not hold the lock.
  EXPECT_EQ(kill(helper, 0), 0);
  EXPECT_TRUE(FirstInstanceInChild());
  kill(helper, SIGKILL);

  struct stat st{};
  // The lock file is expected in the configuration folder, and only its permission bits are
  // compared.
  ASSERT_EQ(stat((dir_.path() + "/config/Vorp/MEDL.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The lock guards the configuration: every copy that uses it takes the same
// lock, whatever its environment says.
TEST_F(EFirstTest, TheLockLivesBesideTheConfigurationItGuards) {
  const std::string lock = dir_.path() + "/config/Vorp/MEDL.lock";
  EXPECT_EQ(InstanceLockPath(), lock);
  // Removing the runtime folder must not move the lock.
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(InstanceLockPath(), lock);
  EXPECT_TRUE(DirFound(dir_.path() + "/config/Vorp"));

  // A configuration reached through a symbolic link is guarded where it is.
  MakeFolders(dir_.path() + "/shared");
  test::WriteFile(dir_.path() + "/shared/Vorp.P64", "");
  // The relative link resolves from the configuration folder to the shared folder, and the lock is
  // expected beside the link's target, not beside the link.
  ASSERT_EQ(symlink("../../shared/Vorp.P64", (dir_.path() + "/config/Vorp/Vorp.P64").c_str()), 0);
  EXPECT_EQ(InstanceLockPath(), dir_.path() + "/shared/MEDL.lock");
}

TEST_F(EFirstTest, CopiesWithAndWithoutARuntimeFolderOrOnALinkedConfigurationShareOneLock) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t first = fork();
  if (first == 0) {
    const char answer = CheckInstance() == InstanceCheck::kFirst ? '1' : '0';
    (void)!write(ready[1], &answer, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  EXPECT_EQ(answer, '1');

  // Children with no runtime folder, or with a different one, still see the running copy, because
  // the lock does not depend on that variable.
  EXPECT_EQ(CheckInChild([] { unsetenv("XDG_RUNTIME_DIR"); }), InstanceCheck::kRunning);
  EXPECT_EQ(CheckInChild([this] { setenv("XDG_RUNTIME_DIR", (dir_.path() + "/other").c_str(), 1); }),
            InstanceCheck::kRunning);
  // Another configuration folder whose file is a link to this configuration.
  MakeFolders(dir_.path() + "/config2/Vorp");
  // A second configuration folder whose file links to this configuration shares its lock. The
  // unrelated folder at 143 gets its own lock and starts first.
  ASSERT_EQ(symlink((dir_.path() + "/config/Vorp/Vorp.P64").c_str(), (dir_.path() + "/config2/Vorp/Vorp.P64").c_str()),
            0);
  EXPECT_EQ(CheckInChild([this] { SetUserFolders(dir_.path() + "/config2", dir_.path() + "/docs"); }),
            InstanceCheck::kRunning);
  EXPECT_EQ(CheckInChild([this] { SetUserFolders(dir_.path() + "/config3", dir_.path() + "/docs"); }),
            InstanceCheck::kFirst);
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
}

TEST_F(EFirstTest, ALockThatCannotBeTakenRefusesTheStartAndSaysWhy) {
  const std::string target = dir_.path() + "/target";
  MakeFolders(dir_.path() + "/config/Vorp");
  const std::string link = dir_.path() + "/config/Vorp/MEDL.lock";
  // The lock path is a dangling symbolic link. Taking the lock is expected to fail with ELOOP, and
  // the link's target must not be created.
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  int fd = -1;
  int error = 0;
  EXPECT_EQ(TryInstanceLock(link, fd, &error), InstanceLock::kFailed);
  EXPECT_EQ(error, ELOOP);
  EXPECT_FALSE(test::Exists(target));
  EXPECT_EQ(CheckInChild(), InstanceCheck::kRefused);

  // The text the start shows.
  pid_t pid = fork();
  if (pid == 0) {
    const std::string text = InstanceRefusalText();
    // The child exits with 0 only if the text quotes the lock path and has the expected ending.
    _exit(text.find("\"" + link + "\"") != std::string::npos && text.ends_with(" 040") ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace medl
