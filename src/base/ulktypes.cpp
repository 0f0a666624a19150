/*
 * Holds the form scale (default 100) and rounds scaled lengths.
 */
#include "base/ulktypes.h"

#include "base/esmall.h"

namespace medl {

std::int16_t FormScale = 100;

int ScaledBy(int scale, int x) { return Round(scale * static_cast<double>(x) / 100.0); }

}  // namespace medl
