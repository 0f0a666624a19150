/*
 * Binds each command of the visningar menu to its screen list, together with a pick list that is
 * ready to run. Members and CompetitionPick return PickRun callables. These capture the owner and
 * options by value and create the TMedlPick or TAnmPick only when the list calls them.
 */
#include "windows/guvisningar.h"

#include <cstdint>
#include <string>

#include "base/codepage.h"
#include "reports/guprinta.h"
#include "reports/guvisa.h"
#include "windows/gupick32.h"

namespace medl {
namespace {

// The options of a member pick, as TMedlPick::InitM takes them (all
// multi-select, never limited to members with an e-mail address or numbered).
struct MemberPick {
  bool sorter, sforce, filter, fforce;
};

PickRun Members(WindowHandle owner, MemberPick o) {
  return [owner, o]() -> std::unique_ptr<TEPick> {
    return TMedlPick::InitM(owner, W("Välj medlem(mar)"), false, true, o.sorter, o.sforce, o.filter, o.fforce,
                            false);
  };
}

}  // namespace

PickRun CompetitionPick(WindowHandle owner, bool datum, bool xonly, std::int32_t skod) {
  return [owner, datum, xonly, skod]() -> std::unique_ptr<TEPick> {
    return TAnmPick::InitA(owner, W("Välj tävling(ar)"), true, datum, xonly, skod);
  };
}

void ShowMedlLista(WindowHandle owner) {
  ShowMedlLista(owner, Members(owner, {.sorter = true, .sforce = true, .filter = true, .fforce = true}));
}

void ShowKlassKontroll(WindowHandle owner) {
  ShowKlassKontroll(owner, Members(owner, {.sorter = true, .sforce = false, .filter = true, .fforce = false}));
}

void ShowMedlAnmRapport(WindowHandle owner) {
  ShowMedlAnmRapport(owner, Members(owner, {.sorter = true, .sforce = true, .filter = true, .fforce = false}));
}

void ShowMarken(WindowHandle owner) {
  ShowMarken(owner, Members(owner, {.sorter = false, .sforce = false, .filter = true, .fforce = false}));
}

void ShowTvlLista(WindowHandle owner, int kind) {
  // Only the result list picks with xonly set, datum cleared and skod 4; the invitation and entry
  // lists use datum set, xonly cleared and skod 1.
  const bool results = kind == tvlkind::kResults;
  ShowTvlLista(owner, kind, CompetitionPick(owner, !results, results, results ? 4 : 1));
}

void ShowResultatBors(WindowHandle owner) { ShowResultatBors(owner, CompetitionPick(owner, false, true, 5)); }

}  // namespace medl
