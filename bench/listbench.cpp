// The printed member list of a full club (1,599 members), both layouts,
// every member picked: once onto the recording surface (the list itself:
// the walk, the text layout and the print engine, no output), then to PDF
// files through Qt's PDF writer and through the program's own; the
// differences are what the writers take. Prints the median time of each. Run by hand; see README.md.
//
//   listbench [--rounds R] [--dir FOLDER] [--keep]
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/glodefs.h"
#include "base/printers.h"
#include "base/prsetup.h"
#include "base/services.h"
#include "forms/bases/clubpicks.h"
#include "forms/bases/emodal.h"
#include "forms/print/ewrite32.h"
#include "forms/print/printsurface.h"
#include "forms/qt/qtprintpicture.h"
#include "forms/qt/qtprintsurface.h"
#include "forms/qt/qtroutedsurface.h"
#include "fullclub.h"
#include "kit/recordingsurface.h"
#include "kit/testservices.h"
#include "machine.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"
#include "reports/gulistmedl.h"
#include "windows/gufilterform.h"
#include "windows/gupick32.h"
#include "windows/gusorterform.h"

namespace medl::bench {
namespace {

constexpr const char* kPrinter = "Benchskrivare";

// A4 portrait on the bench printer, 25 mm left, 10 mm top and bottom, the
// fonts of the printout set-ups.
PrinterSetupRec BenchSetup() {
  PrinterSetupRec s;
  s.Valid = 1;
  s.Device = kPrinter;
  s.DevMode = MakeDevMode(kPrinter, devmode::kPortrait, devmode::kPaperA4);
  s.PageSetup = MakePageSetup();
  s.SetPageMargins({2500, 1000, 1000, 1000});
  auto font = [](FontRec& f, int size) {
    f.Name = "Arial";
    f.Size = size;
    f.Height = size;
  };
  font(s.LargeFont, 14);
  font(s.MediumFont, 11);
  font(s.SmallFont, 8);
  return s;
}

// The user at the member pick (the club picks of the windows): in the
// filter dialog every fee category ticked ("kategorier": every member
// passes), the sort dialog confirmed, every line picked ("&Alla" and OK).
struct EveryMemberPicked {
  ScopedViewScript<TFilterDlg> filter{[](TFilterDlg& d) {
    d.cbChecked.fill(true);
    d.rgFilter = TFilterDlg::kKategorier;
    d.BitBtn1Click();
  }};
  ScopedViewScript<TsorterDlg> sort{[](TsorterDlg& d) { d.BitBtn1Click(); }};
  ScopedViewScript<TEPickForm> pick{[](TEPickForm& d) {
    d.allbtnClick();
    d.okBtnClick();
  }};
};

double Time(int rounds, const std::function<void()>& run) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return Median(times);
}

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  SetPictureReader(&QtPictures());  // as the program has it
  ScopedTestServices services;  // no windows: the progress window is not shown
  ScriptedPrinters printers;
  printers.printers = {ScriptedPrinters::Printer(kPrinter)};
  SetPrinters(&printers);
  const FullClubRun run = StartFullClub("listbench", argc, argv, 5, services);
  const int rounds = run.rounds;
  CurPrEnv.Printer = BenchSetup();
  InstallClubPicks();
  const EveryMemberPicked user;

  std::printf("| member list | pages | the list itself (recording surface) | to PDF, Qt's writer (before) | to PDF, "
              "own writer (after) | after / the list | PDF before, after |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  for (int layout : {1, 2}) {
    int pages = 0;
    const double listed = Time(rounds, [&] {
      ScopedRecordingSurfaces surfaces;
      PrintMedlLista(nullptr, layout);
      if (surfaces.jobs.empty()) Fail("listbench", "nothing printed");
      pages = static_cast<int>(surfaces.jobs.back()->pages.size());
    });
    SetPrintSurfaces(&QtSurfaces());
    // Each writer's files in a folder of their own, kept with --keep.
    auto to_pdf = [&](bool own, const std::string& folder, std::uintmax_t& bytes) {
      UseOwnPdfWriter(own);
      SetPrintToPdfFolder(folder);
      const double ms = Time(rounds, [&] { PrintMedlLista(nullptr, layout); });
      ClearPrintToPdfSetting();
      for (const auto& f : std::filesystem::directory_iterator(folder)) bytes = std::filesystem::file_size(f.path());
      return ms;
    };
    const std::string name = run.folder + "/pdf-" + std::to_string(layout);
    std::uintmax_t qt_bytes = 0, own_bytes = 0;
    const double qt = to_pdf(false, name + "-qt", qt_bytes);
    const double own = to_pdf(true, name + "-own", own_bytes);
    std::printf("| %s | %d | %.1f ms | %.1f ms | %.1f ms | %.2f | %.2f MB, %.2f MB |\n",
                layout == 1 ? "\"alla uppgifter\"" : "\"viktiga uppgifter\"", pages, listed, qt, own, own / listed,
                qt_bytes / 1e6, own_bytes / 1e6);
  }

  EndFullClub(run);
  SetMedlPickMaker({});
  SetPrinters(nullptr);
  return 0;
}

}  // namespace
}  // namespace medl::bench

int main(int argc, char** argv) { return medl::bench::Run(argc, argv); }
