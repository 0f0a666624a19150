// The rule every window keeps to on the screen, on the offscreen platform:
// with a screen area and the frame margins a window manager gives (openbox
// puts a title bar of 20 pixels, borders of 1 and a bottom handle of 5), a
// window's frame lies inside the area, and a window too large for it stays
// usable.
#include "forms/qt/qtscreenfit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/glodefs.h"
#include "forms/dialogs/eadressform.h"
#include "forms/dialogs/eadressformview.h"
#include "forms/main/emainformview.h"
#include "forms/settings/ekonfig32.h"
#include "forms/settings/ekonfig32view.h"
#include "kit/programstate.h"
#include "kit/qtapp.h"

namespace medl {
namespace {

const QRect kLaptop(0, 0, 1366, 768);
const QMargins kOpenboxFrame(1, 20, 1, 5);  // left, top, right, bottom

bool FrameInside(const QWidget& window, const QMargins& frame, const QRect& area) {
  return area.contains(window.geometry().marginsAdded(frame));
}

// The scroll area the widget was moved into, if any.
QAbstractScrollArea* ScrollAreaAround(QWidget* w) {
  for (QWidget* up = w->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(up)) return scroll;
  return nullptr;
}

// The names of the controls the Tab key goes through, from the first.
std::vector<std::string> TabChain(QWidget* first) {
  std::vector<std::string> names;
  QWidget* w = first;
  do {
    if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty()) names.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
  } while (w && w != first);
  return names;
}

struct FitCase {
  const char* what;
  QRect client;
  QRect area;
  QRect fitted;
};

TEST(FittedClientTest, TheFrameGoesInsideTheAreaMovedNoFurtherThanItMust) {
  const FitCase cases[] = {
      {"a window whose frame lies inside stays", {300, 200, 500, 400}, kLaptop, {300, 200, 500, 400}},
      // The main window at scale 130, stored low on a larger screen: its
      // bottom handle ends at the screen's last row.
      {"past the bottom edge", {657, 362, 708, 499}, kLaptop, {657, 264, 708, 499}},
      {"past the right edge", {1000, 100, 500, 300}, kLaptop, {865, 100, 500, 300}},
      {"above and left of the area", {-50, -10, 400, 300}, kLaptop, {1, 20, 400, 300}},
      {"larger than the area", {100, 50, 1600, 900}, kLaptop, {1, 20, 1364, 743}},
      {"on a second screen to the right", {1300, 500, 600, 700}, {1366, 0, 1920, 1080}, {1367, 375, 600, 700}},
      {"under a panel at the top", {200, 10, 500, 400}, {0, 32, 1366, 736}, {200, 52, 500, 400}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect fitted = FittedClient(c.client, kOpenboxFrame, c.area);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_TRUE(c.area.contains(fitted.marginsAdded(kOpenboxFrame)));
  }
}

class ScreenFitTest : public test::ProgramStateTest {
 protected:
  QApplication& app = test::App();
};

// A dialog on a screen 120 pixels lower than the dialog needs: as high as
// the screen allows, its body scrolls, the controls kept out of the body
// stay in view and the Tab key goes through the controls as before. With
// room enough nothing changes.
void ExpectUsableOnALowScreen(QDialog& dlg, QWidget* body, std::initializer_list<QWidget*> kept, QWidget* first) {
  dlg.adjustSize();
  const QSize least = dlg.minimumSize().expandedTo(dlg.minimumSizeHint());
  const std::vector<std::string> tabs = TabChain(first);

  const QRect roomy(0, 0, least.width() + 400, least.height() + 200);
  dlg.move(50, 40);
  const QRect before = dlg.geometry();
  FitOnScreen(dlg, roomy, kOpenboxFrame);
  EXPECT_EQ(dlg.geometry(), before);
  EXPECT_EQ(ScrollAreaAround(body), nullptr);

  const QRect low(0, 0, least.width() + 400, least.height() - 120 + kOpenboxFrame.top() + kOpenboxFrame.bottom());
  FitOnScreen(dlg, low, kOpenboxFrame);
  EXPECT_TRUE(FrameInside(dlg, kOpenboxFrame, low));
  EXPECT_EQ(dlg.height(), low.height() - kOpenboxFrame.top() - kOpenboxFrame.bottom());
  dlg.show();
  QCoreApplication::processEvents();
  QAbstractScrollArea* scroll = ScrollAreaAround(body);
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(body->isVisible());
  for (QWidget* w : kept) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ScrollAreaAround(w), nullptr);
    EXPECT_TRUE(dlg.rect().contains(QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size())));
  }
  EXPECT_EQ(TabChain(first), tabs);
}

// The settings dialog at scale 150, on a screen lower than its smallest size
// (as at a larger scale on a small screen).
TEST_F(ScreenFitTest, ADialogTallerThanTheScreenScrollsItsBodyAndKeepsItsButtonAndStatusLineInView) {
  InitGloDefs(kThisAppNr, true);
  FormScale = 150;
  TEKonfigDlg form;
  QtKonfigDlg dlg(form);
  dlg.Refresh();
  auto* pages = dlg.findChild<QTabWidget*>("KonfigPageControl");
  auto* ok = dlg.findChild<QPushButton*>("BitBtn1");
  auto* status = dlg.findChild<QStatusBar*>("StatusBarEKonfig");
  auto* name = dlg.findChild<QLineEdit*>("datornamn");
  ASSERT_TRUE(pages && ok && status && name);
  ExpectUsableOnALowScreen(dlg, pages, {ok, status, name}, name);
}

// The address dialog, whose layout holds it to one size.
TEST_F(ScreenFitTest, ADialogOfOneSizeTallerThanTheScreenGivesWayAndScrolls) {
  FormScale = 150;
  TadressDlg form(TAdress{});
  QtAddressDialog dlg(form);
  dlg.Refresh();
  auto* memo = dlg.findChild<QWidget*>("adressMemo");
  auto* ok = dlg.findChild<QPushButton*>("BitBtn1");
  auto* cancel = dlg.findChild<QPushButton*>("BitBtn2");
  auto* status = dlg.findChild<QWidget*>("StatusBar1");
  ASSERT_TRUE(memo && ok && cancel && status);
  ExpectUsableOnALowScreen(dlg, memo, {ok, cancel, status}, memo);
}

TEST_F(ScreenFitTest, AMainWindowLargerThanTheScreenScrollsItsClientUnderItsMenuBar) {
  FormScale = 300;
  VorpMainWindow window;
  window.MergeBaseMenu();
  window.ApplyLayout();
  window.layout()->activate();
  window.setGeometry(QRect(QPoint(200, 100), window.minimumSize()));

  FitOnScreen(window, kLaptop, kOpenboxFrame);
  EXPECT_TRUE(FrameInside(window, kOpenboxFrame, kLaptop));
  EXPECT_EQ(window.size(), QSize(1364, 743));
  window.show();
  QCoreApplication::processEvents();
  ASSERT_NE(ScrollAreaAround(window.Client()), nullptr);
  EXPECT_EQ(ScrollAreaAround(window.menuBar()), nullptr);
  // The client keeps its designed size at the scale, to be scrolled through.
  EXPECT_GE(window.Client()->width(), 545 * 3);
  EXPECT_GE(window.Client()->height(), 312 * 3);
}

TEST_F(ScreenFitTest, AWindowNotYetFramedTakesTheFrameOfAShownWindowAndAFramelessOneNone) {
  QWidget shown;
  shown.resize(200, 100);
  shown.show();
  // A window manager frames the window a little later than it shows.
  test::WaitFor([&] { return !FrameMarginsFor(shown).isNull(); });
  const QMargins frame = FrameMarginsFor(shown);
  ASSERT_FALSE(frame.isNull()) << "the platform gives shown windows no frame";

  QDialog later;
  EXPECT_EQ(FrameMarginsFor(later), frame);
  QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  EXPECT_TRUE(FrameMarginsFor(splash).isNull());
}

}  // namespace
}  // namespace medl
