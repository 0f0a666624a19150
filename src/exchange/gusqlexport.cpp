#include "exchange/gusqlexport.h"

#include <string>

#include "base/ecountform.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "exchange/exchangeio.h"
#include "exchange/guexport.h"
#include "forms/ixport/eixport.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"

namespace medl {

namespace {

void CommentHeader() {
  const bool written = PutLine("# " + CurInfo.Klubb.str() + " " + DateTimePart(21));
  ExportProgress(CurInfo.Klubb.view(), written ? 1 : 0, 1);
  PutLine(std::string("# ") + kExchangeCredit);
  PutLine("# MySql- databas export");
}

// A script reads back the same in every server mode: it turns the session's
// NO_BACKSLASH_ESCAPES off for its own statements (the values escape their
// backslashes) and gives the session its mode back at its end, as dump tools
// do. The rest of the mode (strict or not) stays as the server has it.
constexpr const char* kSessionModeSet =
    "set @medl_sql_mode = @@session.sql_mode, session sql_mode = trim(both ',' from "
    "replace(concat(',', @@session.sql_mode, ','), ',NO_BACKSLASH_ESCAPES,', ','));";
constexpr const char* kSessionModeBack = "set session sql_mode = @medl_sql_mode;";

// The script's bytes are Windows-1252, which MariaDB and MySQL call latin1:
// each part says so for its own statements, whatever character set the
// client talks, and gives the session its own back at its end.
constexpr const char* kCharsetKeep =
    "set @medl_character_set_client = @@session.character_set_client, "
    "@medl_character_set_results = @@session.character_set_results, "
    "@medl_collation_connection = @@session.collation_connection;";
constexpr const char* kCharsetSet = "set names latin1;";
constexpr const char* kCharsetBack =
    "set session character_set_client = @medl_character_set_client, "
    "session character_set_results = @medl_character_set_results, "
    "session collation_connection = @medl_collation_connection;";

// The comment lines of a table's part and the session's mode and character
// set for it.
void Header() {
  CommentHeader();
  for (const char* line : {kSessionModeSet, kCharsetKeep, kCharsetSet}) PutLine(line);
}

// The session's own mode and character set again.
void Footer() {
  PutLine(kSessionModeBack);
  PutLine(kCharsetBack);
  PutLine("");
}

std::string SqlNumber(std::int32_t v) { return v == 0 ? std::string("NULL") : "'" + std::to_string(v) + "'"; }

constexpr const char* kMemberTable[] = {
    "Drop table if exists MedlVorp_medlem;",
    "create table MedlVorp_medlem (",
    "lastname char(31) not null,",
    "firstname char(15) not null,",
    "adress char(23),",
    "postnr char(8),",
    "ort char(13),",
    "tfn char(15),",
    "persnr char(12),",
    "emailadr char(41),",
    "utdkod char(3),",
    "avgkod char(3),",
    "funkt char(9),",
    "aktiv char(9),",
    "ranking mediumint(12) unsigned,",
    "bricknummersi mediumint(12) unsigned,",
    "bricknummerem mediumint(12) unsigned",
    ");",
    "",
};

std::string MemberInsert(const MedlRec& m) {
  std::string values;
  for (std::string_view text : {m.lastname.view(), m.firstname.view(), m.adress.view(), m.postnr.view(), m.ort.view(),
                                m.tfn.view(), m.persnr.view(), m.emailadr.view(), m.Utdkod.view(), m.avgkod.view(),
                                m.funkt.view(), m.aktiv.view()})
    values += SqlText(text) + ",";
  values += SqlNumber(m.ranking) + "," + SqlNumber(m.bricknummersi) + "," + SqlNumber(m.bricknummerem);
  return "insert into MedlVorp_medlem (lastname,firstname,adress,postnr,ort,tfn,persnr,emailadr,"
         "utdkod,avgkod,funkt,aktiv,ranking,bricknummersi,bricknummerem) values(" +
         values + ");";
}

}  // namespace

std::string SqlText(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += c;
    out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  }
  return out + "'";
}

void SqlKlubb() {
  Header();
  for (const char* line : {"Drop table if exists MedlVorp_klubb;", "create table MedlVorp_klubb (",
                           "Klubb char(31) not null,", "EgetPG char(15),", "EgetBG char(15),", "adress text(115)",
                           ");", ""})
    PutLine(line);
  std::string adress;
  for (int i = 1; i <= 5; ++i) adress += CurInfo.adress[i].str() + " ";
  IxportWrite("insert into MedlVorp_klubb (Klubb,EgetPG,EgetBG,adress) values(" + SqlText(CurInfo.Klubb.view()) +
              "," + SqlText(CurInfo.EgetPG.view()) + "," + SqlText(CurInfo.EgetBG.view()) + "," + SqlText(adress));
  PutLine(");");
  Footer();
}

bool SqlMedlemmar() {
  Header();
  for (const char* line : kMemberTable) PutLine(line);
  const bool read = ExportMembers([](const MedlRec& m) { return PutLine(MemberInsert(m)); });
  Footer();
  return read;
}

bool SqlTavlingar() { return WriteTavlingarSection('#'); }

bool WriteSqlScript(WindowHandle owner, std::string_view path, char kind) {
  return WriteExchangeFile(owner, '#', path, 11, [kind] {
    switch (kind) {
      case 'K': SqlKlubb(); return true;
      case 'M': return SqlMedlemmar();
      case 'A': return SqlTavlingar();
      case 'X': {
        SqlKlubb();
        const bool members = SqlMedlemmar();
        return SqlTavlingar() && members;
      }
      default: return true;
    }
  });
}

bool SqlExport(WindowHandle owner, char kind) {
  if (!ClubChosen()) return false;
  if ((kind == 'A' || kind == 'X') && !SeasonChosen()) return false;
  TLongPathName path;
  return ChooseExchangePath(owner, ";*.sql", "sql", path) && WriteSqlScript(owner, path.str(), kind);
}

}  // namespace medl
