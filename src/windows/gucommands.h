// The command table of the main window: every menu, item and tool button of
// its menu bar and tool bar, in order, with its caption, the flag that
// disables it, what it does and what the window refreshes afterwards. The
// window builds its menus and tool bar from it, and enables them by it.
//
// A command with the action kHandler runs
// the main window's handler of its name (gumainhandlers), then refreshes
// as its `end` says. The base's "xregister" menu and buttons
// have their own table (BaseCommands) and are merged in after these.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "forms/main/emainform.h"

namespace medl {

// The flags of the open files; a command stays disabled while its flag is
// set. kNone: the open files do not decide (the command keeps its state);
// kDisabled: disabled in the form.
enum class Gate : std::uint8_t {
  kNone,
  kDisabled,
  kNB,   // the club register is not open
  kNM,   // no member file is open
  kNC,   // no club is chosen (a chosen club's member file may have failed to open)
  kNMC,  // no member file is open, or it holds no members
  kNS,   // no season is open, or there are no members
  kNT,   // no season is open, or it holds no competitions
};

enum class MainAction : std::uint8_t {
  kNone,          // a menu or separator
  kSelectClub,    // SelectClub(arg)
  kSelectSeason,  // SelectSeason(arg), then RefreshMessage
  kDeleteClub,    // DeleteClub(arg)
  kClose,         // closes the main window
  kHandler,       // the handler named in the row, then `end`
};

// What the handler does after its call.
enum class MainEnd : std::uint8_t { kNothing, kUpdateMenus, kRefreshMessage };

struct MainCommand {
  const char* name;     // component name, unique in the window
  const char* parent;   // its menu; "" the menu bar; "ToolBar1" the tool bar
  const char* caption;  // as written in the source (UTF-8)
  CmdKind kind;
  Gate gate;
  MainAction action;
  int arg;              // club 1..8 or season 1..10
  MainEnd end;
  const char* handler;  // the handler's name
  int image;            // tool buttons: image of the tool-button list
};

const std::vector<MainCommand>& MainCommands();
// The index of the named command, or -1.
int MainCommandIndex(std::string_view name);

}  // namespace medl
