#include "windows/gumainformview.h"

#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QToolBar>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "forms/qt/ecountformview.h"
#include "forms/ixport/eixport.h"
#include "forms/labels/eetikett32.h"
#include "forms/bases/eregform.h"
#include "forms/bases/eregformview.h"
#include "forms/labels/eetikett32.h"
#include "forms/qt/ecountformview.h"
#include "forms/qt/qtservices.h"
#include "forms/qt/qtsignals.h"
#include "isam/filer.h"
#include "kit/faultfileops.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/scriptedclubdata.h"
#include "kit/testservices.h"
#include "model/gubuffers.h"
#include "support/testsupport.h"
#include "windows/mainwindowclubtest.h"
#include "windows/modelclubdata.h"

namespace medl {
namespace {

using test::App;

using test::U;

// The real main window on the offscreen platform, with a temporary home.
class MainWindowTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    ResetProcess();
    SetUserFolders(dir_.path() + "/config", dir_.path() + "/docs");
    SetRandom(&random_);
  }
  void TearDown() override {
    SetClosingDown(false);
    SetRandom(nullptr);
    SetUserFolders("", "");
    ResetProcess();
  }
  static void ResetProcess() {
    ResetProcessState();
    FormScale = 100;
  }
  KonfigRec StoredKonfig() const {
    const std::string bytes = test::ReadFile(dir_.path() + "/config/Vorp/Vorp.P64");
    if (bytes.size() != kKonfigFileSize) return {};
    return KonfigRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  }

  QApplication& app = App();
  test::TempDir dir_;
  ::medl::test::KeptWorkingDirectory kept_cwd_;  // the working folder put back
  ScopedTestServices services_;
  ScriptedRandom random_;
  ScriptedClubFiles files_;
};

TEST_F(MainWindowTest, NewUserSeesNoDataFilesAndTheWindowComesBackWhereItWas) {
  QRect placed;
  {
    ScriptedClubData data(files_);
    MainWindow window(data);
    window.show();
    QStringList menus;
    for (QAction* a : window.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"arkiv", "register", "visningar", "rapporter", "xregister"}));
    EXPECT_TRUE(window.windowTitle().startsWith("KalpEx64.2024 2500426"));
    EXPECT_EQ(window.DataStatus(), "<datafiler saknas>");
    EXPECT_EQ(window.HistoryText(0), "Datafiler saknas/ ej i aktuellt bibliotek");
    EXPECT_FALSE(window.Action("select")->isEnabled());
    EXPECT_FALSE(window.Action("register1")->isEnabled());
    EXPECT_FALSE(window.Action("tbKopiera")->isEnabled());
    EXPECT_EQ(window.Action("tbTavlingar")->text(), "tvl");
    EXPECT_TRUE(window.Action("avsluta1")->isEnabled());
    EXPECT_EQ(window.Action("ssong1")->text(), U("säsong"));
    EXPECT_EQ(window.Action("fullanmlningsrapport1")->text(), U("anmälningsrapport"));
    window.move(40, 50);
    placed = window.geometry();
    window.Action("avsluta1")->trigger();
    EXPECT_FALSE(window.isVisible());
  }
  EXPECT_EQ(StoredKonfig().WindowScale, 100);
  ResetProcess();

  ScriptedClubData data(files_);
  MainWindow window(data);
  EXPECT_EQ(window.geometry(), placed);
}

TEST_F(MainWindowTest, ClubAndSeasonChosenInTheMenusAreReopenedAtTheNextStart) {
  files_.register_exists = true;
  files_.clubs.push_back({W("Järfälla OK"), true, 12, 1, {}});
  {
    ScriptedClubData data(files_);
    MainWindow window(data);
    window.show();
    EXPECT_EQ(window.DataStatus(), U("<förening ej vald/inmatad>"));
    EXPECT_EQ(window.Action("v00")->text(), U("Järfälla OK"));
    window.Action("v00")->trigger();
    EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong: <ej vald/använt>"));
    EXPECT_FALSE(window.Action("mnuTavlingar")->isEnabled());
    window.Action("s03")->trigger();
    EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong:  3"));
    EXPECT_TRUE(window.Action("s03")->isChecked());
    EXPECT_TRUE(window.Action("v00")->isChecked());
    window.close();
  }
  ResetProcess();

  ScriptedClubData data(files_);
  MainWindow window(data);
  EXPECT_EQ(window.DataStatus(), U("Klubb: Järfälla OK Säsong:  3"));
  EXPECT_TRUE(window.Action("s03")->isChecked());
}

TEST_F(MainWindowTest, TerminationSignalClosesInTheNormalOrderEvenWithAQuestionOpen) {
  files_.register_exists = true;
  files_.clubs.push_back({"Alfa OK", true, 3, 2, {{2, 0}}});
  Konfig.ClubNr = 1;
  ScriptedClubData data(files_);
  {
    // The first run remembers the club.
    MainWindow window(data);
    window.Action("v00")->trigger();
    window.close();
  }
  ResetProcess();
  data.calls.clear();

  QtMessageBoxes boxes;
  SetMessageBoxes(&boxes);
  MainWindow window(data);
  window.show();
  TerminationSignals on_termination([&] { EndSession(&window); });
  QTimer::singleShot(20, [] { raise(SIGTERM); });
  const int answer = MessageBoxes().Show("Radera?", "??", mb::kYesNo);
  SetMessageBoxes(&services_.boxes);

  EXPECT_EQ(answer, id::kNone);
  // The command that asked runs to its end with its files still open ...
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(data.MedlOpen());
  // ... and the window closes at the next turn of the loop.
  QElapsedTimer clock;
  clock.start();
  while (window.isVisible() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(window.isVisible());
  ASSERT_GE(data.calls.size(), 4u);
  const std::vector<std::string> last(data.calls.end() - 4, data.calls.end());
  EXPECT_EQ(last, (std::vector<std::string>{"CloseMemberFile", "CloseCompetitionFiles", "CloseRegister", "DoneRecords"}));
  EXPECT_EQ(files_.clubs[0].season, 2);
  EXPECT_EQ(StoredKonfig().AppClubNr[kThisAppNr], 1);
}

// A long operation disables the window under its progress window; asking
// the window to close (its title bar, the window manager) must not close
// the files beneath the operation. A session that ends closes the window as
// soon as the operation has ended.
TEST_F(MainWindowTest, WindowUnderALongOperationClosesOnlyAfterIt) {
  files_.register_exists = true;
  files_.clubs.push_back({"Alfa OK", true, 3, 2, {{2, 0}}});
  ScriptedClubData data(files_);
  QtCountViews views;
  SetCounterViews(&views);
  MainWindow window(data);
  window.show();
  window.Action("v00")->trigger();
  ASSERT_TRUE(data.MedlOpen());
  auto closed_files = [&] {
    return std::find(data.calls.begin(), data.calls.end(), "DoneRecords") != data.calls.end();
  };
  auto wait_until_hidden = [&] {
    QElapsedTimer clock;
    clock.start();
    while (window.isVisible() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };

  OpenCounterCancel(HandleOf(&window), 4, "kopiering");
  ASSERT_FALSE(window.isEnabled());
  window.windowHandle()->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(data.MedlOpen());
  EXPECT_FALSE(closed_files());
  CloseCounter();

  // The session ends while an operation runs: it is cancelled, and the
  // window closes in the normal order once the operation has closed its
  // progress window.
  OpenCounterCancel(HandleOf(&window), 4, "kopiering");
  EndSession(&window);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(CounterAborted());
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(closed_files());
  CloseCounter();
  wait_until_hidden();
  EXPECT_FALSE(window.isVisible());
  ASSERT_GE(data.calls.size(), 4u);
  const std::vector<std::string> last(data.calls.end() - 4, data.calls.end());
  EXPECT_EQ(last, (std::vector<std::string>{"CloseMemberFile", "CloseCompetitionFiles", "CloseRegister", "DoneRecords"}));
  SetCounterViews(nullptr);
  ResetCounters();
}

TEST_F(MainWindowTest, OnlyTheChosenClubAndSeasonCarryACheckMark) {
  files_.register_exists = true;
  files_.clubs.push_back({"Alfa OK", true, 3, 2, {{2, 0}}});
  files_.clubs.push_back({"Beta SK", true, 1, 1, {}});
  ScriptedClubData data(files_);
  MainWindow window(data);
  auto marked = [&](const char* name) { return window.Action(name)->isCheckable(); };
  EXPECT_FALSE(marked("v00"));  // nothing chosen: no empty boxes
  EXPECT_FALSE(marked("s01"));
  window.Action("v00")->trigger();
  EXPECT_TRUE(marked("v00"));
  EXPECT_TRUE(window.Action("v00")->isChecked());
  EXPECT_FALSE(marked("v01"));
  EXPECT_TRUE(marked("s02"));
  EXPECT_TRUE(window.Action("s02")->isChecked());
  for (const char* other : {"s01", "s03", "s0", "v07", "r01"}) EXPECT_FALSE(marked(other)) << other;
  window.Action("v01")->trigger();
  EXPECT_FALSE(marked("v00"));
  EXPECT_TRUE(marked("v01"));
  window.close();
}

TEST_F(MainWindowTest, TheToolBarAndTheMenusScaleWithTheWindow) {
  int plain_icon = 0;
  {
    ScriptedClubData data(files_);
    MainWindow window(data);
    plain_icon = window.findChild<QToolBar*>("ToolBar1")->iconSize().width();
    window.findChild<QSpinBox*>("EditFormScale")->setValue(200);
    window.close();
  }
  ResetProcess();
  ScriptedClubData data(files_);
  MainWindow window(data);
  ASSERT_EQ(FormScale, 200);
  auto* tools = window.findChild<QToolBar*>("ToolBar1");
  EXPECT_EQ(tools->iconSize().width(), 2 * plain_icon);
  EXPECT_DOUBLE_EQ(tools->font().pointSizeF(), 2 * QApplication::font().pointSizeF());
  // The drop-down menus, windows of their own, take the scale as the bar does.
  EXPECT_DOUBLE_EQ(window.menuBar()->font().pointSizeF(), 2 * QApplication::font().pointSizeF());
  const QList<QMenu*> menus = window.findChildren<QMenu*>();
  EXPECT_GE(menus.size(), 6);  // the five of the bar and their submenus
  for (const QMenu* menu : menus)
    EXPECT_DOUBLE_EQ(menu->font().pointSizeF(), window.menuBar()->font().pointSizeF()) << menu->title().toStdString();
  const QPixmap drawn = window.Action("tbKopiera")->icon().pixmap(tools->iconSize());
  EXPECT_EQ(drawn.width(), tools->iconSize().width());  // drawn at that size, not a small one
  window.close();
}

// The label register chosen in the real "xregister" menu shows the labels
// of the data folder's label file and closes on "&Stäng".
TEST_F(MainWindowTest, TheXregisterMenuOpensTheLabelRegisterWithItsLabels) {
  files_.register_exists = true;
  ASSERT_EQ(isam::InitIsam(0, 200), 200);
  SetViewMaker<TERegFormDlg>([](TERegFormDlg& form) { return std::make_unique<QtRegFormDlg>(form); });
  {
    ScriptedClubData data(files_);
    MainWindow window(data);
    window.show();
    ASSERT_TRUE(OpenLabelFile());
    CurEtikett.Etk = "Klubbstugan\r\nBox 1";
    std::int32_t ref = 0;
    LabelStore(true, ref);
    CloseLabelFile();
    QAction* item = window.findChild<QAction*>("etikettMenu");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "etikettregister");
    ASSERT_TRUE(item->isEnabled());
    QString title;
    QStringList lines;
    test::WhenModalShows([&](QWidget* modal) {
      title = modal->windowTitle();
      auto* list = modal->findChild<QListWidget*>("ERegListBox");
      for (int i = 0; list && i < list->count(); ++i) lines << list->item(i)->text();
      modal->findChild<QPushButton*>("closebtn")->click();
    });
    item->trigger();
    EXPECT_EQ(title, "etikettegister");
    EXPECT_EQ(lines, QStringList{"Klubbstugan"});
    EXPECT_FALSE(LabelFileOpen());
    window.close();
  }
  SetViewMaker<TERegFormDlg>({});
  ResetLabelState();
  isam::ResetEngineForTests();
}

// Every way the program ends in order tells a configuration that cannot be
// written (a full disk under it) in a box while the window still shows; an
// end by the session is not held by the box: the session's next close
// request ends it. The old file stays whole.
TEST_F(MainWindowTest, EveryEndTellsAConfigurationThatCannotBeWrittenBeforeTheWindowGoes) {
  {
    ScriptedClubData data(files_);
    MainWindow window(data);
    window.close();
  }
  const std::string konfig = dir_.path() + "/config/Vorp/Vorp.P64";
  const std::string before = test::ReadFile(konfig);
  enum class End { kMenu, kButton, kWindow, kTerm, kInt };
  const struct {
    const char* name;
    End end;
  } cases[] = {{"arkiv avsluta", End::kMenu}, {"button avsluta", End::kButton}, {"window closed", End::kWindow},
               {"SIGTERM", End::kTerm}, {"SIGINT", End::kInt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProcess();
    ScriptedClubData data(files_);
    QtMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    MainWindow window(data);
    window.show();
    TerminationSignals on_termination([&] { EndSession(&window); });
    FaultFileOps faults;
    faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
    SetFileOps(&faults);
    const bool by_signal = c.end == End::kTerm || c.end == End::kInt;
    QString text;
    bool window_showed = false;
    test::WhenModalShows([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      text = box->text();
      window_showed = window.isVisible();
      if (by_signal) raise(c.end == End::kTerm ? SIGTERM : SIGINT);  // the session asks again
      else box->button(QMessageBox::Ok)->click();
    });
    switch (c.end) {
      case End::kMenu: window.Action("avsluta1")->trigger(); break;
      case End::kButton: window.findChild<QPushButton*>("quitbutton")->click(); break;
      case End::kWindow: window.close(); break;
      case End::kTerm: raise(SIGTERM); break;
      case End::kInt: raise(SIGINT); break;
    }
    EXPECT_TRUE(test::WaitFor([&] { return !window.isVisible(); }));
    SetFileOps(nullptr);
    SetMessageBoxes(&services_.boxes);
    EXPECT_TRUE(faults.fired());
    EXPECT_EQ(text, U("Inställningarna sparas inte. Kan ej skriva konfigurationsfilen \"") +
                        QString::fromStdString(konfig) + U("\" (disken är full)"));
    EXPECT_TRUE(window_showed);
    EXPECT_EQ(test::ReadFile(konfig), before);
    SetClosingDown(false);
  }
}

// The program's own event pump, with the session's signal sent to the
// process as soon as the file of an export holds `line` lines; the pump then
// runs the loop until the signal has been handled, as the program's loop
// would at once.
class SignalAtLine : public QtEventPump {
 public:
  SignalAtLine(int signal, std::int32_t line) : signal_(signal), line_(line) {}
  void ProcessEvents() override {
    if (!sent && IxportIsOpen() && IxportLineCount() >= line_) {
      sent = true;
      raise(signal_);
      test::WaitFor([] { return CounterAborted(); });
    }
    QtEventPump::ProcessEvents();
  }
  bool sent = false;

 private:
  int signal_;
  std::int32_t line_;
};

using SessionEndTest = test::MainWindowClubTest;

// The session ends the program while an export over an earlier file runs,
// as a log-out, Ctrl+C or a closed terminal does: the export stops where it
// is and leaves the earlier file as it was and nothing beside it, the
// status says so, and the window then closes in the normal order.
TEST_F(SessionEndTest, ASignalDuringAnExportLeavesTheEarlierFileAndNoPartOfTheNew) {
  QApplication& app = App();
  static_cast<void>(app);
  const std::string out = dir_.File("ut");
  const std::string earlier = "the earlier export\r\n";
  services_.boxes.default_answer = id::kYes;  // "Filen finns redan, skriva över?"
  QtCountViews views;
  SetCounterViews(&views);
  const struct {
    const char* what;
    int signal;
    const char* item;
  } cases[] = {{"SIGTERM, medlemmar", SIGTERM, "medlemmar1"},
               {"SIGINT, medlemmar", SIGINT, "medlemmar1"},
               {"SIGHUP, medlemmar", SIGHUP, "medlemmar1"},
               {"SIGTERM, sql.medlemmar", SIGTERM, "medlemmar4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    test::WriteFile(out + "/medlemmar.txt", earlier);
    ModelClubData data;
    MainWindow window(data);
    window.show();
    window.Action("v00")->trigger();
    ASSERT_TRUE(window.Action(c.item)->isEnabled());
    TerminationSignals on_termination([&] { EndSession(&window); });
    // After the first of the three members.
    SignalAtLine pump(c.signal, c.item == std::string("medlemmar1") ? 5 : 27);
    SetEvents(&pump);
    services_.files.answers.push_back(out + "/medlemmar.txt");
    window.Action(c.item)->trigger();
    const std::string status = MsgBuf.str();
    EXPECT_TRUE(pump.sent);
    EXPECT_TRUE(test::WaitFor([&] { return !window.isVisible(); }));
    SetEvents(&services_.events);
    SetClosingDown(false);
    EXPECT_EQ(status, W("Exporten avbröts, ingen fil skrevs"));
    EXPECT_EQ(test::ReadFile(out + "/medlemmar.txt"), earlier);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"medlemmar.txt"});
    EXPECT_FALSE(MedlOpen);  // closed in order
  }
  SetCounterViews(nullptr);
}

}  // namespace
}  // namespace medl
