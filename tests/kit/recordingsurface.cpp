/*
 * Records every print job as data instead of printing it: RecordingSurfaces opens one
 * RecordingSurface per job and keeps the RecordedJob it shares with it. Begin sets the device
 * size, NewPage opens pages, each Do call appends to the last page, and End or Abort closes the
 * job. Text sizes come from RecordingMetrics, derived from the font's points and the vertical dpi.
 */
#include "kit/recordingsurface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/coding.h"

namespace medl {

// Height is points scaled from 72 to dpi_y, rounded, at least 1. For example, 11 points at 96 dpi
// give 14.67, so 15, with ascent 12, descent 3, leading 1 and average width 7.
TextMetrics RecordingMetrics(const FontSpec& font, int dpi_y) {
  const int points = std::max(1, font.points);
  TextMetrics m;
  m.height = std::max(1, static_cast<int>(std::nearbyint(points * dpi_y / 72.0)));
  m.ascent = m.height * 4 / 5;
  m.descent = m.height - m.ascent;
  m.external_leading = m.height / 10;
  m.ave_char_width = std::max(1, m.height / 2);
  return m;
}

RecordingSurface::RecordingSurface(const RecordingDevice& device, std::shared_ptr<RecordedJob> job,
                                   std::optional<PrintEndFailure> end_failure)
    : device_(device), job_(std::move(job)), end_failure_(std::move(end_failure)) {}

bool RecordingSurface::Begin(const PrintJobSpec& job) {
  job_->request = job;
  info_ = {device_.width, device_.height, device_.dpi_x, device_.dpi_y};
  const auto& dm = job.printer.devmode;
  // A landscape devmode swaps width and height. A devmode shorter than kSize is read as portrait.
  if (dm.size() >= devmode::kSize &&
      coding::GetI16(dm.data() + devmode::kOrientationAt) == devmode::kLandscape)
    std::swap(info_.width, info_.height);
  job_->device = info_;
  // A refused start leaves the job unbegun, so Printing stays false and NewPage and End do
  // nothing.
  if (device_.refused_start) {
    begin_failure_ = device_.refused_start;
    return false;
  }
  if (!device_.gives_canvas) return false;
  job_->begun = true;
  job_->pages.emplace_back();
  return true;
}

bool RecordingSurface::Printing() const {
  return job_->begun && !job_->ended && !job_->end_failed && !job_->aborted;
}

void RecordingSurface::NewPage() {
  if (Printing()) job_->pages.emplace_back();
}

bool RecordingSurface::End() {
  if (!Printing()) return false;
  // A failing end leaves ended false, so Abort still does nothing and EndFailure gives the stored
  // failure.
  if (end_failure_) {
    job_->end_failed = true;
    return false;
  }
  job_->ended = true;
  return true;
}

PrintEndFailure RecordingSurface::EndFailure() const {
  return job_->end_failed ? *end_failure_ : PrintEndFailure{};
}

void RecordingSurface::Abort() {
  if (!job_->ended && !job_->end_failed) job_->aborted = true;
}

bool RecordingSurface::DoMetrics(TextMetrics& out) {
  if (!device_.gives_metrics) return false;
  out = RecordingMetrics(font_, info_.dpi_y > 0 ? info_.dpi_y : device_.dpi_y);
  return true;
}

int RecordingSurface::DoTextWidth(std::string_view text) {
  // The width is the byte count times the average width. Before Begin sets info_, the device's own
  // dpi is used.
  return static_cast<int>(text.size()) *
         RecordingMetrics(font_, info_.dpi_y > 0 ? info_.dpi_y : device_.dpi_y).ave_char_width;
}

void RecordingSurface::DoText(int x, int y, std::string_view text) {
  RecordedText t;
  t.x = x;
  t.y = y;
  t.text = std::string(text);
  t.font = font_;
  t.metrics = RecordingMetrics(font_, info_.dpi_y);
  t.width = DoTextWidth(text);
  Page().texts.push_back(std::move(t));
}

void RecordingSurface::DoLine(int x1, int y1, int x2, int y2, int pen_width) {
  Page().lines.push_back({x1, y1, x2, y2, pen_width});
}

void RecordingSurface::DoFrame(const PrintRect& rect) { Page().frames.push_back(rect); }

void RecordingSurface::DoImage(const PrintRect& rect, const PrintImage& image) {
  Page().images.push_back({rect, image.width, image.height});
}

std::unique_ptr<PrintSurface> RecordingSurfaces::Open() {
  auto job = std::make_shared<RecordedJob>();
  jobs.push_back(job);
  // Jobs are counted from 1. With 2, the first job ends well and every later one fails; 0 or less
  // makes none fail.
  const bool fails = failing_ends_from > 0 && static_cast<int>(jobs.size()) >= failing_ends_from;
  return std::make_unique<RecordingSurface>(device, job, fails ? std::optional(end_failure) : std::nullopt);
}

}  // namespace medl
