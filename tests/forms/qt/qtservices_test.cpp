#include "forms/qt/qtservices.h"

#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/glodefs.h"
#include "forms/qt/qtsignals.h"
#include "forms/qt/qtvorppictures.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::App;
using test::WaitFor;
using test::WhenModalShows;

void SendKey(QWidget* to, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(to, &press);
}

class QtServicesTest : public test::ProcessTest {
 protected:
  void TearDown() override {
    SetClosingDown(false);
    SetEndBoxTimeLimit(kEndBoxMs);
  }
  QApplication& app = App();
};

// Qt's own dialogs speak Swedish once the program has set Qt up; without
// Qt's Swedish catalogue they stay English and nothing else changes.
class QtTranslationTest : public QtServicesTest {
 protected:
  void TearDown() override {
    RemoveQtTranslation();
    QtServicesTest::TearDown();
  }
  test::TempDir missing_;
  // The texts of a save dialog of Qt's own and of a button box.
  static std::vector<QString> DialogTexts() {
    QFileDialog files(nullptr, "spara");
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    std::vector<QString> texts;
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
      texts.push_back(files.findChild<QLabel*>(label)->text());
    const auto* box = files.findChild<QDialogButtonBox*>("buttonBox");
    for (const QAbstractButton* b : box->buttons()) texts.push_back(b->text());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    for (const auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Save})
      texts.push_back(buttons.button(which)->text());
    QMessageBox question(QMessageBox::Question, "fråga", "text", QMessageBox::Yes | QMessageBox::No);
    for (const auto which : {QMessageBox::Yes, QMessageBox::No}) texts.push_back(question.button(which)->text());
    texts.push_back(QCoreApplication::translate("QFileSystemModel", "Computer"));  // the file dialog's side bar
    return texts;
  }
};

TEST_F(QtTranslationTest, QtsFileDialogsAndStandardButtonsSpeakSwedishAfterTheProgramsSetUp) {
  const std::vector<QString> english = DialogTexts();
  EXPECT_EQ(english.front(), "Look in:");
  EXPECT_FALSE(InstallQtTranslation(QString::fromStdString(missing_.path()) + "/saknas"));
  EXPECT_EQ(DialogTexts(), english) << "without the catalogue nothing changes";

  const bool installed = InstallQtTranslation();
  MEDL_NEED_TOOL(installed, "Qt's Swedish catalogue is not installed (qt6-translations-l10n, scripts/setup.sh)");
  const std::vector<QString> swedish = DialogTexts();
  const std::vector<QString> expected = {test::U("Leta i:"),  test::U("Fil&namn:"), test::U("Filer av typen:"),
                                         test::U("&Spara"),   test::U("Avbryt"),    test::U("OK"),
                                         test::U("Avbryt"),   test::U("Spara"),     test::U("&Ja"),
                                         test::U("&Nej"),     test::U("Min dator")};
  EXPECT_EQ(swedish, expected);
  RemoveQtTranslation();
  EXPECT_EQ(DialogTexts(), english);
}

TEST_F(QtServicesTest, BoxesShowTheButtonsOfTheirFlagsAndAnswerWin32Numbers) {
  using B = QMessageBox;
  struct Case {
    unsigned flags;
    B::StandardButtons buttons;
    B::StandardButton press;
    int answer;
    B::Icon icon;
  } cases[] = {
      {mb::kOk | mb::kIconExclamation, B::Ok, B::Ok, id::kOk, B::Warning},
      {mb::kOkCancel, B::Ok | B::Cancel, B::Cancel, id::kCancel, B::NoIcon},
      {mb::kAbortRetryIgnore | mb::kIconHand, B::Abort | B::Retry | B::Ignore, B::Abort, id::kAbort, B::Critical},
      {mb::kAbortRetryIgnore, B::Abort | B::Retry | B::Ignore, B::Retry, id::kRetry, B::NoIcon},
      {mb::kAbortRetryIgnore, B::Abort | B::Retry | B::Ignore, B::Ignore, id::kIgnore, B::NoIcon},
      {mb::kYesNoCancel | mb::kIconQuestion, B::Yes | B::No | B::Cancel, B::Cancel, id::kCancel, B::Question},
      {mb::kYesNo | mb::kTopMost, B::Yes | B::No, B::Yes, id::kYes, B::NoIcon},
      {mb::kYesNo, B::Yes | B::No, B::No, id::kNo, B::NoIcon},
      {mb::kRetryCancel | mb::kIconAsterisk, B::Retry | B::Cancel, B::Retry, id::kRetry, B::Information},
  };
  QtMessageBoxes boxes;
  for (const Case& c : cases) {
    B::StandardButtons shown_buttons;
    B::Icon shown_icon = B::NoIcon;
    QString caption, text;
    bool top_most = false;
    WhenModalShows([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      shown_buttons = box->standardButtons();
      shown_icon = box->icon();
      caption = box->windowTitle();
      text = box->text();
      top_most = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      box->button(c.press)->click();
    });
    EXPECT_EQ(boxes.Show(W("Är du säker?"), W("fråga"), c.flags), c.answer) << c.flags;
    EXPECT_EQ(shown_buttons, c.buttons) << c.flags;
    EXPECT_EQ(shown_icon, c.icon) << c.flags;
    EXPECT_EQ(caption, QString::fromUtf8("fråga"));
    EXPECT_EQ(text, QString::fromUtf8("Är du säker?"));
    EXPECT_EQ(top_most, (c.flags & mb::kTopMost) != 0);
  }
}

// A question before files are moved defaults to No: the first button is
// the default otherwise.
TEST_F(QtServicesTest, TheSecondButtonFlagMakesNoTheDefault) {
  using B = QMessageBox;
  QtMessageBoxes boxes;
  for (const auto& [flags, defaulted] : {std::pair{mb::kYesNo, B::Yes}, std::pair{mb::kYesNo | mb::kDefButton2, B::No}}) {
    B::StandardButton shown = B::NoButton;
    WhenModalShows([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      shown = box->standardButton(box->defaultButton());
      box->defaultButton()->click();
    });
    EXPECT_EQ(boxes.Show("?", "??", flags), defaulted == B::Yes ? id::kYes : id::kNo) << flags;
    EXPECT_EQ(shown, defaulted) << flags;
  }
}

TEST_F(QtServicesTest, TopMostWindowsStepBackWhileABoxIsOpenAndComeBackAfterIt) {
  QtMessageBoxes boxes;
  QWidget progress(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  progress.setGeometry(120, 90, 200, 80);
  progress.show();
  QWidget plain;
  plain.show();
  const QPoint at = progress.pos();
  bool lowered = false;
  bool visible_meanwhile = false;
  bool plain_untouched = false;
  WhenModalShows([&](QWidget* modal) {
    lowered = !progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    visible_meanwhile = progress.isVisible();
    plain_untouched = plain.isVisible() && !plain.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(boxes.Show("Fel vid kopiering!!", "info", mb::kOk | mb::kTopMost), id::kOk);
  EXPECT_TRUE(lowered);
  EXPECT_TRUE(visible_meanwhile);
  EXPECT_TRUE(plain_untouched);
  EXPECT_TRUE(progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.pos(), at);
  EXPECT_FALSE(plain.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(QtServicesTest, EndingTheSessionEndsOpenDialogsUnansweredAndSkipsLaterOnes) {
  QtMessageBoxes boxes;
  QtNumberDialog numbers;
  QWidget owner;
  OpenCounterCancel(&owner, 3, "Export");
  WhenModalShows([&](QWidget*) {
    // A question asked while the first is still open.
    WhenModalShows([&](QWidget*) { EndModalWindows(); });
    EXPECT_EQ(numbers.Ask(nullptr, "Ange ett tal:", "5", 5), std::nullopt);
  });
  EXPECT_EQ(boxes.Show("Radera?", "??", mb::kYesNo), id::kNone);
  EXPECT_TRUE(ClosingDown());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(boxes.Show("Radera?", "??", mb::kYesNo), id::kNone);  // not shown at all
  EXPECT_TRUE(CounterAborted());  // the running operation stops
  CloseCounter();
  ResetCounters();
}

// A window that runs events while it is shown (as a splash screen does,
// waiting until it is on the screen), and calls before it what is to come
// then.
class EventsWhileShown : public QWidget {
 public:
  explicit EventsWhileShown(Qt::WindowFlags flags, std::function<void()> meanwhile = {})
      : QWidget(nullptr, flags), meanwhile_(std::move(meanwhile)) {}
  std::function<void()> meanwhile_;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (meanwhile_) meanwhile_();
    QCoreApplication::processEvents();
  }
};

// The session's end may come while a box is being made (the program's
// top-most splash screen steps back then, and runs events): the box then
// does not show, as every box asked for after the end.
TEST_F(QtServicesTest, AnEndThatComesWhileABoxIsBeingMadeShowsNoBox) {
  QtMessageBoxes boxes;
  EventsWhileShown splash(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
  splash.show();
  splash.meanwhile_ = [] { EndModalWindows(); };
  bool shown = false;
  QTimer watch;  // answers a box that shows, for as long as the test runs
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = true;
      modal->close();
    }
  });
  watch.start(5);
  EXPECT_EQ(boxes.Show(W("Kan ej öppna datafil!"), "info", mb::kOk), id::kNone);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(ClosingDown());
}

// The end may also come while a dialog is being shown, after it is on the
// screen and before its loop runs, when ending it cannot stop the loop that
// follows: the dialog still ends, without an answer, and waits for nobody.
TEST_F(QtServicesTest, AnEndThatComesWhileADialogIsBeingShownEndsItsLoop) {
  QDialog dialog;
  struct EndWhenShown : QObject {
    QDialog* dialog = nullptr;
    bool found_modal = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::ShowToParent && watched == dialog && !found_modal) {
        found_modal = QApplication::activeModalWidget() == dialog;
        EndModalWindows();
      }
      return false;
    }
  } end;
  end.dialog = &dialog;
  App().installEventFilter(&end);
  bool held = false;
  QTimer rescue;  // a test that would otherwise wait for ever
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, &dialog, [&] {
    held = true;
    dialog.show();  // only a dialog that hides ends its loop
    dialog.done(QDialog::Accepted);
  });
  rescue.start(5000);
  EXPECT_EQ(ExecModal(dialog), QDialog::Rejected);
  App().removeEventFilter(&end);
  EXPECT_TRUE(end.found_modal);
  EXPECT_FALSE(held);
  EXPECT_FALSE(dialog.isVisible());
}

// A box of the program's end waits for its OK like any other, and while the
// session closes the program it still shows: a further close request ends
// it, and so does its time limit when nobody is there.
TEST_F(QtServicesTest, ABoxOfTheProgramsEndShowsWhileClosingAndNeverHoldsTheEnd) {
  QtMessageBoxes boxes;
  const unsigned flags = mb::kOk | mb::kIconExclamation | mb::kProgramEnd;
  WhenModalShows([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(boxes.Show(W("Inställningarna sparas inte."), "info", flags), id::kOk);

  EndModalWindows();
  EXPECT_EQ(boxes.Show("Radera?", "??", mb::kYesNo), id::kNone);  // any other box: not shown
  QString shown;
  WhenModalShows([&](QWidget* modal) {
    shown = qobject_cast<QMessageBox*>(modal)->text();
    EndModalWindows();  // the session asks again
  });
  EXPECT_EQ(boxes.Show(W("Inställningarna sparas inte."), "info", flags), id::kNone);
  EXPECT_EQ(shown, QString::fromUtf8("Inställningarna sparas inte."));

  SetEndBoxTimeLimit(50);
  bool seen = false;
  WhenModalShows([&](QWidget*) { seen = true; });  // nobody answers
  EXPECT_EQ(boxes.Show(W("Inställningarna sparas inte."), "info", flags), id::kNone);
  EXPECT_TRUE(seen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtServicesTest, NumberDialogAnswersItsTextOnEnterAndNothingOnEscape) {
  QtNumberDialog numbers;
  QString preset;
  int max_length = 0;
  WhenModalShows([&](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>("number");
    ASSERT_NE(edit, nullptr);
    preset = edit->text();
    max_length = edit->maxLength();
    edit->setText(QString::fromUtf8("42å"));
    SendKey(edit, Qt::Key_Return);
  });
  EXPECT_EQ(numbers.Ask(nullptr, W("Ange ett tal:"), "17", 5), std::optional<std::string>(W("42å")));
  EXPECT_EQ(preset, "17");
  EXPECT_EQ(max_length, 5);

  WhenModalShows([&](QWidget* modal) { SendKey(modal, Qt::Key_Escape); });
  EXPECT_EQ(numbers.Ask(nullptr, "", "17", 5), std::nullopt);
}

TEST_F(QtServicesTest, ScreenCursorOverridesEveryWindowWithoutPilingUp) {
  QtScreenCursor cursor;
  cursor.Install(4, KalpExCursor());
  cursor.Set(4);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
  cursor.Set(cursor::kHourGlass);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  cursor.Set(4);
  EXPECT_EQ(cursor.Get(), 4);
  cursor.Set(cursor::kDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // one restore undoes it all
  EXPECT_EQ(cursor.Get(), cursor::kDefault);
}

TEST_F(QtServicesTest, TerminationSignalsReachTheEventLoop) {
  // A signal that comes before anyone listens waits for the loop.
  ASSERT_TRUE(TerminationSignals::InstallHandlers());
  raise(SIGTERM);
  int calls = 0;
  {
    TerminationSignals listener([&] { ++calls; });
    EXPECT_TRUE(WaitFor([&] { return calls == 1; }));
    raise(SIGINT);
    EXPECT_TRUE(WaitFor([&] { return calls == 2; }));
    // A closed terminal hangs up, unless the program was started with the
    // hang-up ignored (nohup): then it stays ignored.
    struct sigaction hangup {};
    sigaction(SIGHUP, nullptr, &hangup);
    if (hangup.sa_handler != SIG_IGN) {
      raise(SIGHUP);
      EXPECT_TRUE(WaitFor([&] { return calls == 3; }));
    }
  }
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    EXPECT_TRUE(now.sa_handler == SIG_DFL || (signal == SIGHUP && now.sa_handler == SIG_IGN)) << signal;
  }
}

TEST(DesktopEntries, ExecLinesPartIntoWordsWithoutTheirFieldCodes) {
  const struct {
    const char* exec;
    std::vector<std::string> words;
  } cases[] = {
      {"gedit %U", {"gedit"}},
      {"/usr/bin/mousepad --new %F", {"/usr/bin/mousepad", "--new"}},
      {"\"/opt/My Editor/edit\" -n %f", {"/opt/My Editor/edit", "-n"}},
      {"sh -c \"echo \\\"hi\\\"\"", {"sh", "-c", "echo \"hi\""}},
      {"kate  -b   %U", {"kate", "-b"}},
      {"edit --level=100%%", {"edit", "--level=100%"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopExecWords(c.exec), c.words) << c.exec;
}

TEST(QtPrograms, ReasonsAProgramDoesNotStart) {
  test::TempDir dir;
  test::WriteFile(dir.File("text.txt"), "not a program");
  QtProgramStarter programs;
  EXPECT_EQ(programs.Start("no-such-program-of-medlvorp", {}), exec::kFileNotFound);
  EXPECT_EQ(programs.Start(dir.File("missing"), {}), exec::kFileNotFound);
  EXPECT_EQ(programs.Start(dir.File("no/such/folder/edit"), {}), exec::kPathNotFound);
  EXPECT_EQ(programs.Start(dir.File("text.txt"), {}), exec::kBadFormat);
  EXPECT_EQ(programs.Start(dir.path(), {}), exec::kBadFormat);
  // A program starts with its arguments as they are: no shell reads them.
  const std::string made = dir.File("a; touch b");
  EXPECT_EQ(programs.Start("touch", {made}), exec::kStarted);
  EXPECT_TRUE(test::WaitFor([&] { return test::Exists(made); }));
  EXPECT_FALSE(test::Exists(dir.File("a")));
}

TEST(QtLinks, LinksOtherThanWebAndMailAreNeverHandedOn) {
  QtUrlOpener urls;
  EXPECT_FALSE(urls.Open("file:///etc/passwd"));
  EXPECT_FALSE(urls.Open("/usr/bin/xterm"));
}

// Qt appends a display name it was given to every window's caption ("??"
// would read "?? — medlemsvorp w64"): the title is the program's own.
TEST_F(QtServicesTest, TheApplicationTitleLeavesTheCaptionsAlone) {
  SetApplicationTitle("medlemsvorp w64");
  EXPECT_EQ(AppTitle, "medlemsvorp w64");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  AppTitle.clear();
}

}  // namespace
}  // namespace medl
