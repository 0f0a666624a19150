// The kit's played picks (kit/playedpicks.h) against the pick lists they
// stand in for: over one club, for each stored filter and each set of
// options, the kit's pick offers the records the real pick offers (the
// dialogs confirmed as they open, every line picked) and leaves the club's
// filter and sort order as the real dialogs leave them.
#include "base/codepage.h"
#include "kit/playedpicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/clubdbfixture.h"
#include "kit/picktest.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "windows/gufilterform.h"
#include "windows/gupick32.h"
#include "windows/gusorterform.h"

namespace medl {
namespace {

// What a pick gave and what it left in the club's selection.
struct PickOutcome {
  bool ok = false;
  int candidates = 0;
  std::vector<std::int32_t> records;  // in record order: the two order their lines each their own way
  std::vector<bool> ticked;
  IndexedArray<bool, 1, 5> flags;
  std::string persfilter;
  std::vector<int> sortOrder;
  // The defaulted equality compares every field, so EXPECT_EQ also fails when the two picks leave
  // the club's filter or sort order differently.
  friend bool operator==(const PickOutcome&, const PickOutcome&) = default;
};

// Found by gtest through argument-dependent lookup beside PickOutcome, so a failed comparison
// prints both outcomes field by field instead of as bytes. Only flags 1 and 2 are printed, the two
// the stored selections set.
void PrintTo(const PickOutcome& o, std::ostream* os) {
  *os << (o.ok ? "ok" : "not ok") << ", " << o.candidates << " candidates, records";
  for (std::int32_t r : o.records) *os << " " << r;
  *os << "; flags " << o.flags[1] << o.flags[2] << ", ticked";
  for (bool t : o.ticked) *os << " " << t;
  *os << ", persfilter \"" << o.persfilter << "\", sort";
  for (int s : o.sortOrder) *os << " " << s;
}

// Reads the outcome straight after the pick ran, because the ticked categories, flags, persfilter
// and sort order come from the global CurInfo that the pick's filter and sort dialogs may have
// changed.
PickOutcome OutcomeOf(TEPick& pick) {
  PickOutcome o;
  o.ok = pick.OkExec();
  o.candidates = pick.nitems;
  // Records are read only when OkExec succeeded, so a cancelled pick compares as an empty list.
  if (o.ok) o.records = test::Picked(pick);
  // Sorting makes line order irrelevant: records 3, 1 from one pick and 1, 3 from the other
  // compare equal.
  std::sort(o.records.begin(), o.records.end());
  for (int i = 1; i <= kCategories; ++i) o.ticked.push_back(CurInfo.Category[i].filter);
  o.flags = CurInfo.xfilter;
  o.persfilter = CurInfo.persfilter.str();
  for (int f = 1; f <= kSortFields; ++f) o.sortOrder.push_back(CurInfo.SortOrdn[f]);
  return o;
}

class PlayedPicksTest : public test::ClubDbTest {
 protected:
  void SetUp() override {
    ClubDbTest::SetUp();
    services_.clock.Set({2024, 5, 16, 4, 10, 0, 0, 0});
    NewRegister();
    AddClub("OK Orion");
    CurInfo.Category[2].Name = "SE";
    // Each member passes a different part of the filter.
    Member("Alm", "Bo", "H21", "", "", "750101-1234", "bo@orsa.se");
    Member("Berg", "Eva", "", W("KASSÖR"), "", "820202-2345", "");
    Member("Ceder", "Lo", "", "", "SE", "900303-3456", "lo@orsa.se");
    Member("Dahl", "Per", "", "", "", "", "");
    ChooseSeason(1);
    // Kept after the members are stored and the season chosen, so every stored selection starts
    // from this same club.
    club_ = CurInfo;
  }
  static void Member(const std::string& last, const std::string& first, const std::string& klass,
                     const std::string& funkt, const std::string& avgkod, const std::string& persnr,
                     const std::string& email) {
    ClearMedlRec();
    CurMedl.lastname = last;
    CurMedl.firstname = first;
    CurMedl.aktiv = klass;
    CurMedl.funkt = funkt;
    // An empty code leaves avgkod as ClearMedlRec left it.
    if (!avgkod.empty()) CurMedl.avgkod = avgkod;
    CurMedl.persnr = persnr;
    CurMedl.emailadr = email;
    std::int32_t n = 0;
    MedlStore(true, n);
    // ASSERT_TRUE in a void helper returns only from Member; the surrounding SetUp goes on.
    ASSERT_TRUE(IsamOK) << last;
  }

  // The club as the fixture made it, then `stored` on it.
  void StoredSelection(const std::function<void()>& stored) {
    // Restoring the saved club undoes whatever the previous pick's dialogs wrote into CurInfo.
    CurInfo = club_;
    stored();
  }

  InfoRec club_;
};

// The club's stored filter and sort order before the pick.
struct Stored {
  const char* what;
  std::function<void()> set;
};

const std::vector<Stored>& StoredSelections() {
  static const std::vector<Stored> stored = {
      {"nothing ticked", [] {}},
      {"a category", [] { CurInfo.Category[2].filter = true; }},
      {"a category and the members with a class",
       [] {
         CurInfo.Category[2].filter = true;
         CurInfo.xfilter[1] = true;
       }},
      {"the officials", [] { CurInfo.xfilter[2] = true; }},
      {"both flags", [] { CurInfo.xfilter[1] = CurInfo.xfilter[2] = true; }},
      {"born after 80, with the members with a class",
       [] {
         CurInfo.persfilter = ">80";
         CurInfo.xfilter[1] = true;
       }},
      {"a sort order with gaps",
       [] {
         // Every sort field is cleared before fields 9 and 1 are set, leaving zeros between them
         // and one negative entry.
         for (int f = 1; f <= kSortFields; ++f) CurInfo.SortOrdn[f] = 0;
         CurInfo.SortOrdn[9] = -7;
         CurInfo.SortOrdn[1] = 3;
       }},
  };
  return stored;
}

TEST_F(PlayedPicksTest, TheMemberPickOffersWhatTheRealPickOffers) {
  for (const Stored& stored : StoredSelections()) {
    // Bit 0 gives emailonly, bit 1 filter, bit 2 fforce and bit 3 both sorter and sforce; bits 10
    // (8 + 2) gives filter, sorter and sforce without emailonly or fforce. multi is always true,
    // so seven selections make 112 runs.
    for (int bits = 0; bits < 16; ++bits) {
      MedlPickOptions o{.emailonly = (bits & 1) != 0, .multi = true, .sorter = (bits & 8) != 0,
                        .sforce = (bits & 8) != 0, .filter = (bits & 2) != 0, .fforce = (bits & 4) != 0};
      SCOPED_TRACE(std::string(stored.what) + ", emailonly " + std::to_string(o.emailonly) + ", filter " +
                   std::to_string(o.filter) + ", fforce " + std::to_string(o.fforce) + ", sforce " +
                   std::to_string(o.sforce));
      // Both the real and the played pick start from the same club and stored selection.
      StoredSelection(stored.set);
      PickOutcome real;
      {
        ScopedViewScript<TFilterDlg> filter([](TFilterDlg& d) { d.BitBtn1Click(); });
        ScopedViewScript<TsorterDlg> sort([](TsorterDlg& d) { d.BitBtn1Click(); });
        // Ticks every line and confirms, so the real pick's records are all it offered.
        ScopedViewScript<TEPickForm> every([](TEPickForm& d) {
          d.allbtnClick();
          d.okBtnClick();
        });
        auto pick = TMedlPick::InitM(nullptr, "medlemmar", o.emailonly, o.multi, o.sorter, o.sforce, o.filter,
                                     o.fforce, o.nrforce);
        real = OutcomeOf(*pick);
      }
      StoredSelection(stored.set);
      auto played = test::PlayMemberPick("medlemmar", o, {});
      EXPECT_EQ(OutcomeOf(*played), real);
    }
  }
}

TEST_F(PlayedPicksTest, TheCompetitionPickOffersWhatTheRealPickOffers) {
  auto competition = [](const std::string& date, bool entries) {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.Arr = "OK Linné";
    // Built from the first eight characters of the date, so "24-05-16a" gives "Fredag
    // 2024-05-16".
    CurAnm.eDatum = "Fredag  20" + date.substr(0, 8);
    // Only a competition marked with entries gets Sum.no set to 1.
    if (entries) CurAnm.Sum.no = 1;
    std::int32_t n = 0;
    AnmStore(true, n);
    EXPECT_TRUE(IsamOK) << date;
  };
  competition("24-05-15", true);   // yesterday
  competition("24-05-16", false);  // today
  competition("24-05-16a", true);  // today, later than today
  competition("24-05-17", true);   // tomorrow
  // Two datum settings, two xonly settings and four skod values make sixteen runs over the same
  // four competitions.
  for (bool datum : {false, true})
    for (bool xonly : {false, true})
      for (int skod : {0, 1, 4, 5}) {
        SCOPED_TRACE("datum " + std::to_string(datum) + ", xonly " + std::to_string(xonly) + ", skod " +
                     std::to_string(skod));
        PickOutcome real;
        {
          ScopedViewScript<TEPickForm> every([](TEPickForm& d) {
            d.allbtnClick();
            d.okBtnClick();
          });
          auto pick = TAnmPick::InitA(nullptr, "tävlingar", true, datum, xonly, skod);
          real = OutcomeOf(*pick);
        }
        // The played pick gets the same multi, datum, xonly and skod that InitA was given above.
        auto played = test::PlayCompetitionPick("tävlingar", {.multi = true, .datum = datum, .xonly = xonly,
                                                              .skod = skod}, {});
        EXPECT_EQ(OutcomeOf(*played), real);
      }
}

}  // namespace
}  // namespace medl
