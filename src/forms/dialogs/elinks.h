// The maker's links, as the main window and the about box show them, the
// user's guide, and how a link label behaves: the hand cursor and maroon
// while the mouse is over it, and a click that opens it with the desktop's
// handler (a refusal only beeps). Colours are Windows colour values
// (0x00BBGGRR).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace medl {

namespace colour {
constexpr std::int32_t kLink = 0xFF0000;  // blue: a link at rest
constexpr std::int32_t kMaroon = 128;     // a link under the mouse
}  // namespace colour

// The links to the maker's site (its home page, its page of programs, its
// shop) and mail addresses; the mail links carry the program's name
// (AppName) as their subject. No address of the maker is published for this
// program: each link is empty, and a label whose link is empty is not shown.
std::string MakerWebPage();
std::string MakerShopPage();
std::string MakerProgramsPage();
std::string MakerMailLink();
std::string MakerSupportMailLink();

// Where the program looks for its user's guide, in this order:
// userguide.md in the program's own folder, then docs/userguide.md of the
// source tree the program was built from (UTF-8 paths).
std::vector<std::string> UserGuidePlaces();
// The first of the paths that is a file; empty when none is.
std::string FirstFile(const std::vector<std::string>& paths);
// The user's guide found in those places; empty when it is in none.
std::string UserGuidePath();
// Opens the user's guide with the desktop's handler for its kind of file
// (xdg-open, through the program starter); a guide not found, or a start
// refused, beeps. True when it was opened.
bool OpenUserGuide();

// The feedback of one link label.
class LinkHover {
 public:
  // Saves the screen cursor and the label's colour; shows the hand cursor
  // and colours the label maroon.
  void Enter(std::int32_t& label_colour);
  // Puts both back (nothing when the mouse was not over the label).
  void Leave(std::int32_t& label_colour);

 private:
  bool inside_ = false;
  int saveCursor_ = 0;
  std::int32_t saveColor_ = colour::kLink;
};

// Opens the link through the link service; when it is refused, a beep of
// 440 Hz for 100 ms. True when it was opened.
bool doTheClick(const std::string& link);

// Whether a typed web address may be opened: an http or https link (the
// scheme in any letter case) that OpenableUrl takes.
bool WebPageUrl(std::string_view url);
// Opens a web address typed by the user (an organiser's page), without the
// blanks around it, through the link service; anything but an http or
// https link is never handed on. A refusal beeps. True when it was opened.
bool OpenWebPage(std::string_view url);

}  // namespace medl
