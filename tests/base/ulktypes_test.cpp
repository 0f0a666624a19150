#include "base/ulktypes.h"

#include <gtest/gtest.h>

#include "base/coding.h"

namespace medl {
namespace {

TEST(FormScale, ADesignLengthScalesWithItsHalvesToEven) {
  struct Case {
    int scale, x, want;
  } cases[] = {{100, 545, 545}, {150, 3, 4}, {150, 5, 8}, {130, 312, 406}, {250, 1, 2}, {150, -3, -4}};
  for (const auto& c : cases) EXPECT_EQ(ScaledBy(c.scale, c.x), c.want) << c.scale << " " << c.x;
  FormScale = 150;
  EXPECT_EQ(FormScaled(5), 8);
  FormScale = 100;
}

TEST(LStr, CutsAtCapacityAndStoresLengthPlusCapacity) {
  Strng8 s = "H21ELITEXX";
  EXPECT_EQ(s.str(), "H21ELITE");
  EXPECT_TRUE(s == "H21ELITE");
  EXPECT_TRUE(s == std::string("H21ELITE"));
  EXPECT_FALSE(s == Strng8("H21"));
  EXPECT_EQ(Strng8::kStoredSize, 9u);
  std::uint8_t buf[9];
  s.Encode(buf);
  EXPECT_EQ(buf[0], 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf + 1), 8), "H21ELITE");
}

// A length beyond the capacity reads the field's bytes up to its first
// zero: the zeros after a shorter text are no characters of it.
TEST(LStr, DecodeClampsLengthAndKeepsBytes) {
  std::uint8_t buf[4] = {200, 'a', 'b', 'c'};
  auto s = Strng_3::Decode(buf);
  EXPECT_EQ(s.str(), "abc");
  // Beyond the capacity: up to the first zero; within it: the text's own
  // bytes, zeros and all.
  const struct {
    std::uint8_t stored[4];
    std::string reads;
  } kCases[] = {{{255, 'a', 0, 0}, "a"}, {{4, 0, 0, 0}, ""}, {{255, 'a', 0, 'c'}, "a"},
                {{3, 'a', 0, 'c'}, std::string("a\0c", 3)}};
  for (const auto& c : kCases) EXPECT_EQ(Strng_3::Decode(c.stored).str(), c.reads) << int(c.stored[0]);
  std::uint8_t tail[4] = {1, 'x', 'y', 'z'};
  auto t = Strng_3::Decode(tail);
  EXPECT_EQ(t.str(), "x");
  std::uint8_t out[4];
  t.Encode(out);
  EXPECT_EQ(0, std::memcmp(out, tail, 4));
}

TEST(LongPath, NoZeroReadsAs1024Characters) {
  std::uint8_t raw[1025];
  std::memset(raw, 'a', sizeof raw);
  auto p = TLongPathName::Decode(raw);
  EXPECT_EQ(p.str().size(), 1024u);
  std::uint8_t out[1025];
  p.Encode(out);
  EXPECT_EQ(0, std::memcmp(out, raw, sizeof raw));
}

TEST(Coding, LittleEndianAtOddOffsets) {
  std::uint8_t buf[16] = {};
  coding::PutI32(buf + 1, -2);
  EXPECT_EQ(buf[1], 0xFE);
  EXPECT_EQ(buf[4], 0xFF);
  EXPECT_EQ(coding::GetI32(buf + 1), -2);
  coding::PutF64(buf + 7, 12.5);
  EXPECT_EQ(coding::GetF64(buf + 7), 12.5);
  EXPECT_EQ(buf[14], 0x40);  // sign and exponent byte last
  coding::PutU16(buf, 0x1234);
  EXPECT_EQ(buf[0], 0x34);
}

}  // namespace
}  // namespace medl
