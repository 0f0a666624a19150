/*
 * Small shared helpers for Windows-1252 text and numbers. They cover number formatting with sign
 * and fill, parsing, padding and trimming cut to kTextMax, case and Swedish order through byte
 * tables built at compile time, DOS-to-Windows conversion, HTML and XML escaping, and the tag form
 * of free text split into two parts. One SmallState, reached through State(), holds the
 * owner-window and cursor stacks and the lowest memory levels EnoughMem has seen; ResetSmallState
 * returns it to its start. Sound, cursor, the number dialog and memory figures come from the
 * services Beeper, ScreenCursor, NumberDialog and MemoryStatus.
 */
#include "base/esmall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "base/codepage.h"

namespace medl {
namespace {

std::string Cut(std::string s, std::size_t max) {
  if (s.size() > max) s.resize(max);
  return s;
}

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// The digits of a magnitude that has already been rounded to a whole number.
std::string WholeDigits(double rounded) {
  // The largest double needs 309 digits, so the 400-byte buffer holds any finite value; infinities
  // and NaN get words instead.
  if (!std::isfinite(rounded)) return rounded > 0 ? "INF" : "NAN";
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", rounded);
  return buf;
}

// |value| with `decimals` decimals (0 or 2), halves rounded to even.
std::string Magnitude(double value, int decimals) {
  // With 2 decimals the magnitude is scaled to hundredths before rounding, so the point can be put
  // back before the last two digits.
  const double scaled = std::fabs(value) * (decimals == 2 ? 100.0 : 1.0);
  // nearbyint follows the current rounding mode. Under the default, 12.5 with 0 decimals gives 12
  // and 13.5 gives 14.
  std::string digits = WholeDigits(std::nearbyint(scaled));
  if (decimals == 0 || !std::isfinite(scaled)) return digits;
  // At least three digits are kept so that a whole digit stands before the point: 0.05 gives 5,
  // then "005", then "0.05".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  digits.insert(digits.size() - 2, 1, '.');
  return digits;
}

std::string Signed(const std::string& magnitude, char fill, int width, double value) {
  // pad may be zero or negative; FillSign then adds no fill, only a minus for a negative value.
  const int pad = width - static_cast<int>(magnitude.size());
  return Cut(FillSign(fill, pad, value) + magnitude, kNumberTextMax);
}

// A real whose shown digits are all zero carries no minus sign: what is left
// of a sum after its amounts were taken off again (-8.9e-16) is no debt.
std::string SignedReal(const std::string& magnitude, char fill, int width, double value) {
  // Example: -0.001 with 2 decimals shows "0.00", so 0 is passed on and no minus appears.
  const bool shows_nonzero = magnitude.find_first_of("123456789") != std::string::npos;
  return Signed(magnitude, fill, width, shows_nonzero ? value : 0.0);
}

std::string IntegerText(std::int32_t value, char fill, int width) {
  // Widened to 64 bits so that the magnitude of INT32_MIN, 2147483648, fits.
  const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  // FillSign looks only at the sign of this value, so -1 or 0 stands for it.
  return Signed(std::to_string(magnitude), fill, width, value < 0 ? -1.0 : 0.0);
}

constexpr std::array<std::uint8_t, 12> kDosLetters = {0x8F, 0x8E, 0x99, 0x86, 0x84, 0x94,
                                                       0x90, 0x82, 0x9A, 0x81, 0x92, 0x91};

// Only the first how_many entries of kDosLetters are tested, so 6 tests a subset of the 12.
bool HasAnyOf(std::string_view text, std::size_t how_many) {
  for (char c : text)
    for (std::size_t k = 0; k < how_many; ++k)
      if (Byte(c) == kDosLetters[k]) return true;
  return false;
}

// DOS code page 850, bytes 80..FF, as Windows-1252 bytes. Box drawing and
// blocks, which Windows-1252 lacks, become + - | = #.
constexpr std::array<std::uint8_t, 128> kDosHigh = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7,  // 80 Ç ü é â ä à å ç
    0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,  // 88 ê ë è ï î ì Ä Å
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9,  // 90 É æ Æ ô ö ò û ù
    0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,  // 98 ÿ Ö Ü ø £ Ø × ƒ
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA,  // A0 á í ó ú ñ Ñ ª º
    0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,  // A8 ¿ ® ¬ ½ ¼ ¡ « »
    '#',  '#',  '#',  '|',  '+',  0xC1, 0xC2, 0xC0,  // B0 ░ ▒ ▓ │ ┤ Á Â À
    0xA9, '+',  '|',  '+',  '+',  0xA2, 0xA5, '+',   // B8 © ╣ ║ ╗ ╝ ¢ ¥ ┐
    '+',  '+',  '+',  '+',  '-',  '+',  0xE3, 0xC3,  // C0 └ ┴ ┬ ├ ─ ┼ ã Ã
    '+',  '+',  '+',  '+',  '+',  '=',  '+',  0xA4,  // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 'i',  0xCD, 0xCE,  // D0 ð Ð Ê Ë È ı Í Î
    0xCF, '+',  '+',  '#',  '#',  0xA6, 0xCC, '#',   // D8 Ï ┘ ┌ █ ▄ ¦ Ì ▀
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE,  // E0 Ó ß Ô Ò õ Õ µ þ
    0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,  // E8 Þ Ú Û Ù ý Ý ¯ ´
    0xAD, 0xB1, '_',  0xBE, 0xB6, 0xA7, 0xF7, 0xB8,  // F0 SHY ± ‗ ¾ ¶ § ÷ ¸
    0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, '#',  0xA0,  // F8 ° ¨ · ¹ ³ ² ■ NBSP
};

// Plain small letters map to capitals. Accented small letters map either to an accented capital or
// to a plain capital. Every other byte, capitals included, maps to itself.
constexpr std::array<std::uint8_t, 256> MakeUpperTable() {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
  for (int c : {0xE0, 0xE1, 0xE2}) t[c] = 'A';
  t[0xE4] = 0xC4;
  t[0xE5] = 0xC5;
  t[0xE6] = 0xC6;
  t[0xE7] = 0xC7;
  for (int c : {0xE8, 0xEA, 0xEB}) t[c] = 'E';
  t[0xE9] = 0xC9;
  for (int c : {0xEC, 0xED, 0xEE, 0xEF}) t[c] = 'I';
  t[0xF1] = 0xD1;
  for (int c : {0xF2, 0xF3, 0xF4}) t[c] = 'O';
  t[0xF6] = 0xD6;
  for (int c : {0xF9, 0xFA, 0xFB}) t[c] = 'U';
  t[0xFC] = 0xDC;
  t[0xFF] = 'Y';
  return t;
}

// Only the plain capitals and the eight accented capitals listed map down, each by 0x20; every
// other byte stays.
constexpr std::array<std::uint8_t, 256> MakeLowerTable() {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<std::uint8_t>(c - 'A' + 'a');
  for (int c : {0xC4, 0xC5, 0xC6, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC}) t[c] = static_cast<std::uint8_t>(c + 0x20);
  return t;
}

constexpr auto kUpper = MakeUpperTable();
constexpr auto kLower = MakeLowerTable();

// The characters after which ProperStr starts a new word.
bool IsWordSeparator(char c) { return c == ' ' || c == ',' || c == '-' || c == '.' || c == '/'; }

// Named entities for twelve letters; every other byte gets nullptr and is left to the caller.
const char* HtmlEntity(std::uint8_t c) {
  switch (c) {
    case 0xC4: return "&Auml;";
    case 0xC5: return "&Aring;";
    case 0xC6: return "&AElig;";
    case 0xC9: return "&Eacute;";
    case 0xD6: return "&Ouml;";
    case 0xDC: return "&Uuml;";
    case 0xE4: return "&auml;";
    case 0xE5: return "&aring;";
    case 0xE6: return "&aelig;";
    case 0xE9: return "&eacute;";
    case 0xF6: return "&ouml;";
    case 0xFC: return "&uuml;";
    default: return nullptr;
  }
}

// The characters that would be taken for markup, as entities.
const char* MarkupEntity(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return nullptr;
  }
}

// "&#NNN;" with the Unicode code point of a Windows-1252 byte.
std::string CharacterReference(std::uint8_t b) {
  return "&#" + std::to_string(static_cast<unsigned>(Cp1252ToUnicode(b))) + ";";
}

// Where `pattern` occurs, its first three characters go, again and again.
bool CollapseOnce(std::string& part, std::string_view pattern) {
  // Only the first occurrence is removed per call; CollapseTags repeats until none of the patterns
  // is found.
  const auto at = part.find(pattern);
  if (at == std::string::npos) return false;
  part.erase(at, 3);
  return true;
}

void CollapseTags(std::string& part) {
  static const std::string kBreak = "<R>\r\n\r\n";
  for (;;) {
    bool changed = CollapseOnce(part, kBreak);
    // One pass tries all three patterns. "<R>" before a paragraph break is dropped, "<<<<" shrinks
    // to "<", and ">>>>" shrinks to ">".
    changed = CollapseOnce(part, "<<<<") || changed;
    changed = CollapseOnce(part, ">>>>") || changed;
    if (!changed) return;
  }
}

// The stacks hold up to 33 entries. Their arrays are one longer because index 0 is unused.
constexpr int kStackDepth = 33;

struct SmallState {
  std::array<WindowHandle, kStackDepth + 1> owners{};  // 1-based
  int owner_count = 0;
  std::array<int, kStackDepth + 1> cursors{};
  int cursor_count = 0;
  // The lowest physical and virtual memory left after a request EnoughMem granted; 0 stands for
  // not yet measured.
  std::int64_t low_phys = 0;
  std::int64_t low_virtual = 0;
};

SmallState& State() {
  static SmallState state;
  return state;
}

bool StatName(std::string_view name, struct stat& st) {
  if (name.empty()) return false;
  // Names are Windows-1252 and are converted to UTF-8 for stat, which follows symbolic links.
  return ::stat(Cp1252ToUtf8(name).c_str(), &st) == 0;
}

}  // namespace

// ---- Numbers -----------------------------------------------------------------

std::string FillSign(char fill, int count, double value) {
  // The fill is capped at kNumberTextMax. A minus replaces the first fill character, or stands
  // alone when there is none: IntStrZero(-5, 3) gives "-05", IntStr(-5, 3) gives "- 5" and
  // IntStr(-5, 0) gives "-5".
  std::string s = CharStr(fill, std::min<int>(count, kNumberTextMax));
  if (value < 0) {
    if (s.empty())
      s = "-";
    else
      s[0] = '-';
  }
  return s;
}

std::string IntStr(std::int32_t value, int width) { return IntegerText(value, ' ', width); }
std::string IntStrZero(std::int32_t value, int width) { return IntegerText(value, '0', width); }
std::string RealStr2(double value, int width) { return SignedReal(Magnitude(value, 2), ' ', width, value); }
std::string RealStr2Zero(double value, int width) { return SignedReal(Magnitude(value, 2), '0', width, value); }
std::string RealStr0Zero(double value, int width) { return SignedReal(Magnitude(value, 0), '0', width, value); }

std::string CountText(std::int32_t n, std::string_view one, std::string_view many) {
  // No width is applied. A count of 1 takes `one`; every other count, 0 and negatives included,
  // takes `many`.
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// ---- Rounding ----------------------------------------------------------------

int Round(double x) { return static_cast<int>(std::nearbyint(x)); }

// ---- Text to numbers ---------------------------------------------------------

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Reads blanks, a sign, digits and (with point) a point and digits from
// `at` on: the span of the number without its sign, and whether any digit
// was met.
struct NumberSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool negative = false;
  bool digits = false;
};
// Only blanks are skipped before the sign. A point is taken only when `point` is set. A sign or
// point without any digit leaves `digits` false.
NumberSpan ScanNumber(std::string_view text, bool point) {
  NumberSpan n;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) n.negative = text[i++] == '-';
  n.begin = i;
  for (; i < text.size() && IsDecimalDigit(text[i]); ++i) n.digits = true;
  if (point && i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDecimalDigit(text[i]); ++i) n.digits = true;
  }
  n.end = i;
  return n;
}

// Whether only blanks follow the number.
bool OnlyBlanksFrom(std::string_view text, std::size_t at) {
  return text.find_first_not_of(' ', at) == std::string_view::npos;
}

}  // namespace

bool ReadReal(std::string_view text, double& value) {
  const NumberSpan n = ScanNumber(text, true);
  value = 0;
  if (n.digits) {
    std::string digits(text.substr(n.begin, n.end - n.begin));
    // The span may start with the point, as in ".5"; the leading zero makes it "0.5".
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    // The sign is left out of the span and applied afterwards, so a "+" never reaches from_chars.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (n.negative) value = -value;
  }
  // value is set even when trailing text makes the answer false: "12.5x" leaves 12.5 and returns
  // false. An empty or all-blank text gives 0 and false.
  return n.digits && OnlyBlanksFrom(text, n.end);
}

bool ReadInt(std::string_view text, std::int32_t& value) {
  const NumberSpan n = ScanNumber(text, false);
  value = 0;
  std::int64_t v = 0;
  for (std::size_t i = n.begin; i < n.end; ++i) {
    v = v * 10 + (text[i] - '0');
    // The bound is 2^31 rather than INT32_MAX so that "-2147483648" can still be read. The range
    // check below then refuses "2147483648" with INT32_MAX.
    if (v > (std::int64_t{1} << 31)) {
      // Leaving here also keeps v from overflowing on a long run of digits.
      value = n.negative ? INT32_MIN : INT32_MAX;
      return false;
    }
  }
  if (n.negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) {
    value = v < 0 ? INT32_MIN : INT32_MAX;
    return false;
  }
  value = static_cast<std::int32_t>(v);
  return n.digits && OnlyBlanksFrom(text, n.end);
}

// ---- Padding -----------------------------------------------------------------

std::string CharStr(char c, int n) {
  // Counts of zero or less, such as a negative pad from FillSign, give an empty text; larger
  // counts are capped at kTextMax.
  if (n <= 0) return {};
  return std::string(std::min<std::size_t>(static_cast<std::size_t>(n), kTextMax), c);
}

std::string PadStr(std::string_view text, char fill, int width) {
  std::string s(text);
  // A text already wider than width is never shortened to it, only cut at kTextMax.
  if (width > static_cast<int>(s.size())) s.append(static_cast<std::size_t>(width) - s.size(), fill);
  return Cut(std::move(s), kTextMax);
}

std::string PadSpaces(std::string_view text, int width) { return PadStr(text, ' ', width); }

std::string LeftPadStr(std::string_view text, char fill, int width) {
  std::string s(text);
  if (width > static_cast<int>(s.size())) s.insert(0, static_cast<std::size_t>(width) - s.size(), fill);
  return Cut(std::move(s), kTextMax);
}

std::string RTrimStr(std::string_view text) {
  // The loop below stops at one character, so an all-blank text keeps one blank: "   " gives " ".
  std::size_t n = text.size();
  while (n > 1 && text[n - 1] == ' ') --n;
  return Cut(std::string(text.substr(0, n)), kTextMax);
}

std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string RemoveBlanks(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s.push_back(c);
  return Cut(std::move(s), kTextMax);
}

// ---- Case ----------------------------------------------------------------------

char UpChar(char c) { return static_cast<char>(kUpper[Byte(c)]); }
char LowChar(char c) { return static_cast<char>(kLower[Byte(c)]); }

std::string UpStr(std::string_view text) {
  std::string s = Cut(std::string(text), kTextMax);
  for (char& c : s) c = UpChar(c);
  return s;
}

std::string LowStr(std::string_view text) {
  std::string s = Cut(std::string(text), kTextMax);
  for (char& c : s) c = LowChar(c);
  return s;
}

bool StartsWithAnyCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only ASCII A to Z fold here, unlike UpChar, so accented letters must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[i]) != lower(prefix[i])) return false;
  return true;
}

std::string ProperStr(std::string_view text) {
  // The whole text is first put in capitals, then every character after the first of a word is
  // lowered: "ab-cd ef" gives "Ab-Cd Ef".
  std::string s = UpStr(text);
  bool in_word = false;
  for (char& c : s) {
    if (IsWordSeparator(c)) {
      in_word = false;
    } else if (in_word) {
      c = LowChar(c);
    } else {
      in_word = true;
    }
  }
  return s;
}

namespace {

// The weight of a character in the Swedish order: letters above 0x100 in
// their order, every other character its byte.
constexpr std::array<std::uint16_t, 256> MakeSwedishWeights() {
  // Every byte starts as its own weight, below 0x100, so digits and signs sort before all letters.
  std::array<std::uint16_t, 256> w{};
  for (int c = 0; c < 256; ++c) w[c] = static_cast<std::uint16_t>(c);
  // A letter weighs 0x100 plus its rank. Letters that share a rank weigh the same, and only the
  // final byte comparison tells them apart.
  auto letter = [&w](std::uint8_t c, int rank) { w[c] = static_cast<std::uint16_t>(0x100 + rank); };
  for (int c = 'A'; c <= 'Z'; ++c) letter(static_cast<std::uint8_t>(c), c - 'A');
  constexpr int kRankA = 0, kRankC = 2, kRankE = 4, kRankI = 8, kRankN = 13, kRankO = 14, kRankU = 20,
                kRankY = 24, kRankAring = 26, kRankAuml = 27, kRankOuml = 28;
  for (std::uint8_t c : {0xC0, 0xC1, 0xC2, 0xC3}) letter(c, kRankA);  // À Á Â Ã
  letter(0xC5, kRankAring);                                           // Å
  letter(0xC4, kRankAuml);                                            // Ä
  letter(0xC6, kRankAuml);                                            // Æ
  letter(0xC7, kRankC);                                               // Ç
  for (std::uint8_t c : {0xC8, 0xC9, 0xCA, 0xCB}) letter(c, kRankE);  // È É Ê Ë
  for (std::uint8_t c : {0xCC, 0xCD, 0xCE, 0xCF}) letter(c, kRankI);  // Ì Í Î Ï
  letter(0xD1, kRankN);                                               // Ñ
  for (std::uint8_t c : {0xD2, 0xD3, 0xD4, 0xD5}) letter(c, kRankO);  // Ò Ó Ô Õ
  letter(0xD6, kRankOuml);                                            // Ö
  letter(0xD8, kRankOuml);                                            // Ø
  for (std::uint8_t c : {0xD9, 0xDA, 0xDB}) letter(c, kRankU);        // Ù Ú Û
  letter(0xDC, kRankY);                                               // Ü
  letter(0xDD, kRankY);                                               // Ý
  return w;
}

constexpr auto kSwedishWeights = MakeSwedishWeights();

// UpChar is applied first, so case does not change the weight.
std::uint16_t SwedishWeight(char c) { return kSwedishWeights[Byte(UpChar(c))]; }

}  // namespace

// Weights decide first, then length, then the raw bytes. "abc" against "ABC" has equal weights and
// lengths, and the byte comparison puts "ABC" first, so the result is 1.
int SwedishCompare(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t wa = SwedishWeight(a[i]), wb = SwedishWeight(b[i]);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);  // the same weights: the bytes decide
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- DOS text, HTML and tags ------------------------------------------------------

bool HasDosLetter(std::string_view text) { return HasAnyOf(text, 12); }
bool HasDosSwedishLetter(std::string_view text) { return HasAnyOf(text, 6); }

std::string OemToAnsiText(std::string_view text) {
  std::string s(text);
  // A text without any of the twelve DOS letter bytes comes back unchanged, so a Windows-1252 text
  // with other high bytes is not remapped.
  if (!HasDosLetter(text)) return s;
  // Once converted, every byte from 0x80 up is remapped through kDosHigh, not only the letters.
  for (char& c : s)
    if (Byte(c) >= 0x80) c = static_cast<char>(kDosHigh[Byte(c) - 0x80]);
  return s;
}

// The text is returned as it is; no conversion to the DOS code page is made.
std::string AnsiToOemText(std::string_view text) { return std::string(text); }

std::string HtmlText(std::string_view text) {
  // Enough of the text for 255 characters of result, however many entities.
  return Cut(HtmlLetters(text.substr(0, std::min(text.size(), kTextMax))), kTextMax);
}

std::string HtmlLetters(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (const char* entity = HtmlEntity(Byte(c)))
      s += entity;
    else
      s.push_back(c);
  }
  return s;
}

std::string HtmlData(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    const std::uint8_t b = Byte(c);
    // Markup characters come first, then the named letters, then a numeric reference for every
    // other byte from 0x80. Bytes below 0x80 pass as they are, so the result holds no byte above
    // 0x7F.
    if (const char* markup = MarkupEntity(c)) s += markup;
    else if (const char* letter = HtmlEntity(b)) s += letter;
    else if (b >= 0x80) s += CharacterReference(b);
    else s.push_back(c);
  }
  return s;
}

std::string XmlData(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    const std::uint8_t b = Byte(c);
    // Bytes 0x80 to 0x9F, where Windows-1252 differs from ISO 8859-1, get numeric references;
    // higher bytes pass unchanged. XML 1.0 allows no control characters but tab, LF and CR, so the
    // others become blanks.
    if (const char* markup = MarkupEntity(c)) s += markup;
    else if (b >= 0x80 && b <= 0x9F) s += CharacterReference(b);
    else if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') s.push_back(' ');
    else s.push_back(c);
  }
  return s;
}

std::string XmlCommentText(std::string_view text) {
  std::string s = XmlData(text);
  // The search resumes one past the dash just split, so a run of dashes is fully separated: "---"
  // becomes "- - -".
  for (std::size_t at = s.find("--"); at != std::string::npos; at = s.find("--", at + 1)) s.insert(at + 1, " ");
  return s;
}

std::string CharTag(char c) {
  const std::uint8_t b = Byte(c);
  // CR becomes the tag <R> with its line end, LF is dropped, angle brackets are doubled and byte
  // 255 becomes a paragraph break. Each DOS letter byte becomes its decimal value in angle
  // brackets.
  switch (b) {
    case 13: return "<R>\r\n";
    case 10: return {};
    case '<': return "<<";
    case '>': return ">>";
    case 255: return "\r\n\r\n";
    default: break;
  }
  for (std::uint8_t dos : kDosLetters)
    if (b == dos) return "<" + std::to_string(b) + ">";
  return std::string(1, c);
}

TagParts TextToTags(std::string_view input) {
  static const std::string kLost = " TAPPADE TECKEN!!!";
  constexpr std::size_t kPartFill = 200;

  // One paragraph break (CR LF CR LF) becomes the paragraph mark 255; its
  // last LF stays and is dropped as a tag.
  std::string text(input);
  const auto brk = text.find("\r\n\r\n");
  if (brk != std::string::npos) text.replace(brk, 3, 1, '\xFF');

  // A ruled line or repeated filler counts as empty.
  if (text.size() > 30 && text.compare(1, 15, text, 15, 15) == 0) text.clear();

  // The test above empties a text longer than 30 characters whose 15 characters from position 1
  // equal the 15 from position 15. Forty dashes are emptied this way; a text of 30 characters or
  // fewer never is.
  TagParts parts;
  bool dropped = false;
  // A part takes tags while it holds fewer than 200 characters, so its last tag can carry it past
  // 200 by up to that tag's length. Once both parts are full, only a character with a non-empty
  // tag counts as lost; an LF does not.
  for (char c : text) {
    if (parts.first.size() < kPartFill)
      parts.first += CharTag(c);
    else if (parts.second.size() < kPartFill)
      parts.second += CharTag(c);
    else if (!CharTag(c).empty())
      dropped = true;
  }
  parts.first = Cut(std::move(parts.first), kTextMax);
  parts.second = Cut(std::move(parts.second), kTextMax);
  // The marker is added when a character was lost, or when the second part's last tag carried it
  // past 200. A second part of 202 characters gets the marker even when nothing was lost.
  if (dropped || parts.second.size() > kPartFill) parts.second = Cut(parts.second + kLost, kTextMax);
  // Collapsing runs after the cut and the marker, so it can shorten a part below the cut length.
  CollapseTags(parts.first);
  CollapseTags(parts.second);
  return parts;
}

// Digits are weighted 1, 2, 1, ... from the right; a product above 9 loses 9, and non-digits are
// skipped. "18" gives 8 + 2 = 10, so it passes, and an empty text sums to 0 and passes too.
bool Mod10Ok(std::string_view text) {
  int sum = 0;
  int weight = 1;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (*it < '0' || *it > '9') continue;
    int product = (*it - '0') * weight;
    if (product > 9) product -= 9;
    sum += product;
    weight = 3 - weight;
  }
  return sum % 10 == 0;
}

// ---- Sound, stacks, number dialog --------------------------------------------------

void Pip() { Beeper().Beep(440, 100); }
void DefaultSound() { Beeper().Beep(0, 0); }

void PushOwner(WindowHandle owner) {
  auto& st = State();
  // The count keeps rising past 33 so that pops stay matched. Deeper entries are not stored, and
  // CurrentOwner gives nullptr for them.
  ++st.owner_count;
  if (st.owner_count <= kStackDepth) st.owners[st.owner_count] = owner;
}

void PopOwner() {
  auto& st = State();
  if (st.owner_count > 0) --st.owner_count;
}

WindowHandle CurrentOwner() {
  const auto& st = State();
  if (st.owner_count < 1 || st.owner_count > kStackDepth) return nullptr;
  return st.owners[st.owner_count];
}

int OwnerDepth() { return State().owner_count; }

void PushCursor() {
  auto& st = State();
  ++st.cursor_count;
  // Past 33 the count still rises but the cursor is not saved, so PopCursor restores nothing for
  // those levels.
  if (st.cursor_count <= kStackDepth) st.cursors[st.cursor_count] = ScreenCursor().Get();
}

void PopCursor() {
  auto& st = State();
  if (st.cursor_count < 1) return;
  if (st.cursor_count <= kStackDepth) ScreenCursor().Set(st.cursors[st.cursor_count]);
  --st.cursor_count;
}

int CursorDepth() { return State().cursor_count; }

std::int32_t GetLong(WindowHandle owner, std::int32_t default_value, std::string_view prompt) {
  static const std::string kDesignPrompt = "Ange ett tal:";
  // An empty prompt takes the default prompt; a longer one is cut at 80 characters.
  const std::string shown = prompt.empty() ? kDesignPrompt : Cut(std::string(prompt), 80);
  const auto field = NumberDialog().Ask(owner, shown, IntStr(default_value, 0), 5);
  // When the dialog gives back no field, the default is returned unchanged.
  if (!field) return default_value;
  std::int32_t answer = 0;
  // At most five leading digits are read, up to the first other character: "12a" gives 12, "" or
  // "-3" gives 0, and the largest answer is 99999.
  for (std::size_t i = 0; i < field->size() && i < 5; ++i) {
    const char c = (*field)[i];
    if (c < '0' || c > '9') break;
    answer = answer * 10 + (c - '0');
  }
  return answer;
}

// ---- Memory and files ---------------------------------------------------------------

std::int64_t AvailPhysMem() { return MemoryStatus().AvailPhys(); }
std::int64_t AvailVirtualMem() { return MemoryStatus().AvailVirtual(); }

bool EnoughMem(std::int64_t n) {
  errno = 0;
  const std::int64_t virt = AvailVirtualMem();
  // A margin of 2048 bytes of virtual memory is kept. With 10000 available, 7952 is granted and
  // 7953 refused.
  if (n > virt - 2048) return false;
  auto& st = State();
  const std::int64_t phys_left = AvailPhysMem() - n;
  // Only a granted request updates the lowest levels; a refused one records nothing.
  if (st.low_phys == 0 || phys_left < st.low_phys) st.low_phys = phys_left;
  const std::int64_t virt_left = virt - n;
  if (st.low_virtual == 0 || virt_left < st.low_virtual) st.low_virtual = virt_left;
  return true;
}

int EnoughMemCode(std::int64_t n) { return EnoughMem(n) ? 0 : 4; }

std::int64_t LowestPhysMemLeft() { return State().low_phys; }
std::int64_t LowestVirtualMemLeft() { return State().low_virtual; }

bool DirFound(std::string_view name) {
  struct stat st {};
  return StatName(name, st) && S_ISDIR(st.st_mode);
}

bool FileFound(std::string_view name) {
  struct stat st {};
  return StatName(name, st) && !S_ISDIR(st.st_mode);
}

int SyncFolderUtf8(const std::string& folder) {
  // Opening with O_DIRECTORY fails on anything but a folder. The errno is returned on failure, and
  // 0 on success.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int e = 0;
  // fsync on the folder's descriptor makes the names in it durable; an interrupted call is
  // retried.
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems cannot sync a folder; their names are then as safe
    // as they can be made.
    if (errno != EINVAL && errno != EROFS) e = errno;
    break;
  }
  ::close(fd);
  return e;
}

// Empties both stacks and forgets the lowest memory levels.
void ResetSmallState() { State() = SmallState{}; }

}  // namespace medl
