/*
 * Tests the log list, which prints through the recording surfaces of PrintFixture. LstEnsureOpen
 * opens a job only when a line comes, LstWriteLn writes that line and LstClose ends the job. Each
 * page is delivered as a job of its own: the first is titled "logglista", the later ones ".
 * forts...". A page whose end fails is told once in a box and closes the list, so later lines open
 * nothing until LstOpen names a new list.
 */
#include "forms/print/elst.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/codepage.h"

#include "kit/printtest.h"

namespace medl {
namespace {

using test::PrintFixture;

// "Courier New" 10 points at 600 dpi on the recording surface: 83 dots high,
// 41 a character. Lines 83 * 6 div 5 = 99 apart from y = 198; a page of
// 7016 dots is full when y passes 7016 - 198, after 67 lines.
constexpr int kLinesPerPage = 67;

TEST_F(PrintFixture, ALogListOpensOnceWithItsFirstLine) {
  // A line written without LstEnsureOpen opens no job, so the close records nothing.
  LstWriteLn("ingen lista");
  LstClose();
  EXPECT_TRUE(surfaces.jobs.empty());

  // LstEnsureOpen hands back the line it is given; the first call opens the job and the second
  // goes on in it.
  EXPECT_EQ(LstEnsureOpen("rad 1"), "rad 1");
  LstWriteLn("rad 1");
  EXPECT_EQ(LstEnsureOpen("rad 2"), "rad 2");
  LstWriteLn("rad 2");
  LstClose();
  ASSERT_EQ(surfaces.jobs.size(), 1u);
  const RecordedJob& job = *surfaces.jobs[0];
  EXPECT_EQ(job.request.title, "logglista");
  EXPECT_EQ(job.request.printer.device, test::kPrinterName);  // the default printer
  EXPECT_TRUE(job.ended);
  ASSERT_EQ(job.pages.size(), 1u);
  ASSERT_EQ(job.pages[0].texts.size(), 2u);
  const RecordedText& first = job.pages[0].texts[0];
  EXPECT_EQ(first.font.name, "Courier New");
  EXPECT_EQ(first.font.points, 10);
  EXPECT_EQ(first.font.style, fontstyle::kBold);
  // The text starts six Courier characters of 41 dots in from the left.
  EXPECT_EQ(first.x, 6 * 41);
  EXPECT_EQ(first.y, 198);
  EXPECT_EQ(job.pages[0].texts[1].y, 198 + 99);
  EXPECT_FALSE(LstIsOpen());
}

class LogListPagesTest : public PrintFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LogListPagesTest, EveryPageIsAJobOfItsOwnAndNoneIsEmpty) {
  const int lines = GetParam();
  for (int i = 1; i <= lines; ++i) LstWriteLn(LstEnsureOpen("rad " + std::to_string(i)));
  LstClose();

  // The division rounds up: 68 lines give (68 + 66) / 67 = 2 jobs, the second holding one line.
  const std::size_t jobs = static_cast<std::size_t>((lines + kLinesPerPage - 1) / kLinesPerPage);
  ASSERT_EQ(surfaces.jobs.size(), jobs);
  int next = 1;
  for (std::size_t j = 0; j < jobs; ++j) {
    const RecordedJob& job = *surfaces.jobs[j];
    EXPECT_EQ(job.request.title, j == 0 ? "logglista" : ". forts...");
    EXPECT_TRUE(job.ended);
    ASSERT_EQ(job.pages.size(), 1u);
    const auto& texts = job.pages[0].texts;
    // Each job holds a full page, except the last, which holds what remains.
    EXPECT_EQ(static_cast<int>(texts.size()), std::min(kLinesPerPage, lines - next + 1));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, "rad " + std::to_string(next++));
      // y starts again at 198 on each job's page.
      EXPECT_EQ(texts[i].y, 198 + 99 * static_cast<int>(i));
    }
  }
  EXPECT_EQ(next, lines + 1);
}

// Exactly one and two pages, and one line past each, so that both sides of each page break are
// tested.
INSTANTIATE_TEST_SUITE_P(Lines, LogListPagesTest, ::testing::Values(67, 68, 134, 135));

// A page that cannot be delivered is told once and ends the list: no page
// follows it, and the log's later lines open none, until a list is opened
// anew by name.
class LogListFailureTest : public PrintFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LogListFailureTest, APageThatCannotBeDeliveredEndsTheListAndIsToldOnce) {
  const int failing_page = GetParam();
  // Ends fail from job number failing_page on: with 1 the first page fails, with 2 the second.
  surfaces.failing_ends_from = failing_page;
  surfaces.end_failure = {"/pdf/utskrift-0002.pdf", W("disken är full")};
  for (int i = 1; i <= 3 * kLinesPerPage; ++i) LstWriteLn(LstEnsureOpen("rad " + std::to_string(i)));
  // The failure has already closed the list, so nothing is left for LstClose to end.
  EXPECT_TRUE(LstClose()) << "nothing is open to close";

  // No job follows the failing one, although three pages of lines were written.
  ASSERT_EQ(surfaces.jobs.size(), static_cast<std::size_t>(failing_page));
  for (int j = 0; j + 1 < failing_page; ++j) EXPECT_TRUE(surfaces.jobs[j]->ended);
  EXPECT_TRUE(surfaces.jobs.back()->end_failed);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{W("Kan ej skriva utskriften (disken är full: \"/pdf/utskrift-0002.pdf\")")}));
  EXPECT_EQ(services.boxes.shown[0].caption, "info");
  EXPECT_FALSE(LstIsOpen());

  // The failure is cleared so that the newly named list can deliver.
  surfaces.failing_ends_from = 0;
  LstOpen("importlogg");
  LstWriteLn("ny lista");
  EXPECT_TRUE(LstClose());
  ASSERT_EQ(surfaces.jobs.size(), static_cast<std::size_t>(failing_page + 1));
  EXPECT_EQ(surfaces.jobs.back()->request.title, "importlogg");
  EXPECT_TRUE(surfaces.jobs.back()->ended);
  // The new list adds no box of its own.
  EXPECT_EQ(Boxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pages, LogListFailureTest, ::testing::Values(1, 2));

// The last page fails at the close itself.
TEST_F(PrintFixture, ALogListWhoseLastPageCannotBeDeliveredSaysSoAtItsClose) {
  // The first page's end fails, and it is LstClose that ends that page.
  surfaces.failing_ends_from = 1;
  LstWriteLn(LstEnsureOpen("rad 1"));
  EXPECT_FALSE(LstClose());
  EXPECT_EQ(Boxes().size(), 1u);
  // After the failure LstEnsureOpen still hands back its line but opens no job.
  EXPECT_EQ(LstEnsureOpen("rad 2"), "rad 2");
  LstWriteLn("rad 2");
  EXPECT_FALSE(LstIsOpen());
  EXPECT_EQ(surfaces.jobs.size(), 1u);
}

}  // namespace
}  // namespace medl
