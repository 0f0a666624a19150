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

// The first and last statements of a table's part: the session's mode
// without NO_BACKSLASH_ESCAPES, then the mode the session had.
constexpr const char* kModeSet =
    "set @medl_sql_mode = @@session.sql_mode, session sql_mode = trim(both ',' from "
    "replace(concat(',', @@session.sql_mode, ','), ',NO_BACKSLASH_ESCAPES,', ','));";
constexpr const char* kModeBack = "set session sql_mode = @medl_sql_mode;";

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
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[1].substr(0, 10), "# Alfa OK ");
  EXPECT_EQ(lines[2], "# KalpEx64 medlemsregister");
  EXPECT_EQ(lines[3], "# MySql- databas export");
  EXPECT_EQ(lines[4], kModeSet);
  EXPECT_EQ(lines[5], "Drop table if exists MedlVorp_medlem;");
  EXPECT_EQ(lines[23], "");
  const std::string head =
      "insert into MedlVorp_medlem (lastname,firstname,adress,postnr,ort,tfn,persnr,emailadr,utdkod,avgkod,funkt,"
      "aktiv,ranking,bricknummersi,bricknummerem) values(";
  EXPECT_EQ(lines[24], head + "'Berg','Anna','','','','','750101-1234','','','ZZ','','',NULL,NULL,NULL);");
  EXPECT_GT(lines[25].size(), 255u);
  EXPECT_EQ(lines[25].substr(lines[25].size() - 20), "'H21E','3','1','2');");
  EXPECT_EQ(lines[26], kModeBack);
  EXPECT_EQ(lines[27], "");
}

TEST_F(ExchangeTest, TheClubTableOfAClubWithoutAddressHoldsFiveBlanks) {
  ASSERT_TRUE(WriteSqlScript(owner(), Path("k.sql"), 'K'));
  const auto lines = FileLines(Path("k.sql"));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[4], kModeSet);
  EXPECT_EQ(lines[5], "Drop table if exists MedlVorp_klubb;");
  EXPECT_EQ(lines[10], "adress text(115)");
  EXPECT_EQ(lines[13], "insert into MedlVorp_klubb (Klubb,EgetPG,EgetBG,adress) values('Alfa OK','','','     ');");
  EXPECT_EQ(lines[14], kModeBack);
  EXPECT_EQ(lines[15], "");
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

// The text fields of every member of the file, one line a member (hex of
// each field, tab-separated), sorted: what a select of the table gives back.
std::string MemberTexts() {
  std::vector<std::string> rows;
  std::string key;
  std::int32_t n = 0;
  bool found = false, eof = false;
  MedlSeek(ClearRtn, key, n, found, eof);
  for (MedlSeek(NextRtn, key, n, found, eof); !eof; MedlSeek(NextRtn, key, n, found, eof)) {
    const MedlRec& m = CurMedl;
    std::string row;
    for (std::string_view text : {m.lastname.view(), m.firstname.view(), m.adress.view(), m.postnr.view(),
                                  m.ort.view(), m.tfn.view(), m.persnr.view(), m.emailadr.view(), m.Utdkod.view(),
                                  m.avgkod.view(), m.funkt.view(), m.aktiv.view()})
      row += (row.empty() ? "" : "\t") + Hex(text);
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

std::string SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type from = 0;
  for (auto at = text.find('\n'); at != std::string::npos; from = at + 1, at = text.find('\n', from))
    lines.push_back(text.substr(from, at - from));
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// Texts full of quotes and backslashes, one of them a text that ends its
// string and runs a statement of its own where a quote escaped by a
// backslash is read as a backslash and a quote, and names of backslashes as
// long as their fields: loaded (without --force: the client stops at the
// first failed statement) into a server in its default mode, with
// NO_BACKSLASH_ESCAPES, and with NO_BACKSLASH_ESCAPES and STRICT_ALL_TABLES,
// every member comes back with every character as the register holds it,
// the table the text would drop is still there, and the session has its
// own mode again after the script. The club's table the same.
TEST_F(ExchangeTest, EveryMemberReadsBackAsTheRegisterHoldsItInEveryServerMode) {
  MEDL_NEED_TOOL(test::MariaDbServer::Installed(), "no MariaDB server installed (scripts/setup.sh)");
  test::MemberSpec hostile;
  hostile.last = "O'Brien\\";
  hostile.first = "a'b";
  hostile.mail = "a\\');drop table x;#";
  hostile.funkt = "\\'";
  hostile.aktiv = "''\\\\";
  test::StoreMember(hostile);
  test::MemberSpec backslashes;
  backslashes.last = std::string(30, '\\');
  backslashes.first = std::string(14, '\\');
  backslashes.adress = std::string(22, '\\');
  backslashes.mail = std::string(40, '\\');
  backslashes.funkt = std::string(8, '\\');
  test::StoreMember(backslashes);
  for (int i = 0; i < 10; ++i) {
    test::MemberSpec m;
    m.last = "Berg\\" + std::to_string(i);
    m.first = std::string(i, '\'') + W("Åsa");
    m.ort = std::string(i, '\\') + "\\'";
    m.tfn = "08\\" + std::to_string(i);
    test::StoreMember(m);
  }
  ASSERT_EQ(MedlCount(), 12);
  const std::string expected = MemberTexts();
  ASSERT_TRUE(WriteSqlScript(owner(), Path("m.sql"), 'M'));
  CurInfo.Klubb = std::string(29, '\\') + "'";
  for (int i = 1; i <= 5; ++i) CurInfo.adress[i] = std::string(22, i % 2 ? '\\' : '\'');
  std::string klubb = Hex(CurInfo.Klubb.view()) + "\t";
  std::string adress;
  for (int i = 1; i <= 5; ++i) adress += CurInfo.adress[i].str() + " ";
  klubb += Hex(adress);
  ASSERT_TRUE(WriteSqlScript(owner(), Path("k.sql"), 'K'));
  // The script, then what the session's mode is after it.
  test::WriteFile(Path("m-then-mode.sql"), test::ReadFile(Path("m.sql")) + "select @@session.sql_mode;\r\n");

  test::MariaDbServer server;
  ASSERT_TRUE(server.Start()) << server.error();
  std::string out;
  ASSERT_EQ(server.Run("", "create database medl character set latin1", out), 0) << out;
  ASSERT_EQ(server.Run("medl", "create table x (n int)", out), 0) << out;
  for (const std::string mode : {"DEFAULT", "NO_BACKSLASH_ESCAPES", "NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES"}) {
    const std::string set = mode == "DEFAULT" ? "set session sql_mode=default" : "set session sql_mode='" + mode + "'";
    const std::vector<std::string> options = {"--init-command=" + set};
    std::string session_mode;
    ASSERT_EQ(server.Run("", "select @@session.sql_mode", session_mode, "", options), 0) << session_mode;
    if (mode != "DEFAULT") {
      ASSERT_EQ(session_mode, mode + "\n");
    }
    ASSERT_EQ(server.Run("medl", "", out, Path("m-then-mode.sql"), options), 0) << mode << ": " << out;
    EXPECT_EQ(out, session_mode) << mode << ": the session's own mode after the script";
    ASSERT_EQ(server.Run("medl", "select count(*) from x", out), 0) << mode << ": the text dropped the table";
    ASSERT_EQ(server.Run("medl",
                         "select hex(lastname), hex(firstname), hex(adress), hex(postnr), hex(ort), hex(tfn), "
                         "hex(persnr), hex(emailadr), hex(utdkod), hex(avgkod), hex(funkt), hex(aktiv) "
                         "from MedlVorp_medlem",
                         out),
              0);
    EXPECT_EQ(SortedLines(out), expected) << mode;
    ASSERT_EQ(server.Run("medl", "", out, Path("k.sql"), options), 0) << mode << ": " << out;
    ASSERT_EQ(server.Run("medl", "select hex(Klubb), hex(adress) from MedlVorp_klubb", out), 0);
    EXPECT_EQ(out, klubb + "\n") << mode;
  }
}

}  // namespace
}  // namespace medl
