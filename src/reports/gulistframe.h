// The frame the printed list commands share: the member pick they are given
// by the windows layer, the club's member filter parked for the command,
// and the start, title block and end of a list's print job.
//
//   void PrintSomeList(WindowHandle owner, const MemberPicker& pick) {
//     ParkedMemberFilter parked(0, true);            // only members with a class
//     auto picked = pick(owner, MemberPickTitle(), {.sorter = true, .filter = true});
//     if (!picked || !picked->OkExec()) return;      // cancelled or empty: silent
//     if (!StartListJob("lista", owner)) return;     // no printer
//     PrintTitleBlock({"lista", ""});
//     for (int i = 0; picked->GetPickData(i) >= 0 && !PrintAborted(); ++i) { ... }
//     EndListJob();
//   }                                                // the filter comes back here
//
// Reports do not reach the pick lists themselves (they are windows): the
// caller hands in a MemberPicker or a CompetitionPicker, the pick lists of
// gupick32 in the program (MedlPicker, AnmPicker) or a test's own.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/services.h"
#include "forms/epickform32.h"

namespace medl {

// The options of a member pick list, as TMedlPick::InitM takes them.
struct MemberPickOptions {
  bool emailonly = false;  // only members with an e-mail address
  bool multi = true;       // several members may be picked
  bool sorter = false;     // sorted by the club's sort order
  bool sforce = false;     // the sort dialog first
  bool filter = false;     // the club's stored member filter applies
  bool fforce = false;     // the filter dialog first
  bool nrforce = false;    // lines begin with the member number
  friend bool operator==(const MemberPickOptions&, const MemberPickOptions&) = default;
};

// Builds the list, runs its dialog and answers the pick (nullptr counts as
// cancelled). CurMedl holds picked member i after GetPickData(i).
using MemberPicker =
    std::function<std::unique_ptr<TEPick>(WindowHandle owner, std::string_view title, const MemberPickOptions&)>;

// "Välj medlem(mar)", the caption of every member pick of the lists.
const std::string& MemberPickTitle();

// The options of a competition pick list, as TAnmPick::InitA takes them.
struct CompetitionPickOptions {
  bool multi = true;
  bool datum = false;     // only competitions on or after today
  bool xonly = false;     // only competitions with entries
  std::int32_t skod = 0;  // sort code (gupick32.h)
  friend bool operator==(const CompetitionPickOptions&, const CompetitionPickOptions&) = default;
};

// The same for competitions: CurAnm with CurLag holds picked competition i
// after GetPickData(i).
using CompetitionPicker =
    std::function<std::unique_ptr<TEPick>(WindowHandle owner, std::string_view title, const CompetitionPickOptions&)>;

// "Välj tävling(ar)", the caption of the competition picks of the lists.
const std::string& CompetitionPickTitle();

// Walks the picked records (GetPickData 0, 1, ...; a record number of 0 is
// passed over) until the pick ends or visit answers false. The number of
// records visited.
int ForEachPicked(TEPick& pick, const std::function<bool(std::int32_t rec)>& visit);

// Parks the club's member filter for the life of the object (SaveFilter
// with the mode: 0 keeps the sort order, 1 clears it too) and, with
// onlyWithClass, lets only members with a competition class through.
class ParkedMemberFilter {
 public:
  ParkedMemberFilter(int mode, bool onlyWithClass);
  ~ParkedMemberFilter();
  ParkedMemberFilter(const ParkedMemberFilter&) = delete;
  ParkedMemberFilter& operator=(const ParkedMemberFilter&) = delete;
};

// Starts the print job of a list on the current printout set-up and shows
// its title on status line 1; false when no job could be started.
bool StartListJob(std::string_view title, WindowHandle owner);
// Lines in the big font, kept together, the font put back.
void PrintTitleBlock(std::initializer_list<std::string> lines);
// The closing pictures, the last foot and the end of the job.
void EndListJob();

}  // namespace medl
