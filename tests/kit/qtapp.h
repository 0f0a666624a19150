// The one QApplication of a Qt test program (it is never destroyed: Qt's own
// globals may go first at exit; with it the Qt picture reader is installed,
// as the program installs it at start), playing a user at modal windows,
// what Qt says meanwhile, and screenshots for a person to look at.
#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forms/qt/qtprintpicture.h"

namespace medl::test {

// A Qt text from UTF-8 (the tests' own literals are UTF-8).
inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_forms";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* made = new QApplication(argc, argv);
    SetPictureReader(&QtPictures());
    return made;
  }();
  return *app;
}

// Runs act on the first modal window that shows, from inside its own loop.
inline void WhenModalShows(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start();
}

// The window's child of that name and type, a failure when it has none.
template <class T>
T* Child(const QWidget& window, const char* name) {
  T* child = window.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Runs act on the modal window of that object name once it is the active
// one, from inside its own loop.
inline void WhenShows(const char* name, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, name = std::string(name), act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName().toStdString() != name) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

// Types text into a widget key by key, as a user does.
inline void TypeKeys(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

// Selects all (Ctrl+A) and deletes it with Backspace, as a user clears an edit.
inline void ClearByKeys(QWidget* widget) {
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_A, Qt::ControlModifier}, std::pair{Qt::Key_Backspace, Qt::NoModifier}}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
  }
}

// The widget loses the focus to the next one, as when the user tabs on.
inline void TabOutOf(QWidget* widget) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(widget, &out);
}

// The widget the Tab key goes to after w.
inline QWidget* NextTabStop(QWidget* w) {
  for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain())
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled()) return next;
  return nullptr;
}

// The form scale of a screenshot run: MEDL_FORM_SCALE, 100 by default.
inline int ShotScale() {
  const char* scale = std::getenv("MEDL_FORM_SCALE");
  return scale ? std::atoi(scale) : 100;
}

// When MEDL_SCREENSHOTS names a folder, shows the window and saves it there
// as <name>.png, for a person to look at (run under a display: xvfb-run
// with QT_QPA_PLATFORM=xcb).
inline void Screenshot(QWidget& window, const std::string& name) {
  const char* folder = std::getenv("MEDL_SCREENSHOTS");
  if (!folder || !*folder) return;
  QDir().mkpath(folder);
  window.show();
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  window.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// Processes events until done() holds, for half a minute at most (a loaded
// machine may take seconds where an idle one takes milliseconds).
inline bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// What Qt says (its warnings and the like, which go to stderr) while one
// lives; the messages are kept, not printed.
class ScopedQtMessages {
 public:
  ScopedQtMessages() : before_(qInstallMessageHandler(&Keep)) { Current() = this; }
  ~ScopedQtMessages() {
    qInstallMessageHandler(before_);
    Current() = nullptr;
  }
  ScopedQtMessages(const ScopedQtMessages&) = delete;
  ScopedQtMessages& operator=(const ScopedQtMessages&) = delete;

  // The messages that hold part.
  std::vector<std::string> Holding(const std::string& part) const {
    std::vector<std::string> found;
    for (const std::string& m : messages)
      if (m.find(part) != std::string::npos) found.push_back(m);
    return found;
  }

  std::vector<std::string> messages;

 private:
  static ScopedQtMessages*& Current() {
    static ScopedQtMessages* current = nullptr;
    return current;
  }
  static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (Current()) Current()->messages.push_back(text.toStdString());
  }
  QtMessageHandler before_;
};

// A folder six levels below root, the last of 25 sibling folders at each
// level: a folder tree left at its top does not show it, nor one that was
// scrolled to it before the siblings sorted in ahead of it.
inline std::string DeepFolder(const std::string& root) {
  std::string folder = root;
  for (const char* step : {"a", "b", "c", "d", "e", "f"}) {
    for (int sibling = 10; sibling < 35; ++sibling)
      std::filesystem::create_directories(folder + "/" + step + std::to_string(sibling));
    folder += "/" + std::string(step) + "34";
  }
  return folder;
}

// What a folder tree over a file system model lacks to show the folder as
// a user looks for it: the current and selected item, expanded with every
// folder above it and the folder itself, its line and the start of its name
// inside the visible part of the tree. Empty when nothing is lacking.
inline std::string FolderTreeLack(const QTreeView& tree, const QString& folder) {
  const auto* model = qobject_cast<const QFileSystemModel*>(tree.model());
  if (model == nullptr) return "no file system model";
  const QModelIndex current = tree.currentIndex();
  if (model->filePath(current) != folder)
    return "the current folder is \"" + model->filePath(current).toStdString() + "\"";
  if (!tree.selectionModel()->isSelected(current)) return "not selected";
  const QRect line = tree.visualRect(current);
  if (line.isEmpty() || line.top() < 0 || line.bottom() > tree.viewport()->height()) return "out of view";
  if (line.left() < 0 || line.left() >= tree.viewport()->width()) return "its name is out of view";
  for (QModelIndex i = current; i.isValid() && i != tree.rootIndex(); i = i.parent())
    if (!tree.isExpanded(i)) return "\"" + model->filePath(i).toStdString() + "\" is not expanded";
  return {};
}

// What FolderTreeLack tells once the tree has had time to show the folder
// and a little more, in which it must not lose it again.
inline std::string FolderTreeLackSettled(const QTreeView& tree, const QString& folder) {
  WaitFor([&] { return FolderTreeLack(tree, folder).empty(); });
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return FolderTreeLack(tree, folder);
}

}  // namespace medl::test
