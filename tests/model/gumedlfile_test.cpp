#include "model/gumedlfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sstream>
#include <vector>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/esmall.h"
#include "kit/clubdbfixture.h"
#include "kit/faultfileops.h"
#include "model/gubuffers.h"
#include "model/gufileio.h"

namespace medl::test {
namespace {

TEST(KlassKeyTest, KeysOfClassDesignations) {
  const std::vector<std::pair<const char*, const char*>> table = {
      {"H21E", "00079EH2"}, {"H21", "100790H2"},   {"D16", "110840D1"}, {"H21AL", "10079AKH"},
      {"H21AK", "10079ALH"}, {"DIR", "3DIRDIR"},   {"", "9zzzzzzz"},    {"HU", "9HUHU"},
      {"H120", "100000H1"},  {"H35 K", "100650H3"}, {"N10", "120900N1"},
  };
  for (const auto& [klass, key] : table) EXPECT_EQ(KlassKey(Strng8(klass)), key) << klass;
}

TEST(KlassKeyTest, EliteFirstThenMenWomenOlderBeforeYoungerAndDirLast) {
  std::vector<std::string> classes = {"DIR", "D21", "H10", "H21", "H35", "H21E", "OPEN"};
  std::sort(classes.begin(), classes.end(),
            [](const std::string& a, const std::string& b) { return KlassKey(a).view() < KlassKey(b).view(); });
  EXPECT_EQ(classes, (std::vector<std::string>{"H21E", "H35", "H21", "H10", "D21", "DIR", "OPEN"}));
}

TEST(MedlKeyTest, NamesGoToProperCaseAndTheKeyIsPadded) {
  ResetRecords();
  CurMedl.lastname = "ANDERSSON-LINDH";
  CurMedl.firstname = "bo";
  CurMedl.adress = "STORGATAN 5";
  CurMedl.persnr = "750101-1234";
  EXPECT_EQ(MedlKey(), "Andersson-Lindh   Bo   Storg75");
  EXPECT_EQ(CurMedl.lastname, "Andersson-Lindh");
  EXPECT_EQ(CurMedl.firstname, "Bo");
  EXPECT_EQ(CurMedl.adress, "Storgatan 5");
  CurMedl.lastname = "Vintergatans-Stjarnfall";
  CurMedl.persnr = "";
  EXPECT_EQ(MedlKey(), "Vintergatans-StjarBo   Storg  ");
  ResetRecords();
}

class MemberFile : public ClubDbTest {
 protected:
  void SetUp() override {
    ClubDbTest::SetUp();
    NewRegister();
    AddClub("OK Orion");
    CurInfo.Category[1].Name = "SE";
    CurInfo.Category[1].medlavg = 200;
  }
  std::vector<std::string> KeyWalk() {
    std::vector<std::string> names;
    std::string key;
    std::int32_t n = 0;
    bool found = false;
    bool eof = false;
    MedlSeek(ClearRtn, key, n, found, eof);
    for (MedlSeek(NextRtn, key, n, found, eof); !eof; MedlSeek(NextRtn, key, n, found, eof))
      names.push_back(found ? CurMedl.lastname.str() : "?");
    return names;
  }
};

// The member of an entry: the record number decides when the names there
// match; else the key of the entry's names, whose first hit may be another
// member who shares the start of the names.
TEST_F(MemberFile, AnEntryFindsItsMemberOnlyUnderItsOwnNames) {
  const std::int32_t johan = AddMember("Svensson", "Johan", "0001", "ZZ", "Alvägen 1");
  const std::int32_t johannes = AddMember("Svensson", "Johannes", "0002", "ZZ", "Björkv 2");
  const std::int32_t berg = AddMember("Berg", "Anna", "0003");
  const std::int32_t berglund = AddMember("Berglund", "Bo", "0004");
  MedlDelete(RcRtn, "", berg, true);
  ASSERT_TRUE(IsamOK);
  struct Case {
    const char* last;
    const char* first;
    std::int32_t prec;
    bool found;
    std::int32_t member;
  };
  const Case cases[] = {
      {"Svensson", "Johan", johan, true, johan},
      {"SVENSSON", "johannes", johannes, true, johannes},  // names compare upper-cased
      {"Svensson", "Johannes", johan, true, johannes},     // past Johan, who shares the key
      {"Svensson", "Johannes", 999, true, johannes},
      {"Berg", "Anna", berg, false, 0},                     // deleted: not the next member
      {"Berg", "Anna", berglund, false, 0},
      {"Berglund", "Bo", berg, true, berglund},
  };
  for (const Case& c : cases) {
    persanmRec slot;
    slot.lastname = c.last;
    slot.firstname = c.first;
    slot.prec = static_cast<std::int16_t>(c.prec);
    EXPECT_EQ(FindEntryMember(slot), c.found) << c.last << " " << c.first << " " << c.prec;
    if (c.found) {
      EXPECT_EQ(MedlState[state::kRecNr], c.member) << c.first;
    }
  }
}

TEST(MedlNumber, OnlyDigitsReadAsANumber) {
  EXPECT_EQ(MedlNumber("0042"), 42);
  EXPECT_EQ(MedlNumber("9999"), 9999);
  EXPECT_EQ(MedlNumber(""), 0);
  EXPECT_EQ(MedlNumber("12a"), 0);
  EXPECT_EQ(MedlNumber(" 12"), 0);
}

TEST_F(MemberFile, StoreSeekAndDeleteKeepTheIndexAndTheFeeCategories) {
  const std::int32_t berg = AddMember("BERG", "anna", "0001", "SE");
  AddMember("Alm", "Bo", "0002", "JU");
  AddMember("Ceder", "Cilla");
  EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm", "Berg", "Ceder"}));
  EXPECT_EQ(CurInfo.Category[1].Count, 1);
  EXPECT_EQ(CurInfo.Category[1].sumavg, 200);
  EXPECT_EQ(CurInfo.Category[2].Name, "JU");  // a new code takes a free category
  EXPECT_EQ(CurInfo.Category[5].Count, 1);    // the default code "ZZ"
  EXPECT_EQ(CurInfo.Category[0].Count, 3);

  const std::string bergKey = "Berg" + std::string(14, ' ') + "Anna" + std::string(6, ' ') + "75";
  EXPECT_TRUE(MedlKeyExists(bergKey));
  EXPECT_FALSE(MedlKeyExists("Berg" + std::string(14, ' ') + "Annik" + std::string(5, ' ') + "75"));

  MedlDelete(FindRtn, bergKey, 0, true);
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(MsgBuf, "Medlemmen \"" + bergKey + "\", raderad...");
  EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm", "Ceder"}));
  EXPECT_EQ(CurInfo.Category[1].Count, 0);
  EXPECT_EQ(CurInfo.Category[0].Count, 2);

  std::int32_t n = berg;
  bool found = true;
  bool eof = true;
  MedlSeek(RcRtn, "", n, found, eof);
  EXPECT_FALSE(found);
  EXPECT_FALSE(eof);

  // A free slot is not deleted again: the counts stay and the next two
  // members get two slots, not the same one twice.
  MedlDelete(RcRtn, "", berg, true);
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(CurInfo.Category[0].Count, 2);
  const std::int32_t first = AddMember("Dahl", "Dan");
  const std::int32_t second = AddMember("Ek", "Eva");
  EXPECT_EQ(first, berg);
  EXPECT_NE(second, first);
  EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm", "Ceder", "Dahl", "Ek"}));
}

// A member written elsewhere under a key its names no longer give (here in
// upper case): a keyed rewrite moves its index entry to the rebuilt key, and
// leaves the index alone when the key stays.
TEST_F(MemberFile, AKeyedRewriteMovesTheIndexEntryOnlyWhenTheKeyChanges) {
  const std::int32_t alm = AddMember("Alm", "Bo", "0002", "SE");
  const std::int32_t berg = AddMember("Berg", "Anna", "0001", "SE");
  const std::string stale = "ALM               BO        75";
  const std::string almKey = "Alm               Bo        75";
  MedlDelete(RcRtn, "", alm, false);
  CategoryAddMember();
  CurMedl.SortOrdn = stale;
  ASSERT_TRUE(WriteRecord(MedlFile, alm, CurMedl));
  efiler::AddKey(MedlFile, 1, alm, stale);
  ASSERT_TRUE(MedlKeyExists(stale));

  for (std::int32_t n : {berg, alm}) {
    bool found = false;
    bool eof = false;
    std::int32_t nr = n;
    MedlSeek(RcRtn, "", nr, found, eof);
    ASSERT_TRUE(found);
    CurMedl.Lnr = "0007";
    MedlUpdateKeyed(n);
    EXPECT_TRUE(IsamOK) << n;
  }
  EXPECT_TRUE(MedlKeyExists(almKey));
  EXPECT_FALSE(MedlKeyExists(stale));
  EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm", "Berg"}));
  EXPECT_EQ(CurInfo.Category[1].Count, 2);  // counts stay as they were
}

TEST_F(MemberFile, TheSixteenHundredthMemberIsRefused) {
  for (int i = 1; i <= kMaxMembers; ++i) ASSERT_GT(AddMember("M" + std::to_string(i), "X"), 0) << i;
  const std::string data = ReadFile(Path("Medl01.DAT"));
  const std::string index = ReadFile(Path("Medl01.IX"));
  const std::int32_t n = AddMember("Extra", "Y");
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(MsgBuf, W("Maxantalet [1600] uppnått. Kan ej addera!"));
  EXPECT_EQ(MedlState[state::kRecNr], 0);
  EXPECT_EQ(MedlCount(), kMaxMembers);
  EXPECT_EQ(CurInfo.Category[0].Count, kMaxMembers);
  EXPECT_EQ(ReadFile(Path("Medl01.DAT")), data);
  EXPECT_EQ(ReadFile(Path("Medl01.IX")), index);
}

// Whichever change of a store fails, the member is neither kept, keyed
// nor counted, and the file goes on working.
TEST_F(MemberFile, AFailedStoreKeysAndCountsNothing) {
  const std::int32_t alm = AddMember("Alm", "Bo");
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  int failures = 0;
  for (int nth = 1; nth < 60; ++nth) {
    faults.Arm(FaultFileOps::kChanges, nth, FaultFileOps::Action::kFail);
    ClearMedlRec();
    CurMedl.lastname = "Berg";
    CurMedl.firstname = "Anna";
    std::int32_t n = alm;  // a number left over from an earlier call
    MedlStore(true, n);
    if (!faults.fired()) {
      EXPECT_GT(n, 0);
      break;
    }
    ++failures;
    faults.Disarm();
    EXPECT_EQ(n, 0) << nth;
    EXPECT_FALSE(IsamOK) << nth;
    EXPECT_EQ(MedlCount(), 1) << nth;
    EXPECT_EQ(CurInfo.Category[0].Count, 1) << nth;
    EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm"})) << nth;
    std::int32_t r = alm;
    bool found = false;
    bool eof = false;
    MedlSeek(RcRtn, "", r, found, eof);
    EXPECT_TRUE(found && CurMedl.lastname == "Alm") << nth;
  }
  EXPECT_GT(failures, 2);
  EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm", "Berg"}));
  EXPECT_EQ(CurInfo.Category[0].Count, 2);
  SetFileOps(&files_);
}

// A member added on a full disk: the status line says why now, not what an
// earlier call left there.
TEST_F(MemberFile, AnAddOnAFullDiskSaysSoInTheStatusLine) {
  AddMember("Alm", "Bo");
  MsgBuf.assign(W("Medlemmen \"Alm\", raderad..."));
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
  EXPECT_EQ(AddMember("Berg", "Anna"), 0);
  SetFileOps(&files_);
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(MsgBuf, ErrorText(IsamError) + W(" (disken är full: \"Medl01.DIA\")"));
  EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm"}));
}

// A member whose key was taken out (a delete without the record, which
// uncounts it too) and that is then stored again. Whichever change of that
// store fails, the member is as before: keyed, counted, and its record
// unchanged.
TEST_F(MemberFile, ARewriteThatFailsPutsTheMemberBackAsItWas) {
  AddMember("Alm", "Bo", "0001", "SE");
  const std::int32_t berg = AddMember("Berg", "Anna", "0002", "SE");
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  const int failures = FailEachChangeInTurn(
      faults,
      [&] {
        MedlDelete(RcRtn, "", berg, false);
        EXPECT_TRUE(IsamOK);
        CurMedl.lastname = "Bergman";  // a new name and so a new key
        CurMedl.avgkod = "JU";
      },
      [&] {
        std::int32_t n = berg;
        MedlStore(false, n);
      },
      [&](int nth) {
        EXPECT_FALSE(IsamOK) << nth;
        EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm", "Berg"})) << nth;
        EXPECT_EQ(CurInfo.Category[0].Count, 2) << nth;
        EXPECT_EQ(CurInfo.Category[1].Count, 2) << nth;
        std::int32_t r = berg;
        bool found = false;
        bool eof = false;
        MedlSeek(RcRtn, "", r, found, eof);
        EXPECT_TRUE(found && CurMedl.lastname == "Berg" && CurMedl.avgkod == "SE") << nth;
      });
  SetFileOps(&files_);
  EXPECT_GT(failures, 2);
  EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm", "Bergman"}));
  EXPECT_EQ(CurInfo.Category[0].Count, 2);
  EXPECT_EQ(CurInfo.Category[1].Count, 1);

  // A rewrite refused before anything is written puts the key back too.
  MedlDelete(RcRtn, "", berg, false);
  CurMedl.DataStatus = -1;  // a buffer that holds no live record
  std::int32_t n = berg;
  MedlStore(false, n);
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm", "Bergman"}));
  EXPECT_EQ(CurInfo.Category[0].Count, 2);
}

// A rewrite of a member whose key is in the index (as the register stores
// a changed member) puts its new key in place of the old one in that one
// store: afterwards the member is under its new key only and counted in its
// new category. Whichever change of the store fails, the member is as
// before: under its old key only, counted where it was, its record unchanged.
TEST_F(MemberFile, ARewriteReplacesTheKeyAndAFailureAnywhereLeavesTheMemberAsItWas) {
  struct Case {
    const char* what;
    std::function<void()> edit;
    std::vector<std::string> keys;  // the key walk after the rewrite
    int se, ju;                     // members counted in "SE" and "JU"
    int minChanges;
  } cases[] = {
      {"the class only: the same key", [] { CurMedl.aktiv = "H21"; }, {"Alm", "Berg"}, 2, 0, 2},
      {"a new name: a new key", [] { CurMedl.lastname = "Bergman"; }, {"Alm", "Bergman"}, 2, 0, 4},
      {"a name sorting first", [] { CurMedl.lastname = "Aberg"; }, {"Aberg", "Alm"}, 2, 0, 4},
      {"a new fee code", [] { CurMedl.avgkod = "JU"; }, {"Alm", "Berg"}, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddClub(c.what);  // a club of its own
    CurInfo.Category[1].Name = "SE";
    CurInfo.Category[2].Name = "JU";
    AddMember("Alm", "Bo", "0001", "SE");
    const std::int32_t berg = AddMember("Berg", "Anna", "0002", "SE");
    const std::string bergKey = PadSpaces("Berg", 18) + "Anna " + std::string(5, ' ') + "75";
    FaultFileOps faults(&files_);
    SetFileOps(&faults);
    MedlRec stored;
    const int failures = FailEachChangeInTurn(
        faults,
        [&] {
          std::int32_t r = berg;
          bool found = false;
          bool eof = false;
          MedlSeek(RcRtn, "", r, found, eof);
          ASSERT_TRUE(found);
          ASSERT_TRUE(ReadRecord(MedlFile, berg, stored));
          c.edit();
        },
        [&] {
          std::int32_t n = berg;
          MedlStore(false, n);
        },
        [&](int nth) {
          EXPECT_FALSE(IsamOK) << nth;
          EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm", "Berg"})) << nth;
          EXPECT_TRUE(MedlKeyExists(bergKey)) << nth;
          EXPECT_EQ(CurInfo.Category[1].Count, 2) << nth;
          EXPECT_EQ(CurInfo.Category[2].Count, 0) << nth;
          EXPECT_EQ(CurInfo.Category[0].Count, 2) << nth;
          MedlRec now;
          ASSERT_TRUE(ReadRecord(MedlFile, berg, now));
          EXPECT_EQ(now, stored) << nth;
        });
    SetFileOps(&files_);
    EXPECT_GE(failures, c.minChanges);
    EXPECT_TRUE(IsamOK);
    EXPECT_EQ(KeyWalk(), c.keys);  // each member under one key
    EXPECT_EQ(CurInfo.Category[1].Count, c.se);
    EXPECT_EQ(CurInfo.Category[2].Count, c.ju);
    EXPECT_EQ(CurInfo.Category[0].Count, 2);
  }
}

// The uniqueness test of the member dialog passes the member being changed,
// also when other members share its key (as imported members may), and
// meets every other.
TEST_F(MemberFile, AKeyIsFoundForEveryMemberButTheOneBeingChanged) {
  const std::int32_t alm = AddMember("Alm", "Bo");
  const std::int32_t berg1 = AddMember("Berg", "Anna");
  const std::int32_t berg2 = AddMember("Berg", "Anna");
  const std::string almKey = PadSpaces("Alm", 18) + "Bo   " + std::string(5, ' ') + "75";
  const std::string bergKey = PadSpaces("Berg", 18) + "Anna " + std::string(5, ' ') + "75";
  const struct {
    std::string key;
    std::int32_t own;
    bool found;
  } cases[] = {
      {almKey, 0, true},      {almKey, alm, false},   {almKey, berg1, true}, {bergKey, berg1, true},
      {bergKey, berg2, true}, {bergKey, alm, true},   {PadSpaces("Ceder", 30), 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(MedlKeyExists(c.key, c.own), c.found) << c.key << " " << c.own;
  EXPECT_TRUE(IsamOK);
  MedlDelete(RcRtn, "", berg2, true);
  EXPECT_FALSE(MedlKeyExists(bergKey, berg1));
}

// The fee-category counts reach the club register only when the club is
// left. A program that ends without that (killed, or the power gone) after
// members were added, changed and deleted finds them right at its next
// start: they are counted from the member file when it opens.
TEST_F(MemberFile, AfterAKillTheCountsAreThoseOfTheMembersInTheFile) {
  AddMember("Alm", "Bo", "0001", "SE");
  const std::int32_t berg = AddMember("Berg", "Anna", "0002", "SE");
  const std::int32_t ek = AddMember("Ek", "Eva", "0003", "JU");
  CloseMemberFile();  // the counts as the register keeps them: SE 2, JU 1
  ClubOpen(1);
  ASSERT_TRUE(MedlOpen);
  for (int i = 0; i < 3; ++i) AddMember("Ny" + std::to_string(i), "Nils", "0004", "SE");
  MedlDelete(RcRtn, "", ek, true);
  std::int32_t r = berg;
  bool found = false;
  bool eof = false;
  MedlSeek(RcRtn, "", r, found, eof);
  CurMedl.avgkod = "XY";  // a code of no category: a new one is named
  r = berg;
  MedlStore(false, r);
  ASSERT_TRUE(IsamOK);

  KillAndRestart(dir_.path());
  EXPECT_EQ(CurInfo.Category[1].Name, "SE");
  EXPECT_EQ(CurInfo.Category[1].Count, 4);
  EXPECT_EQ(CurInfo.Category[1].sumavg, 800);  // at the stored fee of 200
  EXPECT_EQ(CurInfo.Category[2].Name, "JU");
  EXPECT_EQ(CurInfo.Category[2].Count, 0);
  EXPECT_EQ(CurInfo.Category[3].Name, "XY");
  EXPECT_EQ(CurInfo.Category[3].Count, 1);
  EXPECT_EQ(CurInfo.Category[0].Count, 5);
  EXPECT_EQ(MedlCount(), 5);

  // A fee stored with the club is kept and its sums follow the counts.
  CurInfo.Category[1].medlavg = 150;
  CloseMemberFile();
  KillAndRestart(dir_.path());
  EXPECT_EQ(CurInfo.Category[1].medlavg, 150);
  EXPECT_EQ(CurInfo.Category[1].sumavg, 600);
  EXPECT_EQ(CurInfo.Category[0].sumavg, 600);
  EXPECT_EQ(CurInfo.Category[3].sumavg, 0);
}

// Whichever change of a delete fails, the member is wholly there (keyed,
// counted, readable) or wholly gone; a key that could not be taken out
// never leads to a freed slot.
TEST_F(MemberFile, ADeleteThatFailsLeavesTheMemberWhole) {
  AddMember("Alm", "Bo");
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  std::int32_t berg = 0;
  const int failures = FailEachChangeInTurn(
      faults, [&] { berg = AddMember("Berg", "Anna"); }, [&] { MedlDelete(RcRtn, "", berg, true); },
      [&](int nth) {
        std::int32_t r = berg;
        bool found = false;
        bool eof = false;
        MedlSeek(RcRtn, "", r, found, eof);
        EXPECT_EQ(KeyWalk(), found ? (std::vector<std::string>{"Alm", "Berg"}) : (std::vector<std::string>{"Alm"}))
            << nth;
        EXPECT_EQ(CurInfo.Category[0].Count, found ? 2 : 1) << nth;
        if (found) MedlDelete(RcRtn, "", berg, true);
        EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm"})) << nth;
      });
  SetFileOps(&files_);
  EXPECT_GT(failures, 2);
  EXPECT_EQ(KeyWalk(), (std::vector<std::string>{"Alm"}));
  EXPECT_EQ(CurInfo.Category[0].Count, 1);
}

TEST_F(MemberFile, FilterByCategoryClassOfficialAndBirthYear) {
  CurInfo.Category[1].filter = true;
  CurInfo.Category[2].Name = "JU";
  CurInfo.xfilter[1] = true;  // members with a class
  struct Case {
    const char* avgkod;
    const char* aktiv;
    const char* funkt;
    const char* persnr;
    const char* persfilter;
    bool match;
  };
  const Case cases[] = {
      {"SE", "", "", "90", "", true},       {"JU", "", "", "90", "", false},
      {"JU", "H21", "", "90", "", true},    {"JU", "", "kassor", "90", "", false},
      {"JU", "", "", "55", "<60", true},    {"JU", "", "", "65", "<60", false},
      {"JU", "", "", "AB", "<60", false},   {"JU", "", "", "65", ">60", true},
      {"JU", "", "", "55", "=55", true},    {"JU", "", "", "55", "55", true},
      {"JU", "", "", "56", "55", false},    {"JU", "", "", "55", ">x", true},
  };
  for (const Case& c : cases) {
    ClearMedlRec();
    CurMedl.avgkod = c.avgkod;
    CurMedl.aktiv = c.aktiv;
    CurMedl.funkt = c.funkt;
    CurMedl.persnr = c.persnr;
    CurInfo.persfilter = c.persfilter;
    EXPECT_EQ(MedlFilterMatch(true), c.match) << c.avgkod << " " << c.persnr << " " << c.persfilter;
    EXPECT_TRUE(MedlFilterMatch(false));
  }
}

// The question names the file, its members and where it goes, No the
// default; yes keeps the old file aside with its bytes.
TEST_F(MemberFile, DeletingAllMembersAsksKeepsTheOldFileAsideAndStartsTheCountsAfresh) {
  AddMember("Alm", "Bo", "0001", "SE");
  AddMember("Berg", "Anna");
  services_.boxes.answers = {id::kNo};
  CreateMedlFiles(nullptr);
  EXPECT_EQ(services_.boxes.shown.back().text,
            W("\"Medl01.DAT\" har 2 medlemmar. Alla medlemsdata, inkl. anmälda medlemmar, kommer att raderas Ok! "
              "(filen flyttas till \"undan1\" i databiblioteket)"));
  EXPECT_EQ(services_.boxes.shown.back().flags & mb::kDefButton2, mb::kDefButton2);
  EXPECT_EQ(MedlCount(), 2);

  CloseMemberFile();
  const std::string old = ReadFile(Path("Medl01.DAT"));
  OpenMemberFile();
  services_.boxes.answers = {id::kYes};
  CreateMedlFiles(nullptr);
  EXPECT_TRUE(MedlOpen);
  EXPECT_EQ(MedlCount(), 0);
  EXPECT_EQ(Size("Medl01.DAT"), MedlRec::kSize);
  EXPECT_EQ(ReadFile(Path("undan1/Medl01.DAT")), old);
  EXPECT_EQ(MsgBuf.str(), "De gamla filerna flyttade till \"undan1\" i databiblioteket");
  EXPECT_EQ(CounterLevel(), 0);
  CloseMemberFile();
  std::int32_t n = 1;
  bool found = false;
  bool eof = false;
  ClubSeek(RcRtn, "", n, found, eof);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurInfo.Category[1].Name, "SE");
  for (int c = 0; c <= kCategories; ++c) {
    EXPECT_EQ(CurInfo.Category[c].Count, 0) << c;
    EXPECT_EQ(CurInfo.Category[c].sumavg, 0) << c;
    EXPECT_EQ(CurInfo.Category[c].medlavg, 0) << c;
  }
}

// The member file of another program: the fixture block has member-sized
// records (1,124 bytes) under one key of 30 characters with duplicates,
// 100 records deleted and 20 of their slots used again.
TEST_F(MemberFile, AMemberFileWrittenElsewhereWalksInKeyOrderAndReusesItsLastFreedSlot) {
  CloseMemberFile();
  for (const char* ext : {"DAT", "IX", "DIA"})
    WriteFile(Path(std::string("Medl01.") + ext), ReadFile(TestData(std::string("recordfiles/members.") + ext)));
  ClubOpen(1);
  ASSERT_TRUE(MedlOpen);
  EXPECT_EQ(MedlCount(), 1519);

  std::vector<std::int32_t> want;
  std::istringstream walk(ReadFile(TestData("recordfiles/members.walk1")));
  for (std::string line; std::getline(walk, line);) want.push_back(std::stoi(line.substr(line.find('\t') + 1)));
  std::vector<std::int32_t> got;
  std::string key;
  std::int32_t n = 0;
  bool found = false;
  bool eof = false;
  MedlSeek(ClearRtn, key, n, found, eof);
  for (MedlSeek(NextRtn, key, n, found, eof); !eof; MedlSeek(NextRtn, key, n, found, eof)) {
    ASSERT_TRUE(found) << n;
    got.push_back(n);
  }
  EXPECT_EQ(got, want);

  // Slots freed and not used again: the last of them is used first.
  std::vector<std::int32_t> freed;
  std::istringstream calls(ReadFile(TestData("recordfiles/members.calls")));
  bool deleting = false;  // the adds after the first delete reuse slots
  for (std::string word; calls >> word;) {
    if (word == "deleterec") {
      deleting = true;
      freed.emplace_back();
      calls >> freed.back();
    } else if (word == "addrec" && deleting) {
      freed.pop_back();
    }
    calls.ignore(1 << 20, '\n');
  }
  ASSERT_EQ(freed.size(), 80u);
  for (std::int32_t slot : {freed.front(), freed.back()}) {
    std::int32_t nr = slot;
    MedlSeek(RcRtn, "", nr, found, eof);
    EXPECT_FALSE(found) << slot;
    EXPECT_FALSE(eof) << slot;
  }
  EXPECT_EQ(AddMember("Zorn", "Anders"), freed.back());
  EXPECT_EQ(MedlCount(), 1520);
}

}  // namespace
}  // namespace medl::test
