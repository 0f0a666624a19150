// The printed lists of picked competitions of the open season: the
// competition lists (invitations, with entries, with results), one entry
// letter to each organiser, and the result exchange (the placed members of
// each competition). The commands of the main window pick the competitions
// (gulistatvl in windows) and hand the confirmed pick to these walks.
//
//   if (NoCompetitionsToList()) return;      // status text, nothing printed
//   auto pick = TAnmPick::InitA(owner, W("Välj tävling(ar)"), true, true, false, 1);
//   if (!pick->OkExec()) return;
//   PrintTvlListaOf(owner, tvlkind::kInvitations, *pick);
//
// Each walk reads the picked competitions into CurAnm (and CurLag) with
// GetPickData, prints on the printer of the current printout set-up
// (CurPrEnv) and ends with the closing pictures. A cancel (the job's button
// or a progress window's) cuts the competition in hand short and ends the
// walk; with no printer nothing is printed.
#pragma once

#include "base/services.h"
#include "forms/epickform32.h"

namespace medl {

// True, with "Inga tävlingsinbjudningar inmatade!" in the status line, when
// the season's competition file holds no competition.
bool NoCompetitionsToList();

// One job "tävlingar": the title of the kind (tvlkind of guprinta.h), the
// heading, one block per competition grouped by the club's deadline (kinds
// 0, 1) or by date (kind 2, where a competition held after today shows its
// entries only).
void PrintTvlListaOf(WindowHandle owner, int kind, TEPick& pick);

// One job "anmälan" per competition: the letter head, the teams or the
// individual entries with their fees, the settlement.
void PrintAnmBrevOf(WindowHandle owner, TEPick& pick);

// One job "resultatbörs": the title with today's date, then per competition
// with a placed member (or team) its organiser and date and the placed.
// Runs in at least one print column.
void PrintResultatBorsOf(WindowHandle owner, TEPick& pick);

// The placed entries of CurAnm (team rows of a team competition), printed
// in the small font when print is set; the number of lines either way.
int PrintResultatBorsRad(bool print);

}  // namespace medl
