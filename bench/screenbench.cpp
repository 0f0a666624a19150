// The screen lists of the "visningar" menu over a generated full club
// (1,599 members; 199 competitions of 200 entries): each command as the
// main window runs it, with a scripted user who confirms the filter and
// sort dialogs and picks every line, into real Qt grid windows. Prints,
// per list, the rows filled and the median time from the command to the
// window standing filled, and to its being on the screen.
//
//   screenbench [--rounds R] [--scale S] [--dir FOLDER] [--keep] [--screenshots FOLDER]
#include <QApplication>
#include <QDir>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/glodefs.h"
#include "base/services.h"
#include "forms/bases/emodal.h"
#include "forms/bases/epickform32.h"
#include "forms/grid/egridform.h"
#include "forms/main/qtformviews.h"
#include "forms/qt/qtservices.h"
#include "fullclub.h"
#include "kit/testservices.h"
#include "machine.h"
#include "model/gurecords.h"
#include "reports/guprinta.h"
#include "reports/guvisa.h"
#include "windows/gufilterform.h"
#include "windows/gusorterform.h"
#include "windows/gupick32.h"

namespace medl::bench {
namespace {

struct Options {
  int rounds = 5;
  int scale = 100;
  std::string dir = "medl-screenbench-data";
  bool keep = false;
  std::string screenshots;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) o.rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--scale" && i + 1 < argc) o.scale = std::atoi(argv[++i]);
    else if (a == "--dir" && i + 1 < argc) o.dir = argv[++i];
    else if (a == "--keep") o.keep = true;
    else if (a == "--screenshots" && i + 1 < argc) o.screenshots = argv[++i];
    else
      Fail("screenbench", "usage: screenbench [--rounds R] [--scale S] [--dir FOLDER] [--keep] "
                          "[--screenshots FOLDER]");
  }
  return o;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct List {
  const char* item;  // the menu item
  std::function<void(WindowHandle)> command;
};

int Main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  QApplication app(argc, argv);
  InstallQtServices();
  InstallQtFormViews();
  FormScale = static_cast<std::int16_t>(o.scale);
  AppName = "medlvorp";
  std::filesystem::remove_all(o.dir);
  std::filesystem::create_directories(o.dir);
  const FullClubRun run{"screenbench", o.rounds, std::filesystem::absolute(o.dir).string(), o.keep, {}};
  FixedClock clock;
  clock.Set({2024, 6, 15, 6, 12, 0, 0, 0});  // the season's competitions half past, half to come
  SetClock(&clock);
  GenerateClub(run.program, run.folder);
  InstallClubPicks();  // the lists pick through the club picks

  // The user: the dialogs confirmed as they open, every line picked.
  ScopedViewScript<TFilterDlg> filter([](TFilterDlg& d) { d.BitBtn1Click(); });
  ScopedViewScript<TsorterDlg> sort([](TsorterDlg& d) { d.BitBtn1Click(); });
  int offered = 0;  // lines of the last pick dialog
  ScopedViewScript<TEPickForm> pick([&offered](TEPickForm& d) {
    offered = d.Count();
    d.allbtnClick();
    d.okBtnClick();
  });

  QWidget owner;  // the main window the lists belong to
  owner.resize(800, 600);
  owner.show();
  app.processEvents();
  const std::vector<List> lists = {
      {"medlemslista", [](WindowHandle w) { ShowMedlLista(w); }},
      {"klasskontroll", [](WindowHandle w) { ShowKlassKontroll(w); }},
      {"anmälningsrapport", [](WindowHandle w) { ShowMedlAnmRapport(w); }},
      {"märkestagning", [](WindowHandle w) { ShowMarken(w); }},
      {"inbjudningar", [](WindowHandle w) { ShowTvlLista(w, tvlkind::kInvitations); }},
      {"anmälningar", [](WindowHandle w) { ShowTvlLista(w, tvlkind::kEntries); }},
      {"resultat", [](WindowHandle w) { ShowTvlLista(w, tvlkind::kResults); }},
      {"resultatbörs", [](WindowHandle w) { ShowResultatBors(w); }},
  };

  std::printf("%s\nclub: %d members, %d competitions; scale %d; median of %d rounds; Qt platform %s\n\n",
              MachineDescription().c_str(), MedlCount(), AnmCount(), o.scale, o.rounds,
              QGuiApplication::platformName().toStdString().c_str());
  std::printf("| list | picked | rows | cells | command (ms) | on screen (ms) |\n|---|---:|---:|---:|---:|---:|\n");
  for (const List& list : lists) {
    std::vector<double> command, screen;
    int rows = 0, cells = 0;
    for (int r = 0; r < o.rounds; ++r) {
      pick.shown = 0;
      auto start = std::chrono::steady_clock::now();
      list.command(&owner);
      command.push_back(MsSince(start));
      Tgridform* form = GridFilling();
      if (!form || pick.shown == 0) Fail("screenbench", std::string(list.item) + ": no window");
      start = std::chrono::steady_clock::now();
      app.processEvents();
      screen.push_back(MsSince(start));
      rows = form->CursorRow();
      cells = 0;
      for (int y = 0; y < form->Grid().RowCount(); ++y)
        for (int x = 0; x < form->Grid().ColCount(); ++x) cells += !form->Grid().Cell(x, y).empty();
      if (r == 0 && !o.screenshots.empty()) {
        QDir().mkpath(QString::fromStdString(o.screenshots));
        static_cast<QWidget*>(form->Handle())
            ->grab()
            .save(QString::fromStdString(o.screenshots + "/" + list.item + ".png"));
      }
      FreeGridForms(&owner);
      app.processEvents();
    }
    std::printf("| %s | %d | %d | %d | %.1f | %.1f |\n", list.item, offered, rows, cells, Median(command),
                Median(screen));
  }
  EndFullClub(run);
  SetClock(nullptr);
  return 0;
}

}  // namespace
}  // namespace medl::bench

int main(int argc, char** argv) { return medl::bench::Main(argc, argv); }
