#include "model/gurecords.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <vector>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "isam/btlock.h"
#include "isam/isamerrors.h"
#include "kit/clubdbfixture.h"
#include "kit/faultfileops.h"
#include "kit/processstate.h"
#include "kit/testservices.h"

namespace medl::test {
namespace {

constexpr std::uintmax_t kInfoLen = 9220;
constexpr std::uintmax_t kMedlLen = 1124;
constexpr std::uintmax_t kAnmLen = 46611;
constexpr std::uintmax_t kLagLen = 1453;
constexpr std::uintmax_t kMedlIndexRow = 6 + 62 * (30 + 9);  // 2,424
constexpr std::uintmax_t kAnmIndexRow = 6 + 62 * (18 + 9);   // 1,680

class ClubRegister : public ClubDbTest {
 protected:
  // Club 1 with season 10, three members and one competition.
  void BuildClubWithSeasonTen() {
    NewRegister();
    ASSERT_EQ(AddClub("OK Tjalve"), 1);
    CurInfo.CategoryAnm[10][3].AnmCount = 7;  // left over from earlier use of the season
    CurInfo.CategoryAnm[2][3].AnmCount = 5;
    ChooseSeason(10);
    ASSERT_TRUE(SeasonOpen);
    EXPECT_GT(AddMember("Berg", "Anna", "0001"), 0);
    EXPECT_GT(AddMember("Alm", "Bo", "0002"), 0);
    EXPECT_GT(AddMember("Ceder", "Cilla", "0003"), 0);
    EXPECT_GT(AddCompetition("24-05-16"), 0);
  }
  // A data folder of its own for one case of a table, with a fresh register
  // and club 1.
  void StartCaseWithClubHellas() {
    std::filesystem::remove_all(dir_.path() + "/case");
    std::filesystem::create_directory(dir_.path() + "/case");
    Konfig.DataDir.assign(dir_.path() + "/case");
    NewRegister();
    AddClub("Hellas");
  }
};

TEST_F(ClubRegister, NewFilesHaveTheSizesOfTheirRecordsAndIndexes) {
  CreateRegisterFile();
  EXPECT_EQ(Size("MedlVorp.DAT"), kInfoLen);
  EXPECT_FALSE(Has("MedlVorp.IX"));

  BuildClubWithSeasonTen();
  EXPECT_EQ(Size("Medl01.DAT"), 4 * kMedlLen);
  EXPECT_EQ(Size("Medl01.IX"), 2 * kMedlIndexRow);
  EXPECT_EQ(Size("Anm1001.DAT"), 2 * kAnmLen);
  EXPECT_EQ(Size("Anm1001.IX"), 2 * kAnmIndexRow);
  EXPECT_EQ(Size("Lag1001.DAT"), kLagLen);
  EXPECT_FALSE(Has("Lag1001.IX"));
  EXPECT_EQ(MedlCount(), 3);
  EXPECT_EQ(AnmCount(), 1);

  // A season made afresh starts its statistics afresh; other seasons keep theirs.
  EXPECT_EQ(CurInfo.CategoryAnm[10][3].AnmCount, 0);
  EXPECT_EQ(CurInfo.CategoryAnm[2][3].AnmCount, 5);

  // Every file of the club data base is its owner's alone.
  for (const std::string& name : Files()) EXPECT_EQ(Mode(name), 0600u) << name;
}

TEST_F(ClubRegister, ClosingAndReopeningBringsBackClubSeasonAndRecords) {
  BuildClubWithSeasonTen();
  CurInfo.Klubb = "OK Tjalve Ny";  // changed in memory only: the close writes it back
  std::vector<MedlRec> members;
  for (std::int32_t n = 1; n <= 3; ++n) {
    bool found = false;
    bool eof = false;
    MedlSeek(RcRtn, "", n, found, eof);
    ASSERT_TRUE(found);
    members.push_back(CurMedl);
  }
  std::int32_t c = 1;
  bool found = false;
  bool eof = false;
  AnmSeek(RcRtn, "", c, found, eof);
  ASSERT_TRUE(found);
  const AnmRec competition = CurAnm;
  const InfoRec club = CurInfo;

  CloseMemberFile();
  CloseRegister();
  EXPECT_EQ(MsgBuf, W("Filerna stängda.."));
  DoneRecords();
  EXPECT_FALSE(EngineStarted);
  EXPECT_EQ(Konfig.ClubNr, 1);

  ASSERT_TRUE(InitRecords());
  OpenRegister();
  EXPECT_EQ(MsgBuf, W("Filerna öppna...."));
  ReopenLastClub();
  ASSERT_TRUE(MedlOpen);
  ASSERT_TRUE(SeasonOpen);
  EXPECT_EQ(InfoState[state::kRecNr], 1);
  EXPECT_EQ(CurInfo.anmval, 10);
  EXPECT_EQ(CurInfo, club);

  std::string key;
  std::int32_t n = 0;
  MedlSeek(ClearRtn, key, n, found, eof);
  std::vector<std::string> order;
  for (MedlSeek(NextRtn, key, n, found, eof); !eof; MedlSeek(NextRtn, key, n, found, eof)) {
    ASSERT_TRUE(found);
    EXPECT_EQ(CurMedl, members[n - 1]);
    order.push_back(CurMedl.lastname.str());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Alm", "Berg", "Ceder"}));
  c = 1;
  AnmSeek(RcRtn, "", c, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurAnm, competition);
}

// An existing season file that will not open is reported and left as it
// is: never replaced by an empty one, and no season is open.
TEST_F(ClubRegister, SeasonFilesThatWillNotOpenAreNeverReplaced) {
  struct Damage {
    const char* what;
    const char* file;       // the file to damage
    bool remove;            // removed, else overwritten with a log that cannot be replayed
    const char* reported;   // the block named in the status line
  };
  const Damage cases[] = {
      {"competition index missing", "Anm0301.IX", true, "Anm0301"},
      {"competition log unreadable", "Anm0301.DIA", false, "Anm0301"},
      {"team log unreadable", "Lag0301.DIA", false, "Lag0301"},
  };
  NewRegister();
  AddClub("IFK Lidingo");
  ChooseSeason(3);
  ASSERT_TRUE(SeasonOpen);
  AddCompetition("24-03-01");
  const std::string before = ReadFile(Path("Anm0301.DAT"));
  for (const Damage& d : cases) {
    CloseCompetitionFiles();
    const std::string saved = ReadFile(Path(d.file));
    if (d.remove)
      std::filesystem::remove(Path(d.file));
    else
      WriteFile(Path(d.file), std::string(300, '\x7f'));
    const std::string lagBefore = ReadFile(Path("Lag0301.DAT"));

    CurInfo.anmval = 3;
    CurInfo.CategoryAnm[3][0].AnmCount = 4;
    OpenCompetitionFiles(true);
    EXPECT_FALSE(SeasonOpen) << d.what;
    EXPECT_EQ(CurInfo.anmval, 0) << d.what;
    EXPECT_EQ(AnmFile, nullptr) << d.what;
    EXPECT_EQ(LagFile, nullptr) << d.what;
    EXPECT_EQ(ReadFile(Path("Anm0301.DAT")), before) << d.what;
    EXPECT_EQ(ReadFile(Path("Lag0301.DAT")), lagBefore) << d.what;
    EXPECT_EQ(CurInfo.CategoryAnm[3][0].AnmCount, 4) << d.what;
    EXPECT_NE(MsgBuf.str().find(std::string("\"") + d.reported + "\""), std::string::npos) << d.what;
    EXPECT_EQ(MsgBuf.str().rfind("Btree", 0), 0u) << d.what << ": " << MsgBuf.str();

    WriteFile(Path(d.file), saved);  // mended for the next case
  }
  CurInfo.anmval = 3;
  OpenCompetitionFiles(true);
  EXPECT_TRUE(SeasonOpen);
  EXPECT_EQ(AnmCount(), 1);
}

// A member file that is there but will not open is named in a box, the club
// stays remembered, and nothing is made over it.
TEST_F(ClubRegister, AMemberFileThatWillNotOpenIsReportedAndLeftAlone) {
  NewRegister();
  AddClub("Hellas");
  AddMember("Alm", "Bo");
  CloseMemberFile();
  std::filesystem::remove(Path("Medl01.IX"));
  const std::string data = ReadFile(Path("Medl01.DAT"));
  Konfig.ClubNr = 1;
  ReopenLastClub();
  EXPECT_FALSE(MedlOpen);
  EXPECT_EQ(Konfig.ClubNr, 1);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text.rfind(W("Kan ej öppna datafil! \"Medl01.DAT\" Btree: "), 0), 0u)
      << services_.boxes.shown[0].text;
  EXPECT_EQ(MsgBuf.str(), services_.boxes.shown[0].text);
  EXPECT_EQ(ReadFile(Path("Medl01.DAT")), data);

  // A new member file for the club (as a new club gets one) is refused too.
  CreateMemberFile();
  EXPECT_FALSE(MedlOpen);
  EXPECT_EQ(services_.boxes.shown.size(), 2u);
  EXPECT_EQ(ReadFile(Path("Medl01.DAT")), data);
  EXPECT_FALSE(Has("Medl01.IX"));
}

// What a new club meets of an earlier club of its number, with the
// register made anew: empty files are made over without a question; files
// that hold records, or a member file that will not open, are asked about
// (here answered No: nothing is made and every file stays).
TEST_F(ClubRegister, ANewClubMakesOverOnlyTheEmptyFilesOfAnOldClubOfItsNumber) {
  const struct {
    const char* what;
    bool members;            // the old club had a member
    bool competitions;       // and two competitions in season 2
    bool noMemberFile;       // its member file is gone
    bool memberIndexGone;    // its member file will not open
    const char* question;    // "" for none
    bool made;               // the question answered yes where there is one
  } kCases[] = {
      {"empty files", false, false, false, false, "", true},
      {"a member", true, false, false, false,
       "\"Medl01.DAT\" har 1 medlem. För en ny förening nr 1 flyttas de gamla filerna till \"undan1\" i "
       "databiblioteket. OK?",
       false},
      {"competitions without a member file", false, true, true, false,
       "Säsongsfilerna har 2 tävlingar. För en ny förening nr 1 flyttas de gamla filerna till \"undan1\" i "
       "databiblioteket. OK?",
       false},
      {"a member file that will not open", true, false, false, true,
       "\"Medl01.DAT\" kan ej öppnas. För en ny förening nr 1 flyttas de gamla filerna till \"undan1\" i "
       "databiblioteket. OK?",
       false},
      {"a member file that will not open, moved aside", true, false, false, true,
       "\"Medl01.DAT\" kan ej öppnas. För en ny förening nr 1 flyttas de gamla filerna till \"undan1\" i "
       "databiblioteket. OK?",
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartCaseWithClubHellas();
    if (c.members) AddMember("Alm", "Bo");
    if (c.competitions) {
      ChooseSeason(2);
      AddCompetition("24-05-01");
      AddCompetition("24-06-01");
    }
    CloseMemberFile();
    CloseRegister();
    const std::string folder = Konfig.DataDir.str() + "/";
    for (const char* f : {"MedlVorp.DAT", "MedlVorp.DIA"}) std::filesystem::remove(folder + f);
    if (c.noMemberFile)
      for (const char* f : {"Medl01.DAT", "Medl01.IX", "Medl01.DIA"}) std::filesystem::remove(folder + f);
    if (c.memberIndexGone) std::filesystem::remove(folder + "Medl01.IX");
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(folder)) before[e.path().filename()] = ReadFile(e.path());
    NewRegister();
    services_.boxes.shown.clear();
    services_.boxes.answers = {c.made ? id::kYes : id::kNo};

    ClearInfoRec();
    CurInfo.Klubb = "Nya IK";
    std::int32_t n = 0;
    ClubStore(true, n);
    EXPECT_EQ(n, c.made ? 1 : 0);
    EXPECT_EQ(RegisterUsed, c.made ? 1 : 0);
    const bool asked = *c.question != '\0';
    if (asked) {
      ASSERT_EQ(services_.boxes.shown.size(), 1u);
      EXPECT_EQ(services_.boxes.shown[0].text, W(c.question));
    } else {
      EXPECT_TRUE(services_.boxes.shown.empty());
    }
    if (!c.made) {
      EXPECT_EQ(MsgBuf.str(), W("Ingen ny förening nr 1: de gamla filerna är kvar"));
    } else {
      CreateMemberFile();
      EXPECT_TRUE(MedlOpen);
      EXPECT_EQ(MedlCount(), 0);
      CloseMemberFile();
    }
    // What was asked about is where it was, or aside with its bytes.
    const std::string kept = asked && c.made ? folder + "undan1/" : folder;
    for (const auto& [f, bytes] : before) {
      if (f.rfind("MedlVorp", 0) == 0 || (!asked && c.made)) continue;  // made anew
      EXPECT_EQ(ReadFile(kept + f), bytes) << f;
    }
    EXPECT_EQ(std::filesystem::exists(folder + "undan1"), asked && c.made);
    CloseRegister();
  }
}

// A full disk under new season files, and a member file that another
// program holds, are told with the reason and the file.
TEST_F(ClubRegister, SeasonFilesOnAFullDiskAndAMemberFileInUseSayWhy) {
  NewRegister();
  AddClub("Hellas");
  MsgBuf.assign(ErrorText(325));  // a text of an earlier call
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
  ChooseSeason(2);
  SetFileOps(&files_);
  EXPECT_FALSE(SeasonOpen);
  EXPECT_EQ(MsgBuf, W("Btree: Generellt fel \"Anm0201\" (disken är full: \"Anm0201.DAT\")"));

  // Another program has the member file open.
  CloseMemberFile();
  std::vector<int> held;
  PosixFileOps other;
  for (const char* file : {"Medl01.DIA", "Medl01.DAT", "Medl01.IX"}) {
    int h = -1;
    ASSERT_EQ(other.OpenExisting(Path(file), false, false, h), 0) << file;
    held.push_back(h);
  }
  services_.boxes.shown.clear();
  Konfig.ClubNr = 1;
  ReopenLastClub();
  for (const int h : held) other.Close(h);
  EXPECT_FALSE(MedlOpen);
  EXPECT_EQ(Konfig.ClubNr, 1);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, W("Kan ej öppna datafil! \"Medl01.DAT\" Btree: Generellt fel (filen "
                                             "används av ett annat program: \"Medl01.DIA\")"));
  ReopenLastClub();  // the other program is gone
  EXPECT_TRUE(MedlOpen);
}

// A club register that is there but will not open is not a missing one: a
// box names it by its damage, it stays flagged, no club opens, nothing
// forgets the club, and no file changes.
TEST_F(ClubRegister, ADamagedRegisterIsNamedKeptAndForgetsNothing) {
  const struct {
    const char* what;
    const char* file;
    std::string bytes;
    const char* told;
  } kCases[] = {
      {"random bytes", "MedlVorp.DAT",
       [] {
         std::string b(2 * kInfoLen, '\0');
         for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 7 + 3);
         return b;
       }(),
       "Kan ej öppna datafil! \"MedlVorp.DAT\" Datafilen är skadad; lägg tillbaka säkerhetskopian eller välj \"skapa "
       "nya\" (flyttar undan filerna, gör ett tomt register)"},
      {"empty", "MedlVorp.DAT", "",
       "Kan ej öppna datafil! \"MedlVorp.DAT\" Datafilen är avkortad; lägg tillbaka säkerhetskopian eller välj "
       "\"skapa nya\" (flyttar undan filerna, gör ett tomt register)"},
      // The longer words leave room for the shorter remedy only.
      {"a log that cannot be replayed", "MedlVorp.DIA", std::string(300, '\x7f'),
       "Kan ej öppna datafil! \"MedlVorp.DAT\" Btree: Reparationsförsöket misslyckades (\"MedlVorp.DIA\"); lägg "
       "tillbaka kopian, \"skapa nya\" flyttar undan och gör ett tomt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartCaseWithClubHellas();
    AddMember("Alm", "Bo");
    CloseMemberFile();
    CloseRegister();
    WriteFile(Konfig.DataDir.str() + "/" + c.file, c.bytes);
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(Konfig.DataDir.str()))
      before[e.path().filename()] = ReadFile(e.path());
    services_.boxes.shown.clear();

    OpenRegister();
    EXPECT_FALSE(RegisterOpen);
    EXPECT_TRUE(RegisterDamaged);
    ASSERT_EQ(services_.boxes.shown.size(), 1u);
    EXPECT_EQ(services_.boxes.shown[0].text, W(c.told));
    Konfig.ClubNr = 1;
    ReopenLastClub();
    EXPECT_EQ(Konfig.ClubNr, 1);
    ClubOpen(1);
    EXPECT_EQ(Konfig.ClubNr, 1);
    EXPECT_FALSE(MedlOpen);
    ClubMenu select;
    ClubMenu del;
    ClubListMenus(select, del);
    EXPECT_EQ(select[0], (ClubMenuItem{"vakant", false, false}));
    CreateMemberFile();
    std::map<std::string, std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(Konfig.DataDir.str()))
      after[e.path().filename()] = ReadFile(e.path());
    EXPECT_TRUE(after == before);
  }
}

// A club record that cannot be read (the register opened, the read failed)
// forgets nothing either.
TEST_F(ClubRegister, AClubRecordThatCannotBeReadForgetsNothing) {
  NewRegister();
  AddClub("Hellas");
  CloseMemberFile();
  FaultFileOps faults(&files_);
  faults.Arm(FaultFileOps::kRead, 3, FaultFileOps::Action::kFail);  // after the register's headers
  SetFileOps(&faults);
  Konfig.ClubNr = 1;
  ReopenLastClub();
  SetFileOps(&files_);
  ASSERT_TRUE(faults.fired());
  EXPECT_FALSE(MedlOpen);
  EXPECT_EQ(Konfig.ClubNr, 1);
  ReopenLastClub();
  EXPECT_TRUE(MedlOpen);
}

// A club record that does not reach the register is kept and tried again:
// the menus keep it in CurInfo and tell it once; the next write-back that
// can store it does.
TEST_F(ClubRegister, AClubRecordThatCannotBeWrittenBackIsKeptAndToldOnce) {
  NewRegister();
  AddClub("Hellas");
  CurInfo.Category[2].medlavg = 180;
  RegisterWritesFail failing(&files_);
  failing.failing = true;
  SetFileOps(&failing);
  ClubMenu select;
  ClubMenu del;
  ClubListMenus(select, del);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text.rfind(W("Kan ej spara föreningen \"Hellas\" Btree: "), 0), 0u)
      << services_.boxes.shown[0].text;
  EXPECT_EQ(CurInfo.Category[2].medlavg, 180);  // not the file's older record
  EXPECT_TRUE(select[0].checked);
  ClubListMenus(select, del);
  EXPECT_EQ(services_.boxes.shown.size(), 1u);  // told once
  EXPECT_EQ(UnsavedClubs(), std::vector<std::int32_t>{1});

  // Leaving the club tells it again: the record is about to be left.
  CloseMemberFile();
  EXPECT_EQ(services_.boxes.shown.size(), 2u);
  SetFileOps(&files_);
  ClubOpen(1);
  EXPECT_EQ(CurInfo.Category[2].medlavg, 180);
  CloseMemberFile();
  EXPECT_TRUE(UnsavedClubs().empty());
  std::int32_t n = 1;
  bool found = false;
  bool eof = false;
  ClubSeek(RcRtn, "", n, found, eof);
  EXPECT_EQ(CurInfo.Category[2].medlavg, 180);
}

TEST_F(ClubRegister, SeasonsAreCreatedOnlyWhenAskedAndOnlyOneToTen) {
  NewRegister();
  AddClub("Hellas");
  EXPECT_FALSE(SeasonOpen);  // a new club's default season has no files
  EXPECT_EQ(CurInfo.anmval, 0);
  const std::set<std::string> files = Files();

  for (int season : {4, 11, 0, -2}) {
    CurInfo.anmval = static_cast<std::int16_t>(season);
    OpenCompetitionFiles(season == 4 ? false : true);
    EXPECT_FALSE(SeasonOpen) << season;
    EXPECT_EQ(CurInfo.anmval, season == -2 ? -2 : 0) << season;
    EXPECT_EQ(Files(), files) << season;
  }
}

TEST_F(ClubRegister, DeletingAClubRemovesExactlyItsFilesAndSaysWhich) {
  NewRegister();
  AddClub("Club A");
  ChooseSeason(1);
  AddClub("Club B");
  AddClub("Club C");
  ChooseSeason(1);
  ChooseSeason(10);
  CloseMemberFile();
  std::set<std::string> kept = Files();
  for (auto it = kept.begin(); it != kept.end();) it = it->find("03.") != std::string::npos ? kept.erase(it) : ++it;

  // Declined: nothing goes.
  const std::set<std::string> all = Files();
  services_.boxes.answers = {id::kNo};
  ClubDelete(3, true);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, "RORovaVir: Club C raderas ");
  EXPECT_EQ(Files(), all);

  services_.boxes.answers = {id::kYes};
  ClubDelete(3, true);
  EXPECT_EQ(MsgBuf, "\"Medl03\" \"Anm0103\" \"Lag0103\" \"Anm1003\" \"Lag1003\" ");
  EXPECT_EQ(Files(), kept);
  EXPECT_EQ(RegisterUsed, 2);
  EXPECT_EQ(InfoState[state::kRecNr], 0);

  // The menus: the freed slot shows "raderad", slots past the register "vakant".
  ClubOpen(1);
  ClubMenu select;
  ClubMenu del;
  ClubListMenus(select, del);
  EXPECT_EQ(select, del);
  EXPECT_EQ(select[0], (ClubMenuItem{"Club A", true, true}));
  EXPECT_EQ(select[1], (ClubMenuItem{"Club B", true, false}));
  EXPECT_EQ(select[2], (ClubMenuItem{"raderad", false, false}));
  for (int i = 3; i < kMaxClubs; ++i) EXPECT_EQ(select[i], (ClubMenuItem{"vakant", false, false})) << i;

  // A club with its member file open is not deleted.
  ClubDelete(1, true);
  EXPECT_TRUE(Has("Medl01.DAT"));
  EXPECT_EQ(RegisterUsed, 2);

  // The next club takes the freed number and none of the old files.
  EXPECT_EQ(AddClub("Club D"), 3);
  EXPECT_FALSE(SeasonOpen);
}

TEST_F(ClubRegister, ClubSeekKeepsItsNumbersInsideTheRegister) {
  NewRegister();
  AddClub("One");
  AddClub("Two");
  AddClub("Three");
  CloseMemberFile();
  services_.boxes.answers = {id::kYes};
  ClubDelete(2, true);
  InfoState[state::kRecNr] = 3;  // the current club does not steer a walk

  struct Case {
    FixtRtnTypes mode;
    const char* key;
    std::int32_t n;
    bool found;
    bool eof;
    std::int32_t out;
  };
  const Case cases[] = {
      {RcRtn, "", 1, true, false, 1},     {RcRtn, "", 2, false, false, 0}, {RcRtn, "", 4, false, true, 0},
      {RcRtn, "", -1, false, true, 0},    {RcRtn, "", 0, false, true, 0},  {FindRtn, "03", 0, true, false, 3},
      {SearchRtn, "x1", 0, false, true, 0}, {ClearRtn, "", 3, false, true, 0},
  };
  for (const Case& c : cases) {
    std::int32_t n = c.n;
    bool found = true;
    bool eof = false;
    ClubSeek(c.mode, c.key, n, found, eof);
    EXPECT_EQ(found, c.found) << c.mode << " " << c.n;
    EXPECT_EQ(eof, c.eof) << c.mode << " " << c.n;
    EXPECT_EQ(n, c.out) << c.mode << " " << c.n;
  }

  // A walk visits every slot once, from the first, and ends.
  std::int32_t n = 0;
  bool found = false;
  bool eof = false;
  ClubSeek(ClearRtn, "", n, found, eof);
  std::vector<std::string> seen;
  for (int guard = 0; guard < 20; ++guard) {
    ClubSeek(NextRtn, "", n, found, eof);
    if (eof) break;
    seen.push_back(found ? CurInfo.Klubb.str() : "-");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"One", "-", "Three"}));

  // A remembered club past the register is forgotten and nothing is read;
  // the last one opens.
  InfoState[state::kRecNr] = 1;
  Konfig.ClubNr = RegisterLen;
  ReopenLastClub();
  EXPECT_FALSE(MedlOpen);
  EXPECT_EQ(Konfig.ClubNr, 0);
  EXPECT_EQ(InfoState[state::kRecNr], 1);
  Konfig.ClubNr = RegisterLen - 1;
  ReopenLastClub();
  EXPECT_TRUE(MedlOpen);
  EXPECT_EQ(CurInfo.Klubb, "Three");
}

TEST_F(ClubRegister, ANinthClubIsRefused) {
  NewRegister();
  for (int i = 1; i <= kMaxClubs; ++i) ASSERT_EQ(AddClub("Club " + std::to_string(i)), i);
  CloseMemberFile();
  const std::set<std::string> files = Files();
  ClearInfoRec();
  CurInfo.Klubb = "Club 9";
  std::int32_t n = 5;
  ClubStore(true, n);
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(MsgBuf, W("Max antal föreningar uppnått!"));
  EXPECT_EQ(RegisterUsed, kMaxClubs);
  EXPECT_EQ(RegisterLen, kMaxClubs + 1);
  EXPECT_EQ(Files(), files);
}

TEST_F(ClubRegister, WithoutARegisterNothingOpensAndTheMenusAreVacant) {
  OpenRegister();
  EXPECT_FALSE(RegisterOpen);
  EXPECT_EQ(MsgBuf, W("Datafiler saknas/ ej i aktuellt bibliotek"));
  Konfig.ClubNr = 1;
  ReopenLastClub();
  EXPECT_EQ(Konfig.ClubNr, 0);
  EXPECT_FALSE(MedlOpen);
  ClubMenu select;
  ClubMenu del;
  ClubListMenus(select, del);
  for (const ClubMenuItem& item : select) EXPECT_EQ(item, (ClubMenuItem{"vakant", false, false}));
  EXPECT_TRUE(Files().empty());
}

TEST(ClubDataStart, EngineFailureIsShownWithItsErrorTextAndMemoryShortageStops) {
  ResetProcessState();
  ScopedTestServices services;
  efiler::InitEngine({}, nullptr);  // already running: the next start fails
  ASSERT_TRUE(InitRecords());
  EXPECT_FALSE(EngineStarted);
  ASSERT_EQ(services.boxes.shown.size(), 1u);
  EXPECT_EQ(services.boxes.shown[0].text, ErrorText(isamerr::kAlreadyStarted));
  EXPECT_EQ(services.boxes.shown[0].caption, "info");

  // The network switch starts the engine under its network locking layer.
  ResetProcessState();
  services.boxes.shown.clear();
  ASSERT_TRUE(InitRecords({"medlvorp", "/net"}));
  EXPECT_TRUE(EngineStarted);
  EXPECT_EQ(isam::Locks().mode(), 2);
  EXPECT_TRUE(services.boxes.shown.empty());

  ResetProcessState();
  services.memory.virt = 100000;  // less than six competition buffers
  EXPECT_FALSE(InitRecords());
  EXPECT_EQ(MsgBuf.str().rfind("Minnet slut vid allokering av \"AnmRec\" 46611 x3 ", 0), 0u) << MsgBuf.str();
  ResetProcessState();
}

}  // namespace
}  // namespace medl::test
