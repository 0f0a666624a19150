// Little-endian put/get of fixed-width fields at a byte position. Stored
// records are encoded field by field with these, never by copying a struct.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/ulktypes.h"

namespace medl::coding {

inline void PutU8(std::uint8_t* p, std::uint8_t v) { p[0] = v; }
inline std::uint8_t GetU8(const std::uint8_t* p) { return p[0]; }

inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void PutI16(std::uint8_t* p, std::int16_t v) { PutU16(p, static_cast<std::uint16_t>(v)); }
inline std::int16_t GetI16(const std::uint8_t* p) { return static_cast<std::int16_t>(GetU16(p)); }

// On a little-endian machine the bytes are the value's own, moved in one
// step (the compiler keeps the byte loops as loops).
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 4);
  } else {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 4);
  } else {
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}
inline void PutI32(std::uint8_t* p, std::int32_t v) { PutU32(p, static_cast<std::uint32_t>(v)); }
inline std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }

inline void PutU64(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 8);
  } else {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}
inline std::uint64_t GetU64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 8);
  } else {
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}
inline void PutI64(std::uint8_t* p, std::int64_t v) { PutU64(p, static_cast<std::uint64_t>(v)); }
inline std::int64_t GetI64(const std::uint8_t* p) { return static_cast<std::int64_t>(GetU64(p)); }

// 8-byte IEEE reals, as the stored records hold them (often at odd offsets).
inline void PutF64(std::uint8_t* p, double v) { PutU64(p, std::bit_cast<std::uint64_t>(v)); }
inline double GetF64(const std::uint8_t* p) { return std::bit_cast<double>(GetU64(p)); }
inline void PutF32(std::uint8_t* p, float v) { PutU32(p, std::bit_cast<std::uint32_t>(v)); }
inline float GetF32(const std::uint8_t* p) { return std::bit_cast<float>(GetU32(p)); }

// Length-prefixed strings: length byte + capacity bytes; the length read
// from a file is clamped to the capacity.
template <std::size_t N>
inline void PutStr(std::uint8_t* p, const LStr<N>& s) {
  s.Encode(p);
}
template <std::size_t N>
inline LStr<N> GetStr(const std::uint8_t* p) {
  return LStr<N>::Decode(p);
}

inline void PutBool(std::uint8_t* p, bool v) { p[0] = v ? 1 : 0; }
inline bool GetBool(const std::uint8_t* p) { return p[0] != 0; }

template <std::size_t N>
inline void PutArr(std::uint8_t* p, const Bytes<N>& a) {
  std::memcpy(p, a.data(), N);
}
template <std::size_t N>
inline void GetArr(const std::uint8_t* p, Bytes<N>& a) {
  std::memcpy(a.data(), p, N);
}

inline void PutBytes(std::uint8_t* p, const void* src, std::size_t n) { std::memcpy(p, src, n); }
inline void GetBytes(const std::uint8_t* p, void* dst, std::size_t n) { std::memcpy(dst, p, n); }

}  // namespace medl::coding
