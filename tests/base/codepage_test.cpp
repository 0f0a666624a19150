/*
 * Checks the conversions between Windows-1252 and UTF-8: each of the 256 bytes survives a round
 * trip, the range 0x80–0x9F maps to its own code points rather than to Latin-1, the W literal
 * helper turns UTF-8 source text into Windows-1252 with "?" where no byte exists, and the edge
 * encoder writes plain substitutes instead of twelve listed bytes.
 */
#include "base/codepage.h"

#include <gtest/gtest.h>

namespace medl {
namespace {

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252Exact(Cp1252ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(CodePage, HighRangeIsNotLatin1) {
  EXPECT_EQ(Cp1252ToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(Cp1252ToUnicode(0x9F), u'\u0178');
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\u20AC");
  // The five bytes without a Windows-1252 character come back as the code point of the same
  // number.
  for (std::uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(Cp1252ToUnicode(b), b);
}

TEST(CodePage, LiteralsBecomeWindows1252) {
  EXPECT_EQ(W("åäöÅÄÖé"), "\xE5\xE4\xF6\xC5\xC4\xD6\xE9");
  EXPECT_EQ(W("€"), "\x80");
  EXPECT_EQ(W("漢"), "?");
}

TEST(CodePage, EdgeEncoderNeverWritesDosLetterBytes) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"O’Brien", "O'Brien"}, {"‘a’", "'a'"},       {"”x„", "\"x\""}, {"‚", ","},
      {"Šš", "\x8As"},        {"Žž", "Z\x9E"},     {"†", "+"},       {"™", "TM"},
      {"\u0081\u008F\u0090", "???"}, {"“ok”", "\x93ok\""}, {"Åsa", "\xC5sa"},
  };
  // Each case pairs UTF-8 input with the expected bytes; a character that would land on one of the
  // twelve bytes comes out as a plain substitute instead.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
  // Whatever comes in, none of the twelve bytes comes out.
  std::string all;
  for (int b = 0; b < 256; ++b) all += Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
  for (char c : Utf8ToCp1252(all)) {
    auto b = static_cast<std::uint8_t>(c);
    for (std::uint8_t dos : {0x8F, 0x8E, 0x99, 0x86, 0x84, 0x94, 0x90, 0x82, 0x9A, 0x81, 0x92, 0x91})
      EXPECT_NE(b, dos);
  }
}

TEST(CodePage, InvalidUtf8IsReadAsWindows1252) {
  // Bytes that are not valid UTF-8 pass through unchanged, including a lone lead byte at the end
  // of the input.
  EXPECT_EQ(Utf8ToCp1252Exact("a\xE5" "b"), "a\xE5" "b");
  EXPECT_EQ(Utf8ToCp1252Exact("\xC3"), "\xC3");
}

}  // namespace
}  // namespace medl
