// A tour of every window and dialog of the program under a real display and
// window manager, for a person who wants to see them all on the screen. It
// starts the program's main window as the program does (its configuration in
// the home the environment names), sets the window scale with the scale
// edit, closes and starts again at that scale, and then opens each window the
// way its menu item, tool button or button does, waits until the window
// manager has framed it, and prints one line per window:
//
//   <screen> <scale> <name> "<caption>" frame <w>x<h>+<x>+<y> inside|OUTSIDE
//
// The frame is read from the X server (xwininfo for the window, xprop for
// the frame the window manager put around it), not from Qt. With --shots a
// screenshot of the whole screen is saved per window. A first run in an
// empty home makes a small club to show: members, a season with
// competitions and entries.
//
//   screentour --scale 130 [--shots DIR] [--stored X,Y] [--only STOP]
//
// --stored moves the first window there before it is closed (as a user
// drags it), so that the second start opens from a stored geometry that may
// lie off the screen. tools/screentour.sh runs it on two virtual screens.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/glodefs.h"
#include "forms/main/qtformviews.h"
#include "forms/qt/qtservices.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"
#include "windows/esplashformview.h"
#include "windows/gumainformview.h"
#include "windows/modelclubdata.h"
#include "windows/qtwindowviews.h"

using namespace medl;

namespace {

struct Options {
  int scale = 100;
  std::string shots;
  std::string only;  // one stop of the tour
  bool move_first = false;
  QPoint stored;
};

Options g_options;
int g_outside = 0;

// ---- The club to show -------------------------------------------------------------------

void AddMember(const char* last, const char* first, const char* klass, const char* lnr) {
  ClearMedlRec();
  CurMedl.lastname = W(last);
  CurMedl.firstname = W(first);
  CurMedl.adress = W("Storgatan 1");
  CurMedl.postnr = "41101";
  CurMedl.ort = W("Göteborg");
  CurMedl.persnr = "850101-1234";
  CurMedl.aktiv = klass;
  CurMedl.Lnr = lnr;
  CurMedl.avgkod = "SE";
  std::int32_t n = 0;
  MedlStore(true, n);
}

// A competition `days` from today, with the first `entries` members entered.
void AddCompetition(int days, const char* name, int entries) {
  ClearAnmRec();
  const QDate day = QDate::currentDate().addDays(days);
  CurAnm.tDatum = day.toString("yy-MM-dd").toStdString();
  // The deadlines: a weekday field of eight, then the date.
  CurAnm.aDatum = "        " + day.addDays(-10).toString("yyyy-MM-dd").toStdString();
  CurAnm.eDatum = "        " + day.addDays(-5).toString("yyyy-MM-dd").toStdString();
  CurAnm.Tvl = W(name);
  CurAnm.Arr = W("OK Linné");
  std::int32_t rec = 0;
  bool found = false;
  bool eof = false;
  MedlSeek(ClearRtn, "", rec, found, eof);
  for (int slot = 1; slot <= entries; ++slot) {
    MedlSeek(NextRtn, "", rec, found, eof);
    if (eof) break;
    persanmRec& e = CurAnm.persAnm[slot];
    e = persanmRec{};
    e.prec = static_cast<std::int16_t>(rec);
    e.lastname = CurMedl.lastname;
    e.firstname = CurMedl.firstname;
    e.klass = CurMedl.aktiv;
  }
  AnmRecount(nullptr, 1);
  std::int32_t n = 0;
  AnmStore(true, n);
}

// A register with one club of eight members and season 1 with three
// competitions, one held and two to come, two of them with entries;
// remembered as the last club.
bool MakeTourClub() {
  InitGloDefs(kThisAppNr, true);
  const std::string folder = Konfig.AppDataDir[kThisAppNr].str();
  std::filesystem::create_directories(folder);
  if (std::filesystem::exists(folder + "/MedlVorp.DAT")) {
    DoneGloDefs();
    return true;
  }
  if (!InitRecords()) return false;
  CreateRegisterFile();
  OpenRegister();
  ClearInfoRec();
  CurInfo.Klubb = W("Sjövalla FK");
  CurInfo.Category[1].Name = "SE";
  CurInfo.Category[2].Name = "JU";
  std::int32_t club = 0;
  ClubStore(true, club);
  CreateMemberFile();
  const char* const names[][4] = {{"Öberg", "Åsa", "D21", "0001"},    {"Andersson", "Per", "H21", "0002"},
                                  {"Berg", "Lina", "D35", "0003"},    {"Carlsson", "Nils", "H16", "0004"},
                                  {"Dahl", "Eva", "D45", "0005"},     {"Ek", "Olof", "H55", "0006"},
                                  {"Fransson", "Maja", "D14", "0007"}, {"Gustafsson", "Sven", "H70", "0008"}};
  for (const auto& m : names) AddMember(m[0], m[1], m[2], m[3]);
  CurInfo.anmval = 1;
  OpenCompetitionFiles(true);
  AddCompetition(-30, "Natt-OL", 5);
  AddCompetition(20, "Sommarsprinten", 3);
  AddCompetition(60, "Höstklassikern", 0);
  CloseMemberFile();
  CloseRegister();
  DoneRecords();
  InitGloDefs(kThisAppNr, true);
  Konfig.AppClubNr[kThisAppNr] = club;
  DoneGloDefs();
  return true;
}

// ---- Reading a window's frame from the X server ----------------------------------------------

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

int Field(const QString& text, const QString& label) {
  for (const QString& line : text.split('\n'))
    if (line.trimmed().startsWith(label)) return line.section(':', 1).trimmed().toInt();
  return 0;
}

// The window's frame as the window manager drew it: the client's place and
// size, grown by _NET_FRAME_EXTENTS (left, right, top, bottom).
QRect XFrame(WId id) {
  const QString hex = QString("0x%1").arg(id, 0, 16);
  const QString info = Run("xwininfo", {"-id", hex});
  QRect client(Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"), Field(info, "Width"),
               Field(info, "Height"));
  const QString extents = Run("xprop", {"-id", hex, "_NET_FRAME_EXTENTS"}).section('=', 1).trimmed();
  const QStringList parts = extents.split(',');
  if (parts.size() == 4)
    client.adjust(-parts[0].trimmed().toInt(), -parts[2].trimmed().toInt(), parts[1].trimmed().toInt(),
                  parts[3].trimmed().toInt());
  return client;
}

QString ScreenName() {
  const QRect s = QGuiApplication::primaryScreen()->geometry();
  return QString("%1x%2").arg(s.width()).arg(s.height());
}

// Waits until the window is shown, exposed and has kept its place for a
// while (the window manager has framed it and the program placed it).
void Settle(QWidget* w) {
  QElapsedTimer clock;
  clock.start();
  QRect last;
  qint64 steady_since = -1;
  while (clock.elapsed() < 4000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed()) continue;
    const QRect now = w->frameGeometry();
    if (now != last) {
      last = now;
      steady_since = clock.elapsed();
    } else if (clock.elapsed() - steady_since > 400) {
      return;
    }
  }
}

void Measure(QWidget* w, const QString& name) {
  Settle(w);
  const QRect frame = XFrame(w->winId());
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const bool inside = area.contains(frame);
  if (!inside) ++g_outside;
  std::printf("%s %d %-22s \"%s\" frame %dx%d%+d%+d %s\n", ScreenName().toUtf8().constData(), g_options.scale,
              name.toUtf8().constData(), w->windowTitle().toUtf8().constData(), frame.width(), frame.height(),
              frame.x(), frame.y(), inside ? "inside" : "OUTSIDE");
  std::fflush(stdout);
  if (!g_options.shots.empty()) {
    const QString file = QString::fromStdString(g_options.shots) + QString("/%1-%2-%3.png")
                                                                      .arg(ScreenName())
                                                                      .arg(g_options.scale)
                                                                      .arg(QString(name).replace('/', '_'));
    Run("import", {"-window", "root", file});
  }
}

// ---- The pilot: plays the user at each window that shows ---------------------------------------

template <class T = QWidget>
T* Find(QWidget* w, const char* name) {
  return w->findChild<T*>(name);
}

// Clicks the named button later, from the event loop (a button that opens
// a modal window does not return until it closes).
void ClickLater(QWidget* w, const char* name) {
  QTimer::singleShot(0, w, [w, name] {
    if (auto* b = Find<QAbstractButton>(w, name)) b->click();
  });
}

// Ends a window as its Cancel, Escape or close does.
void CloseLater(QWidget* w) {
  QTimer::singleShot(0, w, [w] {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      // A question is answered no: nothing is done that the tour did not ask for.
      QAbstractButton* b = box->escapeButton();
      for (QAbstractButton* button : box->buttons()) {
        const QMessageBox::ButtonRole role = box->buttonRole(button);
        if (!b && (role == QMessageBox::RejectRole || role == QMessageBox::NoRole)) b = button;
      }
      if (!b) b = box->buttons().value(0);
      if (b) b->click();
    } else if (auto* d = qobject_cast<QDialog*>(w)) {
      d->reject();
    } else {
      w->close();
    }
  });
}

using Handler = std::function<void(QWidget*)>;

// What is done at each window, by its object name (or "name:caption"); a
// window without a rule is measured and closed.
class Pilot : public QObject {
 public:
  Pilot() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start();
  }
  void Ignore(QWidget* w) {
    seen_.insert(w);
    connect(w, &QObject::destroyed, this, [this, w] { seen_.erase(w); });
  }
  void SetRules(std::map<QString, Handler> rules) { rules_ = std::move(rules); }
  void SetLabel(QString label) {
    label_ = std::move(label);
    measured_.clear();
  }
  // Whether a window of that name was measured at this stop.
  bool Measured(const QString& name) const { return measured_.count(name) > 0; }
  // Waits until every window that showed has been measured and has gone.
  void WaitUntilAllGone() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 8000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      bool open = false;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && IsWindow(w) && !kept_.count(w)) open = true;
      if (!open && !busy_) return;
    }
  }
  void Keep(QWidget* w) { kept_.insert(w); }

 private:
  static bool IsWindow(QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::SplashScreen;
  }
  void Look() {
    if (busy_) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !IsWindow(w) || seen_.count(w)) continue;
      seen_.insert(w);
      // A window made later at the same address is another window.
      connect(w, &QObject::destroyed, this, [this, w] { seen_.erase(w); });
      busy_ = true;
      const QString name = Name(w);
      // A window seen at this stop already (the about box shown again) is
      // not measured twice.
      if (!measured_.count(name)) Measure(w, label_.isEmpty() ? name : label_ + "/" + name);
      measured_.insert(name);
      busy_ = false;
      auto rule = rules_.find(w->objectName() + ":" + w->windowTitle());
      if (rule == rules_.end()) rule = rules_.find(w->objectName());
      if (rule != rules_.end()) rule->second(w);
      else if (w->objectName() != "counterform") CloseLater(w);  // a progress window goes by itself
      return;
    }
  }
  static QString Name(QWidget* w) { return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName(); }

  QTimer timer_;
  std::set<QWidget*> seen_;
  std::set<QWidget*> kept_;
  std::set<QString> measured_;
  std::map<QString, Handler> rules_;
  QString label_;
  bool busy_ = false;
};

// A rule that clicks a button and then closes the window once that returns
// (a register: "&Ny" opens the dialog, which the pilot closes, then "&Stäng").
Handler ThenClose(std::vector<const char*> buttons) {
  return [buttons](QWidget* w) {
    QTimer::singleShot(0, w, [w, buttons] {
      for (const char* name : buttons)
        if (auto* b = Find<QAbstractButton>(w, name)) b->click();
      CloseLater(w);
    });
  };
}

// A rule that goes on through the window as OK does.
Handler Press(const char* button) {
  return [button](QWidget* w) { ClickLater(w, button); };
}

// A pick list: every line chosen, then OK.
Handler PickAll() {
  return [](QWidget* w) {
    QTimer::singleShot(0, w, [w] {
      if (auto* all = Find<QAbstractButton>(w, "allbtn")) all->click();
      if (auto* ok = Find<QAbstractButton>(w, "okBtn")) ok->click();
    });
  };
}

// ---- The tour ---------------------------------------------------------------------------------

void Trigger(MainWindow& window, const char* name) {
  if (QAction* a = window.Action(name)) a->trigger();
  else if (auto* b = window.findChild<QAction*>(name)) b->trigger();
}

void ClickButton(MainWindow& window, const char* name) {
  if (auto* b = window.findChild<QPushButton*>(name)) b->click();
}

Pilot* g_pilot = nullptr;

// Clicks the button until windows of both names have shown (the about
// button shows one of two boxes at random), at most 16 times.
void ClickUntilBoth(MainWindow& window, const char* button, const char* one, const char* other) {
  for (int i = 0; i < 16 && !(g_pilot->Measured(one) && g_pilot->Measured(other)); ++i) {
    ClickButton(window, button);
    g_pilot->WaitUntilAllGone();
  }
}

struct Stop {
  const char* label;
  std::function<void(MainWindow&)> open;
  std::map<QString, Handler> rules;
};

std::vector<Stop> Tour() {
  const Handler filter_ok = Press("BitBtn1");
  const std::map<QString, Handler> list_chain = {
      {"FilterDlg", filter_ok}, {"sorterDlg", Press("BitBtn1")}, {"EPickForm", PickAll()}};
  return {
      {"klubb", [](MainWindow& w) { Trigger(w, "change"); }, {{"InfoDlgForm", ThenClose({"klubbadressBtn"})}}},
      {"medlemsregister", [](MainWindow& w) { Trigger(w, "mnuMedlReg"); },
       {{"ERegFrameDlg", ThenClose({"newbtn"})}}},
      {"tavlingsregister", [](MainWindow& w) { Trigger(w, "mnuTavlingar"); },
       {{"ERegFrameDlg", ThenClose({"newbtn"})},
        {"tvlDlg", ThenClose({"ptdatum", "btnAdress", "btnIanm1", "btnLanm"})},
        {"anmDlg1", ThenClose({"btnMedlPick"})}}},
      {"medlemslista", [](MainWindow& w) { Trigger(w, "medlemslista2"); },
       {{"FilterDlg", filter_ok},
        {"sorterDlg", Press("BitBtn1")},
        {"EPickForm", PickAll()},
        {"Tgridform", ThenClose({"bnHtm"})}}},
      {"klasskontroll", [](MainWindow& w) { Trigger(w, "klasskontroll2"); },
       {{"EPickForm", PickAll()}, {"Tgridform", ThenClose({})}}},
      {"anmalningar", [](MainWindow& w) { Trigger(w, "anmlningar2"); },
       {{"EPickForm", PickAll()}, {"Tgridform", ThenClose({})}}},
      {"utskrift", [](MainWindow& w) { Trigger(w, "allauppgifter1"); }, list_chain},
      {"indexbygg", [](MainWindow& w) { Trigger(w, "indexbygg1"); }, {}},
      {"importera", [](MainWindow& w) { Trigger(w, "importera"); }, {}},
      {"email", [](MainWindow& w) { Trigger(w, "skickaEmail"); }, {}},
      {"konfig", [](MainWindow& w) { ClickButton(w, "buttonKonfig"); },
       {{"EKonfigDlg", ThenClose({"RaBitBtnStorFont", "RapportDlgButton2"})}}},
      {"info", [](MainWindow& w) { ClickUntilBoth(w, "infobutton", "TAboutBox", "TAboutBoxX"); }, {}},
      {"etikettregister", [](MainWindow& w) { Trigger(w, "etikettMenu"); },
       {{"ERegFrameDlg", ThenClose({"newbtn"})}}},
      {"plusgiro", [](MainWindow& w) { Trigger(w, "plusgiroMenu"); }, {{"ERegFrameDlg", ThenClose({"newbtn"})}}},
      {"bankgiro", [](MainWindow& w) { Trigger(w, "bankgiroMenu"); }, {{"ERegFrameDlg", ThenClose({"newbtn"})}}},
      // A question: "skapa nya" over a register that holds a club.
      {"skapanya", [](MainWindow& w) { Trigger(w, "skapanya1"); }, {}},
      // Last: the folder choice closes the club, also when it is cancelled.
      {"datadir", [](MainWindow& w) { ClickButton(w, "buttonDataLib"); }, {}},
  };
}

bool ParseOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scale" && i + 1 < argc) g_options.scale = std::atoi(argv[++i]);
    else if (a == "--shots" && i + 1 < argc) g_options.shots = argv[++i];
    else if (a == "--only" && i + 1 < argc) g_options.only = argv[++i];
    else if (a == "--stored" && i + 1 < argc) {
      int x = 0;
      int y = 0;
      if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2) return false;
      g_options.move_first = true;
      g_options.stored = QPoint(x, y);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!ParseOptions(argc, argv)) {
    std::fprintf(stderr, "usage: screentour --scale N [--shots DIR] [--stored X,Y] [--only STOP]\n");
    return 2;
  }
  QApplication app(argc, argv);
  InstallQtServices();
  InstallQtFormViews();
  InstallQtWindowViews();
  SetApplicationTitle("medlemsvorp w64");
  if (!g_options.shots.empty()) std::filesystem::create_directories(g_options.shots);
  if (!MakeTourClub()) {
    std::fprintf(stderr, "screentour: the club could not be made\n");
    return 1;
  }

  Pilot pilot;
  g_pilot = &pilot;
  {
    // The scale is set as a user sets it, for the next start.
    ModelClubData data;
    MainWindow first(data);
    pilot.Ignore(&first);
    first.show();
    Settle(&first);
    if (auto* spin = first.findChild<QSpinBox*>("EditFormScale")) spin->setValue(g_options.scale);
    if (g_options.move_first) {
      first.move(g_options.stored);
      Settle(&first);
    }
    first.close();
  }

  {
    auto splash = std::make_unique<TSplashScreen>();
    pilot.Ignore(splash.get());
    pilot.Keep(splash.get());
    splash->show();
    Measure(splash.get(), "splash");
  }

  ModelClubData data;
  MainWindow window(data);
  pilot.Ignore(&window);
  pilot.Keep(&window);
  window.show();
  Measure(&window, "MainForm");
  for (const Stop& stop : Tour()) {
    if (!g_options.only.empty() && g_options.only != stop.label) continue;
    pilot.SetLabel(stop.label);
    pilot.SetRules(stop.rules);
    stop.open(window);
    pilot.WaitUntilAllGone();
    std::fprintf(stderr, "after %s: %s\n", stop.label, window.DataStatus().toUtf8().constData());
  }
  std::fprintf(stderr, "status: %s\n", window.HistoryText(0).toUtf8().constData());
  window.close();
  std::printf("%d window(s) outside the screen\n", g_outside);
  return g_outside == 0 ? 0 : 1;
}
