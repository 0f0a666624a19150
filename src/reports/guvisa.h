// The screen lists of the "visningar" menu: the member list, the class
// check, the entries of each member, the badges won, the competitions
// (invitations, with their entries, with their results) and the result
// exchange. Each picks members or competitions, fills a new result grid
// window (egridform.h) row by row and shows it; the user prints or exports
// it from there.
//
//   ShowMedlLista(form.Owner());   // filter and sort dialogs, the pick, the grid window
//
// Each list picks through forms/bases/clubpicks.h ("Välj medlem(mar)" or
// "Välj tävling(ar)", several may be picked) with the options it asks for.
// The pick runs once, where the list needs it; no pick lists, a cancelled
// pick or an empty one shows nothing. Caption of
// every window: the program's name, ": ", the list's title, ": ", the club
// and today's date ("medlvorp: klasskontroll: OK Orion 2024-05-16").
//
// The class check, the entries of each member and the badges pick among the
// members with a competition class: the club's stored member filter is
// parked meanwhile and comes back when the command ends.
#pragma once

#include <memory>

#include "base/services.h"
#include "forms/bases/clubpicks.h"

namespace medl {

// The pick when it was confirmed with something picked, else nullptr (no
// pick lists, cancelled, or nothing picked). GetPickData(i) then reads
// picked record i into CurMedl or CurAnm.
std::unique_ptr<TEPick> Picked(std::unique_ptr<TEPick> pick);
// Picked of a pick of the competitions from today on; one that had none to
// offer, and so showed no dialog, says "inga tävlingar att välja" in the
// status line.
std::unique_ptr<TEPick> PickedFromToday(std::unique_ptr<TEPick> pick);
// The competition pick of a competition list of the kind (tvlkind of
// guprinta.h): invitations and entries offer the competitions from today
// on, by the club's deadline (PickedFromToday); results those with entries
// held up to today, by date.
std::unique_ptr<TEPick> PickedForList(WindowHandle owner, int kind);
// The competition pick of the result exchange: competitions with entries,
// of any date.
inline constexpr AnmPickOptions kResultExchangePick{.multi = true, .datum = false, .xonly = true, .skod = 5};

// "medlemsrapport": the filter and sort dialogs first, then every field of
// the picked members, one row each.
void ShowMedlLista(WindowHandle owner);

// "klasskontroll": the picked members whose class does not fit their age,
// or whose personal number holds no birth year, with the reason; the count
// in the status bar. "Inga aktiva medlemmar inmatade!" in the status line
// when the member file is empty.
void ShowKlassKontroll(WindowHandle owner);

// "anmälningar": under each picked member's entries of the season (result,
// fee, late mark, extras) the counts and sums, the member's name and a
// heading row. Cancellable; the rows made so far stay.
// "Inga tävlingsinbjudningar/medlemmar inmatade!" in the status line when
// either file is empty.
void ShowMedlAnmRapport(WindowHandle owner);

// "erövrade märken": for each of the nine badges the picked members whose
// best badge of the season it is, six names to a row.
void ShowMarken(WindowHandle owner);

// The picked competitions (kinds of guprinta.h: tvlkind). Kinds 0 and 1
// show the deadlines, kind 1 also the entries, six to a row; kind 2 shows
// the results of competitions held up to today, one entry to a row, and
// the entries of later ones. "Inga tävlingsinbjudningar inmatade!" in the
// status line when the season holds no competition, "inga tävlingar att
// välja" when kind 0 or 1 finds none from today on.
void ShowTvlLista(WindowHandle owner, int kind);

// "resultatbörs": the placed entries (or team rows) of each picked
// competition with their place and badge, an empty row after each.
void ShowResultatBors(WindowHandle owner);

}  // namespace medl
