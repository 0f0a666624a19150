// Pictures for printouts: picture files read within limits, and the five
// built-in pictures "PrBildres0" .. "PrBildres4" that stand in for a closing
// picture whose file is missing.
#pragma once

#include <cstdint>
#include <string>

#include "forms/print/printsurface.h"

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

// The picture of a closing-picture slot: its file, or the slot's built-in
// picture when the file is missing or cannot be read. `shown` receives what
// was used (the path's first 128 characters, or "PrBildresN"); `why` the
// reason a file that is there could not be read, empty otherwise.
PrintImage ClosingPicture(int slot, const std::string& path, std::string& shown, std::string& why);
// A slot's pictures per row: its size, at least 1.
inline int PicturesPerRow(std::int32_t size) { return size > 0 ? size : 1; }

}  // namespace medl
