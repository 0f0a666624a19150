// libFuzzer target: one exchange file given to the import (fuzzimport.h).
#include "fuzzimport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  medl::fuzz::RunImportInput(data, size);
  return 0;
}
