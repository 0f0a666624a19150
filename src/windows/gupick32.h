// The pick lists of the club data: members of the member file and
// competitions of the open season, on the pick-list base (epickform32.h),
// so that its dialog, "&Alla" and the walk over the picked records
// (OkExec, Antal, Alla, GetPickData) work on CurMedl and CurAnm.
//
//   // A member list with both dialogs first (both cancel the pick):
//   auto pick = TMedlPick::InitM(owner, "medlemslista", false, true, true, true, true, true, false);
//   if (!pick->OkExec()) return;
//   for (int i = 0; pick->GetPickData(i) >= 0; ++i) PrintMember(CurMedl);
//
//   // Competitions on or after today, sorted by the club's own deadline:
//   auto comps = TAnmPick::InitA(owner, "tävlingar", true, true, false, 1);
//
// Members: the club's stored filter (MedlFilterMatch) and, with emailonly,
// only members with an e-mail address; without `sorter` the lines stand in
// the byte order of their text (number, last name, first name); with it,
// by the club's sort order SortOrdn, and each line then shows the sorted
// fields as columns. Competitions: in date order, or by a deadline (skod
// below); "today" is the date of the clock (Clock()).
//
// Sort codes of TAnmPick: 0 date (the file's key order); 1 the club's
// deadline; 2 the organiser's deadline; 3 the late-entry deadline; 4 result
// lists: competitions up to today, by date; 5 date, then the organiser's
// deadline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/bases/epickform32.h"

namespace medl {

class TMedlPick : public TEPick {
 public:
  // Stores the options and runs the pick (filter dialog, sort dialog, the
  // list, the pick dialog).
  static std::unique_ptr<TMedlPick> InitM(WindowHandle Aowner, std::string_view Aname, bool AemailOnly, bool multi,
                                          bool Asorter, bool Asforce, bool Afilter, bool Afforce, bool Anrforce);

  allStrng FormPickStr() override;
  void FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                  bool& FileEnd) override;
  void InitTheListData() override;

  bool emailonly = false;  // only members with an e-mail address
  bool sorter = false;     // sort by the club's SortOrdn
  bool sforce = false;     // show the sort dialog first (with sorter)
  bool filter = false;     // apply the club's stored member filter
  bool fforce = false;     // show the filter dialog first (with filter)
  bool nrforce = false;    // each line begins with the member number

 protected:
  TMedlPick() = default;
  // Rebuilds the order and the lines by SortOrdn (when sorter).
  void MedlPickSort();
};

class TAnmPick : public TEPick {
 public:
  static std::unique_ptr<TAnmPick> InitA(WindowHandle AOwner, std::string_view Aname, bool multi, bool Adatum,
                                         bool Axonly, std::int32_t Askod);

  // The competition date, " ....", the entries mark ("X " or two blanks) and
  // the organiser: "2024-05-12 .... X OK Linné".
  allStrng FormPickStr() override;
  void FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                  bool& FileEnd) override;
  void InitTheListData() override;

  bool datum = false;     // only competitions on or after today
  bool xonly = false;     // only competitions with entries
  std::int32_t skod = 0;  // sort code 0 .. 5

 protected:
  TAnmPick() = default;
  // Orders the items by the deadline of skod (when skod <> 0).
  void AnmPickSort();
};

// The date of a competition as the lists show it: the century of its
// late-entry deadline's date followed by tDatum, "2024-05-12" (plus the
// letter tDatum may have).
std::string CompetitionDateText();

// Makes these the pick lists that the reports and exports open
// (forms/clubpicks.h). The main window does it when it is made.
void InstallClubPicks();

}  // namespace medl
