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

#include "base/esmall.h"
#include "base/userdirs.h"
#include "support/testsupport.h"

extern char** environ;

namespace medl {
namespace {

// Runs FirstInstance in a forked child and returns its answer.
bool FirstInstanceInChild() {
  pid_t pid = fork();
  if (pid == 0) _exit(FirstInstance() ? 1 : 0);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

class EFirstTest : public ::testing::Test {
 protected:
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
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t first = fork();
  if (first == 0) {
    // The first copy starts a program of its own and then runs on.
    char answer = FirstInstance() ? '1' : '0';
    pid_t helper = 0;
    char arg0[] = "sleep", arg1[] = "30";
    char* argv[] = {arg0, arg1, nullptr};
    posix_spawnp(&helper, "sleep", nullptr, nullptr, argv, environ);
    (void)!write(ready[1], &answer, 1);
    (void)!write(ready[1], &helper, sizeof helper);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char answer = 0;
  pid_t helper = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(read(ready[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
  close(ready[0]);
  EXPECT_EQ(answer, '1');
  ASSERT_GT(helper, 0);

  EXPECT_FALSE(FirstInstanceInChild());

  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  // The program the first copy started is still running, but does not hold the lock.
  EXPECT_EQ(kill(helper, 0), 0);
  EXPECT_TRUE(FirstInstanceInChild());
  kill(helper, SIGKILL);

  struct stat st{};
  ASSERT_EQ(stat((runtime_ + "/MEDL.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EFirstTest, LockLivesInThePrivateRuntimeFolderElseTheConfigurationFolder) {
  EXPECT_EQ(InstanceLockPath(), runtime_ + "/MEDL.lock");
  const std::string fallback = dir_.path() + "/config/Vorp/MEDL.lock";
  chmod(runtime_.c_str(), 0755);  // readable by others: not private
  EXPECT_EQ(InstanceLockPath(), fallback);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(InstanceLockPath(), fallback);
  EXPECT_TRUE(DirFound(dir_.path() + "/config/Vorp"));
}

TEST_F(EFirstTest, SymbolicLinkIsNotFollowed) {
  const std::string target = dir_.path() + "/target";
  const std::string link = runtime_ + "/MEDL.lock";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  int fd = -1;
  EXPECT_EQ(TryInstanceLock(link, fd), InstanceLock::kFailed);
  EXPECT_FALSE(test::Exists(target));
  // A lock that cannot be taken for another reason still lets the program start.
  EXPECT_TRUE(FirstInstanceInChild());
}

}  // namespace
}  // namespace medl
