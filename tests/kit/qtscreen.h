// Qt tests on a screen of a chosen size, and whether a window shows whole.
//
// The one QApplication of a test program keeps the offscreen screen it
// started with, so a test that needs another screen runs again in a child
// process of the test program whose offscreen screen has that size:
//
//   TEST(Windows, WholeOnASmallScreen) { test::RunOnScreen(1366, 768, "WindowTest.DISABLED_WholeHere"); }
//   TEST_F(WindowTest, DISABLED_WholeHere) {
//     ASSERT_TRUE(test::OnTheScreenAskedFor());   // 1366 x 768 here
//     ...
//
// The test named is a disabled one (so it runs only there); it runs alone in
// the child, and the child's output is shown when it fails.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "kit/qtapp.h"

namespace medl::test {

constexpr const char* kScreenAskedFor = "MEDL_TEST_SCREEN";

// Whether the primary screen has the size RunOnScreen asked for.
inline bool OnTheScreenAskedFor() {
  const char* asked = std::getenv(kScreenAskedFor);
  const QRect area = QGuiApplication::primaryScreen()->geometry();
  return asked && std::to_string(area.width()) + "x" + std::to_string(area.height()) == asked;
}

inline void RunOnScreen(int width, int height, const std::string& test) {
  App();
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("medl-screen-" + std::to_string(QCoreApplication::applicationPid()) +
                                                "-" + std::to_string(width) + "x" + std::to_string(height) + ".json");
  {
    std::ofstream out(config);
    out << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": )" << width << R"(, "height": )" << height
        << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + config.string()));
  env.insert(kScreenAskedFor, QString("%1x%2").arg(width).arg(height));
  env.remove("GTEST_OUTPUT");
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromStdString("--gtest_filter=" + test), "--gtest_also_run_disabled_tests"});
  const bool ended = child.waitForStarted(-1) && child.waitForFinished(-1);
  const std::string said = child.readAll().toStdString();
  std::error_code ignored;
  std::filesystem::remove(config, ignored);
  ASSERT_TRUE(ended) << said;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said;
  EXPECT_EQ(child.exitCode(), 0) << said;
  EXPECT_NE(said.find("[  PASSED  ] 1 test."), std::string::npos) << said;
}

// Checks that the window shows whole on its screen without scrolling
// itself: its frame inside the screen's available area, no scroll area of
// its own around its controls, and every control that shows (buttons,
// edits, lists, grids, labels, progress bars) inside the window. What a
// list or a grid scrolls inside it is its own.
inline void ExpectWhole(QWidget& window) {
  const QRect area = window.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window.frameGeometry()))
      << window.objectName().toStdString() << ": frame " << window.frameGeometry().width() << "x"
      << window.frameGeometry().height() << " on " << area.width() << "x" << area.height();
  EXPECT_EQ(window.findChildren<QScrollArea*>().size(), 0) << window.objectName().toStdString() << " scrolls";
  int seen = 0;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractScrollArea*>(w) ||
                         qobject_cast<QLabel*>(w) || qobject_cast<QProgressBar*>(w);
    if (!control) continue;
    bool inside_list = false;
    for (QWidget* up = w->parentWidget(); up && up != &window && !inside_list; up = up->parentWidget())
      inside_list = qobject_cast<QAbstractScrollArea*>(up) != nullptr;
    if (inside_list) continue;
    ++seen;
    const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(window.rect().contains(at))
        << window.objectName().toStdString() << ": " << w->metaObject()->className() << " \""
        << w->objectName().toStdString() << "\" at " << at.x() << "," << at.y() << " " << at.width() << "x"
        << at.height() << " in " << window.width() << "x" << window.height();
  }
  EXPECT_GT(seen, 0);
}

}  // namespace medl::test
