/*
 * Builds the maker's page and mail links, finds the user's guide by trying candidate paths in
 * order, and opens links, web pages and the guide through the desktop's handlers. Each refused or
 * impossible open beeps with Pip and returns false. LinkHover saves the cursor and label colour at
 * the first Enter, so Leave can restore them however many Enter calls came between.
 */
#include "forms/dialogs/elinks.h"

#include <filesystem>
#include <system_error>

#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/services.h"

namespace medl {

namespace {

// The maker's site and mail addresses: none is published for this program.
constexpr std::string_view kSite;
constexpr std::string_view kMail;
constexpr std::string_view kSupportMail;

std::string SitePage(std::string_view path) {
  // Appends the path to the site root, as root plus "/butik/"; an empty root gives an empty link
  // rather than a bare path.
  return kSite.empty() ? std::string() : std::string(kSite) + std::string(path);
}

std::string MailTo(std::string_view address) {
  // An empty address gives an empty link, never a bare "mailto:"; otherwise AppName is appended as
  // the subject as it stands.
  return address.empty() ? std::string() : "mailto:" + std::string(address) + "?subject=" + AppName;
}

// The folder of the running program (UTF-8); empty when the system does
// not tell it.
std::string ProgramFolder() {
  std::error_code ec;
  // Reads the target of the running process's own executable link; any error sets ec and gives an
  // empty folder instead of throwing.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : program.parent_path().string();
}

}  // namespace

std::string MakerWebPage() { return SitePage("/"); }
std::string MakerShopPage() { return SitePage("/butik/"); }
std::string MakerProgramsPage() { return SitePage("/program/"); }
std::string MakerMailLink() { return MailTo(kMail); }
std::string MakerSupportMailLink() { return MailTo(kSupportMail); }

std::vector<std::string> UserGuidePlaces() {
  std::vector<std::string> places;
  const std::string folder = ProgramFolder();
  // The program's folder is tried first, so a guide beside the binary wins over the source tree's;
  // with no folder, only the source-tree path is tried.
  if (!folder.empty()) places.push_back(folder + "/userguide.md");
  places.push_back(std::string(MEDL_SOURCE_DIR) + "/docs/userguide.md");
  return places;
}

std::string FirstFile(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing: it is skipped. An
    // empty list gives an empty result.
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

std::string UserGuidePath() { return FirstFile(UserGuidePlaces()); }

bool OpenUserGuide() {
  const std::string guide = UserGuidePath();
  if (!guide.empty() && ProgramStarter().Start("xdg-open", {guide}) == exec::kStarted) return true;
  Pip();
  return false;
}

void LinkHover::Enter(std::int32_t& label_colour) {
  // Only the first Enter saves, so later Enter calls while inside don't overwrite the saved state
  // with the hand cursor and maroon set below.
  if (!inside_) {
    saveCursor_ = ScreenCursor().Get();
    saveColor_ = label_colour;
    inside_ = true;
  }
  ScreenCursor().Set(cursor::kHandPoint);
  label_colour = colour::kMaroon;
}

void LinkHover::Leave(std::int32_t& label_colour) {
  // Without this guard, a Leave with no Enter would set the default cursor and kLink over the
  // label's real state.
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
  // Unlike OpenWebPage, the link is handed on as given, neither trimmed nor checked.
  if (UrlOpener().Open(link)) return true;
  Pip();
  return false;
}

}  // namespace medl
