/*
 * Tests the global memory block calls against the test services. A block is expected to come back
 * fixed and zero-filled, with the size that was asked for, and to be freed once. Every call made
 * with a bad handle, and every allocation that fails, is expected to show a box that names the
 * call and the caller's label.
 */
#include "base/ememory.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/services.h"
#include "kit/testservices.h"

namespace medl {
namespace {

TEST(GlobalMemory, BlockIsFixedZeroedAndFreedOnce) {
  ScopedTestServices services;
  GlobBlock b = GlobAlloc("test", 300);
  ASSERT_TRUE(b.valid());
  EXPECT_EQ(GlobSize("test", b), 300u);
  EXPECT_EQ(GlobFlags("test", b), 0);
  std::uint8_t* p = GlobLock("test", b);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[299], 0);
  EXPECT_FALSE(GlobUnlock("test", b));  // a fixed block is never locked
  GlobFree("test", b);
  // GlobFree clears the caller's handle, and that is what makes the calls below see an invalid
  // block.
  EXPECT_FALSE(b.valid());
  EXPECT_TRUE(services.boxes.shown.empty());

  // An invalid handle is reported by the flags check and by the call itself.
  GlobFree("Setdefdevmode", b);
  ASSERT_EQ(services.boxes.shown.size(), 2u);
  EXPECT_EQ(services.boxes.shown[0].text, "   9 globalflags error Setdefdevmode");
  EXPECT_EQ(services.boxes.shown[1].text, "   9 globalfree error Setdefdevmode");
  EXPECT_EQ(GlobLock("x", b), nullptr);
  EXPECT_EQ(services.boxes.shown.back().text, "   9 globallock error x");
  EXPECT_EQ(GlobSize("x", b), 0u);
  EXPECT_EQ(services.boxes.shown.back().text, "   9 globalsize error x");
}

TEST(GlobalMemory, AllocationThatCannotBeHadIsReported) {
  ScopedTestServices services;
  // A quarter of the address space cannot be had, so the block stays invalid and only one box is
  // shown.
  GlobBlock b = GlobAlloc("getdefdevmode", SIZE_MAX / 4);
  EXPECT_FALSE(b.valid());
  ASSERT_EQ(services.boxes.shown.size(), 1u);
  EXPECT_EQ(services.boxes.shown[0].text, "  12 globalalloc error getdefdevmode");
}

}  // namespace
}  // namespace medl
