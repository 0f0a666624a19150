#include "forms/qt/qtroutedsurface.h"

#include <QPageLayout>
#include <QPageSize>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/userdirs.h"
#include "forms/print/pdffonts.h"
#include "forms/print/pdfprintsurface.h"
#include "forms/print/printqueue.h"
#include "forms/qt/qtprinters.h"
#include "forms/qt/qtprintsurface.h"
#include "forms/qt/qttext.h"

namespace medl {
namespace {
bool g_own_pdf = true;
constexpr int kPdfResolution = 1200;  // the Qt printer's high resolution on a PDF file

// The page and printable area as the Qt printer lays them out, in whole
// points and then whole dots of its resolution.
PdfPageSpec PdfSpecOf(const QPageLayout& layout) {
  PdfPageSpec spec;
  spec.dpi = kPdfResolution;
  const QRectF paper = layout.fullRectPoints();
  const QRect dots = layout.paintRectPixels(spec.dpi);
  spec.width_pt = paper.width();
  spec.height_pt = paper.height();
  spec.left_pt = dots.left() * 72.0 / spec.dpi;
  spec.top_pt = dots.top() * 72.0 / spec.dpi;
  spec.width_dots = dots.width();
  spec.height_dots = dots.height();
  return spec;
}

// A printer's page for a job: the paper and orientation of its device mode
// (the printer's own paper when the device mode names none Qt knows), the
// print system's name of that paper, and the border the printer leaves
// unprinted on it.
struct QueuePage {
  QPageLayout layout;
  std::string media;
  bool landscape = false;
};

QueuePage QueuePageOf(const PrintJobSpec& job) {
  const std::string& printer = job.printer.device;
  const DevModePage mode = PageOfDevMode(job.printer.devmode);
  const std::int16_t paper = mode.paper;
  const bool landscape = mode.landscape;
  QPageSize size(paper > 0 ? QPageSize::id(paper) : QPageSize::Custom);
  if (!size.isValid() || size.id() == QPageSize::Custom) {
    // The printer's own paper, asked without fetching its driver file.
    const QueuePaper own = QueuePapersOf(printer).preferred;
    size = own.width > 0 && own.length > 0 ? QPageSize(QSizeF(own.width / 100.0, own.length / 100.0), QPageSize::Millimeter)
                                           : QPageSize(QPageSize::A4);
  }
  const QSizeF mm = size.size(QPageSize::Millimeter);
  QueuePage page;
  page.landscape = landscape;
  page.media = QueueMediaName(static_cast<int>(std::lround(mm.width() * 10)), static_cast<int>(std::lround(mm.height() * 10)));
  QMarginsF border(kPdfUnprintableMm, kPdfUnprintableMm, kPdfUnprintableMm, kPdfUnprintableMm);
  if (const std::optional<QueueMargins> m = QueueMediaMargins(printer, page.media)) {
    const QMarginsF upright(m->left / 100.0, m->top / 100.0, m->right / 100.0, m->bottom / 100.0);
    // Landscape turns the paper a quarter to the left: its top is the
    // upright page's left edge.
    border = landscape ? QMarginsF(upright.bottom(), upright.left(), upright.top(), upright.right()) : upright;
  }
  page.layout = QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, border,
                            QPageLayout::Millimeter);
  return page;
}

}  // namespace

void UseOwnPdfWriter(bool on) { g_own_pdf = on; }

bool QtRoutedSurface::Begin(const PrintJobSpec& job) {
  const bool standard_fonts =
      std::all_of(job.fonts.begin(), job.fonts.end(), [](const FontSpec& f) { return StdFaceOf(f) != nullptr; });
  const std::string pdf_file = PdfFileOf(job);
  if (pdf_file.empty()) return BeginQueueJob(job, standard_fonts);
  own_pdf_ = g_own_pdf && standard_fonts;
  const std::optional<QPageLayout> layout = own_pdf_ ? PdfPageOf(job) : std::nullopt;
  if (layout) {
    if (const auto slash = pdf_file.rfind('/'); slash != std::string::npos && slash > 0) MakeFolders(pdf_file.substr(0, slash));
    inner_ = std::make_unique<PdfPrintSurface>(pdf_file, PdfSpecOf(*layout));
    QtSurfaces().last_pdf_ = pdf_file;
  } else {
    own_pdf_ = false;
    inner_ = std::make_unique<QtPrintSurface>();
  }
  inner_->SelectFont(Font());
  return inner_->Begin(job);
}

bool QtRoutedSurface::BeginQueueJob(const PrintJobSpec& job, bool standard_fonts) {
  to_queue_ = true;
  own_pdf_ = g_own_pdf && standard_fonts;
  const QueuePage page = QueuePageOf(job);
  QueueJob queue{job.printer.device, job.title, NewQueueDocumentFile(), page.media, page.landscape};
  std::unique_ptr<PrintSurface> document;
  if (own_pdf_) document = std::make_unique<PdfPrintSurface>(queue.file, PdfSpecOf(page.layout));
  else document = std::make_unique<QtPrintSurface>(QtPdfTarget{queue.file, page.layout});
  QtSurfaces().last_pdf_.clear();
  inner_ = std::make_unique<QueuePrintSurface>(std::move(queue), std::move(document));
  inner_->SelectFont(Font());
  return inner_->Begin(job);
}

void QtRoutedSurface::DoSelectFont(const FontSpec& font) {
  if (inner_) inner_->SelectFont(font);
}

bool QtRoutedSurface::DoMetrics(TextMetrics& out) { return inner_ && inner_->Metrics(out); }

int QtRoutedSurface::DoTextWidth(std::string_view text) { return inner_ ? inner_->TextWidth(text) : 0; }

}  // namespace medl
