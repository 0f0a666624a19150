#include "forms/qt/qtprintsurface.h"

#include <QFontMetrics>
#include <QImage>
#include <QPdfWriter>
#include <QPen>

#include <sys/statvfs.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/tempfiles.h"
#include "base/userdirs.h"
#include "forms/ixport/safefile.h"
#include "forms/qt/qtprinters.h"
#include "forms/qt/qtroutedsurface.h"
#include "forms/qt/qttext.h"

namespace medl {
namespace {

constexpr int kWriterResolution = 1200;  // that of Qt's printers in high resolution

// Where a job for the PDF printer goes when no PDF folder is in force: the
// next numbered file beside the PDF printer's file, so that no job (a page
// of a log list, a job that is undone) overwrites or removes an earlier one.
std::string DefaultPdfFile() {
  std::string file = DocumentsFolder() + "/" + kMakerFolder + "/utskrift.pdf";
  if (auto* qt = dynamic_cast<QtPrinters*>(&Printers())) file = qt->PdfOutputFile();
  const auto slash = file.rfind('/');
  return NextPdfFileName(slash == std::string::npos ? std::string(".") : file.substr(0, slash));
}

PrinterSetupRec SetupOf(const PrinterDevice& printer) {
  PrinterSetupRec setup;
  setup.Valid = 1;
  setup.Device = printer.device;
  setup.Driver = printer.driver;
  setup.Port = printer.port;
  if (printer.devmode.size() >= devmode::kSize) PutDevModeIntoSetup(printer.devmode, false, setup);
  else setup.DevMode = MakeDevMode(printer.device, devmode::kPortrait, devmode::kPaperA4);
  return setup;
}

// The folder of a file, made when missing.
void MakeFolderOf(const std::string& file) {
  const auto slash = file.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeFolders(file.substr(0, slash));
}

std::string FolderOfFile(const std::string& file) {
  const auto slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

// Qt writes a PDF file under ".utskrift-<process id>-<n>.tmp" beside the
// one it is for, which it becomes only once it is whole.
constexpr const char* kTempPrefix = ".utskrift-";
constexpr const char* kTempSuffix = ".tmp";

std::string TemporaryPdfBeside(const std::string& file) {
  const std::string folder = FolderOfFile(file);
  // What a program killed while it wrote left here goes.
  RemoveDeadTempFiles(SystemPath(folder), kTempPrefix, kTempSuffix);
  const std::string prefix = (folder == "/" ? std::string() : folder) + "/" + kTempPrefix + TempOwnerPart();
  for (int n = 1;; ++n) {
    std::string name = prefix + std::to_string(n) + kTempSuffix;
    if (!FileFound(name) && !DirFound(name)) return name;
  }
}

bool IsPdfSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// Whether the PDF file Qt wrote is whole. Qt reports no failure of its
// writes, so the file's end tells: "%%EOF" after a "startxref" whose
// offset leads to the cross-reference table.
bool PdfComplete(const std::string& file) {
  std::string bytes;
  if (ReadWholeFile(file, bytes) != 0) return false;
  while (!bytes.empty() && IsPdfSpace(bytes.back())) bytes.pop_back();
  if (!bytes.ends_with("%%EOF")) return false;
  const std::size_t start = bytes.rfind("startxref");
  if (start == std::string::npos) return false;
  const char* at = bytes.data() + start + std::string_view("startxref").size();
  while (IsPdfSpace(*at)) ++at;
  std::size_t offset = 0;
  const auto [end, ec] = std::from_chars(at, bytes.data() + bytes.size(), offset);
  return ec == std::errc() && end != at && offset < start &&
         std::string_view(bytes).substr(offset).starts_with("xref");
}

// Why a file did not come whole: the disk is full when its folder has no
// room left, else the writing failed.
int IncompleteFileError(const std::string& file) {
  struct statvfs fs {};
  const bool full = ::statvfs(SystemPath(FolderOfFile(file)).c_str(), &fs) == 0 && fs.f_bavail == 0;
  return full ? winerr::kDiskFull : winerr::kIoDevice;
}

// Forces a file's bytes to the disk.
int FlushFile(const std::string& file) {
  FileOps& ops = CurrentFileOps();
  int handle = -1;
  if (const int e = ops.OpenExisting(file, true, false, handle); e != 0) return e;
  const int flushed = ops.Flush(handle);
  const int closed = ops.Close(handle);
  return flushed != 0 ? flushed : closed;
}

}  // namespace

// A job that was never ended delivers nothing.
QtPrintSurface::~QtPrintSurface() { Abort(); }

std::string PdfFileOf(const PrintJobSpec& job) {
  const std::string folder = PrintToPdfFolder();
  if (!folder.empty()) return NextPdfFileName(folder);
  const PrinterSetupRec setup = SetupOf(job.printer);
  const std::string device = setup.Device.str();
  const bool printer = setup.Valid && !device.empty() && device != kPdfPrinterName && PrinterExists(device);
  return printer ? std::string() : DefaultPdfFile();
}

std::optional<QPageLayout> PdfPageOf(const PrintJobSpec& job) { return PdfPageLayout(SetupOf(job.printer)); }

// The page of a job written to a PDF file: the set-up's paper and
// orientation with the PDF border; A4 where its device mode names no paper
// Qt knows.
QPageLayout PdfPageFor(const PrintJobSpec& job) {
  if (const std::optional<QPageLayout> page = PdfPageOf(job)) return *page;
  const PrinterSetupRec setup = SetupOf(job.printer);
  const bool landscape = setup.Valid && setup.Orientation() == devmode::kLandscape;
  const double edge = kPdfUnprintableMm;
  return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(edge, edge, edge, edge), QPageLayout::Millimeter);
}

bool QtPrintSurface::Begin(const PrintJobSpec& job) {
  QPageLayout page;
  if (target_) {
    pdf_file_ = target_->file;
    page = target_->page;
  } else {
    pdf_file_ = PdfFileOf(job);
    QtSurfaces().last_pdf_ = pdf_file_;
    if (pdf_file_.empty()) return false;  // a printer's job goes to its queue
    MakeFolderOf(pdf_file_);
    page = PdfPageFor(job);
  }
  temp_file_ = TemporaryPdfBeside(pdf_file_);
  // A PDF writer, not a printer: a printer of Qt's would fetch the driver
  // file of the system's default printer.
  writer_ = std::make_unique<QPdfWriter>(QStr(temp_file_));
  writer_->setResolution(kWriterResolution);
  writer_->setPageLayout(page);
  writer_->setTitle(QStr(job.title));
  writer_->setCreator(QStringLiteral("medlvorp"));
  if (!painter_.begin(writer_.get())) {
    CurrentFileOps().Delete(temp_file_);
    return false;
  }
  painter_.setFont(font_);
  return true;
}

bool QtPrintSurface::Printing() const { return painter_.isActive() && !aborted_; }

PrintDeviceInfo QtPrintSurface::Device() const {
  if (!writer_) return {};
  return {writer_->width(), writer_->height(), writer_->logicalDpiX(), writer_->logicalDpiY()};
}

void QtPrintSurface::NewPage() {
  if (Printing()) writer_->newPage();
}

bool QtPrintSurface::End() {
  if (!Printing()) return false;
  const bool ended = painter_.end();  // Qt writes the document here
  int error = ended && PdfComplete(temp_file_) ? 0 : IncompleteFileError(temp_file_);
  // On the disk before it takes its name, and the name after it, as the
  // exports write their files.
  if (error == 0) error = FlushFile(temp_file_);
  if (error == 0) error = CurrentFileOps().Replace(temp_file_, pdf_file_);
  if (error == 0) {
    CurrentFileOps().SyncFolder(FolderOfFile(pdf_file_));
    return true;
  }
  CurrentFileOps().Delete(temp_file_);
  failure_ = {pdf_file_, PrintFileFailureWords(error)};
  return false;
}

void QtPrintSurface::Abort() {
  if (!Printing()) return;
  aborted_ = true;
  if (painter_.isActive()) painter_.end();
  // A cancelled job delivers nothing.
  if (!temp_file_.empty()) CurrentFileOps().Delete(temp_file_);
}

void QtPrintSurface::DoSelectFont(const FontSpec& wanted) {
  QFont font;
  if (!wanted.name.empty()) font.setFamily(QStr(wanted.name));
  font.setPointSize(std::max(1, wanted.points));
  font.setBold(wanted.style & fontstyle::kBold);
  font.setItalic(wanted.style & fontstyle::kItalic);
  font.setUnderline(wanted.style & fontstyle::kUnderline);
  font.setStrikeOut(wanted.style & fontstyle::kStrikeOut);
  if (wanted.pitch == fontpitch::kFixed) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
  }
  font_ = font;
  colour_ = QColorOf(wanted.colour);
  if (painter_.isActive()) painter_.setFont(font_);
}

bool QtPrintSurface::DoMetrics(TextMetrics& out) {
  if (!writer_) return false;
  const QFontMetrics fm(font_, writer_.get());
  out.ascent = fm.ascent();
  out.descent = fm.descent();
  out.height = out.ascent + out.descent;
  out.external_leading = std::max(0, fm.leading());
  // The layouts count in the classic cell, not in the font file's own
  // average (xAvgCharWidth), which for Liberation Sans is 31 % wider.
  out.ave_char_width = CharCellWidth(QFontMetricsF(font_, writer_.get()));
  return out.height > 0;
}

int QtPrintSurface::DoTextWidth(std::string_view text) {
  if (!writer_) return 0;
  return QFontMetrics(font_, writer_.get()).horizontalAdvance(QStr(text));
}

void QtPrintSurface::DoText(int x, int y, std::string_view text) {
  // QPainter places text by its base line; the caller gives the cell's top.
  const QFontMetrics fm(font_, writer_.get());
  painter_.setPen(colour_);
  painter_.drawText(x, y + fm.ascent(), QStr(text));
}

void QtPrintSurface::DoLine(int x1, int y1, int x2, int y2, int pen_width) {
  painter_.setPen(QPen(Qt::black, pen_width, Qt::SolidLine, Qt::FlatCap));
  painter_.drawLine(x1, y1, x2, y2);
}

void QtPrintSurface::DoFrame(const PrintRect& r) {
  painter_.setPen(QPen(Qt::black, 1));
  painter_.setBrush(Qt::white);
  painter_.drawRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  painter_.setBrush(Qt::NoBrush);
}

void QtPrintSurface::DoImage(const PrintRect& r, const PrintImage& image) {
  const QImage picture(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                       image.width * 4, QImage::Format_ARGB32);
  painter_.drawImage(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), picture);
}

std::unique_ptr<PrintSurface> QtPrintSurfaces::Open() { return std::make_unique<QtRoutedSurface>(); }

QtPrintSurfaces& QtSurfaces() {
  static QtPrintSurfaces surfaces;
  return surfaces;
}

}  // namespace medl
