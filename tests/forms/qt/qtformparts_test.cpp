#include "forms/qt/qtformparts.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/qtapp.h"
#include "support/testsupport.h"

namespace medl {
namespace {

// A pipe nobody writes to: a read of it waits for ever. Should a test read
// it after all, the pipe is given an end after a while (a writer comes and
// goes), so that the test fails rather than hangs.
class SilentPipe {
 public:
  explicit SilentPipe(std::string path) : path_(std::move(path)) { made_ = ::mkfifo(path_.c_str(), 0600) == 0; }
  bool made() const { return made_; }
  const std::string& path() const { return path_; }
  // Runs `reading`; true when it came back without the pipe's end.
  bool ReturnsUnread(const std::function<void()>& reading) {
    auto done = std::async(std::launch::async, reading);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return true;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);  // a reader waits: this opens
    if (fd >= 0) ::close(fd);
    done.wait();
    return false;
  }

 private:
  std::string path_;
  bool made_ = false;
};

TEST(NameOnlyIconProviderTest, APipeIsNamedAndShownWithoutBeingRead) {
  QApplication& app = test::App();
  (void)app;
  test::TempDir dir;
  SilentPipe pipe(dir.File("kmsg"));
  ASSERT_TRUE(pipe.made());
  test::WriteFile(dir.File("medl.mdl"), "*Bas\r\n");
  QAbstractFileIconProvider* provider = NameOnlyIconProvider();
  ASSERT_EQ(provider, NameOnlyIconProvider()) << "one provider serves every model";
  QString pipe_type;
  EXPECT_TRUE(pipe.ReturnsUnread([&] {
    const QFileInfo info(QString::fromStdString(pipe.path()));
    (void)provider->icon(info);
    pipe_type = provider->type(info);
  })) << "the pipe was read";
  EXPECT_FALSE(pipe_type.isEmpty());
  EXPECT_FALSE(provider->type(QFileInfo(QString::fromStdString(dir.path()))).isEmpty());
  EXPECT_FALSE(provider->type(QFileInfo(QString::fromStdString(dir.File("medl.mdl")))).isEmpty());
}

}  // namespace
}  // namespace medl
