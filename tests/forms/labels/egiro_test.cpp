#include "forms/labels/egiro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "forms/print/ewrite32.h"
#include "forms/labeltest.h"

namespace medl {
namespace {

using test::AddSlip;
using test::LabelTest;

std::vector<int> Lefts(const std::vector<RowCell>& cells) {
  std::vector<int> lefts;
  for (const RowCell& c : cells) lefts.push_back(c.box.left);
  return lefts;
}

std::string Chars(const std::vector<RowCell>& cells) {
  std::string chars;
  for (const RowCell& c : cells) chars += c.c;
  return chars;
}

TEST(GiroRecTest, FieldsStandAtTheirOffsetsAndComeBackByteForByte) {
  TGiroRec r;
  r.gtxt = "meddelande";
  r.gadrtxt = "Anna Alm\r\nOrsa";
  r.TillG = "12345-6";
  r.EgetKonto = "999";
  r.AttBetala = "150";
  r.Mottagare = "Klubben";
  r.Referens = "R1";
  r.Lnr = "2";
  std::vector<std::uint8_t> b(TGiroRec::kSize, 0xEE);
  r.Encode(b.data());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[4]), 10), "meddelande");
  EXPECT_EQ(b[14], 0);  // zero-terminated
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[1190]), 8), "Anna Alm");
  const std::pair<std::size_t, std::string> strings[] = {
      {1507, "12345-6"}, {1538, "999"}, {1569, "150"}, {1600, "Klubben"}, {1631, "R1"}, {1662, "2"}};
  for (const auto& [at, text] : strings) {
    EXPECT_EQ(b[at], text.size()) << at;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[at + 1]), text.size()), text) << at;
  }
  EXPECT_EQ(TGiroRec::Decode(b.data()), r);
  std::vector<std::uint8_t> again(TGiroRec::kSize);
  TGiroRec::Decode(b.data()).Encode(again.data());
  EXPECT_EQ(again, b);
}

TEST(GiroKeyTest, PayeeAndLitteraMakeTheKeyCutTo30) {
  const std::string thirty(30, 'K');
  EXPECT_EQ(GiroKey("Klubben", "2"), "Klubben_2");
  EXPECT_EQ(GiroKey("Klubben", ""), "Klubben");
  EXPECT_EQ(GiroKey(thirty, "12"), thirty);
  EXPECT_EQ(GiroKey(std::string(28, 'K'), "12"), std::string(28, 'K') + "_1");
  EXPECT_EQ(GiroStoreKey("", "1"), "XXX_1");
  EXPECT_EQ(GiroStoreKey("", ""), "XXX");
  EXPECT_EQ(GiroFileName(Tgirotyp::plusgiro), "giroP");
  EXPECT_EQ(GiroFileName(Tgirotyp::postgiro1), "giroP");
  EXPECT_EQ(GiroFileName(Tgirotyp::bankgiro), "giroB");
  EXPECT_EQ(GiroFileName(Tgirotyp::bankgiro1), "giroB");
}

TEST_F(LabelTest, PlusgiroAndPostgiroShareOneFileInWhichPayeeAndLitteraAreUnique) {
  ASSERT_TRUE(OpenGiroFile(Tgirotyp::plusgiro));
  EXPECT_GT(AddSlip("Klubben", "1"), 0);
  EXPECT_GT(AddSlip("Klubben", "2"), 0);
  EXPECT_EQ(Size("giroP.DAT"), 5124u);  // the header slot and two slips of 1,708
  EXPECT_TRUE(UserOnly("giroP.DAT"));
  CloseGiroFile();

  ASSERT_TRUE(OpenGiroFile(Tgirotyp::postgiro));
  EXPECT_EQ(GiroCount(), 2);
  std::int32_t ref = 7;
  ClearGiroRec();
  CurGiro.Mottagare = "Klubben";
  CurGiro.Lnr = "2";
  GiroStore(true, ref);  // the key of the plusgiro slip
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(ref, 0);
  EXPECT_EQ(GiroCount(), 2);
  EXPECT_EQ(AddSlip("", ""), 3);  // an empty payee is stored as "XXX"
  EXPECT_EQ(CurGiro.Mottagare.str(), "XXX");
  EXPECT_TRUE(GiroKeyExists("XXX"));
  CloseGiroFile();

  ASSERT_TRUE(OpenGiroFile(Tgirotyp::bankgiro1));
  EXPECT_EQ(GiroCount(), 0);
  EXPECT_TRUE(test::Exists(Path("giroB.DAT")));
}

TEST_F(LabelTest, DeletingASlipNamesPayeeAndLitteraAndASlipThatIsNotThereIsRefused) {
  ASSERT_TRUE(OpenGiroFile(Tgirotyp::postgiro));
  const std::int32_t a = AddSlip("Klubben", "");
  const std::int32_t b = AddSlip("Klubben", "2");
  GiroDelete(RcRtn, "", a, true);
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(MsgBuf.str(), "Girot \"Klubben_\", raderad...");
  GiroDelete(FindRtn, "Klubben_2", 0, true);
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(MsgBuf.str(), "Girot \"Klubben_2\", raderad...");
  for (const std::int32_t ref : {0, a, b + 1}) {
    GiroDelete(RcRtn, "", ref, true);
    EXPECT_FALSE(IsamOK) << ref;
  }
}

TEST(GiroLayoutTest, CharacterRowsStepLeftFromTheLastCharacterRoundingEachEdgeHalvesToEven) {
  const auto& plus = GiroLayout(Tgirotyp::plusgiro).back();
  ASSERT_EQ(plus.field, SlipField::kAttBetala);
  const PrintRect cell{0, 0, 1850, -1018};
  TGiroRec slip;
  slip.AttBetala = "150";
  const std::string amount = SlipBoxText(slip, plus);
  EXPECT_EQ(amount, "150.00");
  const auto cells = CharRowCells(amount, SlipBoxRect(plus, cell), plus.row);
  EXPECT_EQ(Chars(cells), "00.051");
  // 36.3 from a whole position is 36; after the fifth character 4 more.
  EXPECT_EQ(Lefts(cells), (std::vector<int>{1135, 1099, 1063, 1027, 991, 951}));
  EXPECT_EQ(cells[0].box, (PrintRect{1135, -780, 1190, -830}));
  EXPECT_EQ(cells[5].box.right, 951 + 55);

  const auto& post = GiroLayout(Tgirotyp::postgiro).back();
  const auto post_cells = CharRowCells(SlipBoxText(slip, post), SlipBoxRect(post, cell), post.row);
  // The point is not printed: only a move of 34. 63.5 gives 64 from an
  // even position and 63 from an odd one.
  EXPECT_EQ(Chars(post_cells), "00051");
  EXPECT_EQ(Lefts(post_cells), (std::vector<int>{1855, 1792, 1694, 1630, 1566}));

  // After the fifth and the eighth character the group moves: 7 on postgiro.
  const auto long_amount = CharRowCells("1234567.00", {1855, 0, 1910, -80}, post.row);
  EXPECT_EQ(Lefts(long_amount), (std::vector<int>{1855, 1792, 1694, 1630, 1566, 1495, 1432, 1368, 1297}));

  slip.AttBetala = "99.5";
  EXPECT_EQ(SlipBoxText(slip, plus), "99.5");  // stored with a point: as stored
  for (Tgirotyp kind : {Tgirotyp::postgiro1, Tgirotyp::bankgiro, Tgirotyp::bankgiro1}) {
    const auto& box = GiroLayout(kind).back();
    EXPECT_EQ(box.print, BoxPrint::kRight);
    slip.AttBetala = "150";
    EXPECT_EQ(SlipBoxText(slip, box), "150");
  }
  // A reference of 30 characters runs 30 cells leftwards; nothing clips it.
  const auto& ref = GiroLayout(Tgirotyp::postgiro).front();
  const auto ref_cells = CharRowCells(std::string(30, 'R'), SlipBoxRect(ref, cell), ref.row);
  ASSERT_EQ(ref_cells.size(), 30u);
  EXPECT_EQ(ref_cells.front().box.left, 1040);
  EXPECT_LT(ref_cells.back().box.left, 0);
}

// The recorded positions are the layout's arithmetic in the cell of set-up
// 10, each character centred in its cell in the first font it fits.
TEST_F(LabelTest, APlusgiroAmountOf150PrintsAs150Point00InItsCells) {
  TenthMmDevice();
  UseSetup(10);
  ClearGiroRec();
  CurGiro.AttBetala = "150";
  CurGiro.Mottagare = "Klubben";
  ASSERT_TRUE(GiroPrintStart("giroblanketter", owner));
  EXPECT_TRUE(GiroPrintSlip(Tgirotyp::plusgiro));
  GiroPrintEnd();
  EXPECT_GT(Job().device.width, Job().device.height);  // landscape
  const auto texts = PageTexts().at(0);
  std::vector<RecordedText> amount;
  for (const RecordedText& t : texts)
    if (t.text.size() == 1) amount.push_back(t);
  std::sort(amount.begin(), amount.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
  std::string read;
  for (const RecordedText& t : amount) read += t.text;
  EXPECT_EQ(read, "150.00");
  const PrintRect cell = LabelCell(CurEtikettEnv, 1, 1);
  ASSERT_EQ(cell.left, 25);
  const int lefts[] = {951, 991, 1027, 1063, 1099, 1135};
  for (std::size_t i = 0; i < amount.size(); ++i) {
    const RecordedText& t = amount[i];
    EXPECT_EQ(t.font.points, 14) << i;  // "N": the big font is too high for a cell of 50
    EXPECT_EQ(t.x, cell.left + lefts[i] + 16) << i;  // (55 - 24) / 2 = 15.5, to even
    EXPECT_EQ(t.y, -cell.top + 780) << i;  // 1 unit of room: no move down
  }
  EXPECT_EQ(PrintState().font_depth, 0);
}

// The giro set-up holds a slip of every kind on a DL envelope in landscape,
// with the 4 mm border a printer leaves; the cells of an address label sheet
// hold none.
TEST(GiroSlipSheetTest, TheGiroSetupHoldsEverySlipKindAndLaser3x8None) {
  const PrinterSetupRec printer = test::MakeSetup({});
  const LabelExtent dl_landscape_printable{2120, 1020};
  for (const Tgirotyp kind :
       {Tgirotyp::plusgiro, Tgirotyp::postgiro, Tgirotyp::postgiro1, Tgirotyp::bankgiro, Tgirotyp::bankgiro1}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const LabelExtent slip = GiroSlipExtent(kind);
    for (const SlipBox& box : GiroLayout(kind)) {
      EXPECT_LE(box.left + box.width, slip.width);
      EXPECT_LE(box.top + box.height, slip.height);
    }
    EXPECT_EQ(CheckSheet(DefaultEtikettEnv(10, printer), slip, dl_landscape_printable), SheetFit::kFits);
    EXPECT_EQ(CheckSheet(DefaultEtikettEnv(1, printer), slip, {2100, 2970}), SheetFit::kOverlap);
  }
}

// A slip on a set-up whose cells cannot hold it is not printed: the job is
// cancelled before anything is drawn, and the box gives the slip's measures
// and names a set-up that holds it.
TEST_F(LabelTest, ASlipOnAddressLabelCellsPrintsNothingAndNamesTheGiroSetup) {
  TenthMmDevice();
  UseSetup(1);
  const EtikettEnvRec setup = CurEtikettEnv;
  ClearGiroRec();
  CurGiro.Mottagare = "Klubben";
  CurGiro.gadrtxt = "Erik Alm\r\nStorgatan 1";
  ASSERT_TRUE(GiroPrintStart("giroblanketter", owner));
  EXPECT_FALSE(GiroPrintSlip(Tgirotyp::bankgiro1));
  EXPECT_FALSE(GiroPrintSlip(Tgirotyp::bankgiro1));
  GiroPrintEnd();
  const std::string refused = W("Giroblanketten (205 x 85 mm) ryms inte i rutorna på etikettinställning 1 "
                                "\"Laser 3x8\": välj etikettinställning 10 \"Giroblanketter\" under konfig");
  EXPECT_EQ(Boxes(), std::vector<std::string>{refused});
  EXPECT_TRUE(Job().aborted);
  for (const RecordedPage& page : Job().pages) EXPECT_TRUE(page.texts.empty());
  EXPECT_EQ(CurEtikettEnv, setup);

  // Past the page: the giro set-up moved 30 mm to the right on a DL envelope
  // (110 x 220 mm, landscape) printed to its edges.
  services.boxes.shown.clear();
  surfaces.device.width = 1100;
  surfaces.device.height = 2200;
  UseSetup(10);
  CurEtikettEnv.LeftMargin = 300;
  ASSERT_TRUE(GiroPrintStart("giroblanketter", owner));
  EXPECT_FALSE(GiroPrintSlip(Tgirotyp::plusgiro));
  GiroPrintEnd();
  EXPECT_EQ(Boxes(), std::vector<std::string>{W("Giroblanketten (192 x 83 mm) går utanför sidan med etikettinställning "
                                                "10 \"Giroblanketter\": ställ in en etikettinställning med en blankett "
                                                "per ark under konfig")});
  EXPECT_TRUE(Job(1).aborted);
}

TEST_F(LabelTest, TheWholeAmountBoxesPrintTheAmountAsStoredRightAligned) {
  TenthMmDevice();
  UseSetup(10);
  ClearGiroRec();
  CurGiro.AttBetala = "0";
  ASSERT_TRUE(GiroPrintStart("giroblanketter", owner));
  GiroPrintSlip(Tgirotyp::bankgiro);
  GiroPrintEnd();
  const auto texts = PageTexts().at(0);
  ASSERT_EQ(texts.size(), 1u);  // the empty fields draw nothing
  EXPECT_EQ(texts[0].text, "0");
  EXPECT_EQ(texts[0].x + texts[0].width, 25 + 620 + 480);
}

}  // namespace
}  // namespace medl
