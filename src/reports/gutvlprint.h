// The printed lists of picked competitions of the open season: the
// competition lists (invitations, with entries, with results), one entry
// letter to each organiser, and the result exchange (the placed members of
// each competition). Each picks the competitions through
// forms/bases/clubpicks.h with the options of its list, as the screen lists
// of guvisa.h do.
//
//   PrintTvlLista(owner, tvlkind::kInvitations);
//
// Each command checks the season (a status text when it holds no
// competition; not the result exchange), runs the pick (cancelled or empty:
// nothing happens; the invitations, the entries and the entry letters,
// which offer competitions from today on, say "inga tävlingar att välja"
// when there is none), reads the picked competitions into CurAnm (and
// CurLag) with GetPickData, prints on the printer of the current printout
// set-up (CurPrEnv) and ends with
// the closing pictures. A cancel (the job's button or a progress window's)
// cuts the competition in hand short and ends the walk; with no printer
// nothing is printed.
#pragma once

#include "base/services.h"
#include "reports/guvisa.h"

namespace medl {

// One job "tävlingar": the title of the kind (tvlkind of guprinta.h), the
// heading, one block per competition grouped by the club's deadline (kinds
// 0, 1) or by date (kind 2, where a competition held after today shows its
// entries only).
void PrintTvlLista(WindowHandle owner, int kind);

// One job "anmälan" per competition: the letter head, the teams or the
// individual entries with their fees, the settlement.
void PrintAnmBrev(WindowHandle owner);

// One job "resultatbörs": the title with today's date, then per competition
// with a placed member (or team) its organiser and date and the placed.
// Runs in at least one print column.
void PrintResultatBors(WindowHandle owner);

// The placed entries of CurAnm (team rows of a team competition), printed
// in the small font when print is set; the number of lines either way.
int PrintResultatBorsRad(bool print);

}  // namespace medl
