// Shared types: the length-prefixed string family, the path buffer, the
// payment-slip kinds, the application number and the form scale.
//
// Every text inside the program is Windows-1252 bytes. A stored string is one
// length byte followed by `capacity` bytes; assigning a longer text cuts it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace medl {

template <std::size_t N>
class LStr {
  static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");

 public:
  static constexpr std::size_t kCapacity = N;
  static constexpr std::size_t kStoredSize = N + 1;

  LStr() = default;
  LStr(std::string_view text) { assign(text); }  // NOLINT: implicit by design
  LStr(const char* text) { assign(text); }       // NOLINT
  LStr(const std::string& text) { assign(text); }  // NOLINT

  LStr& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  LStr& operator=(const char* text) {
    assign(text);
    return *this;
  }
  LStr& operator=(const std::string& text) {
    assign(text);
    return *this;
  }

  // Cuts at the capacity; bytes past the new length are cleared.
  void assign(std::string_view text) {
    len_ = static_cast<std::uint8_t>(std::min(text.size(), N));
    std::copy_n(text.data(), len_, data_.data());
    std::fill(data_.begin() + len_, data_.end(), '\0');
  }

  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  std::string_view view() const { return {data_.data(), len_}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT
  char operator[](std::size_t i) const { return data_[i]; }

  // Stored form: length byte, then all N bytes (those past the length kept
  // as they were read, so a decode/encode round trip is byte-exact).
  void Encode(std::uint8_t* out) const {
    out[0] = len_;
    std::memcpy(out + 1, data_.data(), N);
  }
  // A length byte beyond the capacity (a damaged field) reads as the
  // field's bytes up to its first zero byte, at most N: the zeros that
  // follow a shorter text are no characters of it.
  static LStr Decode(const std::uint8_t* in) {
    LStr s;
    std::memcpy(s.data_.data(), in + 1, N);
    const auto zero = std::find(s.data_.begin(), s.data_.end(), '\0');
    s.len_ = in[0] <= N ? in[0] : static_cast<std::uint8_t>(zero - s.data_.begin());
    return s;
  }

  friend bool operator==(const LStr& a, const LStr& b) { return a.view() == b.view(); }
  friend bool operator==(const LStr& a, std::string_view b) { return a.view() == b; }
  // Exact matches, so that comparing with a literal or a std::string is not
  // ambiguous between the two above.
  friend bool operator==(const LStr& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(const LStr& a, const std::string& b) { return a.view() == std::string_view(b); }

 private:
  std::uint8_t len_ = 0;
  std::array<char, N> data_{};
};

using Strng_2 = LStr<2>;
using Strng_3 = LStr<3>;
using Strng4 = LStr<4>;
using Strng7 = LStr<7>;
using Strng8 = LStr<8>;
using Strng10 = LStr<10>;
using Strng11 = LStr<11>;
using Strng12 = LStr<12>;
using Strng14 = LStr<14>;
using Strng18 = LStr<18>;
using Strng22 = LStr<22>;
using Strng30 = LStr<30>;
using Strng40 = LStr<40>;
using Strng120 = LStr<120>;
using MyMsgStrng = LStr<160>;
using allStrng = LStr<255>;

// A block of bytes kept as read (reserved fields, platform blocks).
template <std::size_t N>
using Bytes = std::array<std::uint8_t, N>;

// A zero-terminated path of at most 1,024 characters in 1,025 bytes.
class TLongPathName {
 public:
  static constexpr std::size_t kStoredSize = 1025;

  TLongPathName() = default;
  TLongPathName(std::string_view text) { assign(text); }  // NOLINT

  void assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), kStoredSize - 1);
    std::copy_n(text.data(), n, bytes_.data());
    std::fill(bytes_.begin() + n, bytes_.end(), '\0');
  }
  std::string str() const {
    return std::string(bytes_.data(), ::strnlen(bytes_.data(), kStoredSize - 1));
  }
  bool empty() const { return bytes_[0] == '\0'; }

  void Encode(std::uint8_t* out) const { std::memcpy(out, bytes_.data(), kStoredSize); }
  // Kept byte for byte; a text read without its zero reads as its first
  // 1,024 characters.
  static TLongPathName Decode(const std::uint8_t* in) {
    TLongPathName p;
    std::memcpy(p.bytes_.data(), in, kStoredSize);
    return p;
  }

  friend bool operator==(const TLongPathName& a, const TLongPathName& b) {
    return a.str() == b.str();
  }

 private:
  std::array<char, kStoredSize> bytes_{};
};

// Payment-slip kinds, stored as one byte.
enum class Tgirotyp : std::uint8_t {
  plusgiro = 0,
  postgiro = 1,
  postgiro1 = 2,
  bankgiro = 3,
  bankgiro1 = 4,
};

// This program's slot in the configuration shared by the maker's programs.
constexpr std::uint8_t kThisAppNr = 7;

// Percentage by which every form scales itself (100 = designed size).
extern std::int16_t FormScale;

// Round(scale * x / 100), halves to even.
int ScaledBy(int scale, int x);
// A length of the design at the set-up's form scale (FormScale).
inline int FormScaled(int x) { return ScaledBy(FormScale, x); }

}  // namespace medl
