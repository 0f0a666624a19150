/*
 * Routes a print job either to the program's own PDF writer or to Qt's print surface, choosing in
 * Begin. The own writer is used only when UseOwnPdfWriter left it on, PreparePrinter named a PDF
 * file, and every font of the job maps to a standard face. Otherwise QtPrintSurface prints. Font,
 * metric and width calls go to the chosen inner surface; before Begin they answer false or 0.
 */
#include "forms/qtroutedsurface.h"

#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "forms/pdffonts.h"
#include "forms/pdfprintsurface.h"
#include "forms/qtprintsurface.h"

namespace medl {
namespace {
bool g_own_pdf = true;
}  // namespace

void UseOwnPdfWriter(bool on) { g_own_pdf = on; }

bool QtRoutedSurface::Begin(const PrintJobSpec& job) {
  QPrinter printer(QPrinter::HighResolution);
  const std::string pdf_file = PreparePrinter(job, printer);
  own_pdf_ = g_own_pdf && !pdf_file.empty() &&
             std::all_of(job.fonts.begin(), job.fonts.end(), [](const FontSpec& f) { return StdFaceOf(f) != nullptr; });
  if (own_pdf_) {
    // The page and printable area as the Qt printer lays them out: the
    // border in whole points, then in whole dots.
    const QRectF paper = printer.paperRect(QPrinter::Point);
    const QRectF page = printer.pageRect(QPrinter::Point);
    PdfPageSpec spec;
    spec.dpi = printer.resolution();
    // Rounds a length in points to whole printer dots. At 1200 dpi, 18.1 pt is 301.67 dots, which
    // rounds to 302 dots, or 18.12 pt.
    auto on_dots = [&spec](double points) { return std::nearbyint(points * spec.dpi / 72.0) * 72.0 / spec.dpi; };
    spec.width_pt = paper.width();
    spec.height_pt = paper.height();
    spec.left_pt = on_dots(page.left() - paper.left());
    spec.top_pt = on_dots(page.top() - paper.top());
    spec.width_dots = printer.width();
    spec.height_dots = printer.height();
    inner_ = std::make_unique<PdfPrintSurface>(pdf_file, spec);
    QtSurfaces().last_pdf_ = pdf_file;
  } else {
    inner_ = std::make_unique<QtPrintSurface>();
  }
  // The inner surface did not exist when a font was chosen before Begin, so that font is handed on
  // here.
  inner_->SelectFont(Font());
  return inner_->Begin(job);
}

void QtRoutedSurface::DoSelectFont(const FontSpec& font) {
  if (inner_) inner_->SelectFont(font);
}

bool QtRoutedSurface::DoMetrics(TextMetrics& out) { return inner_ && inner_->Metrics(out); }

int QtRoutedSurface::DoTextWidth(std::string_view text) { return inner_ ? inner_->TextWidth(text) : 0; }

}  // namespace medl
