// Checks of the PDF files the print engine writes: the words and their boxes
// as poppler reads them, the same words in the same places as Qt's writer
// puts them, the fonts standard or embedded; and a twin surface that draws
// every job through Qt's writer and the program's own at once, so that any
// test's printouts can be held against each other.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "forms/print/printsurface.h"
#include "forms/qt/qtprintsurface.h"
#include "forms/qt/qtroutedsurface.h"
#include "support/pdfwords.h"
#include "support/testsupport.h"

namespace medl::test {

// qpdf finds the file sound, and every font is embedded or one of PDF's
// standard fonts.
inline void ExpectSoundPdfWithStandardFonts(const std::string& file) {
  const std::string check = RunTool("qpdf --check " + ShellQuote(file) + " 2>&1");
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << file << "\n" << check;
  static const std::regex kStandard("^(Helvetica|Times|Courier)(-(Roman|Bold|Oblique|Italic|BoldOblique|BoldItalic))? ");
  const std::string fonts = RunTool("pdffonts " + ShellQuote(file));
  std::size_t line_start = 0;
  for (int line = 0; line_start < fonts.size(); ++line) {
    const std::size_t end = fonts.find('\n', line_start);
    const std::string row = fonts.substr(line_start, end - line_start);
    line_start = end == std::string::npos ? fonts.size() : end + 1;
    if (line < 2 || row.empty()) continue;
    const bool embedded = std::regex_search(row, std::regex(" yes +(yes|no) +(yes|no) +[0-9]+ +[0-9]+ *$"));
    EXPECT_TRUE(embedded || std::regex_search(row, kStandard)) << file << ": " << row;
  }
}

// The base line of a word of a box of height h: each reader's box reaches
// ascent above and descent below it. Readers take a standard font's ascent
// and descent from their own tables (Helvetica 718 and 207 per 1,000 em,
// Times 683 and 217, Courier 629 and 157), an embedded one's from the file
// (Qt's Liberation Sans 1854 and 434 per 2,048, Serif 1825 and 443, Mono
// 1705 and 615), so the boxes' tops and feet differ between the writers
// while the text stands on the same line. The family shows in how much
// taller Qt's box is.
struct PdfBases {
  double own, qt;
};
inline PdfBases BaseLines(const PdfWord& own, const PdfWord& qt) {
  struct Family {
    double own_ascent, own_descent, qt_ascent, qt_descent;
  };
  static const Family kFamilies[] = {{718, 207, 1854 / 2.048, 434 / 2.048},
                                     {683, 217, 1825 / 2.048, 443 / 2.048},
                                     {629, 157, 1705 / 2.048, 615 / 2.048}};
  const double h_own = own.y_max - own.y_min, h_qt = qt.y_max - qt.y_min;
  const Family* best = &kFamilies[0];
  for (const Family& f : kFamilies) {
    auto miss = [&](const Family& g) {
      return std::fabs(h_qt / h_own - (g.qt_ascent + g.qt_descent) / (g.own_ascent + g.own_descent));
    };
    if (miss(f) < miss(*best)) best = &f;
  }
  return {own.y_max - h_own * best->own_descent / (best->own_ascent + best->own_descent),
          qt.y_max - h_qt * best->qt_descent / (best->qt_ascent + best->qt_descent)};
}

// The same pages with the same words, each word's left and right edge and
// its base line within `tolerance` points (BaseLines) of the same word of
// the other file. Words are paired by text and place, not by the order the
// reader gives them: the reader groups words into blocks by their boxes.
inline void ExpectSamePlaces(const std::string& own, const std::string& qt, double tolerance = 0.5) {
  const auto a = PdfPages(own), b = PdfPages(qt);
  ASSERT_EQ(a.size(), b.size()) << own << " against " << qt;
  int reported = 0;
  for (std::size_t p = 0; p < a.size(); ++p) {
    ASSERT_EQ(a[p].size(), b[p].size()) << own << " page " << p + 1;
    std::vector<bool> taken(b[p].size(), false);
    for (const PdfWord& x : a[p]) {
      double best = 1e9;
      std::size_t best_at = 0;
      for (std::size_t w = 0; w < b[p].size(); ++w) {
        if (taken[w] || b[p][w].text != x.text) continue;
        const PdfWord& y = b[p][w];
        const PdfBases base = BaseLines(x, y);
        const double off =
            std::max({std::fabs(x.x_min - y.x_min), std::fabs(x.x_max - y.x_max), std::fabs(base.own - base.qt)});
        if (off < best) best = off, best_at = w;
      }
      if (best <= tolerance) {
        taken[best_at] = true;
      } else if (reported++ < 5) {
        ADD_FAILURE() << own << " page " << p + 1 << ": \"" << x.text << "\" from " << x.x_min << " to " << x.x_max
                      << (best < 1e9 ? " stands apart from Qt's by " + std::to_string(best) + " pt"
                                     : std::string(" is not in Qt's file"));
      }
    }
  }
}

// Every job drawn twice: through Qt's PDF writer into one folder and
// through the Qt surfaces' route (the program's own writer for standard
// fonts) into another. Measures come from the route, so both files have
// the same layout and differ only by how each writer puts it on the page.
class TwinSurface : public PrintSurface {
 public:
  TwinSurface(std::string qt_folder, std::string own_folder)
      : qt_folder_(std::move(qt_folder)), own_folder_(std::move(own_folder)) {}
  bool Begin(const PrintJobSpec& job) override {
    SetPrintToPdfFolder(qt_folder_);
    const bool qt = qt_.Begin(job);
    SetPrintToPdfFolder(own_folder_);
    return own_.Begin(job) && qt;
  }
  void NewPage() override { qt_.NewPage(), own_.NewPage(); }
  bool End() override { return qt_.End() & own_.End(); }
  void Abort() override { qt_.Abort(), own_.Abort(); }
  bool Printing() const override { return own_.Printing(); }
  PrintDeviceInfo Device() const override { return own_.Device(); }

 protected:
  void DoSelectFont(const FontSpec& font) override { qt_.SelectFont(font), own_.SelectFont(font); }
  bool DoMetrics(TextMetrics& out) override { return own_.Metrics(out); }
  int DoTextWidth(std::string_view text) override { return own_.TextWidth(text); }
  void DoText(int x, int y, std::string_view text) override { qt_.Text(x, y, text), own_.Text(x, y, text); }
  void DoLine(int x1, int y1, int x2, int y2, int w) override { qt_.Line(x1, y1, x2, y2, w), own_.Line(x1, y1, x2, y2, w); }
  void DoFrame(const PrintRect& r) override { qt_.Frame(r), own_.Frame(r); }
  void DoImage(const PrintRect& r, const PrintImage& i) override { qt_.Image(r, i), own_.Image(r, i); }

 private:
  std::string qt_folder_, own_folder_;
  QtPrintSurface qt_;
  QtRoutedSurface own_;
};

class TwinSurfaces : public PrintSurfaces {
 public:
  TwinSurfaces(std::string qt_folder, std::string own_folder)
      : qt_folder_(std::move(qt_folder)), own_folder_(std::move(own_folder)) {}
  std::unique_ptr<PrintSurface> Open() override { return std::make_unique<TwinSurface>(qt_folder_, own_folder_); }

 private:
  std::string qt_folder_, own_folder_;
};

// Every "utskrift-NNNN.pdf" of own_folder sound, of standard fonts, and in
// the places of its twin in qt_folder. The number of files compared.
inline int ExpectTwinsAgree(const std::string& own_folder, const std::string& qt_folder) {
  int n = 0;
  for (int i = 1;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/utskrift-%04d.pdf", i);
    if (!Exists(own_folder + name)) break;
    ExpectSoundPdfWithStandardFonts(own_folder + name);
    ExpectSamePlaces(own_folder + name, qt_folder + name);
    ++n;
  }
  return n;
}

}  // namespace medl::test
