// The walk every caller of a pick list makes, for the tests of the pick
// lists: the record numbers GetPickData gives for 0, 1, 2, ... up to the
// first negative answer.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/bases/epickform32.h"

namespace medl::test {

inline std::vector<std::int32_t> Picked(TEPick& pick) {
  std::vector<std::int32_t> recs;
  for (int i = 0;; ++i) {
    const std::int32_t rec = pick.GetPickData(i);
    if (rec < 0) break;
    recs.push_back(rec);
  }
  return recs;
}

}  // namespace medl::test
