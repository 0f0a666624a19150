// Prints every list of the "rapporter" menu that a printout set-up lays out
// over a generated full club and season (bench/fullclub.h, every field
// filled) to PDF, with each of the printout set-ups 1 to 4 as a new
// configuration makes them, and checks every page: no text of a line starts
// before the end of the one before it, none is closer to it than a reader
// keeps words apart, none reaches past the printable area, and in a font
// whose every character is one cell wide (Courier) none stands off the
// character grid of its column. Two views of each page are counted:
//   - the texts the print engine drew, in dots as the PDF surface measured
//     them (the blanks at either end of a text are not ink);
//   - the words that `pdftotext -bbox` reads from the file.
// Run by hand; see README.md.
//
//   QT_QPA_PLATFORM=offscreen printcheck [--setups 1,2,3,4] [--lists a,b] [--show N] [--dir FOLDER] [--keep]
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/prsetup.h"
#include "base/services.h"
#include "forms/bases/emodal.h"
#include "forms/bases/epickform32.h"
#include "forms/print/ewrite32.h"
#include "forms/print/printsurface.h"
#include "forms/qt/qtprintpicture.h"
#include "forms/qt/qtprintsurface.h"
#include "forms/qt/qtroutedsurface.h"
#include "fullclub.h"
#include "kit/testservices.h"
#include "model/gurecords.h"
#include "reports/guprinta.h"
#include "reports/gulistanm.h"
#include "reports/gulistklass.h"
#include "reports/gulistmedl.h"
#include "reports/gutvlprint.h"
#include "support/pdfwords.h"
#include "windows/gufilterform.h"
#include "windows/gupick32.h"
#include "windows/gusorterform.h"

namespace medl::bench {
namespace {

// ---- The texts a job drew ----------------------------------------------------------------

struct DrawnText {
  int x = 0, y = 0;           // the cell's top-left corner
  int ink_start = 0, ink_end = 0;
  int bottom = 0;
  double em = 0;              // the font's size in dots
  bool off_grid = false;      // a font of one cell a character, and x not on a cell of the column
  int from_edge = 0, cell = 0;  // x from the column's left edge, the font's cell, in dots
  std::string text;
};

struct DrawnJob {
  std::string file;
  PrintDeviceInfo device;
  std::vector<std::vector<DrawnText>> pages;
};

// Draws on the surface the Qt surfaces open and keeps every text with its
// ink as that surface measures it.
class KeptSurface : public PrintSurface {
 public:
  KeptSurface(std::unique_ptr<PrintSurface> inner, DrawnJob& job) : inner_(std::move(inner)), job_(job) {}
  bool Begin(const PrintJobSpec& spec) override {
    inner_->SelectFont(Font());
    const bool begun = inner_->Begin(spec);
    job_.file = QtSurfaces().LastPdfFile();
    job_.device = inner_->Device();
    job_.pages.emplace_back();
    return begun;
  }
  void NewPage() override {
    inner_->NewPage();
    job_.pages.emplace_back();
  }
  bool End() override { return inner_->End(); }
  void Abort() override { inner_->Abort(); }
  bool Printing() const override { return inner_->Printing(); }
  PrintDeviceInfo Device() const override { return inner_->Device(); }

 protected:
  void DoSelectFont(const FontSpec& font) override { inner_->SelectFont(font); }
  bool DoMetrics(TextMetrics& out) override { return inner_->Metrics(out); }
  int DoTextWidth(std::string_view text) override { return inner_->TextWidth(text); }
  void DoText(int x, int y, std::string_view text) override {
    inner_->Text(x, y, text);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || Mapping() != PrintMapping::kDots) return;
    const std::size_t last = text.find_last_not_of(' ');
    TextMetrics m;
    inner_->Metrics(m);
    DrawnText t;
    t.x = x;
    t.y = y;
    t.ink_start = x + inner_->TextWidth(text.substr(0, first));
    t.ink_end = x + inner_->TextWidth(text.substr(0, last + 1));
    t.bottom = y + m.height;
    t.em = Font().points * inner_->Device().dpi_x / 72.0;
    t.off_grid = OffTheGrid(x, y, m, t.from_edge);
    t.cell = m.ave_char_width;
    t.text = std::string(text);
    job_.pages.back().push_back(t);
  }
  void DoLine(int x1, int y1, int x2, int y2, int pen_width) override { inner_->Line(x1, y1, x2, y2, pen_width); }
  // Where every character of the font is a cell wide, a text of the page
  // above its foot starts on a cell of its column in one of the job's fonts
  // (the layouts put texts in cells, and a text may follow a tab of another
  // font; the foot lines are centred by their width).
  bool OffTheGrid(int x, int y, const TextMetrics& m, int& from_edge) {
    const PrintEngineState s = PrintState();
    const int cell = m.ave_char_width;
    if (cell <= 0 || y >= s.foot_line_y) return false;
    if (inner_->TextWidth("i") != cell || inner_->TextWidth("W") != cell) return false;
    cells_.insert(cell);
    const int left =
        s.geometry.left_margin + (s.column - 1) * (s.geometry.net_width / s.columns + s.geometry.column_gap);
    from_edge = x - left;
    return std::none_of(cells_.begin(), cells_.end(), [&](int c) { return from_edge % c == 0; });
  }
  void DoFrame(const PrintRect& rect) override { inner_->Frame(rect); }
  void DoImage(const PrintRect& rect, const PrintImage& image) override { inner_->Image(rect, image); }

 private:
  std::unique_ptr<PrintSurface> inner_;
  DrawnJob& job_;
  std::set<int> cells_;  // the cells of the fonts drawn in so far
};

class KeptSurfaces : public PrintSurfaces {
 public:
  std::unique_ptr<PrintSurface> Open() override {
    jobs.push_back(std::make_unique<DrawnJob>());
    return std::make_unique<KeptSurface>(QtSurfaces().Open(), *jobs.back());
  }
  std::vector<std::unique_ptr<DrawnJob>> jobs;
};

// ---- What is wrong on a page ----------------------------------------------------------------

struct Faults {
  int jobs = 0, pages = 0, texts = 0, words = 0;
  int texts_over = 0;    // a text's ink starts before the end of the ink before it on its line
  int texts_joined = 0;  // ... or less than a tenth of its size after it: a reader joins them
  int texts_past = 0;    // ink outside the printable area
  int texts_off_grid = 0;  // a font of one cell a character, and the text not on a cell
  int words_over = 0;    // pdftotext: a word starts before the end of the word before it
  int words_past = 0;    // pdftotext: a word outside the printable area
  std::vector<std::string> shown;
  void Add(const Faults& o) {
    jobs += o.jobs, pages += o.pages, texts += o.texts, words += o.words;
    texts_over += o.texts_over, texts_joined += o.texts_joined, texts_past += o.texts_past;
    texts_off_grid += o.texts_off_grid;
    words_over += o.words_over, words_past += o.words_past;
  }
};

std::string Utf8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

void Show(Faults& f, int show, const std::string& what) {
  if (static_cast<int>(f.shown.size()) < show) f.shown.push_back(what);
}

void CheckTexts(const DrawnJob& job, int show, Faults& f) {
  const double mm = job.device.dpi_x / 25.4;
  for (std::size_t p = 0; p < job.pages.size(); ++p) {
    std::map<int, std::vector<const DrawnText*>> lines;  // by the top of their cells
    for (const DrawnText& t : job.pages[p]) {
      ++f.texts;
      lines[t.y].push_back(&t);
      if (t.off_grid) {
        ++f.texts_off_grid;
        char where[200];
        std::snprintf(where, sizeof where, "page %zu: \"%s\" off the character grid (%.2f cells from the edge)", p + 1,
                      Utf8(t.text).c_str(), t.from_edge / static_cast<double>(t.cell));
        Show(f, show, where);
      }
      if (t.ink_start < 0 || t.ink_end > job.device.width || t.y < 0 || t.bottom > job.device.height) {
        ++f.texts_past;
        char where[160];
        std::snprintf(where, sizeof where, "page %zu: \"%s\" ends %.1f mm past the printable width", p + 1,
                      Utf8(t.text).c_str(), (t.ink_end - job.device.width) / mm);
        Show(f, show, where);
      }
    }
    for (auto& [y, texts] : lines) {
      std::stable_sort(texts.begin(), texts.end(),
                       [](const DrawnText* a, const DrawnText* b) { return a->ink_start < b->ink_start; });
      const DrawnText* before = nullptr;
      for (const DrawnText* t : texts) {
        if (before) {
          const int gap = t->ink_start - before->ink_end;
          const bool over = gap < 0;
          const bool joined = !over && gap < 0.1 * t->em;
          if (over || joined) {
            (over ? f.texts_over : f.texts_joined) += 1;
            char where[256];
            std::snprintf(where, sizeof where, "page %zu: \"%s\" %s \"%s\" (%.2f mm)", p + 1,
                          Utf8(before->text).c_str(), over ? "runs into" : "touches", Utf8(t->text).c_str(),
                          gap / mm);
            Show(f, show, where);
          }
        }
        if (!before || t->ink_end > before->ink_end) before = t;
      }
    }
  }
}

// The printable area is the page less an unprinted border all round, as
// wide as the page and the job's device tell.
void CheckWords(const DrawnJob& job, int show, Faults& f) {
  for (const std::vector<test::PdfWord>& page : test::PdfPages(job.file)) {
    f.words += static_cast<int>(page.size());
    for (const test::PdfWord& w : page) {
      const double border_x = (w.page_width - job.device.width * 72.0 / job.device.dpi_x) / 2;
      const double border_y = (w.page_height - job.device.height * 72.0 / job.device.dpi_y) / 2;
      if (w.x_min < border_x - 0.05 || w.x_max > w.page_width - border_x + 0.05 || w.y_min < border_y - 0.05 ||
          w.y_max > w.page_height - border_y + 0.05) {
        ++f.words_past;
        char where[160];
        std::snprintf(where, sizeof where, "page %d: word \"%s\" at %.1f..%.1f of %.1f", w.page, w.text.c_str(),
                      w.x_min, w.x_max, w.page_width - border_x);
        Show(f, show, where);
      }
    }
    for (const auto& [before, after] : test::WordsOverWords(page)) {
      ++f.words_over;
      char where[256];
      std::snprintf(where, sizeof where, "page %d: word \"%s\" ends at %.1f, \"%s\" starts at %.1f", after.page,
                    before.text.c_str(), before.x_max, after.text.c_str(), after.x_min);
      Show(f, show, where);
    }
  }
}

// ---- The lists --------------------------------------------------------------------------------

struct List {
  const char* name;
  LocalDateTime today;
  std::function<void(WindowHandle)> print;
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

int Run(int argc, char** argv) {
  std::vector<int> setups = {1, 2, 3, 4};
  std::vector<std::string> only;
  int show = 0;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--setups" && i + 1 < argc) {
      setups.clear();
      for (const std::string& n : Split(argv[++i])) setups.push_back(std::atoi(n.c_str()));
    } else if (arg == "--lists" && i + 1 < argc) {
      only = Split(argv[++i]);
    } else if (arg == "--show" && i + 1 < argc) {
      show = std::atoi(argv[++i]);
    } else {
      rest.push_back(argv[i]);
    }
  }
  ScopedTestServices services;
  ScriptedPrinters printers;
  printers.printers = {ScriptedPrinters::Printer("Benchskrivare")};
  SetPrinters(&printers);
  const FullClubRun run =
      StartFullClub("printcheck", static_cast<int>(rest.size()), rest.data(), 1, services, ClubDetail::kEveryField);
  InstallClubPicks();
  AppName = "medlvorp";
  PrinterSetupRec defaultPrinter;
  if (!getdefdevmode(defaultPrinter)) Fail(run.program, "no default printer");

  // The user picks every line and confirms the sort and filter dialogs as they stand.
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    d.allbtnClick();
    d.okBtnClick();
  });
  ScopedViewScript<TsorterDlg> sort([](TsorterDlg& d) { d.BitBtn1Click(); });
  ScopedViewScript<TFilterDlg> filter([](TFilterDlg& d) { d.BitBtn1Click(); });
  const LocalDateTime newYear{2024, 1, 1, 1, 12, 0, 0, 0};    // every competition is to come
  const LocalDateTime yearEnd{2024, 12, 31, 2, 12, 0, 0, 0};  // every competition is past
  const std::vector<List> lists = {
      {"tävlingsinbjudningar", newYear, [](WindowHandle o) { PrintTvlLista(o, tvlkind::kInvitations); }},
      {"anmälningar", newYear, [](WindowHandle o) { PrintTvlLista(o, tvlkind::kEntries); }},
      {"resultat", yearEnd, [](WindowHandle o) { PrintTvlLista(o, tvlkind::kResults); }},
      {"anmälningsbrev", newYear, [](WindowHandle o) { PrintAnmBrev(o); }},
      {"resultatbörs", yearEnd, [](WindowHandle o) { PrintResultatBors(o); }},
      {"medlemslista alla uppgifter", yearEnd, [](WindowHandle o) { PrintMedlLista(o, 1); }},
      {"medlemslista viktiga uppgifter", yearEnd, [](WindowHandle o) { PrintMedlLista(o, 2); }},
      {"klasskontroll", yearEnd, [](WindowHandle o) { PrintKlassKontroll(o); }},
      {"anmälningsblankett", yearEnd, [](WindowHandle o) { PrintAnmBlankett(o); }},
      {"full anmälningsrapport", yearEnd, [](WindowHandle o) { PrintMedlAnmRapport(o, anmrapport::kFull); }},
      {"antal anmälningar", yearEnd, [](WindowHandle o) { PrintMedlAnmRapport(o, anmrapport::kCount); }},
      {"statistik anmälningar", yearEnd, [](WindowHandle o) { PrintMedlAnmRapport(o, anmrapport::kStatistics); }},
      {"märkestagning", yearEnd, [](WindowHandle o) { PrintMarken(o); }},
  };

  int token = 0;
  const WindowHandle owner = &token;
  std::printf("| set-up | list | jobs | pages | texts | texts over texts | texts joined | texts past the area | "
              "texts off the grid | words | words over words | words past the area |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : setups) {
    CurPrEnv = DefaultPrEnv(n, defaultPrinter);
    const std::string setup = Utf8(DefaultPrEnvName(n));
    Faults all;
    for (const List& list : lists) {
      if (!only.empty() && std::find(only.begin(), only.end(), list.name) == only.end()) continue;
      services.clock.Set(list.today);
      const std::string folder = run.folder + "/pdf-" + std::to_string(n) + "-" + std::to_string(&list - lists.data());
      std::filesystem::create_directories(folder);
      KeptSurfaces kept;
      SetPrintSurfaces(&kept);
      UseOwnPdfWriter(true);
      SetPrintToPdfFolder(folder);
      list.print(owner);
      ClearPrintToPdfSetting();
      SetPrintSurfaces(nullptr);
      Faults f;
      for (const auto& job : kept.jobs) {
        ++f.jobs;
        f.pages += static_cast<int>(job->pages.size());
        CheckTexts(*job, show, f);
        if (!job->file.empty() && std::filesystem::exists(job->file)) CheckWords(*job, show, f);
        else Fail(run.program, std::string(list.name) + ": a job wrote no file");
      }
      if (f.jobs == 0) Fail(run.program, std::string(list.name) + ": nothing printed");
      std::printf("| %d %s | %s | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d |\n", n, setup.c_str(), list.name,
                  f.jobs, f.pages, f.texts, f.texts_over, f.texts_joined, f.texts_past, f.texts_off_grid, f.words,
                  f.words_over, f.words_past);
      for (const std::string& s : f.shown) std::printf("    %s\n", s.c_str());
      std::fflush(stdout);
      all.Add(f);
      if (!run.keep) std::filesystem::remove_all(folder);
    }
    std::printf("| %d %s | every list | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d |\n", n, setup.c_str(),
                all.jobs, all.pages, all.texts, all.texts_over, all.texts_joined, all.texts_past, all.texts_off_grid,
                all.words, all.words_over, all.words_past);
  }
  EndFullClub(run);
  SetPrinters(nullptr);
  return 0;
}

}  // namespace
}  // namespace medl::bench

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  medl::SetPictureReader(&medl::QtPictures());  // as the program has it
  return medl::bench::Run(argc, argv);
}
