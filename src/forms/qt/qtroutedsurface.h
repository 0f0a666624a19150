// The surface of every job of the Qt surfaces. A job that goes to a PDF file
// (a PDF folder in force, or the PDF printer) and draws only in fonts that
// have a standard PDF match (the job's fonts, pdffonts.h) is written by the
// program's own PDF surface, on the page, border and resolution that the Qt
// printer would give it; one in other fonts by Qt's (QtPrintSurface). A job
// for a printer is a PDF file of the printer's page (its paper and
// orientation from the job's set-up, the border the printer leaves
// unprinted, or the PDF border where it does not say) made the same way,
// which goes to the printer's queue at its end (printqueue.h), so that the
// print system's answers are read.
#pragma once

#include <memory>

#include "forms/print/printsurface.h"

namespace medl {

class QtRoutedSurface : public PrintSurface {
 public:
  bool Begin(const PrintJobSpec& job) override;
  void NewPage() override { if (inner_) inner_->NewPage(); }
  bool End() override { return inner_ && inner_->End(); }
  PrintEndFailure EndFailure() const override { return inner_ ? inner_->EndFailure() : PrintEndFailure{}; }
  std::optional<PrintEndFailure> BeginFailure() const override {
    return inner_ ? inner_->BeginFailure() : std::nullopt;
  }
  PrintDelivery Delivery() const override { return inner_ ? inner_->Delivery() : PrintDelivery{}; }
  void Abort() override { if (inner_) inner_->Abort(); }
  bool Printing() const override { return inner_ && inner_->Printing(); }
  PrintDeviceInfo Device() const override { return inner_ ? inner_->Device() : PrintDeviceInfo{}; }

  // True when the job is written by the program's own PDF surface.
  bool OwnPdf() const { return own_pdf_; }
  // True when the job goes to a printer's queue.
  bool ToQueue() const { return to_queue_; }

 protected:
  void DoSelectFont(const FontSpec& font) override;
  bool DoMetrics(TextMetrics& out) override;
  int DoTextWidth(std::string_view text) override;
  void DoText(int x, int y, std::string_view text) override { inner_->Text(x, y, text); }
  void DoLine(int x1, int y1, int x2, int y2, int pen_width) override { inner_->Line(x1, y1, x2, y2, pen_width); }
  void DoFrame(const PrintRect& rect) override { inner_->Frame(rect); }
  void DoImage(const PrintRect& rect, const PrintImage& image) override { inner_->Image(rect, image); }

 private:
  bool BeginQueueJob(const PrintJobSpec& job, bool standard_fonts);

  std::unique_ptr<PrintSurface> inner_;
  bool own_pdf_ = false;
  bool to_queue_ = false;
};

// Off: every job's document is written by Qt, PDF files too (tests and
// benchmarks compare the two writers). On by default.
void UseOwnPdfWriter(bool on);

}  // namespace medl
