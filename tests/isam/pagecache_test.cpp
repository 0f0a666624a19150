// The page buffer pool: least-recently-used order, release and sinking,
// pinned buffers.
#include "isam/engine.h"
#include "isam/pagecache.h"
#include "isamtest.h"

namespace medl::test {
namespace {

using isam::Cache;

class PageCacheTest : public EngineTest {
 protected:
  // A block whose index has `pages` leaf-level pages (and a root).
  FileBlockPtr OpenBlock(const std::string& name, int entries) {
    // Creates a one-key block with 40-byte records and a unique 10-byte key, then writes the
    // records and an index straight into the files before opening the block.
    isam::CreateFileBlock(Block(name), 40, 1, Descr({{10, false}}));
    WriteRecords(Block(name), 40, 1, entries);
    std::vector<Entry> sorted;
    // The texts are fixed width, so their order is numeric order and the list is already sorted,
    // as BuildIndex requires.
    for (int i = 0; i < entries; ++i) sorted.push_back({"K" + std::to_string(100000 + i), i + 1});
    BuildIndex(Block(name), 1, sorted);
    FileBlockPtr b = nullptr;
    isam::OpenFileBlock(b, Block(name), false, false, true, false);
    EXPECT_TRUE(IsamOK);
    return b;
  }
};

TEST_F(PageCacheTest, HeadHitTurnsTheRingAndKeepsThePage) {
  Start(8);
  // With 1240 entries, p = 1303/63 = 20 leaves are written first as pages 1..20 (one of 62 items,
  // nineteen of 61), and then the root as page 21.
  FileBlockPtr b = OpenBlock("a", 20 * 62);  // pages 1..20 and more
  for (int p = 1; p <= 8; ++p) ASSERT_NE(Cache().Fetch(*b, 1, p), nullptr);
  ASSERT_EQ(Cache().head()->page, 1);  // least recently used
  // A hit on the head buffer moves it to the recent end, which makes page 2 the new head.
  Cache().Fetch(*b, 1, 1);
  EXPECT_EQ(Cache().head()->page, 2);
  Cache().Fetch(*b, 1, 9);  // evicts page 2, not page 1
  EXPECT_NE(Cache().Lookup(*b, 1, 1), nullptr);
  EXPECT_EQ(Cache().Lookup(*b, 1, 2), nullptr);
  // A hit in the middle of the ring moves that buffer to the recent end.
  Cache().Fetch(*b, 1, 5);
  // With 5 moved to the recent end, the oldest buffers hold pages 3 and 4, and fetching pages 10
  // and 11 takes those two.
  Cache().Fetch(*b, 1, 10);
  Cache().Fetch(*b, 1, 11);
  EXPECT_NE(Cache().Lookup(*b, 1, 5), nullptr);
  EXPECT_EQ(Cache().Lookup(*b, 1, 3), nullptr);
  EXPECT_EQ(Cache().Lookup(*b, 1, 4), nullptr);
}

TEST_F(PageCacheTest, ReleasedBuffersAreReusedFirst) {
  Start(8);
  FileBlockPtr a = OpenBlock("a", 20 * 62);
  FileBlockPtr b = OpenBlock("b", 20 * 62);
  for (int p = 1; p <= 4; ++p) Cache().Fetch(*a, 1, p);
  for (int p = 1; p <= 4; ++p) Cache().Fetch(*b, 1, p);
  // Flushing with release frees a's four buffers, so b's pages 5..8 take them instead of evicting
  // b's pages 1..4.
  ASSERT_TRUE(Cache().FlushBlock(*a, true));
  for (int p = 5; p <= 8; ++p) Cache().Fetch(*b, 1, p);
  for (int p = 1; p <= 8; ++p) EXPECT_NE(Cache().Lookup(*b, 1, p), nullptr) << p;
}

TEST_F(PageCacheTest, PinnedBuffersAreNotTaken) {
  Start(8);
  FileBlockPtr b = OpenBlock("a", 20 * 62);
  std::vector<std::unique_ptr<isam::PagePin>> pins;
  // Seven pins leave one buffer free, and pages 8..15 pass through it in turn without touching the
  // pinned pages.
  for (int p = 1; p <= 7; ++p) pins.push_back(std::make_unique<isam::PagePin>(Cache().Fetch(*b, 1, p)));
  for (int p = 8; p <= 15; ++p) ASSERT_NE(Cache().Fetch(*b, 1, p), nullptr);
  for (int p = 1; p <= 7; ++p) EXPECT_NE(Cache().Lookup(*b, 1, p), nullptr);
  // With page 15 pinned as well, no buffer can be taken, so the next fetch returns null and sets
  // the error status.
  pins.push_back(std::make_unique<isam::PagePin>(Cache().Lookup(*b, 1, 15)));
  IsamResetStatus();
  EXPECT_EQ(Cache().Fetch(*b, 1, 16), nullptr);
  EXPECT_FALSE(IsamOK);
}

TEST_F(PageCacheTest, EightBuffersServeTwoDeepIndexes) {
  Start(8);
  // For 5000 entries, Pack makes 80 leaves and lifts 79 separators. Those fill 2 middle pages of
  // 39, under a root holding one entry.
  FileBlockPtr a = OpenBlock("a", 5000);  // three levels
  FileBlockPtr b = OpenBlock("b", 5000);
  // Lookups alternate between the two blocks on every 37th key, so each three-page descent
  // competes with the other tree's pages for the same eight buffers.
  for (int i = 0; i < 5000; i += 37) {
    for (FileBlockPtr blk : {a, b}) {
      std::int32_t ref = 0;
      isam::FindKey(blk, 1, ref, IsamKeyStr("K" + std::to_string(100000 + i)));
      ASSERT_TRUE(IsamOK) << i;
      EXPECT_EQ(ref, i + 1);
    }
  }
}

}  // namespace
}  // namespace medl::test
