// Installs a test's member or competition pick maker (forms/clubpicks.h)
// for the life of the object and uninstalls it afterwards, so no test's
// pick outlives it.
//
//   test::ScopedMedlPickMaker picks(player.Maker());
//   test::ScopedAnmPickMaker competitions(Competitions({first, second}));
#pragma once

#include <utility>

#include "forms/bases/clubpicks.h"

namespace medl::test {

template <typename Maker, void (*Install)(Maker)>
class ScopedPickMaker {
 public:
  explicit ScopedPickMaker(Maker maker) { Install(std::move(maker)); }
  ~ScopedPickMaker() { Install({}); }
  ScopedPickMaker(const ScopedPickMaker&) = delete;
  ScopedPickMaker& operator=(const ScopedPickMaker&) = delete;
};

using ScopedMedlPickMaker = ScopedPickMaker<MedlPickMaker, SetMedlPickMaker>;
using ScopedAnmPickMaker = ScopedPickMaker<AnmPickMaker, SetAnmPickMaker>;

}  // namespace medl::test
