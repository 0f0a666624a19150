/*
 * Reads publicering.ini afresh on every call. Each value is trimmed and converted to Windows-1252,
 * and blank texts are then filled from the club's data in CurInfo. ChosenBackground draws one of
 * the configured backgrounds at random.
 */
#include "forms/settings/epublish.h"

#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/randomness.h"
#include "base/userdirs.h"
#include "forms/ixport/inifile.h"
#include "model/gubuffers.h"

namespace medl {
namespace {

constexpr const char* kPages = "PAGES";
constexpr const char* kPdf = "PDF";

// The club's name and the lines of its address that are not empty.
std::string ClubContact() {
  std::string contact = TrimBlanks(CurInfo.Klubb.view());
  for (int i = 1; i <= 5; ++i) {
    const std::string line = TrimBlanks(CurInfo.adress[i].view());
    if (!line.empty()) contact += (contact.empty() ? "" : ", ") + line;
  }
  return contact;
}

}  // namespace

std::string PublishSettingsPath() { return ConfigFolder() + "/publicering.ini"; }

PublishSettings ReadPublishSettings() {
  const TIniFile ini(PublishSettingsPath());
  // Every value passes through the same read, conversion and trim, so a value made only of blanks
  // counts as missing.
  const auto value = [&ini](const char* section, const std::string& key) {
    return TrimBlanks(Utf8ToCp1252Exact(ini.ReadString(section, key, "")));
  };
  PublishSettings s;
  s.logo = value(kPages, "logo");
  const std::string base = value(kPages, "background_base");
  // The base goes only in front of named backgrounds: with base "x/" and background2=b.jpg,
  // backgrounds[1] is "x/b.jpg", and unnamed slots stay empty even when a base is set.
  for (std::size_t i = 0; i < s.backgrounds.size(); ++i) {
    const std::string name = value(kPages, "background" + std::to_string(i + 1));
    if (!name.empty()) s.backgrounds[i] = base + name;
  }
  s.link = value(kPages, "link");
  s.link_text = value(kPages, "link_text");
  if (s.link_text.empty()) s.link_text = s.link;
  s.picture = value(kPages, "picture");
  s.picture_text = value(kPages, "picture_text");
  s.contact = value(kPages, "contact");
  if (s.contact.empty()) s.contact = ClubContact();
  s.credits = value(kPages, "credits");
  s.mail = value(kPages, "mail");
  s.mail_text = value(kPages, "mail_text");
  if (s.mail_text.empty()) s.mail_text = s.mail;
  s.pdf_author = value(kPdf, "author");
  if (s.pdf_author.empty()) s.pdf_author = TrimBlanks(CurInfo.Klubb.view());
  return s;
}

std::string ChosenBackground(const PublishSettings& settings) {
  // Pointers to the non-empty entries are gathered, so the draw picks only among those that are
  // set.
  std::vector<const std::string*> set;
  for (const std::string& b : settings.backgrounds)
    if (!b.empty()) set.push_back(&b);
  if (set.empty()) return {};
  return *set[static_cast<std::size_t>(Random().Below(static_cast<int>(set.size())))];
}

}  // namespace medl
