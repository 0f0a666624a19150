// libFuzzer target: one input of the email form (fuzzreaders.h).
#include "fuzzreaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  medl::fuzz::RunEmailInput(data, size);
  return 0;
}
