// A pick list whose picked records the test names, for the commands that
// pick members or competitions: it stands in for the pick lists of the
// windows (forms/clubpicks.h) and reads each record through the file layer,
// as they do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/bases/clubpicks.h"
#include "model/guanmfile.h"
#include "model/gumedlfile.h"

namespace medl::test {

class ListedPick : public TEPick {
 public:
  using Reader = void (*)(FixtRtnTypes, std::string_view, std::int32_t&, bool&, bool&);
  ListedPick(std::vector<std::int32_t> recs, Reader reader, bool confirmed = true) : reader_(reader) {
    for (std::int32_t r : recs) eitems.push_back({allStrng(), r});
    OkExecute = confirmed;
    nitems = static_cast<std::int32_t>(recs.size());
  }
  allStrng FormPickStr() override { return allStrng(); }
  void FixtSelect(FixtRtnTypes mode, std::string_view key, std::int32_t& rc, bool& found, bool& end) override {
    reader_(mode, key, rc, found, end);
  }

 private:
  Reader reader_;
};

inline void ReadMember(FixtRtnTypes m, std::string_view k, std::int32_t& rc, bool& f, bool& e) { MedlSeek(m, k, rc, f, e); }
inline void ReadCompetition(FixtRtnTypes m, std::string_view k, std::int32_t& rc, bool& f, bool& e) {
  AnmSeek(m, k, rc, f, e);
}

// What a pick maker was asked.
struct PickAsked {
  std::string name;
  MedlPickOptions member;
  AnmPickOptions competition;
  int times = 0;
};

// The member list gives `recs` (confirmed, or cancelled); it keeps what it was asked in `asked`.
inline void MembersPicked(std::vector<std::int32_t> recs, PickAsked& asked, bool confirmed = true) {
  SetMedlPickMaker([recs, &asked, confirmed](WindowHandle, std::string_view name, const MedlPickOptions& o) {
    asked.name = std::string(name);
    asked.member = o;
    ++asked.times;
    return std::make_unique<ListedPick>(recs, ReadMember, confirmed);
  });
}

inline void CompetitionsPicked(std::vector<std::int32_t> recs, PickAsked& asked, bool confirmed = true) {
  SetAnmPickMaker([recs, &asked, confirmed](WindowHandle, std::string_view name, const AnmPickOptions& o) {
    asked.name = std::string(name);
    asked.competition = o;
    ++asked.times;
    return std::make_unique<ListedPick>(recs, ReadCompetition, confirmed);
  });
}

}  // namespace medl::test
