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
// without NO_BACKSLASH_ESCAPES and its character set latin1, then the mode
// and the character set the session had.
constexpr const char* kModeSet =
    "set @medl_sql_mode = @@session.sql_mode, session sql_mode = trim(both ',' from "
    "replace(concat(',', @@session.sql_mode, ','), ',NO_BACKSLASH_ESCAPES,', ','));";
constexpr const char* kCharsetKeep =
    "set @medl_character_set_client = @@session.character_set_client, "
    "@medl_character_set_results = @@session.character_set_results, "
    "@medl_collation_connection = @@session.collation_connection;";
constexpr const char* kCharsetSet = "set names latin1;";
constexpr const char* kModeBack = "set session sql_mode = @medl_sql_mode;";
constexpr const char* kCharsetBack =
    "set session character_set_client = @medl_character_set_client, "
    "session character_set_results = @medl_character_set_results, "
    "session collation_connection = @medl_collation_connection;";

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
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[1].substr(0, 10), "# Alfa OK ");
  EXPECT_EQ(lines[2], "# KalpEx64 medlemsregister");
  EXPECT_EQ(lines[3], "# MySql- databas export");
  EXPECT_EQ(lines[4], kModeSet);
  EXPECT_EQ(lines[5], kCharsetKeep);
  EXPECT_EQ(lines[6], kCharsetSet);
  EXPECT_EQ(lines[7], "Drop table if exists MedlVorp_medlem;");
  EXPECT_EQ(lines[25], "");
  const std::string head =
      "insert into MedlVorp_medlem (lastname,firstname,adress,postnr,ort,tfn,persnr,emailadr,utdkod,avgkod,funkt,"
      "aktiv,ranking,bricknummersi,bricknummerem) values(";
  EXPECT_EQ(lines[26], head + "'Berg','Anna','','','','','750101-1234','','','ZZ','','',NULL,NULL,NULL);");
  EXPECT_GT(lines[27].size(), 255u);
  EXPECT_EQ(lines[27].substr(lines[27].size() - 20), "'H21E','3','1','2');");
  EXPECT_EQ(lines[28], kModeBack);
  EXPECT_EQ(lines[29], kCharsetBack);
  EXPECT_EQ(lines[30], "");
}

TEST_F(ExchangeTest, TheClubTableOfAClubWithoutAddressHoldsFiveBlanks) {
  ASSERT_TRUE(WriteSqlScript(owner(), Path("k.sql"), 'K'));
  const auto lines = FileLines(Path("k.sql"));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[4], kModeSet);
  EXPECT_EQ(lines[5], kCharsetKeep);
  EXPECT_EQ(lines[6], kCharsetSet);
  EXPECT_EQ(lines[7], "Drop table if exists MedlVorp_klubb;");
  EXPECT_EQ(lines[12], "adress text(115)");
  EXPECT_EQ(lines[15], "insert into MedlVorp_klubb (Klubb,EgetPG,EgetBG,adress) values('Alfa OK','','','     ');");
  EXPECT_EQ(lines[16], kModeBack);
  EXPECT_EQ(lines[17], kCharsetBack);
  EXPECT_EQ(lines[18], "");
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
// backslash is read as a backslash and a quote, names of backslashes as
// long as their fields, and the letters of Windows-1252 (å ä ö é ü, and the
// euro sign, š and the other letters of 80-9F): loaded (without --force:
// the client stops at the first failed statement) by a client that talks
// latin1 and by one that talks utf8mb4 (the client's default), into a
// latin1 and a utf8mb4 database, with the server in its default mode, with
// NO_BACKSLASH_ESCAPES, and with NO_BACKSLASH_ESCAPES and STRICT_ALL_TABLES,
// every member comes back with every character as the register holds it,
// the table the text would drop is still there, and the session has its
// own mode and character set again after the script. The club's table the
// same.
TEST_F(ExchangeTest, EveryMemberReadsBackAsTheRegisterHoldsItInEveryServerModeAndCharacterSet) {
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
  test::MemberSpec letters;
  letters.last = W("Åberg-Ärlig Öst é ü ÅÄÖÉÜ");
  letters.first = W("Åsa €ƒ…‡ˆ‰Š‹Œ");
  letters.adress = W("Göteborgsv. “•–—˜›œžŸ");
  letters.ort = W("Košice");
  letters.mail = W("åäö@exempel.se");
  test::StoreMember(letters);
  for (int i = 0; i < 10; ++i) {
    test::MemberSpec m;
    m.last = "Berg\\" + std::to_string(i);
    m.first = std::string(i, '\'') + W("Åsa");
    m.ort = std::string(i, '\\') + "\\'";
    m.tfn = "08\\" + std::to_string(i);
    test::StoreMember(m);
  }
  ASSERT_EQ(MedlCount(), 13);
  const std::string expected = MemberTexts();
  ASSERT_NE(expected.find(Hex(W("Åsa €ƒ…‡ˆ‰Š‹Œ"))), std::string::npos) << "the register holds the letters";
  ASSERT_TRUE(WriteSqlScript(owner(), Path("m.sql"), 'M'));
  CurInfo.Klubb = std::string(29, '\\') + "'";
  for (int i = 1; i <= 4; ++i) CurInfo.adress[i] = std::string(22, i % 2 ? '\\' : '\'');
  CurInfo.adress[5] = W("Åäö é ü € š œ Ÿ ‰ —");
  std::string klubb = Hex(CurInfo.Klubb.view()) + "\t";
  std::string adress;
  for (int i = 1; i <= 5; ++i) adress += CurInfo.adress[i].str() + " ";
  klubb += Hex(adress);
  ASSERT_TRUE(WriteSqlScript(owner(), Path("k.sql"), 'K'));
  // The script, then what the session's mode and character set are after it.
  const std::string session =
      "select @@session.sql_mode, @@session.character_set_client, @@session.character_set_results, "
      "@@session.collation_connection";
  test::WriteFile(Path("m-then-session.sql"), test::ReadFile(Path("m.sql")) + session + ";\r\n");

  test::MariaDbServer server;
  ASSERT_TRUE(server.Start()) << server.error();
  std::string out;
  for (const char* db : {"medl", "medl8"}) {
    const std::string charset = db == std::string("medl") ? "latin1" : "utf8mb4";
    ASSERT_EQ(server.Run("", std::string("create database ") + db + " character set " + charset, out), 0) << out;
    ASSERT_EQ(server.Run(db, "create table x (n int)", out), 0) << out;
  }
  // Whatever the columns are, what they hold as Windows-1252.
  const auto hex = [](const char* column) { return std::string("hex(convert(") + column + " using latin1))"; };
  std::string members = "select ";
  for (const char* column : {"lastname", "firstname", "adress", "postnr", "ort", "tfn", "persnr", "emailadr", "utdkod",
                             "avgkod", "funkt", "aktiv"})
    members += (members.size() > 7 ? ", " : "") + hex(column);
  members += " from MedlVorp_medlem";
  for (const char* db : {"medl", "medl8"}) {
    for (const std::string client : {"latin1", "utf8mb4"}) {
      for (const std::string mode : {"DEFAULT", "NO_BACKSLASH_ESCAPES", "NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES"}) {
        const std::string set =
            mode == "DEFAULT" ? "set session sql_mode=default" : "set session sql_mode='" + mode + "'";
        const std::vector<std::string> options = {"--default-character-set=" + client, "--init-command=" + set};
        const std::string what = std::string(db) + ", " + client + ", " + mode;
        std::string session_before;
        ASSERT_EQ(server.Run("", session, session_before, "", options), 0) << session_before;
        ASSERT_EQ(session_before.substr(session_before.find('\t') + 1, client.size()), client) << what;
        if (mode != "DEFAULT") {
          ASSERT_EQ(session_before.substr(0, mode.size() + 1), mode + "\t");
        }
        ASSERT_EQ(server.Run(db, "", out, Path("m-then-session.sql"), options), 0) << what << ": " << out;
        EXPECT_EQ(out, session_before) << what << ": the session's own mode and character set after the script";
        ASSERT_EQ(server.Run(db, "select count(*) from x", out), 0) << what << ": the text dropped the table";
        ASSERT_EQ(server.Run(db, members, out), 0) << out;
        EXPECT_EQ(SortedLines(out), expected) << what;
        ASSERT_EQ(server.Run(db, "", out, Path("k.sql"), options), 0) << what << ": " << out;
        ASSERT_EQ(server.Run(db, "select " + hex("Klubb") + ", " + hex("adress") + " from MedlVorp_klubb", out), 0);
        EXPECT_EQ(out, klubb + "\n") << what;
      }
    }
  }
}

}  // namespace
}  // namespace medl
