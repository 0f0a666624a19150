// The maker's box "v  o  r  p": the maker's programs (this one chosen), two
// mail links, the maker's web site and its page of programs, and the web
// shop. A click anywhere on the box closes it; a click on a link opens the
// link instead, and a link that cannot be opened only beeps.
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

  TAboutBoxX();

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
  // The four contact links, then the web shop.
  const std::vector<Link>& Links() const { return links_; }

 private:
  std::vector<std::string> programs_;
  int chosen_ = 1;
  std::vector<Link> links_;
  std::vector<LinkHover> hovers_;
};

}  // namespace medl
