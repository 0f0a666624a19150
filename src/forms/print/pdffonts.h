// PDF's twelve standard Latin fonts (Helvetica, Times and Courier, each
// plain, bold, italic and bold italic), as a PDF file names them without
// embedding them, with Windows-1252 text in WinAnsiEncoding.
//
// Their metrics are those of Liberation Sans, Serif and Mono, the faces the
// Qt printer resolves Arial, Times New Roman and Courier New to: advances,
// ascent, descent, line gap and kerning pairs in units of 1/2048 em; only
// where Liberation's advance is not the standard font's (the macron,
// plus-minus, micro, middle dot and division signs of Helvetica and Times)
// the table holds the standard font's, which a reader draws. A
// PdfFontMeasure measures a face at a size on a device of some resolution
// the way Qt's printer measures the Liberation face (the size in whole device
// pixels per em, advances and kerns in 1/64 pixel), so that a text laid out on
// either lands on the same dots (a text with those five signs save them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/print/printsurface.h"

namespace medl {

struct PdfKernPair {
  std::uint8_t first, second;
  std::int16_t units;
};

struct PdfStdFace {
  const char* base_font;  // "Helvetica", "Times-BoldItalic", ...
  int ascent, descent, line_gap;
  int underline_position, underline_width;
  std::uint16_t advance[224];  // of the bytes 0x20 .. 0xFF; 0: shown as nothing
  const PdfKernPair* kerns;    // sorted by first, then second
  int kern_count;
};

inline constexpr int kPdfFontUnitsPerEm = 2048;

// The standard face of a font as a job asks for it: its family by name
// (Arial, Helvetica, Liberation Sans; Times New Roman, Times, Liberation
// Serif; Courier New, Courier, Liberation Mono; any letter case) and its bold
// and italic style; nullptr for a family with no standard match.
const PdfStdFace* StdFaceOf(const FontSpec& font);
// The face for any font: its standard face, else Helvetica of its style.
const PdfStdFace& StdFaceOrHelvetica(const FontSpec& font);

// One face at one size, in device pixels (dots) of `dpi`.
class PdfFontMeasure {
 public:
  PdfFontMeasure(const PdfStdFace& face, int points, int dpi);

  const PdfStdFace& Face() const { return *face_; }
  int PixelsPerEm() const { return ppem_; }
  const TextMetrics& Metrics() const { return metrics_; }
  // Advance of a byte and kern after a pair, in 1/64 dot.
  std::int64_t Advance64(std::uint8_t byte) const;
  std::int64_t Kern64(std::uint8_t first, std::uint8_t second) const;
  // The kern of a pair in font units, 0 for none.
  int KernUnits(std::uint8_t first, std::uint8_t second) const;
  // Width of the text as shown (PdfShownText), rounded to dots.
  int TextWidth(std::string_view text) const;

 private:
  std::int64_t Scaled64(int units) const;  // units * ppem * 64 / units per em
  TextMetrics Measure() const;
  const PdfStdFace* face_;
  const std::int16_t* kerns_;  // the face's kerns by first * 256 + second
  int ppem_;
  TextMetrics metrics_;
};

// True for a byte the standard fonts show: not a control, not one of the
// bytes Windows-1252 leaves undefined, not the soft hyphen (which a text
// shows only where a line breaks).
bool PdfShows(std::uint8_t byte);
// A text as it is shown and measured: every control character (a tab, say)
// a blank, the other bytes that are not shown left out.
std::string PdfShownText(std::string_view text);

}  // namespace medl
