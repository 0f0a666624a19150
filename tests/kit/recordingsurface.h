// A print surface that keeps every page's drawing calls, with fixed, exact
// font metrics, for tests. Positions are recorded in device dots.
//
// Metrics of a font of p points on a device of dpi_y dots per inch:
//   height  = round(p * dpi_y / 72), at least 1
//   ascent  = height * 4 div 5, descent = height - ascent
//   external leading = height div 10
//   average character width = height div 2, at least 1; every byte of a
//   text is that wide (style and family do not matter).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/print/printsurface.h"

namespace medl {

struct RecordingDevice {
  // The printable area of a portrait page (a landscape device mode swaps
  // them): A4 at 600 dots per inch.
  int width = 4961;
  int height = 7016;
  int dpi_x = 600;
  int dpi_y = 600;
  bool gives_canvas = true;   // false: Begin fails, as a printer without a canvas
  // When set, Begin fails with this as its BeginFailure, as a printer whose
  // print system takes no job.
  std::optional<PrintEndFailure> refused_start;
  bool gives_metrics = true;  // false: no font gives metrics
};

struct RecordedText {
  int x = 0, y = 0;  // top-left corner
  std::string text;
  FontSpec font;
  TextMetrics metrics;
  int width = 0;
  int bottom() const { return y + metrics.height; }
};

struct RecordedLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int pen = 0;
};

struct RecordedImage {
  PrintRect rect;
  int width = 0, height = 0;  // of the picture itself
};

struct RecordedPage {
  std::vector<RecordedText> texts;
  std::vector<RecordedLine> lines;
  std::vector<PrintRect> frames;
  std::vector<RecordedImage> images;
};

struct RecordedJob {
  PrintJobSpec request;
  PrintDeviceInfo device;
  bool begun = false;  // Begin succeeded
  bool ended = false;  // End delivered it
  bool end_failed = false;  // End could not deliver it: nothing of it is left
  bool aborted = false;
  std::vector<RecordedPage> pages;  // the first comes with Begin
};

// Fixed metrics of a font on a device of dpi_y dots per inch.
TextMetrics RecordingMetrics(const FontSpec& font, int dpi_y);

class RecordingSurface : public PrintSurface {
 public:
  // With end_failure, End fails as a file that cannot be written does: the
  // job is over, nothing is delivered, and EndFailure tells that failure.
  RecordingSurface(const RecordingDevice& device, std::shared_ptr<RecordedJob> job,
                   std::optional<PrintEndFailure> end_failure = std::nullopt);

  bool Begin(const PrintJobSpec& job) override;
  void NewPage() override;
  bool End() override;
  PrintEndFailure EndFailure() const override;
  std::optional<PrintEndFailure> BeginFailure() const override { return begin_failure_; }
  void Abort() override;
  bool Printing() const override;
  PrintDeviceInfo Device() const override { return info_; }

 protected:
  void DoSelectFont(const FontSpec& font) override { font_ = font; }
  bool DoMetrics(TextMetrics& out) override;
  int DoTextWidth(std::string_view text) override;
  void DoText(int x, int y, std::string_view text) override;
  void DoLine(int x1, int y1, int x2, int y2, int pen_width) override;
  void DoFrame(const PrintRect& rect) override;
  void DoImage(const PrintRect& rect, const PrintImage& image) override;

 private:
  RecordedPage& Page() { return job_->pages.back(); }

  RecordingDevice device_;
  PrintDeviceInfo info_;
  std::shared_ptr<RecordedJob> job_;
  std::optional<PrintEndFailure> end_failure_;
  std::optional<PrintEndFailure> begin_failure_;
  FontSpec font_;
};

// Makes recording surfaces; every job opened is kept in jobs, in order.
class RecordingSurfaces : public PrintSurfaces {
 public:
  std::unique_ptr<PrintSurface> Open() override;

  RecordingDevice device;
  std::vector<std::shared_ptr<RecordedJob>> jobs;
  // From the job of this number on (1-based, in the order opened), End
  // fails with end_failure, as on a disk that has become full; 0: never.
  int failing_ends_from = 0;
  PrintEndFailure end_failure{"/utskrifter/utskrift-0001.pdf", "disken \xE4r full"};
};

// Installs recording surfaces for the life of a test.
class ScopedRecordingSurfaces : public RecordingSurfaces {
 public:
  ScopedRecordingSurfaces() { SetPrintSurfaces(this); }
  ~ScopedRecordingSurfaces() override { SetPrintSurfaces(nullptr); }
  ScopedRecordingSurfaces(const ScopedRecordingSurfaces&) = delete;
  ScopedRecordingSurfaces& operator=(const ScopedRecordingSurfaces&) = delete;
};

}  // namespace medl
