// The fixture of the report tests: a small club in a temporary data folder
// (as in the file-layer tests), a fixed date (Thursday 2024-05-16), a
// scripted printer and recording surfaces, and a reading of the recorded
// pages as lines of characters.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "kit/clubdbfixture.h"
#include "kit/printtest.h"
#include "kit/processstate.h"
#include "kit/testservices.h"

namespace medl::test {

// A4 at 600 dots per inch: left margin 591 dots, right 690, so that a print
// column is 3680 dots: 80 characters of the normal font (Arial 11: 46
// dots), 111 of the small (8: 33 dots), 63 of the big (14: 58 dots).
const Margins kReportMargins{2500, 1000, 2921, 1000};
constexpr int kLeft = 591;
constexpr int kNormalChars = 80;
// The same page with a left margin of 1392 dots: a line of the normal font
// then holds 77 characters to the edge of the printable area and 0.59 of a
// cell more (3569 dots), as one of Courier New 12 on A4 portrait does
// (77.6), fewer than some lists are laid out for.
const Margins kShortLineMargins{5893, 1000, 2921, 1000};
constexpr int kShortLineLeft = 1392;
constexpr int kShortLineChars = 77;

// One printed line: its top and its characters, each text at the character
// column of the font of the line's leftmost text.
struct PrintedLine {
  int y = 0;
  std::string text;
  int points = 0;  // of the leftmost text
};

inline std::vector<PrintedLine> PrintedLines(const RecordedPage& page, int left = kLeft) {
  std::map<int, std::vector<const RecordedText*>> byY;
  for (const RecordedText& t : page.texts)
    if (!t.text.empty()) byY[t.y].push_back(&t);
  std::vector<PrintedLine> lines;
  for (auto& [y, texts] : byY) {
    std::sort(texts.begin(), texts.end(), [](const auto* a, const auto* b) { return a->x < b->x; });
    const int w = std::max(1, texts.front()->metrics.ave_char_width);
    PrintedLine line{y, "", texts.front()->font.points};
    for (const RecordedText* t : texts) {
      const std::size_t col = static_cast<std::size_t>(std::max(0, (t->x - left) / w));
      if (line.text.size() < col + t->text.size()) line.text.resize(col + t->text.size(), ' ');
      line.text.replace(col, t->text.size(), t->text);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

inline std::vector<std::string> Texts(const std::vector<PrintedLine>& lines) {
  std::vector<std::string> texts;
  for (const PrintedLine& l : lines) texts.push_back(l.text);
  return texts;
}

// A line made of texts at character columns (Windows-1252 from UTF-8).
inline std::string At(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line;
  for (const auto& [col, utf8] : parts) {
    const std::string text = W(utf8);
    if (line.size() < col + text.size()) line.resize(col + text.size(), ' ');
    line.replace(col, text.size(), text);
  }
  return line;
}

// Rules (pen 2) and underlines (pen 1) of a page.
inline int LinesOfPen(const RecordedPage& page, int pen) {
  return static_cast<int>(std::count_if(page.lines.begin(), page.lines.end(),
                                        [pen](const RecordedLine& l) { return l.pen == pen; }));
}

class ReportTest : public ClubDbTest {
 protected:
  void SetUp() override {
    ClubDbTest::SetUp();
    printers_.printers = {ScriptedPrinters::Printer(kPrinterName)};
    printers_.default_index = 0;
    SetPrinters(&printers_);
    SetCounterViews(&views_);
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
    AppName = "medlvorp";
    NewRegister();
    AddClub("OK Orion");
    ChooseSeason(2);
  }
  void TearDown() override {
    ResetProcessState();
    SetCounterViews(nullptr);
    SetPrinters(nullptr);
    AppName.clear();
    ClubDbTest::TearDown();
  }

  void StartJob(const std::string& title = "lista") {
    ASSERT_TRUE(PrinterInit(title, MakeSetup(kReportMargins), owner_));
    ASSERT_EQ(PrintCharsPerColumn(), kNormalChars);
  }
  // A job on kShortLineMargins, and its lines when it has ended.
  void StartShortLineJob() {
    ASSERT_TRUE(PrinterInit("lista", MakeSetup(kShortLineMargins), owner_));
    ASSERT_EQ(PrintCharsPerLine(), kShortLineChars);
  }
  // Every text of it stands on a character cell of its font.
  std::vector<std::string> EndShortLineJobLines() {
    const RecordedPage& page = EndJob().pages.at(0);
    for (const RecordedText& t : page.texts)
      EXPECT_EQ((t.x - kShortLineLeft) % std::max(1, t.metrics.ave_char_width), 0) << "off its cell: " << t.text;
    return Texts(PrintedLines(page, kShortLineLeft));
  }
  // Ends the job (without foot) and reads its pages.
  const RecordedJob& EndJob() {
    PrinterExit(true);
    return *surfaces_.jobs.back();
  }
  std::vector<std::string> EndJobLines(int page = 0) { return Texts(PrintedLines(EndJob().pages.at(page))); }

  ScriptedPrinters printers_;
  OwnerViews views_;
  ScopedRecordingSurfaces surfaces_;
  int owner_token_ = 0;
  WindowHandle owner_ = &owner_token_;
};

}  // namespace medl::test
