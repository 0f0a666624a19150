#include "model/gukeycheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/esmall.h"
#include "isam/isamtool.h"
#include "kit/clubdbfixture.h"
#include "kit/faultfileops.h"
#include "kit/processstate.h"
#include "model/gufilecare.h"
#include "model/gufileio.h"
#include "support/programs.h"
#include "support/testsupport.h"

namespace medl::test {
namespace {

namespace fs = std::filesystem;

struct VerifyRun {
  int status = -1;
  std::string output;
};

// isamtool verify on a block, as a person who keeps the files runs it.
VerifyRun VerifyWithTool(const std::string& block) {
  const TempDir out;
  VerifyRun r;
  r.status = RunProgram({MEDL_ISAMTOOL, "verify", block}, out.File("verify.txt"));
  r.output = ReadFile(out.File("verify.txt"));
  return r;
}

struct ClubPerson {
  const char* last;
  const char* first;
  const char* avgkod;
};
constexpr ClubPerson kClubPeople[] = {{"Alm", "Bo", "SE"}, {"Berg", "Anna", "JU"}, {"Ceder", "Cilla", "SE"}, {"Dahl", "Dan", "SE"}};
const char* const kSeasonDates[] = {"24-05-01", "24-06-01", "24-07-01"};

class OpenCheck : public ClubDbTest {
 protected:
  // Club 1 with four members and season 3 with three competitions, its
  // files open as the program has them.
  void BuildClub() {
    NewRegister();
    ASSERT_EQ(AddClub("OK Linne"), 1);
    CurInfo.Category[1].Name = "SE";
    CurInfo.Category[2].Name = "JU";
    int lnr = 0;
    for (const ClubPerson& p : kClubPeople) members_[p.last] = AddMember(p.last, p.first, IntStrZero(++lnr, 4), p.avgkod);
    ChooseSeason(3);
    ASSERT_TRUE(SeasonOpen);
    for (const char* date : kSeasonDates) competitions_[date] = AddCompetition(date);
  }

  // Every file closed as at the program's end.
  void CloseClub() {
    CloseMemberFile();
    CloseRegister();
  }

  // The program started again over what the files hold (the engine and
  // every state afresh): the register, the remembered club and its season
  // opened as at start.
  void StartAgain(FileOps* ops = nullptr) {
    ResetProcessState();
    SetFileOps(ops ? ops : &files_);
    Konfig.AppDataDir[kThisAppNr].assign(dir_.path());
    ASSERT_TRUE(InitRecords());
    OpenRegister();
    Konfig.ClubNr = 1;
    ReopenLastClub();
  }

  void Fresh() {
    ResetProcessState();
    for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    services_.boxes.shown.clear();
    SetUp();
    members_.clear();
    competitions_.clear();
  }

  // The last names met by a walk of the member file in key order, as the
  // register walks it.
  std::vector<std::string> MembersWalked() {
    std::vector<std::string> names;
    std::string key;
    std::int32_t n = 0;
    bool found = false;
    bool eof = false;
    MedlSeek(ClearRtn, key, n, found, eof);
    for (MedlSeek(NextRtn, key, n, found, eof); !eof; MedlSeek(NextRtn, key, n, found, eof))
      if (found) names.push_back(CurMedl.lastname.str());
    return names;
  }
  // The last names of every live slot of the member file, in name order.
  std::vector<std::string> MembersInSlots() {
    std::vector<std::string> names;
    for (std::int32_t n = 1; n < efiler::FileLen(MedlFile); ++n) {
      std::int32_t at = n;
      bool found = false;
      bool eof = false;
      MedlSeek(RcRtn, "", at, found, eof);
      if (found) names.push_back(CurMedl.lastname.str());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> CompetitionsWalked() {
    std::vector<std::string> dates;
    std::string key;
    std::int32_t n = 0;
    bool found = false;
    bool eof = false;
    AnmSeek(ClearRtn, key, n, found, eof);
    for (AnmSeek(NextRtn, key, n, found, eof); !eof; AnmSeek(NextRtn, key, n, found, eof))
      if (found) dates.push_back(CurAnm.tDatum.str());
    return dates;
  }
  std::vector<std::string> CompetitionsInSlots() {
    std::vector<std::string> dates;
    for (std::int32_t n = 1; n < efiler::FileLen(AnmFile); ++n) {
      std::int32_t at = n;
      bool found = false;
      bool eof = false;
      AnmSeek(RcRtn, "", at, found, eof);
      if (found) dates.push_back(CurAnm.tDatum.str());
    }
    std::sort(dates.begin(), dates.end());
    return dates;
  }

  // Both files sound under their records' keys, and every live record met
  // once by the walk that every list makes.
  void ExpectEveryRecordInSight() {
    ASSERT_TRUE(MedlOpen);
    ASSERT_TRUE(SeasonOpen);
    for (const auto& [file, block] : {std::pair{MedlFile, MedlBlockName(1)}, std::pair{AnmFile, AnmBlockName(3, 1)}}) {
      isam::VerifyReport report;
      EXPECT_TRUE(isam::VerifyOpenBlock(file, report, ClubFileKeys(block)))
          << block << ": " << (report.faults.empty() ? "" : report.faults[0]);
    }
    std::vector<std::string> walked = MembersWalked();
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(walked, MembersInSlots());
    walked = CompetitionsWalked();
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(walked, CompetitionsInSlots());
  }

  // The members counted in the fee categories of the club record (with
  // the total under "").
  std::map<std::string, int> CategoryCounts() const {
    std::map<std::string, int> counts{{"", CurInfo.Category[0].Count}};
    for (int c = 1; c <= kCategories; ++c)
      if (CurInfo.Category[c].Count != 0) counts[CurInfo.Category[c].Name.str()] = CurInfo.Category[c].Count;
    return counts;
  }
  std::map<std::string, int> LiveMembersByCode() {
    std::map<std::string, int> counts{{"", static_cast<int>(MembersInSlots().size())}};
    for (std::int32_t n = 1; n < efiler::FileLen(MedlFile); ++n) {
      std::int32_t at = n;
      bool found = false;
      bool eof = false;
      MedlSeek(RcRtn, "", at, found, eof);
      if (found) ++counts[CurMedl.avgkod.str()];
    }
    return counts;
  }

  std::map<std::string, std::int32_t> members_;
  std::map<std::string, std::int32_t> competitions_;
};

// The key record `ref` of `file` is stored under (its SortOrdn or tDatum).
std::string StoredKey(FileBlockPtr file, std::int32_t ref) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(ReadSlot(file, ref, bytes, file == MedlFile ? MedlRec::kSize : AnmRec::kSize));
  const std::size_t at = file == MedlFile ? MedlRec::kKeyOffset : AnmRec::kKeyOffset;
  return std::string(reinterpret_cast<const char*>(bytes.data() + at + 1), bytes[at]);
}

// What a program stopped between the calls of a change leaves in an index,
// made with the engine's calls on record `ref`.
struct KeyDamage {
  const char* what;
  std::function<void(FileBlockPtr file, std::int32_t ref, const std::string& key)> damage;
  const char* fault;  // in the line isamtool verify writes
  const char* mend;   // what the status text says was done
};
const KeyDamage kKeyDamages[] = {
    {"a live record without its key",
     [](FileBlockPtr f, std::int32_t ref, const std::string& key) { efiler::DeleteKey(f, 1, ref, key); },
     "is a live record without an entry", "1 nyckel tillagd"},
    {"the key of a record that is gone", [](FileBlockPtr f, std::int32_t ref, const std::string&) { efiler::DeleteRec(f, ref); },
     "which is not a live record", "1 nyckel borttagen"},
    {"a key whose text is not its record's",
     [](FileBlockPtr f, std::int32_t ref, const std::string& key) {
       efiler::DeleteKey(f, 1, ref, key);
       efiler::AddKey(f, 1, ref, "Zorn");
     },
     "is not the key its record is stored under", "1 nyckel tillagd, 1 borttagen"},
    {"a record keyed twice (the new key in, the old one not yet out)",
     [](FileBlockPtr f, std::int32_t ref, const std::string&) { efiler::AddKey(f, 1, ref, "Aaberg"); }, "has 2 entries",
     "1 nyckel borttagen"},
};

// Live records without their keys, keys of records that are gone, keys
// under another text and records keyed twice: the check at the next start
// mends them in the member file and in the season's competition file, the
// status line says so, no record is lost or out of sight, and the fee
// categories count the members the file holds. isamtool verify names the
// fault before and finds the file sound after.
TEST_F(OpenCheck, KeyFaultsLeftByAStoppedProgramAreMendedAtTheNextStart) {
  for (const bool memberFile : {true, false}) {
    for (const KeyDamage& d : kKeyDamages) {
      SCOPED_TRACE(std::string(memberFile ? "member file: " : "competition file: ") + d.what);
      Fresh();
      BuildClub();
      FileBlockPtr file = memberFile ? MedlFile : AnmFile;
      const std::int32_t ref = memberFile ? members_["Ceder"] : competitions_["24-06-01"];
      d.damage(file, ref, StoredKey(file, ref));
      ASSERT_TRUE(IsamOK) << IsamError;
      CloseClub();
      const std::string block = memberFile ? MedlBlockName(1) : AnmBlockName(3, 1);
      const std::string shortName = memberFile ? "Medl01" : "Anm0301";

      VerifyRun tool = VerifyWithTool(block);
      EXPECT_EQ(tool.status, 1) << tool.output;
      EXPECT_NE(tool.output.find(std::string("fault: key 1: ") ), std::string::npos) << tool.output;
      EXPECT_NE(tool.output.find(d.fault), std::string::npos) << tool.output;

      StartAgain();
      EXPECT_EQ(MsgBuf.str(), "Indexet i \"" + shortName + "\" lagat: " + d.mend);
      EXPECT_TRUE(services_.boxes.shown.empty());
      ExpectEveryRecordInSight();
      EXPECT_EQ(CategoryCounts(), LiveMembersByCode());
      const std::size_t gone = std::string(d.what).find("gone") != std::string::npos ? 1 : 0;
      EXPECT_EQ(MembersInSlots().size(), std::size(kClubPeople) - (memberFile ? gone : 0));
      EXPECT_EQ(CompetitionsInSlots().size(), std::size(kSeasonDates) - (memberFile ? 0 : gone));
      CloseClub();

      tool = VerifyWithTool(block);
      EXPECT_EQ(tool.status, 0) << tool.output;
      const std::size_t live = memberFile ? std::size(kClubPeople) - gone : std::size(kSeasonDates) - gone;
      EXPECT_NE(tool.output.find(std::to_string(live) + " live records; key 1: " + std::to_string(live) + " entries"),
                std::string::npos)
          << tool.output;

      // A sound file opens without a word of mending.
      StartAgain();
      EXPECT_EQ(MsgBuf.str().find("Indexet"), std::string::npos) << MsgBuf.str();
      CloseClub();
    }
  }
}

// Both files mended in one start: the status line tells both.
TEST_F(OpenCheck, TheMendsOfBothFilesOfOneStartAreToldTogether) {
  BuildClub();
  efiler::DeleteKey(MedlFile, 1, members_["Alm"], StoredKey(MedlFile, members_["Alm"]));
  efiler::DeleteKey(AnmFile, 1, competitions_["24-05-01"], StoredKey(AnmFile, competitions_["24-05-01"]));
  CloseClub();
  StartAgain();
  EXPECT_EQ(MsgBuf.str(), "Indexet i \"Medl01\" lagat: 1 nyckel tillagd; Indexet i \"Anm0301\" lagat: 1 nyckel tillagd");
  ExpectEveryRecordInSight();
}

// A mend at open on a full disk is told in the box with its reason, and the
// file stays closed; with room on the disk the next start mends it.
TEST_F(OpenCheck, AMendOnAFullDiskIsToldWithItsReasonAndMadeAtTheNextStart) {
  BuildClub();
  efiler::DeleteKey(MedlFile, 1, members_["Alm"], StoredKey(MedlFile, members_["Alm"]));
  CloseClub();
  FaultFileOps full(&files_);
  full.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
  StartAgain(&full);
  EXPECT_TRUE(full.fired());
  EXPECT_FALSE(MedlOpen);
  EXPECT_EQ(Konfig.ClubNr, 1);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  const std::string& told = services_.boxes.shown[0].text;
  EXPECT_EQ(told.rfind(W("Kan ej öppna datafil! \"Medl01.DAT\" Btree: "), 0), 0u) << told;
  EXPECT_NE(told.find(W("(disken är full: \"Medl01.")), std::string::npos) << told;

  StartAgain();
  EXPECT_EQ(MsgBuf.str(), "Indexet i \"Medl01\" lagat: 1 nyckel tillagd");
  ExpectEveryRecordInSight();
  EXPECT_EQ(MembersInSlots().size(), std::size(kClubPeople));
}

// A change cut off at any write or flush of the files (the process dies
// there: no later change reaches them) leaves, at the next start, both
// files sound and every live record in sight, holding the records as they
// were before the change or as it left them.
TEST_F(OpenCheck, AChangeCutOffAnywhereLeavesEveryRecordInSightAtTheNextStart) {
  struct Change {
    const char* what;
    std::function<void()> run;
  };
  const Change changes[] = {
      {"a member added", [this] { AddMember("Ek", "Eva", "0005", "JU"); }},
      {"a member deleted", [this] { MedlDelete(RcRtn, "", members_["Berg"], true); }},
      {"a member renamed as the register does it",
       [this] {
         std::int32_t n = members_["Berg"];
         MedlDelete(RcRtn, "", n, false);
         CurMedl.lastname = "Asp";
         MedlStore(false, n);
       }},
      {"a competition added", [this] { AddCompetition("24-08-01"); }},
      {"a competition deleted", [this] { AnmDelete(RcRtn, "", competitions_["24-06-01"], true); }},
      {"a competition moved to another date as the register does it",
       [this] {
         const std::int32_t n = competitions_["24-06-01"];
         AnmDelete(RcRtn, "", n, false);
         CurAnm.tDatum = "24-04-01";
         std::int32_t written = n;
         AnmStore(false, written);
       }},
  };
  int mends = 0;
  for (const Change& c : changes) {
    int runs = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", cut off at change " + std::to_string(n));
      Fresh();
      BuildClub();
      WriteBackClub();  // the club record with its season, as every menu refresh writes it
      std::vector<std::string> before = MembersInSlots();
      FaultFileOps faults(&files_);
      SetFileOps(&faults);
      faults.Arm(FaultFileOps::kChanges, n, FaultFileOps::Action::kCrash);
      c.run();
      const bool cut = faults.fired();
      SetFileOps(&files_);
      if (!cut) break;
      ++runs;
      StartAgain();
      ExpectEveryRecordInSight();
      if (MsgBuf.str().rfind("Indexet i", 0) == 0) ++mends;
      EXPECT_TRUE(services_.boxes.shown.empty()) << services_.boxes.shown[0].text;
      const std::vector<std::string> after = MembersInSlots();
      for (const std::string& name : before) {
        if (name == "Berg") continue;  // deleted or renamed by the change
        EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name;
      }
      CloseClub();
    }
    EXPECT_GT(runs, 3) << c.what;
  }
  EXPECT_GT(mends, 0);  // some cut left keys that the next start mended
}

// Files the check at open cannot mend with keys, and files the engine
// cannot open (a log whose records cannot be put back too), are told with
// the file that is damaged, and to run "indexbygg" where the rebuild mends
// them: a box for the member file, the
// status line for a season's file. Nothing is written over them, the club
// stays chosen, and "indexbygg" then brings every record back.
TEST_F(OpenCheck, DamagedFilesAreNamedAtOpenAndTheRebuildMendsTheIndex) {
  enum Damage { kGarbagePage, kRemoved, kGarbage, kNumberFree };
  const struct {
    const char* what;
    const char* file;
    Damage damage;
    const char* told;  // the box's text for the member file, else the status line
    bool rebuild;      // "indexbygg" mends it
  } kCases[] = {
      {"member index page of garbage", "Medl01.IX", kGarbagePage,
       "Kan ej öppna datafil! \"Medl01.DAT\" Indexfilen är skadad (\"Medl01.IX\"), kör \"indexbygg\"!", true},
      {"member index missing", "Medl01.IX", kRemoved,
       "Kan ej öppna datafil! \"Medl01.DAT\" Btree: OpenFileBlock: Indexfilen saknas (\"Medl01.IX\"), kör "
       "\"indexbygg\"!",
       true},
      {"member index headers of garbage", "Medl01.IX", kGarbage,
       "Kan ej öppna datafil! \"Medl01.DAT\" Btree: errornr= 10122 (\"Medl01.IX\"), kör \"indexbygg\"!",
       true},
      {"member data header counting a free slot too many", "Medl01.DAT", kNumberFree,
       "Kan ej öppna datafil! \"Medl01.DAT\" Datafilen är skadad, kör \"indexbygg\"!", true},
      {"member log of garbage", "Medl01.DIA", kGarbage,
       "Kan ej öppna datafil! \"Medl01.DAT\" Btree: Reparationsförsöket misslyckades (\"Medl01.DIA\"), kör "
       "\"indexbygg\"!",
       true},
      {"competition index page of garbage", "Anm0301.IX", kGarbagePage,
       "Indexfilen är skadad \"Anm0301\" (\"Anm0301.IX\"), kör \"indexbygg\"!", true},
      {"competition index missing", "Anm0301.IX", kRemoved,
       "Btree: OpenFileBlock: Indexfilen saknas \"Anm0301\" (\"Anm0301.IX\"), kör \"indexbygg\"!", true},
      {"competition log of garbage", "Anm0301.DIA", kGarbage,
       "Btree: Reparationsförsöket misslyckades \"Anm0301\" (\"Anm0301.DIA\"), kör \"indexbygg\"!", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Fresh();
    BuildClub();
    CloseClub();
    const bool memberFile = std::string(c.file).starts_with("Medl");
    std::string bytes = c.damage == kRemoved ? "" : ReadFile(Path(c.file));
    switch (c.damage) {
      case kGarbagePage: {  // page 1 of the index, the root of these small trees
        const std::size_t row = memberFile ? 6 + 62 * (30 + 9) : 6 + 62 * (18 + 9);
        ASSERT_GE(bytes.size(), 2 * row);
        for (std::size_t i = row; i < 2 * row; ++i) bytes[i] = static_cast<char>(i * 131 + 7);
        WriteFile(Path(c.file), bytes);
        break;
      }
      case kRemoved: fs::remove(Path(c.file)); break;
      case kGarbage: WriteFile(Path(c.file), std::string(300, '\x7f')); break;
      case kNumberFree:
        coding::PutI32(reinterpret_cast<std::uint8_t*>(bytes.data()) + 4, 1);
        WriteFile(Path(c.file), bytes);
        break;
    }
    std::map<std::string, std::string> files;
    for (const std::string& name : Files()) files[name] = ReadFile(Path(name));

    StartAgain();
    EXPECT_EQ(Konfig.ClubNr, 1);
    if (memberFile) {
      EXPECT_FALSE(MedlOpen);
      ASSERT_EQ(services_.boxes.shown.size(), 1u);
      EXPECT_EQ(services_.boxes.shown[0].text, W(c.told));
    } else {
      EXPECT_TRUE(MedlOpen);
      EXPECT_FALSE(SeasonOpen);
      EXPECT_TRUE(services_.boxes.shown.empty());
    }
    EXPECT_EQ(MsgBuf.str(), W(c.told));
    for (const auto& [name, content] : files) EXPECT_EQ(ReadFile(Path(name)), content) << name;
    if (!c.rebuild) continue;

    IndexBuild(nullptr);
    if (!memberFile) ChooseSeason(3);  // a season whose file did not open is no longer the club's
    CloseClub();
    StartAgain();
    ExpectEveryRecordInSight();
    EXPECT_EQ(MembersInSlots(), (std::vector<std::string>{"Alm", "Berg", "Ceder", "Dahl"}));
    EXPECT_EQ(CompetitionsInSlots(), (std::vector<std::string>{kSeasonDates[0], kSeasonDates[1], kSeasonDates[2]}));
  }
}

// A data file cut short (its end lost) is named at open by its damage, and
// for the member and competition files with the advice to run "indexbygg"
// (a box for the member file, the status line for a season's file). The
// rebuild keeps every whole record and says in its box how many each file
// kept and how many it could not read: the records the header counts that
// were lost with the end, one there in part too; a free slot lost is no
// record. The status line names what was lost.
TEST_F(OpenCheck, DataFilesCutShortAreNamedAndTheRebuildKeepsEveryWholeRecordAndCountsTheRest) {
  const std::vector<std::string> allMembers = {"Alm", "Berg", "Ceder", "Dahl"};
  const std::string seasonKept = W("; 1 tävlingsfil: 3 poster sparade, 0 poster kunde ej läsas");
  const struct {
    const char* what;
    const char* file;
    std::size_t size;     // the file cut to it
    bool dahlLeft;        // Dahl (slot 4) deleted before the cut
    const char* told;     // at open: the box for the member file, else the status line
    std::string box;      // the rebuild's box
    const char* lost;     // what the status line says was lost ("" when nothing was)
    std::vector<std::string> members;
    std::size_t competitions;
  } kCases[] = {
      {"member file cut inside its last record", "Medl01.DAT", 4 * 1124 + 500, false,
       "Kan ej öppna datafil! \"Medl01.DAT\" Datafilen är avkortad, kör \"indexbygg\"!",
       W("Datafilen \"Medl01.DAT\" var avkortad: 3 poster sparade, 1 post kunde ej läsas") + seasonKept,
       "Datafilen \"Medl01.DAT\" var avkortad: 3 poster sparade, 1 post kunde ej läsas", {"Alm", "Berg", "Ceder"}, 3},
      {"member file cut through two records", "Medl01.DAT", 3 * 1124 + 10, false,
       "Kan ej öppna datafil! \"Medl01.DAT\" Datafilen är avkortad, kör \"indexbygg\"!",
       W("Datafilen \"Medl01.DAT\" var avkortad: 2 poster sparade, 2 poster kunde ej läsas") + seasonKept,
       "Datafilen \"Medl01.DAT\" var avkortad: 2 poster sparade, 2 poster kunde ej läsas", {"Alm", "Berg"}, 3},
      {"member file cut inside a free slot at its end", "Medl01.DAT", 4 * 1124 + 500, true,
       "Kan ej öppna datafil! \"Medl01.DAT\" Datafilen är avkortad, kör \"indexbygg\"!",
       W("Datafilen \"Medl01.DAT\": 3 poster sparade, 0 poster kunde ej läsas") + seasonKept, "",
       {"Alm", "Berg", "Ceder"}, 3},
      {"competition file cut inside its first record", "Anm0301.DAT", 46611 + 100, false,
       "Datafilen är avkortad \"Anm0301\", kör \"indexbygg\"!",
       W("Datafilen \"Medl01.DAT\": 4 poster sparade, 0 poster kunde ej läsas; Datafilen \"Anm0301.DAT\" var "
         "avkortad: 0 poster sparade, 3 poster kunde ej läsas"),
       "Datafilen \"Anm0301.DAT\" var avkortad: 0 poster sparade, 3 poster kunde ej läsas", allMembers, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Fresh();
    BuildClub();
    if (c.dahlLeft) MedlDelete(RcRtn, "", members_["Dahl"], true);
    CloseClub();
    fs::resize_file(Path(c.file), c.size);

    StartAgain();
    EXPECT_EQ(Konfig.ClubNr, 1);
    const bool memberFile = std::string(c.file).starts_with("Medl");
    EXPECT_EQ(MedlOpen, !memberFile);
    EXPECT_FALSE(SeasonOpen);
    ASSERT_EQ(services_.boxes.shown.size(), memberFile ? 1u : 0u);
    if (memberFile) {
      EXPECT_EQ(services_.boxes.shown[0].text, W(c.told));
    }
    EXPECT_EQ(MsgBuf.str(), W(c.told));
    EXPECT_EQ(Size(c.file), c.size);  // nothing written over it

    services_.boxes.shown.clear();
    IndexBuild(nullptr);
    ASSERT_EQ(services_.boxes.shown.size(), 1u);
    EXPECT_EQ(services_.boxes.shown[0].text, c.box);
    if (*c.lost != '\0') {
      EXPECT_EQ(MsgBuf.str(), W(c.lost) + " ...klart!!");
    } else {
      EXPECT_EQ(MsgBuf.str(), " indexerar fil: Anm0301.Dat Recs:   3 ...klart!!");
    }
    ChooseSeason(3);  // a season whose file did not open is no longer the club's
    ExpectEveryRecordInSight();
    EXPECT_EQ(MembersInSlots(), c.members);
    EXPECT_EQ(CompetitionsInSlots().size(), c.competitions);
    CloseClub();
    for (const std::string& block : {MedlBlockName(1), AnmBlockName(3, 1)}) {
      const VerifyRun tool = VerifyWithTool(block);
      EXPECT_EQ(tool.status, 0) << tool.output;
    }
    services_.boxes.shown.clear();
    StartAgain();
    EXPECT_TRUE(services_.boxes.shown.empty()) << services_.boxes.shown[0].text;
    EXPECT_TRUE(MedlOpen);
    EXPECT_TRUE(SeasonOpen);
  }
}

// A club register cut short is named by its damage at start, and
// "indexbygg" names it so too (not "Databas ej vald/ datafiler saknas!").
// Nothing is written over it and the club stays remembered.
TEST_F(OpenCheck, ARegisterCutShortIsNamedAtStartAndByTheRebuild) {
  BuildClub();
  CloseClub();
  fs::resize_file(Path("MedlVorp.DAT"), 9220 + 100);
  const std::string before = ReadFile(Path("MedlVorp.DAT"));
  const std::string told = W("Kan ej öppna datafil! \"MedlVorp.DAT\" Datafilen är avkortad; lägg tillbaka "
                             "säkerhetskopian eller välj \"skapa nya\" (flyttar undan filerna, gör ett tomt register)");

  StartAgain();
  EXPECT_FALSE(RegisterOpen);
  EXPECT_TRUE(RegisterDamaged);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, told);
  IndexBuild(nullptr);
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  EXPECT_EQ(services_.boxes.shown[1].text, told);
  EXPECT_EQ(MsgBuf.str(), told);
  EXPECT_EQ(Konfig.ClubNr, 1);
  EXPECT_EQ(ReadFile(Path("MedlVorp.DAT")), before);
}

// A stored text whose length byte lies beyond its field (a club name of
// length 255) is a fault isamtool verify names; the program reads the name
// as the field holds it up to its first zero byte, never with zero bytes,
// and the club record written back is sound.
TEST_F(OpenCheck, ATextLongerThanItsFieldIsAFaultOfTheFileAndReadsWithoutZeroBytes) {
  BuildClub();
  CloseClub();
  std::string bytes = ReadFile(Path("MedlVorp.DAT"));
  bytes[9220 + 7] = '\xff';  // the length byte of club 1's name
  WriteFile(Path("MedlVorp.DAT"), bytes);

  VerifyRun tool = VerifyWithTool(RegisterBlockName());
  EXPECT_EQ(tool.status, 1) << tool.output;
  EXPECT_NE(tool.output.find("fault: slot 1: the text at byte 7 has length 255, its field holds 30"), std::string::npos)
      << tool.output;

  StartAgain();
  ASSERT_TRUE(MedlOpen);
  EXPECT_EQ(CurInfo.Klubb.str(), "OK Linne");
  EXPECT_TRUE(services_.boxes.shown.empty());
  CloseClub();
  tool = VerifyWithTool(RegisterBlockName());
  EXPECT_EQ(tool.status, 0) << tool.output;
}

// The key texts the check asks of a record: those of the club's member and
// competition files, by the file's name; none for other files, and none
// for a record whose stored key is no text.
TEST(ClubFileKeys, TellTheKeyEachClubFileStoresItsRecordsUnder) {
  MedlRec member;
  member.SortOrdn = "Alm               Bo   Gatan75";
  std::vector<std::uint8_t> bytes(MedlRec::kSize);
  member.Encode(bytes.data());
  std::string text;
  for (const char* block : {"/d/Medl01", "/d/medl08", "Medl01"}) {
    SCOPED_TRACE(block);
    ASSERT_TRUE(ClubFileKeys(block));
    EXPECT_TRUE(ClubFileKeys(block)(1, bytes, text));
    EXPECT_EQ(text, member.SortOrdn.str());
    EXPECT_FALSE(ClubFileKeys(block)(2, bytes, text));
  }
  bytes[MedlRec::kKeyOffset] = 31;  // longer than the field
  EXPECT_FALSE(ClubFileKeys("/d/Medl01")(1, bytes, text));

  AnmRec competition;
  competition.tDatum = "24-05-16B";
  bytes.assign(AnmRec::kSize, 0);
  competition.Encode(bytes.data());
  ASSERT_TRUE(ClubFileKeys("/d/Anm1008"));
  EXPECT_TRUE(ClubFileKeys("/d/Anm1008")(1, bytes, text));
  EXPECT_EQ(text, "24-05-16B");
  EXPECT_FALSE(ClubFileKeys("/d/Anm1008")(1, std::vector<std::uint8_t>(MedlRec::kSize), text));

  for (const char* other : {"/d/MedlVorp", "/d/Lag0301", "/d/Medl1", "/d/Anm030", "/d/filetmp", "/d/Medl01x"})
    EXPECT_FALSE(ClubFileKeys(other)) << other;
}

}  // namespace
}  // namespace medl::test
