#include "forms/print/ewrite32.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "kit/printtest.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::MakeSetup;
using test::PrintFixture;

// A4 at 600 dots per inch with these margins (hundredths of a millimetre):
// left 591, top 236, right 236, bottom 236 dots; net 4134 x 6544.
const Margins kMargins{2500, 1000, 1000, 1000};
// Arial 11 / 8 points at 600 dpi on the recording surface: line heights
// 92 + 9 = 101 and 67 + 6 = 73, small descent 14.
constexpr int kTop = 236;
constexpr int kFootY = 6544 + kTop - 3 * 73;
const std::string kDate = "2024-05-16 08:30:05";

std::vector<RecordedText> FootTexts(const RecordedPage& page) {
  std::vector<RecordedText> foot;
  for (const auto& t : page.texts)
    if (t.y > kFootY) foot.push_back(t);
  std::sort(foot.begin(), foot.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
  return foot;
}

// ---- Geometry --------------------------------------------------------------

struct GeometryCase {
  const char* name;
  Margins margins;
  int columns;
  bool thousandths_of_inch;
  int dpi_y;
  PageGeometry expected;  // net width, net height, left, top, right, gap, bottom
  int normal_points, big_points, small_points;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class GeometryTest : public PrintFixture, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTest, MarginsFollowTheDeviceResolutionAndTheSetupsUnit) {
  const GeometryCase& c = GetParam();
  surfaces.device.dpi_y = c.dpi_y;
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(c.margins, c.columns, c.thousandths_of_inch), owner));
  const PrintEngineState s = PrintState();
  EXPECT_EQ(s.geometry, c.expected);
  EXPECT_EQ(PrintNetPageWidth(), c.expected.net_width);
  EXPECT_EQ(PrintNetPageHeight(), c.expected.net_height);
  EXPECT_EQ(PrintColumnWidth(), c.expected.net_width / c.columns);
  EXPECT_EQ(s.normal_font.points, c.normal_points);
  EXPECT_EQ(s.big_font.points, c.big_points);
  EXPECT_EQ(s.small_font.points, c.small_points);
  EXPECT_EQ(s.font, s.normal_font);
  PrinterExit(false);
}

INSTANTIATE_TEST_SUITE_P(
    Setups, GeometryTest,
    ::testing::Values(
        // The device mode of a set-up holds no resolution: the device's counts.
        GeometryCase{"hundredths_of_mm", {2500, 2500, 1000, 0}, 1, false, 600,
                     {4134, 6425, 591, 591, 236, 236, 0}, 11, 14, 8},
        GeometryCase{"thousandths_of_inch", {2500, 1000, 500, 500}, 1, true, 600,
                     {3161, 6116, 1500, 600, 300, 300, 300}, 11, 14, 8},
        GeometryCase{"own_y_resolution", {0, 2540, 0, 2540}, 1, false, 300,
                     {4961, 6416, 0, 300, 0, 0, 300}, 11, 14, 8},
        // 5 % of 4370 is 218.5: halves go to even. Two columns share the sizes.
        GeometryCase{"two_columns_without_right_margin", {2500, 0, 0, 0}, 2, false, 600,
                     {4261, 7016, 591, 0, 218, 109, 0}, 6, 7, 4},
        GeometryCase{"negative_margins_count_as_none", {-500, -500, -500, -500}, 1, false, 600,
                     {4961, 7016, 0, 0, 0, 0, 0}, 11, 14, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Pages, feet and continuation headings ----------------------------------

struct PageCase {
  int lines;
  int pages;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.lines << " lines"; }

class PaginationTest : public PrintFixture, public ::testing::WithParamInterface<PageCase> {};

// 62 lines of 101 dots fit above the foot of page 1; the heading of a later
// page takes 2 * 73 + 14 dots, so 61 fit there.
TEST_P(PaginationTest, OneLineBlocksBreakIntoFootedAndHeadedPages) {
  const PageCase& c = GetParam();
  ASSERT_TRUE(PrinterInit("Medlemslista", MakeSetup(kMargins), owner));
  ASSERT_EQ(PrintState().foot_line_y, kFootY);
  for (int i = 1; i <= c.lines; ++i) {
    PrintEnsureRoom("Medlemslista", 1);
    PrintWriteLn("Rad " + std::to_string(i));
  }
  PrinterExit(false);

  ASSERT_EQ(surfaces.jobs.size(), 1u);
  const RecordedJob& job = *surfaces.jobs[0];
  EXPECT_TRUE(job.ended);
  EXPECT_EQ(job.request.title, "medlvorp:Medlemslista");
  ASSERT_EQ(static_cast<int>(job.pages.size()), c.pages);
  int next = 1;
  int before = 0;  // lines on the pages before
  for (std::size_t p = 0; p < job.pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const RecordedPage& page = job.pages[p];
    const bool last = p + 1 == job.pages.size();

    const auto foot = FootTexts(page);
    ASSERT_EQ(foot.size(), 2u);
    EXPECT_EQ(foot[0].text, last ? "" : "\"Medlemslista\" forts... ");
    EXPECT_EQ(foot[0].y, kFootY + 73);
    EXPECT_EQ(foot[1].text, "Vorp testfot " + kDate);
    EXPECT_EQ(foot[1].y, kFootY + 2 * 73);
    EXPECT_EQ(foot[1].font.points, 8);
    EXPECT_TRUE(std::any_of(page.lines.begin(), page.lines.end(), [](const RecordedLine& l) {
      return l.y1 == kFootY && l.y2 == kFootY && l.x1 == 591 + 4134 - 1 && l.x2 == 592;
    }));

    int body = 0;
    int first_body_y = -1;
    for (const auto& t : page.texts) {
      if (t.y > kFootY) continue;
      EXPECT_LE(t.bottom(), kFootY) << t.text;
      if (t.text.rfind("Rad ", 0) == 0) {
        EXPECT_EQ(t.text, "Rad " + std::to_string(next++));
        if (first_body_y < 0) first_body_y = t.y;
        ++body;
      }
    }
    const int room = p == 0 ? 62 : 61;
    EXPECT_EQ(body, std::min(room, c.lines - before));
    before += body;
    if (p == 0) {
      EXPECT_EQ(first_body_y, kTop);
    } else {
      const auto heading = std::min_element(page.texts.begin(), page.texts.end(),
                                            [](const auto& a, const auto& b) { return a.y < b.y; });
      EXPECT_EQ(heading->text, "forts.. \"Medlemslista\" sida: " + IntStr(static_cast<int>(p + 1), 3));
      EXPECT_EQ(heading->y, kTop);
      EXPECT_EQ(heading->font.points, 8);
      EXPECT_EQ(first_body_y, kTop + 2 * 73 + 14);
    }
  }
  EXPECT_EQ(next, c.lines + 1);
  EXPECT_EQ(PrintState().font_depth, 0);
  EXPECT_TRUE(services.boxes.shown.empty());
  EXPECT_EQ(CounterLevel(), 0);
  EXPECT_EQ(OwnerDepth(), 0);
  EXPECT_EQ(views.owner_enabled, (std::vector<bool>{false, true}));
}

INSTANTIATE_TEST_SUITE_P(Counts, PaginationTest,
                         ::testing::Values(PageCase{1, 1}, PageCase{62, 1}, PageCase{63, 2},
                                           PageCase{123, 2}, PageCase{124, 3}));

// ---- Starts that cannot print -------------------------------------------------

struct StartCase {
  const char* name;
  Margins margins;
  int device_height;
  bool gives_canvas;
  bool starts;
  const char* message;  // UTF-8
  bool thousandths_of_inch = false;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTest : public PrintFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, AJobThatCannotPrintIsUndoneWithItsMessage) {
  const StartCase& c = GetParam();
  surfaces.device.height = c.device_height;
  surfaces.device.gives_canvas = c.gives_canvas;
  ASSERT_EQ(PrinterInit("Lista", MakeSetup(c.margins, 1, c.thousandths_of_inch), owner), c.starts);
  if (c.starts) {
    PrinterExit(false);
    EXPECT_TRUE(services.boxes.shown.empty());
    EXPECT_TRUE(surfaces.jobs[0]->ended);
    return;
  }
  ASSERT_EQ(services.boxes.shown.size(), 1u);
  EXPECT_EQ(services.boxes.shown[0].text, W(c.message));
  EXPECT_EQ(services.boxes.shown[0].caption, "info");
  EXPECT_FALSE(PrintState().running);
  EXPECT_EQ(PrintCanvasHandle(), nullptr);
  EXPECT_EQ(CounterLevel(), 0);
  EXPECT_EQ(OwnerDepth(), 0);
  if (!views.owner_enabled.empty()) {
    EXPECT_EQ(views.owner_enabled, (std::vector<bool>{false, true}));
  }
  ASSERT_EQ(surfaces.jobs.size(), 1u);
  EXPECT_FALSE(surfaces.jobs[0]->ended);
  EXPECT_TRUE(surfaces.jobs[0]->aborted);

  // Nothing is left behind: the calls of a loop do nothing, and the next job runs.
  PrintEnsureRoom("Lista", 1);
  PrintWriteLn("Rad");
  PrinterExit(false);
  surfaces.device = RecordingDevice();
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  PrintWriteLn("Rad");
  PrinterExit(false);
  ASSERT_EQ(surfaces.jobs.size(), 2u);
  EXPECT_EQ(surfaces.jobs[1]->pages.size(), 1u);
}

// Foot 3 * 73 and two lines of the big font 2 * 128 need 477 dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartTest,
    ::testing::Values(
        StartCase{"no_canvas", kMargins, 7016, false, false, "Kan ej skapa vald skrivare enligt inställningar"},
        StartCase{"margins_beyond_the_page", {0, 20000, 0, 15000}, 7016, true, false,
                  "Sidan rymmer inte sidfoten och två rader: minska marginalerna eller teckenstorleken"},
        // A damaged set-up: margins of the largest numbers lie kilometres
        // beyond any page, and their dots beyond 32 bits.
        StartCase{"margins_of_the_largest_numbers", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, 7016, true, false,
                  "Sidan rymmer inte sidfoten och två rader: minska marginalerna eller teckenstorleken", true},
        StartCase{"page_one_dot_too_small", {0, 0, 0, 0}, 476, true, false,
                  "Sidan rymmer inte sidfoten och två rader: minska marginalerna eller teckenstorleken"},
        StartCase{"page_just_big_enough", {0, 0, 0, 0}, 477, true, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A program that installed no print surfaces (no display) starts no job:
// the surface says so on standard error and the engine with its message.
TEST_F(PrintFixture, WithoutPrintSurfacesNoJobStartsAndBothSaySo) {
  SetPrintSurfaces(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("[utskrift] " + Cp1252ToUtf8(AppName) + ":Lista: ingen skrivare installerad\n"),
            std::string::npos) << said;
  EXPECT_EQ(Boxes(), (std::vector<std::string>{W("Kan ej skapa vald skrivare enligt inställningar")}));
  EXPECT_FALSE(PrintState().running);
  EXPECT_EQ(CounterLevel(), 0);
  EXPECT_TRUE(surfaces.jobs.empty());
}

// ---- The progress window ---------------------------------------------------------

TEST_F(PrintFixture, TheProgressWindowShowsPrinterJobPageCountAndBar) {
  ASSERT_TRUE(PrinterInit("Medlemslista", MakeSetup(kMargins), owner));
  const TCountForm& window = *CounterWindow(CounterLevel());
  EXPECT_EQ(window.name.str(), "rapport");
  EXPECT_TRUE(window.canc);
  EXPECT_EQ(window.cancel_caption, "Cancel");
  EXPECT_EQ(window.Line(printline::kDevice), "Testskrivare,Testskrivare driver,Testskrivare port");
  EXPECT_EQ(window.Line(printline::kJob), "medlvorp:Medlemslista");
  EXPECT_EQ(window.Progress(), -1);

  struct Step {
    std::int32_t item, total;
    int bar;
    const char* count;
  };
  for (const Step& s : {Step{3, 4, 75, "  antal:    3[4]"}, Step{1, 3, 33, "  antal:    1[3]"},
                        Step{2, 3, 67, "  antal:    2[3]"}, Step{7, 0, 7, "  antal:    7[0]"},
                        Step{250, 0, 100, "  antal:  250[0]"}}) {
    const int pumps = services.events.count;
    PrintProgress(s.item, s.total);
    EXPECT_EQ(window.Progress(), s.bar) << s.count;
    EXPECT_EQ(window.Line(printline::kPage), std::string("  sida:  1   ") + s.count);
    EXPECT_GT(services.events.count, pumps) << "pending events run";
  }
  PrintPageEnd(false, 1, "Medlemslista");
  EXPECT_EQ(window.Line(printline::kPage), "  sida:  2     antal:  250[0]");
  PrinterExit(false);
}

// ---- Cancel -------------------------------------------------------------------------

TEST_F(PrintFixture, ACancelledJobStopsDrawingAtOnceAndStillCleansUp) {
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  int pumps = 0;
  services.events.on_pump = [&] {
    if (++pumps == 5) CounterWindow(CounterLevel())->cancelbtnClick();
  };
  int written = 0;
  for (int i = 0; i < 200 && !PrintAborted(); ++i) {
    PrintEnsureRoom("Lista", 1);
    PrintWriteLn("Rad");
    ++written;
  }
  EXPECT_EQ(written, 5);
  EXPECT_TRUE(PrintAborted());
  // Drawing does nothing now; pushes and pops are still counted.
  PrintPushFont('B');
  EXPECT_EQ(PrintState().font_depth, 2);
  PrintWriteLn("efter avbrott");
  PrintRule();
  PrintClosingPictures();
  PrintPopFont();
  PrinterExit(false);

  const RecordedJob& job = *surfaces.jobs[0];
  EXPECT_TRUE(job.aborted);
  EXPECT_FALSE(job.ended);
  ASSERT_EQ(job.pages.size(), 1u);
  EXPECT_EQ(job.pages[0].texts.size(), 5u);
  EXPECT_TRUE(job.pages[0].lines.empty());
  EXPECT_TRUE(job.pages[0].images.empty());
  EXPECT_TRUE(services.boxes.shown.empty());
  EXPECT_EQ(PrintState().font_depth, 0);
  EXPECT_EQ(CounterLevel(), 0);
  EXPECT_EQ(OwnerDepth(), 0);
  EXPECT_EQ(views.owner_enabled, (std::vector<bool>{false, true}));
}

// ---- Ends that cannot deliver ---------------------------------------------------------

struct EndCase {
  const char* name;
  bool cancel;           // the user cancels before the end
  bool end_fails;        // the surface cannot deliver at the end
  const char* target;    // what the surface says of it (UTF-8)
  const char* reason;
  bool delivered;        // what PrinterExit answers
  const char* box;       // UTF-8, empty: none
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndTest : public PrintFixture, public ::testing::WithParamInterface<EndCase> {};

// A job whose document cannot be delivered at its end is told once, after
// its progress window has gone and the owner is back, and answers as a
// cancelled job does from then until the next job starts.
TEST_P(EndTest, AnEndThatCannotDeliverIsToldOnceAndStopsWhatFollows) {
  const EndCase& c = GetParam();
  if (c.end_fails) {
    surfaces.failing_ends_from = 1;
    surfaces.end_failure = {W(c.target), W(c.reason)};
  }
  std::vector<std::size_t> owner_changes_at_box;
  services.boxes.on_show = [&](const auto&) {
    owner_changes_at_box.push_back(views.owner_enabled.size());
    EXPECT_EQ(CounterLevel(), 0) << "the progress window is gone";
  };
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  for (int i = 0; i < 80; ++i) {  // over a page break
    PrintEnsureRoom("Lista", 1);
    PrintWriteLn("Rad");
  }
  if (c.cancel) PrintCancel();
  EXPECT_EQ(PrinterExit(false), c.delivered);

  const std::vector<std::string> expected = *c.box ? std::vector<std::string>{W(c.box)} : std::vector<std::string>{};
  EXPECT_EQ(Boxes(), expected);
  if (!expected.empty()) {
    EXPECT_EQ(services.boxes.shown[0].caption, "info");
    EXPECT_EQ(owner_changes_at_box, (std::vector<std::size_t>{2})) << "the owner is enabled again first";
  }
  const RecordedJob& job = *surfaces.jobs[0];
  EXPECT_EQ(job.pages.size(), 2u);
  EXPECT_EQ(job.ended, c.delivered);
  EXPECT_EQ(job.end_failed, c.end_fails && !c.cancel);
  EXPECT_EQ(PrintAborted(), !c.delivered) << "the callers' loops stop";
  EXPECT_FALSE(PrintState().running);
  EXPECT_EQ(PrintState().font_depth, 0);
  EXPECT_EQ(OwnerDepth(), 0);

  // The next job starts afresh.
  surfaces.failing_ends_from = 0;
  ASSERT_TRUE(PrinterInit("Andra", MakeSetup(kMargins), owner));
  EXPECT_FALSE(PrintAborted());
  PrintWriteLn("Rad");
  EXPECT_TRUE(PrinterExit(false));
  EXPECT_EQ(Boxes(), expected) << "nothing more is told";
  EXPECT_TRUE(surfaces.jobs[1]->ended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndTest,
    ::testing::Values(
        EndCase{"delivered", false, false, "", "", true, ""},
        EndCase{"cancelled", true, false, "", "", false, ""},
        EndCase{"disk_full", false, true, "/pdf/utskrift-0003.pdf", "disken är full", false,
                "Kan ej skriva utskriften (disken är full: \"/pdf/utskrift-0003.pdf\")"},
        EndCase{"printer_refuses", false, true, "Kontoret", "skrivaren tog inte emot utskriften", false,
                "Kan ej skriva utskriften (skrivaren tog inte emot utskriften: \"Kontoret\")"},
        EndCase{"surface_cannot_tell", false, true, "", "", false, "Kan ej skriva utskriften (läs-/skrivfel)"},
        // A cancelled job is never ended, so nothing fails at its end.
        EndCase{"cancelled_on_a_full_disk", true, true, "/pdf/utskrift-0003.pdf", "disken är full", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Positions, columns, rules and underlines --------------------------------------------

// Two columns, left margin 591, gap 109, column width 2130; the normal font
// is 6 points: 50 + 5 = 55 dots a line, ascent 40, 25 dots a character; the
// small font 4 points: 33 + 3 = 36 a line, descent 7.
TEST_F(PrintFixture, ColumnsTabsRulesUnderlinesAndBreaks) {
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup({2500, 0, 0, 0}, 2), owner));
  PrintWriteLn("A");
  EXPECT_EQ(PrintState().position, (PrintPoint{591 + 25, 55}));

  PrintNextColumn("Lista");
  PrintEngineState s = PrintState();
  EXPECT_EQ(s.column, 2);
  EXPECT_EQ(s.position, (PrintPoint{2830 + 25, 110}));
  EXPECT_EQ(s.used_height, 110);
  PrintTab(0);
  EXPECT_EQ(PrintState().position.x, 2830);
  PrintTab(-3);
  EXPECT_EQ(PrintState().position.x, 2830 + 75);

  PrintTab(4);
  PrintMark();
  PrintWrite("Ab");
  EXPECT_EQ(PrintState().position, (PrintPoint{2930 + 50, 110}));
  PrintUnderlineFromMark();
  EXPECT_EQ(PrintState().pen, (PrintPoint{2980, 110}));
  PrintWriteLn("");
  PrintRule();
  s = PrintState();
  EXPECT_EQ(s.position, (PrintPoint{2830 + 25, 165 + 7}));
  EXPECT_EQ(s.used_height, 110 + 7);
  EXPECT_EQ(s.font, s.normal_font);

  const RecordedPage& page = surfaces.jobs[0]->pages[0];
  ASSERT_EQ(page.lines.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    const RecordedLine& l = page.lines[i];
    EXPECT_EQ(l.x1, 2930);
    EXPECT_EQ(l.x2, 2980);
    EXPECT_EQ(l.y1, 150 + 2 * i);
    EXPECT_EQ(l.y2, 150 + 2 * i);
    EXPECT_EQ(l.pen, 1);
  }
  EXPECT_EQ(page.lines[3].x1, 2830 + 2130 - 1);
  EXPECT_EQ(page.lines[3].x2, 2831);
  EXPECT_EQ(page.lines[3].y1, 165);
  EXPECT_EQ(page.lines[3].pen, 2);

  // A check does not count; a failed check with break goes on in the next
  // column or page.
  EXPECT_TRUE(PrintCheckRoom(true, 1));
  EXPECT_EQ(PrintState().used_height, 117);
  EXPECT_FALSE(PrintCheckRoom(true, 1000));
  s = PrintState();
  EXPECT_EQ(s.page, 2);
  EXPECT_EQ(s.column, 1);
  EXPECT_EQ(s.used_height, 2 * 36 + 10);

  // A block taller than an empty column breaks once and is placed at the top
  // of the next column.
  PrintEnsureRoom("Lista", 1000);
  s = PrintState();
  EXPECT_EQ(s.page, 2);
  EXPECT_EQ(s.column, 2);
  EXPECT_EQ(s.used_height, 110 + 1000 * 55);
  PrintEnsureRoom("Lista", 1);
  EXPECT_EQ(PrintState().page, 3);
  PrinterExit(false);
  EXPECT_EQ(surfaces.jobs[0]->pages.size(), 3u);
}

// A check that breaks into the next column counts the two lines that
// column starts with, so the lines that follow stay above the foot there too.
TEST_F(PrintFixture, ChecksThatBreakIntoAColumnKeepEveryLineAboveTheFoot) {
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup({2500, 0, 0, 0}, 2), owner));
  const int foot = PrintState().foot_line_y;
  bool checked_column_two = false;
  for (int i = 0; i < 300; ++i) {
    const int column = PrintState().column;
    PrintCheckRoom(true, 1);
    if (PrintState().column == 2 && column == 1) {
      // Two normal lines of 55 dots down, counted as such.
      EXPECT_EQ(PrintState().position.y, 110);
      EXPECT_EQ(PrintState().used_height, 110);
      checked_column_two = true;
    }
    PrintEnsureRoom("Lista", 1);
    PrintWriteLn("Rad " + std::to_string(i));
  }
  PrinterExit(false);
  EXPECT_TRUE(checked_column_two);
  int lines = 0;
  for (const RecordedPage& page : surfaces.jobs[0]->pages)
    for (const RecordedText& t : page.texts)
      if (t.text.rfind("Rad ", 0) == 0) {
        ++lines;
        EXPECT_LE(t.bottom(), foot) << t.text << " x " << t.x;
      }
  EXPECT_EQ(lines, 300);
}

// The foot is centred on the page's net width, across its columns, also
// when the job ends in the first column of its last page.
TEST_F(PrintFixture, TheFootIsCentredOnThePageWhenAJobEndsInItsFirstColumn) {
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup({2500, 0, 0, 0}, 2), owner));
  PrintEnsureRoom("Lista", 1);
  PrintWriteLn("Rad");
  ASSERT_EQ(PrintState().column, 1);
  const int foot = PrintState().foot_line_y;
  const int net = PrintState().geometry.net_width;
  PrinterExit(false);
  std::vector<RecordedText> lines;
  for (const RecordedText& t : surfaces.jobs[0]->pages[0].texts)
    if (t.y > foot) lines.push_back(t);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "Vorp testfot " + kDate);
  EXPECT_EQ(lines[1].x, 591 + (net - lines[1].width) / 2);
  EXPECT_GT(lines[1].x + lines[1].width, 2830);  // past the start of the second column
  EXPECT_EQ(lines[1].y, foot + 2 * 36);
}

// ---- Fonts -------------------------------------------------------------------------------

TEST_F(PrintFixture, FontPushesAndPopsRestoreFontsAndMetricsExactly) {
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  const PrintEngineState base = PrintState();
  ASSERT_EQ(base.font_depth, 1);

  PrintPushFont('s');
  EXPECT_EQ(PrintState().font.points, 4);
  EXPECT_EQ(PrintState().font.name, "Arial");
  EXPECT_EQ(PrintState().metrics, RecordingMetrics(PrintState().font, 600));
  PrintPopFont();
  EXPECT_EQ(PrintState().font, base.font);
  EXPECT_EQ(PrintState().metrics, base.metrics);

  PrintPushFont('x');
  EXPECT_EQ(PrintState().font, FontSpec{});
  PrintPopFont();

  // Twelve levels; deeper pushes are only counted.
  for (int i = 0; i < 11; ++i) PrintPushFont('B');
  PrintPushFont('S');
  EXPECT_EQ(PrintState().font_depth, 13);
  EXPECT_EQ(PrintState().font, base.big_font);
  for (int i = 0; i < 12; ++i) PrintPopFont();
  EXPECT_EQ(PrintState().font_depth, 1);
  EXPECT_EQ(PrintState().font, base.normal_font);

  PrintPushFont('B');
  PrintPushFont('B');
  PrinterExit(false);
  ASSERT_EQ(services.boxes.shown.size(), 1u);
  EXPECT_EQ(services.boxes.shown[0].text, "  2 savefontc<>0 prexit");
  EXPECT_EQ(PrintState().font_depth, 0);

  surfaces.device.gives_metrics = false;
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  EXPECT_EQ(MsgBuf.str(), "Kan ej finna textinformation om denna font!");
  PrinterExit(false);
}

TEST_F(PrintFixture, ATitleIsCentredInTheBigFontAndFollowedByAnEmptyLine) {
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  PrintTitle("Medlemmar");
  const RecordedText& title = surfaces.jobs[0]->pages[0].texts.at(0);
  // 14 points: 117 dots high, 58 a character; 4134 / 58 = 71 characters.
  EXPECT_EQ(title.text, "Medlemmar");
  EXPECT_EQ(title.font.points, 14);
  EXPECT_EQ(title.x, 591 + (71 - 9) / 2 * 58);
  EXPECT_EQ(title.y, kTop);
  EXPECT_EQ(PrintState().position.y, kTop + 128 + 101);
  EXPECT_EQ(PrintState().used_height, 128 + 101);
  PrinterExit(false);
}

// ---- Texts that would not stand clear ------------------------------------------------------

// On one column from 591 with kMargins, the normal font 46 dots a
// character (a blank too), 101 a line: a line reaches the edge of the
// printable area at 4961, 95 characters; the right margin is printable.
constexpr int kCell = 46;
int AtColumn(int c) { return 591 + c * kCell; }

struct Placing {
  const char* name;
  std::vector<std::pair<int, std::string>> writes;  // tab column, text, one after the other on a line
  std::vector<std::pair<int, int>> placed;           // where each stands: x in characters from 591, line 0 or 1
};

void PrintTo(const Placing& c, std::ostream* os) { *os << c.name; }

class PlacingTest : public PrintFixture, public ::testing::WithParamInterface<Placing> {};

TEST_P(PlacingTest, ATextStandsClearOfTheOneBeforeItAndInsideThePrintableArea) {
  const Placing& c = GetParam();
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  ASSERT_EQ(PrintCharsPerLine(), 95);
  PrintEnsureRoom("Lista", 1);
  const int top = PrintState().position.y;
  const double used = PrintState().used_height;
  for (const auto& [column, text] : c.writes) {
    PrintTab(column);
    PrintWrite(text);
  }
  const std::vector<RecordedText>& texts = surfaces.jobs[0]->pages[0].texts;
  ASSERT_EQ(texts.size(), c.placed.size());
  bool next_line = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].x, AtColumn(c.placed[i].first)) << texts[i].text;
    EXPECT_EQ(texts[i].y, top + 101 * c.placed[i].second) << texts[i].text;
    next_line = next_line || c.placed[i].second == 1;
  }
  // The line a text goes on is made room for.
  EXPECT_EQ(PrintState().used_height, used + (next_line ? 101 : 0));
  PrinterExit(true);
}

const std::string k90(90, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacingTest,
    ::testing::Values(
        Placing{"AGapOfABlankKeepsBothWhereTheyAre", {{1, "Anna"}, {6, "Alm"}}, {{1, 0}, {6, 0}}},
        Placing{"InkInsideTheTextBeforeStartsABlankAfterIt", {{1, "Andersson"}, {6, "Alm"}}, {{1, 0}, {11, 0}}},
        Placing{"TouchingTheTextBeforeIsMovedABlankOn", {{1, "Anna"}, {5, "Alm"}}, {{1, 0}, {6, 0}}},
        Placing{"TheBlanksAtTheEndOfATextAreNoInk", {{1, "Anna    "}, {6, "Alm"}}, {{1, 0}, {6, 0}}},
        Placing{"ARightAlignedNumberWhoseFiguresStandClearStays", {{1, "Resultat"}, {6, "     20.00"}},
                {{1, 0}, {6, 0}}},
        Placing{"ARightAlignedNumberWhoseFiguresWouldOverlapMovesByThem",
                {{1, "Resultatlista"}, {6, "     20.00"}}, {{1, 0}, {10, 0}}},
        Placing{"ATextLeftOfTheOneBeforeItStays", {{20, "Alm"}, {1, "Anna"}}, {{20, 0}, {1, 0}}},
        Placing{"AFirstTextPastTheEdgeEndsAtTheEdgeOnItsLine", {{90, "Andersson"}}, {{86, 0}}},
        Placing{"MovedPastTheEdgeItGoesOnTheNextLineAtItsColumn", {{1, k90}, {85, "Andersson"}}, {{1, 0}, {85, 1}}},
        Placing{"PutPastTheEdgeAfterTextItEndsAtTheEdgeOnTheNextLine", {{1, "Anna"}, {90, "Andersson"}},
                {{1, 0}, {86, 1}}}),
    [](const ::testing::TestParamInfo<Placing>& info) { return std::string(info.param.name); });

// A word wider than a line goes on from the column's edge on the next
// line, as many characters a line as it holds; a mark taken where a text
// was to start moves with it, so its underline spans it.
TEST_F(PrintFixture, AWordWiderThanALineGoesOnOnTheNextLineAndAMarkFollowsItsText) {
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  PrintEnsureRoom("Lista", 2);
  const int top = PrintState().position.y;
  PrintTab(0);
  PrintWrite(std::string(100, 'W'));
  ASSERT_EQ(surfaces.jobs[0]->pages[0].texts.size(), 2u);
  const RecordedText wide = surfaces.jobs[0]->pages[0].texts[0];
  EXPECT_EQ(wide.text, std::string(95, 'W'));
  EXPECT_EQ(wide.x, AtColumn(0));
  EXPECT_EQ(wide.y, top);
  const RecordedText rest = surfaces.jobs[0]->pages[0].texts[1];
  EXPECT_EQ(rest.text, std::string(5, 'W'));
  EXPECT_EQ(rest.x, AtColumn(0));
  EXPECT_EQ(rest.y, top + 101);
  EXPECT_EQ(PrintState().position, (PrintPoint{AtColumn(5), top + 101}));
  PrintWriteLn("");

  PrintTab(1);
  PrintWrite("Andersson");
  PrintTab(6);
  PrintMark();
  PrintWrite("Alm");
  PrintUnderlineFromMark();
  const RecordedPage& page = surfaces.jobs[0]->pages[0];
  EXPECT_EQ(page.texts.back().x, AtColumn(11));
  ASSERT_FALSE(page.lines.empty());
  EXPECT_EQ(page.lines.back().x1, AtColumn(11));
  EXPECT_EQ(page.lines.back().x2, AtColumn(14));
  PrinterExit(true);
}

// In two columns a text of the first that would reach into the second goes
// on the next line, in the last cell from which it ends before the second
// column starts.
TEST_F(PrintFixture, ATextDoesNotReachIntoTheNextColumn) {
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup({2500, 0, 0, 0}, 2), owner));
  // 25 dots a character; column 1 from 591 reaches to 2830: 89.56 characters.
  ASSERT_EQ(PrintCharsPerLine(), 89);
  PrintEnsureRoom("Lista", 1);
  const int top = PrintState().position.y;
  PrintTab(1);
  PrintWrite("Anna");
  PrintTab(85);
  PrintWrite("Andersson");
  const RecordedText& moved = surfaces.jobs[0]->pages[0].texts.back();
  EXPECT_EQ(moved.x, 591 + 80 * 25);
  EXPECT_LE(moved.x + 9 * 25, 2830);
  EXPECT_EQ(moved.y, top + 55);
  PrinterExit(true);
}

// A line whose edge is not a whole number of cells from its column's left
// edge (94.39 characters, as Courier New 12 on A4 portrait holds 77.6): a
// text that does not fit keeps its column. It is broken after the last word
// that fits, and what does not fit goes on below at its column, line by
// line, each line made room for; every part stands on a cell of the column.
constexpr int kRaggedLeft = 619;  // 2620 hundredths of a millimetre
int RaggedColumn(int c) { return kRaggedLeft + c * kCell; }

struct Breaking {
  const char* name;
  std::vector<std::pair<int, std::string>> writes;  // tab column, text, one after the other on a line
  std::vector<std::tuple<int, int, std::string>> drawn;  // column, line, text
};

void PrintTo(const Breaking& c, std::ostream* os) { *os << c.name; }

class BreakingTest : public PrintFixture, public ::testing::WithParamInterface<Breaking> {};

TEST_P(BreakingTest, ALineThatDoesNotFitKeepsItsColumnsInWholeCells) {
  const Breaking& c = GetParam();
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup({2620, 1000, 1000, 1000}), owner));
  ASSERT_EQ(PrintState().geometry.left_margin, kRaggedLeft);
  ASSERT_EQ(PrintCharsPerLine(), 94);
  PrintEnsureRoom("Lista", 1);
  const int top = PrintState().position.y;
  const double used = PrintState().used_height;
  std::string written;
  for (const auto& [column, text] : c.writes) {
    PrintTab(column);
    PrintWrite(text);
    written += text;
  }
  const std::vector<RecordedText>& texts = surfaces.jobs[0]->pages[0].texts;
  ASSERT_EQ(texts.size(), c.drawn.size());
  int lines = 0;
  std::string drawn;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& [column, line, text] = c.drawn[i];
    EXPECT_EQ(texts[i].text, text);
    EXPECT_EQ(texts[i].x, RaggedColumn(column)) << text;
    EXPECT_EQ(texts[i].y, top + 101 * line) << text;
    EXPECT_EQ((texts[i].x - kRaggedLeft) % kCell, 0) << text;
    EXPECT_LE(texts[i].x + texts[i].width, 4961) << text;
    lines = std::max(lines, line);
    drawn += texts[i].text;
  }
  // Nothing lost: only the blanks where a text was broken.
  auto ink = [](std::string t) {
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return t;
  };
  EXPECT_EQ(ink(drawn), ink(written));
  EXPECT_EQ(PrintState().used_height, used + 101 * lines);
  const RecordedText& last = texts.back();
  EXPECT_EQ(PrintState().position, (PrintPoint{last.x + last.width, last.y}));
  PrinterExit(true);
}

const std::string kWords = "Andersson Berg Carlsson Dahl Ek Fors Gran Holm Ivarsson Johansson Karlsson";  // 74
const std::string kMoreWords = kWords + " Lind Lund Malm Nord";                                  // 94

INSTANTIATE_TEST_SUITE_P(
    Cases, BreakingTest,
    ::testing::Values(
        Breaking{"AFittingTextStaysOnItsCell", {{20, kWords}}, {{20, 0, kWords}}},
        // 74 characters from column 21 would end at 95: the last word goes below.
        Breaking{"WhatDoesNotFitGoesOnTheNextLineAtItsColumn",
                 {{21, kWords}},
                 {{21, 0, kWords.substr(0, 65)}, {21, 1, "Karlsson"}}},
        Breaking{"ATextLongerThanTwoLinesGoesOnLineByLine",
                 {{60, kWords}},
                 {{60, 0, "Andersson Berg Carlsson Dahl Ek"}, {60, 1, "Fors Gran Holm Ivarsson Johansson"},
                  {60, 2, "Karlsson"}}},
        // Broken after the words that fit where it was moved clear of the
        // text before it; the rest at the column the layout gave it.
        Breaking{"AfterTextItsFirstWordsStayAndTheRestGoesBelowAtItsColumn",
                 {{1, "Anna Alm"}, {5, kMoreWords}},
                 {{1, 0, "Anna Alm"}, {10, 0, kMoreWords.substr(0, 84)}, {5, 1, "Malm Nord"}}},
        Breaking{"AfterTextATextThatFitsAtItsColumnGoesBelowWhole",
                 {{1, "Anna Alm Andersson Berg"}, {5, kWords}},
                 {{1, 0, "Anna Alm Andersson Berg"}, {5, 1, kWords}}},
        Breaking{"AFirstWordPastTheEdgeStartsInTheLastCellItFits", {{90, "Andersson"}}, {{85, 0, "Andersson"}}},
        Breaking{"ARightAlignedFigurePastTheEdgeEndsByItOnACell", {{90, "    120.00"}}, {{84, 0, "    120.00"}}},
        Breaking{"AWordLongerThanTheLineGoesOnFromTheColumnsEdge",
                 {{10, "Anna " + std::string(100, 'W')}},
                 {{10, 0, "Anna"}, {0, 1, std::string(94, 'W')}, {0, 2, std::string(6, 'W')}}}),
    [](const ::testing::TestParamInfo<Breaking>& info) { return std::string(info.param.name); });

// The next line of a page that has no room for it is the first of the next
// page, under its continuation heading: for a text moved past the edge, and
// for what does not fit of a text broken on the page's last line.
TEST_F(PrintFixture, ATextPutOnTheNextLineOfAFullPageGoesToTheNextPage) {
  struct Case {
    std::vector<std::pair<int, std::string>> writes;  // tab column, text
    std::string kept;                                 // on page 1 at column 21, if any
    std::string moved;
    int column;
  };
  const Case cases[] = {
      {{{1, "Anna"}, {90, "Andersson"}}, "", "Andersson", 86},
      {{{21, kWords + " Lind"}}, kWords, "Lind", 21},  // 79 characters from column 21 of 95
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moved);
    ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
    PrintEnsureRoom("Lista", 62);  // the page holds 62 lines above its foot
    ASSERT_EQ(PrintState().page, 1);
    for (const auto& [column, text] : c.writes) {
      PrintTab(column);
      PrintWrite(text);
    }
    EXPECT_EQ(PrintState().page, 2);
    const RecordedJob& job = *surfaces.jobs.back();
    ASSERT_EQ(job.pages.size(), 2u);
    if (!c.kept.empty()) {
      const std::vector<RecordedText>& first = job.pages[0].texts;
      const auto head = std::find_if(first.begin(), first.end(), [&](const RecordedText& t) { return t.text == c.kept; });
      ASSERT_NE(head, first.end());
      EXPECT_EQ(head->x, AtColumn(21));
    }
    const RecordedText& moved = job.pages[1].texts.back();
    EXPECT_EQ(moved.text, c.moved);
    EXPECT_EQ(moved.x, AtColumn(c.column));
    EXPECT_EQ(moved.y, PrintState().position.y);
    EXPECT_GT(moved.y, kTop);  // under the heading
    PrinterExit(true);
  }
}

// A control character (a tab in a name) prints, and is measured, as a blank.
TEST_F(PrintFixture, AControlCharacterPrintsAsABlank) {
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  PrintEnsureRoom("Lista", 1);
  PrintTab(1);
  PrintWrite("tab\there\x01!");
  EXPECT_EQ(surfaces.jobs[0]->pages[0].texts.back().text, "tab here !");
  EXPECT_EQ(PrintState().position.x, AtColumn(11));
  EXPECT_EQ(PrintTextWidth("a\tb"), PrintTextWidth("a b"));
  PrinterExit(true);
}

// ---- Closing pictures -------------------------------------------------------------------

class ClosingPicturesTest : public PrintFixture {
 protected:
  void Activate(int slot, const std::string& file, int per_row) {
    CurPrEnv.Pictures[slot].FileName.assign(file);
    CurPrEnv.Pictures[slot].Active = 1;
    CurPrEnv.Pictures[slot].Size = per_row;
  }
  test::TempDir dir;
};

// Left margin 2008, one column 2953 wide: two pictures a row, 1474 wide.
TEST_F(ClosingPicturesTest, PicturesStandInRowsOnTheFootInsideTheColumn) {
  QImage png(100, 50, QImage::Format_RGB32);
  png.fill(Qt::blue);
  ASSERT_TRUE(png.save(QString::fromStdString(dir.File("bild.png"))));
  test::WriteFile(dir.File("trasig.jpg"), "inte en bild alls");
  Activate(1, dir.File("saknas.png"), 2);
  Activate(2, dir.File("bild.png"), 2);
  Activate(3, dir.File("trasig.jpg"), 2);

  ASSERT_TRUE(PrinterInit("Lista", MakeSetup({8500, 1000, 0, 1000}), owner));
  ASSERT_EQ(PrintState().geometry.left_margin, 2008);
  PrintWriteLn("Rad");
  PrintClosingPictures();
  const int window = CounterLevel();
  EXPECT_EQ(CounterWindow(window)->Line(printline::kStatus1 + 4), "PrBildres3");
  PrinterExit(false);

  const RecordedPage& page = surfaces.jobs[0]->pages[0];
  // The built-in pictures are 240 x 180: 1105 high at 1474 wide; the file's
  // 100 x 50 is 737 high. The third no longer fits left of the second
  // inside the margin, so it starts a row above.
  const std::vector<PrintRect> frames = {
      {3485, 5454, 3485 + 1474, 5454 + 1105},
      {2009, 5822, 2009 + 1474, 5822 + 737},
      {3485, 4347, 3485 + 1474, 4347 + 1105},
  };
  EXPECT_EQ(page.frames, frames);
  ASSERT_EQ(page.images.size(), 3u);
  EXPECT_EQ(page.images[0].width, 240);
  EXPECT_EQ(page.images[1].width, 100);
  EXPECT_EQ(page.images[2].height, 180);
  EXPECT_EQ(page.images[1].rect, (PrintRect{2010, 5823, 2009 + 1473, 5822 + 736}));
  EXPECT_EQ(MsgBuf.str().rfind(W("Kan ej läsa bilden ") + dir.File("trasig.jpg"), 0), 0u) << MsgBuf.str();
}

// Two columns 2130 wide from 591 and 2830; one picture a row, 2128 x 1596.
TEST_F(ClosingPicturesTest, APictureWithoutRoomGoesToAnEmptyColumnOrIsLeftOut) {
  Activate(0, "", 1);
  ASSERT_TRUE(PrinterInit("Lista", MakeSetup({2500, 0, 0, 0}, 2), owner));
  for (int i = 0; i < 125; ++i) {
    PrintEnsureRoom("Lista", 1);
    PrintWriteLn("Rad");
  }
  ASSERT_EQ(PrintState().column, 1);
  PrintClosingPictures();
  PrinterExit(false);
  EXPECT_EQ(surfaces.jobs[0]->pages[0].frames, (std::vector<PrintRect>{{2830, 5310, 2830 + 2128, 5310 + 1596}}));

  ASSERT_TRUE(PrinterInit("Lista", MakeSetup(kMargins), owner));
  for (int i = 0; i < 62; ++i) {
    PrintEnsureRoom("Lista", 1);
    PrintWriteLn("Rad");
  }
  const PictureCursor before = PrintState().picture_cursor;
  PrintClosingPictures();
  EXPECT_EQ(PrintState().picture_cursor.bottom_line, before.bottom_line);
  PrinterExit(false);
  EXPECT_TRUE(surfaces.jobs[1]->pages[0].images.empty());
  EXPECT_EQ(surfaces.jobs[1]->pages.size(), 1u);
}

// ---- The tenth-of-a-millimetre mapping of labels and slips -----------------------------

TEST(RecordingSurfaceTest, TheTenthMillimetreMappingGrowsUpwardsFromThePrintableCorner) {
  RecordingSurfaces surfaces;
  auto surface = surfaces.Open();
  ASSERT_TRUE(surface->Begin({"etiketter", ScriptedPrinters::Printer("Etikettskrivare"), {}}));
  surface->SetMapping(PrintMapping::kTenthMmYUp);
  FontSpec font;
  font.points = 10;
  surface->SelectFont(font);
  TextMetrics m;
  ASSERT_TRUE(surface->Metrics(m));
  EXPECT_EQ(m.height, 35);  // 83 dots at 600 per inch
  EXPECT_EQ(surface->TextWidth("ab"), 35);  // 2 * 41 dots
  surface->Text(254, -508, "ab");  // 25.4 mm right, 50.8 mm down
  surface->Line(0, 0, 100, -100, 2);
  surface->Frame({100, -100, 200, -300});
  surface->End();

  const RecordedPage& page = surfaces.jobs[0]->pages[0];
  ASSERT_EQ(page.texts.size(), 1u);
  EXPECT_EQ(page.texts[0].x, 600);
  EXPECT_EQ(page.texts[0].y, 1200);
  ASSERT_EQ(page.lines.size(), 1u);
  EXPECT_EQ(page.lines[0].x2, 236);
  EXPECT_EQ(page.lines[0].y2, 236);
  EXPECT_EQ(page.lines[0].pen, 5);
  EXPECT_EQ(page.frames, (std::vector<PrintRect>{{236, 236, 472, 709}}));
}

}  // namespace
}  // namespace medl
