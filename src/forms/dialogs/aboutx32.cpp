#include "forms/dialogs/aboutx32.h"

#include "base/codepage.h"

namespace medl {

TAboutBoxX::TAboutBoxX()
    : programs_{W("Vorp tävling"), W("KalpEx64 medlemsvorp"), W("Vorp etikett")},
      links_{{"mailLabel", "info@vorp.example", MakerMailLink()},
             {"supportLabel", "support@vorp.example", MakerSupportMailLink()},
             {"webLabel", "vorp.example", MakerWebPage()},
             {"programsLabel", "vorp.example/program", MakerProgramsPage()},
             {"shopLabel", W("webbutiken"), MakerShopPage()}},
      hovers_(links_.size()) {}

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
