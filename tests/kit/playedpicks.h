// The member and competition picks of the club data played as a user plays
// them, without their windows, for the tests and benchmarks of the commands
// that pick through forms/bases/clubpicks.h. The pick lists themselves
// (TMedlPick, TAnmPick of windows/gupick32) sit above the reports and the
// exports that those tests drive; these give the candidates those give:
//
// - members: with `filter` only those the club's member filter lets through
//   (MedlFilterMatch) as it stands once the filter dialog is done, with
//   `emailonly` only those with an e-mail address;
// - competitions: with `datum` only those held today or later, with skod 4
//   only those held up to today (the date of the clock), with `xonly` only
//   those with entries;
// - no candidate: no pick dialog, OkExec() false (the command ends silently);
//   nitems is the number of candidates, Alla() whether all were picked.
//
// The user picks every candidate (in key order) or the records the test
// names, in the order named. A test that names a record the real pick would
// not offer, one record twice, or several in a single-choice pick, gets
// PickRefused (thrown from the command's pick, so the test fails there):
// a double that gave what the real pick cannot would pass tests on code
// that prints nothing in the program. tests/windows/playedpicks_test.cpp
// checks these candidates against the real pick lists'.
//
//   test::ScopedMedlPickMaker every(test::PlayedMemberPicks());  // every candidate, the dialogs confirmed
//   test::PickUser user;
//   user.picks = std::vector<std::int32_t>{berg, alm};             // or these, in this order
//   test::ScopedMedlPickMaker members(test::PlayedMemberPicks(user));
//
// The pick's progress windows and the order the real lists sort their lines
// into are not played: name the picks to give the order a test needs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "forms/bases/clubpicks.h"

namespace medl::test {

// A picked record that cannot be read when the command walks the pick (as
// after a failed read): GetPickData answers -1 for it.
inline constexpr std::int32_t kUnreadablePick = 0;

// The filter dialog confirmed as it opens: its choice is the last that
// holds of a ticked category ("kategorier"), the first flag ("aktiva
// medlemmar"), the second ("funktionärer") and a personal-number condition
// ("personnummer"), else "aktiva medlemmar"; OK sets the two flags by that
// choice and keeps the rest. So a club that has ticked nothing lets the
// members with a class through. True (OK).
bool ConfirmFilterDialog();

// The sort dialog confirmed as it opens: the sorted fields keep their order
// and direction, their priorities numbered 1, 2, ... by the dialog's rows.
// True (OK).
bool ConfirmSortDialog();

// What the user does at a pick.
struct PickUser {
  // The records picked, in this order (none: OK with nothing picked, which
  // ends the command as a cancel does); without: every candidate ("&Alla").
  std::optional<std::vector<std::int32_t>> picks;
  bool cancel = false;  // the pick dialog is cancelled
  // The filter dialog (filter with fforce) and the sort dialog (sorter with
  // sforce): what the user does in them, true for OK; a cancelled one
  // cancels the pick before its list is made.
  std::function<bool()> filterDialog = ConfirmFilterDialog;
  std::function<bool()> sortDialog = ConfirmSortDialog;
};

// A pick the real pick could not give.
class PickRefused : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// One pick played by user: the candidates, the dialogs, the picked records.
std::unique_ptr<TEPick> PlayMemberPick(std::string_view title, const MedlPickOptions& options, const PickUser& user);
std::unique_ptr<TEPick> PlayCompetitionPick(std::string_view title, const AnmPickOptions& options,
                                            const PickUser& user);

// Makers that play every pick with that user (by default: every candidate
// picked, the dialogs confirmed as they open).
MedlPickMaker PlayedMemberPicks(PickUser user = {});
AnmPickMaker PlayedCompetitionPicks(PickUser user = {});

}  // namespace medl::test
