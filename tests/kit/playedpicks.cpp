#include "kit/playedpicks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/codepage.h"
#include "base/etider.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gumedlfile.h"
#include "reports/gureport.h"

namespace medl::test {
namespace {

constexpr std::size_t kDateChars = 10;  // YYYY-MM-DD of a competition's date text

// How a kind of record is picked: its read, why the record in its buffer is
// no candidate ("" when it is one), and its line and name.
struct PickKind {
  void (*read)(FixtRtnTypes, std::string_view, std::int32_t&, bool&, bool&);
  std::function<std::string()> refusal;
  std::function<std::string()> line;
  const char* what;  // "member", "competition"
};

class PlayedPick final : public TEPick {
 public:
  // With listed false a dialog before the list was cancelled: no candidates.
  static std::unique_ptr<TEPick> Play(std::string_view title, bool multi, PickKind kind, const PickUser& user,
                                      bool listed) {
    std::unique_ptr<PlayedPick> pick(new PlayedPick(std::move(kind), user));
    if (listed) {
      pick->Init(nullptr, title, 0, multi, false);
    } else {
      pick->xname = title;
      pick->multi = multi;
    }
    return pick;
  }

  allStrng FormPickStr() override { return allStrng(kind_.line()); }
  void FixtSelect(FixtRtnTypes mode, std::string_view key, std::int32_t& rc, bool& found, bool& end) override {
    kind_.read(mode, key, rc, found, end);
  }
  bool doTheFilter() override { return kind_.refusal().empty(); }

  // The user's part of the dialog, which shows only when there are
  // candidates. What the user names is checked in any case, so that a test
  // naming records of a pick that offers none is told.
  void PickDlg() override {
    std::vector<TPickItem> picked = CheckedPicks();
    if (nitems <= 0 || user_.cancel) return;
    if (user_.picks) eitems = std::move(picked);
    OkExecute = true;
  }

 private:
  PlayedPick(PickKind kind, PickUser user) : kind_(std::move(kind)), user_(std::move(user)) {}

  // The items of the records the user names, each checked against what the
  // dialog offers.
  std::vector<TPickItem> CheckedPicks() {
    std::vector<TPickItem> picked;
    if (!multi && !user_.cancel) {
      const std::size_t count = user_.picks ? user_.picks->size() : static_cast<std::size_t>(nitems);
      if (count > 1) Refuse("a single-choice pick gives one record, not " + std::to_string(count));
    }
    if (!user_.picks || user_.cancel) return picked;
    for (std::int32_t rec : *user_.picks) {
      if (rec == kUnreadablePick) {
        picked.push_back({allStrng(), rec});
        continue;
      }
      const auto of_rec = [rec](const TPickItem& item) { return item.rec == rec; };
      const auto offered = std::find_if(eitems.begin(), eitems.end(), of_rec);
      if (offered == eitems.end()) Refuse(WhyNotOffered(rec));
      if (std::any_of(picked.begin(), picked.end(), of_rec))
        Refuse(std::string(kind_.what) + " " + std::to_string(rec) + " is picked twice");
      picked.push_back(*offered);
    }
    return picked;
  }

  std::string WhyNotOffered(std::int32_t rec) {
    std::string text = std::string(kind_.what) + " " + std::to_string(rec);
    std::int32_t read = rec;
    bool found = false;
    bool end = false;
    kind_.read(RcRtn, "", read, found, end);
    if (!found) return text + " is not in its file";
    text += " (" + Cp1252ToUtf8(kind_.line()) + ") is not offered: ";
    const std::string refusal = kind_.refusal();
    return text + (refusal.empty() ? "the pick does not list it" : refusal);
  }

  [[noreturn]] void Refuse(const std::string& why) const {
    throw PickRefused("the pick \"" + Cp1252ToUtf8(xname.str()) + "\" cannot give what the test asks: " + why);
  }

  PickKind kind_;
  PickUser user_;
};

void ReadMember(FixtRtnTypes m, std::string_view k, std::int32_t& rc, bool& f, bool& e) { MedlSeek(m, k, rc, f, e); }
void ReadCompetition(FixtRtnTypes m, std::string_view k, std::int32_t& rc, bool& f, bool& e) {
  AnmSeek(m, k, rc, f, e);
}

// Why the member in CurMedl is no candidate of a pick with these options,
// "" when it is one.
std::string MemberRefusal(const MedlPickOptions& options) {
  if (!MedlFilterMatch(options.filter)) return "the club's member filter does not let the member through";
  if (options.emailonly && CurMedl.emailadr.empty()) return "the member has no e-mail address";
  return "";
}

// The same of the competition in CurAnm on the day `today`.
std::string CompetitionRefusal(const AnmPickOptions& options, const std::string& today) {
  const std::string date = CompetitionDateText(CurAnm).substr(0, kDateChars);
  if (options.skod == 4 && date > today) return "it is held after today, " + today;
  if (options.skod != 4 && options.datum && date < today) return "it was held before today, " + today;
  if (options.xonly && !AnmHasEntries()) return "it has no entries";
  return "";
}

}  // namespace

bool ConfirmFilterDialog() {
  enum class Choice { kTickedCategories, kWithClass, kOfficials, kPersonalNumber };
  Choice choice = Choice::kWithClass;
  for (int i = 1; i <= kCategories; ++i)
    if (CurInfo.Category[i].filter) choice = Choice::kTickedCategories;
  if (CurInfo.xfilter[1]) choice = Choice::kWithClass;
  if (CurInfo.xfilter[2]) choice = Choice::kOfficials;
  if (!CurInfo.persfilter.empty()) choice = Choice::kPersonalNumber;
  CurInfo.xfilter[1] = choice == Choice::kWithClass;
  CurInfo.xfilter[2] = choice == Choice::kOfficials;
  return true;
}

bool ConfirmSortDialog() {
  constexpr int kFields = 10;
  constexpr int kUnsorted = 100;  // an unsorted field's place: after the sorted, in field order
  // The rows as the dialog orders them (an exchange of rows, as it does).
  std::array<int, kFields> field{};
  std::array<int, kFields> place{};
  for (int f = 1; f <= kFields; ++f) {
    field[f - 1] = f;
    place[f - 1] = CurInfo.SortOrdn[f] == 0 ? kUnsorted + f : std::abs(CurInfo.SortOrdn[f]);
  }
  for (int i = 0; i < kFields - 1; ++i)
    for (int j = i + 1; j < kFields; ++j)
      if (place[j] < place[i]) {
        std::swap(place[i], place[j]);
        std::swap(field[i], field[j]);
      }
  // OK: each sorted field's priority is its row, its direction kept.
  IndexedArray<std::int8_t, 1, kFields> sorted = CurInfo.SortOrdn;
  for (int r = 1; r <= kFields; ++r) {
    const std::int8_t entry = CurInfo.SortOrdn[field[r - 1]];
    sorted[field[r - 1]] = static_cast<std::int8_t>(entry == 0 ? 0 : (entry > 0 ? r : -r));
  }
  CurInfo.SortOrdn = sorted;
  return true;
}

std::unique_ptr<TEPick> PlayMemberPick(std::string_view title, const MedlPickOptions& options, const PickUser& user) {
  bool listed = true;
  if (options.filter && options.fforce) listed = user.filterDialog();
  if (listed && options.sorter && options.sforce) listed = user.sortDialog();
  PickKind kind{ReadMember, [options] { return MemberRefusal(options); },
                [] { return CurMedl.lastname.str() + " " + CurMedl.firstname.str(); }, "member"};
  return PlayedPick::Play(title, options.multi, std::move(kind), user, listed);
}

std::unique_ptr<TEPick> PlayCompetitionPick(std::string_view title, const AnmPickOptions& options,
                                            const PickUser& user) {
  PickKind kind{ReadCompetition, [options, today = TodayText()] { return CompetitionRefusal(options, today); },
                [] { return CompetitionDateText(CurAnm) + " " + CurAnm.Arr.str(); }, "competition"};
  return PlayedPick::Play(title, options.multi, std::move(kind), user, true);
}

MedlPickMaker PlayedMemberPicks(PickUser user) {
  return [user = std::move(user)](WindowHandle, std::string_view title, const MedlPickOptions& options) {
    return PlayMemberPick(title, options, user);
  };
}

AnmPickMaker PlayedCompetitionPicks(PickUser user) {
  return [user = std::move(user)](WindowHandle, std::string_view title, const AnmPickOptions& options) {
    return PlayCompetitionPick(title, options, user);
  };
}

}  // namespace medl::test
