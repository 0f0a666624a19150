#include "exchange/gusqlexport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "exchange/exchangeclub.h"
#include "exchange/exchangetest.h"

namespace medl {
namespace {

using test::ExchangeTest;

std::vector<std::string> FileLines(const std::string& path) { return test::TextLines(test::ReadFile(path)); }

TEST(SqlValues, QuotesAndBackslashesAreEscapedAndControlCharactersBlank) {
  struct Case {
    const char* text;
    const char* sql;
  };
  for (const Case& c : std::vector<Case>{{"", "''"},
                                         {"O'Brien", "'O\\'Brien'"},
                                         {"a\\b", "'a\\\\b'"},
                                         {"\\'", "'\\\\\\''"},
                                         {"'); DROP TABLE m; --", "'\\'); DROP TABLE m; --'"},
                                         {"x\ty\r\n", "'x y  '"},
                                         {"\"%_", "'\"%_'"}})
    EXPECT_EQ(SqlText(c.text), c.sql) << c.text;
}

TEST_F(ExchangeTest, TheMemberTableHasOneWholeInsertLinePerMemberAndNullForNoNumber) {
  test::MemberSpec full{"0001", std::string(30, 'L'), std::string(14, 'F'), std::string(22, 'A'),
                        "1234567", std::string(12, 'O'), std::string(40, 'm'), "12345678901", "XY", "ZZ",
                        std::string(14, '9'), "Funktion", "H21E", 1, 2, 3, 4};
  test::StoreMember(full);
  AddMember("Berg", "Anna");
  ASSERT_TRUE(WriteSqlScript(owner(), Path("m.sql"), 'M'));
  const auto lines = FileLines(Path("m.sql"));
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[1].substr(0, 10), "# Alfa OK ");
  EXPECT_EQ(lines[2], "# KalpEx64 medlemsregister");
  EXPECT_EQ(lines[3], "# MySql- databas export");
  EXPECT_EQ(lines[4], "Drop table if exists MedlVorp_medlem;");
  EXPECT_EQ(lines[22], "");
  const std::string head =
      "insert into MedlVorp_medlem (lastname,firstname,adress,postnr,ort,tfn,persnr,emailadr,utdkod,avgkod,funkt,"
      "aktiv,ranking,bricknummersi,bricknummerem) values(";
  EXPECT_EQ(lines[23], head + "'Berg','Anna','','','','','750101-1234','','','ZZ','','',NULL,NULL,NULL);");
  EXPECT_GT(lines[24].size(), 255u);
  EXPECT_EQ(lines[24].substr(lines[24].size() - 20), "'H21E','3','1','2');");
  EXPECT_EQ(lines[25], "");
}

TEST_F(ExchangeTest, TheClubTableOfAClubWithoutAddressHoldsFiveBlanks) {
  ASSERT_TRUE(WriteSqlScript(owner(), Path("k.sql"), 'K'));
  const auto lines = FileLines(Path("k.sql"));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[4], "Drop table if exists MedlVorp_klubb;");
  EXPECT_EQ(lines[9], "adress text(115)");
  EXPECT_EQ(lines[12], "insert into MedlVorp_klubb (Klubb,EgetPG,EgetBG,adress) values('Alfa OK','','','     ');");
  EXPECT_EQ(lines[13], "");
}

TEST_F(ExchangeTest, TheWholeScriptHoldsEachPartWithItsOwnHeaderLines) {
  test::FillClub();
  ASSERT_TRUE(WriteSqlScript(owner(), Path("x.sql"), 'X'));
  const auto lines = FileLines(Path("x.sql"));
  int mysql = 0, season = 0;
  for (const std::string& l : lines) {
    mysql += l == "# MySql- databas export";
    season += l == "*AnmVal";
  }
  EXPECT_EQ(mysql, 2);
  EXPECT_EQ(season, 1);
  const auto at = std::find(lines.begin(), lines.end(), "*AnmVal");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at - 2), "#Alfa OK 2024-05-16 08:30:05");
  EXPECT_EQ(*(at - 1), "# KalpEx64 medlemsregister, 2024-05-16");
}

}  // namespace
}  // namespace medl
