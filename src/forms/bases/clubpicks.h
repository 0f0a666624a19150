// The way to the member and competition pick lists for the layers below
// the windows. The pick lists of the club data (TMedlPick and TAnmPick,
// windows/gupick32.h) belong to the windows, above the reports and the
// exports that pick; those reach them through two makers, which the
// windows install (InstallClubPicks) when the main window is made.
//
//   ParkedMemberFilter parked(0, true);          // the list's own filter (reports/gulistframe.h)
//   auto pick = PickMembers(owner, "Välj medlem(mar)", {.multi = true, .filter = true});
//   if (!pick || !pick->OkExec()) return;        // no pick lists, cancelled, or none picked
//   for (int i = 0; pick->GetPickData(i) >= 0; ++i) ... CurMedl ...
//
// Each option is the field of the same name of the pick list. A pick with
// no candidate shows no dialog and ends with OkExec() false, as a cancelled
// one does: the caller ends without a word, by design. So a member pick with
// `filter` offers only the members the club's stored filter lets through,
// and a new club's filter (no category ticked, no flag, no personal number)
// lets none through: a command that picks with `filter` either parks the
// club's filter and sets its own (SaveFilter, ParkedMemberFilter) or shows
// the filter dialog first (`fforce`).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "forms/bases/epickform32.h"

namespace medl {

// The member pick: its lines (last name and first name, with nrforce the
// member number first) in byte order, or in the club's sort order.
struct MedlPickOptions {
  bool emailonly = false;  // only members with an e-mail address
  bool multi = false;      // several members may be picked ("&Alla" too); else one
  bool sorter = false;     // in the club's sort order (SortOrdn), each line showing the sorted fields
  bool sforce = false;     // the sort dialog first, with sorter; cancelling it cancels the pick
  bool filter = false;     // only members the club's stored filter lets through (MedlFilterMatch)
  bool fforce = false;     // the filter dialog first, with filter; cancelling it cancels the pick
  bool nrforce = false;    // each line begins with the member number
  friend bool operator==(const MedlPickOptions&, const MedlPickOptions&) = default;
};

// The competition pick: the competitions of the open season by date, or by
// a deadline. "Today" is the date of the clock; a competition's date is the
// century of its late-entry deadline followed by tDatum ("2024-05-16a"),
// compared by its first ten characters.
struct AnmPickOptions {
  bool multi = false;     // several competitions may be picked ("&Alla" too); else one
  bool datum = false;     // only competitions held today or later (not with skod 4)
  bool xonly = false;     // only competitions with entries (AnmHasEntries)
  std::int32_t skod = 0;  // the order: 0 date; 1 the club's deadline; 2 the organiser's; 3 the late
                          // deadline; 4 result lists: only competitions held up to today; 5 date,
                          // then the organiser's deadline
  friend bool operator==(const AnmPickOptions&, const AnmPickOptions&) = default;
};

using MedlPickMaker =
    std::function<std::unique_ptr<TEPick>(WindowHandle owner, std::string_view name, const MedlPickOptions&)>;
using AnmPickMaker =
    std::function<std::unique_ptr<TEPick>(WindowHandle owner, std::string_view name, const AnmPickOptions&)>;

// Runs the pick (its dialogs included); nullptr when no maker is installed.
std::unique_ptr<TEPick> PickMembers(WindowHandle owner, std::string_view name, const MedlPickOptions& options);
std::unique_ptr<TEPick> PickCompetitions(WindowHandle owner, std::string_view name, const AnmPickOptions& options);

// Installs a maker; an empty one uninstalls it.
void SetMedlPickMaker(MedlPickMaker maker);
void SetAnmPickMaker(AnmPickMaker maker);

}  // namespace medl
