/*
 * Exercises a stack of sort levels used in the order SortInit, SortAdd, SortRun, then SortGet
 * until a zeroed item, then SortDone. Each item pairs an int32 reference with a text key, and keys
 * come back in unsigned byte order. A refused SortInit still counts as an open level that takes no
 * items and must be closed by its own SortDone. The tests cover the item and level limits, the
 * refusal boxes, a memory shortage and key truncation.
 */
#include "base/esort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/codepage.h"
#include "base/services.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

class SortTest : public test::ProcessTest {
 protected:
  void TearDown() override { ResetProcessState(); }

  // Everything the innermost level hands back, up to the first zeroed item.
  std::vector<SortItem> Drain() {
    std::vector<SortItem> out;
    for (;;) {
      SortItem item;
      // Prefilled with 0xAA so that a SortGet that wrote nothing could never pass for the zeroed
      // end item.
      item.fill(0xAA);
      SortGet(item);
      // The end is a value-initialized item, reference 0 and empty key; a real item equal to it
      // would also end the drain.
      if (item == SortItem{}) break;
      out.push_back(item);
    }
    return out;
  }

  ScopedTestServices services;
};

TEST_F(SortTest, KeysComeBackInUnsignedByteOrderWithPrefixesFirst) {
  // Bytes compare unsigned: "A" 0x41 < "B" 0x42 < "a" 0x61 < "b" < 0xE5, and "a" comes before its
  // extensions "ab" and "abc". A signed compare would put 0xE5 first.
  const std::vector<std::string> keys = {"b", "B", "a", "ab", "\xE5", "A", "abc"};
  ASSERT_TRUE(SortInit(static_cast<std::int32_t>(keys.size())));
  for (std::size_t i = 0; i < keys.size(); ++i) SortAdd(MakeSortItem(static_cast<std::int32_t>(i + 1), keys[i]));
  SortRun();
  std::vector<std::string> got;
  std::vector<std::int32_t> refs;
  for (const SortItem& item : Drain()) {
    got.push_back(SortItemKey(item));
    refs.push_back(SortItemRef(item));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"A", "B", "a", "ab", "abc", "b", "\xE5"}));
  // References are 1-based positions in keys: "A" was added sixth, so 6 leads.
  EXPECT_EQ(refs, (std::vector<std::int32_t>{6, 2, 3, 4, 7, 1, 5}));
  SortItem after;
  // Prefilled with 0x55 to show that reading past the end writes the zeroed item again rather than
  // leaving the buffer as it was.
  after.fill(0x55);
  SortGet(after);
  EXPECT_EQ(after, SortItem{});  // reference 0, empty key
  SortDone();
  EXPECT_EQ(SortLevel(), 0);
}

TEST_F(SortTest, AFullLevelSortsLikeAReferenceSortAndKeepsTheWindowAlive) {
  std::mt19937 rng(7);
  std::vector<SortItem> items;
  // Keys of 0 to 43 letters from a to d, so equal keys abound; only the key sequence is compared
  // with std::sort, since no order is checked among equal keys.
  for (std::int32_t i = 0; i < kSortMaxItems; ++i) {
    std::string key(rng() % 44, ' ');
    for (char& c : key) c = static_cast<char>('a' + rng() % 4);  // many equal keys
    items.push_back(MakeSortItem(i, key));
  }
  ASSERT_TRUE(SortInit(kSortMaxItems));
  for (const auto& item : items) SortAdd(item);
  // One add past kSortMaxItems; the size check below shows it was dropped.
  SortAdd(MakeSortItem(-1, "beyond the maximum"));
  SortRun();
  auto sorted = Drain();
  ASSERT_EQ(sorted.size(), items.size());
  std::vector<std::string> expected_keys, got_keys;
  for (const auto& i : items) expected_keys.push_back(SortItemKey(i));
  std::sort(expected_keys.begin(), expected_keys.end());
  std::vector<std::int32_t> refs;
  for (const auto& i : sorted) {
    got_keys.push_back(SortItemKey(i));
    refs.push_back(SortItemRef(i));
    // Each reference still points at the item it was added with, so keys and references moved
    // together.
    EXPECT_EQ(SortItemKey(i), SortItemKey(items[static_cast<std::size_t>(SortItemRef(i))]));
  }
  EXPECT_EQ(got_keys, expected_keys);
  std::sort(refs.begin(), refs.end());
  EXPECT_EQ(refs.front(), 0);
  EXPECT_EQ(refs.back(), kSortMaxItems - 1);
  EXPECT_EQ(std::adjacent_find(refs.begin(), refs.end()), refs.end());  // each item once
  // Sorting a full level is expected to report more than 100 events through the test services.
  EXPECT_GT(services.events.count, 100);
  SortDone();
}

TEST_F(SortTest, TooManyItemsIsRefusedAndTheLevelTakesNothing) {
  // 8193 is one past the maximum the box names; the refused level still raises SortLevel to 1 and
  // ignores every add.
  EXPECT_FALSE(SortInit(8193));
  ASSERT_EQ(services.boxes.shown.size(), 1u);
  EXPECT_EQ(services.boxes.shown[0].text, W("Antal element för stort! Max: 8192"));
  EXPECT_EQ(SortLevel(), 1);
  for (int i = 0; i < 9000; ++i) SortAdd(MakeSortItem(i, "x"));  // no room: ignored
  SortRun();
  EXPECT_TRUE(Drain().empty());
  SortDone();
  EXPECT_EQ(SortLevel(), 0);

  ASSERT_TRUE(SortInit(2));
  SortAdd(MakeSortItem(1, "c"));
  SortAdd(MakeSortItem(2, "b"));
  // The level holds only its first two items, so "a" is dropped and "b" sorts before "c".
  SortAdd(MakeSortItem(3, "a"));  // beyond the maximum of 2
  SortRun();
  auto got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(SortItemKey(got[0]), "b");
  SortDone();
}

TEST_F(SortTest, ASixthLevelIsRefusedAndItsSortDoneKeepsTheFifth) {
  // Five levels, each holding one item whose reference is its level number.
  for (int level = 1; level <= kSortLevels; ++level) {
    ASSERT_TRUE(SortInit(10));
    SortAdd(MakeSortItem(level, "level"));
  }
  EXPECT_FALSE(SortInit(10));
  ASSERT_EQ(services.boxes.shown.size(), 1u);
  EXPECT_EQ(services.boxes.shown[0].text, W("För många olika sorteringar pågående under samma tid. Max: 5"));
  SortAdd(MakeSortItem(99, "lost"));  // the refused level takes nothing
  SortDone();                         // closes the refused level only
  EXPECT_EQ(SortLevel(), kSortLevels);
  SortAdd(MakeSortItem(55, "fifth"));
  SortRun();
  // "fifth" sorts before "level", so the fifth level returns 55 ahead of the 5 it already held.
  auto fifth = Drain();
  ASSERT_EQ(fifth.size(), 2u);
  EXPECT_EQ(SortItemRef(fifth[0]), 55);
  EXPECT_EQ(SortItemRef(fifth[1]), 5);
  // Closing from the top shows that each lower level kept its own single item, untouched by the
  // levels above it.
  for (int level = kSortLevels; level >= 1; --level) {
    if (level < kSortLevels) {
      SortRun();
      auto got = Drain();
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(SortItemRef(got[0]), level);
    }
    SortDone();
  }
  EXPECT_EQ(SortLevel(), 0);
  SortDone();  // nothing open
  EXPECT_EQ(SortLevel(), 0);
}

TEST_F(SortTest, TooLittleMemoryIsRefusedAndStillPaired) {
  services.memory.virt = 100000;  // room for the pointers, not for 8,192 items
  EXPECT_FALSE(SortInit(kSortMaxItems));
  ASSERT_EQ(services.boxes.shown.size(), 1u);
  EXPECT_EQ(services.boxes.shown[0].text, W("Minnet räcker inte för sortering"));
  SortAdd(MakeSortItem(1, "x"));
  SortRun();
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(SortLevel(), 1);
  SortDone();
  EXPECT_EQ(SortLevel(), 0);
}

TEST_F(SortTest, OneItemAndLongKeys) {
  ASSERT_TRUE(SortInit(1));
  // A 60-character key comes back cut to kSortKeyMax characters, with its reference kept.
  SortAdd(MakeSortItem(42, std::string(60, 'k')));
  SortRun();
  auto got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(SortItemRef(got[0]), 42);
  EXPECT_EQ(SortItemKey(got[0]), std::string(kSortKeyMax, 'k'));
  SortDone();
}

}  // namespace
}  // namespace medl
