// The words of a PDF file with their boxes, as poppler's pdftotext -bbox
// gives them, for tests that check where printed text stands on its page.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/testsupport.h"

namespace medl::test {

// One word in points from the top-left corner of its page.
struct PdfWord {
  int page = 0;  // from 1
  double page_width = 0, page_height = 0;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::string text;  // UTF-8
};

inline std::string UnescapedXml(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    const std::size_t length = std::string_view(entity).size();
    for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at)
      text.replace(at, length, character);
  }
  return text;
}

// The words of every page (a page without words is there, empty).
inline std::vector<std::vector<PdfWord>> PdfPages(const std::string& file) {
  const std::string boxes = RunTool("pdftotext -bbox " + ShellQuote(file) + " -");
  const std::regex page_re("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"");
  const std::regex word_re(
      "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)<");
  std::vector<std::vector<PdfWord>> pages;
  PdfWord page;
  std::smatch m;
  std::size_t start = 0;
  for (std::size_t end; (end = boxes.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = boxes.substr(start, end - start);
    if (std::regex_search(line, m, page_re)) {
      ++page.page;
      page.page_width = std::stod(m[1]);
      page.page_height = std::stod(m[2]);
      pages.emplace_back();
    } else if (std::regex_search(line, m, word_re) && !pages.empty()) {
      PdfWord w = page;
      w.x_min = std::stod(m[1]);
      w.y_min = std::stod(m[2]);
      w.x_max = std::stod(m[3]);
      w.y_max = std::stod(m[4]);
      w.text = UnescapedXml(m[5]);
      pages.back().push_back(w);
    }
  }
  return pages;
}

// The words of all pages, in page order.
inline std::vector<PdfWord> PdfWords(const std::string& file) {
  std::vector<PdfWord> words;
  for (std::vector<PdfWord>& page : PdfPages(file)) words.insert(words.end(), page.begin(), page.end());
  return words;
}

// The words whose right edge lies past the page width less the border (in
// points), each with where it ends: empty when every word stands inside.
inline std::string WordsPastTheRightEdge(const std::vector<PdfWord>& words, double border) {
  std::string past;
  for (const PdfWord& w : words) {
    if (w.x_max <= w.page_width - border) continue;
    char where[96];
    std::snprintf(where, sizeof where, " ends at %.1f of %.1f on page %d\n", w.x_max, w.page_width - border, w.page);
    past += "\"" + w.text + "\"" + where;
  }
  return past;
}

// The words of a page line by line: a word belongs to the line whose words
// share at least half the height of the lower of the two boxes (words of
// several sizes stand on one printed line), each line from left to right.
inline std::vector<std::vector<PdfWord>> PdfLines(std::vector<PdfWord> page) {
  std::sort(page.begin(), page.end(), [](const PdfWord& a, const PdfWord& b) { return a.y_min < b.y_min; });
  struct Line {
    double top, foot;
    std::vector<PdfWord> words;
  };
  std::vector<Line> lines;
  for (const PdfWord& w : page) {
    Line* home = nullptr;
    for (Line& line : lines) {
      const double shared = std::min(line.foot, w.y_max) - std::max(line.top, w.y_min);
      if (shared >= 0.5 * std::min(line.foot - line.top, w.y_max - w.y_min)) home = &line;
    }
    if (!home) home = &lines.emplace_back(Line{w.y_min, w.y_max, {}});
    home->top = std::min(home->top, w.y_min);
    home->foot = std::max(home->foot, w.y_max);
    home->words.push_back(w);
  }
  std::vector<std::vector<PdfWord>> out;
  for (Line& line : lines) {
    std::stable_sort(line.words.begin(), line.words.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.x_min < b.x_min; });
    out.push_back(std::move(line.words));
  }
  return out;
}

// The words of a page that start before the end of a word left of them on
// their line, each after the word it runs into.
inline std::vector<std::pair<PdfWord, PdfWord>> WordsOverWords(const std::vector<PdfWord>& page) {
  std::vector<std::pair<PdfWord, PdfWord>> over;
  for (const std::vector<PdfWord>& line : PdfLines(page)) {
    const PdfWord* reach = nullptr;  // the word that reaches farthest right so far
    for (const PdfWord& w : line) {
      if (reach && w.x_min < reach->x_max - 0.01) over.emplace_back(*reach, w);
      if (!reach || w.x_max > reach->x_max) reach = &w;
    }
  }
  return over;
}

// The words of a page in a font whose every character is `cell` points wide
// (Courier: 0.6 of its size; a word of that font is found by its width over
// its characters) that do not stand a whole number of cells from the first
// such word of the page: empty when they all stand on one grid of character
// cells. A writer may draw a character a little wider than its cell (a
// size in whole steps), so the words of a long text drift from the cells by
// a few hundredths of a point; 0.2 points (a 36th of a 12-point Courier
// cell) pass.
inline std::vector<PdfWord> WordsOffTheCells(const std::vector<PdfWord>& page, double cell) {
  std::vector<PdfWord> off;
  const PdfWord* first = nullptr;
  for (const PdfWord& w : page) {
    const auto chars = std::count_if(w.text.begin(), w.text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (chars == 0 || std::fabs((w.x_max - w.x_min) / static_cast<double>(chars) - cell) > 0.01) continue;
    if (!first) first = &w;
    const double cells = (w.x_min - first->x_min) / cell;
    if (std::fabs(cells - std::round(cells)) * cell > 0.2) off.push_back(w);
  }
  return off;
}

}  // namespace medl::test
