/*
 * Splits a text into paragraphs at line breaks, wraps each paragraph word by word against the
 * box's width using the caller's measure, and stacks the lines down from the box's top, one line
 * height apart. Each line starts at the left edge or ends at the right edge. The extent records
 * the widest line and the total height.
 */
#include "forms/print/etextbox.h"

#include <algorithm>

namespace medl {

namespace {

// The lines a paragraph wraps into at max_width: a word goes on the line
// while the line, with the blanks before the word, stays within the width.
std::vector<std::string> WrapParagraph(std::string_view text, int max_width, const TextWidthFn& width) {
  std::vector<std::string> lines;
  std::string line;
  bool started = false;
  // Each pass takes one run of blanks and the word after it, and moves at past the word.
  for (std::size_t at = 0; at < text.size();) {
    // With only blanks left, find gives npos; clamping to size leaves an empty word and puts the
    // trailing blanks in blanks.
    const std::size_t word_at = std::min(text.find_first_not_of(' ', at), text.size());
    const std::size_t word_end = std::min(text.find(' ', word_at), text.size());
    const std::string_view blanks = text.substr(at, word_at - at);
    const std::string_view word = text.substr(word_at, word_end - word_at);
    at = word_end;
    // The first piece always starts the line, even when it is wider than the box.
    if (!started) {
      line.assign(blanks).append(word);
      started = true;
      continue;
    }
    std::string longer = line;
    longer.append(blanks).append(word);
    if (width(longer) <= max_width) {
      line = std::move(longer);
    } else if (!word.empty()) {
      lines.push_back(std::move(line));
      line.assign(word);
    }
  }
  // Always pushed, so an empty paragraph still gives one empty line.
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // A CR directly followed by LF is one break, not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A text ending in a break adds no empty line after it.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TextBoxLayout LayOutTextBox(std::string_view text, const PrintRect& box, const TextMetrics& metrics,
                            const TextWidthFn& width, const TextBoxOptions& options) {
  const int line_height = metrics.height + (options.external_leading ? metrics.external_leading : 0);
  TextBoxLayout layout;
  int widest = 0;
  auto add = [&](std::string line) {
    const int w = width(line);
    widest = std::max(widest, w);
    // y grows upwards, so each line sits lower: top 1000, line height 40 gives 1000, 960, 920.
    const int y = box.top - static_cast<int>(layout.lines.size()) * line_height;
    layout.lines.push_back({options.right_aligned ? box.right - w : box.left, y, std::move(line)});
  };
  for (const std::string_view paragraph : TextLines(text)) {
    if (!options.word_wrap) {
      add(std::string(paragraph));
      continue;
    }
    for (std::string& line : WrapParagraph(paragraph, box.right - box.left, width)) add(std::move(line));
  }
  // Three lines of 40 from top 1000 give bottom 880.
  layout.extent = {box.left, box.top, box.left + widest,
                   box.top - static_cast<int>(layout.lines.size()) * line_height};
  return layout;
}

}  // namespace medl
