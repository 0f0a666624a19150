// A walk over a record file in key order by the seek convention
// (gumedlfile.h), through the FixtSelect of a register, a pick list or a
// data layer: ClearRtn once, then NextRtn until FileEnd, and visit(rec) for
// every live record, which is then in the current buffer. Nothing when the
// rewind fails.
//
//   WalkKeyOrder(*this, [this](std::int32_t rec) { AddLine(FormRegStr().str(), rec); });
#pragma once

#include <cstdint>
#include <string_view>

#include "isam/efiler.h"

namespace medl {

template <class Selector, class Visit>
void WalkKeyOrder(Selector& selector, Visit&& visit) {
  std::int32_t rec = 0;
  bool found = false;
  bool end = false;
  selector.FixtSelect(ClearRtn, std::string_view(), rec, found, end);
  if (!IsamOK) return;
  for (;;) {
    selector.FixtSelect(NextRtn, std::string_view(), rec, found, end);
    if (end) return;
    if (found) visit(rec);
  }
}

}  // namespace medl
