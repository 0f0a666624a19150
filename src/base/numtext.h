// Numbers typed into the edits of the dialogs, read the way the dialogs
// read them: a fee of "12.5", a member number of "12", ranking points of
// "-3.75". Texts are Windows-1252.
//
//   double fee = 0;
//   if (int p = ValReal("1a", fee)) ...       // p == 2: the "a" does not fit
//   std::int32_t n = 0;
//   if (!ReadInt32("12", n)) ...              // n == 12
#pragma once

#include <cstdint>
#include <string_view>

namespace medl {

// A decimal number: leading blanks, an optional sign, then digits with at
// most one decimal point "." and at least one digit ("12", "-0.5", ".5",
// "3."). No exponent and nothing after the digits. Answers 0 and sets value
// when the whole text reads; else the position (from 1) of the first
// character that does not fit, which is size + 1 when the text ends before
// a number is complete ("", "-", "."). A digit put at that position always
// reads further (as long as the number stays within the range of a double;
// one beyond it answers size).
int ValReal(std::string_view text, double& value);

// A whole number of the 32-bit range: leading blanks, an optional sign,
// digits and nothing else. False (value unchanged) otherwise.
bool ReadInt32(std::string_view text, std::int32_t& value);

// A decimal number (as ValReal) times 100, rounded with halves to even, as
// the 32-bit integer that stores hundredths. False (value unchanged) when
// the text does not read or the result is outside the 32-bit range.
bool ReadHundredths(std::string_view text, std::int32_t& value);

}  // namespace medl
