// libFuzzer target: one input of the konfig form (fuzzentries.h).
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  medl::fuzz::RunKonfigInput(data, size);
  return 0;
}
