// The screen lists of the "visningar" menu: the member list, the class
// check, the entries of each member, the badges won, the competitions
// (invitations, with their entries, with their results) and the result
// exchange. Each picks members or competitions, fills a new result grid
// window (egridform.h) row by row and shows it; the user prints or exports
// it from there.
//
//   ShowMedlLista(owner, [owner] { return TMedlPick::InitM(owner, ...); });
//
// Reports do not reach the pick lists themselves (they are windows): the
// caller hands in how to pick (windows/guvisningar.h with the pick lists of
// the club data, or a test's own). The pick runs once, where the list needs
// it; nullptr, a cancelled pick or an empty one shows nothing. Caption of
// every window: the program's name, ": ", the list's title, ": ", the club
// and today's date ("medlvorp: klasskontroll: OK Orion 2024-05-16").
//
// The class check, the entries of each member and the badges pick among the
// members with a competition class: the club's stored member filter is
// parked meanwhile and comes back when the command ends.
#pragma once

#include <functional>
#include <memory>

#include "base/services.h"
#include "forms/bases/epickform32.h"

namespace medl {

// Builds the pick list and runs its dialogs; GetPickData(i) then reads
// picked record i into CurMedl or CurAnm.
using PickRun = std::function<std::unique_ptr<TEPick>()>;

// Runs the pick: the pick when it was confirmed with something picked, else
// nullptr (no pick lists, cancelled, or nothing picked).
std::unique_ptr<TEPick> Picked(const PickRun& pick);
// The same for a competition list of the kind (tvlkind of guprinta.h): a
// list of competitions from today on (invitations, entries) whose pick had
// none to offer, and so showed no dialog, says "inga tävlingar att välja"
// in the status line.
std::unique_ptr<TEPick> PickedForList(const PickRun& pick, int kind);

// "medlemsrapport": every field of the picked members, one row each.
void ShowMedlLista(WindowHandle owner, const PickRun& pick);

// "klasskontroll": the picked members whose class does not fit their age,
// or whose personal number holds no birth year, with the reason; the count
// in the status bar. "Inga aktiva medlemmar inmatade!" in the status line
// when the member file is empty.
void ShowKlassKontroll(WindowHandle owner, const PickRun& pick);

// "anmälningar": under each picked member's entries of the season (result,
// fee, late mark, extras) the counts and sums, the member's name and a
// heading row. Cancellable; the rows made so far stay.
// "Inga tävlingsinbjudningar/medlemmar inmatade!" in the status line when
// either file is empty.
void ShowMedlAnmRapport(WindowHandle owner, const PickRun& pick);

// "erövrade märken": for each of the nine badges the picked members whose
// best badge of the season it is, six names to a row.
void ShowMarken(WindowHandle owner, const PickRun& pick);

// The picked competitions (kinds of guprinta.h: tvlkind). Kinds 0 and 1
// show the deadlines, kind 1 also the entries, six to a row; kind 2 shows
// the results of competitions held up to today, one entry to a row, and
// the entries of later ones. "Inga tävlingsinbjudningar inmatade!" in the
// status line when the season holds no competition, "inga tävlingar att
// välja" when kind 0 or 1 finds none from today on.
void ShowTvlLista(WindowHandle owner, int kind, const PickRun& pick);

// "resultatbörs": the placed entries (or team rows) of each picked
// competition with their place and badge, an empty row after each.
void ShowResultatBors(WindowHandle owner, const PickRun& pick);

}  // namespace medl
