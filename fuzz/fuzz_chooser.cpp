// libFuzzer target: one input of the chooser form (fuzzreaders.h).
#include "fuzzreaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  medl::fuzz::RunChooserInput(data, size);
  return 0;
}
