/*
 * Exercises the competition-rule helpers one at a time: class age parsing and age checks, birth
 * years and stored forms of personal numbers, entry fees, weekday/date splitting, badge codes and
 * kilometre times. Each test runs a table of cases through one function and streams the offending
 * input with each expectation, so a failure names its row. Fee and badge functions read their
 * rates, late rule and badge table from the global CurAnm, so the tests set those fields before
 * each call. The Rules fixture resets process state after every test, which keeps such settings
 * from reaching the next test.
 */
#include "model/gumisc.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "kit/processtest.h"
#include "model/gubuffers.h"

namespace medl {
namespace {

// Base fixture of every test here; the reset after each test matters because EntryFees and the
// badge tests write into the process-wide CurAnm record.
class Rules : public test::ProcessTest {
 protected:
  void TearDown() override { ResetProcessState(); }
};

TEST_F(Rules, ClassAgeNumberJoinsTheDigitsFromTheFirstOne) {
  // Digits are joined from the first digit onward, skipping later letters, and at most eight are
  // kept: "H1A2" gives 12, "D35-" gives 35, and a class with no digit gives 0.
  const std::vector<std::pair<std::string, int>> cases = {
      {"H21", 21}, {"D16K", 16}, {"H21E", 21}, {"HU", 0},     {"", 0},
      {"H1A2", 12}, {"10", 10},  {"D35-", 35}, {"123456789", 12345678},  // cut to 8
  };
  for (const auto& [klass, age] : cases) EXPECT_EQ(ClassAgeNumber(klass), age) << klass;
}

TEST_F(Rules, CheckClassAgeAcceptsTheBandAndNamesTheFault) {
  const std::string kFits = "unchanged";
  const std::string kNoGroup = W("Fel klassbetecking! Ingen åldersgrupp angiven");
  const std::string kWrong = W("Fel ålder i klassbeteckningen");
  const std::string kYoung = W(" åldern mindre än sex år");
  struct Case {
    int age;
    const char* klass;
    std::string message;
  };
  // Bands read from the table: H16 takes 15 and 16, H21 takes 21 to 34, H35 takes 35 to 39, D17N
  // takes 16 and up, N10 takes 6 to 17, and an age under six with a known group gets the young-age
  // text instead.
  const std::vector<Case> cases = {
      {15, "H16", kFits},   {16, "H16", kFits},     {17, "H16", kWrong},  {15, "H14", kWrong},
      {15, "HU", kNoGroup}, {15, "H0", kNoGroup},   {15, "**", "Default klass angiven"},
      {20, "H21", kWrong},  {21, "H21", kFits},     {34, "H21", kFits},   {35, "H21", kWrong},
      {34, "H35", kWrong},  {35, "H35", kFits},     {39, "H35", kFits},   {40, "H35", kWrong},
      {94, "D90", kFits},   {95, "D90", kWrong},
      {15, "D17N", kWrong}, {16, "D17N", kFits},    {17, "D17N", kFits},  {70, "D17N", kFits},
      {6, "N10", kFits},    {17, "N10", kFits},     {18, "N10", kWrong},
      {5, "H10", kYoung},   {5, "N10", kYoung},     {5, "HU", kNoGroup},
      {12, "12", kFits},    {12, "X12", kFits},  // only the first character is dropped
      {25, "H25", kWrong},  {96, "H95", kFits},  // no class names 22..34; veterans go on by five
  };
  for (const auto& c : cases) {
    // The preset text stays only when CheckClassAge accepts, so comparing against kFits is how an
    // accepted case shows.
    ClassAgeMessage message = kFits;
    // The birth year is derived as 2024 minus the age so that the competition year of 2024 gives
    // back exactly the case's age.
    CheckClassAge(2024, 2024 - c.age, c.klass, message);
    EXPECT_EQ(message.str(), c.message) << c.klass << " age " << c.age;
  }
}

// Two digits yy are 20yy up to this year, else 19yy: members born in this
// century are not a hundred years old.
TEST_F(Rules, BirthYearOfAPersonalNumberTakesTheCenturyFromThisYear) {
  struct Case {
    const char* persnr;
    BirthYear::Status status;
    int year;
  };
  // With 2024 as this year, "24" reads as 2024 and "25" as 1925; fewer than two characters is
  // kMissing, while a letter or a leading space among the first two is kNotDigits, and the year
  // stays 0 in both.
  const std::vector<Case> cases = {
      {"750101-1234", BirthYear::kKnown, 1975}, {"100101-1234", BirthYear::kKnown, 2010},
      {"240516", BirthYear::kKnown, 2024},      {"250101", BirthYear::kKnown, 1925},
      {"00", BirthYear::kKnown, 2000},          {"", BirthYear::kMissing, 0},
      {"7", BirthYear::kMissing, 0},            {"A5-1234", BirthYear::kNotDigits, 0},
      {" 5", BirthYear::kNotDigits, 0},
  };
  for (const Case& c : cases) {
    const BirthYear born = PersnrBirthYear(c.persnr, 2024);
    EXPECT_EQ(born.status, c.status) << c.persnr;
    EXPECT_EQ(born.year, c.year) << c.persnr;
  }
}

// CheckMemberClass reads the birth year from the personal number and then checks the class,
// reporting a missing or non-digit year with its own text in place of an age fault.
TEST_F(Rules, MemberClassCheckAgesMembersBornAfter1999Rightly) {
  const std::string kFits = "unchanged";
  struct Case {
    const char* persnr;
    const char* klass;
    std::string message;
  };
  // "100315" is a member aged 14 in 2024, which fits D14 but not H45; "xx0101" fails on its digits
  // before any class is looked at.
  const std::vector<Case> cases = {
      {"100315-1234", "D14", kFits},  // 14 in 2024
      {"000315-1234", "H21", kFits},  // 24: "00" is a year
      {"750101-1234", "H45", kFits},
      {"100315-1234", "H45", W("Fel ålder i klassbeteckningen")},
      {"7", "H21", W("Födelseår saknas!!")},
      {"xx0101", "H21", W("Fel tecken i personnumret, endast numerer tillåtna")},
  };
  for (const Case& c : cases) {
    // Preset so that an untouched message marks the class as fitting.
    ClassAgeMessage message = kFits;
    CheckMemberClass(2024, c.persnr, c.klass, message);
    EXPECT_EQ(message.str(), c.message) << c.persnr << " " << c.klass;
  }
}

TEST_F(Rules, StoredPersnrTakesThe12DigitFormInTheFieldsOwnAndNothingElseTooLong) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: the field cannot hold it
  };
  // A 12-digit number, with or without its dash, drops the century and is stored as "YYMMDD-NNNN";
  // a 10-digit form without a dash and text that is not a personal number pass through unchanged.
  // A plus sign, a misplaced dash, three trailing digits, thirteen digits or a letter in the date
  // give no value.
  const std::vector<Case> cases = {
      {"850312-1234", "850312-1234"},   {"19850312-1234", "850312-1234"}, {"198503121234", "850312-1234"},
      {"20100315-1234", "100315-1234"}, {"8503121234", "8503121234"},     {"", ""},
      {"abc", "abc"},                   {"19850312+1234", nullptr},        {"1985-03-12-12", nullptr},
      {"19850312-123", nullptr},        {"1985031212345", nullptr},        {"1985031a-1234", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> stored = StoredPersnr(c.typed);
    // Asserted rather than expected so that the dereference below runs only when a value is there.
    ASSERT_EQ(stored.has_value(), c.stored != nullptr) << c.typed;
    if (c.stored) {
      EXPECT_EQ(*stored, c.stored) << c.typed;
    }
  }
  // What the class check then reads: born 1985, not 2019.
  ClassAgeMessage message = "unchanged";
  // The stored form "850312-1234" keeps only "85", which reads as 1985 in 2024, making the member
  // 39 and fit for H35.
  CheckMemberClass(2024, *StoredPersnr("19850312-1234"), "H35", message);
  EXPECT_EQ(message.str(), "unchanged");
}

TEST_F(Rules, ATwelveDigitPersonalNumberLaterThanTodayOrACenturyBackIsTold) {
  struct Case {
    const char* typed;
    std::int32_t today;
    PersnrCentury told;
    std::int32_t read;  // the year the stored form reads as, when the century is lost
  };
  // Today is given as YYYYMMDD. "19250101" on 20260615 is kCenturyLost because "25" is not past
  // "26" and so reads as 2025. On 20241231, "25" is past "24" and reads as 1925, which keeps the
  // century.
  const std::vector<Case> cases = {
      {"19850312-1234", 20260615, PersnrCentury::kKept, 0},
      {"198503121234", 20240615, PersnrCentury::kKept, 0},
      {"20240615-1234", 20240615, PersnrCentury::kKept, 0},  // born today
      {"20240616-1234", 20240615, PersnrCentury::kLaterThanToday, 0},
      {"20250101-1234", 20240615, PersnrCentury::kLaterThanToday, 0},  // would read as 1925
      {"19250101-1234", 20260615, PersnrCentury::kCenturyLost, 2025},
      {"19240616-1234", 20240615, PersnrCentury::kCenturyLost, 2024},  // the year is what the form keeps
      {"19250101-1234", 20241231, PersnrCentury::kKept, 0},            // "25" reads 1925 in 2024
      {"18990101-1234", 20240615, PersnrCentury::kCenturyLost, 1999},
      {"250101-1234", 20240615, PersnrCentury::kKept, 0},  // no century typed, none to lose
      {"19850312+1234", 20240615, PersnrCentury::kKept, 0},
      {"", 20240615, PersnrCentury::kKept, 0},
  };
  for (const Case& c : cases) {
    // Preset to -1 so that each row proves the function writes read, with 0 when nothing is lost.
    std::int32_t read = -1;
    EXPECT_EQ(TypedPersnrCentury(c.typed, c.today, read), c.told) << c.typed << " " << c.today;
    EXPECT_EQ(read, c.read) << c.typed << " " << c.today;
  }
}

class EntryFees : public Rules {
 protected:
  // Elite, youth and other fees are set to 150, 60 and 120, with a late rule that multiplies by
  // 1.5, so the late fees in the tables come out as 225, 90 and 180.
  void SetUp() override {
    Rules::SetUp();
    CurAnm.avge = 150;
    CurAnm.avgu = 60;
    CurAnm.avgo = 120;
    CurAnm.efaktor = "*1.5";
  }
};

TEST_F(EntryFees, ByClassWithAndWithoutTheLateFactor) {
  struct Case {
    const char* klass;
    std::string klass2;
    double ordinary;
    double late;
    int kind;
  };
  // HU, INSKOL, U3 and DU pay the youth fee with no late surcharge. An open class "O" is priced by
  // its second class, and with none, or "O" again, it pays the other fee.
  const std::vector<Case> cases = {
      {"H21E", "", 150, 225, fee::kElite},   {"H16", "", 60, 90, fee::kYouth},
      {"H10", "", 60, 90, fee::kYouth},      {"D17", "", 120, 180, fee::kOther},
      {"H35", "", 120, 180, fee::kOther},    {"H", "", 120, 180, fee::kOther},
      {"HU", "", 60, 60, fee::kYouth},       {"INSKOL", "", 60, 60, fee::kYouth},
      {"U3", "", 60, 60, fee::kYouth},       {"DU", "", 60, 60, fee::kYouth},
      {"O", "H16", 60, 90, fee::kYouth},     {"O", "H21E", 150, 225, fee::kElite},
      {"O", "O", 120, 180, fee::kOther},     {"O", "", 120, 180, fee::kOther},
      {"H21", "H21E", 120, 180, fee::kOther},  // the second class counts only for open classes
  };
  for (const auto& c : cases) {
    // A blank entry kind is the ordinary fee; either case of 'E' applies the late rule.
    for (char entryKind : {' ', 'E', 'e'}) {
      // 99 is not a fee kind, so the check below shows that EntryFee wrote the kind.
      std::uint8_t kind = 99;
      const double fee = EntryFee(entryKind, c.klass, c.klass2, kind);
      EXPECT_DOUBLE_EQ(fee, entryKind == ' ' ? c.ordinary : c.late) << c.klass << " '" << entryKind << "'";
      EXPECT_EQ(kind, c.kind) << c.klass;
    }
  }
  std::uint8_t kind = 0;
  // ÖPPEN is treated as an open class too, so its second class H16 gives the youth fee.
  EXPECT_DOUBLE_EQ(EntryFee(' ', W("ÖPPEN"), "H16", kind), 60);
}

TEST_F(EntryFees, LateRuleMultipliesAfterAStarAndAddsOtherwise) {
  // A rule starting with a star multiplies: 120 × 2.5 = 300. The table shows factors of 12, 0,
  // none or a negative one all giving 240. Otherwise the leading number is added: "50" gives 170,
  // "12ab" gives 132, "7.5" gives 127.5, while "1500", "-5" and an empty rule add nothing.
  const std::vector<std::pair<std::string, double>> rules = {
      {"*1.5", 180}, {"*2.5", 300}, {"*12", 240}, {"*0", 240},  {"*", 240},  {"*-3", 240},
      {"50", 170},   {"999", 1119}, {"1500", 120}, {"-5", 120}, {"", 120},   {"12ab", 132},
      {"7.5", 127.5},
  };
  for (const auto& [rule, late] : rules) {
    CurAnm.efaktor = rule;
    std::uint8_t kind = 0;
    EXPECT_DOUBLE_EQ(EntryFee('E', "H35", "", kind), late) << '"' << rule << '"';
    // The late rule never touches an ordinary entry.
    EXPECT_DOUBLE_EQ(EntryFee(' ', "H35", "", kind), 120) << '"' << rule << '"';
  }
}

TEST_F(Rules, SplitDayDateTakesWeekdayAndDate) {
  struct Case {
    std::string text;
    bool skipCentury;
    std::string day;
    std::string date;
  };
  // The day is the word before the spaces and the date follows them; skipCentury drops the first
  // two year digits. "Tisdagen 2024-05-14" is 19 characters, and cutting it to 18 leaves date
  // "2024-05-1", while Strng7 keeps "Tisdage".
  const std::vector<Case> cases = {
      {"Onsdag 2024-05-15", false, "Onsdag", "2024-05-15"},
      {"Onsdag 2024-05-15", true, "Onsdag", "24-05-15"},
      {"Onsdag  2024-05-15", false, "Onsdag", "2024-05-15"},
      {W("Söndag  2024-05-19"), true, W("Söndag"), "24-05-19"},
      {"Torsdag 2024-05-16", false, "Torsdag", "2024-05-16"},
      {"Tisdagen 2024-05-14", false, "Tisdage", "2024-05-1"},  // the text is cut to 18
      {"2024-05-15", false, "", "2024-05-15"},
      {"2024-05-15", true, "", "24-05-15"},
      {"2024-05-15T10:00", false, "", "2024-05-15"},
      {"", false, "", ""},
      {"Fredag  ", false, "Fredag", " "},
  };
  for (const auto& c : cases) {
    // "junk" presets show that both outputs are overwritten, including with empty text.
    Strng7 day = "junk";
    Strng10 date = "junk";
    SplitDayDate(c.skipCentury, c.text, day, date);
    EXPECT_EQ(day.str(), c.day) << c.text;
    EXPECT_EQ(date.str(), c.date) << c.text;
  }
}

struct BadgeCase {
  int mtabell;
  std::string klass;
  int winner;
  int time;
  std::string code;
};

void ExpectBadges(const std::vector<BadgeCase>& cases) {
  for (const auto& c : cases) {
    CurAnm.mtabell = static_cast<std::int16_t>(c.mtabell);
    Strng_2 code = "xx";
    BadgeCode(code, "??", c.time, c.winner, c.klass);
    EXPECT_EQ(code.str(), c.code) << "table " << c.mtabell << " " << c.klass << " w " << c.winner
                                  << " t " << c.time;
  }
}

TEST_F(Rules, AdultBadgesAtEveryThreshold) {
  // The rounding example below works as follows: winner 3010 s rounds up to 51 minutes (3060 s),
  // 110 % of that is 3366 s, and rounding up to 57 minutes gives the gold limit of 3420.
  ExpectBadges({
      // Table 11: 120 / 140 / 150 per cent.
      {11, "H21", 3000, 3600, " G"}, {11, "H21", 3000, 3601, " S"}, {11, "H21", 3000, 4200, " S"},
      {11, "H21", 3000, 4201, " B"}, {11, "H21", 3000, 4500, " B"}, {11, "H21", 3000, 4501, "  "},
      {11, "H21", 2950, 3600, " G"},  // winner's time first rounded up to 50 minutes
      {11, "H21A", 3000, 3000, "  "}, {11, "D21C", 3000, 3000, "  "}, {11, W("H21LÄTT"), 3000, 3000, "  "},
      {11, "H21L", 3000, 3000, " G"},
      // Tables 12 and 21: C only bronze at 130, B and M from silver at 120.
      {12, "H21", 3000, 3300, " G"}, {12, "H21", 3000, 3301, " S"}, {21, "H21", 3000, 4200, " S"},
      {21, "H21", 3000, 4500, " B"}, {12, "H21", 3000, 4501, "  "},
      {12, "H21", 3010, 3420, " G"}, {12, "H21", 3010, 3421, " S"},  // thresholds rounded up too
      {12, "H21C", 3000, 3000, " B"}, {12, "H21C", 3000, 3900, " B"}, {21, "H21C", 3000, 3901, "  "},
      {12, "H21B", 3000, 3000, " S"}, {21, "H21M", 3000, 3601, " B"}, {12, "H21B", 3000, 4501, "  "},
      // Tables 13 and 22: no gold.
      {13, "H21", 3000, 3000, " S"}, {22, "H21", 3000, 4201, " B"}, {13, "H21", 3000, 4501, "  "},
      {22, "H21C", 3000, 3900, " B"}, {13, "H21B", 3000, 3600, " S"},
      // Tables 14 and 23: bronze only.
      {14, "H21", 3000, 3000, " B"}, {23, "H21E", 3000, 3900, " B"}, {14, "H21", 3000, 3901, "  "},
      // Unknown tables give no adult badges.
      {99, "H21", 3000, 3000, "  "},
      // Classes without badges.
      {12, W("ÖPPEN"), 3000, 3000, "  "}, {12, "H21P", 3000, 3000, "  "}, {12, "H08", 3000, 3000, "  "},
      {12, "N3", 3000, 3000, "  "},       {12, "HD", 3000, 3000, "  "},
  });
}

TEST_F(Rules, YouthBadgesAtEveryThreshold) {
  // Rows such as H14B, INSKOL and U2 give uJ at any time, and D16L gives uB at any time, because
  // their row is matched before any time is compared.
  ExpectBadges({
      // Table 11: M 130, E 150, G 175, S = B = J 200.
      {11, "H16", 3000, 3900, "uM"}, {11, "H16", 3000, 3901, "uE"}, {11, "H16", 3000, 4500, "uE"},
      {11, "H16", 3000, 5280, "uG"}, {11, "H16", 3000, 5281, "uS"},  // 5,250 up to a minute
      {11, "H16", 3000, 6000, "uS"},
      {11, "H16", 3000, 6001, "  "}, {11, "H16B", 3000, 3000, "  "}, {11, "HU", 3000, 3000, "  "},
      {11, "D12L", 3000, 3000, "  "},
      // Other tables, rows tried from the top.
      {12, "H14B", 3000, 1, "uJ"},     {12, "H14B", 3000, 99999, "uJ"}, {22, "INSKOL", 3000, 99999, "uJ"},
      {12, "U2", 3000, 99999, "uJ"},   {12, "D16L", 3000, 99999, "uB"}, {13, "H16B", 3000, 1, "uB"},
      {12, "H10", 3000, 4500, "uB"},   {12, "H10", 3000, 4501, "uJ"},   {12, "H10", 3000, 6000, "uJ"},
      {12, "H10", 3000, 6001, "  "},
      {12, "D12", 3000, 3300, "uG"},   {12, "D12", 3000, 3301, "uS"},   {12, "D12", 3000, 3901, "uB"},
      {12, "D12", 3000, 4501, "uJ"},
      {12, "H14", 3000, 3300, "uE"},   {12, "H14", 3000, 3600, "uG"},   {12, "H14", 3000, 4500, "uS"},
      {12, "H14", 3000, 5280, "uB"},   {12, "H14", 3000, 5281, "uJ"},
      {14, "H16", 3000, 3300, "uM"},   {14, "H16", 3000, 3301, "uE"},   {14, "H16", 3000, 3900, "uG"},
      {14, "H16", 3000, 4500, "uS"},   {14, "H16", 3000, 5250, "uB"},   {14, "H16", 3000, 6000, "uJ"},
      {14, "H16", 3000, 6001, "  "},   {99, "H16", 3000, 3300, "uM"},
  });
}

TEST_F(Rules, BadgeCodeKeepsThePaddedCurrentCodeWhenNothingIsDecided) {
  struct Case {
    int mtabell;
    int time;
    int winner;
    std::string current;
    std::string code;
  };
  // Table 0, a zero time, a zero winner time or a negative time decide nothing, and the current
  // code is kept, padded or cut to two characters.
  const std::vector<Case> cases = {
      {0, 3000, 3000, "uS", "uS"}, {0, 3000, 3000, "", "  "}, {0, 3000, 3000, "G", "G "},
      {12, 0, 3000, " G", " G"},   {12, 3000, 0, "", "  "},   {12, -5, 3000, "ABCD", "AB"},
  };
  for (const auto& c : cases) {
    CurAnm.mtabell = static_cast<std::int16_t>(c.mtabell);
    Strng_2 code = "xx";
    BadgeCode(code, c.current, c.time, c.winner, "H21");
    EXPECT_EQ(code.str(), c.code) << '"' << c.current << '"';
  }
}

TEST_F(Rules, BadgeThresholdsOfLongTimesDoNotOverflow) {
  // 2,000,000,000 s x 120 % passes the 32-bit range.
  ExpectBadges({
      {11, "H21", 2000000000, 2147483647, " G"},
      {12, "H16", 2000000000, 2147483647, "uM"},
      {11, "H21", 2147483647, 2147483647, " G"},
  });
}

TEST_F(Rules, MarkCodesByIndex) {
  const std::vector<std::string> codes = {"  ", " B", " S", " G", "uJ", "uB", "uS", "uG", "uE", "uM"};
  // MarkCode and MarkIndex invert each other over indexes 0 to 9.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(MarkCode(i).str(), codes[i]);
    EXPECT_EQ(MarkIndex(codes[i]), i);
  }
  // Indexes outside 0 to 9 give the blank code, and an unknown code gives index 0.
  EXPECT_EQ(MarkCode(10).str(), "  ");
  EXPECT_EQ(MarkCode(255).str(), "  ");
  EXPECT_EQ(MarkCode(-1).str(), "  ");
  EXPECT_EQ(MarkIndex("x"), 0);
}

TEST_F(Rules, KmTimeIsTheOwnTimePerKilometreHalvesToEven) {
  // Own time in seconds and course length in metres give seconds per kilometre: 3000 × 1000 / 5000
  // = 600. 3000 s over 501 m gives 5988.02, which becomes 5988. Halves go to even, so 0.5 becomes
  // 0 and 1.5 becomes 2. A negative time gives 0.
  struct Case {
    std::int32_t ltid;
    std::uint32_t bansize;
    bool set;
    std::uint32_t kmtid;
  } cases[] = {
      {3000, 5000, true, 600},  {3000, 500, false, 0}, {3000, 501, true, 5988},
      {1, 2000, true, 0},       {3, 2000, true, 2},    {-60, 1000, true, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t kmtid = 0;
    // A course of 500 m or less sets nothing and returns false, so kmtid is checked only when set.
    EXPECT_EQ(KmTime(c.ltid, c.bansize, kmtid), c.set) << c.ltid << " " << c.bansize;
    if (c.set) {
      EXPECT_EQ(kmtid, c.kmtid) << c.ltid << " " << c.bansize;
    }
  }
}

}  // namespace
}  // namespace medl
