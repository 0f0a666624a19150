// Pictures for printouts: picture files read within limits, and the five
// built-in pictures "PrBildres0" .. "PrBildres4" that stand in for a closing
// picture whose file is missing.
#pragma once

#include <cstdint>
#include <string>

#include "forms/printsurface.h"

namespace medl {

// Picture files beyond these are refused before they are decoded.
inline constexpr std::int64_t kMaxPictureFileBytes = 32LL << 20;
inline constexpr int kMaxPictureSide = 10000;
inline constexpr std::int64_t kMaxPicturePixels = 40'000'000;

// Reads a picture file (Windows-1252 name): ".jpg" and ".jpeg" in any case
// as JPEG, anything else as whatever kind its contents show. False with the
// reason (Windows-1252) when it is missing, too big or cannot be decoded.
bool LoadPictureFile(const std::string& path, PrintImage& out, std::string& why);

// The built-in picture of a slot (0 .. 4; others give slot 0's) and its name.
const PrintImage& BuiltInPicture(int slot);
std::string BuiltInPictureName(int slot);

}  // namespace medl
