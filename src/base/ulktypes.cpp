#include "base/ulktypes.h"

namespace medl {

std::int16_t FormScale = 100;

}  // namespace medl
