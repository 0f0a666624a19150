/*
 * Tests the list and letter headings: the competition list, the individual and team entry letters,
 * the fee table, the member-list captions, the member details and the entry form. The fixture
 * fills the club's three address blocks and the entry's organiser and address. ClubAddressLines
 * gives the three-column block that the letter and entry-form headings share. Each test opens a
 * job, prints one heading, ends the job and checks the recorded texts, font points, rule counts or
 * page breaks. A shortened-line job variant shows how the letter heading wraps its fee captions.
 */
#include "reports/guprintm.h"

#include <string>
#include <vector>

#include "base/codepage.h"
#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"
#include "reporttest.h"

namespace medl {
namespace {

using test::At;
using test::PrintedLines;
using test::ReportTest;

class Headings : public ReportTest {
 protected:
  // The address arrays are filled at indexes 1 to 4. CurAnm.adress 2 and 4 stay unset, which
  // leaves the empty segments in the letter's first line.
  void SetUp() override {
    ReportTest::SetUp();
    const char* club[] = {"Box 12", "Skogsstigen 3", "123 45 Orsa", "0250-123 45"};
    const char* starts[] = {"Eva Start", "Ringv 1", "123 45 Orsa", "070-1"};
    const char* results[] = {"Rolf Resultat", "Torget 2", "123 46 Orsa", "070-2"};
    for (int i = 1; i <= 4; ++i) {
      CurInfo.adress[i] = club[i - 1];
      CurInfo.adressS[i] = starts[i - 1];
      CurInfo.adressR[i] = results[i - 1];
    }
    CurAnm.Arr = "Mora OK";
    CurAnm.adress[1] = W("Skogsvägen 1");
    CurAnm.adress[3] = "792 00 Mora";
  }
  // The three address columns at 1, w and 2w (w = 80 div 3).
  static std::vector<std::string> ClubAddressLines() {
    return {At({{1, "Klubbadress"}, {26, "Startlistemottagare"}, {52, "Resultatmottagare"}}),
            At({{1, "Box 12"}, {26, "Eva Start"}, {52, "Rolf Resultat"}}),
            At({{1, "Skogsstigen 3"}, {26, "Ringv 1"}, {52, "Torget 2"}}),
            At({{1, "123 45 Orsa"}, {26, "123 45 Orsa"}, {52, "123 46 Orsa"}}),
            At({{1, "0250-123 45"}, {26, "070-1"}, {52, "070-2"}})};
  }
};

TEST_F(Headings, CompetitionListHeadingAtItsColumnsWithTheLocalDeadlineUnderlined) {
  StartJob();
  PrintTavlingHeading();
  // The heading must leave the font state at depth 1.
  EXPECT_EQ(PrintState().font_depth, 1);
  const RecordedJob& job = EndJob();
  const auto lines = PrintedLines(job.pages[0]);
  EXPECT_EQ(test::Texts(lines), (std::vector<std::string>{
                                    At({{1, "OK Orion"}}),
                                    At({{1, "Tävling"}, {32, "Tävl.datum"}, {52, "Anm. till arr."}}),
                                    At({{1, "Arrangör"}, {32, "Anm. datum lokalt"}, {52, "EfterAnm. till arr."}}),
                                    At({{1, "Kontaktadress/telefon"}}),
                                }));
  // Every heading line, captions included, prints in 11 points.
  for (const auto& l : lines) EXPECT_EQ(l.points, 11) << l.text;
  EXPECT_EQ(test::LinesOfPen(job.pages[0], 2), 3);  // under the club, two at the end
  EXPECT_EQ(test::LinesOfPen(job.pages[0], 1), 3);  // one underline
}

// Asking for the licence column shortens the name caption, moves the later captions right and cuts
// the remarks and extras captions down to "Anmär" and "123 E".
TEST_F(Headings, IndividualEntryLetterHeadingHasLicenceColumnsWhenAsked) {
  struct Case {
    bool licence;
    std::string remarks;
    std::string captions;
  };
  const Case cases[] = {
      {false, At({{76, "Anmärkningar"}}),
       At({{1, "Nr.  "}, {6, "Namn......................"}, {33, "S.I. Emit Ranking"}, {55, "Klass..."},
           {68, "Anmavg."}, {76, "1 2 3 Eftanm"}})},
      {true, At({{83, "Anmär"}}),
       At({{1, "Nr.  "}, {6, "Namn.................."}, {29, "Licensnr..."}, {41, "S.I. Emit Ranking"},
           {63, "Klass..."}, {76, "Anmavg"}, {83, "123 E"}})},
  };
  for (const Case& c : cases) {
    CurAnm.licens = c.licence;
    StartJob();
    PrintAnmBrevHeading();
    // The four organiser address fields are joined with ", ", so each unset one shows as an empty
    // segment.
    std::vector<std::string> expected = {At({{1, "Skogsvägen 1, , 792 00 Mora, "}})};
    for (const std::string& l : ClubAddressLines()) expected.push_back(l);
    expected.push_back(c.remarks);
    expected.push_back(c.captions);
    EXPECT_EQ(EndJobLines(), expected) << c.licence;
  }
}

// On a line shorter than the letter's, the captions of the fee and the
// extras stand over them (guprinta.h): on the line under the others, which
// is empty on a longer line, as many characters further left as the line
// lacks; the heading keeps its lines.
TEST_F(Headings, OnAShortLineTheLetterHeadingPutsTheFeeCaptionsUnderTheOthers) {
  struct Case {
    bool licence;
    std::vector<std::string> lines;  // the last three
  };
  const Case cases[] = {
      {false,
       {At({{65, "Anmärkningar"}}),
        At({{1, "Nr.  "}, {6, "Namn......................"}, {33, "S.I. Emit Ranking"}, {55, "Klass..."}}),
        At({{57, "Anmavg."}, {65, "1 2 3 Eftanm"}})}},
      {true,
       {At({{70, "Anmär"}}),
        At({{1, "Nr.  "}, {6, "Namn.................."}, {29, "Licensnr..."}, {41, "S.I. Emit Ranking"},
            {63, "Klass..."}}),
        At({{63, "Anmavg"}, {70, "123 E"}})}},
  };
  for (const Case& c : cases) {
    CurAnm.licens = c.licence;
    StartShortLineJob();
    PrintAnmBrevHeading();
    // The height is read before EndShortLineJobLines ends the job.
    const double used = PrintState().used_height;
    const std::vector<std::string> lines = EndShortLineJobLines();
    // Nine lines: the organiser address, the five club-address lines, the remarks caption, the
    // main captions and the line carrying the fee captions.
    ASSERT_EQ(lines.size(), 9u) << c.licence;
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), c.lines) << c.licence;
    // The expected height works out to 909 for the lines plus 42 for the rules, 951 in all.
    EXPECT_EQ(used, 9 * 101 + 3 * 14) << c.licence;  // nine lines and three rules, as on a longer line
  }
}

// The team letter has no number column, so its class caption starts at column 6 and is followed by
// the count and fee captions.
TEST_F(Headings, TeamEntryLetterHeading) {
  StartJob();
  PrintAnmBrevLagHeading();
  const RecordedJob& job = EndJob();
  std::vector<std::string> expected = {At({{1, "Skogsvägen 1, , 792 00 Mora, "}})};
  for (const std::string& l : ClubAddressLines()) expected.push_back(l);
  expected.push_back(At({{58, "Anmärkningar"}}));
  expected.push_back(At({{6, "Klass........................."}, {41, "Antal..."}, {50, "Anmavg."}}));
  EXPECT_EQ(test::Texts(PrintedLines(job.pages[0])), expected);
  // As in the competition heading, three rules are drawn with pen 2.
  EXPECT_EQ(test::LinesOfPen(job.pages[0], 2), 3);
}

// A heading that does not fit goes to the next page; only the team letter
// names the organiser in the continuation heading.
TEST_F(Headings, AHeadingThatDoesNotFitStartsTheNextPage) {
  struct Case {
    void (*heading)();
    const char* continuation;
  };
  // The team case quotes CurAnm.Arr in the continuation line; the other two leave an empty name
  // between the blanks.
  const Case cases[] = {{PrintAnmBrevLagHeading, "forts.. \"Mora OK\" sida:   2"},
                        {PrintAnmBrevHeading, "forts..  sida:   2"},
                        {PrintTavlingHeading, "forts..  sida:   2"}};
  for (const Case& c : cases) {
    StartJob();
    // Leaves too little room on the first page for any of the headings, so each heading must open
    // page 2 with its continuation line.
    PrintEnsureRoom("", 62);
    c.heading();
    const RecordedJob& job = EndJob();
    ASSERT_EQ(job.pages.size(), 2u) << c.continuation;
    const auto lines = PrintedLines(job.pages[1]);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].text.find(c.continuation), std::string::npos) << lines[0].text;
  }
}

TEST_F(Headings, FeeTableCountsTheMembersOfEachCategory) {
  CurInfo.Category[1].Name = "SE";
  AddMember("Alm", "Bo", "0001", "SE");
  AddMember("Berg", "Anna", "0002", "SE");
  AddMember("Ceder", "Cilla", "0003");  // "ZZ": category 5
  StartJob();
  PrintFeeTable();
  // The second line starts with the total count of 3, then gives each of the five categories its
  // name (blank if unnamed) and its member count.
  EXPECT_EQ(EndJobLines(), (std::vector<std::string>{
                               At({{1, "01"}, {5, "OK Orion"}}),
                               At({{1, "      3,  SE    2,        0,        0,        0,  ZZ    1,  "}}),
                           }));
}

// Caption columns of the member list: each caption is padded with '.' to
// its field and followed by two blanks.
TEST_F(Headings, MemberListCaptionsStandAtTheirFields) {
  StartJob();
  PrintMedlemslistaHeading(1);
  PrintMedlemslistaHeading(2);
  const auto lines = PrintedLines(EndJob().pages[0]);
  ASSERT_EQ(lines.size(), 8u);  // each layout: the two fee-table lines, two caption lines
  struct Caption {
    std::size_t line;
    const char* text;
    std::size_t col;
  };
  const Caption captions[] = {
      {2, "Lnr.", 1},      {2, "Efternamn", 7},  {2, "Förnamn", 39},   {2, "Adress", 55},  {2, "Postnr", 79},
      {2, "Adrort", 88},   {3, "Telefon", 1},    {3, "Persnr", 17},    {3, "Ut", 30},      {3, "Av", 34},
      {3, "Funkt", 38},    {3, "BrickSI", 48},   {3, "BrickEM", 58},   {3, "Klass", 68},   {3, "Ranking", 78},
      {6, "Efternamn", 1}, {6, "Förnamn", 33},   {6, "Persnr", 49},    {7, "Adress", 1},   {7, "Postnr", 25},
      {7, "Adrort", 34},   {7, "Telefon", 48},
  };
  // find returns a zero-based index, so each caption's col is the position of its first character
  // after the leading blank of the line.
  for (const Caption& c : captions) EXPECT_EQ(lines[c.line].text.find(W(c.text)), c.col) << c.text;
  EXPECT_EQ(lines[2].points, 8);  // layout 1 in the small font
  EXPECT_EQ(lines[6].points, 11);
  // The line opens with a blank, and "Lnr." is followed by its two separating blanks.
  EXPECT_EQ(lines[2].text.substr(0, 7), " Lnr.  ");
  EXPECT_EQ(lines[3].text.substr(78), "Ranking  ");
}

TEST_F(Headings, WithoutAMemberFileTheMemberListHeadingBeginsWithItsRule) {
  CloseMemberFile();
  // With no member file open, no fee-table lines are printed, so only the two caption lines
  // remain.
  ASSERT_FALSE(MedlOpen);
  StartJob();
  PrintMedlemslistaHeading(2);
  const RecordedJob& job = EndJob();
  const auto lines = PrintedLines(job.pages[0]);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text.find("Efternamn"), 1u);
  ASSERT_FALSE(job.pages[0].lines.empty());
  // The first rule lies above the first caption line, so the heading begins with the rule.
  EXPECT_LT(job.pages[0].lines.front().y1, lines[0].y);
}

TEST_F(Headings, MemberDetailsOneFieldALine) {
  ClearMedlRec();
  CurMedl.persnr = "750101-1234";
  CurMedl.firstname = "Bo";
  CurMedl.lastname = "Alm";
  CurMedl.adress = "Storgatan 5";
  CurMedl.postnr = "123 45";
  CurMedl.ort = "Orsa";
  CurMedl.tfn = "0250-1";
  CurMedl.Utdkod = "A";
  CurMedl.avgkod = "SE";
  CurMedl.funkt = W("Kassör");
  CurMedl.bricknummersi = 412345;
  CurMedl.aktiv = "H21";
  CurMedl.ranking = 17;
  StartJob();
  PrintMedlemDetaljer();
  // The EMIT chip is unset here, so its line shows only the caption padded with blanks; the
  // ranking uses the same parenthesised width-5 form as the member block.
  EXPECT_EQ(EndJobLines(), (std::vector<std::string>{
                               At({{1, "Personnr    : 750101-1234"}}),
                               At({{1, "Namn        : Bo Alm"}}),
                               At({{1, "Adress      : Storgatan 5"}}),
                               At({{1, "Ort         : 123 45 Orsa"}}),
                               At({{1, "Telefon     : 0250-1"}}),
                               At({{1, "Utdelnkod   : A"}}),
                               At({{1, "Avgkod      : SE"}}),
                               At({{1, "Funktionär  : Kassör"}}),
                               At({{1, "Bricknummersi : 412345 "}}),
                               At({{1, "Bricknummeremit         "}}),
                               At({{1, "Klass       : H21"}}),
                               At({{1, "Ranking     : (   17)  "}}),
                           }));
}

TEST_F(Headings, EntryFormHeadingAddressesThenSmallCaptions) {
  StartJob();
  // A rule is printed first, and the heading follows it on the same page.
  PrintRule();
  PrintAnmBlankettHeading();
  EXPECT_EQ(PrintState().font_depth, 1);
  const auto lines = PrintedLines(EndJob().pages[0]);
  std::vector<std::string> expected = ClubAddressLines();
  expected.push_back(At({{1, "Nr.."}, {6, "."}, {10, " S.I.  Emit  ..Namn........"}, {43, "Rnr.."}, {50, "Klass"}}));
  EXPECT_EQ(test::Texts(lines), expected);
  // The address lines print at normal size, and only the caption line drops to the 8-point small
  // font.
  EXPECT_EQ(lines.back().points, 8);
}

}  // namespace
}  // namespace medl
