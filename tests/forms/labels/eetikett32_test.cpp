#include "forms/labels/eetikett32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "forms/print/ewrite32.h"
#include "forms/labeltest.h"

namespace medl {
namespace {

using test::AddLabel;
using test::LabelTest;

// The labels in key order: key and text.
std::vector<std::pair<std::string, std::string>> Walk() {
  std::vector<std::pair<std::string, std::string>> labels;
  std::int32_t ref = 0;
  bool found = false;
  bool end = false;
  LabelSeek(ClearRtn, "", ref, found, end);
  for (;;) {
    LabelSeek(NextRtn, "", ref, found, end);
    if (end) break;
    labels.emplace_back(LabelFirstLine(CurEtikett.Etk), CurEtikett.Etk.str());
  }
  return labels;
}

// The progress window's status line n (1 .. 5) of the running job.
std::string ProgressStatusLine(int n) {
  const TCountForm* window = CounterWindow(CounterLevel());
  return window ? window->Line(printline::kStatus1 + n - 1) : std::string();
}

TEST_F(LabelTest, TheLabelFileHoldsEachLabelUnderItsFirstLineAndIsMadeForTheUserOnly) {
  ASSERT_TRUE(OpenLabelFile());
  EXPECT_TRUE(UserOnly("Etikett.DAT"));
  EXPECT_TRUE(UserOnly("Etikett.IX"));
  const std::string long_line(40, 'L');
  EXPECT_GT(AddLabel("Anna Alm\r\nStorgatan 1\r\nOrsa"), 0);
  EXPECT_GT(AddLabel(""), 0);
  EXPECT_GT(AddLabel(long_line + "\r\nrad 2"), 0);
  EXPECT_EQ(Size("Etikett.DAT"), 992u);  // the header slot and three records of 248
  EXPECT_EQ(LabelCount(), 3);
  using L = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Walk(), (L{{"Anna Alm", "Anna Alm\r\nStorgatan 1\r\nOrsa"},
                       {std::string(30, 'L'), long_line + "\r\nrad 2"},
                       {"XXX", "XXX"}}));
  CloseLabelFile();
  EXPECT_EQ(LabelCount(), 0);

  // Files copied from Windows open whatever the case of their names.
  for (const auto& [from, to] : {std::pair{"Etikett.DAT", "ETIKETT.dat"}, {"Etikett.IX", "etikett.Ix"},
                                 {"Etikett.DIA", "EtiKett.dia"}})
    std::filesystem::rename(Path(from), Path(to));
  ASSERT_TRUE(OpenLabelFile());
  EXPECT_EQ(LabelCount(), 3);
  EXPECT_FALSE(std::filesystem::exists(Path("Etikett.DAT")));
}

// A file that is there but does not open is left alone: nothing is created
// over its labels.
TEST_F(LabelTest, ALabelFileThatDoesNotOpenIsNotMadeAnew) {
  ASSERT_TRUE(OpenLabelFile());
  AddLabel("Anna");
  CloseLabelFile();
  std::filesystem::remove(Path("Etikett.IX"));
  const std::string before = test::ReadFile(Path("Etikett.DAT"));
  EXPECT_FALSE(OpenLabelFile());
  EXPECT_FALSE(LabelFileOpen());
  EXPECT_EQ(test::ReadFile(Path("Etikett.DAT")), before);
  EXPECT_FALSE(std::filesystem::exists(Path("Etikett.IX")));
}

// A store whose key is there already stores nothing: no record without its
// key, none counted towards the limit.
TEST_F(LabelTest, AStoreWhoseKeyExistsIsUndoneAndAChangeKeepsTheLabelAsItWas) {
  ASSERT_TRUE(OpenLabelFile());
  AddLabel("Anna\r\nett");
  const std::int32_t berg = AddLabel("Berg");
  CurEtikett.Etk = "Anna\r\ntva";
  std::int32_t ref = 99;
  LabelStore(true, ref);
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(ref, 0);
  EXPECT_EQ(LabelCount(), 2);

  // A change to another label's first line: the register has taken the
  // label's own key out; the store fails and puts the label back.
  LabelDelete(RcRtn, "", berg, false);
  ASSERT_TRUE(IsamOK);
  CurEtikett.Etk = "Anna";
  ref = berg;
  LabelStore(false, ref);
  EXPECT_FALSE(IsamOK);
  using L = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Walk(), (L{{"Anna", "Anna\r\nett"}, {"Berg", "Berg"}}));
}

TEST_F(LabelTest, DeletingALabelSaysWhichAndALabelThatIsNotThereIsRefused) {
  ASSERT_TRUE(OpenLabelFile());
  const std::int32_t anna = AddLabel("Anna Alm\r\nStorgatan 1\r\nOrsa");
  const std::int32_t berg = AddLabel("Berg");
  LabelDelete(RcRtn, "", anna, true);
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(MsgBuf.str(), "Etikett \"Anna Alm\r\nStorgatan 1\r\nOrsa\", raderad...");
  LabelDelete(FindRtn, "Berg", 0, true);
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(LabelCount(), 0);
  for (const std::int32_t ref : {0, anna, berg, berg + 5}) {
    MsgBuf = "";
    LabelDelete(RcRtn, "", ref, true);
    EXPECT_FALSE(IsamOK) << ref;
    EXPECT_EQ(MsgBuf.str(), "") << ref;
  }
}

TEST_F(LabelTest, ACellLiesCentredInItsPitchRoundedHalvesToEven) {
  EtikettEnvRec s = DefaultEtikettEnv(1, test::MakeSetup({}));
  EXPECT_EQ(LabelCell(s, 1, 1), (PrintRect{2, 0, 602, -320}));           // 1.5 and 601.5
  EXPECT_EQ(LabelCell(s, 3, 8), (PrintRect{1408, -2520, 2008, -2840}));  // 1407.5 and 2007.5
  s.LeftMargin = 0;
  EXPECT_EQ(LabelCell(s, 1, 1).left, 52);   // 51.5
  EXPECT_EQ(LabelCell(s, 1, 1).right, 652);  // 651.5
}

TEST_F(LabelTest, ThirteenLabelsWithTwoCopiesOnLaser3x8FillASheetAndTwoCellsOfTheNext) {
  TenthMmDevice();
  CurEtikettEnv.Copies = 2;
  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  for (int i = 1; i <= 13; ++i) {
    EXPECT_TRUE(LabelPrintText("Etikett " + IntStrZero(i, 2)));
    if (i == 12) {
      EXPECT_EQ(LabelState().sheet, 1);  // the 24th cell
    }
  }
  const std::string sheet_line = ProgressStatusLine(2);
  EXPECT_EQ(ProgressStatusLine(3), "Antal : 26");
  EXPECT_EQ(LabelState().sheet, 2);
  LabelPrintEnd();
  EXPECT_EQ(sheet_line, "Ark nr:  2");
  const auto pages = PageTexts();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 24u);
  EXPECT_EQ(pages[1].size(), 2u);
  EXPECT_TRUE(Job().ended);
  // Each copy in the next cell, row by row; the first centred in its cell
  // (2..602 across, 0..320 down) in the big font.
  const RecordedText& first = pages[0][0];
  EXPECT_EQ(first.text, "Etikett 01");
  EXPECT_EQ(first.font.points, 16);
  EXPECT_EQ(first.x, 2 + 160);  // (600 - 10 * 28) / 2
  EXPECT_EQ(first.y, 130);      // (320 - 61) / 2 = 129.5, to even
  EXPECT_EQ(pages[0][1].text, "Etikett 01");
  EXPECT_EQ(pages[0][1].x, LabelCell(CurEtikettEnv, 2, 1).left + 160);  // 704: 704.5 to even
  EXPECT_EQ(pages[0][3].y, first.y + 360);
  EXPECT_EQ(pages[1][0].text, "Etikett 13");
  EXPECT_EQ(pages[1][0].y, first.y);
  EXPECT_EQ(pages[1][1].x, pages[0][1].x);
}

TEST_F(LabelTest, NineAcrossPrintEightPerRowAndTheSetupKeepsItsNine) {
  TenthMmDevice();
  surfaces.device.width = 3200;  // room for 9 labels of 34.9 mm
  UseSetup(2);
  CurEtikettEnv.Across = 9;
  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  for (int i = 1; i <= 9; ++i) LabelPrintText("E" + std::to_string(i));
  EXPECT_EQ(LabelState().column, 1);
  EXPECT_EQ(LabelState().row, 2);
  LabelPrintEnd();
  EXPECT_EQ(CurEtikettEnv.Across, 9);
  const auto texts = PageTexts().at(0);
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[7].y, texts[0].y);
  EXPECT_GT(texts[8].y, texts[0].y);
  EXPECT_EQ(texts[8].x, texts[0].x);
}

TEST_F(LabelTest, NoCopiesInTheSetupAsksForThemAndTheSetupThenHoldsOne) {
  TenthMmDevice();
  CurEtikettEnv.Copies = 0;
  services.numbers.answers = {std::string("3")};
  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  ASSERT_EQ(services.numbers.asked.size(), 1u);
  EXPECT_EQ(services.numbers.asked[0].prompt, "Antal kopior:");
  EXPECT_EQ(services.numbers.asked[0].preset, "1");
  LabelPrintText("Anna");
  LabelPrintEnd();
  EXPECT_EQ(PageTexts().at(0).size(), 3u);
  EXPECT_EQ(CurEtikettEnv.Copies, 1);
}

TEST_F(LabelTest, AJobThatCannotStartPrintsNothingAndTheSetupComesBack) {
  printers.printers.clear();
  CurEtikettEnv.Copies = 0;
  services.numbers.answers = {std::string("2")};
  EXPECT_FALSE(LabelPrintStart("etiketter", owner));
  EXPECT_FALSE(LabelPrintText("Anna"));
  LabelPrintEnd();
  EXPECT_TRUE(surfaces.jobs.empty());
  EXPECT_EQ(CurEtikettEnv.Copies, 1);
  EXPECT_EQ(CurEtikettEnv.Across, 3);
}

// A cell beyond the printable area goes to a new sheet; a label that no
// sheet can hold stops the job instead of asking for sheets for ever.
TEST_F(LabelTest, ACellBeyondThePageGoesToANewSheetAndALabelNoSheetHoldsStopsTheJob) {
  TenthMmDevice();
  UseSetup(3);
  CurEtikettEnv.ColumnPitch = 2000;  // column 2 starts at 2520, beyond 2100
  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  for (const char* text : {"A", "B", "C"}) EXPECT_TRUE(LabelPrintText(text));
  LabelPrintEnd();
  ASSERT_EQ(PageTexts().size(), 3u);
  for (const auto& page : PageTexts()) EXPECT_EQ(page.size(), 1u);

  CurEtikettEnv.TopMargin = 3000;  // below the page: no sheet holds a label
  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  EXPECT_FALSE(LabelPrintText("A"));
  EXPECT_TRUE(PrintAborted());
  EXPECT_FALSE(LabelPrintText("B"));
  LabelPrintEnd();
  EXPECT_EQ(Boxes(), std::vector<std::string>{W("Etiketten ryms inte på arket: se etikettinställningarnas marginaler och mått")});
  EXPECT_TRUE(Job(1).aborted);
  EXPECT_EQ(Job(1).pages.size(), 1u);
}

// Each font is measured in the whole cell: a smaller font is not measured in
// the narrower rectangle the larger one wrapped into.
TEST_F(LabelTest, TheTextTakesTheFirstFontThatFitsTheWholeCellAndOtherwiseTheSmallestFromTheCorner) {
  TenthMmDevice();
  EtikettEnvRec& s = CurEtikettEnv;
  s.LeftMargin = s.TopMargin = 0;
  s.LabelWidth = s.ColumnPitch = 600;
  s.LabelHeight = s.RowPitch = 90;
  s.Across = 1;
  s.Rows = 10;
  const std::string three_words = "aaaaaaaa bbbbbbbb cccccccc";
  const std::string too_wide(70, 'x');
  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  LabelPrintText(three_words);  // "B" wraps it into two lines, too high
  LabelPrintText(too_wide);
  LabelPrintEnd();
  const auto texts = PageTexts().at(0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, three_words);  // one line of "N"
  EXPECT_EQ(texts[0].font.points, 12);
  EXPECT_EQ(texts[0].x, 27);  // (600 - 26 * 21) / 2
  EXPECT_EQ(texts[0].y, 22);  // (90 - 46) / 2
  EXPECT_EQ(texts[1].text, too_wide);
  EXPECT_EQ(texts[1].font.points, 5);  // "s": the small font at half size
  EXPECT_EQ(texts[1].x, 0);
  EXPECT_EQ(texts[1].y, 90);
  EXPECT_EQ(PrintState().font_depth, 0);
}

TEST_F(LabelTest, OnlyARegisterLabelCanBeAPictureAndAnUnreadablePicturePrintsAsText) {
  TenthMmDevice();
  const std::string picture = Picture("Logga.png");
  const std::string picture_label = "bitmap" + picture;
  EXPECT_TRUE(IsPictureLabel(picture_label));
  EXPECT_EQ(PictureLabelPath(picture_label), picture);  // the path keeps its case
  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  LabelPrintText(picture_label, LabelSource::kRegister);
  LabelPrintText(picture_label, LabelSource::kMemberData);
  LabelPrintText("BITMAP" + Path("saknas.png"), LabelSource::kRegister);
  EXPECT_EQ(LabelState().labels, 3);
  LabelPrintEnd();
  const RecordedPage& page = Job().pages.at(0);
  ASSERT_EQ(page.images.size(), 1u);
  EXPECT_EQ(page.images[0].rect, (PrintRect{2, 0, 602, 320}));  // stretched over the whole cell
  ASSERT_EQ(page.texts.size(), 2u);
  EXPECT_EQ(page.texts[0].text.substr(0, 6), "bitmap");
  EXPECT_GT(page.texts[0].x, 703);  // the second cell
  EXPECT_EQ(MsgBuf.str(), "kan ej ladda filen \"" + Path("saknas.png") + "\"");
}

}  // namespace
}  // namespace medl
