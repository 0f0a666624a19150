// Pictures as JPEG, made in memory: baseline, three components (RGB), at a
// quality of 0 .. 100 (90 by default, as the PDF export writes them).
#pragma once

#include <string>

#include "forms/print/printsurface.h"

namespace medl {

inline constexpr int kJpegQuality = 90;

// The picture as JPEG bytes; a pixel that is not opaque is laid over
// white. False (and `out` empty) for an empty picture or when the encoder
// fails.
bool EncodeJpeg(const PrintImage& image, std::string& out, int quality = kJpegQuality);

}  // namespace medl
