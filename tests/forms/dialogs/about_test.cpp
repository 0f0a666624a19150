// The two about boxes: their texts, the memory summary, and the maker's box
// with its links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "forms/dialogs/about32.h"
#include "forms/dialogs/aboutx32.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

// One megabyte in bytes; the MemoryTotals fields count bytes.
constexpr std::int64_t kMb = 1 << 20;

// The used share is 100 minus the available share: swap 1536 of 2048 leaves 25 % used, and virtual
// 1024 of 4096 leaves 75 %. The pagefile and left numbers are padded to two places, so a wider one
// such as 2047 just runs on.
TEST(MemorySummary, ShowsLoadTotalsSharesAndWhatWasLeft) {
  MemoryTotals t;
  t.load_percent = 37;
  t.total_phys = 16384 * kMb + 5;  // whole MB only
  t.total_swap = 2048 * kMb;
  t.avail_swap = 1536 * kMb;  // 25 % used
  t.total_virtual = 4096 * kMb;
  t.avail_virtual = 1024 * kMb;  // 75 % used
  // 1.5 MB left in the system comes out as 2mb. The five odd bytes of physical memory do not show.
  EXPECT_EQ(MemorySummary(t, 3 * kMb / 2, 2047 * kMb),
            "system 37% av totalt 16384mb\r\n"
            "pagefile 25% av totalt 2048mb\r\n"
            "virtual 75% av totalt 4096mb\r\n"
            "systemleft  2mb\r\n"
            "totalleft 2047mb");
}

TEST(MemorySummary, NothingKnownShowsZeroes) {
  // No swap, and no memory check made yet in the run.
  EXPECT_EQ(MemorySummary(MemoryTotals{}, 0, 0),
            "system 0% av totalt 0mb\r\npagefile  0% av totalt 0mb\r\nvirtual  0% av totalt 0mb\r\n"
            "systemleft  0mb\r\ntotalleft  0mb");
}

// Runs against the real machine, so it checks only bounds and the order between fields, not the
// values.
TEST(SystemMemory, TotalsAgreeWithThemselves) {
  const MemoryTotals t = SystemMemoryStatus().Totals();
  EXPECT_GT(t.total_phys, 0);
  EXPECT_GE(t.load_percent, 0);
  EXPECT_LE(t.load_percent, 100);
  EXPECT_LE(t.avail_swap, t.total_swap);
  EXPECT_GT(t.total_virtual, 0);
  EXPECT_LE(t.avail_virtual, t.total_virtual);
}

// SetUp sets the app name and title the about box shows, and TearDown empties them again.
// ScopedTestServices puts fakes in place for the memory, beep, URL and cursor services used below.
class AboutBoxTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    AppName = "KalpEx64";
    AppTitle = "medlemsvorp w64";
  }
  void TearDown() override {
    AppName.clear();
    AppTitle.clear();
  }
  ScopedTestServices services_;
};

TEST_F(AboutBoxTest, TheAboutBoxNamesTheProgramAndSummarisesTheMemory) {
  // Fields in order: load 12 %, 8192 MB physical, no swap, then 1024 MB virtual with 512 MB
  // available, which gives 50 % used.
  services_.memory.totals = MemoryTotals{12, 8192 * kMb, 0, 0, 1024 * kMb, 512 * kMb};
  // The script runs while the box is showing modally, and it ends the box with OK.
  ScopedViewScript<TAboutBox> user([](TAboutBox& box) {
    EXPECT_EQ(box.Caption(), "medlemsvorp w64");
    EXPECT_EQ(box.ProductName(), "KalpEx64");
    EXPECT_EQ(box.Version().rfind("ver ", 0), 0u);
    EXPECT_NE(box.MakerLine().find("2500426"), std::string::npos);
    EXPECT_EQ(box.Comments(),
              "system 12% av totalt 8192mb\r\npagefile  0% av totalt 0mb\r\nvirtual 50% av totalt 1024mb\r\n"
              "systemleft  0mb\r\ntotalleft  0mb");
    box.OKButtonClick();
  });
  TAboutBox box;
  EXPECT_EQ(box.ShowModal(), mr::kOk);
}

TEST_F(AboutBoxTest, TheMakersBoxChoosesThisProgramAndClosesOnAClickAnywhere) {
  ScopedViewScript<TAboutBoxX> user([](TAboutBoxX& box) {
    // Caption and Hint are static and need no box.
    EXPECT_STREQ(TAboutBoxX::Caption(), "v  o  r  p");
    EXPECT_EQ(TAboutBoxX::Hint(), W("klicka nånstans för att återvända"));
    EXPECT_EQ(box.Programs().at(box.ChosenProgram()), W("KalpEx64 medlemsvorp"));
    // The chosen entry in the program list is this program: index 1, whose text starts with
    // AppName.
    EXPECT_EQ(box.ChosenProgram(), 1);
    box.FormClick();
  });
  TAboutBoxX box;
  EXPECT_EQ(box.ShowModal(), mr::kOk);
}

// Links of a maker that has addresses, one of them not set.
std::vector<TAboutBoxX::Link> ClubLinks() {
  // Order matters below: once support's empty target is dropped, index 0 is mail and index 1 is
  // web.
  return {{"mailLabel", "e-post", "mailto:kansli@orion.se?subject=KalpEx64"},
          {"supportLabel", "support", ""},
          {"webLabel", "hemsida", "https://www.orion.se/"},
          {"programsLabel", W("våra program"), "https://www.orion.se/program/"},
          {TAboutBoxX::kShopLabel, W("webbutiken"), "https://www.orion.se/butik/"}};
}

TEST_F(AboutBoxTest, OnlyTheLinksThatAreSetAreInTheBoxAndNoneLeadsToAPlaceholder) {
  // Building the box from links keeps only those with a target, in their given order.
  const TAboutBoxX given(ClubLinks());
  std::vector<std::string> names;
  for (const TAboutBoxX::Link& link : given.Links()) names.push_back(link.name);
  EXPECT_EQ(names, (std::vector<std::string>{"mailLabel", "webLabel", "programsLabel", "shopLabel"}));

  // The maker's own: a link is in the box exactly when its target is set,
  // and every one there can be opened.
  const TAboutBoxX box;
  // MakerLinks is the unfiltered list; the box's Links() holds only the set ones.
  const std::vector<TAboutBoxX::Link> maker = TAboutBoxX::MakerLinks();
  ASSERT_EQ(maker.size(), 5u);
  std::size_t set = 0;
  for (const TAboutBoxX::Link& link : maker) {
    // No caption or target of the maker's own links may contain "example".
    EXPECT_EQ(link.caption.find("example"), std::string::npos) << link.caption;
    EXPECT_EQ(link.target.find("example"), std::string::npos) << link.target;
    if (!link.target.empty()) ++set;
  }
  EXPECT_EQ(box.Links().size(), set);
  for (const TAboutBoxX::Link& link : box.Links()) EXPECT_TRUE(OpenableUrl(link.target)) << link.target;
}

TEST_F(AboutBoxTest, ALinkOpensItsTargetAndOneThatCannotBeOpenedOnlyBeeps) {
  ScopedViewScript<TAboutBoxX> user([&](TAboutBoxX& box) {
    // Five links less the one without a target.
    ASSERT_EQ(box.Links().size(), 4u);
    box.LinkClick(0);
    EXPECT_TRUE(services_.beep.beeps.empty());
    // The fake URL service now reports failure. Clicking the web link then beeps once at 440 Hz
    // for 100 ms and leaves the box open.
    services_.urls.answer = false;
    box.LinkClick(1);
    EXPECT_TRUE(box.Showing());
    ASSERT_EQ(services_.beep.beeps.size(), 1u);
    EXPECT_EQ(services_.beep.beeps[0].frequency_hz, 440);
    EXPECT_EQ(services_.beep.beeps[0].duration_ms, 100);
  });
  TAboutBoxX box(ClubLinks());
  box.ShowModal();
  // Both attempts reach the URL service, the failed one included.
  EXPECT_EQ(services_.urls.opened,
            (std::vector<std::string>{"mailto:kansli@orion.se?subject=KalpEx64", "https://www.orion.se/"}));
}

TEST_F(AboutBoxTest, ALinkUnderTheMouseIsMaroonWithTheHandAndBothComeBack) {
  // Starts from a cursor other than the hand, so that putting it back can be seen.
  services_.cursor.Set(4);
  ScopedViewScript<TAboutBoxX> user([&](TAboutBoxX& box) {
    box.LinkEnter(3);
    EXPECT_EQ(box.Links()[3].colour, colour::kMaroon);
    EXPECT_EQ(services_.cursor.Get(), cursor::kHandPoint);
    box.LinkEnter(3);  // entered again without leaving: the first saved state stays
    box.LinkLeave(3);
    EXPECT_EQ(box.Links()[3].colour, colour::kLink);
    EXPECT_EQ(services_.cursor.Get(), 4);
    // Link 1 is entered and the box closes without leaving it. Its colour and the cursor are
    // checked after ShowModal returns.
    box.LinkEnter(1);
    box.FormClick();  // closing puts the cursor back too
  });
  TAboutBoxX box(ClubLinks());
  box.ShowModal();
  EXPECT_EQ(services_.cursor.Get(), 4);
  EXPECT_EQ(box.Links()[1].colour, colour::kLink);
}

}  // namespace
}  // namespace medl
