// Times the entry grid of a full competition (200 entries) in a generated
// full club: opening it (the copies taken, the competition's counters and
// the season's statistics taken out, the 200 rows filled), OK (every cell
// stored, the counters counted in again and the entries sorted by class),
// the competition dialog around it as the register runs it (the key out,
// "anmäl", OK, the competition and its key stored), and a recount of the
// whole season. No window is shown: scripted views play the user. Run by
// hand; see README.md.
//
//   anmgridbench [--rounds R] [--dir FOLDER] [--keep]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/services.h"
#include "forms/bases/emodal.h"
#include "fullclub.h"
#include "kit/testservices.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"
#include "windows/guanmform1.h"
#include "windows/gutvlform.h"

namespace medl::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void Read(std::int32_t rec) {
  bool found = false;
  bool eof = false;
  AnmSeek(RcRtn, "", rec, found, eof);
  if (!found) Fail("anmgridbench", "competition " + std::to_string(rec));
}

int Entries() {
  int n = 0;
  for (int i = 1; i <= kEntrySlots; ++i) n += CurAnm.persAnm[i].prec > 0;
  return n;
}

int Run(int argc, char** argv) {
  ScopedTestServices services;  // scripted views play the user
  const FullClubRun run = StartFullClub("anmgridbench", argc, argv, 9, services);
  const int rounds = run.rounds;
  const std::vector<std::int32_t>& competitions = run.competitions;

  std::vector<double> open, ok, dialog, season;
  int entries = 0;
  for (int r = 0; r < rounds; ++r) {
    const std::int32_t rec = competitions[static_cast<std::size_t>(r * 37) % competitions.size()];

    // The grid alone: open, then OK.
    Read(rec);
    entries = Entries();
    Clock::time_point shown;
    {
      ScopedViewScript<TanmDlg1> user([&shown](TanmDlg1& grid) {
        shown = Clock::now();
        grid.BitBtn1Click();
      });
      const Clock::time_point start = Clock::now();
      ShowAnmDlg(nullptr);
      const Clock::time_point done = Clock::now();
      open.push_back(Ms(start, shown));
      ok.push_back(Ms(shown, done));
    }
    if (Entries() != entries) Fail("anmgridbench", "entries lost");

    // The competition dialog as the register runs it.
    Read(rec);
    {
      ScopedViewScript<TanmDlg1> grid([](TanmDlg1& g) { g.BitBtn1Click(); });
      ScopedViewScript<TtvlDlg> user([](TtvlDlg& d) {
        d.btnIanmClick1();
        d.BitBtn1Click();
      });
      const Clock::time_point start = Clock::now();
      AnmDelete(RcRtn, "", rec, false);
      TtvlDlg dlg(nullptr, false);
      if (dlg.Run() != mr::kOk) Fail("anmgridbench", "the dialog did not close with OK");
      std::int32_t written = rec;
      AnmStore(false, written);
      if (!IsamOK) Fail("anmgridbench", "store");
      dialog.push_back(Ms(start, Clock::now()));
    }

    // The season recounted: every competition read, counted out and in.
    const Clock::time_point start = Clock::now();
    for (const std::int32_t c : competitions) {
      Read(c);
      AnmRecount(nullptr, -1);
      AnmRecount(nullptr, 1);
    }
    season.push_back(Ms(start, Clock::now()));
  }

  std::printf("| work | entries | ms |\n|---|---:|---:|\n");
  std::printf("| entry grid: open (copies, counters out, rows filled) | %d | %.2f |\n", entries, Median(open));
  std::printf("| entry grid: OK (cells stored, counters in, sorted by class) | %d | %.2f |\n", entries, Median(ok));
  std::printf("| competition dialog: key out, \"anmäl\", grid OK, dialog OK, stored | %d | %.2f |\n", entries,
              Median(dialog));
  std::printf("| season: 199 competitions read, counted out and in, sorted | %d | %.1f |\n",
              entries * static_cast<int>(competitions.size()), Median(season));

  EndFullClub(run);
  return 0;
}

}  // namespace
}  // namespace medl::bench

int main(int argc, char** argv) { return medl::bench::Run(argc, argv); }
