// The frame the printed list commands share: the captions of their member
// and competition picks (forms/clubpicks.h), the club's member filter parked
// for the command, and the start, title block and end of a list's print job.
//
//   void PrintSomeList(WindowHandle owner) {
//     ParkedMemberFilter parked(0, true);            // only members with a class
//     auto picked = PickMembers(owner, MemberPickTitle(), {.multi = true, .sorter = true, .filter = true});
//     if (!picked || !picked->OkExec()) return;      // no pick lists, cancelled or empty: silent
//     if (!StartListJob("lista", owner)) return;     // no printer
//     PrintTitleBlock({"lista", ""});
//     for (int i = 0; picked->GetPickData(i) >= 0 && !PrintAborted(); ++i) { ... }
//     EndListJob();
//   }                                                // the filter comes back here
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/services.h"
#include "forms/bases/clubpicks.h"

namespace medl {

// "Välj medlem(mar)", the caption of every member pick of the lists.
const std::string& MemberPickTitle();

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
// its title on status line 1; false when no job could be started
// (PrintRefused() tells when the print system took none: the jobs meant to
// follow stop).
bool StartListJob(std::string_view title, WindowHandle owner);
// Lines in the big font, kept together, the font put back.
void PrintTitleBlock(std::initializer_list<std::string> lines);
// The closing pictures, the last foot and the end of the job. True when the
// job was delivered; false after a cancel and when it could not be (told).
bool EndListJob();

}  // namespace medl
