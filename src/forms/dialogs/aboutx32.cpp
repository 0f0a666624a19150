/*
 * Keeps the state of the maker's box: the links that have a target, one hover state per link
 * matched by index, and the programs with the chosen one. The view reports enter, leave and click
 * by link index, and an index outside the list is ignored. A click on the box resets every hover
 * before closing.
 */
#include "forms/dialogs/aboutx32.h"

#include "base/codepage.h"

namespace medl {

TAboutBoxX::TAboutBoxX(const std::vector<Link>& links)
    : programs_{W("Vorp tävling"), W("KalpEx64 medlemsvorp"), W("Vorp etikett")} {
  for (const Link& link : links)
    if (!link.target.empty()) links_.push_back(link);
  // hovers_ is sized to the filtered list, so index i of either vector names the same link.
  hovers_.resize(links_.size());
}

std::vector<TAboutBoxX::Link> TAboutBoxX::MakerLinks() {
  return {{"mailLabel", "e-post", MakerMailLink()},
          {"supportLabel", "support", MakerSupportMailLink()},
          {"webLabel", "hemsida", MakerWebPage()},
          {"programsLabel", W("våra program"), MakerProgramsPage()},
          {kShopLabel, W("webbutiken"), MakerShopPage()}};
}

std::string TAboutBoxX::Hint() { return W("klicka nånstans för att återvända"); }

void TAboutBoxX::FormClick() {
  for (std::size_t i = 0; i < links_.size(); ++i) hovers_[i].Leave(links_[i].colour);
  Close(mr::kOk);
}

void TAboutBoxX::LinkEnter(std::size_t link) {
  if (link >= links_.size()) return;
  hovers_[link].Enter(links_[link].colour);
  Refresh();
}

void TAboutBoxX::LinkLeave(std::size_t link) {
  if (link >= links_.size()) return;
  hovers_[link].Leave(links_[link].colour);
  Refresh();
}

void TAboutBoxX::LinkClick(std::size_t link) {
  if (link < links_.size()) doTheClick(links_[link].target);
}

}  // namespace medl
