/*
 * Holds the main window's command states and drives the club data layer. states_ runs parallel to
 * MainCommands by index. UpdateMenus recomputes every state from the data layer after each change.
 * Command runs a command only when it and its parent menus are enabled. FormCreate opens the
 * register and the last club once, and FormDestroy closes them once, in reverse order.
 */
#include "windows/gumainform.h"

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "forms/dialogs/about32.h"
#include "forms/print/ewrite32.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefs.h"
#include "model/gumedlfile.h"
#include "windows/gumainhandlers.h"
#include "windows/gupick32.h"

namespace medl {

namespace {

constexpr const char* kProgramName = "KalpEx64";
// Caption: program name, year, build number and the build environment.
const std::string kCaption = std::string(kProgramName) + ".2024 " + kBuildNumber + " linux-qt6";

// Each flag is true when the commands gated by it must be disabled: the register is not open, no
// member file is open, no club is chosen, and so on.
struct Flags {
  bool NB, NM, NC, NMC, NS, NT;
};

// A true result becomes flag 1 in EnableMenuItem, which disables the command. kDisabled always
// disables, and kNone never does, though UpdateMenus skips kNone rows before calling this.
bool GateSet(Gate gate, const Flags& f) {
  switch (gate) {
    case Gate::kNB: return f.NB;
    case Gate::kNM: return f.NM;
    case Gate::kNC: return f.NC;
    case Gate::kNMC: return f.NMC;
    case Gate::kNS: return f.NS;
    case Gate::kNT: return f.NT;
    case Gate::kDisabled: return true;
    case Gate::kNone: return false;
  }
  return false;
}

// A handler row whose handler is missing stays disabled.
bool Built(const MainCommand& c) {
  return c.action != MainAction::kHandler || FindMainHandler(c.handler) != nullptr;
}

}  // namespace

// Only the first case that holds gives the base text: an open member file, then an open register,
// then a damaged register, then none. The season part and the no-members note are added only while
// a member file is open.
std::string DataStatusLine(const ClubDataLayer& data) {
  std::string text;
  if (data.MedlOpen()) text = "Klubb: " + CurInfo.Klubb.str();
  else if (data.RegisterOpen()) text = W("<förening ej vald/inmatad>");
  else if (data.RegisterDamaged()) text = W("<datafiler kan ej öppnas>");
  else text = "<datafiler saknas>";
  if (data.MedlOpen() && data.SeasonOpen()) text += W(" Säsong: ") + IntStr(CurInfo.anmval, 2);
  else if (data.MedlOpen()) text += W(" Säsong: <ej vald/använt>");
  if (data.MedlOpen() && data.MemberCount() == 0) text += " <inga medlemmar inmatade>";
  return text;
}

// Each figure is printed at width 3 after its label. The member and competition counts are shown
// plus one.
std::string RecordSizesLine() {
  const std::pair<const char*, long long> figures[] = {
      {"1=", InfoRec::kSize},         {" 2=", MedlRec::kSize},          {" 3=", AnmRec::kSize},
      {" 4=", LagRec::kSize},         {" a=", kMaxMembers + 1},         {" b=", kMaxCompetitions + 1},
      {" c=", kEntrySlots},           {" d=", kTeamRows},
  };
  std::string line;
  for (const auto& [label, n] : figures) line += label + IntStr(static_cast<std::int32_t>(n), 3);
  return line;
}

// kDisabled commands start not allowed. A command whose handler is not found starts allowed but
// not enabled, so the later gate checks in EnableMenuItem can never enable it.
TMainForm::TMainForm(VorpMainView& view, ClubDataLayer& data) : TVorpMainForm(view), data_(data) {
  InstallClubPicks();
  for (const MainCommand& c : MainCommands()) {
    const bool allowed = c.gate != Gate::kDisabled;
    states_.push_back({allowed && Built(c), false, W(c.caption), allowed});
  }
}

// The created_ guard makes a second call do nothing. The club is reopened before SavedInfo is
// copied from CurInfo, so the copy holds the club that was opened. The menus are set before the
// base form is created.
void TMainForm::FormCreate() {
  if (created_) return;
  created_ = true;
  AppName = kProgramName;
  caption_ = kCaption;
  AppCaption = caption_;
  ProgramInit(kThisAppNr);
  data_.InitRecords();
  data_.OpenRegister();
  data_.ReopenLastClub();
  CacheAnmRec(-1);
  CacheMedlRec(-1);
  CacheLagRec(-1);
  SavedInfo = CurInfo;
  UpdateMenus();
  VorpFormCreate();
}

// This runs only after FormCreate and only once. It closes the member file before the register,
// and the register before the records are released.
void TMainForm::FormDestroy() {
  if (!created_ || destroyed_) return;
  destroyed_ = true;
  data_.CloseMemberFile();
  data_.CloseRegister();
  data_.DoneRecords();
  ProgramExit();
  VorpFormDestroy();
}

// The club list items and season items take their state from the data layer and skip the gate
// step. A club item's arg is 1-based into the club menu. A season item's check mark changes only
// while a season is open.
void TMainForm::UpdateMenus() {
  const ClubMenu clubs = data_.ClubListMenus();
  const bool no_members = data_.MemberCount() == 0;
  // A club stays chosen when its member file did not open: the rebuild is
  // what mends a file whose index is missing or damaged.
  const bool no_club = !data_.RegisterOpen() || InfoState[state::kRecNr] == 0;
  const Flags f{!data_.RegisterOpen(), !data_.MedlOpen(), no_club, !data_.MedlOpen() || no_members,
                !data_.SeasonOpen() || no_members, !data_.SeasonOpen() || data_.CompetitionCount() == 0};
  const auto& table = MainCommands();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const MainCommand& c = table[i];
    CommandState& s = states_[i];
    switch (c.action) {
      case MainAction::kSelectClub:
      case MainAction::kDeleteClub: {
        const ClubMenuItem& item = clubs[c.arg - 1];
        s.caption = item.caption;
        s.allowed = s.enabled = item.enabled;
        s.checked = item.checked;
        continue;
      }
      case MainAction::kSelectSeason:
        s.allowed = s.enabled = true;
        if (data_.SeasonOpen()) s.checked = c.arg == CurInfo.anmval;
        continue;
      default: break;
    }
    // A kNone row keeps the state the constructor gave it.
    if (c.gate == Gate::kNone) continue;
    const int flag = GateSet(c.gate, f) ? 1 : 0;
    if (c.kind == CmdKind::kToolButton) EnableToolButton(c.name, flag);
    else EnableMenuItem(c.name, flag);
  }
  EnableRegisterItems(data_.RegisterOpen());
  SetDataStatusText(DataStatusLine(data_));
  RefreshMessage();
  view().ShowState();
  // A club or data folder switched to is what the next start opens, however
  // this run ends.
  StoreDataPlace();
}

void TMainForm::RefreshMessage() { xMyMsgUpdate(); }

// The open member file is closed before the club number changes in Konfig and the club is
// reopened.
void TMainForm::SelectClub(std::int32_t n) {
  data_.CloseMemberFile();
  Konfig.ClubNr = n;
  data_.ReopenLastClub();
  UpdateMenus();
}

// Only numbers up to RegisterLen - 1 are deleted. If club 3 is open and club 5 is deleted, club 3
// is read and its member file opened again. If club 3 itself is deleted, no club stays chosen.
// Konfig.ClubNr follows the chosen club even when n is out of range.
void TMainForm::DeleteClub(std::int32_t n) {
  if (n <= data_.RegisterLen() - 1) {
    const std::int32_t current = InfoState[state::kRecNr];
    data_.CloseMemberFile();
    data_.ClubDelete(n);
    if (current != 0 && current != n) {
      InfoState[state::kRecNr] = current;
      data_.ReadClub(current);
      data_.OpenMemberFile();
    } else {
      InfoState[state::kRecNr] = 0;
    }
  }
  Konfig.ClubNr = InfoState[state::kRecNr];
  UpdateMenus();
}

// Choosing the season already open does nothing. The competition files are closed before anmval
// changes, so they close under the old season.
void TMainForm::SelectSeason(std::int32_t n) {
  if (n == CurInfo.anmval) return;
  data_.CloseCompetitionFiles();
  CurInfo.anmval = static_cast<std::int16_t>(n);
  data_.OpenCompetitionFiles(true);
  UpdateMenus();
}

// Flag 0 allows the command, and any other value disallows it. An unknown name is ignored. A
// command is enabled only if it is allowed and its handler is found.
void TMainForm::EnableMenuItem(std::string_view item, int flag) {
  const int i = MainCommandIndex(item);
  if (i < 0) return;
  states_[i].allowed = flag == 0;
  states_[i].enabled = states_[i].allowed && Built(MainCommands()[i]);
}

void TMainForm::EnableToolButton(std::string_view button, int flag) { EnableMenuItem(button, flag); }

// The walk climbs at most 8 levels. A parent name that is not found gives -1, which ends the walk
// as reachable.
bool TMainForm::Reachable(int i) const {
  // The item and every menu above it must be enabled.
  for (int depth = 0; i >= 0 && depth < 8; ++depth) {
    if (!states_[i].enabled) return false;
    i = MainCommandIndex(MainCommands()[i].parent);
  }
  return true;
}

// A command with an unknown name, or one under a disabled menu, is ignored. A season choice
// refreshes the message even when SelectSeason returned early.
void TMainForm::Command(std::string_view name) {
  const int i = MainCommandIndex(name);
  if (i < 0 || !Reachable(i)) return;
  const MainCommand& c = MainCommands()[i];
  switch (c.action) {
    case MainAction::kSelectClub: SelectClub(c.arg); break;
    case MainAction::kSelectSeason:
      SelectSeason(c.arg);
      RefreshMessage();
      break;
    case MainAction::kDeleteClub: DeleteClub(c.arg); break;
    case MainAction::kClose: closeExecute(); break;
    case MainAction::kHandler:
      if (const MainHandler run = FindMainHandler(c.handler)) {
        {
          // The jobs a command prints are one command of the print engine.
          const PrintCommand jobs;
          run(*this);
        }
        if (c.end == MainEnd::kUpdateMenus) UpdateMenus();
        else if (c.end == MainEnd::kRefreshMessage) RefreshMessage();
      }
      break;
    case MainAction::kNone: break;
  }
}

// Both files are closed before the base class changes the data folder. Only the register is opened
// again, so no member file stays open after a folder change.
void TMainForm::buttonDataLibClick() {
  data_.CloseMemberFile();
  data_.CloseRegister();
  RefreshMessage();
  TVorpMainForm::buttonDataLibClick();
  data_.OpenRegister();
  UpdateMenus();
}

void TMainForm::infobuttonClick() {
  TVorpMainForm::infobuttonClick();
  MsgBuf.assign(RecordSizesLine());
  RefreshMessage();
}

// An unknown name gets a shared state that is neither enabled nor allowed and has an empty
// caption.
const CommandState& TMainForm::State(std::string_view name) const {
  static const CommandState none{false, false, {}, false};
  const int i = MainCommandIndex(name);
  return i < 0 ? none : states_[i];
}

}  // namespace medl
