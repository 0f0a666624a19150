// The commands of the "visningar" menu: the screen lists of reports/guvisa.h
// with the member and competition pick lists of the club data (gupick32),
// each opened with the options its list asks for.
//
//   ShowMedlLista(form.Owner());   // filter and sort dialogs, the pick, the grid window
//
// Member picks are titled "Välj medlem(mar)", competition picks "Välj
// tävling(ar)"; both let the user pick several.
#pragma once

#include <cstdint>

#include "base/services.h"
#include "reports/guvisa.h"

namespace medl {

// The competition pick list of the open season (TAnmPick::InitA, several
// may be picked) with those options, as the competition lists run it.
PickRun CompetitionPick(WindowHandle owner, bool datum, bool xonly, std::int32_t skod);

// "medlemslista": the filter and sort dialogs first, then the pick.
void ShowMedlLista(WindowHandle owner);
// "klasskontroll": the members with a class, sorted by the club's order.
void ShowKlassKontroll(WindowHandle owner);
// "anmälningsrapport": the sort dialog first, then the members with a class.
void ShowMedlAnmRapport(WindowHandle owner);
// "märkestagning": the members with a class, unsorted.
void ShowMarken(WindowHandle owner);
// "inbjudningar" (0), "anmälningar" (1): competitions from today on, by the
// club's deadline; "resultat" (2): competitions with entries held up to
// today, by date.
void ShowTvlLista(WindowHandle owner, int kind);
// "resultatbörs": competitions with entries, of any date, by date, then the
// organiser's deadline.
void ShowResultatBors(WindowHandle owner);

}  // namespace medl
