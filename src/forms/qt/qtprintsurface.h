// The print surface on Qt: a QPainter on a QPdfWriter that writes a PDF file:
// the PDF printer's or, with a PDF folder in force (printsurface.h), the
// next numbered file there; or the file and page it is given (the document
// of a printer's job, which goes to the printer's queue: printqueue.h). The
// surfaces' jobs go through QtRoutedSurface, which writes PDF files of
// standard fonts itself and hands printers' jobs to their queues. Qt writes
// a PDF file under a temporary name beside it, which the file takes only
// when it is whole.
//
// The printer's canvas starts at the top-left corner of its printable area;
// a PDF page leaves the border of an office printer unprinted
// (kPdfUnprintableMm). Point sizes are true sizes on the printer's
// resolution.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <optional>
#include <string>

#include "forms/print/printsurface.h"

namespace medl {

// A PDF file of a page of its own.
struct QtPdfTarget {
  std::string file;  // Windows-1252
  QPageLayout page;
};

class QtPrintSurface : public PrintSurface {
 public:
  // The job's own PDF file (a job for a printer is not printed here).
  QtPrintSurface() = default;
  // The given file on the given page, whatever the job's printer.
  explicit QtPrintSurface(QtPdfTarget target) : target_(std::move(target)) {}
  ~QtPrintSurface() override;

  bool Begin(const PrintJobSpec& job) override;
  void NewPage() override;
  bool End() override;
  PrintEndFailure EndFailure() const override { return failure_; }
  PrintDelivery Delivery() const override { return {pdf_file_, {}, 0, false}; }
  void Abort() override;
  bool Printing() const override;
  PrintDeviceInfo Device() const override;

  // The PDF file the job writes (Windows-1252), empty for a printer.
  const std::string& OutputFile() const { return pdf_file_; }

 protected:
  void DoSelectFont(const FontSpec& font) override;
  bool DoMetrics(TextMetrics& out) override;
  int DoTextWidth(std::string_view text) override;
  void DoText(int x, int y, std::string_view text) override;
  void DoLine(int x1, int y1, int x2, int y2, int pen_width) override;
  void DoFrame(const PrintRect& rect) override;
  void DoImage(const PrintRect& rect, const PrintImage& image) override;

 private:
  std::optional<QtPdfTarget> target_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  QFont font_;
  QColor colour_ = Qt::black;
  std::string pdf_file_;
  std::string temp_file_;  // what Qt writes until the file is whole
  PrintEndFailure failure_;
  bool aborted_ = false;
};

class QtPrintSurfaces : public PrintSurfaces {
 public:
  std::unique_ptr<PrintSurface> Open() override;
  // The file the last job opened here writes, empty when it went to a printer.
  const std::string& LastPdfFile() const { return last_pdf_; }

 private:
  friend class QtPrintSurface;
  friend class QtRoutedSurface;
  std::string last_pdf_;
};

// The PDF file a job goes to: with a PDF folder in force, or for the PDF
// printer and a printer not on this machine, the next numbered PDF file;
// empty for a real printer. Its folder is not made here.
std::string PdfFileOf(const PrintJobSpec& job);
// The page of a job that goes to PDF, as PreparePrinter lays it out, when
// the job's device mode names its paper.
std::optional<QPageLayout> PdfPageOf(const PrintJobSpec& job);

// The one set of Qt surfaces, which InstallQtServices installs.
QtPrintSurfaces& QtSurfaces();

}  // namespace medl
