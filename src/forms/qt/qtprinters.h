// The printer back end on Qt: the machine's printers and the print-to-PDF
// printer, which always exists. A printer's presence, make, papers and own
// paper are asked of the print server through libcups (printqueue.h),
// which fetches no driver file. The application's printer is
// handed to a QPrinter with ConfigurePrinter; printer set-ups move to and
// from a QPrinter with ApplyPrinterSetup and PrinterSetupFromPrinter.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <optional>
#include <string>

#include "base/printers.h"

namespace medl {

class QtPrinters : public PrinterCatalogue {
 public:
  // The application's printer starts as the system's default printer.
  QtPrinters();

  std::vector<std::string> PrinterNames() override;
  bool DefaultPrinter(PrinterDevice& out, int& error) override;
  bool CurrentPrinter(PrinterDevice& out) override;
  bool SelectPrinter(const PrinterDevice& printer) override;
  // The papers a printer names (the print server's media of it), by their
  // Windows numbers (a PDF file, and a printer that names none, take any
  // paper).
  PrinterPapers PapersOf(const std::string& device) override;
  // Why the print server does not answer (printqueue.h).
  std::string UnreachableReason() override;

  // Makes printer print on the application's printer: the named printer or a
  // PDF file, with the orientation and paper of its device mode.
  void ConfigurePrinter(QPrinter& printer) const;

  // Where the PDF printer writes (Windows-1252 path); by default
  // <documents>/Vorp/utskrift.pdf; print jobs write numbered files
  // ("utskrift-0001.pdf", ...) in its folder.
  void SetPdfOutputFile(const std::string& path);
  const std::string& PdfOutputFile() const { return pdf_file_; }

 private:
  PrinterDevice current_;
  std::string pdf_file_;
};

// The border a PDF page leaves unprinted on every side, in millimetres: that
// of an ordinary office printer, so that a list printed to PDF stands on the
// page as it does on paper, and a PDF printed later loses nothing at its
// edges.
constexpr double kPdfUnprintableMm = 4.0;

// True when the machine has a printer of that device name (the PDF printer
// included).
bool PrinterExists(const std::string& device);

// Puts a printer set-up onto printer: its printer (the PDF printer writing
// pdf_file when the set-up's printer is not on this machine), orientation
// and paper. False when the PDF printer was used in place of the set-up's.
// The margins are not applied: the print engine keeps them (PageMarginsMm).
bool ApplyPrinterSetup(const PrinterSetupRec& setup, QPrinter& printer, const std::string& pdf_file);

// Makes printer print on device: the named printer or a PDF file, with the
// orientation and paper of its device mode.
void PutDeviceOnPrinter(const PrinterDevice& device, QPrinter& printer, const std::string& pdf_file);

// printer's printer as the catalogue knows it: names and a device mode of
// its orientation, paper and resolution.
PrinterDevice DeviceOfPrinter(const QPrinter& printer);

// Takes printer's printer, orientation, paper, resolution and margins into
// setup: a device mode, the names and a page set-up are made here; fonts and
// columns stay.
void PrinterSetupFromPrinter(const QPrinter& printer, PrinterSetupRec& setup);

// The page a PDF job of the set-up prints on: its paper and orientation with
// the PDF border (kPdfUnprintableMm) as margins; nothing when its device mode
// names no paper Qt knows.
std::optional<QPageLayout> PdfPageLayout(const PrinterSetupRec& setup);

// The page set-up's margins in millimetres.
QMarginsF PageMarginsMm(const PrinterSetupRec& setup);

}  // namespace medl
