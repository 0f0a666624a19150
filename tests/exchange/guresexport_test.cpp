/*
 * Tests the result and badge exports. First the line builders for the preformatted web page and
 * for the tagged paragraph exchange are checked on single entries. Then the ResultExportTest
 * fixture builds a register with one club and four members, stores competitions and runs the
 * export commands end to end. Each command gets its competitions or members from a played pick
 * installed through listedpick.h and its file name from the answers queued in services_.files.
 * Each test reads the written file back as CRLF lines, and a few tests also load the page in
 * Chromium when it is installed.
 */
#include "exchange/guresexport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/userdirs.h"
#include "exchange/listedpick.h"
#include "kit/clubdbfixture.h"
#include "kit/testservices.h"
#include "model/gubuffers.h"
#include "model/gumisc.h"
#include "support/chromium.h"
#include "support/programs.h"

namespace medl {
namespace {

// Splits on CRLF only, so a bare \n stays inside a line. Text ending in \r\n gives no empty last
// line, and empty text gives no lines at all. For example "a\r\n\r\nb" gives "a", "" and "b". The
// empty strings in the expected lists come from the CRLFs that each paragraph starts with.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    // Steps past both bytes of the separator, so the next line never starts with \n.
    at = end + 2;
  }
  return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// ---- The lines --------------------------------------------------------------------------------

persanmRec Slot(const std::string& klass, int plats, int startande, int ltid, int segrtid, int mark = 0) {
  // Builds a taken entry slot: place, starters, own time and winner's time in seconds, and a badge
  // mark. prec is 1 because a slot whose prec is 0 never has a published result.
  persanmRec s;
  s.prec = 1;
  s.klass = klass;
  EntryFee(' ', s.klass, s.klass, s.avgflag);  // its fee kind, as the entry grid sets it
  // The record fields are 16-bit and 8-bit, so these values are narrowed; every value the tests
  // pass fits.
  s.plats = static_cast<std::int16_t>(plats);
  s.startande = static_cast<std::int16_t>(startande);
  s.ltid = ltid;
  s.segrtid = segrtid;
  s.mark = static_cast<std::uint8_t>(mark);
  return s;
}

MedlRec Named(const std::string& first, const std::string& last) {
  MedlRec m;
  m.firstname = first;
  m.lastname = last;
  return m;
}

// Times are seconds shown as minutes and seconds. 2710 prints as 045:10, and 2900 against the
// winner's 2710 is 190 s behind, printed [+003:10]. With 0 starters the "( n)" part turns to
// blanks. Places -5 and -11 print a word instead of a place; -5 also prints whole minutes, 3000 s
// as 050. PRE classes show whole minutes only: 754 s as 12 and the winner's 600 s as [ 10].
TEST(ResultLines, TheHtmlLineOfAnEntryShowsPlaceStartersTimeAndTimeBehind) {
  const MedlRec anna = Named("Anna", "Berg");
  struct Case {
    const char* what;
    persanmRec slot;
    std::string line;
  } cases[] = {
      {"winner", Slot("D21", 1, 12, 2710, 2710), "D21...... Anna Berg.....................  1 ( 12) 045:10"},
      {"behind", Slot("D21", 3, 12, 2900, 2710), "D21...... Anna Berg.....................  3 ( 12) 048:20 [+003:10]"},
      {"no starters", Slot("H21", 2, 0, 2900, 2710), "H21...... Anna Berg.....................  2       048:20 [+003:10]"},
      {"approved", Slot("H21", -5, 9, 3000, 2500), W("H21...... Anna Berg.....................godkänd 050 [+008:20]")},
      {"completed", Slot("H21", -11, 9, 0, 2500), W("H21...... Anna Berg.....................fullföljt")},
      {"minutes", Slot("H12PRE", 2, 8, 754, 600), "H12PRE... Anna Berg.....................  2 (  8)  12 [ 10]"},
      {"minutes, no time", Slot("PRE", 2, 8, 0, 600), "PRE...... Anna Berg.....................  2 (  8) [ 10]"},
      // A damaged slot: a time far below the winner's is no time behind.
      {"stray time", Slot("H21", 2, 8, -2096494328, 117835012), "H21...... Anna Berg.....................  2 (  8)"},
  };
  // The case name goes with each failure, so a broken case can be told apart from the others.
  for (const Case& c : cases) EXPECT_EQ(HtmlEntryText(c.slot, anna), c.line) << c.what;

  // A relay team line in whole minutes: 7500 s prints as 125, and the 300 s behind the winner's
  // 7200 prints as [+005]. The tagged form holds the name, an empty field and the place.
  laganmRec team;
  team.antal = 1;
  team.namn = "Orion 1";
  team.plats = 2;
  team.startande = 5;
  team.ltid = 7500;
  team.segrtid = 7200;
  EXPECT_EQ(HtmlTeamText(team), "Orion 1...............................  2 (  5) 125 [+005]");
  EXPECT_EQ(VenturaTeamText(team), "Orion 1\t\t2");
}

// Positive places and the two special places -5 and -11 are published. Place 0 and the other
// negative places tried here are not, and neither is a slot whose prec is 0.
TEST(ResultLines, OnlyPlacesApprovedAndCompletedArePublished) {
  for (int plats : {1, 7, -5, -11}) EXPECT_TRUE(HasPublishedResult(Slot("H21", plats, 0, 0, 0))) << plats;
  for (int plats : {0, -1, -3, -6, -10}) EXPECT_FALSE(HasPublishedResult(Slot("H21", plats, 0, 0, 0))) << plats;
  persanmRec free_slot = Slot("H21", 1, 0, 0, 0);
  free_slot.prec = 0;
  EXPECT_FALSE(HasPublishedResult(free_slot));
}

// A paragraph opens with two CRLFs and "@tag = ". A byte above 127 in the tag, such as \x84, is
// written as its decimal value in angle brackets (<132>). Each < and > in the text is doubled, and
// a true third argument wraps the text in <B>...<D>.
TEST(ResultLines, TaggedParagraphsDoubleAngleBracketsTagDosLettersAndMarkTheWinner) {
  EXPECT_EQ(VenturaParagraph("Resultat_t\x84vl", "OK Ravinen\t24-05-12"),
            "\r\n\r\n@Resultat_t<132>vl = OK Ravinen\t24-05-12");
  EXPECT_EQ(VenturaParagraph("Resultat_entr", W("H21\tBo Öst <3>\t1\t G"), true),
            W("\r\n\r\n@Resultat_entr = <B>H21\tBo Öst <<3>>\t1\t G<D>"));
  // The last field of an entry comes from its mark: 7 gives "uG" and 42 gives two blanks.
  EXPECT_EQ(VenturaEntryText(Slot("D21", -5, 0, 0, 0, 7), Named("Anna", "Berg")), W("D21\tAnna Berg\tgodkänd\tuG"));
  EXPECT_EQ(VenturaEntryText(Slot("D21", 4, 0, 0, 0, 42), Named("Anna", "Berg")), "D21\tAnna Berg\t4\t  ");
  // Text of 300 characters is cut so that the whole paragraph is 255 bytes and still ends with
  // <D>.
  const std::string long_line = VenturaParagraph("Resultat_entr", std::string(300, 'x'), true);
  EXPECT_EQ(long_line.size(), 255u);
  EXPECT_EQ(long_line.substr(long_line.size() - 3), "<D>");
}

TEST(ResultLines, PageTextsCannotBecomeMarkupAndOnlyWebAddressesBecomeLinks) {
  // Markup characters and quotes become named entities. Letters outside ASCII become named
  // entities where the expected text shows one (&Aring;) and numeric ones otherwise (&#216;,
  // &#8364;).
  EXPECT_EQ(HtmlData("<b>x</b> & co"), "&lt;b&gt;x&lt;/b&gt; &amp; co");
  EXPECT_EQ(HtmlData(W("\"Åsa\" Øberg €")), "&quot;&Aring;sa&quot; &#216;berg &#8364;");
  struct Case {
    const char* arrurl;
    const char* link;
  } cases[] = {
      {"https://ravinen.se/natt?a=1&b=2", "https://ravinen.se/natt?a=1&b=2"},
      {"HTTP://RAVINEN.SE", "HTTP://RAVINEN.SE"},
      {"www.ravinen.se", "http://www.ravinen.se"},
      {"ravinen.se/natt:2", "http://ravinen.se/natt:2"},
      {"javascript:alert(1)", ""},
      {"JavaScript://x%0aalert(1)", ""},
      {"data:text/html,x", ""},
      {"file:///etc/passwd", ""},
      {"mailto:info@ravinen.se", ""},
      {"https://x.se\" onclick=\"y", ""},
      {"", ""},
      {"https://", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OrganiserLink(c.arrurl), c.link) << c.arrurl;
}

// ---- The commands -----------------------------------------------------------------------------

class ResultExportTest : public test::ClubDbTest {
 protected:
  // The fixed clock makes every header print 2024-05-16, and random_ supplies the random answers.
  // The user folders point into home_, with no settings file yet. The exchange file's first line
  // repeats the caption. The club name holds markup, so every page test also checks that it is
  // escaped.
  void SetUp() override {
    ClubDbTest::SetUp();
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
    SetRandom(&random_);
    SetUserFolders(home_.File("config"), home_.File("docs"));  // no settings file of the pages
    AppCaption = "medlemsvorp w64";
    NewRegister();
    AddClub("OK <Orion> & Co");
    ChooseSeason(1);
    anna_ = Member("Berg", "Anna");
    bo_ = Member(W("Öst"), "Bo");
    x_ = Member("& co", "<b>x</b>");
    gone_ = Member("Borta", "Gustav");
  }
  // Clears the pick makers, the randomness and the folders set by this fixture or its tests, so
  // that later tests start without them. It then expects CounterLevel to be back at 0.
  void TearDown() override {
    SetAnmPickMaker({});
    SetMedlPickMaker({});
    SetRandom(nullptr);
    SetUserFolders("", "");
    EXPECT_EQ(CounterLevel(), 0);
    ClubDbTest::TearDown();
  }
  // A member with a class, as the badge list offers only those.
  std::int32_t Member(const std::string& last, const std::string& first) {
    // AddMember gives back the new record number, which the tests use as the member's rec in
    // entries and picks.
    const std::int32_t n = AddMember(last, first, "9999", "ZZ", "", "H21");
    EXPECT_GT(n, 0);
    return n;
  }
  // An entry of member rec (as the entry grid makes it: the names copied).
  void Enter(int slot, std::int32_t rec, const persanmRec& result) {
    // Looks up member rec so that CurMedl holds its names, then copies the result into the given
    // slot of the current competition. prec is set after the copy so that it replaces the 1 that
    // Slot gives.
    ClearMedlRec();
    std::int32_t rc = rec;
    bool found = false, end = false;
    MedlSeek(RcRtn, "", rc, found, end);
    persanmRec& s = CurAnm.persAnm[slot];
    s = result;
    s.prec = static_cast<std::int16_t>(rec);
    s.firstname = CurMedl.firstname;
    s.lastname = CurMedl.lastname;
  }
  // Fills CurAnm from a cleared record, lets the entries callback add rows, then stores the record
  // and returns the number AnmStore gives. The callback runs before AnmFeeTotals so that the
  // totals count its entries.
  std::int32_t Competition(const std::string& date, const std::string& arr, const std::string& tvl,
                           const std::string& url, const std::function<void()>& entries) {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.eDatum = W("Onsdag  2024-05-01");
    CurAnm.Arr = arr;
    CurAnm.Tvl = tvl;
    CurAnm.arrurl = url;
    entries();
    AnmFeeTotals(1);  // the entries' totals, as the competition dialog keeps them
    std::int32_t n = 0;
    AnmStore(true, n);
    EXPECT_TRUE(IsamOK);
    return n;
  }
  // The season of the fixture: a night race with results, one without any,
  // and a relay.
  void Season() {
    // Slot 4 repeats bo_ with place -3, and plain_ holds only a place-0 entry, so the exports drop
    // that entry and all of plain_. gone_'s record is deleted after the competitions are stored,
    // and the exports then print a fixed text in place of his name.
    night_ = Competition("24-05-12", "OK Ravinen", "Natt-OL", "https://ravinen.se/natt?a=1&b=2", [this] {
      Enter(1, anna_, Slot("D21", 1, 12, 2710, 2710, 3));
      Enter(2, bo_, Slot("H21", -5, 9, 3000, 2500));
      Enter(3, x_, Slot("H21", 3, 9, 3100, 2500, 1));
      Enter(4, bo_, Slot("H21", -3, 9, 0, 2500));  // not started: not listed
      Enter(5, gone_, Slot("H12PRE", 2, 8, 754, 600));
    });
    plain_ = Competition("24-05-19", "<script>alert(1)</script>", "Sprint", "javascript:alert(1)",
                         [this] { Enter(1, anna_, Slot("D21", 0, 0, 0, 0)); });
    relay_ = Competition("24-06-01", W("Järfälla OK"), "Stafett", "", [] {
      for (int r : {1, 2}) {
        // Two team rows: Orion 1 wins in 7200 s, and Orion 2 is third in 7500 s, 300 s behind.
        laganmRec& row = CurLag.L[r];
        row.antal = 1;
        row.namn = "Orion " + std::to_string(r);
        row.plats = static_cast<std::int16_t>(r == 1 ? 1 : 3);
        row.startande = 5;
        row.ltid = r == 1 ? 7200 : 7500;
        row.segrtid = 7200;
      }
      LagTotals();
    });
    // Gustav's member record goes: his entry stays, with his names.
    MedlDelete(RcRtn, "", gone_, true);
  }
  // Queues path as the file dialog's answer, runs the command with no window and returns the
  // file's contents. A file that was never written reads as empty, which
  // ACancelledPickOrDialogWritesNothing relies on.
  std::string Export(bool (*command)(WindowHandle), const std::string& name) {
    const std::string path = dir_.File(name);
    services_.files.answers = {path};
    command(nullptr);
    return test::ReadFile(path);
  }

  // The club's settings of the published pages, as a user writes them.
  void WritePublishSettings(const std::string& text) {
    // The file goes under the config folder that SetUp handed to SetUserFolders, in a Vorp
    // subfolder.
    MakeFolders(home_.File("config") + "/Vorp");
    test::WriteFile(home_.File("config") + "/Vorp/publicering.ini", text);
  }

  test::TempDir home_;
  ScriptedRandom random_;
  // Holds the name, options and call count of the last pick the command asked for.
  test::PickAsked asked_;
  std::int32_t anna_ = 0, bo_ = 0, x_ = 0, gone_ = 0;
  std::int32_t night_ = 0, plain_ = 0, relay_ = 0;
};

// Only night_ and relay_ appear. Anna's winning line is wrapped in <B>..<D>, and Bo's place -5
// prints the word with two blanks for mark 0. The relay rows have no mark field.
TEST_F(ResultExportTest, TheTaggedResultExchangeListsThePublishedResultsOfThePickedCompetitions) {
  Season();
  test::CompetitionsPicked({night_, plain_, relay_}, asked_);
  const std::vector<std::string> lines = CrLfLines(Export(ExportResultatVentura, "bors.mdl"));
  EXPECT_EQ(asked_.name, W("Välj tävling(ar)"));
  EXPECT_TRUE(asked_.competition.multi && !asked_.competition.datum && asked_.competition.xonly);
  EXPECT_EQ(asked_.competition.skod, 5);
  const std::vector<std::string> expected = {
      "; medlemsvorp w64",
      "",
      "",
      "@Resultat_huvu = Resultatb<148>rs 2024-05-16",
      "",
      "",
      "@Resultat_t<132>vl = OK Ravinen\t24-05-12",
      "",
      "",
      "@Resultat_entr = <B>D21\tAnna Berg\t1\t G<D>",
      "",
      "",
      W("@Resultat_entr = H21\tBo Öst\tgodkänd\t  "),
      "",
      "",
      "@Resultat_entr = H21\t<<b>>x<</B>> & Co\t3\t B",
      "",
      "",
      "@Resultat_entr = H12PRE\tOk<132>nd ev. raderad medlem\t2\t  ",
      "",
      "",
      W("@Resultat_t<132>vl = Järfälla OK\t24-06-01"),
      "",
      "",
      "@Resultat_entr = <B>Orion 1\t\t1<D>",
      "",
      "",
      "@Resultat_entr = Orion 2\t\t3",
  };
  EXPECT_EQ(lines, expected);
  // The message counts ten rows, as many as the non-empty lines in the expected list.
  EXPECT_EQ(MsgBuf.str().rfind("Import/export av   10 rader", 0), 0u) << MsgBuf.str();
}

TEST_F(ResultExportTest, TheResultPageHasThePartsLayoutWithEveryTextEscaped) {
  Season();
  WritePublishSettings("[PAGES]\nbackground_base=https://www.orion.example/bilder/\nbackground1=bakgrund1.jpg\n"
                       "background2=bakgrund2.jpg\nbackground3=bakgrund3.jpg\nbackground4=bakgrund4.jpg\n"
                       "background5=bakgrund5.jpg\n");
  // Five backgrounds are set and chance is asked for 5; the scripted answer 2 selects
  // bakgrund3.jpg, so the answer counts from 0.
  random_.values = {2};
  test::CompetitionsPicked({night_, plain_, relay_}, asked_);
  const std::string page = Export(ExportResultatHtml, "bors.htm");
  // Every non-ASCII letter must reach the page as an entity, so no byte may be 128 or above.
  EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));
  const std::vector<std::string> lines = CrLfLines(page);
  const std::string title = "Resultatb&ouml;rs: OK &lt;Orion&gt; &amp; Co  2024-05-16";
  const std::vector<std::string> expected = {
      "<HTML>",
      "<HEAD>",
      "<title> " + title + "</title>",
      "<meta name=\"generator\" content=\"medlemsvorp\">",
      "<meta name=\"description\" content=\"medlemsvorp publikation till internet f&ouml;r idrottst&auml;vlingar mm\">",
      "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">",
      "</HEAD>",
      "<body background=\"https://www.orion.example/bilder/bakgrund3.jpg\">",
      "<H1> " + title + "</H1>",
      "<HR><P>",
      "<B>24-05-12 .. <A href=\"https://ravinen.se/natt?a=1&amp;b=2\" target=\"blank\">OK Ravinen</A>, Natt-OL</B>",
      "</P></HR>",
      "<PRE><B>D21...... Anna Berg.....................  1 ( 12) 045:10</B></PRE>",
      "<PRE>H21...... Bo &Ouml;st........................godk&auml;nd 050 [+008:20]</PRE>",
      "<PRE>H21...... &lt;b&gt;x&lt;/B&gt; &amp; Co.................  3 (  9) 051:40 [+010]</PRE>",
      "<PRE>H12PRE... Ok&auml;nd ev. raderad medlem......  2 (  8)  12 [ 10]</PRE>",
      "<PRE></PRE>",
      "<HR><P>",
      "<B>24-06-01 .. J&auml;rf&auml;lla OK, Stafett</B>",
      "</P></HR>",
      "<PRE><B>Orion 1...............................  1 (  5) 120</B></PRE>",
      "<PRE>Orion 2...............................  3 (  5) 125 [+005]</PRE>",
      "<PRE></PRE>",
      "<br/><hr/>",
      "<address>databehandlingen utf&ouml;rd av KalpEx64 medlemsregister</address>",
      "</BODY>",
      "</HTML>",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(random_.asked, std::vector<int>{5});
}

// Without a settings file the page has no background picture (and asks
// chance for none): Chromium finds no picture on it, and no link but the
// organiser's.
TEST_F(ResultExportTest, AFreshInstallationsResultPageHasNoBackgroundPicture) {
  Season();
  test::CompetitionsPicked({night_, plain_, relay_}, asked_);
  const std::vector<std::string> lines = CrLfLines(Export(ExportResultatHtml, "bors.htm"));
  ASSERT_GT(lines.size(), 8u);
  // Index 7 is the body tag, after <HTML>, <HEAD>, the title, three meta lines and </HEAD>.
  EXPECT_EQ(lines[7], "<body>");
  EXPECT_TRUE(random_.asked.empty());
  // The rest needs Chromium; without it the test ends here.
  MEDL_NEED_TOOL(test::HaveChromium(), "chromium is not installed (scripts/setup.sh)");
  const test::LoadedPage shown = test::ChromiumLoad(dir_.File("bors.htm"), home_.File("profile"));
  ASSERT_TRUE(shown.ran);
  EXPECT_TRUE(shown.images.empty());
  EXPECT_EQ(shown.background, "");
  EXPECT_EQ(shown.links, std::vector<std::string>{"https://ravinen.se/natt?a=1&b=2"});
}

// Uses record 1 because this is the only competition stored. The javascript address gives no link
// and the organiser's markup is escaped, so "javascript" appears nowhere in the file.
TEST_F(ResultExportTest, AnOrganiserWhoseAddressIsNoWebAddressStandsWithoutALink) {
  Competition("24-07-01", "<script>alert(1)</script>", "Sprint", "javascript:alert(1)",
              [this] { Enter(1, anna_, Slot("D21", 2, 5, 1000, 900)); });
  test::CompetitionsPicked({1}, asked_);
  const std::vector<std::string> lines = CrLfLines(Export(ExportResultatHtml, "bors.htm"));
  EXPECT_TRUE(Contains(lines, "<B>24-07-01 .. &lt;script&gt;alert(1)&lt;/script&gt;, Sprint</B>"));
  EXPECT_EQ(test::ReadFile(dir_.File("bors.htm")).find("javascript"), std::string::npos);
}

TEST_F(ResultExportTest, ChromiumShowsTheWinnerInBoldAndAMarkupNameAsText) {
  MEDL_NEED_TOOL(test::HaveChromium(), "chromium is not installed (scripts/setup.sh)");
  Season();
  test::CompetitionsPicked({night_, plain_, relay_}, asked_);
  const std::string page = dir_.File("bors.htm");
  Export(ExportResultatHtml, "bors.htm");
  const std::string profile = home_.File("profile");
  // The DOM Chromium serialises has the entities read back as letters and the tags in lower case,
  // so these checks compare the parsed page, not the file.
  const std::string dom = test::ChromiumDom(page, profile);
  ASSERT_FALSE(dom.empty());
  // The winner's line in bold inside its preformatted line.
  EXPECT_NE(dom.find("<pre><b>D21...... Anna Berg.....................  1 ( 12) 045:10</b></pre>"), std::string::npos)
      << dom;
  EXPECT_NE(dom.find("<pre>H21...... Bo Öst........................godkänd 050 [+008:20]</pre>"), std::string::npos);
  // The member named with markup is text: no element came of it.
  EXPECT_NE(dom.find("&lt;b&gt;x&lt;/B&gt; &amp; Co"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("<b>x</b>"), std::string::npos);
  EXPECT_NE(dom.find("<title> Resultatbörs: OK &lt;Orion&gt; &amp; Co  2024-05-16</title>"), std::string::npos);
  EXPECT_NE(dom.find("<a href=\"https://ravinen.se/natt?a=1&amp;b=2\" target=\"blank\">OK Ravinen</a>"),
            std::string::npos);
  // A picture to look at (MEDL_SCREENSHOTS=<folder> keeps it).
  const char* keep = std::getenv("MEDL_SCREENSHOTS");
  std::vector<std::string> shot = test::ChromiumCommand(profile);
  const std::string png = (keep ? std::string(keep) : dir_.path()) + "/resultatbors.png";
  shot.insert(shot.end(), {"--window-size=900,700", "--screenshot=" + png, "file://" + page});
  EXPECT_EQ(test::RunProgram(shot, dir_.File("shot.log")), 0);
  EXPECT_TRUE(test::Exists(png));
}

TEST_F(ResultExportTest, ACancelledPickOrDialogWritesNothing) {
  Season();
  // The pick is cancelled, so no file dialog is opened and no file is written.
  test::CompetitionsPicked({night_}, asked_, false);
  EXPECT_EQ(Export(ExportResultatHtml, "a.htm"), "");
  EXPECT_FALSE(test::Exists(dir_.File("a.htm")));
  EXPECT_TRUE(services_.files.asked.empty());  // no dialog after a cancelled pick
  // This time the pick is confirmed but the dialog finds no queued answer, so it is asked exactly
  // once and writes nothing.
  test::CompetitionsPicked({night_}, asked_);
  services_.files.answers.clear();  // the dialog is cancelled
  ExportResultatVentura(nullptr);
  EXPECT_EQ(services_.files.asked.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()) || !test::Exists(dir_.File("a.mdl")));
}

// Each picked member with a badge is listed once, under one heading, and every heading prints even
// when nobody is under it. gone_ has no entries here, and mark 200 and the slots with prec 1601
// and -7 add nobody.
TEST_F(ResultExportTest, TheBadgeListNamesEachMemberUnderItsBestBadgeOfTheSeason) {
  Competition("24-05-12", "OK Ravinen", "Natt-OL", "", [this] {
    Enter(1, anna_, Slot("D21", 1, 12, 2710, 2710, 2));  // silver ...
    Enter(2, bo_, Slot("H21", 2, 12, 2800, 2710, 3));
    Enter(3, x_, Slot("H21", 3, 12, 2900, 2710, 4));
  });
  Competition("24-05-19", "OK Ravinen", "Sprint", "", [this] {
    Enter(1, anna_, Slot("D21", 1, 12, 2710, 2710, 5));  // ... then youth bronze: that one
    Enter(2, bo_, Slot("H21", 2, 12, 2800, 2710, 1));
    Enter(3, x_, Slot("H21", 3, 12, 2900, 2710, 200));  // no such badge
    CurAnm.persAnm[4] = Slot("H21", 1, 1, 1, 1, 9);
    CurAnm.persAnm[4].prec = 1601;  // beyond the table
    CurAnm.persAnm[5] = Slot("H21", 1, 1, 1, 1, 9);
    CurAnm.persAnm[5].prec = -7;
  });
  // The member filter is kept here so it can be compared after the command.
  const IndexedArray<bool, 1, 5> filter_before = CurInfo.xfilter;
  test::MembersPicked({anna_, bo_, x_, gone_}, asked_);
  const std::vector<std::string> lines = CrLfLines(Export(ExportMarkenVentura, "marken.mdl"));
  EXPECT_EQ(asked_.name, W("Välj medlem(mar)"));
  const MedlPickOptions& o = asked_.member;
  EXPECT_TRUE(o.multi && o.filter && !o.fforce && !o.sorter && !o.sforce && !o.emailonly && !o.nrforce);
  // Blank lines are dropped because each paragraph starts with CRLFs.
  std::vector<std::string> paragraphs;
  for (const std::string& l : lines)
    if (!l.empty()) paragraphs.push_back(l);
  const std::vector<std::string> expected = {
      "; medlemsvorp w64",
      W("@Mark_huvud = Erövrade märken 2024-05-16"),
      "@Mark_value = Guld",
      W("@Mark_entry = Bo Öst"),
      "@Mark_value = Silver",
      "@Mark_value = Brons",
      W("@Mark_value = ungdomens Mästarmärke"),
      W("@Mark_value = ungdomens Elitmärke"),
      "@Mark_value = ungdomens Guld",
      "@Mark_value = ungdomens Silver",
      "@Mark_value = ungdomens Brons",
      "@Mark_entry = Anna Berg",
      W("@Mark_value = ungdomens Järn"),
      "@Mark_entry = <<b>>x<</B>> & Co",
  };
  EXPECT_EQ(paragraphs, expected);
  EXPECT_EQ(CurInfo.xfilter, filter_before);  // the member filter as it was
}

TEST_F(ResultExportTest, TheBadgeListRestoresTheFilterAlsoWhenThePickIsCancelled) {
  // A mixed filter that the command must give back even though the pick is cancelled and no file
  // dialog follows.
  CurInfo.xfilter[1] = false;
  CurInfo.xfilter[2] = true;
  test::MembersPicked({anna_}, asked_, false);
  ExportMarkenVentura(nullptr);
  EXPECT_EQ(asked_.times, 1);
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_TRUE(CurInfo.xfilter[2]);
  EXPECT_TRUE(services_.files.asked.empty());
}

}  // namespace
}  // namespace medl
