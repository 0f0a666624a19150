// The program's main window, as a controller without Qt: it opens the club
// data layer at creation and closes it at destruction (each exactly once),
// switches club and season, decides after each command which commands are
// enabled, and writes the club and season status line. A Qt view
// (gumainformview) shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/main/emainform.h"
#include "windows/clubdatalayer.h"
#include "windows/gucommands.h"

namespace medl {

class TMainForm : public TVorpMainForm {
 public:
  TMainForm(VorpMainView& view, ClubDataLayer& data);

  // Start-up: configuration, data layer, last club and season, history
  // copies, menus, then the base's layout. Runs once.
  void FormCreate();
  // Shut-down: member and season files, club register, data layer, then
  // the configuration. Runs once, and only after FormCreate.
  void FormDestroy();

  // Club menus, enabled commands and the status line; a club or data
  // folder that changed is written into the configuration.
  void UpdateMenus();
  // The message buffer into the message history.
  void RefreshMessage();
  void SelectClub(std::int32_t n);
  void DeleteClub(std::int32_t n);
  void SelectSeason(std::int32_t n);

  // Enabled := (flag = 0), for the named menu item or tool button; a
  // handler row whose handler is missing stays disabled.
  void EnableMenuItem(std::string_view item, int flag);
  void EnableToolButton(std::string_view button, int flag);

  // A menu item or tool button was chosen (by component name); one that is
  // disabled or in a disabled menu, or whose handler is missing, does nothing.
  void Command(std::string_view name);

  // "datadir": every file closed, the folder chosen, then only the club
  // register of the new folder opened (the user picks a club).
  void buttonDataLibClick() override;
  // "info": the about box, then the record sizes and limits in the history:
  // "1=9220 2=1124 3=46611 4=1453 a=1600 b=200 c=200 d= 20".
  void infobuttonClick() override;

  // ---- What handlers use ----
  ClubDataLayer& Data() { return data_; }
  // The main window, as the owner of the windows and boxes a command opens.
  WindowHandle Owner() { return view().Handle(); }

  // ---- What the view shows ----
  const std::string& Caption() const { return caption_; }
  // Parallel to MainCommands().
  const std::vector<CommandState>& States() const { return states_; }
  const CommandState& State(std::string_view name) const;

 private:
  bool Reachable(int index) const;

  ClubDataLayer& data_;
  std::string caption_;
  std::vector<CommandState> states_;
  bool created_ = false;
  bool destroyed_ = false;
};

// The status line of the current data (Windows-1252): "Klubb: " + name,
// " Säsong: " + season right-aligned in 2 or "<ej vald/använt>", and
// " <inga medlemmar inmatade>"; without a club "<förening ej vald/inmatad>"
// when the register is open, "<datafiler kan ej öppnas>" when it is there
// but did not open, else "<datafiler saknas>".
std::string DataStatusLine(const ClubDataLayer& data);

// The sizes of the club, member, competition and team records and the
// limits of members, competitions, entries and team rows, each number
// right-aligned in 3: "1=9220 2=1124 ... d= 20".
std::string RecordSizesLine();

}  // namespace medl
