// The character cell of a font: the classic average character width, the
// weighted mean of the advances of the lower-case letters a-z and the blank.
// The printed layouts are laid out in cells of this width; a font file's own
// average (the OS/2 table's xAvgCharWidth) is another measure and is not used.
//
//   double cell = ClassicAverageCharWidth([&](char c) { return metrics.advance(c); });
#pragma once

#include <functional>

namespace medl {

// The weighted mean of advance_of('a') ... advance_of('z') and advance_of(' '),
// in the unit advance_of answers in.
double ClassicAverageCharWidth(const std::function<double(char)>& advance_of);

}  // namespace medl
