/*
 * Tests the text-to-number readers. ValReal answers 0 when the whole text is a real number and
 * otherwise the 1-based position of the first character that does not fit. ReadInt32 and
 * ReadHundredths answer true or false and accept only values a 32-bit integer can hold. Each case
 * first seeds the output with a marker (-99 or 5), so the test can see that a failed read leaves
 * it untouched.
 */
#include "base/numtext.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace medl {
namespace {

// Positions count from 1. A text that is empty, only blanks, only a sign or only a point fails one
// past its end: "" answers 1 and "-" answers 2. Exponents and commas are refused, so "1e5" fails
// at its 'e', position 2.
TEST(NumText, ValRealAnswersThePositionOfTheFirstCharacterThatDoesNotFit) {
  struct Case {
    const char* text;
    int position;
    double value;
  } cases[] = {
      {"12.5", 0, 12.5},  {"  7", 0, 7},      {"-0.25", 0, -0.25}, {"+3", 0, 3},  {".5", 0, 0.5},
      {"3.", 0, 3},       {"1a", 2, 0},       {"12,5", 3, 0},      {"1.2.3", 4, 0}, {"1e5", 2, 0},
      {"12 ", 3, 0},      {"--1", 2, 0},      {"", 1, 0},          {"-", 2, 0},   {".", 2, 0},
      {"   ", 4, 0},      {"+.", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -99;
    EXPECT_EQ(ValReal(c.text, value), c.position);
    EXPECT_EQ(value, c.position == 0 ? c.value : -99);  // a failure leaves the value
  }
}

TEST(NumText, ADigitAtTheFailingPositionAlwaysReadsFurther) {
  for (std::string text : {"", "-", ".", "1a", "1.2.3", "ab", "-x.y", " +"}) {
    SCOPED_TRACE(text);
    double value = 0;
    int previous = 0;
    // Each failure must come later than the one before. A '0' is put at the failing position, or
    // appended when that position is past the end, until the text reads. For example "-" fails at
    // 2 and becomes "-0", and "1.2.3" fails at 4 and becomes "1.203".
    for (int p; (p = ValReal(text, value)) != 0;) {
      ASSERT_GT(p, previous);
      previous = p;
      if (p > static_cast<int>(text.size())) text += '0';
      else text[static_cast<std::size_t>(p - 1)] = '0';
    }
  }
}

TEST(NumText, ReadInt32TakesOnlyWholeNumbersOfThe32BitRange) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"12", true, 12},           {" -7", true, -7},          {"+0042", true, 42},
      {"2147483647", true, 2147483647}, {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
      {"2147483648", false, 0},   {"-2147483649", false, 0},  {"99999999999999999999", false, 0},
      {"", false, 0},             {"-", false, 0},            {"12a", false, 0},
      {"1.0", false, 0},          {"12 ", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = 5;
    EXPECT_EQ(ReadInt32(c.text, value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 5);
  }
}

// Halves go to the even hundredth: 0.125 is 12.5 hundredths and gives 12, while 0.135 is 13.5 and
// gives 14. 21474836.47 is the largest accepted value because 2147483647 hundredths is the int32
// maximum.
TEST(NumText, HundredthsRoundHalvesToEvenAndRefuseWhatA32BitFieldCannotHold) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"12.5", true, 1250},       {"0.125", true, 12},          {"0.135", true, 14},
      {"0.29", true, 29},         {"-3.75", true, -375},        {"21474836.47", true, 2147483647},
      {"21474836.48", false, 0},  {"-21474836.49", false, 0},   {"99999999", false, 0},
      {"12,5", false, 0},         {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = 5;
    EXPECT_EQ(ReadHundredths(c.text, value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 5);
  }
}

}  // namespace
}  // namespace medl
