// Headless Chromium over the pages the program writes: local files only,
// every host name unresolvable (no network), a profile of the test's own.
//
//   const std::string dom = test::ChromiumDom(page, dir.File("profile"));
//   const test::LoadedPage loaded = test::ChromiumLoad(page, dir.File("profile"));
//   EXPECT_EQ(loaded.BrokenImages(), 0);
#pragma once

#include <string>
#include <vector>

namespace medl::test {

bool HaveChromium();

// The browser and its options, for a run of a test's own (a screenshot).
std::vector<std::string> ChromiumCommand(const std::string& profile);

// The page's DOM once Chromium loaded it (--dump-dom, after the page's load
// event), "" when it failed.
std::string ChromiumDom(const std::string& page, const std::string& profile);

// What Chromium made of a page once it and its pictures loaded.
struct LoadedPage {
  struct Image {
    std::string src;
    bool shown = false;  // loaded, and of some width
  };
  bool ran = false;        // Chromium ran and the page loaded
  std::string charset;     // how Chromium read the bytes ("windows-1252")
  std::vector<Image> images;
  std::vector<std::string> links;  // every href, in page order
  std::string background;          // the body's background picture, "" for none
  std::string dom;                 // the DOM, the probe's lines at its end
  int BrokenImages() const;
};
// Loads a copy of the page beside it, with a probe at its end that writes
// down what the browser holds once the page has loaded.
LoadedPage ChromiumLoad(const std::string& page, const std::string& profile);

}  // namespace medl::test
