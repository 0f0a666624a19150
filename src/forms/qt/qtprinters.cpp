/*
 * Moves printers between the catalogue's form (a device name, driver and port, plus a device-mode
 * byte block) and a QPrinter. The PDF printer is told apart by its name everywhere and needs no
 * print queue; every other printer is looked up by its queue name. Device modes are built by
 * MakeDevMode from an orientation, a Windows paper number and a resolution, and are read back at
 * fixed offsets. Paper goes from the queue's hundredths of a millimetre to a QPageSize and then to
 * a Windows number, with A4 when there is none. QtPrinters keeps the chosen printer in current_
 * and the PDF path in pdf_file_, and ConfigurePrinter puts both onto a QPrinter.
 */
#include "forms/qt/qtprinters.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/userdirs.h"
#include "forms/print/printqueue.h"
#include "forms/qt/qttext.h"

namespace medl {
namespace {


// The resolution stays 0 unless a caller such as DeviceOfPrinter passes one.
std::vector<std::uint8_t> DevModeFor(const std::string& device, std::int16_t orientation, std::int16_t paper,
                                     std::int16_t resolution = 0) {
  auto dm = MakeDevMode(device, orientation, paper, resolution);
  return std::vector<std::uint8_t>(dm.begin(), dm.end());
}

// An invalid size, or one without a Windows number (id 0), falls back to A4.
std::int16_t PaperOf(const QPageSize& size) {
  const int id = size.isValid() ? size.windowsId() : 0;
  return static_cast<std::int16_t>(id > 0 ? id : devmode::kPaperA4);
}

// The page size of a paper the print system names (hundredths of a
// millimetre); invalid for one of no size.
QPageSize PageSizeOf(const QueuePaper& paper) {
  // For example, width 21000 and length 29700 give 210 x 297 mm, which fuzzy-matches A4; a size
  // that matches no standard one stays a custom size of those millimetres.
  if (paper.width <= 0 || paper.length <= 0) return QPageSize();
  const QSizeF mm(paper.width / 100.0, paper.length / 100.0);
  const QPageSize::PageSizeId id = QPageSize::id(mm, QPageSize::Millimeter, QPageSize::FuzzyMatch);
  return id == QPageSize::Custom ? QPageSize(mm, QPageSize::Millimeter) : QPageSize(id);
}

// A printer of the print server as the catalogue knows it, asked of the
// server without fetching its driver file (printqueue.h).
PrinterDevice DeviceOfQueue(const std::string& name) {
  // The driver is the queue's make and model, cut to 80 characters. The device mode is portrait on
  // the queue's preferred paper, or A4 when the queue prefers none.
  return {name, QueueMakeAndModel(name).substr(0, 80), "CUPS:",
          DevModeFor(name, devmode::kPortrait, PaperOf(PageSizeOf(QueuePapersOf(name).preferred)))};
}

// Orientation and paper of a device mode onto a QPrinter.
void ApplyDevMode(const std::uint8_t* dm, std::size_t size, QPrinter& printer) {
  // A block shorter than a full device mode changes nothing, so the reads at fixed offsets stay
  // inside it.
  if (size < devmode::kSize) return;
  const std::int16_t orientation = coding::GetI16(dm + devmode::kOrientationAt);
  const std::int16_t paper = coding::GetI16(dm + devmode::kPaperSizeAt);
  // A paper of 0 or less, or a number Qt does not know, leaves the page size as it was; the
  // orientation is always set, and anything but landscape counts as portrait.
  if (paper > 0) {
    const QPageSize::PageSizeId id = QPageSize::id(paper);
    if (id != QPageSize::Custom) printer.setPageSize(QPageSize(id));
  }
  printer.setPageOrientation(orientation == devmode::kLandscape ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
}

void UsePdf(QPrinter& printer, const std::string& pdf_file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QStr(pdf_file));
}

void UsePrinter(QPrinter& printer, const std::string& device, const std::string& pdf_file) {
  if (device == kPdfPrinterName) {
    UsePdf(printer, pdf_file);
    return;
  }
  // Switches back from any PDF output an earlier call set on this QPrinter.
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPrinterName(QStr(device));
}

}  // namespace

bool PrinterExists(const std::string& device) { return device == kPdfPrinterName || QueueExists(device); }

QtPrinters::QtPrinters() : pdf_file_(DocumentsFolder() + "/" + kMakerFolder + "/utskrift.pdf") {
  // DefaultPrinter always succeeds and sets error to 0, so the result is not checked.
  int error = 0;
  DefaultPrinter(current_, error);
}

std::vector<std::string> QtPrinters::PrinterNames() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(Cp1252Of(name));
  // The PDF printer always comes last, after the system's printers.
  names.push_back(kPdfPrinterName);
  return names;
}

bool QtPrinters::DefaultPrinter(PrinterDevice& out, int& error) {
  error = 0;
  const std::string name = DefaultQueue();
  // With no default queue, the PDF printer is the default.
  out = name.empty() ? MakePdfPrinter() : DeviceOfQueue(name);
  return true;
}

bool QtPrinters::CurrentPrinter(PrinterDevice& out) {
  out = current_;
  return true;
}

bool QtPrinters::SelectPrinter(const PrinterDevice& printer) {
  PrinterDevice chosen;
  // An unknown queue returns false and leaves current_ unchanged; a caller's device mode is kept
  // only when it is full-size, otherwise the fresh one made from the queue is used.
  if (printer.device == kPdfPrinterName) {
    chosen = MakePdfPrinter();
  } else {
    if (!QueueExists(printer.device)) return false;
    chosen = DeviceOfQueue(printer.device);
  }
  if (printer.devmode.size() >= devmode::kSize) chosen.devmode = printer.devmode;
  current_ = chosen;
  return true;
}

PrinterPapers QtPrinters::PapersOf(const std::string& device) {
  if (device == kPdfPrinterName) return AnyPaper();
  const QueuePapers named = QueuePapersOf(device);
  PrinterPapers papers;
  papers.any = false;
  for (const QueuePaper& named_paper : named.papers) {
    const QPageSize size = PageSizeOf(named_paper);
    const int id = size.isValid() ? size.windowsId() : 0;
    // A device mode stores the paper as a 16-bit number, so larger ids are skipped.
    if (id <= 0 || id > 32767) continue;  // a paper a device mode cannot name
    const auto paper = static_cast<std::int16_t>(id);
    // Distinct queue media can fuzzy-match the same standard size; only the first one is kept.
    if (std::any_of(papers.papers.begin(), papers.papers.end(), [&](const PaperChoice& p) { return p.id == paper; }))
      continue;
    const PaperInfo* known = FindPaper(paper);
    papers.papers.push_back({paper, known ? std::string(known->name) : Cp1252Of(size.name())});
  }
  // A queue with no paper that a device mode can name takes any paper.
  if (papers.papers.empty()) return AnyPaper();
  papers.preferred = PaperOf(PageSizeOf(named.preferred));
  return papers;
}

std::string QtPrinters::UnreachableReason() { return PrintServerSilence(); }

void QtPrinters::ConfigurePrinter(QPrinter& printer) const { PutDeviceOnPrinter(current_, printer, pdf_file_); }

void QtPrinters::SetPdfOutputFile(const std::string& path) { pdf_file_ = path; }

bool ApplyPrinterSetup(const PrinterSetupRec& setup, QPrinter& printer, const std::string& pdf_file) {
  const std::string device = setup.Device.str();
  // A set-up that is invalid, has no device name or names a missing printer falls back to the PDF
  // file.
  const bool found = setup.Valid && !device.empty() && PrinterExists(device);
  if (found) UsePrinter(printer, device, pdf_file);
  else UsePdf(printer, pdf_file);
  // The device mode is applied after a PDF fallback too, so the orientation and paper carry over.
  if (setup.Valid) ApplyDevMode(setup.DevMode.data(), setup.DevMode.size(), printer);
  return found;
}

void PutDeviceOnPrinter(const PrinterDevice& device, QPrinter& printer, const std::string& pdf_file) {
  UsePrinter(printer, device.device, pdf_file);
  ApplyDevMode(device.devmode.data(), device.devmode.size(), printer);
}

std::optional<QPageLayout> PdfPageLayout(const PrinterSetupRec& setup) {
  if (!setup.Valid || setup.DevMode.size() < devmode::kSize) return std::nullopt;
  const std::uint8_t* dm = setup.DevMode.data();
  const std::int16_t paper = coding::GetI16(dm + devmode::kPaperSizeAt);
  // The orientation is read only after a known paper is found; an unknown paper gives no layout.
  const QPageSize::PageSizeId id = paper > 0 ? QPageSize::id(paper) : QPageSize::Custom;
  if (id == QPageSize::Custom) return std::nullopt;
  const auto orientation = coding::GetI16(dm + devmode::kOrientationAt) == devmode::kLandscape ? QPageLayout::Landscape
                                                                                                 : QPageLayout::Portrait;
  const double edge = kPdfUnprintableMm;
  return QPageLayout(QPageSize(id), orientation, QMarginsF(edge, edge, edge, edge), QPageLayout::Millimeter);
}

PrinterDevice DeviceOfPrinter(const QPrinter& printer) {
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
  PrinterDevice out;
  out.device = pdf ? std::string(kPdfPrinterName) : Cp1252Of(printer.printerName());
  if (pdf) {
    out.driver = kPdfDriverName;
    out.port = kPdfPortName;
  } else {
    out.driver = QueueMakeAndModel(out.device).substr(0, 80);
    out.port = "CUPS:";
  }
  const QPageLayout layout = printer.pageLayout();
  const std::int16_t orientation =
      layout.orientation() == QPageLayout::Landscape ? devmode::kLandscape : devmode::kPortrait;
  // The resolution is clamped into the 16-bit range that the device mode holds.
  const int dpi = std::clamp(printer.resolution(), 0, 32767);
  out.devmode = DevModeFor(out.device, orientation, PaperOf(layout.pageSize()), static_cast<std::int16_t>(dpi));
  return out;
}

void PrinterSetupFromPrinter(const QPrinter& printer, PrinterSetupRec& setup) {
  const PrinterDevice device = DeviceOfPrinter(printer);
  PutDevModeIntoSetup(device.devmode, false, setup);
  setup.Valid = 1;
  setup.Device = device.device;
  setup.Driver = device.driver;
  setup.Port = device.port;
  PackDevNames(setup);
  setup.PageSetup = MakePageSetup();
  const QMarginsF mm = printer.pageLayout().margins(QPageLayout::Millimeter);
  // Millimetres times 100, rounded: 12.5 mm becomes 1250.
  setup.SetPageMargins({static_cast<std::int32_t>(std::nearbyint(mm.left() * 100)),
                        static_cast<std::int32_t>(std::nearbyint(mm.top() * 100)),
                        static_cast<std::int32_t>(std::nearbyint(mm.right() * 100)),
                        static_cast<std::int32_t>(std::nearbyint(mm.bottom() * 100))});
}

QMarginsF PageMarginsMm(const PrinterSetupRec& setup) {
  const Margins m = setup.PageMargins();
  // With 2540 units per inch, per_mm is 100, so a margin of 1250 gives 12.5 mm, the reverse of
  // PrinterSetupFromPrinter.
  const double per_mm = setup.MarginUnitsPerInch() / 25.4;
  return QMarginsF(m.left / per_mm, m.top / per_mm, m.right / per_mm, m.bottom / per_mm);
}

}  // namespace medl
