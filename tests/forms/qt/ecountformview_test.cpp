/*
 * Tests the Qt count windows that OpenCounter, OpenCounterCancel and OpenCounterNoCancel open and
 * CloseCounter closes. SetUp installs the fixture's QtCountViews and shows an owner widget; each
 * test opens a window against the owner's handle, fetches it by number with CountWindowWidget, and
 * checks its labels, cancel button, progress bar and the owner's enabled state. CloseCounter
 * removes the window and enables the owner again. TearDown resets process state and removes the
 * installed views.
 */
#include "forms/qt/ecountformview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include "base/services.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"

namespace medl {
namespace {

using test::App;

class CountFormViewTest : public test::ProcessTest {
 protected:
  // The views are installed before any test opens a counter.
  void SetUp() override {
    SetCounterViews(&views);
    owner.resize(545, 312);
    owner.show();
  }
  void TearDown() override {
    ResetProcessState();
    SetCounterViews(nullptr);
  }
  // Labels are named countW1, countW2 and so on, so n starts at 1.
  QLabel* Line(QWidget* window, int n) { return window->findChild<QLabel*>(QString("countW%1").arg(n)); }

  // Members are built in declaration order, so the application exists before owner is constructed.
  QApplication& app = App();  // before any widget
  ScopedTestServices services;
  QtCountViews views;
  QWidget owner;
};

TEST_F(CountFormViewTest, WindowShowsItsLinesAndCancelsWhileTheOwnerIsDisabled) {
  OpenCounterCancel(HandleOf(&owner), 5, "Medlemmars anm\xE4lningar");
  QWidget* window = CountWindowWidget(1);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Medlemmars anmälningar"));
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(owner.isEnabled());
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(Line(window, n)->isVisibleTo(window), n <= 3) << n;

  // Counter text index 2 lands in label 1, and the Latin-1 byte string becomes UTF-8 text.
  CounterText(2, "G\xF6teborg");
  EXPECT_EQ(Line(window, 1)->text(), QString::fromUtf8("Göteborg"));

  auto* cancel = window->findChild<QPushButton*>("cancelbtn");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "avbryt");
  EXPECT_TRUE(cancel->isVisible());
  EXPECT_TRUE(cancel->isEnabled());  // the disabled owner does not disable it
  cancel->click();
  EXPECT_TRUE(CounterAborted());
  EXPECT_TRUE(window->isVisible());  // it stays until the operation closes it

  CloseCounter();
  EXPECT_EQ(CountWindowWidget(1), nullptr);
  EXPECT_TRUE(owner.isEnabled());
}

TEST_F(CountFormViewTest, AGivenCancelCaptionAndTheProgressBarShowUnderTheLines) {
  OpenCounter(HandleOf(&owner), true, 5, "rapport", "Cancel");
  QWidget* window = CountWindowWidget(1);
  ASSERT_NE(window, nullptr);
  auto* cancel = window->findChild<QPushButton*>("cancelbtn");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Cancel");
  auto* bar = window->findChild<QProgressBar*>("ProgressBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisibleTo(window));
  const int height = window->height();

  CounterWindow(1)->SetProgress(40);
  EXPECT_TRUE(bar->isVisibleTo(window));
  EXPECT_EQ(bar->value(), 40);
  EXPECT_GE(bar->y(), Line(window, 3)->geometry().bottom());
  EXPECT_LE(bar->geometry().bottom(), window->height());
  EXPECT_GT(window->height(), height);

  const int grown = window->height();
  // 140 is clamped to 100, and the already grown window keeps its height.
  CounterWindow(1)->SetProgress(140);
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(window->height(), grown);
  CloseCounter();
}

TEST_F(CountFormViewTest, EscapePressesCancelAndAWindowWithoutCancelShowsTheHourglass) {
  OpenCounterNoCancel(HandleOf(&owner), 3, "v\xE4nta");
  QWidget* outer = CountWindowWidget(1);
  ASSERT_NE(outer, nullptr);
  EXPECT_FALSE(outer->findChild<QPushButton*>("cancelbtn")->isVisible());
  // A window without cancel sets the hourglass cursor; the cursor returns to default once both
  // windows are closed.
  EXPECT_EQ(services.cursor.current, cursor::kHourGlass);
  OpenCounterCancel(HandleOf(&owner), 4, "inre");
  QWidget* inner = CountWindowWidget(2);
  ASSERT_NE(inner, nullptr);
  EXPECT_GT(outer->height(), 0);
  EXPECT_GT(inner->height(), outer->height());  // two lines against one
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(inner, &escape);
  EXPECT_TRUE(CounterAborted());
  EXPECT_TRUE(inner->isVisible());
  CloseCounter();
  CloseCounter();
  EXPECT_EQ(services.cursor.current, cursor::kDefault);
  EXPECT_TRUE(owner.isEnabled());
}

}  // namespace
}  // namespace medl
