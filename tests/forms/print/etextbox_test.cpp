#include "forms/print/etextbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace medl {
namespace {

// Every byte 10 wide; lines 20 high with an external leading of 3.
const TextWidthFn kWidth = [](std::string_view t) { return static_cast<int>(t.size()) * 10; };
const TextMetrics kMetrics{20, 16, 4, 3, 10};
const PrintRect kBox{100, -50, 200, -150};  // 100 wide, 100 high, y up

std::vector<std::string> Texts(const TextBoxLayout& l) {
  std::vector<std::string> texts;
  for (const TextBoxLine& line : l.lines) texts.push_back(line.text);
  return texts;
}

TEST(TextBoxTest, LinesBreakAtCrLfAndCrAndLfAloneAndAFinalBreakStartsNoLine) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(TextLines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(TextLines("a\r\n"), (V{"a"}));
  EXPECT_EQ(TextLines("a\r\n\r\n"), (V{"a", ""}));
  EXPECT_EQ(TextLines("\n\nx"), (V{"", "", "x"}));
  EXPECT_EQ(TextLines(""), V{});
}

TEST(TextBoxTest, WrapsOnlyAtBlanksAndAWordWiderThanTheBoxStandsWhole) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
    int right;  // of the extent
  } cases[] = {
      {"aaa bbb ccc", {"aaa bbb", "ccc"}, 170},   // "aaa bbb ccc" would be 110 wide
      {"aaaaa bbbb", {"aaaaa bbbb"}, 200},         // exactly the box
      {"abcdefghijkl x", {"abcdefghijkl", "x"}, 220},  // no break inside a word
      {"aa   bbbbbbbb", {"aa", "bbbbbbbb"}, 180},   // the blanks at a break go
      {"  aa bb", {"  aa bb"}, 170},               // leading blanks stay
      {"aa\r\nbb cc dd ee", {"aa", "bb cc dd", "ee"}, 180},
  };
  for (const auto& c : cases) {
    const TextBoxLayout l = LayOutTextBox(c.text, kBox, kMetrics, kWidth, {.word_wrap = true});
    EXPECT_EQ(Texts(l), c.lines) << c.text;
    EXPECT_EQ(l.extent.right, c.right) << c.text;
  }
  // Without word wrap only the text's own breaks count.
  const TextBoxLayout plain = LayOutTextBox("aaa bbb ccc\rd", kBox, kMetrics, kWidth, {});
  EXPECT_EQ(Texts(plain), (std::vector<std::string>{"aaa bbb ccc", "d"}));
  EXPECT_EQ(plain.extent.right, 210);
}

TEST(TextBoxTest, LinesStandDownFromTheTopByTheHeightAndTheExternalLeadingWhenAsked) {
  const TextBoxLayout tight = LayOutTextBox("a\r\nbb\r\nc", kBox, kMetrics, kWidth, {});
  EXPECT_EQ(tight.lines[0], (TextBoxLine{100, -50, "a"}));
  EXPECT_EQ(tight.lines[2], (TextBoxLine{100, -90, "c"}));
  EXPECT_EQ(tight.extent, (PrintRect{100, -50, 120, -110}));

  const TextBoxLayout spaced = LayOutTextBox("a\r\nbb\r\nc", kBox, kMetrics, kWidth, {.external_leading = true});
  EXPECT_EQ(spaced.lines[2].y, -50 - 2 * 23);
  EXPECT_EQ(spaced.extent.bottom, -50 - 3 * 23);
}

TEST(TextBoxTest, RightAlignedLinesEndAtTheBoxRightEdge) {
  const TextBoxLayout l = LayOutTextBox("150\n7", kBox, kMetrics, kWidth, {.right_aligned = true});
  EXPECT_EQ(l.lines[0].x, 170);
  EXPECT_EQ(l.lines[1].x, 190);
  EXPECT_EQ(l.extent.right, 130);  // the extent is measured from the left edge
}

TEST(TextBoxTest, AnEmptyTextHasNoLinesAndNoHeight) {
  const TextBoxLayout l = LayOutTextBox("", kBox, kMetrics, kWidth, {.word_wrap = true});
  EXPECT_TRUE(l.lines.empty());
  EXPECT_EQ(l.extent, (PrintRect{100, -50, 100, -50}));
}

}  // namespace
}  // namespace medl
