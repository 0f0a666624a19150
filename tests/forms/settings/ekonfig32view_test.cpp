/*
 * Tests the Qt view of the settings dialog in four ways. It drives the dialog from the main
 * window's button and checks that typed values reach the settings file at their byte positions. It
 * checks that each measure spin box, cleared and retyped, updates the form's field, and that the
 * window scales with FormScale. It also checks that the dialog fits whole on two screen sizes with
 * distinct numbered tab captions. A dialog opened by a click is driven from a polling timer that
 * WhenShown arms before the click, and the test checks after the click that the callback ran.
 */
#include "forms/settings/ekonfig32view.h"

#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "forms/main/emainformview.h"
#include "forms/qt/qtscreenfit.h"
#include "forms/qt/qttext.h"
#include "forms/settings/choosers.h"
#include "kit/programstate.h"
#include "kit/qtapp.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::App;

using test::TypeKeys;

// Sends only a left-button press, with no release, at the widget's centre; local coordinates are
// half its width and height, and the global point comes from mapToGlobal.
void Click(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

// Runs `user` on the settings dialog once it shows.
void WhenShown(std::function<void(QDialog&)> user) {
  // The timer has no parent and deletes itself through deleteLater once the dialog turns up; until
  // then it polls every 10 ms.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, user] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Any other modal widget, or none, is skipped and polling goes on; the settings dialog is
    // recognised only by its object name.
    if (!dialog || dialog->objectName() != "EKonfigDlg") return;
    // Stopped before `user` runs, so events processed inside `user`, such as the picture dialog's,
    // cannot fire the timer again and call `user` a second time.
    poll->stop();
    poll->deleteLater();
    user(*dialog);
  });
  poll->start(10);
}

// A missing child records a non-fatal failure naming it and returns null, so the test goes on to
// report further checks.
template <class W>
W* Child(QWidget& parent, const char* name) {
  W* w = parent.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// SetUp installs a view maker so each TEKonfigDlg form gets a QtKonfigDlg view; TearDown clears it
// before the base teardown, so later tests start without it.
class QtKonfigDlgTest : public test::ProgramStateTest {
 protected:
  void SetUp() override {
    test::ProgramStateTest::SetUp();
    SetViewMaker<TEKonfigDlg>([](TEKonfigDlg& form) { return std::make_unique<QtKonfigDlg>(form); });
  }
  void TearDown() override {
    SetViewMaker<TEKonfigDlg>({});
    test::ProgramStateTest::TearDown();
  }
  // Obtains the application object as a member, so it exists before any widget is built in a test
  // body.
  QApplication& app = App();
};

TEST_F(QtKonfigDlgTest, TheKonfigButtonOpensTheDialogAndWhatIsTypedReachesTheFile) {
  VorpMainWindow window;
  TVorpMainForm form(window);
  window.AttachForm(&form);
  form.ProgramInit(kThisAppNr);
  form.VorpFormCreate();
  window.show();

  // Proves after the click that the dialog appeared and the callback ran, since the callback's
  // checks would otherwise never fail.
  bool seen = false;
  WhenShown([&](QDialog& dlg) {
    seen = true;
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("inställningar"));
    EXPECT_FALSE(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    auto* pages = Child<QTabWidget>(dlg, "KonfigPageControl");
    auto* report_tabs = Child<SetupTabBar>(dlg, "RapportTabControl");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->tabText(1), "etiketter");
    // Set-up tab bars count from 1, as the fit test's loop over 1..kSetupCount also shows, so
    // Current() of 1 is the first set-up.
    EXPECT_EQ(report_tabs->Current(), 1);
    EXPECT_EQ(report_tabs->TabText(2), "arial.liggande");
    EXPECT_EQ(Child<QLineEdit>(dlg, "RaEditMellanFont")->text(), "(11) \"Arial\"");
    EXPECT_EQ(Child<QLineEdit>(dlg, "RaSkrivarval")->text(), kPdfPrinterName);
    EXPECT_EQ(Child<QLabel>(dlg, "PrBild2")->accessibleName(), "PrBildres2");
    EXPECT_FALSE(Child<QPushButton>(dlg, "RapportDlgButton1")->isEnabled());
    EXPECT_EQ(Child<QSpinBox>(dlg, "RaKolumnEdit")->maximum(), 9);

    // Escape does not close the dialog.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &escape);
    EXPECT_TRUE(dlg.isVisible());

    auto* footer = Child<QLineEdit>(dlg, "fottext");
    EXPECT_EQ(footer->maxLength(), 64);
    // Selecting all first makes the typed keys replace the stored footer rather than append to it.
    footer->selectAll();
    TypeKeys(footer, QString::fromUtf8("Fottext från fönstret"));
    Child<QTabWidget>(dlg, "PrBilder")->setCurrentIndex(2);
    Click(Child<QLabel>(dlg, "PrBild2"));  // the picture dialog is cancelled

    pages->setCurrentIndex(1);
    auto* label_tabs = Child<SetupTabBar>(dlg, "EtikettTabControl");
    // Choosing the second label set-up loads its fields; its name is then read back, and the same
    // name later shows in the main window's status bar.
    label_tabs->Choose(2);
    EXPECT_EQ(label_tabs->Current(), 2);
    EXPECT_EQ(Child<QLineEdit>(dlg, "etikettnamn")->text(), "Laser 6x8");
    auto* left = Child<QSpinBox>(dlg, "EtXmarg");
    EXPECT_EQ(left->minimum(), -999);
    EXPECT_EQ(left->maximum(), 9999);
    EXPECT_EQ(Child<QSpinBox>(dlg, "EtYh")->minimum(), 0);
    // Sets the left margin to its minimum, which must then survive into the file as a signed
    // value.
    left->setValue(-999);
    Child<QPushButton>(dlg, "BitBtn1")->click();
  });
  Child<QPushButton>(*window.Client(), "buttonKonfig")->click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(choosers_.pictures.asked.size(), 1u);
  EXPECT_EQ(window.PanelValue("etikettenvstatusbar"), "Laser 6x8");
  // The file is read only after ProgramExit, which is when this test expects the settings to have
  // been written.
  form.ProgramExit();

  using namespace coding;
  const std::string b = test::ReadFile(KonfigFile());
  ASSERT_EQ(b.size(), kKonfigFileSize);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(b.data());
  // The footer is stored as a length byte followed by its text: the byte at kPrEnvOffset + 1026
  // gives the count, and that many bytes from the next position must equal the typed text in W's
  // encoding.
  EXPECT_EQ(b.substr(kPrEnvOffset + 1026 + 1, bytes[kPrEnvOffset + 1026]), W("Fottext från fönstret"));
  // Label records follow one another at EtikettEnvRec::kSize; the second tab's record starts one
  // record size past kEtikettEnvOffset, and its first 32-bit value must hold -999.
  EXPECT_EQ(GetI32(bytes + kEtikettEnvOffset + EtikettEnvRec::kSize), -999);
  EXPECT_EQ(GetI32(bytes + 60220), 2);
}

// For each spin box, clearing by keys and then typing must leave the typed text shown and the same
// number in the form, including the negative top margin -35.
TEST_F(QtKonfigDlgTest, AMeasureClearedAndTypedAnewHoldsWhatWasTyped) {
  InitGloDefs(kThisAppNr, true);
  TEKonfigDlg form;
  QtKonfigDlg dlg(form);
  // Refresh fills the controls from the form before any typing.
  dlg.Refresh();
  struct Case {
    const char* spin;
    const char* typed;
    int LabelControls::*field;  // nullptr: the report's columns
    int held;
  } cases[] = {
      {"EtXmarg", "350", &LabelControls::left, 350},         {"EtYmarg", "-35", &LabelControls::top, -35},
      {"EtXdeln", "350", &LabelControls::column_pitch, 350}, {"EtYdeln", "350", &LabelControls::row_pitch, 350},
      {"EtYh", "350", &LabelControls::height, 350},          {"EtXw", "350", &LabelControls::width, 350},
      {"EtXn", "3", &LabelControls::across, 3},              {"EtYn", "35", &LabelControls::rows, 35},
      {"Etcopies", "35", &LabelControls::copies, 35},        {"RaKolumnEdit", "3", nullptr, 3},
  };
  for (const Case& c : cases) {
    auto* spin = Child<QSpinBox>(dlg, c.spin);
    test::ClearByKeys(spin);
    TypeKeys(spin, c.typed);
    EXPECT_EQ(spin->text(), c.typed) << c.spin;
    // A pointer-to-member picks the LabelControls field; the one case without one reads the
    // report's column count instead.
    EXPECT_EQ(c.field ? form.label.*c.field : form.report.columns, c.held) << c.spin;
  }
}

// At scale 150, fonts grow by 1.5, the large-font box shows 18 points and the first picture is 240
// wide. A stored 69-character footer is shown whole, although typing into the box is capped at 64.
TEST_F(QtKonfigDlgTest, TheWindowScalesWithTheFormScaleAndShowsAStoredLongFooterWhole) {
  InitGloDefs(kThisAppNr, true);
  FormScale = 150;
  // The footer is set both globally and in the form, so the dialog sees 69 characters whichever
  // source it reads.
  CurPrEnv.Footer = std::string(69, 'f');
  TEKonfigDlg form;
  form.report.footer = std::string(69, 'f');
  QtKonfigDlg dlg(form);
  dlg.Refresh();
  EXPECT_EQ(dlg.findChild<QLineEdit*>("fottext")->text().size(), 69);
  EXPECT_EQ(dlg.findChild<QLineEdit*>("RaEditStorFont")->font().pointSize(), 18);
  EXPECT_NEAR(dlg.font().pointSizeF(), QApplication::font().pointSizeF() * 1.5, 0.01);
  EXPECT_EQ(dlg.findChild<QLabel*>("PrBild1")->width(), 240);
}

// The dialog on a laptop's screen and a large one, at scale 100 and 150,
// with set-up names that begin alike and are too long for their tabs: it
// fits whole (frame included, nothing scrolled), every control of both
// pages and OK stand inside it, and each tab shows its set-up's number.
TEST_F(QtKonfigDlgTest, FitsWholeOnTheScreenAndEveryTabShowsItsSetUpsNumber) {
  const QMargins openbox(1, 20, 1, 5);  // left, top, right, bottom, as openbox frames a window
  const struct {
    int scale;
    QRect screen;
  } cases[] = {{100, {0, 0, 1366, 768}}, {150, {0, 0, 1366, 768}}, {100, {0, 0, 1920, 1080}},
               {150, {0, 0, 1920, 1080}}};
  for (const auto& c : cases) {
    const std::string where = std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height()) +
                              " at " + std::to_string(c.scale);
    SCOPED_TRACE(where);
    InitGloDefs(kThisAppNr, true);
    FormScale = static_cast<std::int16_t>(c.scale);
    // Names share long prefixes and differ only in a two-digit number, so captions cut to fit a
    // tab still need that number to stay apart.
    for (int n = 1; n <= kSetupCount; ++n) {
      Konfig.PrEnvName[n - 1] = W("Utskriftsinställning") + IntStrZero(n, 2) + " default";
      Konfig.EtikettEnvName[n - 1] = W("Etikettinställning för klubbens ark ") + IntStrZero(n, 2);
    }
    TEKonfigDlg form;
    QtKonfigDlg dlg(form);
    dlg.Refresh();
    dlg.show();
    QCoreApplication::processEvents();
    // The frame margins are passed so the dialog is placed with the window manager's border
    // counted.
    FitOnScreen(dlg, c.screen, openbox);
    // The dialog's geometry grown by the frame must lie inside the screen; on failure it prints
    // position, size and the minimum size hint.
    EXPECT_TRUE(c.screen.contains(dlg.geometry().marginsAdded(openbox)))
        << "the dialog " << dlg.x() << "," << dlg.y() << " " << dlg.width() << "x" << dlg.height()
        << ", its least " << dlg.minimumSizeHint().width() << "x" << dlg.minimumSizeHint().height();
    auto* pages = Child<QTabWidget>(dlg, "KonfigPageControl");
    for (int page = 0; page < 2; ++page) {
      pages->setCurrentIndex(page);
      QCoreApplication::processEvents();
      for (const char* name : {"datornamn", "BitBtn1", "StatusBarEKonfig", "RapportTabControl", "fottext",
                               "RapportDlgButton2", "RaBitBtnLitenFont", "RaKolumnEdit", "PrBilder",
                               "EtikettTabControl", "etikettDlgBtn2", "EtBitBtnLitenFont", "EtXw", "EtYh"}) {
        auto* w = Child<QWidget>(dlg, name);
        // Controls on the page not shown are hidden and skipped; a missing one has already been
        // reported by Child.
        if (!w || !w->isVisible()) continue;  // on the other page
        // Walks each ancestor up to the dialog, failing if any is a scroll area, because a control
        // that fits only by scrolling does not count as fitting.
        for (QWidget* up = w->parentWidget(); up && up != &dlg; up = up->parentWidget())
          EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(up), nullptr) << name << " scrolls";
        // The control's whole rectangle, mapped into dialog coordinates, must lie inside the
        // dialog.
        EXPECT_TRUE(dlg.rect().contains(QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()))) << name;
      }
    }
    for (const char* bar : {"RapportTabControl", "EtikettTabControl"}) {
      auto* tabs = Child<SetupTabBar>(dlg, bar);
      std::set<QString> shown;
      for (int tab = 1; tab <= kSetupCount; ++tab) {
        const QString caption = tabs->ShownCaption(tab);
        // Each caption must start with its tab number and a space, and the set must collect
        // kSetupCount distinct captions, so no two tabs look alike.
        EXPECT_TRUE(caption.startsWith(QString::number(tab) + " ")) << bar << " " << caption.toStdString();
        shown.insert(caption);
      }
      EXPECT_EQ(shown.size(), static_cast<std::size_t>(kSetupCount)) << bar;
      // The whole name stays the tab's own (its tooltip).
      const auto& names = std::string_view(bar) == "RapportTabControl" ? Konfig.PrEnvName : Konfig.EtikettEnvName;
      // TabText of the last tab still returns the full stored name, even when the shown caption is
      // shortened.
      EXPECT_EQ(tabs->TabText(kSetupCount), QStr(names[kSetupCount - 1].str())) << bar;
    }
    test::Screenshot(dlg, "installningar-" + std::to_string(c.screen.width()) + "-" + std::to_string(c.scale));
    dlg.hide();
    // Globals are reset so the next screen and scale case starts from fresh settings.
    ResetGloDefs();
  }
}

}  // namespace
}  // namespace medl
