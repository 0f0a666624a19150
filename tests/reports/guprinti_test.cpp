/*
 * Tests the member reports: the address label, the giro slip text, the all-data member block and
 * the entry-form line. The fixture fills the club info (giro numbers, two fee categories, nine
 * slip text lines) and one member record. Each test then either calls a formatter that returns
 * text, or runs a print job between StartJob and EndJob and compares the recorded lines by column.
 * Tests change CurMedl or CurInfo fields just before the call to pick the case under test.
 */
#include "reports/guprinti.h"

#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "reporttest.h"

namespace medl {
namespace {

using test::At;
using test::PrintedLines;
using test::ReportTest;

class MemberLines : public ReportTest {
 protected:
  // Category 1 "SE" matches the member's avgkod and carries 300, so the slip fee reads 300.00.
  // Category 2 "FR" gets no fee here, which the free-category case relies on.
  void SetUp() override {
    ReportTest::SetUp();
    CurInfo.EgetPG = "12345-6";
    CurInfo.EgetBG = "123-4567";
    CurInfo.Category[1].Name = "SE";
    CurInfo.Category[1].medlavg = 300;
    CurInfo.Category[2].Name = "FR";
    for (int k = 1; k <= 9; ++k) CurInfo.girotext[k] = "Rad " + std::to_string(k);
    ClearMedlRec();
    CurMedl.Lnr = "0012";
    CurMedl.lastname = "Alm";
    CurMedl.firstname = "Bo";
    CurMedl.adress = "Storgatan 5";
    CurMedl.postnr = "123 45";
    CurMedl.ort = "Orsa";
    CurMedl.tfn = "0250-1";
    CurMedl.persnr = "750101-1234";
    CurMedl.Utdkod = "A";
    CurMedl.avgkod = "SE";
    CurMedl.funkt = "Kassa";
    CurMedl.aktiv = "H50";
  }
  static std::string TextLine(const std::string& gtxt, int n) { return gtxt.substr((n - 1) * 82, 82); }
  // Builds the expected 82-byte form of a full-width slip line.
  static std::string Padded(const std::string& text) { return PadSpaces(text, 80) + "\r\n"; }
};

TEST_F(MemberLines, LabelAddressIsThreeLinesSeparatedByCr) {
  LabelText text;
  // The label puts the last name first and separates its lines with a bare CR, while the slip
  // address below puts the first name first and ends each line with CR LF.
  FormMedlAdress(text);
  EXPECT_EQ(text, "Alm Bo\rStorgatan 5\r123 45 Orsa");
}

// Five header lines of 80 characters and CR LF: text line n begins at
// (n - 1) * 82.
TEST_F(MemberLines, MemberFeeSlipHeaderHasAStrideOf82AndTheCategorysFee) {
  const GiroSlipText slip = FormMedlGiro(0);
  EXPECT_EQ(TextLine(slip.gtxt, 1), Padded("OK Orion 2024-05-16"));
  EXPECT_EQ(TextLine(slip.gtxt, 2), Padded("PG:12345-6, BG:123-4567"));
  EXPECT_EQ(TextLine(slip.gtxt, 3), Padded(""));
  EXPECT_EQ(TextLine(slip.gtxt, 4), Padded("Medlavg: 300.00"));
  EXPECT_EQ(TextLine(slip.gtxt, 5), Padded(""));
  // AttBetala carries the amount alone, without the caption.
  EXPECT_EQ(slip.AttBetala, "300.00");
  EXPECT_EQ(slip.gadrtxt, "Bo Alm\r\nStorgatan 5\r\n123 45 Orsa\r\n");
}

TEST_F(MemberLines, TheSlipKindPlacesTheClubsSlipText) {
  std::string plain;
  for (int k = 1; k <= 9; ++k) plain += "Rad " + std::to_string(k) + "\r\n";
  {
    // With postgiro1 the nine text lines follow the 410-byte header unpadded, each ending in CR
    // LF.
    const GiroSlipText slip = FormMedlGiro(static_cast<int>(Tgirotyp::postgiro1));
    EXPECT_EQ(slip.gtxt.substr(5 * 82), plain);
  }
  {
    // bankgiro: lines 1 and 2 below the header, 3..9 in the right half of text lines 1..7
    CurInfo.girotext[3] = std::string(30, 'x');
    const GiroSlipText slip = FormMedlGiro(static_cast<int>(Tgirotyp::bankgiro));
    ASSERT_EQ(slip.gtxt.size(), 7u * 82);
    EXPECT_EQ(TextLine(slip.gtxt, 6), PadSpaces("Rad 1", 40) + PadSpaces("Rad 8", 40) + "\r\n");
    // A 30-character slip line still fills its 40-wide half, with 10 trailing blanks.
    EXPECT_EQ(TextLine(slip.gtxt, 1), PadSpaces("OK Orion 2024-05-16", 40) + std::string(30, 'x') +
                                          std::string(10, ' ') + "\r\n");
    EXPECT_EQ(TextLine(slip.gtxt, 2), PadSpaces("PG:12345-6, BG:123-4567", 40) + PadSpaces("Rad 4", 40) + "\r\n");
    EXPECT_EQ(TextLine(slip.gtxt, 7), PadSpaces("Rad 2", 40) + PadSpaces("Rad 9", 40) + "\r\n");
  }
  {
    // bankgiro1: lines 1..5 below the header, 6..9 in the right half of text lines 1..4
    const GiroSlipText slip = FormMedlGiro(static_cast<int>(Tgirotyp::bankgiro1));
    ASSERT_EQ(slip.gtxt.size(), 10u * 82);
    EXPECT_EQ(TextLine(slip.gtxt, 10), Padded("Rad 5"));
    EXPECT_EQ(TextLine(slip.gtxt, 4).substr(0, 56), PadSpaces("Medlavg: 300.00", 40) + PadSpaces("Rad 9", 16));
    EXPECT_EQ(TextLine(slip.gtxt, 5), Padded(""));
  }
  EXPECT_EQ(FormMedlGiro(7).gtxt.size(), 5u * 82);  // no such kind: the header alone
}

TEST_F(MemberLines, AnUnknownFeeCodeOrAFreeCategoryLeavesNothingToPay) {
  CurMedl.avgkod = "XX";
  GiroSlipText slip = FormMedlGiro(0);
  // An avgkod that matches no category prints a message in place of the amount and leaves
  // AttBetala empty.
  EXPECT_EQ(TextLine(slip.gtxt, 4), Padded(W("Medlavg: Okänd avgiftskategori")));
  EXPECT_EQ(slip.AttBetala, "");
  CurMedl.avgkod = "FR";
  slip = FormMedlGiro(0);
  // A category with no fee prints 0.00, right-aligned in the same six characters as 300.00, and
  // still leaves nothing to pay.
  EXPECT_EQ(TextLine(slip.gtxt, 4), Padded("Medlavg:  0.00"));
  EXPECT_EQ(slip.AttBetala, "");
}

TEST_F(MemberLines, MemberBlockOfAllDataUsesTheCaptionsWidthsButSevenForChips) {
  CurMedl.bricknummersi = 412345;
  CurMedl.ranking = 17;
  StartJob();
  PrintMedlRapport(1);
  PrintMedlRapport(2);
  // Both blocks together must leave the print state at font depth 1.
  EXPECT_EQ(PrintState().font_depth, 1);
  const RecordedJob& job = EndJob();
  const auto lines = PrintedLines(job.pages[0]);
  EXPECT_EQ(test::Texts(lines),
            (std::vector<std::string>{
                At({{1, "0012"}, {7, "Alm"}, {39, "Bo"}, {55, "Storgatan 5"}, {79, "123 45"}, {88, "Orsa"},
                    {101, " "}}),
                At({{1, "0250-1"}, {17, "750101-1234"}, {30, "A"}, {34, "SE"}, {38, "Kassa"}, {48, "412345"},
                    {55, "       "}, {62, "H50"}, {72, "(   17)  "}}),
                At({{1, "Alm"}, {33, "Bo"}, {49, "750101-1234"}, {60, "  "}}),
                At({{1, "Storgatan 5"}, {25, "123 45"}, {34, "Orsa"}, {48, "0250-1"}, {62, "  "}}),
            }));
  // Layout 1 prints in 8 points and layout 2 in 11; the unset EMIT chip prints as seven blanks at
  // column 55.
  EXPECT_EQ(lines[0].points, 8);
  EXPECT_EQ(lines[2].points, 11);
  EXPECT_EQ(test::LinesOfPen(job.pages[0], 2), 2);  // a rule under each block
}

// The entry form prints a number only when the member number reads as 1 to 998.
TEST_F(MemberLines, EntryFormLineNumberChipsNameRankingAndClass) {
  struct Case {
    const char* lnr;
    int half;
    std::string expected;
  };
  const int o = 111 / 2;  // the small font's characters per column, halved
  // "0999" reads as 999, "0" reads below 1, and "12a" does not read as a number, so each of these
  // omits the number field but keeps the rest. Half 2 moves every column right by o.
  const Case cases[] = {
      {"0012", 1, At({{1, "  12"}, {6, "O  412345,Bo Alm"}, {43, "   17"}, {50, "H50"}})},
      {"0012", 2, At({{o + 1, "  12"}, {o + 6, "O  412345,Bo Alm"}, {o + 43, "   17"}, {o + 50, "H50"}})},
      {"9999", 1, At({{6, "O  412345,Bo Alm"}, {43, "   17"}, {50, "H50"}})},
      {"0999", 1, At({{6, "O  412345,Bo Alm"}, {43, "   17"}, {50, "H50"}})},
      {"0", 1, At({{6, "O  412345,Bo Alm"}, {43, "   17"}, {50, "H50"}})},
      {"12a", 1, At({{6, "O  412345,Bo Alm"}, {43, "   17"}, {50, "H50"}})},
  };
  CurMedl.bricknummersi = 412345;
  CurMedl.ranking = 17;
  for (const Case& c : cases) {
    CurMedl.Lnr = c.lnr;
    StartJob();
    PrintAnmBlankettRad(c.half);
    PrintEndLine();
    EXPECT_EQ(EndJobLines(), std::vector<std::string>{c.expected}) << c.lnr << " " << c.half;
  }
}

TEST_F(MemberLines, EntryFormNameIsCutTo36) {
  CurMedl.bricknummersi = 412345;
  CurMedl.bricknummerem = 98765;
  CurMedl.firstname = "Anna-Karin";
  CurMedl.lastname = "Vintergatans-Stjarnfall";
  StartJob();
  PrintAnmBlankettRad(1);
  PrintEndLine();
  // Both chip numbers now precede the name, which is cut short. No ranking is set in this test,
  // and nothing prints at column 43.
  EXPECT_EQ(EndJobLines(), (std::vector<std::string>{At({{1, "  12"}, {6, "O  412345, 98765,Anna-Karin Vintergatan"},
                                                          {50, "H50"}})}));
}

}  // namespace
}  // namespace medl
