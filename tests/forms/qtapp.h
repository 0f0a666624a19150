// The one QApplication of a Qt test program (never destroyed: Qt's own
// globals may go first at exit), and a way to act inside a modal loop.
#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

namespace medl::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_forms";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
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

}  // namespace medl::test
