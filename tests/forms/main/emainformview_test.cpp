#include "forms/main/emainformview.h"

#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qtscreenfit.h"
#include "kit/programstate.h"
#include "kit/qtapp.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::App;

class VorpMainWindowTest : public test::ProgramStateTest {
 protected:
  // The window of a started program, at the scale of a screenshot run.
  static void ShowAtTheShotScale(VorpMainWindow& window, TVorpMainForm& form) {
    window.AttachForm(&form);
    form.ProgramInit(kThisAppNr);
    Konfig.WindowScale = static_cast<std::int16_t>(test::ShotScale());
    form.VorpFormCreate();
    window.show();
    QCoreApplication::processEvents();
  }
  QApplication& app = App();
};

TEST_F(VorpMainWindowTest, ShowsTheFormsTextsAndForwardsItsControls) {
  VorpMainWindow window;
  TVorpMainForm form(window);
  window.AttachForm(&form);
  window.MergeBaseMenu();
  form.ProgramInit(kThisAppNr);
  form.VorpFormCreate();
  window.show();
  MsgBuf = W("Filerna öppna....");
  form.xMyMsgUpdate();

  const QList<QAction*> menus = window.menuBar()->actions();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus[0]->text(), "xregister");
  EXPECT_EQ(window.HistoryText(0), QString::fromUtf8("Filerna öppna...."));
  EXPECT_EQ(window.HistoryText(1), QString::fromStdString(Cp1252ToUtf8(BuildIdentification())));
  // The older text takes what it needs, at most a quarter of the bar.
  EXPECT_LE(window.HistoryWidth(1), HistoryPanelWidths(window.Client()->width()).older);
  EXPECT_EQ(window.HistoryWidth(0) + window.HistoryWidth(1) + window.HistoryWidth(2), window.Client()->width());
  EXPECT_EQ(window.PanelValue("datadirstatusbar"), QString::fromStdString(dir_.path() + "/docs/Vorp/data"));
  EXPECT_EQ(window.PanelValue("PrEnvStatusbar"), QString::fromStdString(Cp1252ToUtf8(form.PrEnvText())));

  auto* scale = window.findChild<QSpinBox*>("EditFormScale");
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->value(), 100);
  scale->setValue(scale->value() + scale->singleStep());
  EXPECT_EQ(form.ScalePosition(), 110);

  // A link label shows exactly when its link is set: the user's guide is
  // found beside the tree; the maker's site and mail are not set.
  for (const char* name : {"Label1", "Label2", "Label5"}) {
    auto* label = window.findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->isVisible(), !TVorpMainForm::LinkTarget(name).empty()) << name;
  }
  EXPECT_TRUE(window.findChild<QLabel*>("Label5")->isVisible());

  auto* konfig = window.findChild<QPushButton*>("buttonKonfig");
  auto* quit = window.findChild<QPushButton*>("quitbutton");
  ASSERT_TRUE(konfig && quit);
  EXPECT_TRUE(konfig->isEnabled());  // the settings dialog
  // The button row stands above the history bar, inside the window.
  EXPECT_LT(quit->geometry().bottom(), window.Client()->height() - 10);
  EXPECT_GT(quit->geometry().left(), konfig->geometry().right());
  quit->click();
  EXPECT_FALSE(window.isVisible());
  form.VorpFormDestroy();
}

// A geometry stored at scale 100 low on a larger screen, opened at scale
// 130: the whole window, menu bar and frame with it, lies on the screen.
TEST_F(VorpMainWindowTest, AWindowStoredLowOpensWhollyOnTheScreenMenuBarAndFrameIncluded) {
  const ScopedScreenFit fitting;
  VorpMainWindow window;
  TVorpMainForm form(window);
  window.AttachForm(&form);
  window.MergeBaseMenu();
  form.ProgramInit(kThisAppNr);
  const QRect area = StartArea(window);
  Konfig.WindowScale = 130;
  Konfig.WindowLeft = area.left() + 10;
  Konfig.WindowTop = area.bottom() - 320;
  Konfig.WindowWidth = 545;
  Konfig.WindowHeight = 312;
  form.VorpFormCreate();
  EXPECT_TRUE(area.contains(window.geometry())) << window.geometry().bottom() << " below " << area.bottom();
  window.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().bottom() << " below " << area.bottom();
  EXPECT_GE(window.Client()->height(), ScaledBy(130, 312));
  EXPECT_GE(window.Client()->mapTo(&window, QPoint(0, 0)).y(), window.menuBar()->height());
  form.VorpFormDestroy();
}

TEST_F(VorpMainWindowTest, LayoutAtTwiceTheScaleDoublesTheClient) {
  Konfig.WindowScale = 200;
  VorpMainWindow window;
  TVorpMainForm form(window);
  window.AttachForm(&form);
  FormScale = 200;
  window.ApplyLayout();
  window.show();
  QCoreApplication::processEvents();
  EXPECT_GE(window.Client()->width(), 1090);
  EXPECT_GE(window.Client()->height(), 624);
}

TEST_F(VorpMainWindowTest, AMessageLongerThanItsPanelIsCutWithAnEllipsisAndStandsWholeInItsTooltip) {
  VorpMainWindow window;
  TVorpMainForm form(window);
  ShowAtTheShotScale(window, form);
  const int width = window.width();
  auto* history = window.findChild<QWidget*>("emainstatusbar1");
  ASSERT_NE(history, nullptr);
  auto panel = [history](int i) { return history->findChild<StatusPanel*>(QString("panel%1").arg(i)); };
  ASSERT_TRUE(panel(0) && panel(1));
  const QString build = QString::fromStdString(Cp1252ToUtf8(BuildIdentification()));
  const QString longer = build + QString::fromUtf8(" och ett meddelande som är längre än panelen det står i");
  MsgBuf = Utf8ToCp1252Exact(longer.toStdString());
  form.xMyMsgUpdate();
  QCoreApplication::processEvents();

  EXPECT_EQ(window.width(), width);
  // The newest panel, twice as wide, and the one the build text moved to.
  for (const auto& [i, whole] : {std::pair{0, longer}, std::pair{1, build}}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(panel(i)->text(), whole);
    EXPECT_TRUE(panel(i)->FittedText().endsWith(QChar(0x2026))) << panel(i)->FittedText().toStdString();
    EXPECT_LE(panel(i)->fontMetrics().horizontalAdvance(panel(i)->FittedText()), panel(i)->width());
    EXPECT_EQ(panel(i)->toolTip(), whole);
  }
  EXPECT_EQ(form.History()[0], MsgBuf.str());  // the controller keeps the whole text
  test::Screenshot(window, "mainwindow-history-" + std::to_string(test::ShotScale()));

  // A short message fits: whole, no tooltip of its own; the bar's hint is
  // the newest message.
  MsgBuf = "kort";
  form.xMyMsgUpdate();
  EXPECT_EQ(panel(0)->FittedText(), "kort");
  EXPECT_TRUE(panel(0)->toolTip().isEmpty());
  EXPECT_EQ(history->toolTip(), "kort");
  form.VorpFormDestroy();
}

// A damage message that only the status line shows stands whole with its
// remedy: the older messages take only the width their short texts need,
// the newest the rest; long older texts keep their quarters.
TEST_F(VorpMainWindowTest, TheNewestMessageTakesTheWidthTheOlderOnesDoNotNeed) {
  VorpMainWindow window;
  TVorpMainForm form(window);
  ShowAtTheShotScale(window, form);
  auto* history = window.findChild<QWidget*>("emainstatusbar1");
  ASSERT_NE(history, nullptr);
  auto panel = [history](int i) { return history->findChild<StatusPanel*>(QString("panel%1").arg(i)); };
  const QString damage = QString::fromUtf8("Datafilen är avkortad \"Anm0101\", kör \"indexbygg\"!");
  for (const char* text : {"Filerna öppna....", "ok"}) {
    MsgBuf = W(text);
    form.xMyMsgUpdate();
  }
  MsgBuf = Utf8ToCp1252Exact(damage.toStdString());
  form.xMyMsgUpdate();
  QCoreApplication::processEvents();

  const int bar = history->width();
  const HistoryWidths designed = HistoryPanelWidths(bar);
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_LT(panel(i)->width(), designed.older);
    EXPECT_EQ(panel(i)->FittedText(), panel(i)->text());  // whole
  }
  EXPECT_EQ(panel(0)->width(), bar - panel(1)->width() - panel(2)->width());
  EXPECT_GT(panel(0)->width(), designed.newest);
  EXPECT_EQ(panel(0)->FittedText(), damage);
  EXPECT_TRUE(panel(0)->toolTip().isEmpty());
  test::Screenshot(window, "mainwindow-damage-" + std::to_string(test::ShotScale()));

  // Long older texts: the designed halves and quarters, the newest cut and
  // whole in its tooltip.
  const QString longer = damage + QString::fromUtf8(" och mer text än någon panel rymmer på den här raden");
  for (int i = 0; i < 3; ++i) {
    MsgBuf = Utf8ToCp1252Exact((longer + QString::number(i)).toStdString());
    form.xMyMsgUpdate();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(panel(0)->width(), designed.newest);
  EXPECT_EQ(panel(1)->width(), designed.older);
  EXPECT_EQ(panel(0)->toolTip(), longer + "2");
  form.VorpFormDestroy();
}

}  // namespace
}  // namespace medl
