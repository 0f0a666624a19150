// libFuzzer target: one input of the block form (fuzzentries.h).
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  medl::fuzz::RunBlockInput(data, size);
  return 0;
}
