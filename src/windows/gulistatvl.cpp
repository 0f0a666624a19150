/*
 * Each command opens the competition pick with its own two flags and sort code, then passes the
 * pick to the print function of the same name.
 */
#include "windows/gulistatvl.h"

#include "reports/guprinta.h"
#include "reports/gutvlprint.h"
#include "windows/guvisningar.h"

namespace medl {
namespace {

// Sort codes of the competition pick (gupick32.h).
constexpr int kByDate = 0;
constexpr int kByClubDeadline = 1;
constexpr int kResultsFirst = 4;
constexpr int kUnsorted = 5;

}  // namespace

// Invitations and entries pick with (true, false) sorted by club deadline. Results pick with
// (false, true), results first.
void PrintTvlLista(WindowHandle owner, int kind) {
  const bool results = kind == tvlkind::kResults;
  PrintTvlLista(owner, kind, CompetitionPick(owner, !results, results, results ? kResultsFirst : kByClubDeadline));
}

void PrintAnmBrev(WindowHandle owner) { PrintAnmBrev(owner, CompetitionPick(owner, true, true, kByDate)); }

void PrintResultatBors(WindowHandle owner) {
  PrintResultatBors(owner, CompetitionPick(owner, false, true, kUnsorted));
}

}  // namespace medl
