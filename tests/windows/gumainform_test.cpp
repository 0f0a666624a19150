/*
 * Drives TMainForm's logic over a scripted data layer that logs each call by name, a scripted
 * register that lives across starts, and a fake view. Start and Stop play one process run each; a
 * reset without FormDestroy plays a kill. Between runs the process globals are reset while files_
 * and the configuration file under the temporary folder remain. The tests compare the exact order
 * of data-layer calls, the status text, the menu states (allowed, enabled, checked, caption) and
 * what the stored configuration holds.
 */
#include "windows/gumainform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "forms/bases/eregform.h"
#include "forms/dialogs/about32.h"
#include "forms/dialogs/aboutx32.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/egiro.h"
#include "forms/labels/egiroreg32.h"
#include "forms/settings/ekonfig32.h"
#include "isam/filer.h"
#include "kit/faultfileops.h"
#include "kit/processtest.h"
#include "kit/scriptedclubdata.h"
#include "kit/testservices.h"
#include "model/gubuffers.h"
#include "support/fakemainview.h"
#include "support/testsupport.h"
#include "windows/guinfoform.h"
#include "windowevents.h"

namespace medl {
namespace {

using Calls = std::vector<std::string>;

// Fixture for one or more simulated runs of the program. files_ persists across Start and Stop the
// way files on disk would, while view_, data_ and form_ are made anew at each Start.
class MainWindowLogicTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    // Reset first so globals left behind by an earlier test cannot leak into this one.
    ResetProcess();
    SetUserFolders(dir_.path() + "/config", dir_.path() + "/docs");
    SetRandom(&random_);
  }
  void TearDown() override {
    // form_ is null after Stop or a simulated kill, so FormDestroy only runs for a form still
    // alive.
    if (form_) form_->FormDestroy();
    form_.reset();
    SetRandom(nullptr);
    SetUserFolders("", "");
    ResetProcess();
  }
  // Everything a new process starts without.
  static void ResetProcess() {
    ResetProcessState();
    // The window scale returns to 100 percent, as at a first start.
    FormScale = 100;
  }

  // Each start builds a new view and data layer over the same files_. This lets a second start see
  // the register and seasons a first run left.
  void Start() {
    view_ = std::make_unique<test::FakeMainView>();
    data_ = std::make_unique<ScriptedClubData>(files_);
    form_ = std::make_unique<TMainForm>(*view_, *data_);
    form_->FormCreate();
  }
  // Destroy first, so the data layer logs its closing calls and the configuration is written. Then
  // release the form and reset as a process end would.
  void Stop() {
    form_->FormDestroy();
    form_.reset();
    ResetProcess();
  }
  // The calls the data layer got while act ran.
  template <class Act>
  Calls CallsOf(Act act) {
    data_->calls.clear();
    act();
    return data_->calls;
  }
  void Register(std::vector<ScriptedClub> clubs) {
    files_.register_exists = true;
    files_.clubs = std::move(clubs);
  }
  std::string Status() const { return form_->DataStatusText(); }
  bool Allowed(const char* name) const { return form_->State(name).allowed; }
  bool Enabled(const char* name) const { return form_->State(name).enabled; }
  // The commands the open files allow, among those a flag decides.
  std::set<std::string> AllowedGated() const {
    std::set<std::string> names;
    for (const MainCommand& c : MainCommands())
      if (c.gate != Gate::kNone && form_->State(c.name).allowed) names.insert(c.name);
    return names;
  }
  // A missing configuration file, or one of the wrong size, yields a default KonfigRec. Checks
  // against it then fail on zero values instead of crashing.
  KonfigRec StoredKonfig() const {
    const std::string bytes = test::ReadFile(dir_.path() + "/config/Vorp/Vorp.P64");
    if (bytes.size() != kKonfigFileSize) return {};
    return KonfigRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  }

  test::TempDir dir_;
  ::medl::test::KeptWorkingDirectory kept_cwd_;  // the working folder put back
  ScopedTestServices services_;
  ScriptedRandom random_;
  ScriptedClubFiles files_;
  std::unique_ptr<test::FakeMainView> view_;
  std::unique_ptr<ScriptedClubData> data_;
  std::unique_ptr<TMainForm> form_;
};

// seasons maps a season number to a count. In MembersSeasonAndCompetitionsDecideTheFlags, a count
// of 0 opens the season without the competition flag, and a count of 2 allows it.
ScriptedClub Club(const std::string& name, int members, int season, std::map<int, std::int32_t> seasons = {}) {
  ScriptedClub c;
  c.name = W(name);
  c.members = members;
  c.season = static_cast<std::int16_t>(season);
  c.seasons = std::move(seasons);
  return c;
}

// The first run chooses club 1 and Stop stores it as AppClubNr. The second run's FormCreate must
// reopen that club with its season 2.
TEST_F(MainWindowLogicTest, StartAndStopRunOnceInOrderAndTheClubAndSeasonComeBack) {
  Register({Club("Alfa OK", 4, 2, {{2, 1}})});
  Start();
  form_->Command("v00");
  ASSERT_EQ(Status(), W("Klubb: Alfa OK Säsong:  2"));
  Stop();
  EXPECT_EQ(StoredKonfig().AppClubNr[kThisAppNr], 1);

  Start();
  // The start order: records, register, the last club and its files, then the club menus.
  EXPECT_EQ(data_->calls, (Calls{"InitRecords", "OpenRegister", "ReopenLastClub", "ReadClub 1", "OpenMemberFile",
                                 "OpenCompetitionFiles", "ClubListMenus"}));
  // A second FormCreate logs nothing, so the start runs only once.
  EXPECT_EQ(CallsOf([&] { form_->FormCreate(); }), Calls{});
  EXPECT_EQ(Status(), W("Klubb: Alfa OK Säsong:  2"));
  EXPECT_TRUE(form_->State("s02").checked);
  EXPECT_TRUE(form_->State("v00").checked);
  EXPECT_EQ(AppName, "KalpEx64");
  EXPECT_EQ(form_->Caption().rfind("KalpEx64.2024 2500426", 0), 0u);
  EXPECT_EQ(view_->layout_scales.size(), 1u);

  EXPECT_EQ(CallsOf([&] { form_->FormDestroy(); }),
            (Calls{"CloseMemberFile", "CloseCompetitionFiles", "CloseRegister", "DoneRecords"}));
  // A second FormDestroy logs nothing, so the shutdown runs only once and leaves no owner window
  // pushed.
  EXPECT_EQ(CallsOf([&] { form_->FormDestroy(); }), Calls{});
  EXPECT_EQ(OwnerDepth(), 0);
}

// The program killed after each change of the club, the season and the
// data folder (it never comes to its end) starts again in the club and
// season it was in: the configuration is written when the club or the data
// folder changes, once for each change and at no other command.
TEST_F(MainWindowLogicTest, AfterAKillTheNextStartOpensTheClubAndSeasonLastChosen) {
  // Each case changes one thing in the second run and then kills it. The third run must show the
  // case's status and data folder. writes is the number of configuration writes the change alone
  // must cause, counted by renames.
  Register({Club("Alfa OK", 4, 2, {{2, 1}}), Club("Beta SK", 3, 1, {{1, 0}})});
  const std::string other = dir_.path() + "/annan";
  const struct {
    const char* what;
    std::function<void(TMainForm&)> change;
    int writes;  // of the configuration
    std::string status;
    std::string data_dir;  // "" the start's
  } cases[] = {
      {"a club chosen", [](TMainForm& f) { f.Command("v01"); }, 1, W("Klubb: Beta SK Säsong:  1"), ""},
      {"a season chosen", [](TMainForm& f) { f.Command("s03"); }, 0, W("Klubb: Alfa OK Säsong:  3"), ""},
      {"the same club again", [](TMainForm& f) { f.Command("v00"); }, 0, W("Klubb: Alfa OK Säsong:  2"), ""},
      {"the open club deleted", [this](TMainForm& f) {
         services_.boxes.answers = {id::kYes};
         f.Command("r00");
       }, 1, W("<förening ej vald/inmatad>"), ""},
      {"another data folder", [&](TMainForm& f) {
         services_.folders.answers = {other};
         f.BaseCommandChosen("buttonDataLib");
       }, 1, W("Klubb: Alfa OK Säsong:  2"), other},
  };
  // The other folder has to exist before the folder dialog answers with it.
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The register is made again for every case because an earlier case may have deleted the open
    // club.
    Register({Club("Alfa OK", 4, 2, {{2, 1}}), Club("Beta SK", 3, 1, {{1, 0}})});
    // With the configuration removed, the first run alone writes the state the change starts from.
    std::filesystem::remove_all(dir_.path() + "/config");
    Start();
    form_->Command("v00");  // as the user left it last time
    Stop();
    Start();
    ASSERT_EQ(Status(), W("Klubb: Alfa OK Säsong:  2"));
    // The count covers only the change, not the starts and stops around it.
    FaultFileOps counting;
    SetFileOps(&counting);
    c.change(*form_);
    SetFileOps(nullptr);
    EXPECT_EQ(counting.Calls(FaultFileOps::kRename), c.writes);
    // The form is dropped without FormDestroy, so nothing written at a normal end is written.
    form_.reset();  // killed
    ResetProcess();
    Start();
    EXPECT_EQ(Status(), c.status);
    // An empty data_dir means the start's folder under docs/Vorp/data.
    EXPECT_EQ(Konfig.DataDir.str(), c.data_dir.empty() ? dir_.path() + "/docs/Vorp/data" : c.data_dir);
    Stop();
  }
}

// A form never created and then destroyed must log no data call and must not write a configuration
// file.
TEST_F(MainWindowLogicTest, ShutDownWithoutStartTouchesNothing) {
  view_ = std::make_unique<test::FakeMainView>();
  data_ = std::make_unique<ScriptedClubData>(files_);
  form_ = std::make_unique<TMainForm>(*view_, *data_);
  form_->FormDestroy();
  EXPECT_TRUE(data_->calls.empty());
  EXPECT_FALSE(test::Exists(dir_.path() + "/config/Vorp/Vorp.P64"));
}

// With no register in the data folder, no flag allows anything. Every club slot shows "vakant" and
// is disabled, while quitting and "skapanya1" remain.
TEST_F(MainWindowLogicTest, EmptyDataFolderDisablesEveryDataCommand) {
  Start();
  EXPECT_EQ(Status(), "<datafiler saknas>");
  EXPECT_EQ(form_->History()[0], "Datafiler saknas/ ej i aktuellt bibliotek");
  EXPECT_EQ(AllowedGated(), std::set<std::string>{});
  for (const MainCommand& c : MainCommands()) {
    if (c.gate == Gate::kNone) continue;
    EXPECT_FALSE(Enabled(c.name)) << c.name;
  }
  for (const char* club : {"v00", "v07", "r00", "r07"}) {
    EXPECT_EQ(form_->State(club).caption, "vakant");
    EXPECT_FALSE(Enabled(club));
  }
  EXPECT_FALSE(form_->BaseState("xregister1").enabled);
  EXPECT_TRUE(Enabled("avsluta1"));
  EXPECT_TRUE(Allowed("skapanya1"));
  EXPECT_TRUE(form_->BaseState("quitbutton").enabled);
}

TEST_F(MainWindowLogicTest, RegisterWithoutAClubAllowsOnlyTheRegisterCommands) {
  // A slot with used false is a deleted club and shows "raderad". A club with no members still
  // appears and can be chosen.
  ScriptedClub deleted;
  deleted.used = false;
  Register({Club("Alfa OK", 4, 1), deleted, Club("Järfälla OK", 0, 1)});
  Start();
  EXPECT_EQ(Status(), W("<förening ej vald/inmatad>"));
  // Without an open club, only the gated commands that choose, create, import or copy the register
  // are allowed.
  EXPECT_EQ(AllowedGated(), (std::set<std::string>{"select", "new", "importera1", "importera", "tbKopiera"}));
  EXPECT_TRUE(form_->BaseState("xregister1").allowed);
  EXPECT_TRUE(form_->BaseState("plusgiroMenu").allowed);
  const std::pair<const char*, std::string> captions[] = {
      {"v00", "Alfa OK"}, {"v01", "raderad"}, {"v02", W("Järfälla OK")}, {"v03", "vakant"}, {"r02", W("Järfälla OK")}};
  for (const auto& [item, caption] : captions) {
    EXPECT_EQ(form_->State(item).caption, caption) << item;
    // A slot is enabled unless its caption marks it deleted or vacant. No slot is checked because
    // no club is open.
    EXPECT_EQ(Enabled(item), caption != "raderad" && caption != "vakant") << item;
    EXPECT_FALSE(form_->State(item).checked) << item;
  }
}

TEST_F(MainWindowLogicTest, MembersSeasonAndCompetitionsDecideTheFlags) {
  // nmc needs members. ns needs members and an open season. nt needs competitions in the season,
  // with or without members. The last row shows this: 0 members and season 3 with 2 competitions
  // give nmc false, ns false, nt true.
  struct Case {
    int members;
    std::map<int, std::int32_t> seasons;  // season 3 is the club's season
    std::string status;
    bool nmc, ns, nt;  // allowed by the flag
  } cases[] = {
      {0, {}, W("Klubb: Alfa OK Säsong: <ej vald/använt> <inga medlemmar inmatade>"), false, false, false},
      {5, {}, W("Klubb: Alfa OK Säsong: <ej vald/använt>"), true, false, false},
      {5, {{3, 0}}, W("Klubb: Alfa OK Säsong:  3"), true, true, false},
      {5, {{3, 2}}, W("Klubb: Alfa OK Säsong:  3"), true, true, true},
      {0, {{3, 2}}, W("Klubb: Alfa OK Säsong:  3 <inga medlemmar inmatade>"), false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Register({Club("Alfa OK", c.members, 3, c.seasons)});
    Start();
    form_->Command("v00");
    EXPECT_EQ(Status(), c.status);
    for (const MainCommand& m : MainCommands()) {
      bool expected = true;
      switch (m.gate) {
        // These three gates are allowed in every row once a club is open.
        case Gate::kNB: case Gate::kNM: case Gate::kNC: expected = true; break;
        case Gate::kNMC: expected = c.nmc; break;
        case Gate::kNS: expected = c.ns; break;
        case Gate::kNT: expected = c.nt; break;
        case Gate::kDisabled: expected = false; break;
        // Ungated commands are not checked here.
        case Gate::kNone: continue;
      }
      EXPECT_EQ(Allowed(m.name), expected) << m.name;
    }
    Stop();
  }
}

// Season 3 is not among Alfa's seasons, so choosing it opens its files with create and adds season
// 3 to the register.
TEST_F(MainWindowLogicTest, ChoosingSeasonThreeCreatesItsFilesAndChecksItsItem) {
  Register({Club("Alfa OK", 5, 1), Club("Beta SK", 2, 1)});
  Start();
  form_->Command("v00");
  ASSERT_EQ(Status(), W("Klubb: Alfa OK Säsong: <ej vald/använt>"));
  const Calls calls = CallsOf([&] { form_->Command("s03"); });
  EXPECT_EQ(calls, (Calls{"CloseCompetitionFiles", "OpenCompetitionFiles(create)", "ClubListMenus"}));
  EXPECT_EQ(files_.clubs[0].seasons.count(3), 1u);
  EXPECT_EQ(Status(), W("Klubb: Alfa OK Säsong:  3"));
  EXPECT_TRUE(form_->State("s03").checked);
  EXPECT_FALSE(form_->State("s01").checked);
  // Choosing the open season again logs nothing.
  EXPECT_EQ(CallsOf([&] { form_->Command("s03"); }), Calls{});  // already the season

  // A club without an open season leaves the check marks as they were.
  form_->Command("v01");
  // Beta has no season 3, so no season opens and the s03 check stays from before. The club check
  // moves to v01.
  EXPECT_EQ(Status(), W("Klubb: Beta SK Säsong: <ej vald/använt>"));
  EXPECT_TRUE(form_->State("s03").checked);
  EXPECT_TRUE(form_->State("v01").checked);
  EXPECT_FALSE(form_->State("v00").checked);

  // Season 10 is the item "0".
  form_->Command("s0");
  // Item "s0" stands for season 10. The status pads the season to two places: " 3" for season 3,
  // "10" here.
  EXPECT_EQ(Status(), W("Klubb: Beta SK Säsong: 10"));
  EXPECT_TRUE(form_->State("s0").checked);
  EXPECT_FALSE(form_->State("s03").checked);
}

// Answering No to deleting the open club keeps the club in the register but leaves it closed.
// ClubNr becomes 0 and v00 is unchecked.
TEST_F(MainWindowLogicTest, DecliningToDeleteTheOpenClubLeavesNoClubOpen) {
  Register({Club("Alfa OK", 5, 1), Club("Beta SK", 2, 1)});
  Start();
  form_->Command("v00");
  services_.boxes.answers = {id::kNo};
  form_->Command("r00");
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, "RORovaVir: Alfa OK raderas ");
  EXPECT_EQ(Status(), W("<förening ej vald/inmatad>"));
  EXPECT_EQ(Konfig.ClubNr, 0);
  EXPECT_TRUE(files_.clubs[0].used);
  EXPECT_FALSE(form_->State("v00").checked);
}

// Deleting club 2 while club 1 is open keeps club 1 and its season. Slot 2 turns "raderad" and its
// delete item is disabled.
TEST_F(MainWindowLogicTest, DeletingAnotherClubKeepsTheOpenOne) {
  Register({Club("Alfa OK", 5, 2, {{2, 1}}), Club("Beta SK", 2, 1, {{1, 0}, {4, 3}})});
  Start();
  form_->Command("v00");
  services_.boxes.answers = {id::kYes};
  form_->Command("r01");
  EXPECT_EQ(services_.boxes.shown.at(0).text, "RORovaVir: Beta SK raderas ");
  EXPECT_FALSE(files_.clubs[1].used);
  EXPECT_EQ(Status(), W("Klubb: Alfa OK Säsong:  2"));
  EXPECT_EQ(Konfig.ClubNr, 1);
  EXPECT_TRUE(form_->State("v00").checked);
  EXPECT_EQ(form_->State("v01").caption, "raderad");
  EXPECT_FALSE(Enabled("r01"));
  // The history lists the removed files. Competition names carry the season and then the club in
  // two digits each, here club 2's seasons 1 and 4.
  EXPECT_EQ(form_->History()[0], "\"Medl02\" \"Anm0102\" \"Lag0102\" \"Anm0402\" \"Lag0402\" ");
  // A club number beyond the register deletes nothing.
  EXPECT_EQ(CallsOf([&] { form_->DeleteClub(5); }), Calls{"ClubListMenus"});
}

// A vacant slot and a delete item that is off reach no data call. avsluta1 closes the view exactly
// once.
TEST_F(MainWindowLogicTest, CommandsThatAreDisabledOrNotBuiltDoNothing) {
  Register({Club("Alfa OK", 5, 1)});
  Start();
  EXPECT_EQ(CallsOf([&] { form_->Command("v05"); }), Calls{});  // "vakant"
  EXPECT_EQ(CallsOf([&] { form_->Command("r00"); }), Calls{});  // no club open: "&radera" is off
  EXPECT_EQ(view_->closes, 0);
  form_->Command("avsluta1");
  EXPECT_EQ(view_->closes, 1);
}

// The settings dialog changes the print environment in memory only. The name reaches the
// configuration file when Stop writes it.
TEST_F(MainWindowLogicTest, TheKonfigButtonOpensTheSettingsOverTheOpenClub) {
  Register({Club("Alfa OK", 5, 1)});
  Start();
  ScopedViewScript<TEKonfigDlg> user([](TEKonfigDlg& d) {
    d.report.name = W("Klubbens lista");
    d.OkClick();
  });
  EXPECT_EQ(CallsOf([&] { form_->BaseCommandChosen("buttonKonfig"); }), Calls{});  // no file is touched
  EXPECT_EQ(user.shown, 1u);
  EXPECT_EQ(form_->PrEnvText(), W("Klubbens lista"));
  Stop();
  EXPECT_EQ(StoredKonfig().PrEnvName[0].str(), W("Klubbens lista"));
}

// Without a register, or with an empty one, "skapanya1" creates the files without a question box
// and leaves no club open.
TEST_F(MainWindowLogicTest, SkapaNyaOnAnEmptyDataFolderCreatesTheRegisterWithoutAsking) {
  Start();
  ASSERT_TRUE(Enabled("skapanya1"));
  const Calls calls = CallsOf([&] { form_->Command("skapanya1"); });
  EXPECT_EQ(calls, (Calls{"CloseMemberFile", "CloseRegister", "CreateNewFiles", "OpenRegister", "ClubListMenus"}));
  EXPECT_TRUE(services_.boxes.shown.empty());
  EXPECT_TRUE(files_.register_exists);
  EXPECT_EQ(Status(), W("<förening ej vald/inmatad>"));
  EXPECT_TRUE(Enabled("tbKopiera"));
  // An empty register is made again without a question too.
  EXPECT_EQ(CallsOf([&] { form_->Command("skapanya1"); }).at(2), "CreateNewFiles");
  EXPECT_TRUE(services_.boxes.shown.empty());
}

// The first question is answered No, so only the menus refresh and the club stays. The box
// defaults to its second button. The second run of the command takes the Yes and empties the
// register.
TEST_F(MainWindowLogicTest, SkapaNyaOverARegisterWithClubsAsksFirst) {
  Register({Club("Alfa OK", 5, 1)});
  Start();
  form_->Command("v00");
  services_.boxes.answers = {id::kNo, id::kYes};
  EXPECT_EQ(CallsOf([&] { form_->Command("skapanya1"); }), Calls{"ClubListMenus"});
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, W("\"MedlVorp.DAT\" har 1 förening. \"skapa nya\" flyttar filerna till "
                                             "\"undan1\" i databiblioteket och gör ett tomt register. OK?"));
  EXPECT_EQ(services_.boxes.shown[0].caption, "??");
  EXPECT_EQ(services_.boxes.shown[0].flags & mb::kDefButton2, mb::kDefButton2);
  EXPECT_EQ(files_.clubs.size(), 1u);
  EXPECT_EQ(Status(), W("Klubb: Alfa OK Säsong: <ej vald/använt>"));

  form_->Command("skapanya1");
  EXPECT_TRUE(files_.clubs.empty());
  EXPECT_EQ(Status(), W("<förening ej vald/inmatad>"));
}

// The first answer No leaves all 5 members. The second run takes Yes, empties the member file and
// so withdraws the command itself.
TEST_F(MainWindowLogicTest, RaderaAllaMedlemmarAsksBeforeTheMemberFileIsEmptied) {
  Register({Club("Alfa OK", 5, 1)});
  Start();
  form_->Command("v00");
  services_.boxes.answers = {id::kNo, id::kYes};
  form_->Command("raderaallamedl");
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(files_.clubs[0].members, 5);
  form_->Command("raderaallamedl");
  EXPECT_EQ(files_.clubs[0].members, 0);
  EXPECT_EQ(Status(), W("Klubb: Alfa OK Säsong: <ej vald/använt> <inga medlemmar inmatade>"));
  EXPECT_FALSE(Allowed("raderaallamedl"));
}

// Without a club, "tbKopiera" can copy but "kopiera1" cannot. After IndexBuild, the message line
// shows the text MsgBuf holds.
TEST_F(MainWindowLogicTest, BackupAndRebuildRunTheirFileCareAndRefreshTheMessageLine) {
  Register({Club("Alfa OK", 5, 1)});
  Start();
  // With the register open and no club, "kopi" is allowed and
  // "säkerhetskopiera" is not.
  EXPECT_TRUE(Enabled("tbKopiera"));
  EXPECT_FALSE(Enabled("kopiera1"));
  EXPECT_EQ(CallsOf([&] { form_->Command("tbKopiera"); }), Calls{"BackupCopy"});
  form_->Command("v00");
  EXPECT_EQ(CallsOf([&] { form_->Command("kopiera1"); }), Calls{"BackupCopy"});
  MsgBuf = "Databas nr.01 kopierad";
  EXPECT_EQ(CallsOf([&] { form_->Command("indexbygg1"); }), Calls{"IndexBuild"});
  EXPECT_EQ(form_->History()[0], "Databas nr.01 kopierad");
}

// Which of the two about boxes shows is not fixed by the test. The sum checks that exactly one
// shows before the sizes line reaches the history.
TEST_F(MainWindowLogicTest, InfoShowsAnAboutBoxThenTheRecordSizes) {
  Start();
  ASSERT_TRUE(form_->BaseState("infobutton").enabled);
  ScopedViewScript<TAboutBox> about([](TAboutBox& box) { box.OKButtonClick(); });
  ScopedViewScript<TAboutBoxX> maker([](TAboutBoxX& box) { box.FormClick(); });
  form_->BaseCommandChosen("infobutton");
  EXPECT_EQ(about.shown + maker.shown, 1u);
  EXPECT_EQ(form_->History()[0], "1=9220 2=1124 3=46611 4=1453 a=1600 b=200 c=200 d= 20");
}

// Only the new folder's register is opened, so no club is open afterwards. The trailing slash of
// the answer is dropped in DataDir.
TEST_F(MainWindowLogicTest, DatadirClosesEverythingAndOpensOnlyTheRegisterOfTheNewFolder) {
  Register({Club("Alfa OK", 5, 2, {{2, 1}})});
  Start();
  form_->Command("v00");
  services_.folders.answers = {dir_.path() + "/annan/"};
  const Calls calls = CallsOf([&] { form_->BaseCommandChosen("buttonDataLib"); });
  EXPECT_EQ(calls, (Calls{"CloseMemberFile", "CloseCompetitionFiles", "CloseRegister", "OpenRegister", "ClubListMenus"}));
  EXPECT_EQ(Konfig.DataDir.str(), dir_.path() + "/annan");
  EXPECT_EQ(Status(), W("<förening ej vald/inmatad>"));
  ASSERT_EQ(services_.folders.asked.size(), 1u);
  EXPECT_EQ(services_.folders.asked[0].owner, form_->Owner());
  // Cancelled: the same folder's register comes back.
  EXPECT_EQ(CallsOf([&] { form_->BaseCommandChosen("buttonDataLib"); }),
            (Calls{"CloseMemberFile", "CloseRegister", "OpenRegister", "ClubListMenus"}));
  EXPECT_EQ(Konfig.DataDir.str(), dir_.path() + "/annan");
}

// The base's "xregister" items through the main window: each opens its
// register over the main window, on its file in the club's data folder.
TEST_F(MainWindowLogicTest, TheXregisterItemsOpenTheirRegistersOverTheMainWindow) {
  Register({Club("Alfa OK", 4, 1)});
  Start();
  ASSERT_EQ(isam::InitIsam(0, 200), 200);  // the scripted data layer starts no engine
  std::vector<std::string> shown;
  // Each register dialog must be owned by the main window and show its caption. Giro forms add
  // their file name and kind to the record.
  ScopedViewScript<TERegFormDlg> user([&](TERegFormDlg& reg) {
    EXPECT_EQ(reg.Owner(), view_->Handle());
    EXPECT_EQ(reg.OwnerCaption(), form_->Caption());
    std::string what = reg.Caption;
    if (const auto* giro = dynamic_cast<const TEGiroRegForm*>(&reg))
      what += " " + GiroFileName(giro->girokd) + " " + std::to_string(static_cast<int>(giro->girokd));
    shown.push_back(what);
  });
  for (const char* item : {"plusgiroMenu", "postgiroMenu", "bankgiroMenu", "etikettMenu"}) {
    EXPECT_TRUE(form_->BaseState(item).enabled) << item;
    form_->BaseCommandChosen(item);
  }
  // Plus- and postgiro share the giroP file with kinds 0 and 1, while bankgiro uses giroB with
  // kind 3.
  EXPECT_EQ(shown, (Calls{"giroregister giroP 0", "giroregister giroP 1", "giroregister giroB 3", "etikettegister"}));
  for (const char* file : {"giroP.DAT", "giroB.DAT", "Etikett.DAT"})
    EXPECT_TRUE(test::Exists(Konfig.DataDir.str() + "/" + file)) << file;
  // Every register file is closed again once its dialog has ended.
  EXPECT_FALSE(GiroFileOpen());
  EXPECT_FALSE(LabelFileOpen());
  // The engine started at the top of the test is reset so later tests start without it.
  isam::ResetEngineForTests();
}

// "new" closes the open club's files, stores the typed club as a new one and gives it a new member
// file. The new club becomes slot v01 and is opened, with no members yet; the first club keeps its
// name.
TEST_F(MainWindowLogicTest, NyClosesTheOpenClubAndOkAddsTheNewOneToTheClubMenu) {
  Register({Club("Alfa OK", 5, 1)});
  Start();
  form_->Command("v00");
  ScopedViewScript<TInfoDlgForm> user([](TInfoDlgForm& d) {
    EXPECT_TRUE(d.adding);
    test::ClubTyping(d).Type(TInfoDlgForm::edklubb, "Beta SK").Press(&TInfoDlgForm::okButtonClick);
  });
  const Calls calls = CallsOf([&] { form_->Command("new"); });
  EXPECT_EQ(user.shown, 1u);
  EXPECT_EQ(calls, (Calls{"CloseMemberFile", "CloseCompetitionFiles", "ClubStore new", "CreateMemberFile",
                          "OpenMemberFile", "OpenCompetitionFiles", "ClubListMenus"}));
  EXPECT_EQ(form_->State("v01").caption, "Beta SK");
  EXPECT_TRUE(form_->State("v01").checked);
  EXPECT_FALSE(form_->State("v00").checked);
  EXPECT_EQ(Status(), W("Klubb: Beta SK Säsong: <ej vald/använt> <inga medlemmar inmatade>"));
  EXPECT_EQ(files_.clubs[0].name, "Alfa OK");
}

// Cancel stores nothing and reopens the club that was open before, Beta in slot v01.
TEST_F(MainWindowLogicTest, CancelInTheNewClubDialogBringsBackTheClubOpenBefore) {
  Register({Club("Alfa OK", 5, 1), Club("Beta SK", 2, 1)});
  Start();
  form_->Command("v01");
  ScopedViewScript<TInfoDlgForm> user([](TInfoDlgForm& d) {
    test::ClubTyping(d).Type(TInfoDlgForm::edklubb, "Gamma IK").Press(&TInfoDlgForm::cancelButtonClick);
  });
  form_->Command("new");
  EXPECT_EQ(user.shown, 1u);
  EXPECT_EQ(Status(), W("Klubb: Beta SK Säsong: <ej vald/använt>"));
  EXPECT_TRUE(form_->State("v01").checked);
  EXPECT_EQ(files_.clubs.size(), 2u);
}

// Eight clubs fill the register. "new" then refuses before the dialog shows: it beeps at 440 Hz,
// writes the history message and keeps club 3 open.
TEST_F(MainWindowLogicTest, ANinthClubIsRefusedBeforeTheDialogOpens) {
  std::vector<ScriptedClub> clubs;
  for (int i = 1; i <= 8; ++i) clubs.push_back(Club("Klubb " + std::to_string(i), 1, 1));
  Register(clubs);
  Start();
  form_->Command("v02");
  ScopedViewScript<TInfoDlgForm> user([](TInfoDlgForm& d) { d.okButtonClick(); });
  services_.beep.beeps.clear();
  EXPECT_EQ(CallsOf([&] { form_->Command("new"); }), Calls{"ClubListMenus"});
  EXPECT_EQ(user.shown, 0u);
  EXPECT_EQ(form_->History()[0], W("Max antal föreningar uppnått!"));
  ASSERT_EQ(services_.beep.beeps.size(), 1u);
  EXPECT_EQ(services_.beep.beeps[0].frequency_hz, 440);
  EXPECT_EQ(Status(), W("Klubb: Klubb 3 Säsong: <ej vald/använt>"));
}

// Without an open club "change" is not allowed. With one, the dialog opens filled with the club
// and stores the edit back into slot 1, and the menu caption and status follow.
TEST_F(MainWindowLogicTest, AndraChangesTheOpenClubInItsDialog) {
  Register({Club("Alfa OK", 5, 1)});
  Start();
  EXPECT_FALSE(Allowed("change"));  // no club open
  form_->Command("v00");
  ASSERT_TRUE(Enabled("change"));
  ScopedViewScript<TInfoDlgForm> user([](TInfoDlgForm& d) {
    EXPECT_FALSE(d.adding);
    EXPECT_EQ(d.Text(TInfoDlgForm::edklubb), "Alfa OK");
    test::ClubTyping(d).Type(TInfoDlgForm::edklubb, "Alfa OK Ungdom").Press(&TInfoDlgForm::okButtonClick);
  });
  EXPECT_EQ(CallsOf([&] { form_->Command("change"); }), (Calls{"ClubStore 1", "ClubListMenus"}));
  EXPECT_EQ(form_->State("v00").caption, "Alfa OK Ungdom");
  EXPECT_EQ(Status(), W("Klubb: Alfa OK Ungdom Säsong: <ej vald/använt>"));
}

}  // namespace
}  // namespace medl
