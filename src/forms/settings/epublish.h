// What the program's published files show of the club: the pictures, links
// and credits of its web pages (the grid window's HTML page and XSL style
// sheet, the HTML page of the result exchange) and the author of its PDF
// files. The club sets them in the settings file publicering.ini in the
// configuration folder (beside Vorp.P64 and sendemail.ini), which the user
// writes and the program only reads, afresh at every export:
//
//   [PAGES]
//   logo=https://www.klubben.se/bilder/logo.gif
//   background_base=https://www.klubben.se/bilder/
//   background1=bakgrund1.jpg
//   ...
//   background5=bakgrund5.jpg
//   link=https://www.klubben.se/
//   link_text=www.klubben.se
//   picture=https://www.klubben.se/bilder/klubb.gif
//   picture_text=Klubben
//   contact=Klubben - info@klubben.se
//   credits=(www.klubben.se)
//   mail=info@klubben.se
//   mail_text=skriv till oss
//   [PDF]
//   author=Klubben
//
// The logo stands on the grid's HTML page; a background picture (the base
// address and one of the five names) on the style sheet's page and the
// result exchange's; the credits link and picture on both grid pages, the
// contact line at the end of the HTML page, the credits text after
// "databehandlingen utförd av <program>" and the mail link on the style
// sheet's page. The link's site and the mail address also end the footer of
// the printout set-ups of a new configuration (the main-window base gives
// them before the configuration is loaded). A whole line is a value (a ";"
// starts a comment line only).
//
// A missing file, key or value is empty: a picture or link without its
// address is left out of the page, and a background picture stands only
// where one is named. Where a file needs a text, the club's own stands in:
// the contact line is the club's name and address, the PDF's author the
// club's name, and a link without a text of its own shows its address.
// Values may be UTF-8 (as an editor writes them) or Windows-1252; they come
// out Windows-1252, and the pages escape them.
#pragma once

#include <array>
#include <string>

namespace medl {

struct PublishSettings {
  std::string logo;                        // the logo picture's address
  std::array<std::string, 5> backgrounds;  // background pictures, the base in front; empty: none
  std::string link;                        // the credits link's address and text
  std::string link_text;
  std::string picture;                     // the credits picture's address and alternative text
  std::string picture_text;
  std::string contact;                     // the contact line
  std::string credits;                     // the credits text of the style sheet's page
  std::string mail;                        // the mail link's address and text
  std::string mail_text;
  std::string pdf_author;
};

// <configuration folder>/publicering.ini (Windows-1252).
std::string PublishSettingsPath();

// The settings as the file holds them, with the club's texts (CurInfo)
// where a file needs one.
PublishSettings ReadPublishSettings();

// One of the background pictures that are set, each as likely (Random());
// empty, without asking chance, when none is.
std::string ChosenBackground(const PublishSettings& settings);

}  // namespace medl
