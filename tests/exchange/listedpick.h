// The picks the exchange tests give: the member or competition pick of the
// command gives the records the test names, played by the kit's user
// (kit/playedpicks.h), so only records the real pick offers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/bases/clubpicks.h"
#include "kit/playedpicks.h"

namespace medl::test {

// What a pick maker was asked.
struct PickAsked {
  std::string name;
  MedlPickOptions member;
  AnmPickOptions competition;
  int times = 0;
};

// The user picks `recs` and confirms, or cancels.
inline PickUser PicksOf(std::vector<std::int32_t> recs, bool confirmed) {
  PickUser user;
  user.picks = std::move(recs);
  user.cancel = !confirmed;
  return user;
}

// The member list gives `recs` (confirmed, or cancelled); it keeps what it was asked in `asked`.
inline void MembersPicked(std::vector<std::int32_t> recs, PickAsked& asked, bool confirmed = true) {
  SetMedlPickMaker([user = PicksOf(std::move(recs), confirmed), &asked](WindowHandle, std::string_view name,
                                                                         const MedlPickOptions& o) {
    asked.name = std::string(name);
    asked.member = o;
    ++asked.times;
    return PlayMemberPick(name, o, user);
  });
}

inline void CompetitionsPicked(std::vector<std::int32_t> recs, PickAsked& asked, bool confirmed = true) {
  SetAnmPickMaker([user = PicksOf(std::move(recs), confirmed), &asked](WindowHandle, std::string_view name,
                                                                        const AnmPickOptions& o) {
    asked.name = std::string(name);
    asked.competition = o;
    ++asked.times;
    return PlayCompetitionPick(name, o, user);
  });
}

}  // namespace medl::test
