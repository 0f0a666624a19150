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

// A change of a label whose key is in the file (as the register stores it)
// puts the new first line in place of the old as its key; another label's
// first line refuses it. Whichever change of the store fails, the label is
// as it was, under its old key only.
TEST_F(LabelTest, AChangeReplacesTheKeyAndAFailureAnywhereLeavesTheLabelAsItWas) {
  using L = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* text;
    L after;
    int minChanges;
  } cases[] = {
      {"Berg\r\nny rad", {{"Anna", "Anna\r\nett"}, {"Berg", "Berg\r\nny rad"}}, 2},
      {"Cederberg", {{"Anna", "Anna\r\nett"}, {"Cederberg", "Cederberg"}}, 4},
      {"Anna", {{"Anna", "Anna\r\nett"}, {"Berg", "Berg"}}, 0},  // another label's key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    faults.Disarm();
    CloseLabelFile();
    std::filesystem::remove(Path("Etikett.DAT"));
    std::filesystem::remove(Path("Etikett.IX"));
    ASSERT_TRUE(OpenLabelFile());
    AddLabel("Anna\r\nett");
    const std::int32_t berg = AddLabel("Berg");
    const L before = Walk();
    int failures = 0;
    for (int nth = 1;; ++nth) {
      std::int32_t ref = berg;
      bool found = false;
      bool end = false;
      LabelSeek(RcRtn, "", ref, found, end);
      ASSERT_TRUE(found);
      EXPECT_EQ(LabelKeyExists("Berg", berg), false);
      CurEtikett.Etk = c.text;
      faults.Arm(FaultFileOps::kChanges, nth, FaultFileOps::Action::kFail);
      LabelStore(false, ref);
      const bool ok = IsamOK;
      const bool fired = faults.fired();
      faults.Disarm();
      if (!fired) {
        EXPECT_EQ(ok, c.after != before);
        break;
      }
      ++failures;
      EXPECT_FALSE(ok) << nth;
      EXPECT_EQ(Walk(), before) << nth;
    }
    EXPECT_GE(failures, c.minChanges);
    EXPECT_EQ(Walk(), c.after);
    EXPECT_EQ(LabelCount(), 2);
  }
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

// Sheets of labels end without a foot; one that cannot be delivered is
// told all the same.
TEST_F(LabelTest, ASheetThatCannotBeWrittenIsTold) {
  surfaces.failing_ends_from = 1;
  CurEtikettEnv.Copies = 1;
  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  EXPECT_TRUE(LabelPrintText("Anna"));
  LabelPrintEnd();
  EXPECT_TRUE(Job().end_failed);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{W("Kan ej skriva utskriften (disken är full: \"/utskrifter/utskrift-0001.pdf\")")}));
  EXPECT_TRUE(PrintAborted());
  EXPECT_FALSE(LabelState().running);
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
// the narrower rectangle the larger one wrapped into. A text that fits the
// cell in no font is not drawn over its edge: the job is cancelled and
// nothing of it is delivered.
TEST_F(LabelTest, TheTextTakesTheFirstFontThatFitsTheWholeCellAndOneThatFitsNoneStopsTheJob) {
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
  EXPECT_TRUE(LabelPrintText(three_words));  // "B" wraps it into two lines, too high
  LabelPrintEnd();
  const auto texts = PageTexts().at(0);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, three_words);  // one line of "N"
  EXPECT_EQ(texts[0].font.points, 12);
  EXPECT_EQ(texts[0].x, 27);  // (600 - 26 * 21) / 2
  EXPECT_EQ(texts[0].y, 22);  // (90 - 46) / 2
  EXPECT_EQ(PrintState().font_depth, 0);
  EXPECT_TRUE(Job(0).ended);

  ASSERT_TRUE(LabelPrintStart("etiketter", owner));
  EXPECT_TRUE(LabelPrintText("Anna"));
  EXPECT_FALSE(LabelPrintText(too_wide));  // not even "s" holds 70 characters in 60 mm
  EXPECT_TRUE(PrintAborted());
  EXPECT_FALSE(LabelPrintText("Bo"));
  LabelPrintEnd();
  EXPECT_EQ(Boxes(), std::vector<std::string>{W("Etiketten \"") + std::string(30, 'x') +
                                              W("\" ryms inte i rutorna på etikettinställning 1 \"Laser 3x8\": "
                                                "välj större rutor eller mindre tecken under konfig")});
  EXPECT_TRUE(Job(1).aborted);
  EXPECT_FALSE(Job(1).ended);
  for (const RecordedPage& page : Job(1).pages)
    for (const RecordedText& t : page.texts) EXPECT_NE(t.text, too_wide);
  EXPECT_EQ(PrintState().font_depth, 0);
}

// The sheets of a set-up with items of an extent on a printable area: the
// cells a job fills (up to the first that starts beyond the area) must keep
// the items apart and on the area.
TEST(LabelSheetTest, ASheetHoldsItsItemsApartAndOnThePrintableArea) {
  const PrinterSetupRec printer = test::MakeSetup({});
  const auto setup = [&](int n, auto change) {
    EtikettEnvRec s = DefaultEtikettEnv(n, printer);
    change(s);
    return s;
  };
  const auto as_is = [](EtikettEnvRec&) {};
  const LabelExtent a4{2100, 2970};
  const LabelExtent a4_printable{2020, 2890};  // a 4 mm border unprinted
  const LabelExtent slip{2050, 850};
  const struct {
    const char* what;
    EtikettEnvRec setup;
    LabelExtent item, area;
    SheetFit fit;
  } cases[] = {
      {"Laser 3x8 labels", setup(1, as_is), {600, 320}, a4_printable, SheetFit::kFits},
      {"a slip on Laser 3x8", setup(1, as_is), slip, a4, SheetFit::kOverlap},
      {"a slip on Laser 1x8 rows", setup(7, as_is), slip, a4, SheetFit::kOverlap},
      {"a slip on its own sheet", setup(1, [](EtikettEnvRec& s) { s.Across = s.Rows = 1; }), slip, a4, SheetFit::kFits},
      {"a slip past the right edge", setup(1, [](EtikettEnvRec& s) { s.Across = s.Rows = 1; s.LeftMargin = 100; }),
       slip, a4, SheetFit::kPastPage},
      {"a slip left of the page", setup(1, [](EtikettEnvRec& s) { s.Across = s.Rows = 1; s.LeftMargin = -100; }), slip,
       a4, SheetFit::kPastPage},
      {"Laser 6x8 cells on a printable area narrower than the sheet", setup(2, as_is), {348, 370}, a4_printable,
       SheetFit::kPastPage},
      // Column 2 starts beyond the page: each sheet holds column 1 only.
      {"a wide item where the next column starts beyond the page",
       setup(3, [](EtikettEnvRec& s) { s.ColumnPitch = 2000; }), {1500, 300}, a4, SheetFit::kFits},
      {"a first cell below the page", setup(1, [](EtikettEnvRec& s) { s.TopMargin = 3000; }), {600, 320}, a4,
       SheetFit::kNoCell},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckSheet(c.setup, c.item, c.area), c.fit) << c.what;
}

// A label is judged by what it prints: lines or a picture that would run
// past the printable area stop the job, a cell whose empty part lies beyond
// it does not. Cells that lie over one another stop the job at its first
// label.
TEST_F(LabelTest, ALabelThatWouldRunPastThePageOrIntoItsNeighbourIsNotPrinted) {
  TenthMmDevice();  // 2100 wide
  const std::string picture = "BITMAP" + Picture("Logga.png");
  const std::string past = W("Etiketten \"Anna\" går utanför sidan med etikettinställning 1 \"Laser 3x8\": "
                             "se etikettinställningarnas marginaler och mått under konfig");
  const std::string past_picture = W("Etiketten \"") + picture.substr(0, 30) +
                                   W("\" går utanför sidan med etikettinställning 1 \"Laser 3x8\": "
                                     "se etikettinställningarnas marginaler och mått under konfig");
  const std::string overlap = W("Etiketternas rutor går in i varandra på etikettinställning 1 \"Laser 3x8\": "
                                "se etikettinställningarnas marginaler och mått under konfig");
  const struct {
    const char* what;
    int left, width, pitch, across;
    std::string text;
    std::string box;  // empty: printed
  } cases[] = {
      {"a cell beyond the right edge, its text on the page", 1500, 800, 800, 1, "Anna", ""},
      {"text centred on the right edge", 1800, 600, 600, 1, "Anna", past},
      {"a picture over a cell past the edge", 1500, 800, 800, 1, picture, past_picture},
      {"a picture in a cell on the page", 1200, 800, 800, 1, picture, ""},
      {"cells wider than their pitch", 0, 600, 500, 3, "Anna", overlap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseSetup(1);
    EtikettEnvRec& s = CurEtikettEnv;
    s.LeftMargin = c.left;
    s.LabelWidth = static_cast<std::uint16_t>(c.width);
    s.ColumnPitch = static_cast<std::uint16_t>(c.pitch);
    s.Across = static_cast<std::uint16_t>(c.across);
    s.Copies = 1;
    services.boxes.shown.clear();
    ASSERT_TRUE(LabelPrintStart("etiketter", owner));
    const bool printed = LabelPrintText(c.text, LabelSource::kRegister);
    LabelPrintEnd();
    const RecordedJob& job = *surfaces.jobs.back();
    if (c.box.empty()) {
      EXPECT_TRUE(printed);
      EXPECT_TRUE(Boxes().empty());
      EXPECT_TRUE(job.ended);
      const RecordedPage& page = job.pages.at(0);
      EXPECT_EQ(page.texts.size() + page.images.size(), 1u);
      for (const RecordedText& t : page.texts) EXPECT_LE(t.x + t.width, 2100);
      for (const RecordedImage& i : page.images) EXPECT_LE(i.rect.right, 2100);
    } else {
      EXPECT_FALSE(printed);
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
      EXPECT_TRUE(job.aborted);
      for (const RecordedPage& page : job.pages) {
        EXPECT_TRUE(page.texts.empty());
        EXPECT_TRUE(page.images.empty());
      }
    }
  }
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
