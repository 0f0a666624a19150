// The drawing surface of one print job: a printer, a PDF file, or a
// recording for tests. The print engine, the log list, labels and giro slips
// draw on it and never on Qt directly.
//
// Coordinates are device dots, y growing downwards, origin at the top-left
// corner of the printable area, until SetMapping(kTenthMmYUp): then they are
// tenths of a millimetre with y growing upwards (positions below the origin
// are negative), and fonts keep their size in points. Text is placed by the
// top-left corner of its cell (ascent + descent), not by its base line.
//
// Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/printers.h"
#include "base/prsetup.h"

namespace medl {

// A font as a job asks for it.
struct FontSpec {
  std::string name;  // family; empty: the surface's default family
  int points = 10;   // size in points; below 1 the surface uses 1
  std::uint8_t style = 0;  // fontstyle:: bits
  std::uint8_t pitch = fontpitch::kDefault;
  std::int32_t charset = 0;
  std::int32_t colour = 0;  // Windows colour value 0x00BBGGRR
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The selected font's measures. height = ascent + descent; a text line of
// the font takes height + external_leading.
struct TextMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int external_leading = 0;
  int ave_char_width = 0;
  friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

struct PrintRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const PrintRect&, const PrintRect&) = default;
};

// A decoded picture: width x height pixels, 0xAARRGGBB, row by row.
struct PrintImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
  bool empty() const { return width <= 0 || height <= 0; }
};

// The printable area in dots and the resolution in dots per inch.
struct PrintDeviceInfo {
  int width = 0;
  int height = 0;
  int dpi_x = 0;
  int dpi_y = 0;
};

struct PrintJobSpec {
  std::string title;      // the job's name in the queue, and the document's title
  PrinterDevice printer;  // its device mode gives paper and orientation
  std::vector<FontSpec> fonts;  // the fonts the job will draw in, as far as known
};

enum class PrintMapping { kDots, kTenthMmYUp };

// What a job that failed did not deliver, and why.
struct PrintEndFailure {
  std::string target;  // the file (Windows-1252 path) or the printer
  std::string reason;  // in words: "disken är full", "läs-/skrivfel", ...
  bool printer = false;  // the print system did not take it (target: the printer)
};

// Where a job that was delivered went.
struct PrintDelivery {
  std::string file;     // the PDF file it was written to
  std::string printer;  // the printer whose queue took it
  int job_id = 0;       // its number in that queue
  bool waiting = false; // the queue is paused: the job waits in it
};

class PrintSurface {
 public:
  virtual ~PrintSurface() = default;

  // ---- The job -------------------------------------------------------------
  // Starts the document; false when the printer gives no canvas.
  virtual bool Begin(const PrintJobSpec& job) = 0;
  virtual void NewPage() = 0;
  // Ends the document; true when it was delivered. Nothing after Abort.
  // When it cannot be delivered, nothing of it is left (no file, not even
  // part of one) and EndFailure says what and why.
  virtual bool End() = 0;
  // After an End that failed; empty where the surface cannot tell.
  virtual PrintEndFailure EndFailure() const { return {}; }
  // After a Begin that failed because the print system takes no job there
  // (the printer refuses jobs, is gone, its server does not answer).
  virtual std::optional<PrintEndFailure> BeginFailure() const { return std::nullopt; }
  // After an End that delivered the document; empty where nothing more can
  // be told.
  virtual PrintDelivery Delivery() const { return {}; }
  // Cancels the document: nothing of it is delivered.
  virtual void Abort() = 0;
  // Begun and neither ended nor aborted: only then is anything drawn.
  virtual bool Printing() const = 0;
  // Valid after a successful Begin.
  virtual PrintDeviceInfo Device() const = 0;

  // ---- Mapping -------------------------------------------------------------
  void SetMapping(PrintMapping mapping) { mapping_ = mapping; }
  PrintMapping Mapping() const { return mapping_; }

  // ---- Fonts, measured in the mapping's units --------------------------------
  void SelectFont(const FontSpec& font);
  const FontSpec& Font() const { return font_; }
  // False when the font gives no metrics (out is then unchanged).
  bool Metrics(TextMetrics& out);
  int TextWidth(std::string_view text);

  // ---- Drawing, in the mapping's units; nothing unless Printing() ------------
  void Text(int x, int y, std::string_view text);
  // A solid black line of the pen width (nothing below 1).
  void Line(int x1, int y1, int x2, int y2, int pen_width);
  // A rectangle: black pen of one dot, white inside.
  void Frame(const PrintRect& rect);
  // The picture stretched into the rectangle.
  void Image(const PrintRect& rect, const PrintImage& image);

 protected:
  // Device dots, y down.
  virtual void DoSelectFont(const FontSpec& font) = 0;
  virtual bool DoMetrics(TextMetrics& out) = 0;
  virtual int DoTextWidth(std::string_view text) = 0;
  virtual void DoText(int x, int y, std::string_view text) = 0;
  virtual void DoLine(int x1, int y1, int x2, int y2, int pen_width) = 0;
  virtual void DoFrame(const PrintRect& rect) = 0;
  virtual void DoImage(const PrintRect& rect, const PrintImage& image) = 0;

 private:
  int DotsX(int x) const;
  int DotsY(int y) const;
  int LengthX(int dots) const;  // dots to the mapping's units
  int LengthY(int dots) const;
  PrintRect DotsRect(const PrintRect& r) const;

  PrintMapping mapping_ = PrintMapping::kDots;
  FontSpec font_;
};

// Makes the surface of each job. The program installs the Qt surfaces at
// start (forms/qt/qtprintsurface.h), as it installs the services; tests
// install recording ones.
class PrintSurfaces {
 public:
  virtual ~PrintSurfaces() = default;
  virtual std::unique_ptr<PrintSurface> Open() = 0;
};

PrintSurfaces& Surfaces();
// nullptr restores the surfaces without a display. The caller keeps ownership.
void SetPrintSurfaces(PrintSurfaces* surfaces);

// Without a display nothing can be printed: every job's Begin writes
// "[utskrift] <title>: ingen skrivare installerad" to standard error and
// fails, as the headless services answer.
class HeadlessPrintSurfaces : public PrintSurfaces {
 public:
  std::unique_ptr<PrintSurface> Open() override;
};

// The words for a failure of the file operations (a Windows error code),
// as the messages of the record files say it; "läs-/skrivfel" for codes
// that tell nothing more.
std::string PrintFileFailureWords(int win_error);
// Tells a job whose end failed as a job that cannot start is told, in an
// information box: "Kan ej skriva utskriften (<reason>: "<target>")"; a
// job the print system did not take as "Skrivaren "<printer>" tog inte emot
// utskriften: <reason>".
void TellPrintEndFailure(const PrintEndFailure& failure);
// The status text of a job a printer's queue took: "Utskriften lämnades till
// skrivaren "<printer>" som jobb <n>", and the note of a paused queue; empty
// for a job that went elsewhere. With the number of an earlier job of the
// same command (first_job), the text names the command's jobs: "Utskrifterna
// lämnades till skrivaren "<printer>" som jobb <first>-<n>".
std::string QueueDeliveryText(const PrintDelivery& delivery, int first_job = 0);
// The note of a paused queue.
std::string PausedQueueNote();

// ---- Printing to PDF files -------------------------------------------------
// With a folder set, every job goes to the next numbered PDF file there
// ("utskrift-0001.pdf", ...) whatever the printer. The setting wins over the
// environment variable MEDL_PRINT_TO_PDF; an empty setting turns it off.

inline constexpr const char* kPrintToPdfVariable = "MEDL_PRINT_TO_PDF";

// Windows-1252 folder name; empty sends jobs to the printers again.
void SetPrintToPdfFolder(const std::string& folder);
// Forgets the setting: the environment variable decides again.
void ClearPrintToPdfSetting();
// The folder in force, empty when jobs go to the printers.
std::string PrintToPdfFolder();
// The first "utskrift-NNNN.pdf" of the folder that does not exist yet.
std::string NextPdfFileName(const std::string& folder);

}  // namespace medl
