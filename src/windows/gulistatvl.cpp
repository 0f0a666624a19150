#include "windows/gulistatvl.h"

#include "base/codepage.h"
#include "reports/guprinta.h"
#include "reports/gutvlprint.h"
#include "windows/gupick32.h"

namespace medl {
namespace {

// Sort codes of the competition pick (gupick32.h).
constexpr int kByDate = 0;
constexpr int kByClubDeadline = 1;
constexpr int kResultsFirst = 4;
constexpr int kUnsorted = 5;

std::unique_ptr<TAnmPick> PickCompetitions(WindowHandle owner, bool fromToday, bool withEntries, int sortCode) {
  return TAnmPick::InitA(owner, W("Välj tävling(ar)"), true, fromToday, withEntries, sortCode);
}

}  // namespace

void PrintTvlLista(WindowHandle owner, int kind) {
  if (NoCompetitionsToList()) return;
  const bool results = kind == tvlkind::kResults;
  auto pick = PickCompetitions(owner, !results, results, results ? kResultsFirst : kByClubDeadline);
  if (pick->OkExec()) PrintTvlListaOf(owner, kind, *pick);
}

void PrintAnmBrev(WindowHandle owner) {
  if (NoCompetitionsToList()) return;
  auto pick = PickCompetitions(owner, true, true, kByDate);
  if (pick->OkExec()) PrintAnmBrevOf(owner, *pick);
}

void PrintResultatBors(WindowHandle owner) {
  auto pick = PickCompetitions(owner, false, true, kUnsorted);
  if (pick->OkExec()) PrintResultatBorsOf(owner, *pick);
}

}  // namespace medl
