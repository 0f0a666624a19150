// Fills a register window and the member and competition pick lists of a
// generated full club (1,599 members; 199 competitions of 200 entries), and
// sorts the member list by each sort key, and prints the time each took.
// Run by hand; see README.md.
//
//   registerbench [--rounds R] [--dir FOLDER] [--keep]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "forms/bases/eregform.h"
#include "fullclub.h"
#include "kit/testservices.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"
#include "windows/gupick32.h"
#include "windows/gusorterform.h"

namespace medl::bench {
namespace {

// The member register as its window lists it (the dialog is not used).
class TBenchMedlReg : public TERegFormDlg {
 public:
  // Built with no owner window; the caption is the only setting changed from the base form.
  TBenchMedlReg() : TERegFormDlg(nullptr, "bench") { Caption = "medlemsregister"; }

 protected:
  // Builds one list line from the current member record: the last name cut to 20 characters and
  // dot-padded to 20, a space, the first name cut to 12 and dot-padded to 12, a space, then the
  // aktiv field space-padded to 8. For example a last name "Ek" becomes "Ek" followed by 18 dots.
  allStrng FormRegStr() override {
    return PadStr(CurMedl.lastname.view().substr(0, 20), '.', 20) + " " +
           PadStr(CurMedl.firstname.view().substr(0, 12), '.', 12) + " " + PadSpaces(CurMedl.aktiv.view(), 8);
  }
  // Every addition is accepted without a check.
  bool CheckBeforeAdding() override { return true; }
  // Empty, so opening a record shows nothing and the register only fills its list.
  void DoTheDialog(bool, int, std::int32_t) override {}
  // The key is cut to its first 30 characters before the member file seek; the update, store and
  // delete calls below pass straight to the member file.
  void FixtSelect(FixtRtnTypes m, std::string_view k, std::int32_t& rc, bool& exst, bool& end) override {
    MedlSeek(m, k.substr(0, 30), rc, exst, end);
  }
  void PutRecSelect(std::int32_t rec) override { MedlUpdate(rec); }
  void AddRecSelect(bool recs, std::int32_t& rec) override { MedlStore(recs, rec); }
  void DelRecSelect(FixtRtnTypes m, std::string_view k, std::int32_t rec, bool recs) override {
    MedlDelete(m, k.substr(0, 30), rec, recs);
  }
};

// One row of the printed table: its label, the line count from the last round, and the median
// milliseconds.
struct Row {
  std::string what;
  int lines = 0;
  double ms = 0;
};

// Runs the work once per round, timing each run alone with the steady clock, and reports the
// median. The line count is the one the final round returned.
Row Measure(const std::string& what, int rounds, const std::function<int()>& run) {
  std::vector<double> times;
  int lines = 0;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    lines = run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return {what, lines, Median(times)};
}

// Clears the sort position of every field from 1 to kSortFields, then gives field |order[p]| the
// position p+1, negated when the entry is negative. For example {9, -1} sets field 9 to 1 and
// field 1 to -2, leaving the rest at 0. An empty order leaves every field at 0.
void SetSortOrder(const std::vector<int>& order) {
  for (int f = 1; f <= kSortFields; ++f) CurInfo.SortOrdn[f] = 0;
  for (std::size_t p = 0; p < order.size(); ++p) {
    const int f = std::abs(order[p]);
    CurInfo.SortOrdn[f] = static_cast<std::int8_t>(order[p] < 0 ? -static_cast<int>(p + 1) : static_cast<int>(p + 1));
  }
}

int Run(int argc, char** argv) {
  ScopedTestServices services;  // no windows: every dialog is cancelled at once, as without a display
  const FullClubRun run = StartFullClub("registerbench", argc, argv, 5, services);
  const int rounds = run.rounds;

  std::vector<Row> rows;
  // The register is made and dropped inside each round, so each round fills its list from scratch.
  rows.push_back(Measure("member register: fill the list", rounds, [] {
    auto reg = TERegFormDlg::Create<TBenchMedlReg>();
    return reg->Count();
  }));
  // Returns a fresh timed task that opens the member pick list with the given sorter and nrforce
  // flags and counts its items.
  auto member_pick = [](bool sorter, bool nrforce) {
    return [sorter, nrforce] {
      auto pick = TMedlPick::InitM(nullptr, "bench", false, true, sorter, false, false, false, nrforce);
      return pick->nitems;
    };
  };
  rows.push_back(Measure("member pick list, unsorted", rounds, member_pick(false, true)));
  // Sorts by each field alone, one timed row per field.
  for (int f = 1; f <= kSortFields; ++f) {
    SetSortOrder({f});
    rows.push_back(Measure("member pick list sorted by \"" + Cp1252ToUtf8(SortFieldName(f)) + "\"", rounds,
                           member_pick(true, true)));
  }
  SetSortOrder({-1});
  rows.push_back(Measure("member pick list sorted by last name, descending", rounds, member_pick(true, true)));
  SetSortOrder({9, 1, 2, 3, 4, 5, 6, 7, 8, 10});
  rows.push_back(Measure("member pick list sorted by all ten fields", rounds, member_pick(true, true)));
  // With every position 0 the sorter is still asked for but has no field to sort by.
  SetSortOrder({});
  rows.push_back(Measure("member pick list, sorter with no field (own keys)", rounds, member_pick(true, true)));
  // Sort codes 0 to 5 give six rows.
  for (int skod = 0; skod <= 5; ++skod) {
    rows.push_back(Measure("competition pick list, sort code " + std::to_string(skod), rounds, [skod] {
      auto pick = TAnmPick::InitA(nullptr, "bench", true, false, false, skod);
      return pick->nitems;
    }));
  }

  std::printf("| work | lines | ms |\n|---|---:|---:|\n");
  for (const Row& r : rows) std::printf("| %s | %d | %.1f |\n", r.what.c_str(), r.lines, r.ms);

  EndFullClub(run);
  return 0;
}

}  // namespace
}  // namespace medl::bench

int main(int argc, char** argv) { return medl::bench::Run(argc, argv); }
