// The season's competitions seen from the members' side: the entries of
// each picked member with the season's entry statistics, and the badges the
// picked members won, grouped by badge.
//
//   PrintMedlAnmRapport(owner, anmrapport::kFull);
//   PrintMarken(owner);
//
// Both pick among the members with a competition class (the club's stored
// filter is parked meanwhile) and say "Inga tävlingsinbjudningar/medlemmar
// inmatade!" in the status line when the member file or the competition
// file of the season is empty.
//
// Entries belong to a member by their record number (prec). The
// competitions are walked once per command: SeasonEntries and BestBadges
// keep what the lists need of them (for a full season of 199 competitions
// SeasonEntries keeps about 9 MB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/services.h"
#include "model/gudefs.h"
#include "reports/gulistframe.h"

namespace medl {

// Modes of the member entry report.
namespace anmrapport {
constexpr int kStatistics = 0;  // only the statistics
constexpr int kFull = 1;        // one job per member with entries: its details and every entry
constexpr int kCount = 3;       // one list: the members with entries and their number of entries
}  // namespace anmrapport

// The member entry report in the mode, then (unless cancelled) the season's
// entry statistics "sammanställning" over the picked members.
void PrintMedlAnmRapport(WindowHandle owner, int mode);

// "erövrade märken": under each of the nine badges the picked members whose
// best badge of the season it is.
void PrintMarken(WindowHandle owner);

// ---- What the lists keep of the season ------------------------------------------

// Where each member's entries stand: the competitions (in the competition
// file's key order) and the slot in each. The competitions with entries are
// kept, so that a member's entries are read without the file.
class SeasonEntries {
 public:
  struct Place {
    std::int32_t competition = 0;  // its record number
    int slot = 0;
    std::size_t kept = 0;          // its copy
    friend bool operator==(const Place&, const Place&) = default;
  };
  // Walks the competition file; afterCompetition(running number) sees each
  // competition in CurAnm.
  void Collect(const std::function<void(int)>& afterCompetition = {});
  // The entries of the member with that record number (none: empty).
  const std::vector<Place>& Of(std::int32_t member) const;
  // The competition of an entry as it was read.
  const AnmRec& Competition(const Place& place) const { return kept_[place.kept]; }

 private:
  std::map<std::int32_t, std::vector<Place>> byMember_;
  std::vector<AnmRec> kept_;
};

// The highest badge index (1..9, MarkCodes) each member reached in any
// competition of the season, whether picked or not.
class BestBadges {
 public:
  // Walks the competition file; atSlot(running number, slot) sees slots 1,
  // 26, 51, ... of each competition in CurAnm.
  void Collect(const std::function<void(int, int)>& atSlot = {});
  // 0 when the member won none.
  int Of(std::int32_t member) const;

 private:
  // By member record number: every value an entry's record number can take.
  std::vector<std::uint8_t> best_ = std::vector<std::uint8_t>(32768);
};

// "Brons", "Silver", "Guld", "ungdomens Järn", ... "ungdomens Mästar" for
// badge indexes 1..9; empty for any other.
std::string BadgeName(int index);
constexpr int kBadges = 9;

}  // namespace medl
