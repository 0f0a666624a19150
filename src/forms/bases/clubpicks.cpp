/*
 * Keeps the two pick-list makers in function-local statics and forwards each pick to its maker.
 * While a maker is empty, PickMembers and PickCompetitions answer nullptr without running
 * anything, and a setter given an empty function uninstalls that maker.
 */
#include "forms/bases/clubpicks.h"

#include <utility>

namespace medl {
namespace {

MedlPickMaker& MedlMaker() {
  static MedlPickMaker maker;
  return maker;
}

AnmPickMaker& AnmMaker() {
  static AnmPickMaker maker;
  return maker;
}

}  // namespace

std::unique_ptr<TEPick> PickMembers(WindowHandle owner, std::string_view name, const MedlPickOptions& options) {
  return MedlMaker() ? MedlMaker()(owner, name, options) : nullptr;
}

std::unique_ptr<TEPick> PickCompetitions(WindowHandle owner, std::string_view name, const AnmPickOptions& options) {
  return AnmMaker() ? AnmMaker()(owner, name, options) : nullptr;
}

void SetMedlPickMaker(MedlPickMaker maker) { MedlMaker() = std::move(maker); }
void SetAnmPickMaker(AnmPickMaker maker) { AnmMaker() = std::move(maker); }

}  // namespace medl
