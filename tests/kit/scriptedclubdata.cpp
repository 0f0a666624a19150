/*
 * Plays the club data layer over an in-memory ScriptedClubFiles, where club n lives in
 * files_.clubs[n - 1] and a deleted club keeps its slot with used false. Opening runs in order:
 * register, then club record (ReadClub copies it into CurInfo), then member file, then the current
 * season's competition files. Closing runs back the other way, and CloseMemberFile and
 * ClubListMenus copy CurInfo back into the current club's slot. InfoState[state::kRecNr] names the
 * current club, and the layer updates Konfig.ClubNr, the kChanged flags and the status messages as
 * it goes. Every overridden operation except the two counts logs its name in calls before any
 * check, so a call that does nothing is still logged.
 */
#include "kit/scriptedclubdata.h"

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"

namespace medl {

// With no files given, the layer uses its own empty files, so OpenRegister finds no register.
ScriptedClubData::ScriptedClubData() : files_(own_files_) {}
ScriptedClubData::ScriptedClubData(ScriptedClubFiles& files) : files_(files) {}

ScriptedClub* ScriptedClubData::Club(std::int32_t n) {
  // Any number outside 1 to the slot count gives nullptr, whether or not the slot is used.
  if (n < 1 || n > static_cast<std::int32_t>(files_.clubs.size())) return nullptr;
  return &files_.clubs[n - 1];
}

void ScriptedClubData::CountRegister() {
  // With three slots, one of them deleted, register_len_ is 4 and register_used_ is 2; with no
  // register both are 0.
  register_len_ = files_.register_exists ? static_cast<std::int32_t>(files_.clubs.size()) + 1 : 0;
  register_used_ = 0;
  if (files_.register_exists)
    for (const ScriptedClub& c : files_.clubs) register_used_ += c.used ? 1 : 0;
}

void ScriptedClubData::InitRecords() {
  calls.push_back("InitRecords");
  Konfig.DataDir = Konfig.AppDataDir[AppNr];
  InfoState = {};
  MedlState = {};
  AnmState = {};
  LagState = {};
}

void ScriptedClubData::DoneRecords() {
  calls.push_back("DoneRecords");
  Konfig.AppDataDir[AppNr] = Konfig.DataDir;
}

void ScriptedClubData::OpenRegister() {
  calls.push_back("OpenRegister");
  CountRegister();
  register_open_ = files_.register_exists;
  MsgNr(register_open_ ? kMsgFilesOpen : kMsgNoDataFiles);
  InfoState[state::kChanged] = 1;
  ClearInfoRec();
}

void ScriptedClubData::CloseRegister() {
  calls.push_back("CloseRegister");
  if (!register_open_) return;
  MsgNr(kMsgFilesClosed);
  register_open_ = false;
}

void ScriptedClubData::ReopenLastClub() {
  calls.push_back("ReopenLastClub");
  const std::int32_t n = Konfig.ClubNr;
  // The last club is reopened only when the register is open and the number is within
  // register_len_; otherwise Konfig.ClubNr is set to 0.
  if (n > 0 && n <= register_len_ && register_open_) ClubOpen(n);
  else Konfig.ClubNr = 0;
}

void ScriptedClubData::ClubOpen(std::int32_t n) {
  if (!register_open_) {
    Konfig.ClubNr = 0;
    return;
  }
  // The previous club's CurInfo is written back to its own slot before ReadClub overwrites
  // CurInfo.
  if (medl_open_) CloseMemberFile();
  ReadClub(n);
  ScriptedClub* club = Club(n);
  InfoState[state::kRecNr] = club && club->used ? n : 0;
  OpenMemberFile();
}

void ScriptedClubData::ReadClub(std::int32_t n) {
  calls.push_back("ReadClub " + std::to_string(n));
  CountRegister();
  // n < register_len_ keeps n within the existing slots; a missing or deleted club leaves CurInfo
  // and the record number unchanged.
  ScriptedClub* club = n < register_len_ ? Club(n) : nullptr;
  if (!club || !club->used) return;
  CurInfo.Klubb = club->name;
  CurInfo.anmval = club->season;
  SavedInfo = CurInfo;
  InfoState[state::kRecNr] = n;
}

void ScriptedClubData::OpenMemberFile() {
  calls.push_back("OpenMemberFile");
  const std::int32_t n = InfoState[state::kRecNr];
  // With no register or no current club, nothing is opened and MedlState is not marked changed.
  if (!register_open_ || n == 0) return;
  ScriptedClub* club = Club(n);
  medl_open_ = club && club->used;
  Konfig.ClubNr = medl_open_ ? n : 0;
  if (medl_open_) OpenCompetitionFiles(false);
  MedlState[state::kChanged] = 1;
}

void ScriptedClubData::WriteBack(std::int32_t n) {
  if (ScriptedClub* club = Club(n); club && club->used) {
    club->name = CurInfo.Klubb.str();
    club->season = CurInfo.anmval;
  }
}

void ScriptedClubData::CloseMemberFile() {
  calls.push_back("CloseMemberFile");
  if (!medl_open_) return;
  // The write-back must run before medl_open_ is cleared; the competition files close with the
  // member file.
  WriteBack(InfoState[state::kRecNr]);
  medl_open_ = false;
  CloseCompetitionFiles();
}

void ScriptedClubData::ClubDelete(std::int32_t n) {
  calls.push_back("ClubDelete " + std::to_string(n));
  // Refused while a member file is open; n must name an existing slot.
  if (!register_open_ || medl_open_ || n <= 0 || n >= register_len_) return;
  InfoState[state::kRecNr] = n;
  ScriptedClub* club = Club(n);
  if (!club || !club->used) return;
  CurInfo.Klubb = club->name;
  if (MsgTxt(kMsgQuestion, "RORovaVir: " + club->name + " raderas ") != id::kYes) return;
  // Pads to two digits, so 7 gives "07" and 12 gives "12".
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  const std::string nn = two(n);
  // For club 3 with seasons 1 and 2, the status reads "Medl03" "Anm0103" "Lag0103" "Anm0203"
  // "Lag0203", each followed by a space.
  std::string removed = "\"Medl" + nn + "\" ";
  for (const auto& [season, count] : club->seasons) {
    (void)count;
    removed += "\"Anm" + two(season) + nn + "\" \"Lag" + two(season) + nn + "\" ";
  }
  *club = ScriptedClub{};
  // The slot is reset and marked unused rather than erased, so the later clubs keep their numbers.
  club->used = false;
  CountRegister();
  MsgBuf = removed;
  MsgNr(kMsgStatusLine);
  InfoState[state::kRecNr] = 0;
  InfoState[state::kChanged] = 1;
}

bool ScriptedClubData::ClubStore(bool isNew, std::int32_t& n) {
  calls.push_back(isNew ? "ClubStore new" : "ClubStore " + std::to_string(n));
  if (!register_open_) return false;
  if (isNew) {
    CountRegister();
    // Deleted slots do not count toward kMaxClubs.
    if (register_used_ >= kMaxClubs) {
      MsgTxtAnsi(kMsgStatusLine, W("Max antal föreningar uppnått!"));
      return false;
    }
    n = 0;
    // The first deleted slot is reused: with slots used, deleted, used, the new club becomes 2.
    // With no deleted slot, one is appended.
    for (std::size_t i = 0; i < files_.clubs.size() && n == 0; ++i)
      if (!files_.clubs[i].used) n = static_cast<std::int32_t>(i) + 1;
    if (n == 0) {
      files_.clubs.emplace_back();
      n = static_cast<std::int32_t>(files_.clubs.size());
    }
    *Club(n) = ScriptedClub{};
  } else if (ScriptedClub* club = Club(n); !club || !club->used) {
    return false;
  }
  InfoState[state::kRecNr] = n;
  WriteBack(n);
  CountRegister();
  SavedInfo = CurInfo;
  return true;
}

void ScriptedClubData::CreateMemberFile() {
  calls.push_back("CreateMemberFile");
  ScriptedClub* club = Club(InfoState[state::kRecNr]);
  if (!register_open_ || !club || !club->used) return;
  if (medl_open_) CloseMemberFile();
  // Empties the member file and forgets every season, so on reopening any positive current season
  // is set to 0.
  club->members = 0;
  club->seasons.clear();
  OpenMemberFile();
}

void ScriptedClubData::OpenCompetitionFiles(bool create) {
  calls.push_back(create ? "OpenCompetitionFiles(create)" : "OpenCompetitionFiles");
  const int season = CurInfo.anmval;
  if (season <= 0) return;
  ScriptedClub* club = Club(InfoState[state::kRecNr]);
  season_open_ = club && club->seasons.count(season) > 0;
  // With create, a missing season is added with 0 competitions; without create, it stays closed.
  if (create && !season_open_ && club) {
    club->seasons[season] = 0;
    season_open_ = true;
  }
  AnmState[state::kChanged] = 1;
  LagState[state::kChanged] = 1;
  if (!season_open_) CurInfo.anmval = 0;
}

void ScriptedClubData::CloseCompetitionFiles() {
  calls.push_back("CloseCompetitionFiles");
  season_open_ = false;
}

ClubMenu ScriptedClubData::ClubListMenus() {
  calls.push_back("ClubListMenus");
  ClubMenu menu;
  std::int32_t c = InfoState[state::kRecNr];
  if (!register_open_) {
    // Without a register, every entry reads "vakant" with both flags false, and the record number
    // is left as it was.
    for (ClubMenuItem& item : menu) item = {"vakant", false, false};
    return menu;
  }
  CountRegister();
  if (c != 0) WriteBack(c);
  for (int i = 0; i < kMaxClubs; ++i) {
    // Entries past the last slot read "vakant", and deleted slots read "raderad".
    const ScriptedClub* club = i + 1 <= register_len_ - 1 ? Club(i + 1) : nullptr;
    if (!club) menu[i] = {"vakant", false, false};
    else if (club->used) menu[i] = {club->name, true, false};
    else menu[i] = {"raderad", false, false};
    menu[i].checked = i + 1 == c;
  }
  if (c != 0) {
    ScriptedClub* club = Club(c);
    // A deleted current club is dropped from the record number only after the menu is built, so
    // its entry can still be checked.
    if (!club || !club->used) c = 0;
  }
  InfoState[state::kRecNr] = c;
  return menu;
}

void ScriptedClubData::CreateNewFiles(WindowHandle) {
  calls.push_back("CreateNewFiles");
  // An open register is left alone; otherwise any held clubs are discarded and an empty register
  // is opened.
  if (register_open_) return;
  files_.register_exists = true;
  files_.clubs.clear();
  OpenRegister();
}

void ScriptedClubData::BackupCopy(WindowHandle) { calls.push_back("BackupCopy"); }
void ScriptedClubData::IndexBuild(WindowHandle) { calls.push_back("IndexBuild"); }

void ScriptedClubData::CreateMedlFiles(WindowHandle) {
  calls.push_back("CreateMedlFiles");
  ScriptedClub* club = medl_open_ ? Club(InfoState[state::kRecNr]) : nullptr;
  // Needs an open member file that has members; only a Yes answer zeroes the count, and the
  // seasons stay.
  if (!club || club->members == 0) return;
  if (MsgTxtAnsi(kMsgCarefulQuestion, W("Alla medlemsdata, inkl. anmälda medlemmar, kommer att raderas Ok!")) ==
      id::kYes)
    club->members = 0;
}

std::int32_t ScriptedClubData::MemberCount() const {
  const std::int32_t n = InfoState[state::kRecNr];
  if (!medl_open_ || n < 1 || n > static_cast<std::int32_t>(files_.clubs.size())) return 0;
  return files_.clubs[n - 1].members;
}

std::int32_t ScriptedClubData::CompetitionCount() const {
  const std::int32_t n = InfoState[state::kRecNr];
  if (!season_open_ || n < 1 || n > static_cast<std::int32_t>(files_.clubs.size())) return 0;
  const auto& seasons = files_.clubs[n - 1].seasons;
  // Only the current season counts; a season with no entry gives 0.
  const auto it = seasons.find(CurInfo.anmval);
  return it == seasons.end() ? 0 : it->second;
}

}  // namespace medl
