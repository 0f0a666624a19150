// The layout of a text in a box, as labels and giro slips print it, in the
// 0.1 mm mapping of the print surface (y grows upwards, so a box's bottom
// lies below its top: bottom < top).
//
// Lines break at CR, LF and CR LF; a break that ends the text starts no
// further line. With word wrap a line also breaks at the blank before a word
// that would reach past the box's right edge; the blanks at such a break are
// dropped. Only blanks break: a word wider than the box stands whole on a
// line of its own and reaches beyond the right edge. Every line is the
// font's height (ascent + descent) high, plus its external leading when
// asked; the first line's top is the box's top.
//
// One layout serves to measure a text and to draw it, so what was measured
// is what is drawn:
//
//   const TextBoxLayout l = LayOutTextBox(text, box, metrics, width_of, {.word_wrap = true});
//   const bool fits = l.extent.right <= box.right && l.extent.bottom >= box.bottom;
//   for (const TextBoxLine& line : l.lines) surface.Text(line.x, line.y, line.text);
//
// Texts are Windows-1252; widths come from the caller's measure.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/print/printsurface.h"

namespace medl {

struct TextBoxOptions {
  bool word_wrap = false;
  bool external_leading = false;  // each line takes the font's external leading too
  bool right_aligned = false;     // each line ends at the box's right edge
};

struct TextBoxLine {
  int x = 0;  // top-left corner of the line
  int y = 0;
  std::string text;
  friend bool operator==(const TextBoxLine&, const TextBoxLine&) = default;
};

struct TextBoxLayout {
  std::vector<TextBoxLine> lines;
  // What the text covers from the box's top-left corner: right = left + the
  // widest line, bottom = top - the lines' height.
  PrintRect extent;
};

// The width of a text in the box's units.
using TextWidthFn = std::function<int(std::string_view)>;

// The lines of a text, split at CR, LF and CR LF (no line after a final
// break; an empty text has none).
std::vector<std::string_view> TextLines(std::string_view text);

TextBoxLayout LayOutTextBox(std::string_view text, const PrintRect& box, const TextMetrics& metrics,
                            const TextWidthFn& width, const TextBoxOptions& options);

}  // namespace medl
