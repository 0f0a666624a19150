// The maker's box "v  o  r  p": the maker's programs (this one chosen), two
// mail links, the maker's web site and its page of programs, and the web
// shop, each shown only when its link is set (see elinks.h). A click
// anywhere on the box closes it; a click on a link opens the link instead,
// and a link that cannot be opened only beeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/dialogs/elinks.h"
#include "forms/bases/emodal.h"

namespace medl {

class AboutXView : public ModalView {};

class TAboutBoxX : public TModalForm<TAboutBoxX, AboutXView> {
 public:
  struct Link {
    std::string name;     // the label's component name
    std::string caption;  // Windows-1252
    std::string target;
    std::int32_t colour = colour::kLink;
  };

  // The maker's links (MakerLinks), or those given; a link without a target
  // is left out.
  explicit TAboutBoxX(const std::vector<Link>& links = MakerLinks());

  // The contact labels "mailLabel", "supportLabel", "webLabel",
  // "programsLabel" and the shop's "shopLabel", with the maker's links.
  static std::vector<Link> MakerLinks();
  static constexpr const char* kShopLabel = "shopLabel";

  // ---- Events ----
  // A click on the box (not on a link): back to the caller, the cursor
  // as it was.
  void FormClick();
  void LinkEnter(std::size_t link);
  void LinkLeave(std::size_t link);
  void LinkClick(std::size_t link);

  // ---- What the view shows ----
  static const char* Caption() { return "v  o  r  p"; }
  static std::string Hint();
  const std::vector<std::string>& Programs() const { return programs_; }
  int ChosenProgram() const { return chosen_; }
  // The contact links that are set, in their order; the shop's is named
  // kShopLabel.
  const std::vector<Link>& Links() const { return links_; }

 private:
  std::vector<std::string> programs_;
  int chosen_ = 1;
  std::vector<Link> links_;
  std::vector<LinkHover> hovers_;
};

}  // namespace medl
