#include "forms/qt/qtroutedsurface.h"

#include <QPageLayout>

#include <algorithm>
#include <optional>
#include <string>

#include "base/userdirs.h"
#include "forms/print/pdffonts.h"
#include "forms/print/pdfprintsurface.h"
#include "forms/qt/qtprintsurface.h"

namespace medl {
namespace {
bool g_own_pdf = true;
constexpr int kPdfResolution = 1200;  // the Qt printer's high resolution on a PDF file
}  // namespace

void UseOwnPdfWriter(bool on) { g_own_pdf = on; }

bool QtRoutedSurface::Begin(const PrintJobSpec& job) {
  const std::string pdf_file = PdfFileOf(job);
  own_pdf_ = g_own_pdf && !pdf_file.empty() &&
             std::all_of(job.fonts.begin(), job.fonts.end(), [](const FontSpec& f) { return StdFaceOf(f) != nullptr; });
  const std::optional<QPageLayout> layout = own_pdf_ ? PdfPageOf(job) : std::nullopt;
  if (layout) {
    // The page and printable area as the Qt printer lays them out, in
    // whole points and then whole dots of its resolution.
    PdfPageSpec spec;
    spec.dpi = kPdfResolution;
    const QRectF paper = layout->fullRectPoints();
    const QRect dots = layout->paintRectPixels(spec.dpi);
    spec.width_pt = paper.width();
    spec.height_pt = paper.height();
    spec.left_pt = dots.left() * 72.0 / spec.dpi;
    spec.top_pt = dots.top() * 72.0 / spec.dpi;
    spec.width_dots = dots.width();
    spec.height_dots = dots.height();
    if (const auto slash = pdf_file.rfind('/'); slash != std::string::npos && slash > 0) MakeFolders(pdf_file.substr(0, slash));
    inner_ = std::make_unique<PdfPrintSurface>(pdf_file, spec);
    QtSurfaces().last_pdf_ = pdf_file;
  } else {
    own_pdf_ = false;
    inner_ = std::make_unique<QtPrintSurface>();
  }
  inner_->SelectFont(Font());
  return inner_->Begin(job);
}

void QtRoutedSurface::DoSelectFont(const FontSpec& font) {
  if (inner_) inner_->SelectFont(font);
}

bool QtRoutedSurface::DoMetrics(TextMetrics& out) { return inner_ && inner_->Metrics(out); }

int QtRoutedSurface::DoTextWidth(std::string_view text) { return inner_ ? inner_->TextWidth(text) : 0; }

}  // namespace medl
