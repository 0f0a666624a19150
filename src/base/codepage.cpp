/*
 * Converts text between Windows-1252 bytes and Unicode, using a fixed 32-entry table for bytes
 * 0x80..0x9F and the identity for every other byte. Outgoing text is encoded byte by byte to UTF-8
 * through AppendUtf8. Incoming UTF-8 is split into code points by NextCodePoint, which reads
 * malformed bytes as Windows-1252, and UnicodeToCp1252 maps each code point back to a byte.
 * Utf8ToCp1252 also swaps twelve bytes for ASCII through SafeReplacement, and Cp1252Holds tests
 * whether the exact conversion survives a round trip.
 */
#include "base/codepage.h"

#include <array>

namespace medl {
namespace {

// 0x80..0x9F; every other byte is its own code point.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Plain UTF-8 packing by code point size; for example U+00E9 takes the two-byte branch and gives
// 0xC0|(0xE9>>6)=0xC3, then 0x80|(0xE9&0x3F)=0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one code point at text[i], advancing i. A byte that does not start
// a well-formed sequence is read as a Windows-1252 byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  // Precondition: i < text.size(). Only the continuation bytes are bounds-checked, by cont, so a
  // sequence cut off at the end of the text falls through to the one-byte fallback.
  const auto b0 = static_cast<std::uint8_t>(text[i]);
  auto cont = [&](std::size_t k) {
    return i + k < text.size() && (static_cast<std::uint8_t>(text[i + k]) & 0xC0) == 0x80;
  };
  auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<std::uint8_t>(text[i + k]) & 0x3F); };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // Lead bytes 0xC0 and 0xC1 are left out because they could only encode values below 0x80.
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
    char32_t cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | byte(1);
    i += 2;
    return cp;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    char32_t cp = (static_cast<char32_t>(b0 & 0x0F) << 12) | (byte(1) << 6) | byte(2);
    // Overlong forms below 0x800 and surrogate values are refused here. They then fail the
    // four-byte test as well, since b0 is below 0xF0, and reach the fallback.
    if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
      i += 3;
      return cp;
    }
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    char32_t cp = (static_cast<char32_t>(b0 & 0x07) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      i += 4;
      return cp;
    }
  }
  // Only the lead byte is consumed, so each byte after it is read on its own: "C3 28" gives
  // U+00C3, then '('.
  ++i;
  return Cp1252ToUnicode(b0);
}

// What the edge encoder writes in place of the twelve DOS letter bytes.
const char* SafeReplacement(std::uint8_t byte) {
  switch (byte) {
    case 0x82: return ",";
    case 0x84: return "\"";
    case 0x86: return "+";
    case 0x8E: return "Z";
    case 0x91: return "'";
    case 0x92: return "'";
    case 0x94: return "\"";
    case 0x99: return "TM";
    case 0x9A: return "s";
    case 0x81:
    case 0x8F:
    case 0x90: return "?";
    default: return nullptr;
  }
}

}  // namespace

char16_t Cp1252ToUnicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

int UnicodeToCp1252(char32_t cp) {
  // Code points 0x80..0x9F are kept out of the identity case, so they can match only through the
  // table search.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t k = 0; k < kHigh.size(); ++k)
    if (kHigh[k] == cp) return static_cast<int>(0x80 + k);
  return -1;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 4);
  for (char c : cp1252) AppendUtf8(out, Cp1252ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Utf8ToCp1252Exact(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    int b = UnicodeToCp1252(NextCodePoint(utf8, i));
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

// Also false for malformed input: a lone 0xE9 byte comes back as C3 A9, which differs from the
// original.
bool Cp1252Holds(std::string_view utf8) { return Cp1252ToUtf8(Utf8ToCp1252Exact(utf8)) == utf8; }

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    int b = UnicodeToCp1252(NextCodePoint(utf8, i));
    if (b < 0) {
      out.push_back('?');
    } else if (const char* safe = SafeReplacement(static_cast<std::uint8_t>(b))) {
      out += safe;
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
  return out;
}

}  // namespace medl
