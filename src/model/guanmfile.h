// The competition file and the team file of the current season: reading
// and writing competitions in CurAnm and team records in CurLag, the link
// of a competition to its one team record (laganm), the fee and count
// totals of a competition (Sum), the club's entry statistics per season
// and fee category (CurInfo.CategoryAnm), and the order of the entry slots
// by class, time and member number. Seeks follow the seek convention of
// the member file layer (gumedlfile.h).
//
// A team record lives while it has rows with antal > 0: the first store
// with team rows creates it, the first store, update or read that finds it
// empty deletes it (and the link is cleared in the file at once), and it
// goes with its competition.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/services.h"
#include "isam/efiler.h"
#include "model/gubuffers.h"
#include "model/gudefs.h"

namespace medl {

constexpr std::int32_t kMaxCompetitions = 199;  // the refusal names 200

// Reads a competition into CurAnm and its team record into CurLag (an
// empty team record found on the way is deleted and unlinked).
void AnmSeek(FixtRtnTypes mode, std::string& key, std::int32_t& recNr, bool& found, bool& eof);
void AnmSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& recNr, bool& found, bool& eof);
// Adds (recNr receives its number) or rewrites CurAnm with its team record
// and its key. A new competition past kMaxCompetitions is refused with
// "Maxantalet [ 200] uppnått. Kan ej addera!" in the status line. A
// rewrite replaces the competition's key by its date's in the same step
// (it is found under one of them at every moment); after AnmDelete(...,
// false) it adds the key again. A failed rewrite leaves the competition
// and its key as they were.
void AnmStore(bool isNew, std::int32_t& recNr);
// AnmStore of a competition whose entries were counted into the season's
// statistics since `before` was taken (the competition dialog's OK): once
// it is stored, statistics that changed reach the club register with it
// (StoreClubRecord: a failure there is told on its own, and the competition
// stays stored); when it is not stored, the statistics are put back to
// `before`. The engine status is the store's.
void AnmStoreCounted(bool isNew, std::int32_t& recNr, const SeasonStatsCopy& before);
// Rewrites competition recNr and its team record; the index stays.
void AnmUpdate(std::int32_t recNr);
// Removes a competition's key; with reallyDelete also the competition and
// its team record. With FindRtn the competition is found by key.
void AnmDelete(FixtRtnTypes mode, std::string_view key, std::int32_t recNr, bool reallyDelete);

// Whether a competition of the season other than record `own` (0: none,
// when adding) has this date key: the competition dialog's uniqueness
// test, which passes the competition being changed. False while no season
// is open.
bool AnmKeyExists(std::string_view key, std::int32_t own = 0);

// Reads team record recNr into CurLag (the team file has no key: FindRtn
// and SearchRtn find nothing, NextRtn goes to recNr + 1).
void LagSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& recNr, bool& found, bool& eof);
// Adds (recNr receives its number) or rewrites CurLag.
void LagStore(bool isNew, std::int32_t& recNr);
// Reads team record recNr into CurLag; with reallyDelete deletes it.
void LagGetDelete(FixtRtnTypes mode, std::string_view key, std::int32_t recNr, bool reallyDelete);
// Row 0 of CurLag := the count of teams and the sum of their fees.
void LagTotals();
// Whether CurAnm has entries: teams when CurLag counts any, else entries.
bool AnmHasEntries();

// The fee of an entry slot whose own fee is 0, by [kind][fee class]: kind
// 0 ordinary, 1 late; fee classes 0 none, 1 elite, 2 youth, 3 other.
using FeeTable = std::array<std::array<double, 4>, 2>;
FeeTable BuildFeeTable();  // from CurAnm's fees
// The fee of slot i of CurAnm: its own fee and surcharge, else the table's.
double SlotFee(const persanmRec& slot, const FeeTable& table);

// Adds (+1) or subtracts (-1) every entry of CurAnm to or from its totals
// and, for members that are found, the season statistics.
void AnmFeeTotals(int sign);
// The same with progress, counting an entry in the season statistics only
// when its member is found under the entry's names; with +1 the entry
// slots are then sorted by class key, own time and member number.
void AnmRecount(WindowHandle owner, int sign);
// Adds (+1) or subtracts (-1) every entry of CurAnm whose member is found
// as AnmRecount finds it to or from the season statistics only.
void AnmStatTotals(int sign);
// Counts one entry of CurMedl (kind 0 ordinary, 1 late) in the statistics
// of the current season; nothing without a season.
void InfoStatAdd(int sign, int kind, double fee);

}  // namespace medl
