#include "exchange/gusqlexport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "exchange/exchangetest.h"
#include "kit/exchangeclub.h"
#include "support/mariadbserver.h"

namespace medl {
namespace {

using test::ExchangeTest;

using test::FileLines;

TEST(SqlValues, QuotesAndBackslashesAreDoubledAndControlCharactersBlank) {
  struct Case {
    const char* text;
    const char* sql;
  };
  for (const Case& c : std::vector<Case>{{"", "''"},
                                         {"O'Brien", "'O''Brien'"},
                                         {"a\\b", "'a\\\\b'"},
                                         {"\\'", "'\\\\'''"},
                                         {"'); DROP TABLE m; --", "'''); DROP TABLE m; --'"},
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

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string h;
  for (unsigned char c : bytes) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

std::string Doubled(std::string_view text, char c) {
  std::string out;
  for (char x : text) {
    out += x;
    if (x == c) out += x;
  }
  return out;
}

// A member text that ends its string and runs a statement of its own where
// a quote escaped by a backslash is read as a backslash and a quote: loaded
// with --force (the client goes on after a failed statement) into a strict
// server in each mode, the texts stay inside their values and the table the
// text would drop is still there. A backslash comes back as one in the
// default mode and twice with NO_BACKSLASH_ESCAPES, where a backslash is a
// plain character.
TEST_F(ExchangeTest, AQuoteStaysInsideItsValueWhetherTheServerReadsBackslashEscapesOrNot) {
  MEDL_NEED_TOOL(test::MariaDbServer::Installed(), "no MariaDB server installed (scripts/setup.sh)");
  const std::string hostile = "a\\');drop table x;#";
  test::MemberSpec m;
  m.last = "O'Brien\\";
  m.first = "a'b";
  m.mail = hostile;
  m.funkt = "\\'";
  m.aktiv = "''\\\\";
  test::StoreMember(m);
  const MedlRec stored = CurMedl;  // the names in proper case, the e-mail address as it stands
  ASSERT_TRUE(WriteSqlScript(owner(), Path("m.sql"), 'M'));

  test::MariaDbServer server;
  ASSERT_TRUE(server.Start()) << server.error();
  std::string out;
  ASSERT_EQ(server.Run("", "create database medl character set latin1", out), 0) << out;
  ASSERT_EQ(server.Run("medl", "create table x (n int)", out), 0) << out;
  for (const bool escapes : {true, false}) {
    const std::string mode = escapes ? "STRICT_ALL_TABLES" : "NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES";
    const std::vector<std::string> options = {"--force", "--init-command=set session sql_mode='" + mode + "'"};
    ASSERT_EQ(server.Run("", "select @@sql_mode", out, "", options), 0) << out;
    ASSERT_EQ(out, mode + "\n");
    EXPECT_EQ(server.Run("medl", "", out, Path("m.sql"), options), 0) << mode << ": " << out;
    ASSERT_EQ(server.Run("medl", "select count(*) from x", out), 0) << mode << ": the text dropped the table";
    auto back = [escapes](const std::string& text) { return Hex(escapes ? text : Doubled(text, '\\')); };
    ASSERT_EQ(server.Run("medl",
                         "select hex(lastname), hex(firstname), hex(emailadr), hex(funkt), hex(aktiv) "
                         "from MedlVorp_medlem",
                         out),
              0);
    EXPECT_EQ(out, back(stored.lastname.str()) + "\t" + back(stored.firstname.str()) + "\t" +
                       back(stored.emailadr.str()) + "\t" + back(stored.funkt.str()) + "\t" +
                       back(stored.aktiv.str()) + "\n")
        << mode;
  }
}

}  // namespace
}  // namespace medl
