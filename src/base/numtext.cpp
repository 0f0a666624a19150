/*
 * Reads numbers typed into dialog edits. ValReal first scans the text by hand to find the first
 * character that does not fit, and only then converts it with std::from_chars. ReadInt32 adds up
 * digits in 64 bits to catch overflow. ReadHundredths reads with ValReal and scales by 100.
 */
#include "base/numtext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace medl {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the number's sign or first digit stands (after leading blanks).
std::size_t NumberStart(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

}  // namespace

int ValReal(std::string_view text, double& value) {
  std::size_t i = NumberStart(text);
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) digits = true;
    else if (text[i] == '.' && !point) point = true;
    else return static_cast<int>(i) + 1;
  }
  // Texts with no digit at all, such as "", "-" or ".", answer size + 1.
  if (!digits) return static_cast<int>(text.size()) + 1;
  // from_chars knows no "+" and needs a digit before a point at the end.
  std::string number(text.substr(start));
  // number is not empty here because a digit was seen, so number[0] and back() are valid: "+3."
  // becomes "3".
  if (number[0] == '+') number.erase(0, 1);
  if (number.back() == '.') number.pop_back();
  double read = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), read);
  // Reached when from_chars fails, for example on a digit string beyond the range of a double.
  if (ec != std::errc() || end != number.data() + number.size()) return static_cast<int>(text.size());
  value = read;
  return 0;
}

bool ReadInt32(std::string_view text, std::int32_t& value) {
  std::size_t i = NumberStart(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Up to 2^31 is let through so that "-2147483648" reads, and stopping this early keeps the
    // 64-bit sum from overflowing.
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  // A positive 2147483648 passed the loop and is refused here.
  if (signed_value > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(signed_value);
  return true;
}

bool ReadHundredths(std::string_view text, std::int32_t& value) {
  double read = 0;
  if (ValReal(text, read) != 0) return false;
  // In the default rounding mode halves go to even: "0.125" gives 12.5, which becomes 12.
  const double hundredths = std::nearbyint(read * 100);
  // The range is checked before the cast, because converting an out-of-range double to int32 is
  // undefined behaviour.
  if (!(hundredths >= std::numeric_limits<std::int32_t>::min() &&
        hundredths <= std::numeric_limits<std::int32_t>::max()))
    return false;
  value = static_cast<std::int32_t>(hundredths);
  return true;
}

}  // namespace medl
