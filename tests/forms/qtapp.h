// The one QApplication of a Qt test program. It is never destroyed: Qt's own
// globals may go first at exit.
#pragma once

#include <QApplication>

namespace medl::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_forms";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace medl::test
