/*
 * Runs headless Chromium on local HTML pages and reads back what the browser made of them.
 * ChromiumLoad writes a copy of the page with a script appended, ChromiumDom runs the browser with
 * --dump-dom on that copy, and the lines the script leaves in a pre element are cut out of the
 * dump and parsed into a LoadedPage. The copy and the dump file are removed after each run.
 * ChromiumCommand supplies the shared command line, whose host resolver rule maps every name to
 * not-found.
 */
#include "support/chromium.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "support/programs.h"
#include "support/testsupport.h"

namespace medl::test {

namespace {

// Once the page has loaded: one line a fact, every value percent-encoded,
// so that the DOM dump gives them back as they are.
constexpr const char* kProbe = R"(<script>
window.addEventListener('load', function () {
  var e = encodeURIComponent, lines = ['charset ' + e(document.characterSet)];
  for (var i = 0; i < document.images.length; ++i) {
    var img = document.images[i];
    lines.push((img.complete && img.naturalWidth > 0 ? 'shown ' : 'broken ') + e(img.getAttribute('src') || ''));
  }
  var linked = document.querySelectorAll('[href]');
  for (var j = 0; j < linked.length; ++j) lines.push('href ' + e(linked[j].getAttribute('href')));
  lines.push('background ' + e(document.body ? document.body.getAttribute('background') || '' : ''));
  var out = document.createElement('pre');
  out.id = 'medl-probe';
  out.textContent = lines.join('\n');
  (document.body || document.documentElement).appendChild(out);
});
</script>
)";

// The error_code overload reports a missing or busy file into a value that is dropped, so cleanup
// never throws.
void Remove(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// Returns -1 for anything that is not a hex digit, which PercentDecoded reads as "not an escape".
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a '%' followed by two hex digits is decoded: "a%2Fb" gives "a/b", while "a%2" and "%zz"
    // are copied through unchanged.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      // Skips the two digits just consumed; the loop's own increment passes the '%'.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

bool HaveChromium() { return !FindProgram("chromium").empty(); }

std::vector<std::string> ChromiumCommand(const std::string& profile) {
  return {FindProgram("chromium"),
          "--headless",
          "--no-sandbox",
          "--disable-gpu",
          "--disable-quic",
          "--no-first-run",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--host-resolver-rules=MAP * ~NOTFOUND",
          "--user-data-dir=" + profile};
}

std::string ChromiumDom(const std::string& page, const std::string& profile) {
  std::vector<std::string> argv = ChromiumCommand(profile);
  argv.insert(argv.end(), {"--dump-dom", "file://" + page});
  const std::string out = page + ".dom";
  const int code = RunProgram(argv, out);
  std::string dom = ReadFile(out);
  Remove(out);
  // A nonzero exit gives "" even if part of a dump was written.
  return code == 0 ? dom : "";
}

int LoadedPage::BrokenImages() const {
  return static_cast<int>(std::count_if(images.begin(), images.end(), [](const Image& i) { return !i.shown; }));
}

LoadedPage ChromiumLoad(const std::string& page, const std::string& profile) {
  const std::string probe = page + ".probe.htm";
  // The probe is added after the page's own bytes in a separate copy, so the page under test stays
  // unchanged.
  WriteFile(probe, ReadFile(page) + kProbe);
  const std::string dom = ChromiumDom(probe, profile);
  Remove(probe);
  LoadedPage loaded;
  const std::string open = "<pre id=\"medl-probe\">";
  const std::size_t from = dom.find(open);
  const std::size_t to = from == std::string::npos ? from : dom.find("</pre>", from);
  // With either marker missing, the result keeps ran false and every other field empty.
  if (to == std::string::npos) return loaded;
  loaded.ran = true;
  loaded.dom = dom;
  // The dump escapes &, < and > in the pre's text, but the probe's values are percent-encoded and
  // contain none of these, so the text between the markers is exactly what the script wrote.
  std::istringstream lines(dom.substr(from + open.size(), to - from - open.size()));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t blank = line.find(' ');
    const std::string what = line.substr(0, blank);
    // A line's first word is its kind and the rest its decoded value; lines of any other kind are
    // ignored.
    const std::string value = blank == std::string::npos ? "" : PercentDecoded(line.substr(blank + 1));
    if (what == "charset") loaded.charset = value;
    else if (what == "shown" || what == "broken") loaded.images.push_back({value, what == "shown"});
    else if (what == "href") loaded.links.push_back(value);
    else if (what == "background") loaded.background = value;
  }
  return loaded;
}

}  // namespace medl::test
