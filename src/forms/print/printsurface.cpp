/*
 * Converts a job's coordinates from the chosen mapping to device dots and passes each drawing call
 * to a backend's Do* hooks, and keeps the program-wide printing settings: which factory makes the
 * surfaces, the PDF folder, and the texts for failed or queued jobs. The public drawing methods
 * convert with DotsX/DotsY and call a hook only while Printing() is true. The measuring methods
 * convert the hook's dots back with LengthX/LengthY. Until a factory is installed, Surfaces()
 * hands out the headless one, whose Begin always fails.
 */
#include "forms/print/printsurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/msgnumbers.h"
#include "isam/efiler.h"

namespace medl {
namespace {

// Tenths of a millimetre in one inch (25.4 mm), the factor between kTenthMmYUp units and a
// resolution in dots per inch.
constexpr double kTenthMmPerInch = 254.0;

// ---- The surface without a display ------------------------------------------

class HeadlessPrintSurface : public PrintSurface {
 public:
  // Writes the title, converted from Windows-1252 to UTF-8, to standard error and refuses the job.
  // Printing() stays false, so the public drawing methods never reach the empty hooks below.
  bool Begin(const PrintJobSpec& job) override {
    std::fprintf(stderr, "[utskrift] %s: ingen skrivare installerad\n", Cp1252ToUtf8(job.title).c_str());
    return false;
  }
  void NewPage() override {}
  bool End() override { return false; }
  void Abort() override {}
  bool Printing() const override { return false; }
  PrintDeviceInfo Device() const override { return {}; }

 protected:
  void DoSelectFont(const FontSpec&) override {}
  bool DoMetrics(TextMetrics&) override { return false; }
  int DoTextWidth(std::string_view) override { return 0; }
  void DoText(int, int, std::string_view) override {}
  void DoLine(int, int, int, int, int) override {}
  void DoFrame(const PrintRect&) override {}
  void DoImage(const PrintRect&, const PrintImage&) override {}
};

HeadlessPrintSurfaces g_default_surfaces;
// The factory installed by SetPrintSurfaces, which this file does not own; while it is null,
// Surfaces() falls back to g_default_surfaces.
PrintSurfaces* g_surfaces = nullptr;
// Unset lets the environment variable decide; set to an empty string, it turns PDF output off.
std::optional<std::string> g_pdf_folder;

}  // namespace

// ---- Mapping -----------------------------------------------------------------

int PrintSurface::DotsX(int x) const {
  if (mapping_ == PrintMapping::kDots) return x;
  // Tenths of a millimetre to dots: at 300 dpi, x = 254 (25.4 mm) gives 254 * 300 / 254 = 300
  // dots.
  return Round(x * Device().dpi_x / kTenthMmPerInch);
}

int PrintSurface::DotsY(int y) const {
  if (mapping_ == PrintMapping::kDots) return y;
  // The sign flips because the mapping's y grows upwards while dots grow downwards: at 300 dpi, y
  // = -127 (12.7 mm below the origin) gives 150 dots.
  return Round(-y * Device().dpi_y / kTenthMmPerInch);
}

int PrintSurface::LengthX(int dots) const {
  const int dpi = Device().dpi_x;
  // A resolution of zero or less leaves the value in dots instead of dividing by it.
  if (mapping_ == PrintMapping::kDots || dpi <= 0) return dots;
  // Unlike DotsY there is no sign flip, because these are lengths rather than positions: 300 dots
  // at 600 dpi give 127 tenths.
  return Round(dots * kTenthMmPerInch / dpi);
}

int PrintSurface::LengthY(int dots) const {
  const int dpi = Device().dpi_y;
  if (mapping_ == PrintMapping::kDots || dpi <= 0) return dots;
  return Round(dots * kTenthMmPerInch / dpi);
}

PrintRect PrintSurface::DotsRect(const PrintRect& r) const {
  PrintRect d{DotsX(r.left), DotsY(r.top), DotsX(r.right), DotsY(r.bottom)};
  // Whatever order the caller gives the corners in, and in either mapping, the backend always gets
  // left <= right and top <= bottom.
  if (d.left > d.right) std::swap(d.left, d.right);
  if (d.top > d.bottom) std::swap(d.top, d.bottom);
  return d;
}

// ---- Fonts -------------------------------------------------------------------

void PrintSurface::SelectFont(const FontSpec& font) {
  // Font() returns the font as it was requested, whatever the backend makes of it.
  font_ = font;
  DoSelectFont(font);
}

bool PrintSurface::Metrics(TextMetrics& out) {
  // The hook fills a local copy first, so out stays unchanged when it fails.
  TextMetrics m;
  if (!DoMetrics(m)) return false;
  out.height = LengthY(m.height);
  out.ascent = LengthY(m.ascent);
  out.descent = LengthY(m.descent);
  out.external_leading = LengthY(m.external_leading);
  out.ave_char_width = LengthX(m.ave_char_width);
  return true;
}

int PrintSurface::TextWidth(std::string_view text) { return LengthX(DoTextWidth(text)); }

// ---- Drawing -----------------------------------------------------------------

void PrintSurface::Text(int x, int y, std::string_view text) {
  if (Printing()) DoText(DotsX(x), DotsY(y), text);
}

void PrintSurface::Line(int x1, int y1, int x2, int y2, int pen_width) {
  // Widths below 1 draw nothing, in either mapping.
  if (!Printing() || pen_width < 1) return;
  // In tenths, a pen width is scaled like an x length and kept at one dot or more: at 300 dpi a
  // width of 1 (0.1 mm) is about 1.2 dots and is drawn 1 dot wide.
  const int pen = mapping_ == PrintMapping::kDots ? pen_width : std::max(1, DotsX(pen_width));
  DoLine(DotsX(x1), DotsY(y1), DotsX(x2), DotsY(y2), pen);
}

void PrintSurface::Frame(const PrintRect& rect) {
  if (Printing()) DoFrame(DotsRect(rect));
}

void PrintSurface::Image(const PrintRect& rect, const PrintImage& image) {
  // A picture with no width or no height is skipped.
  if (Printing() && !image.empty()) DoImage(DotsRect(rect), image);
}

// ---- The factory -----------------------------------------------------------------

std::unique_ptr<PrintSurface> HeadlessPrintSurfaces::Open() { return std::make_unique<HeadlessPrintSurface>(); }

PrintSurfaces& Surfaces() { return g_surfaces ? *g_surfaces : g_default_surfaces; }
void SetPrintSurfaces(PrintSurfaces* surfaces) { g_surfaces = surfaces; }

// ---- Failures at the end of a job ---------------------------------------------

std::string PrintFileFailureWords(int win_error) {
  std::string words = efiler::SystemErrorWords(win_error);
  // When the system has no words for the code, the words for winerr::kIoDevice are used instead.
  return words.empty() ? efiler::SystemErrorWords(winerr::kIoDevice) : words;
}

void TellPrintEndFailure(const PrintEndFailure& failure) {
  // A print-system refusal shows the system's reason whole, in a box of its own. A file failure
  // goes through the numbered message.
  if (failure.printer) {
    // The print system's own text is shown whole: a box of its own, as a
    // numbered information box.
    AppMsgBox(nullptr, W("Skrivaren \"") + failure.target + W("\" tog inte emot utskriften: ") + failure.reason,
              "info", mb::kOk | mb::kIconExclamation);
    return;
  }
  std::string why = failure.reason.empty() ? PrintFileFailureWords(winerr::kIoDevice) : failure.reason;
  // With the reason "disken är full" and the target a.pdf, the message reads: Kan ej skriva
  // utskriften (disken är full: "a.pdf").
  if (!failure.target.empty()) why += ": \"" + failure.target + "\"";
  MsgTxtAnsi(kMsgInfoBox, "Kan ej skriva utskriften (" + why + ")");
}

std::string PausedQueueNote() { return W("skrivaren är pausad, utskriften väntar i kön"); }

std::string QueueDeliveryText(const PrintDelivery& delivery, int first_job) {
  // A job number of zero or less means no queue took the job, so the text is empty.
  if (delivery.job_id <= 0) return {};
  // With first_job 12 and job_id 14 the plural text names "jobb 12-14". If first_job is 0 or
  // equals job_id, only job_id is named.
  const bool several = first_job > 0 && first_job != delivery.job_id;
  const std::string jobs = several ? std::to_string(first_job) + "-" + std::to_string(delivery.job_id)
                                   : std::to_string(delivery.job_id);
  std::string text = (several ? W("Utskrifterna") : W("Utskriften")) + W(" lämnades till skrivaren \"") +
                     delivery.printer + "\" som jobb " + jobs;
  if (delivery.waiting)
    text += ": " + (several ? W("skrivaren är pausad, utskrifterna väntar i kön") : PausedQueueNote());
  return text;
}

// ---- PDF files ---------------------------------------------------------------------

void SetPrintToPdfFolder(const std::string& folder) { g_pdf_folder = folder; }
void ClearPrintToPdfSetting() { g_pdf_folder.reset(); }

std::string PrintToPdfFolder() {
  // A folder set in the program wins over the environment, even when it is empty.
  if (g_pdf_folder) return *g_pdf_folder;
  const char* env = std::getenv(kPrintToPdfVariable);
  // The environment holds UTF-8, while the program's strings are Windows-1252.
  return env ? Utf8ToCp1252(env) : std::string();
}

std::string NextPdfFileName(const std::string& folder) {
  // Counts up from 1 and returns the first path where no file exists; past 9999 the number just
  // takes more digits.
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "utskrift-%04d.pdf", n);
    std::string path = folder + "/" + name;
    if (!FileFound(path)) return path;
  }
}

}  // namespace medl
