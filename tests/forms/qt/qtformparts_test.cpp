#include "forms/qt/qtformparts.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <vector>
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

// How many pixels of the icon at 32 x 32 are not transparent.
int PaintedPixels(const QIcon& icon) {
  const QImage image = icon.pixmap(QSize(32, 32)).toImage();
  int painted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) != 0;
  return painted;
}

// With no icon theme on the desktop, Qt's provider gives empty icons, which
// a file dialog's side bar scales ("QPixmap::scaleWidth: Pixmap is a null
// pixmap"): the provider shows its own pictures instead.
TEST(NameOnlyIconProviderTest, EveryIconShowsAPictureAndAFileDialogOverItScalesNoEmptyOne) {
  test::App();
  test::TempDir dir;
  test::WriteFile(dir.File("medl.mdl"), "*Bas\r\n");
  test::ScopedQtMessages qt;
  QAbstractFileIconProvider* provider = NameOnlyIconProvider();
  auto icons = [&] {
    std::vector<QIcon> made;
    for (const auto type : {QAbstractFileIconProvider::Computer, QAbstractFileIconProvider::Desktop,
                            QAbstractFileIconProvider::Trashcan, QAbstractFileIconProvider::Network,
                            QAbstractFileIconProvider::Drive, QAbstractFileIconProvider::Folder,
                            QAbstractFileIconProvider::File})
      made.push_back(provider->icon(type));
    made.push_back(provider->icon(QFileInfo(QString::fromStdString(dir.path()))));
    made.push_back(provider->icon(QFileInfo(QString::fromStdString(dir.File("medl.mdl")))));
    return made;
  };
  std::vector<QIcon> all = icons();
  // As a file model's reader thread asks for them.
  for (const QIcon& icon : std::async(std::launch::async, icons).get()) all.push_back(icon);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_FALSE(all[i].isNull()) << i;
    EXPECT_GT(PaintedPixels(all[i]), 0) << i;
  }

  QFileDialog dialog(nullptr, "medl", QString::fromStdString(dir.path()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(provider);
  auto* model = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  bool loaded = false;
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&loaded] { loaded = true; });
  dialog.show();
  EXPECT_TRUE(test::WaitFor([&loaded] { return loaded; }));
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  dialog.close();
  EXPECT_EQ(qt.Holding("pixmap"), std::vector<std::string>{});
}

}  // namespace
}  // namespace medl
