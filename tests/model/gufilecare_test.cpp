#include "model/gufilecare.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/esmall.h"
#include "kit/clubdbfixture.h"
#include "kit/faultfileops.h"
#include "kit/processstate.h"
#include "model/gufileio.h"

namespace medl::test {
namespace {

namespace fs = std::filesystem;

struct Person {
  const char* last;
  const char* first;
  const char* avgkod;
};
// Berg and Dahl leave the club before the rebuild; entries keep their names.
constexpr Person kPeople[] = {{"Andersson", "Anna", "SE"}, {"Berg", "Bo", "JU"}, {"Carlsson", "Cia", "SE"},
                              {"Dahl", "Dan", "ZZ"},       {"Ek", "Eva", "JU"},  {"Falk", "Fia", "SE"},
                              {"Gran", "Gus", "ZZ"}};
const std::set<std::string> kStaying = {"Andersson", "Carlsson", "Ek", "Falk", "Gran"};
const std::set<std::string> kGone = {"Berg", "Dahl"};

std::map<std::string, std::string> Snapshot(const std::string& folder, bool logsToo) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename();
    if (!logsToo && name.ends_with(".DIA")) continue;
    files[name] = ReadFile(e.path());
  }
  return files;
}

class FileCare : public ClubDbTest {
 protected:
  // Club 1 as years of use leave it: members that left (slots 2 and 4 of
  // the member file are free), entries after free entry slots, entries of
  // members that left, a team record, an emptied team record, a link to a
  // team record that is gone, and counts and statistics that went wrong.
  // Seasons 1 and 3 have files, season 1 is chosen.
  void BuildClub() {
    NewRegister();
    ASSERT_EQ(AddClub("OK Ravinen"), 1);
    CurInfo.Category[1].Name = "SE";
    CurInfo.Category[1].medlavg = 300;
    CurInfo.Category[2].Name = "JU";
    CurInfo.Category[2].medlavg = 150;
    int lnr = 0;
    for (const Person& p : kPeople) member_[p.last] = AddMember(p.last, p.first, IntStrZero(++lnr, 4), p.avgkod);

    ChooseSeason(1);
    StartCompetition("24-05-01");
    Entry(1, "Gran", false, 100);
    Entry(2, "Ek", true, 80);
    Entry(5, "Falk", false, 60);
    Entry(9, "Berg", false, 40);
    StoreCompetition();
    StartCompetition("24-06-01");
    Entry(1, "Carlsson", false, 50);
    CurLag.L[1].antal = 1;
    CurLag.L[1].namn = "Stafettlaget";
    CurLag.L[1].avgift = 300;
    LagTotals();
    StoreCompetition();

    ChooseSeason(3);
    StartCompetition("24-07-01");
    Entry(2, "Andersson", false, 70);
    Entry(3, "Dahl", true, 30);
    CurLag.L[1].antal = 1;
    LagTotals();
    StoreCompetition();
    emptyTeam_ = CurAnm.laganm;
    ClearLagRec();
    LagStore(false, emptyTeam_);  // the team rows were emptied later
    ASSERT_TRUE(IsamOK);
    StartCompetition("24-08-01");
    Entry(1, "Falk", false, 20);
    const std::int32_t lost = StoreCompetition();
    AnmRec rec;
    ASSERT_TRUE(ReadRecord(AnmFile, lost, rec));
    rec.laganm = 40;  // no such team record
    ASSERT_TRUE(WriteRecord(AnmFile, lost, rec));

    MedlDelete(RcRtn, "", member_["Berg"], true);
    MedlDelete(RcRtn, "", member_["Dahl"], true);
    CurInfo.Category[1].Count = 42;
    CurInfo.CategoryAnm[1][0].AnmCount = 99;
    CurInfo.CategoryAnm[3][1].sumAnmavg = 12345;
    ChooseSeason(1);
    ASSERT_TRUE(SeasonOpen);
  }

  void StartCompetition(const std::string& date) {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.Tvl = "Natt-OL";
  }
  void Entry(int slot, const std::string& last, bool late, double fee) {
    persanmRec& e = CurAnm.persAnm[slot];
    for (const Person& p : kPeople) {
      if (last == p.last) e.firstname = p.first;
    }
    e.lastname = last;
    e.prec = static_cast<std::int16_t>(member_.at(last));
    e.eavgflag = late ? fee::kLate : fee::kOrdinary;
    e.avgflag = fee::kOther;
    e.klass = "H21";
    e.avgift = fee;
  }
  std::int32_t StoreCompetition() {
    std::int32_t n = 0;
    AnmStore(true, n);
    EXPECT_GT(n, 0);
    return n;
  }

  // Last names of the members in record-number order ("-" for a free slot).
  std::vector<std::string> MembersByNumber() {
    std::vector<std::string> names;
    for (std::int32_t n = 1; n < efiler::FileLen(MedlFile); ++n) {
      bool found = false;
      bool eof = false;
      std::int32_t nr = n;
      MedlSeek(RcRtn, "", nr, found, eof);
      names.push_back(found ? CurMedl.lastname.str() : "-");
    }
    return names;
  }

  std::multiset<std::string> MembersByKey() {
    std::multiset<std::string> names;
    std::int32_t n = 0;
    bool found = false;
    bool eof = false;
    std::string key;
    MedlSeek(ClearRtn, key, n, found, eof);
    for (MedlSeek(NextRtn, key, n, found, eof); !eof; MedlSeek(NextRtn, key, n, found, eof))
      if (found) names.insert(CurMedl.lastname.str());
    return names;
  }

  // The competitions of season s by key, each with the team row 1 name.
  std::map<std::string, std::string> Competitions(int s) {
    ChooseSeason(s);
    std::map<std::string, std::string> dates;
    std::int32_t n = 0;
    bool found = false;
    bool eof = false;
    std::string key;
    AnmSeek(ClearRtn, key, n, found, eof);
    for (AnmSeek(NextRtn, key, n, found, eof); !eof; AnmSeek(NextRtn, key, n, found, eof)) {
      if (!found) continue;
      dates[CurAnm.tDatum.str()] = CurAnm.laganm > 0 ? CurLag.L[1].namn.str() : "";
      competitions_.push_back(CurAnm);
    }
    return dates;
  }

  // Entries of the competitions read so far whose member reference does
  // not lead to the member named in the entry (a member who left must lead
  // to no member at all).
  std::vector<std::string> MisdirectedEntries() {
    std::vector<std::string> wrong;
    for (const AnmRec& c : competitions_) {
      for (int i = 1; i <= kEntrySlots; ++i) {
        const persanmRec& e = c.persAnm[i];
        if (e.prec < 1) continue;
        std::int32_t nr = e.prec;
        bool found = false;
        bool eof = false;
        MedlSeek(RcRtn, "", nr, found, eof);
        const bool right = kGone.contains(e.lastname.str()) ? !found : found && CurMedl.lastname == e.lastname;
        if (!right) wrong.push_back(c.tDatum.str() + " slot " + std::to_string(i));
      }
    }
    return wrong;
  }

  // The club's data are all there and every entry leads to its member.
  void ExpectClubComplete() {
    ASSERT_TRUE(MedlOpen);
    EXPECT_EQ(MembersByKey(), std::multiset<std::string>(kStaying.begin(), kStaying.end()));
    competitions_.clear();
    using Dates = std::map<std::string, std::string>;
    EXPECT_EQ(Competitions(1), (Dates{{"24-05-01", ""}, {"24-06-01", "Stafettlaget"}}));
    EXPECT_EQ(Competitions(3), (Dates{{"24-07-01", ""}, {"24-08-01", ""}}));
    EXPECT_EQ(MisdirectedEntries(), std::vector<std::string>{});
  }

  // A fresh engine over an empty data folder, for the next case of a table.
  void Restart() {
    TearDown();
    for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    services_.boxes.shown.clear();
    services_.folders.asked.clear();
    SetUp();
  }

  bool TemporaryFilesLeft() const {
    for (const std::string& name : Files())
      if (name.starts_with("filetmp") || name.starts_with("fileold")) return true;
    return false;
  }

  std::map<std::string, std::int32_t> member_;
  std::int32_t emptyTeam_ = 0;
  std::vector<AnmRec> competitions_;
};

TEST_F(FileCare, RebuildRenumbersMembersRemapsEveryEntryAndRecountsCountsAndStatistics) {
  BuildClub();
  IndexBuild(nullptr);

  EXPECT_EQ(MembersByNumber(), (std::vector<std::string>{"Andersson", "Carlsson", "Ek", "Falk", "Gran"}));
  EXPECT_EQ(MembersByKey().size(), 5u);
  EXPECT_EQ(MsgBuf.str(), ErrorText(520) + "Anm0301.Dat Recs:   2" + ErrorText(521));
  EXPECT_FALSE(TemporaryFilesLeft());
  for (const char* season : {"02", "04", "05", "06", "07", "08", "09", "10"})
    EXPECT_FALSE(Has(std::string("Anm") + season + "01.DAT")) << season;

  // The user's season is open again and stored; fees stay, counts are right.
  EXPECT_EQ(CurInfo.anmval, 1);
  EXPECT_TRUE(SeasonOpen);
  const InfoRec club = CurInfo;
  CloseMemberFile();
  ClubOpen(1);
  EXPECT_EQ(CurInfo.anmval, 1);
  const CategoryArr& cat = CurInfo.Category;
  EXPECT_EQ(cat[1].medlavg, 300);
  EXPECT_EQ(cat[2].medlavg, 150);
  EXPECT_EQ(std::vector<int>({cat[0].Count, cat[1].Count, cat[2].Count, cat[5].Count}),
            std::vector<int>({5, 3, 1, 1}));
  EXPECT_EQ(std::vector<double>({cat[0].sumavg, cat[1].sumavg, cat[2].sumavg, cat[5].sumavg}),
            std::vector<double>({1050, 900, 150, 0}));

  // Statistics from the entries whose members are in the club.
  auto cell = [&](int s, int c) {
    const CategoryAnmRec& r = CurInfo.CategoryAnm[s][c];
    return std::vector<double>{double(r.AnmCount), r.sumAnmavg, double(r.EanmCount), r.sumEanmavg};
  };
  EXPECT_EQ(cell(1, 0), (std::vector<double>{3, 210, 1, 80}));
  EXPECT_EQ(cell(1, 1), (std::vector<double>{2, 110, 0, 0}));
  EXPECT_EQ(cell(1, 2), (std::vector<double>{0, 0, 1, 80}));
  EXPECT_EQ(cell(1, 5), (std::vector<double>{1, 100, 0, 0}));
  EXPECT_EQ(cell(3, 0), (std::vector<double>{2, 90, 0, 0}));
  EXPECT_EQ(cell(3, 1), (std::vector<double>{2, 90, 0, 0}));
  EXPECT_EQ(club.CategoryAnm, CurInfo.CategoryAnm);

  ExpectClubComplete();
  // The emptied team record went with its link; the missing one's link is 0.
  std::int32_t team = emptyTeam_;
  bool found = true;
  bool eof = false;
  LagSeek(RcRtn, "", team, found, eof);
  EXPECT_FALSE(found);
  for (const AnmRec& c : competitions_) {
    if (c.tDatum.str() != "24-06-01") {
      EXPECT_EQ(c.laganm, 0) << c.tDatum.str();
    }
  }
}

TEST_F(FileCare, RebuildSucceedsWhenAnIndexIsLostOrDamaged) {
  enum Damage { kDeleted, kEmptied, kOverwritten };
  constexpr std::size_t kMemberKeyHeaders = 6 + 62 * (30 + 9);  // row 0 of the member index
  const struct {
    const char* name;
    const char* file;
    Damage damage;
    std::size_t from;  // first byte overwritten
  } kCases[] = {
      {"member index deleted", "Medl01.IX", kDeleted, 0},
      {"member index emptied", "Medl01.IX", kEmptied, 0},
      {"member index overwritten", "Medl01.IX", kOverwritten, 0},
      {"member index pages overwritten", "Medl01.IX", kOverwritten, kMemberKeyHeaders},
      {"competition index deleted", "Anm0301.IX", kDeleted, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart();
    BuildClub();
    CloseMemberFile();
    const std::string path = Path(c.file);
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), c.from);
    if (c.damage == kDeleted) fs::remove(path);
    if (c.damage == kEmptied) WriteFile(path, "");
    if (c.damage == kOverwritten) {
      std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(c.from), bytes.end(), '\xA5');
      WriteFile(path, bytes);
    }
    ClubOpen(1);  // the member file may not open: the club is chosen all the same

    IndexBuild(nullptr);
    EXPECT_TRUE(Has(c.file));
    EXPECT_FALSE(TemporaryFilesLeft());
    EXPECT_EQ(MembersByNumber(), (std::vector<std::string>{"Andersson", "Carlsson", "Ek", "Falk", "Gran"}));
    ExpectClubComplete();
  }
}

// A rebuild cut off at any call (the process killed there: no later change
// reaches the files) is completed by the next start: the club's data are
// whole, from the old files or from the rebuilt ones, and nothing of the
// rebuild is left.
TEST_F(FileCare, ARebuildCutOffAnywhereIsCompletedAtTheNextStart) {
  BuildClub();
  CloseMemberFile();
  CloseRegister();
  const std::string original = dir_.path();
  FaultFileOps faults(&files_);
  int calls = 0;
  int completed = 0;  // runs cut off while files were moved
  bool rebuiltSeen = false;
  bool oldSeen = false;
  for (int n = 0; n == 0 || (n <= calls && !HasFailure()); ++n) {
    SCOPED_TRACE("cut off at call " + std::to_string(n));
    TempDir copy;
    for (const auto& e : fs::directory_iterator(original))
      fs::copy_file(e.path(), copy.File(e.path().filename().string()));
    Konfig.DataDir.assign(copy.path());
    SetFileOps(&faults);
    OpenRegister();
    ClubOpen(1);
    faults.ResetCounts();
    faults.Recover();
    faults.Arm(FaultFileOps::kAll, n, FaultFileOps::Action::kCrash);
    IndexBuild(nullptr);
    if (n == 0) calls = faults.Calls(FaultFileOps::kAll);
    faults.Disarm();
    faults.Recover();

    // The next start: a fresh engine over what the files hold.
    ResetProcessState();
    SetFileOps(&files_);
    Konfig.AppDataDir[kThisAppNr].assign(copy.path());
    ASSERT_TRUE(InitRecords());
    for (const auto& e : fs::directory_iterator(copy.path()))
      if (e.path().filename().string().starts_with("fileold")) {
        ++completed;
        break;
      }
    EXPECT_TRUE(RecoverInterruptedRebuild());
    OpenRegister();
    ClubOpen(1);
    ExpectClubComplete();
    EXPECT_FALSE(TemporaryFilesLeft());
    std::int32_t slot = 2;
    bool found = false;
    bool eof = false;
    MedlSeek(RcRtn, "", slot, found, eof);
    (found ? rebuiltSeen : oldSeen) = true;  // slot 2 is free only in the old file
    CloseMemberFile();
    CloseRegister();
    ResetMsgState();
  }
  EXPECT_GT(calls, 100);
  EXPECT_GT(completed, 5);
  EXPECT_TRUE(rebuiltSeen);
  EXPECT_TRUE(oldSeen);
  SetFileOps(&files_);
}

// Files of a rebuild that never came to move any: removed; the club's own
// files stay as they are.
TEST_F(FileCare, FilesBuiltButNeverMovedAreRemoved) {
  BuildClub();
  CloseMemberFile();
  CloseRegister();
  for (const char* leftover : {"filetmp.DAT", "FileTmp.dia", "filetmp07.DAT", "filetmp07.IX"})
    WriteFile(Path(leftover), "part of a rebuild");
  const auto before = Snapshot(dir_.path(), true);
  EXPECT_TRUE(RecoverInterruptedRebuild());
  auto expected = before;
  for (const char* leftover : {"filetmp.DAT", "FileTmp.dia", "filetmp07.DAT", "filetmp07.IX"}) expected.erase(leftover);
  EXPECT_EQ(Snapshot(dir_.path(), true), expected);
}

TEST_F(FileCare, RebuildWithoutAChosenClubChangesNothing) {
  BuildClub();
  CloseMemberFile();
  InfoState[state::kRecNr] = 0;
  const auto before = Snapshot(dir_.path(), false);
  IndexBuild(nullptr);
  EXPECT_EQ(MsgBuf.str(), ErrorText(522));
  EXPECT_EQ(Snapshot(dir_.path(), false), before);
}

// A failure at any file operation of a rebuild (each in turn) leaves the
// club's data readable and complete, with every entry leading to its member.
// With the indexes lost, the old records are read from the data files; a
// failure there leaves every data file as it was.
TEST_F(FileCare, AFailureAtAnyStepOfTheRebuildLeavesTheClubComplete) {
  BuildClub();
  CloseMemberFile();
  CloseRegister();
  const std::string intact = dir_.path();
  TempDir lost;
  for (const auto& e : fs::directory_iterator(intact)) {
    const std::string name = e.path().filename();
    if (!name.ends_with(".IX")) fs::copy_file(e.path(), lost.File(name));
  }
  FaultFileOps faults(&files_);
  SetFileOps(&faults);

  auto run = [&](const std::string& original, unsigned mask, int nth, FaultFileOps::Action action) {
    TempDir copy;
    for (const auto& e : fs::directory_iterator(original))
      fs::copy_file(e.path(), copy.File(e.path().filename().string()));
    Konfig.DataDir.assign(copy.path());
    OpenRegister();
    ClubOpen(1);
    faults.ResetCounts();
    faults.Arm(mask, nth, action);
    IndexBuild(nullptr);
    faults.Disarm();
    const int calls = faults.Calls(mask);
    CloseMemberFile();
    CloseRegister();
    OpenRegister();
    ClubOpen(1);
    if (MedlOpen || original == intact) {
      ExpectClubComplete();
    } else {
      auto dataFiles = [](const std::string& folder) {
        auto files = Snapshot(folder, false);
        std::erase_if(files, [](const auto& f) { return !f.first.ends_with(".DAT"); });
        return files;
      };
      EXPECT_EQ(dataFiles(copy.path()), dataFiles(original));
    }
    CloseMemberFile();
    CloseRegister();
    ResetMsgState();
    return calls;
  };

  for (const std::string& original : {intact, lost.path()}) {
    SCOPED_TRACE(original == intact ? "indexes intact" : "indexes lost");
    const int all = run(original, FaultFileOps::kAll, 0, FaultFileOps::Action::kFail);
    const int renames = run(original, FaultFileOps::kRename, 0, FaultFileOps::Action::kFail);
    const int writes = run(original, FaultFileOps::kWrite, 0, FaultFileOps::Action::kFail);
    ASSERT_GT(renames, 10);
    for (int n = 1; n <= all && !HasFailure(); ++n) {
      SCOPED_TRACE("failing call " + std::to_string(n));
      run(original, FaultFileOps::kAll, n, FaultFileOps::Action::kFail);
    }
    for (int n = 1; n <= writes && !HasFailure(); ++n) {
      SCOPED_TRACE("torn write " + std::to_string(n));
      run(original, FaultFileOps::kWrite, n, FaultFileOps::Action::kTornWrite);
    }
  }
  SetFileOps(&files_);
}

// A disk that fills while the rebuild runs is named in its box, with the
// file that could not be written, wherever it fills.
TEST_F(FileCare, ADiskThatFillsDuringTheRebuildIsNamedInItsBox) {
  BuildClub();
  IndexBuild(nullptr);  // the club as every failed rebuild below leaves it
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  faults.ResetCounts();
  IndexBuild(nullptr);
  const int writes = faults.Calls(FaultFileOps::kWrite);
  ASSERT_GT(writes, 20);
  for (int nth = 1; nth <= writes; nth += 6) {
    SCOPED_TRACE(nth);
    services_.boxes.shown.clear();
    faults.Arm(FaultFileOps::kWrite, nth, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
    IndexBuild(nullptr);
    faults.Disarm();
    ASSERT_FALSE(services_.boxes.shown.empty());
    const std::string box = services_.boxes.shown[0].text;
    EXPECT_TRUE(box.starts_with(ErrorText(520))) << box;
    EXPECT_NE(box.find(W(" (disken är full: \"")), std::string::npos) << box;
  }
  SetFileOps(&files_);
}

// ---- Backup -------------------------------------------------------------------

class Backup : public FileCare {
 protected:
  void BuildSmallClub(bool withSeason) {
    NewRegister();
    ASSERT_EQ(AddClub("OK Ravinen"), 1);
    AddMember("Andersson", "Anna");
    AddMember("Berg", "Bo");
    ChooseSeason(1);
    AddCompetition("24-05-01");
    if (!withSeason) {
      CloseCompetitionFiles();
      CurInfo.anmval = 0;
    }
  }
  TempDir dest_;
};

TEST_F(Backup, CopiesExactlyTheClubsFilesByteForByteReadableByTheOwnerOnly) {
  const std::set<std::string> kClubFiles = {"MedlVorp.DAT", "Medl01.DAT", "Medl01.IX"};
  const std::set<std::string> kSeasonFiles = {"Anm0101.DAT", "Anm0101.IX",  "Lag0101.DAT", "MedlVorp.DIA",
                                              "Medl01.DIA",  "Anm0101.DIA", "Lag0101.DIA"};
  for (const bool withSeason : {false, true}) {
    SCOPED_TRACE(withSeason ? "season open" : "no season");
    Restart();
    BuildSmallClub(withSeason);
    CurInfo.BackupPath.assign("/earlier/backup");
    // An older, longer copy with wider rights is replaced.
    WriteFile(dest_.File("Medl01.DAT"), std::string(20000, 'x'));
    ::chmod(dest_.File("Medl01.DAT").c_str(), 0644);
    services_.folders.answers.push_back(dest_.path() + "/");

    BackupCopy(nullptr);
    ASSERT_EQ(services_.folders.asked.size(), 1u);
    EXPECT_EQ(services_.folders.asked[0].caption, "kopiera till...");
    EXPECT_EQ(services_.folders.asked[0].folder, "/earlier/backup");
    EXPECT_TRUE(services_.boxes.shown.empty());
    EXPECT_EQ(MsgBuf.str(), "Databas nr.01 kopierad till " + dest_.path() + " ..lyckad kopiering!!");

    std::set<std::string> expected = kClubFiles;
    if (withSeason) expected.insert(kSeasonFiles.begin(), kSeasonFiles.end());
    std::set<std::string> copied;
    for (const auto& e : fs::directory_iterator(dest_.path())) {
      const std::string name = e.path().filename();
      copied.insert(name);
      EXPECT_EQ(ReadFile(e.path()), ReadFile(Path(name))) << name;
      struct stat st {};
      ::stat(e.path().c_str(), &st);
      EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    EXPECT_EQ(copied, expected);
    // The club is open again, with the folder remembered in its record.
    EXPECT_TRUE(MedlOpen);
    EXPECT_EQ(SeasonOpen, withSeason);
    EXPECT_EQ(CurInfo.BackupPath.str(), dest_.path());
    for (const auto& e : fs::directory_iterator(dest_.path())) fs::remove(e.path());
  }
}

TEST_F(Backup, RefusesTheDataFolderHoweverItIsWritten) {
  BuildSmallClub(true);
  const std::string link = dest_.File("link-to-data");
  ASSERT_EQ(::symlink(dir_.path().c_str(), link.c_str()), 0);
  WriteBackClub();
  const auto before = Snapshot(dir_.path(), true);
  for (const std::string& answer : {dir_.path(), dir_.path() + "/", dir_.path() + "/.", link, link + "/"}) {
    SCOPED_TRACE(answer);
    services_.boxes.shown.clear();
    services_.folders.answers.push_back(answer);
    BackupCopy(nullptr);
    ASSERT_EQ(services_.boxes.shown.size(), 1u);
    EXPECT_NE(services_.boxes.shown[0].text.find(" ..ej.. "), std::string::npos);
    EXPECT_EQ(Snapshot(dir_.path(), true), before);
    EXPECT_TRUE(MedlOpen);
    EXPECT_TRUE(SeasonOpen);
  }
}

TEST_F(Backup, ACancelledChoiceChangesNothing) {
  BuildSmallClub(true);
  BackupCopy(nullptr);
  EXPECT_EQ(services_.folders.asked.size(), 1u);
  EXPECT_TRUE(services_.boxes.shown.empty());
  EXPECT_TRUE(MedlOpen);
  EXPECT_TRUE(fs::is_empty(dest_.path()));
}

// The file operations of the system, with the first chosen call on one file
// going wrong.
class OneFileFault final : public ForwardingFileOps {
 public:
  enum class Kind { kOpenSource, kCreate, kShortWrite, kFlush, kClose, kReplace, kSync };
  OneFileFault(FileOps& base, Kind kind, std::string file)
      : ForwardingFileOps(&base), kind_(kind), file_(std::move(file)) {}

  int OpenExisting(const std::string& p, bool s, bool r, int& h) override {
    if (kind_ == Kind::kOpenSource && Hit(p) && Fire()) return winerr::kAccessDenied;
    return target().OpenExisting(p, s, r, h);
  }
  int Create(const std::string& p, int& h) override {
    if (kind_ == Kind::kCreate && Hit(p) && Fire()) return winerr::kAccessDenied;
    const int e = target().Create(p, h);
    if (e == 0 && Hit(p) && !fired_) handle_ = h;
    return e;
  }
  int Close(int h) override {
    const bool hit = h == handle_;
    if (hit) handle_ = -2;  // the number may be given to another file
    const int e = target().Close(h);
    if (kind_ == Kind::kClose && hit && Fire()) return winerr::kGenFailure;
    return e;
  }
  int WriteAt(int h, std::int64_t pos, const void* b, std::size_t n, std::size_t& d) override {
    if (kind_ == Kind::kShortWrite && h == handle_ && Fire()) return target().WriteAt(h, pos, b, n / 2, d);
    return target().WriteAt(h, pos, b, n, d);
  }
  int Flush(int h) override {
    if (kind_ == Kind::kFlush && h == handle_ && Fire()) return winerr::kDiskFull;
    return target().Flush(h);
  }
  int Replace(const std::string& from, const std::string& to) override {
    if (kind_ == Kind::kReplace && Hit(from) && Fire()) return winerr::kAccessDenied;
    return target().Replace(from, to);
  }
  int SyncFolder(const std::string& folder) override {
    if (kind_ == Kind::kSync && Hit(folder) && Fire()) return winerr::kGenFailure;
    return target().SyncFolder(folder);
  }

 private:
  bool Hit(const std::string& p) const { return p == file_; }
  bool Fire() {
    if (fired_) return false;
    fired_ = true;
    return true;
  }
  bool fired_ = false;
  Kind kind_;
  std::string file_;
  int handle_ = -2;
};

TEST_F(Backup, EveryKindOfCopyFailureIsReportedAndEndsTheBackup) {
  using Kind = OneFileFault::Kind;
  const struct {
    const char* name;
    Kind kind;
    bool atSource;
    const char* file;
    const char* notCopied;  // the next file of the list
  } kCases[] = {
      {"source will not open", Kind::kOpenSource, true, "Medl01.DAT", "Medl01.IX"},
      {"copy cannot be made", Kind::kCreate, false, "Medl01.DAT", "Medl01.IX"},
      {"short write", Kind::kShortWrite, false, "Medl01.DAT", "Medl01.IX"},
      {"flush fails", Kind::kFlush, false, "Medl01.IX", "Anm0101.DAT"},
      {"close fails", Kind::kClose, false, "Medl01.IX", "Anm0101.DAT"},
      {"a log cannot be copied", Kind::kCreate, false, "Medl01.DIA", "Anm0101.DIA"},
      {"a copy cannot take its name", Kind::kReplace, false, "Medl01.IX", "Anm0101.DAT"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart();
    BuildSmallClub(true);
    // A copy is written under a hidden partial name until it is complete.
    const std::string partial = dest_.File(std::string(".") + c.file + ".kopia");
    OneFileFault fault(files_, c.kind, c.atSource ? Path(c.file) : partial);
    SetFileOps(&fault);
    services_.folders.answers.push_back(dest_.path());

    BackupCopy(nullptr);
    SetFileOps(&files_);
    ASSERT_EQ(services_.boxes.shown.size(), 1u);
    EXPECT_TRUE(services_.boxes.shown[0].text.starts_with(ErrorText(516))) << services_.boxes.shown[0].text;
    EXPECT_NE(services_.boxes.shown[0].text.find(c.file), std::string::npos);
    EXPECT_FALSE(Has(dest_.File(c.notCopied))) << c.notCopied;
    EXPECT_EQ(MsgBuf.str(), services_.boxes.shown[0].text);  // the status line tells it too
    EXPECT_TRUE(MedlOpen);
    EXPECT_FALSE(Has(partial));
    for (const auto& e : fs::directory_iterator(dest_.path())) fs::remove(e.path());
  }
}

// The copies are complete only once their names are on the disk.
TEST_F(Backup, AFolderWhoseNamesCannotBeForcedToTheDiskFailsTheBackup) {
  BuildSmallClub(true);
  OneFileFault fault(files_, OneFileFault::Kind::kSync, dest_.path());
  SetFileOps(&fault);
  services_.folders.answers.push_back(dest_.path());
  BackupCopy(nullptr);
  SetFileOps(&files_);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, ErrorText(516) + IntStrZero(winerr::kGenFailure, 3) + " " + dest_.path());
  EXPECT_TRUE(MedlOpen);
}

// A full disk at the destination, and a source another program holds, are
// told with the reason before the file.
TEST_F(Backup, AFailedCopySaysWhyBeforeTheFile) {
  BuildSmallClub(true);
  OneFileFault full(files_, OneFileFault::Kind::kFlush, dest_.File(".Medl01.IX.kopia"));
  SetFileOps(&full);
  services_.folders.answers.push_back(dest_.path());
  BackupCopy(nullptr);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, W("Fel vid kopiering!!112 (disken är full) ") + dest_.File("Medl01.IX"));

  OneFileFault denied(files_, OneFileFault::Kind::kOpenSource, Path("Medl01.DAT"));
  SetFileOps(&denied);
  services_.folders.answers.push_back(dest_.path());
  BackupCopy(nullptr);
  SetFileOps(&files_);
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  EXPECT_EQ(services_.boxes.shown[1].text, W("Fel vid kopiering!!005 (åtkomst nekad) ") + Path("Medl01.DAT"));
}

TEST_F(Backup, AFailedCopyKeepsTheEarlierBackupOfThatFile) {
  BuildSmallClub(true);
  const std::string earlier = "the earlier backup of the member file";
  WriteFile(dest_.File("Medl01.DAT"), earlier);
  OneFileFault fault(files_, OneFileFault::Kind::kShortWrite, dest_.File(".Medl01.DAT.kopia"));
  SetFileOps(&fault);
  services_.folders.answers.push_back(dest_.path());
  BackupCopy(nullptr);
  SetFileOps(&files_);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(ReadFile(dest_.File("Medl01.DAT")), earlier);
  EXPECT_FALSE(Has(dest_.File(".Medl01.DAT.kopia")));
}

TEST_F(Backup, AClubRecordThatCannotBeWrittenBackStopsTheBackup) {
  BuildSmallClub(true);
  WriteBackClub();
  const auto before = Snapshot(dir_.path(), false);
  // The first write of the backup is the club record going back into the
  // register as the member file closes.
  FaultFileOps fault(&files_);
  fault.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFail);
  SetFileOps(&fault);
  services_.folders.answers.push_back(dest_.path());
  BackupCopy(nullptr);
  SetFileOps(&files_);
  ASSERT_TRUE(fault.fired());
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_TRUE(services_.boxes.shown[0].text.starts_with(ErrorText(516))) << services_.boxes.shown[0].text;
  EXPECT_EQ(MsgBuf.str(), services_.boxes.shown[0].text);
  EXPECT_TRUE(fs::is_empty(dest_.path()));  // no copy is said to be complete
  EXPECT_EQ(Snapshot(dir_.path(), false), before);
  EXPECT_TRUE(MedlOpen);
  EXPECT_TRUE(SeasonOpen);
}

// ---- New register -----------------------------------------------------------------

TEST_F(FileCare, NewRegisterIsMadeOnlyWhileNoneIsOpen) {
  BuildClub();
  WriteBackClub();
  const auto before = Snapshot(dir_.path(), true);
  CreateNewFiles(nullptr);
  EXPECT_EQ(Snapshot(dir_.path(), true), before);
  EXPECT_EQ(MsgBuf.str(), ErrorText(505));

  CloseMemberFile();
  CloseRegister();
  fs::remove(Path("MedlVorp.DAT"));
  fs::remove(Path("MedlVorp.DIA"));
  CreateNewFiles(nullptr);
  EXPECT_TRUE(RegisterOpen);
  EXPECT_EQ(RegisterLen, 1);
  EXPECT_EQ(Size("MedlVorp.DAT"), InfoRec::kSize);
  EXPECT_FALSE(Has("MedlVorp.IX"));
  EXPECT_EQ(Mode("MedlVorp.DAT"), 0600u);
}

// Over a register that is there but would not open, the question names its
// files and where they would go, No the default: on no every file stays as
// it was, on yes they are moved aside whole, the status line names the
// folder, and the new register takes their place.
TEST_F(FileCare, ANewRegisterOverOneThatWillNotOpenAsksAndKeepsItsFilesAside) {
  BuildClub();
  CloseMemberFile();
  CloseRegister();
  std::string damaged = ReadFile(Path("MedlVorp.DAT"));
  for (std::size_t i = 0; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7 + 3);
  WriteFile(Path("MedlVorp.DAT"), damaged);
  OpenRegister();
  ASSERT_TRUE(RegisterDamaged);
  services_.boxes.shown.clear();
  const auto before = Snapshot(dir_.path(), true);

  services_.boxes.answers = {id::kNo};
  CreateNewFiles(nullptr);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text,
            W("\"MedlVorp.DAT\" \"MedlVorp.DIA\" kan ej öppnas. \"skapa nya\" flyttar filerna till \"undan1\" i "
              "databiblioteket och gör ett tomt register. OK?"));
  EXPECT_EQ(services_.boxes.shown[0].caption, "??");
  EXPECT_EQ(services_.boxes.shown[0].flags & (mb::kButtonMask | mb::kDefButton2), mb::kYesNo | mb::kDefButton2);
  EXPECT_EQ(Snapshot(dir_.path(), true), before);
  EXPECT_FALSE(RegisterOpen);

  services_.boxes.answers = {id::kYes};
  CreateNewFiles(nullptr);
  EXPECT_TRUE(RegisterOpen);
  EXPECT_FALSE(RegisterDamaged);
  EXPECT_EQ(RegisterLen, 1);
  EXPECT_EQ(Size("MedlVorp.DAT"), InfoRec::kSize);
  EXPECT_EQ(MsgBuf.str(), "De gamla filerna flyttade till \"undan1\" i databiblioteket");
  const std::map<std::string, std::string> register_before = {{"MedlVorp.DAT", before.at("MedlVorp.DAT")},
                                                              {"MedlVorp.DIA", before.at("MedlVorp.DIA")}};
  EXPECT_EQ(Snapshot(Path("undan1"), true), register_before);
}

// A register that holds clubs, which the main window asked about, goes
// aside too, into the next free folder; an empty one is made over.
TEST_F(FileCare, ANewRegisterOverOneWithClubsKeepsItAsideAndOverAnEmptyOneMakesItAgain) {
  BuildClub();
  WriteBackClub();
  CloseMemberFile();
  CloseRegister();
  fs::create_directory(Path("undan1"));  // taken by an earlier move
  const std::string clubs = ReadFile(Path("MedlVorp.DAT"));
  EXPECT_EQ(NewRegisterQuestion(1), W("\"MedlVorp.DAT\" har 1 förening. \"skapa nya\" flyttar filerna till "
                                      "\"undan2\" i databiblioteket och gör ett tomt register. OK?"));
  CreateNewFiles(nullptr);
  EXPECT_TRUE(services_.boxes.shown.empty());
  EXPECT_EQ(MsgBuf.str(), "De gamla filerna flyttade till \"undan2\" i databiblioteket");
  EXPECT_EQ(ReadFile(Path("undan2/MedlVorp.DAT")), clubs);
  EXPECT_EQ(RegisterUsed, 0);

  CloseRegister();
  CreateNewFiles(nullptr);
  EXPECT_TRUE(RegisterOpen);
  EXPECT_FALSE(Has("undan3"));
}

}  // namespace
}  // namespace medl::test
