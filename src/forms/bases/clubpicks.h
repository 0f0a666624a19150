// The way to the member and competition pick lists for the layers below
// the windows. The pick lists of the club data (TMedlPick and TAnmPick,
// windows/gupick32.h) belong to the windows, above the reports and the
// exports that pick; those reach them through two makers, which the
// windows install (InstallClubPicks) when the main window is made.
//
//   auto pick = PickMembers(owner, "Välj medlem(mar)", {.multi = true, .filter = true});
//   if (!pick || !pick->OkExec()) return;        // no pick lists, cancelled, or none picked
//   for (int i = 0; pick->GetPickData(i) >= 0; ++i) ... CurMedl ...
//
// Each option is the field of the same name of the pick list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "forms/bases/epickform32.h"

namespace medl {

struct MedlPickOptions {
  bool emailonly = false;
  bool multi = false;
  bool sorter = false;
  bool sforce = false;
  bool filter = false;
  bool fforce = false;
  bool nrforce = false;
  friend bool operator==(const MedlPickOptions&, const MedlPickOptions&) = default;
};

struct AnmPickOptions {
  bool multi = false;
  bool datum = false;
  bool xonly = false;
  std::int32_t skod = 0;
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
