// Prints the entry list ("anmälningar") and the result list of a generated
// full club's season (199 competitions of 200 entries, all picked) and the
// 199 entry letters, each once on a recording surface (the list itself:
// reading, laying out, measuring) and to PDF through Qt's PDF writer and
// through the program's own (the list and the writer), and prints the times. Run by hand; see
// README.md.
//
//   QT_QPA_PLATFORM=offscreen tvllistbench [--rounds R] [--dir FOLDER] [--keep]
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/prsetup.h"
#include "base/services.h"
#include "forms/bases/emodal.h"
#include "forms/bases/epickform32.h"
#include "forms/print/printsurface.h"
#include "forms/qt/qtprintpicture.h"
#include "forms/qt/qtprintsurface.h"
#include "forms/qt/qtroutedsurface.h"
#include "fullclub.h"
#include "kit/recordingsurface.h"
#include "kit/testservices.h"
#include "machine.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gurecords.h"
#include "reports/guprinta.h"
#include "reports/gutvlprint.h"
#include "reports/guvisa.h"
#include "windows/gupick32.h"

namespace medl::bench {
namespace {

double TimeMs(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::uintmax_t FolderBytes(const std::string& folder, int& files) {
  std::uintmax_t bytes = 0;
  files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    bytes += e.file_size();
    ++files;
  }
  return bytes;
}

// A list, the day it is printed on and its pick (as its command picks).
struct Work {
  std::string what;
  LocalDateTime today;
  bool datum, xonly;
  int skod;
  std::function<void()> print;  // picks through the club picks
};

int Run(int argc, char** argv) {
  ScopedTestServices services;
  ScriptedPrinters printers;
  printers.printers = {ScriptedPrinters::Printer("Benchskrivare")};
  SetPrinters(&printers);
  const FullClubRun run = StartFullClub("tvllistbench", argc, argv, 5, services);
  InstallClubPicks();  // the lists pick through the club picks
  const int rounds = run.rounds;
  const bool keep = run.keep;
  const std::string& folder = run.folder;
  // Printout set-up 1 as a new configuration makes it, on the default printer.
  PrinterSetupRec defaultPrinter;
  if (!getdefdevmode(defaultPrinter)) Fail(run.program, "no default printer");
  CurPrEnv = DefaultPrEnv(1, defaultPrinter);

  // Every competition picked, as the user does with "&Alla" and OK.
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    d.allbtnClick();
    d.okBtnClick();
  });
  int token = 0;
  const WindowHandle owner = &token;
  const LocalDateTime newYear{2024, 1, 1, 1, 12, 0, 0, 0};   // every competition is to come
  const LocalDateTime yearEnd{2024, 12, 31, 2, 12, 0, 0, 0};  // every competition is past
  const std::vector<Work> work = {
      {"entry list (anmälningar)", newYear, true, false, 1,
       [&] { PrintTvlLista(owner, tvlkind::kEntries); }},
      {"result list (resultat)", yearEnd, false, true, 4,
       [&] { PrintTvlLista(owner, tvlkind::kResults); }},
      {"entry letters (anmälningsbrev, 199 jobs)", newYear, true, true, 0,
       [&] { PrintAnmBrev(owner); }},
  };
  std::printf("median of %d rounds\n\n", rounds);
  std::printf("| list | pick | the list itself (recording surface) | to PDF, Qt's writer (before) | to PDF, own writer "
              "(after) | after / the list | pages | files | PDF bytes before, after |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Work& w : work) {
    services.clock.Set(w.today);
    std::vector<double> pickTimes, recorded, qt_pdf, own_pdf;
    int pages = 0, files = 0;
    std::uintmax_t qt_bytes = 0, own_bytes = 0;
    for (int r = 0; r < rounds; ++r) {
      const auto pick = [&w, owner]() -> std::unique_ptr<TEPick> {
        return TAnmPick::InitA(owner, W("Välj tävling(ar)"), true, w.datum, w.xonly, w.skod);
      };
      std::unique_ptr<TEPick> picked;
      pickTimes.push_back(TimeMs([&] { picked = pick(); }));
      if (!picked->OkExec() || picked->Antal() != kMaxCompetitions)
        Fail(run.program, "the pick holds " + std::to_string(picked->Antal()));
      {
        ScopedRecordingSurfaces surfaces;
        recorded.push_back(TimeMs([&] { w.print(); }));
        pages = 0;
        for (const auto& job : surfaces.jobs) pages += static_cast<int>(job->pages.size());
        if (pages == 0) Fail(run.program, w.what + ": nothing printed (" + Cp1252ToUtf8(MsgBuf.str()) + ")");
      }
      SetPrintSurfaces(&QtSurfaces());
      // Through Qt's writer (as before), then the program's own, each into a
      // folder of its own.
      for (const bool own : {false, true}) {
        const std::string out = folder + "/pdf-" + std::to_string(&w - work.data()) + "-" + std::to_string(r) +
                                (own ? "-own" : "-qt");
        std::filesystem::create_directories(out);
        UseOwnPdfWriter(own);
        SetPrintToPdfFolder(out);
        (own ? own_pdf : qt_pdf).push_back(TimeMs([&] { w.print(); }));
        if (PrintToPdfFolder().empty() || !std::filesystem::exists(out)) Fail(run.program, "no PDF folder");
        ClearPrintToPdfSetting();
        (own ? own_bytes : qt_bytes) = FolderBytes(out, files);
        if (!keep) std::filesystem::remove_all(out);
      }
    }
    const double list = Median(recorded), qt = Median(qt_pdf), own = Median(own_pdf);
    std::printf("| %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.2f | %d | %d | %ju, %ju |\n",
                Cp1252ToUtf8(W(w.what)).c_str(), Median(pickTimes), list, qt, own, own / list, pages, files, qt_bytes,
                own_bytes);
  }
  EndFullClub(run);
  SetPrinters(nullptr);
  return 0;
}

}  // namespace
}  // namespace medl::bench

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  medl::SetPictureReader(&medl::QtPictures());  // as the program has it
  return medl::bench::Run(argc, argv);
}
