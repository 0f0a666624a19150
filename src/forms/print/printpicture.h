// Pictures for printouts: picture files read within limits, and the five
// built-in pictures "PrBildres0" .. "PrBildres4" that stand in for a closing
// picture whose file is missing.
//
// The decoding and the drawing of the built-in pictures are done by a
// PictureReader: the program installs the Qt one at start
// (forms/qt/qtprintpicture.h), as it installs the print surfaces; without
// one no picture file can be read and the built-in pictures are empty.
#pragma once

#include <cstdint>
#include <string>

#include "forms/print/printsurface.h"

namespace medl {

// Picture files beyond these are refused before they are decoded.
inline constexpr std::int64_t kMaxPictureFileBytes = 32LL << 20;
inline constexpr int kMaxPictureSide = 10000;
inline constexpr std::int64_t kMaxPicturePixels = 40'000'000;

// Decodes picture files and draws the built-in pictures.
class PictureReader {
 public:
  virtual ~PictureReader() = default;
  // As LoadPictureFile below.
  virtual bool Load(const std::string& path, PrintImage& out, std::string& why) = 0;
  // The built-in picture of slot 0 .. 4, kept by the reader.
  virtual const PrintImage& BuiltIn(int slot) = 0;
};

PictureReader& Pictures();
// nullptr restores the reader without a display. The caller keeps ownership.
void SetPictureReader(PictureReader* reader);

// Reads no file ("ingen bildläsare installerad") and has empty built-in
// pictures, which print as nothing.
class HeadlessPictureReader : public PictureReader {
 public:
  bool Load(const std::string& path, PrintImage& out, std::string& why) override;
  const PrintImage& BuiltIn(int slot) override;
};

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
