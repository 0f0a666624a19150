// The grid window with a full club's member list: 1,599 rows of the 17
// columns of the screen member list, filled through the fill calls into
// the Qt window, shown and painted, then written as HTML, XML and PDF.
// Prints the time of each step (the median of the rounds). With
// --screenshot it leaves a picture of the window and keeps the exports.
//
//   gridbench [--rows N] [--rounds R] [--scale S] [--heads K] [--out FOLDER] [--screenshot FILE.png]
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "forms/grid/egridform.h"
#include "forms/main/qtformviews.h"
#include "forms/qt/qtservices.h"
#include "kit/testservices.h"
#include "machine.h"

namespace medl::bench {
namespace {

struct Options {
  int rows = 1599;
  int rounds = 5;
  int scale = 100;
  int heads = 0;  // a heading row after every K members (0: none)
  std::string out = "./medl-gridbench";
  std::string screenshot;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--rows") o.rows = std::stoi(value());
    else if (a == "--rounds") o.rounds = std::max(1, std::stoi(value()));
    else if (a == "--scale") o.scale = std::stoi(value());
    else if (a == "--heads") o.heads = std::stoi(value());
    else if (a == "--out") o.out = value();
    else if (a == "--screenshot") o.screenshot = value();
    else {
      std::fprintf(stderr, "gridbench [--rows N] [--rounds R] [--scale S] [--heads K] [--out FOLDER] "
                           "[--screenshot FILE.png]\n");
      std::exit(2);
    }
  }
  return o;
}

const char* const kFirst[] = {"Anna", "Erik", "Maria", "Lars", "Karin", "Per", "Åsa", "Örjan", "Lena", "Jonas"};
const char* const kLast[] = {"Andersson", "Johansson", "Karlsson", "Nilsson", "Eriksson",
                             "Larsson",   "Olsson",    "Persson",  "Svensson", "Öberg"};
const char* const kTown[] = {"Umeå", "Luleå", "Kalix", "Piteå", "Skellefteå"};

// One member's row of the screen member list.
std::vector<std::string> Member(int i) {
  const std::string last = W(kLast[i % 10]) + (i % 7 == 0 ? "-Lindqvist" : "");
  const std::string first = W(kFirst[(i / 10) % 10]);
  return {IntStr(i + 1, 0),
          last,
          first,
          W("Storgatan ") + IntStr(i % 97 + 1, 0),
          IntStr(90000 + i * 7 % 9999, 0),
          W(kTown[i % 5]),
          "070-" + IntStrZero(i * 7919 % 10000000, 7),
          LowStr(first) + "." + LowStr(last) + "@exempel.se",
          IntStrZero(50 + i % 50, 2) + IntStrZero(i % 12 + 1, 2) + IntStrZero(i % 28 + 1, 2) + "-" +
              IntStrZero(i % 10000, 4),
          i % 3 == 0 ? "U" : "",
          "A",
          i % 11 == 0 ? "styrelse" : "",
          IntStr(100000 + i * 13, 6),
          i % 4 == 0 ? " " : IntStr(200000 + i, 6),
          i % 2 ? "H21" : "D21",
          i % 5 ? "(" + IntStr(i % 500 + 1, 5) + ")" : " ",
          i % 5 ? IntStrZero(i * 37 % 99999, 5) : " "};
}

const char* const kHeadings[] = {"Lnr",     "Efternamn", "Förnamn", "Adress", "Postnr", "Adrort",
                                 "Telefon", "Email",     "Persnr",  "Ut",     "Av",     "Funkt",
                                 "BrickSI", "BrickEM",   "Klass",   "Ranking", "Poäng"};

// Fills one grid window; the members' rows are made beforehand.
void FillList(const std::vector<std::vector<std::string>>& members, int heads) {
  GridOpen(nullptr, W("medlvorp: medlemsrapport: Kalix OK 2024-05-16"));
  for (const char* h : kHeadings) GridPut(W(h));
  GridLine("");
  int n = 0;
  for (const auto& row : members) {
    for (const std::string& cell : row) GridPut(cell);
    GridLine("");
    if (heads > 0 && ++n % heads == 0) {
      GridMarkHead();
      GridLine("");
    }
  }
  GridStatus("Antal: " + IntStr(static_cast<int>(members.size()), 4));
  GridShow();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int Main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  QApplication app(argc, argv);
  InstallQtServices();
  InstallQtFormViews();
  ScriptedFileChooser files;
  SetFileChooser(&files);
  FormScale = static_cast<std::int16_t>(o.scale);
  AppName = "medlvorp";
  AppCaption = "Medlemsregister";
  CurPrEnv.Footer = "Vorp medlemsregister";
  QDir().mkpath(QString::fromStdString(o.out));
  const std::string out = QDir(QString::fromStdString(o.out)).absolutePath().toStdString();
  Konfig.IxportDir.assign(out);

  std::vector<std::vector<std::string>> members;
  for (int i = 0; i < o.rows; ++i) members.push_back(Member(i));

  std::map<std::string, std::vector<double>> times;
  std::vector<std::string> written;
  // fill and show: GridOpen to GridShow; on screen: the events that show
  // and paint the window; paint again: the whole window drawn once more.
  const std::vector<std::string> steps = {"fill and show", "on screen", "paint again", "htm", "xml + xsl", "pdf"};
  for (int round = 0; round < o.rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    FillList(members, o.heads);
    times["fill and show"].push_back(MsSince(start));
    Tgridform& form = *GridFilling();
    auto* window = static_cast<QWidget*>(form.Handle());
    start = std::chrono::steady_clock::now();
    app.processEvents();
    times["on screen"].push_back(MsSince(start));
    start = std::chrono::steady_clock::now();
    if (window) window->grab();  // everything painted once
    times["paint again"].push_back(MsSince(start));

    const std::string tag = round == 0 ? "" : "-" + std::to_string(round);
    auto timed = [&](const std::string& step, const std::string& file, const std::function<void()>& click) {
      files.answers.push_back(out + "/" + file);
      written.push_back(out + "/" + file);
      const auto at = std::chrono::steady_clock::now();
      click();
      times[step].push_back(MsSince(at));
    };
    timed("htm", "medlemmar" + tag + ".htm", [&] { form.HtmClick(); });
    timed("xml + xsl", "medlemmar" + tag + ".xml", [&] { form.XmlClick(); });
    timed("pdf", "medlemmar" + tag + ".pdf", [&] { form.PdfClick(); });

    if (round == 0 && !o.screenshot.empty() && window) {
      app.processEvents();
      window->grab().save(QString::fromStdString(o.screenshot));
    }
    form.CloseClick();
    app.processEvents();
  }

  std::printf("%s\n", MachineDescription().c_str());
  std::printf("grid window: %d members x 17 columns (grid %d x %d), scale %d, %d rounds, Qt platform %s\n",
              o.rows, GridFilling()->Grid().ColCount(), GridFilling()->Grid().RowCount(), o.scale, o.rounds,
              QGuiApplication::platformName().toStdString().c_str());
  for (const std::string& step : steps) std::printf("  %-14s %8.1f ms\n", step.c_str(), Median(times[step]));
  // The exports stay beside a screenshot; otherwise they go.
  if (o.screenshot.empty()) {
    for (const std::string& file : written) {
      std::remove(file.c_str());
      if (file.size() > 4 && file.substr(file.size() - 4) == ".xml")
        std::remove((file.substr(0, file.size() - 4) + ".xsl").c_str());
    }
    QDir().rmdir(QString::fromStdString(out));  // when empty
  }
  return 0;
}

}  // namespace
}  // namespace medl::bench

int main(int argc, char** argv) { return medl::bench::Main(argc, argv); }
