#include "forms/dialogs/elinks.h"

#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/services.h"

namespace medl {

namespace {

// The maker's site; every page below lies on it.
constexpr const char* kSite = "https://vorp.example";
constexpr const char* kMail = "info@vorp.example";
constexpr const char* kSupportMail = "support@vorp.example";

std::string MailTo(const char* address) { return std::string("mailto:") + address + "?subject=" + AppName; }

}  // namespace

std::string MakerWebPage() { return std::string(kSite) + "/"; }
std::string MakerManualPage() { return std::string(kSite) + "/manual/medlemsvorp.html"; }
std::string MakerShopPage() { return std::string(kSite) + "/butik/"; }
std::string MakerProgramsPage() { return std::string(kSite) + "/program/"; }
std::string MakerMailLink() { return MailTo(kMail); }
std::string MakerSupportMailLink() { return MailTo(kSupportMail); }

void LinkHover::Enter(std::int32_t& label_colour) {
  if (!inside_) {
    saveCursor_ = ScreenCursor().Get();
    saveColor_ = label_colour;
    inside_ = true;
  }
  ScreenCursor().Set(cursor::kHandPoint);
  label_colour = colour::kMaroon;
}

void LinkHover::Leave(std::int32_t& label_colour) {
  if (!inside_) return;
  inside_ = false;
  ScreenCursor().Set(saveCursor_);
  label_colour = saveColor_;
}

bool WebPageUrl(std::string_view url) {
  const std::string lower = LowStr(url.substr(0, 8));
  return (lower.starts_with("http://") || lower.starts_with("https://")) && OpenableUrl(url);
}

bool OpenWebPage(std::string_view url) {
  const std::string page = TrimBlanks(url);
  if (WebPageUrl(page) && UrlOpener().Open(page)) return true;
  Pip();
  return false;
}

bool doTheClick(const std::string& link) {
  if (UrlOpener().Open(link)) return true;
  Pip();
  return false;
}

}  // namespace medl
