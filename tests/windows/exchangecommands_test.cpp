// The exchange commands of the main window, chosen through its controller
// over real record files in temporary homes: the exports of "exportera",
// the import of "importera" with a scripted chooser, the SQL scripts loaded
// into a MariaDB server of the test's own.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "clubhometest.h"
#include "exchange/guimport.h"
#include "forms/dialogs/efiledlgaction.h"
#include "forms/ixport/eixport.h"
#include "forms/print/elst.h"
#include "kit/clubdbfixture.h"
#include "kit/exchangeclub.h"
#include "kit/recordingsurface.h"
#include "support/mariadbserver.h"
#include "windows/gumainform.h"
#include "windows/modelclubdata.h"

namespace medl {
namespace {

using test::MemberSpec;

// Splits a whole file's text into lines through test::TextLines.
std::vector<std::string> Lines(const std::string& text) { return test::TextLines(text); }

// The lines of an exchange file without its two header lines that carry
// the time.
std::vector<std::string> WithoutTimeLines(const std::string& path) {
  std::vector<std::string> lines = Lines(test::ReadFile(path));
  EXPECT_GE(lines.size(), 3u) << path;
  // A file shorter than three lines fails the expectation above and is left whole, so the erase
  // never reaches past the end.
  if (lines.size() >= 3) lines.erase(lines.begin() + 1, lines.begin() + 3);
  return lines;
}

class ExchangeCommandsTest : public test::ClubHomeTest {
 protected:
  void SetUp() override {
    ClubHomeTest::SetUp();
    // The output folder "ut" is made once per test under the temporary root; each export goes into
    // it or into a subfolder of it.
    out_ = dir_.File("ut");
    std::filesystem::create_directories(out_);
  }

  // Chooses an export item with its file answered; the file's path.
  std::string Export(const char* item, const std::string& name) {
    const std::string path = out_ + "/" + name;
    // The path is queued as the file dialog's answer before the command runs, so the command
    // writes there without a real dialog.
    services_.files.answers.push_back(path);
    EXPECT_TRUE(form_->State(item).enabled) << item;
    form_->Command(item);
    EXPECT_TRUE(services_.files.answers.empty()) << item << " asked for no file";
    // MsgBuf and ShownMsg are added to the failure message to show what the program reported when
    // no file appeared.
    EXPECT_TRUE(test::Exists(path)) << path << ": " << MsgBuf.str() << " / " << ShownMsg.str();
    return path;
  }
  // The three exchange files of the current club into folder `sub` of the
  // output folder.
  std::map<std::string, std::string> ExportAll(const std::string& sub) {
    std::filesystem::create_directories(out_ + "/" + sub);
    // The map keys pair the files of two exports by kind, for the comparisons in the tests.
    return {{"club", Export("freningen1", sub + "/klubb.mdl")},
            {"members", Export("medlemmar1", sub + "/medlemmar.mdl")},
            {"competitions", Export("tvlingar1", sub + "/tavlingar.mdl")}};
  }
  // "importera" with the chooser taking every file of `folder`.
  void Import(const std::string& folder) {
    // The script runs when the file dialog opens: it goes to the folder, selects every listed
    // index, includes the selection and confirms. user.shown then tells how often the dialog
    // opened.
    ScopedViewScript<TFileDlgActionForm> user([folder](TFileDlgActionForm& d) {
      ASSERT_TRUE(d.GoToFolder(folder));
      std::vector<int> all;
      for (int i = 0; i < static_cast<int>(d.Files().size()); ++i) all.push_back(i);
      d.SetFileSelection(all);
      d.IncludeClick();
      d.OkClick();
    });
    ASSERT_TRUE(form_->State("importera").enabled);
    form_->Command("importera");
    ASSERT_EQ(user.shown, 1u);
  }
  // Every line printed by the log lists so far.
  bool Logged(const std::string& prefix) const {
    // rfind with position 0 matches only at the start of a line, so a prefix found inside a line
    // does not count.
    for (const std::string& l : test::PrintedLines(surfaces_))
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::string out_;
};

TEST_F(ExchangeCommandsTest, AClubExportedImportedIntoAnEmptyRegisterAndExportedAgainGivesTheSameFiles) {
  // The home "alfa" gets a filled club with season 2 chosen, whose three exchange files make the
  // first set.
  NewHome("alfa", W("Järfälla OK"));
  const auto first = ExportAll("1");
  const std::vector<std::string> competitions = Lines(test::ReadFile(first.at("competitions")));
  ASSERT_GE(competitions.size(), 8u);
  EXPECT_EQ(competitions[0], "; " + AppCaption);
  EXPECT_EQ(competitions[1], W(";Järfälla OK 2024-05-16 08:30:05"));
  EXPECT_EQ(competitions[2], "; KalpEx64 medlemsregister, 2024-05-16");
  EXPECT_EQ(competitions[3], "*AnmVal");
  EXPECT_EQ(competitions[4], "2");
  EXPECT_EQ(competitions[5], W("*Tävling"));

  // The home "beta" has a register but no club, so the import must create the club, its members
  // and its competitions.
  NewHome("beta");
  EXPECT_EQ(form_->DataStatusText(), W("<förening ej vald/inmatad>"));
  services_.clock.AdvanceSeconds(3600);
  Import(out_ + "/1");
  EXPECT_EQ(form_->DataStatusText(), W("Klubb: Järfälla OK Säsong:  2"));
  EXPECT_EQ(MedlCount(), 4);
  EXPECT_EQ(AnmCount(), 3);
  EXPECT_TRUE(Logged("LOGGLISTA IMPORT"));
  EXPECT_TRUE(Logged("IMPORT KLAR!"));
  EXPECT_TRUE(Logged("Adderade:   4 Modifierade:   0"));
  EXPECT_TRUE(Logged("Adderade:   3 Modifierade:   0"));

  const auto second = ExportAll("2");
  for (const auto& [kind, path] : first) {
    EXPECT_EQ(WithoutTimeLines(path), WithoutTimeLines(second.at(kind))) << kind;
    EXPECT_NE(test::ReadFile(path), test::ReadFile(second.at(kind))) << kind << ": the time lines differ";
  }
}

// What the season holds: members, competitions, each one's totals and the
// club's entry statistics of the season.
struct SeasonFigures {
  std::int32_t members = 0;
  std::vector<std::pair<std::string, SumRec>> totals;
  std::vector<std::pair<std::int16_t, std::int16_t>> teams;
  std::vector<CategoryAnmRec> statistics;
  // The defaulted comparison checks every field, so one EXPECT_EQ covers counts, totals, team
  // figures and statistics together.
  friend bool operator==(const SeasonFigures&, const SeasonFigures&) = default;
};

// ClearRtn resets the position, and each NextRtn loads the next competition into CurAnm until eof.
// For each step the totals and CurLag's first team entry are read as they stand.
SeasonFigures Figures() {
  SeasonFigures f;
  f.members = MedlCount();
  std::string key;
  std::int32_t n = 0;
  bool found = false, eof = false;
  AnmSeek(ClearRtn, key, n, found, eof);
  for (;;) {
    AnmSeek(NextRtn, key, n, found, eof);
    if (eof) break;
    f.totals.push_back({CurAnm.tDatum.str(), CurAnm.Sum});
    f.teams.push_back({CurLag.L[0].antal, static_cast<std::int16_t>(CurLag.L[0].avgift)});
  }
  // kCategories + 1 cells, from 0 to kCategories, are taken from the current season
  // CurInfo.anmval.
  for (int c = 0; c <= kCategories; ++c) f.statistics.push_back(*CategoryAnmCell(CurInfo, CurInfo.anmval, c));
  return f;
}

TEST_F(ExchangeCommandsTest, ImportingTheCompetitionsAgainChangesNoCountTotalOrStatistic) {
  NewHome("alfa", W("Järfälla OK"));
  const SeasonFigures before = Figures();
  ASSERT_EQ(before.totals.size(), 3u);
  EXPECT_EQ(before.totals[1].second.neft, 1);
  const std::string file = Export("tvlingar1", "tavlingar.mdl");
  std::filesystem::create_directories(out_ + "/in");
  std::filesystem::copy_file(file, out_ + "/in/tavlingar.mdl");

  // Importing the exported competitions into the same club modifies all three and adds none. A
  // second import must again leave every count, total and statistic as it was, and the next export
  // must match the first.
  Import(out_ + "/in");
  EXPECT_EQ(Figures(), before);
  EXPECT_TRUE(Logged("Adderade:   0 Modifierade:   3"));
  Import(out_ + "/in");
  EXPECT_EQ(Figures(), before);
  EXPECT_EQ(Export("tvlingar1", "igen.mdl").empty(), false);
  EXPECT_EQ(WithoutTimeLines(out_ + "/igen.mdl"), WithoutTimeLines(file));
}

// Texts that a comma text or an SQL statement could take for its own.
const std::vector<MemberSpec>& HostileMembers() {
  // The first member fills every text field with commas, quotes, backslashes, semicolons, a
  // leading "*" or SQL. The second holds a tab and CR LF.
  static const std::vector<MemberSpec> members = {
      {"*7", "O'brien, \"jr\" \\ *x", "*kim", "Storg. 1, Lgh 2", "123,45", "*stan", "'); DROP TABLE m; --",
       "\\N\\'", ";x", "Z'", "08\\12,34'56", ";,*'\\", "D21", 1, 2, 3, 4},
      {"9999", ";semi", "Tab\tbar", "Ny\r\nrad", "", "", "a,b@c", "", "", "", "", "", "", 0, 0, 0, 0},
  };
  return members;
}

TEST_F(ExchangeCommandsTest, HostileTextsComeBackThroughTheExchangeFileAsItCanHoldThem) {
  NewHome("alfa", W("Järfälla OK"), HostileMembers());
  const auto first = ExportAll("1");
  NewHome("beta");
  Import(out_ + "/1");
  // The count of six is the filled club's four members, as in the first test, plus the two hostile
  // ones.
  ASSERT_EQ(MedlCount(), 6);
  const auto second = ExportAll("2");
  NewHome("gamma");
  Import(out_ + "/2");
  ASSERT_EQ(MedlCount(), 6);
  const auto third = ExportAll("3");
  // Second and third are compared, not first and second, because the first round trip already
  // changed texts (commas to ";"). From then on the files must stay the same.
  for (const auto& [kind, path] : second) EXPECT_EQ(WithoutTimeLines(path), WithoutTimeLines(third.at(kind))) << kind;

  // Commas became ";", control characters blanks; the rest stands.
  std::string key;
  std::int32_t n = 0;
  bool found = false, eof = false;
  MedlSeek(ClearRtn, key, n, found, eof);
  // A linear walk in key order until the member numbered "*7", or eof if it was lost.
  do MedlSeek(NextRtn, key, n, found, eof);
  while (!eof && CurMedl.Lnr != "*7");
  ASSERT_FALSE(eof);
  EXPECT_EQ(CurMedl.lastname, "O'brien; \"jr\" \\ *x");
  EXPECT_EQ(CurMedl.firstname, "*kim");
  EXPECT_EQ(CurMedl.adress, "Storg. 1; Lgh 2");
  EXPECT_EQ(CurMedl.postnr, "123;45");
  EXPECT_EQ(CurMedl.ort, "*stan");
  EXPECT_EQ(CurMedl.emailadr, "'); DROP TABLE m; --");
  EXPECT_EQ(CurMedl.persnr, "\\N\\'");
  EXPECT_EQ(CurMedl.tfn, "08\\12;34'56");
  EXPECT_EQ(CurMedl.funkt, ";;*'\\");
  EXPECT_EQ(CurMedl.bricknummersi, 1);
  EXPECT_EQ(CurMedl.rankingpoints, 4);
  const std::vector<std::string> lines = Lines(test::ReadFile(second.at("members")));
  // Lines starting with "*" head sections, as "*AnmVal" and "*Tävling" do in the first test. A
  // data line gets a blank in front so it is not read as one.
  const bool blank_before_star = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind(" *7,O'brien; ", 0) == 0;
  });
  EXPECT_TRUE(blank_before_star) << "a data line that would begin with \"*\" gets a blank";
  MedlSeek(ClearRtn, key, n, found, eof);
  do MedlSeek(NextRtn, key, n, found, eof);
  while (!eof && CurMedl.lastname != ";semi");
  ASSERT_FALSE(eof);
  // The tab became one blank and CR LF two blanks, as "Ny  Rad" shows.
  EXPECT_EQ(CurMedl.firstname, "Tab Bar");
  EXPECT_EQ(CurMedl.adress, "Ny  Rad");
  EXPECT_EQ(CurMedl.emailadr, "a;b@c");
}

TEST_F(ExchangeCommandsTest, TheSqlScriptsLoadIntoAStrictServerAndTheValuesComeBackByteForByte) {
  // The test is skipped when no MariaDB server is installed.
  MEDL_NEED_TOOL(test::MariaDbServer::Installed(), "no MariaDB server installed (scripts/setup.sh)");
  NewHome("alfa", W("Järfälla OK"), HostileMembers());
  // The club's name and address are changed after NewHome and before the export, so the club
  // script must carry a quote, a semicolon and backslashes too.
  CurInfo.Klubb = "Klubb'); DROP TABLE m; --\\";
  CurInfo.adress[3] = W("Ö, \\\"x\" ");
  const std::string klubb = Export("sqlfreningen1", "klubb.sql");
  const std::string medl = Export("medlemmar4", "medl.sql");
  EXPECT_EQ(Lines(test::ReadFile(medl)).at(3), "# MySql- databas export");

  test::MariaDbServer server;
  ASSERT_TRUE(server.Start()) << server.error();
  std::string out;
  // Under STRICT_ALL_TABLES the server rejects a value that is too long or of the wrong type
  // instead of cutting it, so a faulty script fails the load here.
  ASSERT_EQ(server.Run("", "select @@sql_mode", out), 0) << out;
  EXPECT_EQ(out, "STRICT_ALL_TABLES\n");
  ASSERT_EQ(server.Run("", "create database medl character set latin1", out), 0) << out;
  ASSERT_EQ(server.Run("medl", "", out, klubb), 0) << out;
  ASSERT_EQ(server.Run("medl", "", out, medl), 0) << out;

  // Two uppercase hex digits per byte, the same form as SQL hex(); for example "A" gives "41".
  // Comparing hex compares the bytes exactly.
  auto hex = [](std::string_view bytes) {
    std::string h;
    char b[3];
    for (unsigned char c : bytes) {
      std::snprintf(b, sizeof b, "%02X", c);
      h += b;
    }
    return h;
  };
  std::string adress;
  for (int i = 1; i <= 5; ++i) adress += CurInfo.adress[i].str() + " ";
  ASSERT_EQ(server.Run("medl", "select hex(Klubb), hex(EgetPG), hex(EgetBG), hex(adress) from MedlVorp_klubb", out), 0);
  EXPECT_EQ(out, hex(CurInfo.Klubb.view()) + "\t" + hex(CurInfo.EgetPG.view()) + "\t" + hex(CurInfo.EgetBG.view()) +
                     "\t" + hex(adress) + "\n");

  // Every member as the register holds it, in key order, control
  // characters written as blanks.
  std::string expected;
  std::string key;
  std::int32_t n = 0;
  bool found = false, eof = false;
  MedlSeek(ClearRtn, key, n, found, eof);
  // Bytes below 32 become blanks, applied only to lastname, firstname and adress in the expected
  // rows.
  auto blanks = [](std::string s) {
    for (char& c : s)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    return s;
  };
  // A zero number is expected as SQL NULL, and the query turns NULL into the text "NULL" through
  // ifnull, so both sides read alike.
  auto number = [](std::int32_t v) { return v == 0 ? std::string("NULL") : std::to_string(v); };
  for (;;) {
    MedlSeek(NextRtn, key, n, found, eof);
    if (eof) break;
    const MedlRec& m = CurMedl;
    expected += hex(blanks(m.lastname.str())) + "\t" + hex(blanks(m.firstname.str())) + "\t" +
                hex(blanks(m.adress.str())) + "\t" + hex(m.postnr.view()) + "\t" + hex(m.ort.view()) + "\t" +
                hex(m.tfn.view()) + "\t" + hex(m.persnr.view()) + "\t" + hex(m.emailadr.view()) + "\t" +
                hex(m.Utdkod.view()) + "\t" + hex(m.avgkod.view()) + "\t" + hex(m.funkt.view()) + "\t" +
                hex(m.aktiv.view()) + "\t" + number(m.ranking) + "\t" + number(m.bricknummersi) + "\t" +
                number(m.bricknummerem) + "\n";
  }
  ASSERT_EQ(server.Run("medl",
                       "select hex(lastname), hex(firstname), hex(adress), hex(postnr), hex(ort), hex(tfn), "
                       "hex(persnr), hex(emailadr), hex(utdkod), hex(avgkod), hex(funkt), hex(aktiv), "
                       "ifnull(ranking,'NULL'), ifnull(bricknummersi,'NULL'), ifnull(bricknummerem,'NULL') "
                       "from MedlVorp_medlem",
                       out),
            0);
  EXPECT_EQ(out, expected);
}

TEST_F(ExchangeCommandsTest, DataSqlStaysDisabledAndACancelledDialogWritesNothing) {
  NewHome("alfa", W("Järfälla OK"));
  EXPECT_FALSE(form_->State("datasql1").enabled);
  // The disabled command, chosen anyway, must ask for no file.
  form_->Command("datasql1");
  EXPECT_TRUE(services_.files.asked.empty());
  // No answer is queued, so the file dialog is cancelled. The one request must be a save dialog
  // with the exchange filter, and nothing may be written into the output folder.
  form_->Command("freningen1");  // the dialog is cancelled
  ASSERT_EQ(services_.files.asked.size(), 1u);
  EXPECT_TRUE(services_.files.asked[0].save);
  EXPECT_EQ(services_.files.asked[0].filter, "import/export|*.txt;*.exp;*.ixp;*.imp;*.vpx;*.txx;*.exx;*.mdl");
  EXPECT_TRUE(std::filesystem::is_empty(out_));
}

}  // namespace
}  // namespace medl
