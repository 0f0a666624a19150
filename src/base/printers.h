// The printer back end: the catalogue of the machine's printers and the
// application's current printer, and the operations that move a printer
// between the catalogue and a printer set-up (PrinterSetupRec).
//
// A print-to-PDF printer always exists, so a machine without printers still
// prints. The Qt catalogue lives in forms; without it the program knows only
// the PDF printer. Tests install a ScriptedPrinters (tests/kit).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ememory.h"
#include "base/prsetup.h"

namespace medl {

// The printer that writes PDF files.
inline constexpr const char* kPdfPrinterName = "PDF";
inline constexpr const char* kPdfDriverName = "PDF";
inline constexpr const char* kPdfPortName = "FILE:";

// A printer as the catalogue knows it. Texts are Windows-1252.
struct PrinterDevice {
  std::string device;  // selects the printer
  std::string driver;
  std::string port;
  // The device mode (220 bytes) followed by the driver's data; empty when
  // the printer has none.
  std::vector<std::uint8_t> devmode;
};

// The PDF printer, A4 portrait.
PrinterDevice MakePdfPrinter();

// ---- Papers ----------------------------------------------------------------------
// A paper by its number in a device mode (the Windows paper numbers), with its
// name and its size in tenths of a millimetre, upright.
struct PaperInfo {
  std::int16_t id;
  const char* name;
  int width;
  int height;
};
// The papers the program knows by number: the common office papers and
// envelopes, and the fanfolds of the label set-ups.
const std::vector<PaperInfo>& KnownPapers();
// nullptr for a number the program does not know.
const PaperInfo* FindPaper(std::int16_t id);

struct PaperChoice {
  std::int16_t id = 0;
  std::string name;
  friend bool operator==(const PaperChoice&, const PaperChoice&) = default;
};

// The papers a printer takes.
struct PrinterPapers {
  // The papers it names; when it names none (a PDF file, a printer that is
  // sent its pages as they are), the known papers.
  std::vector<PaperChoice> papers;
  bool any = true;  // it names none: it takes any paper
  std::int16_t preferred = devmode::kPaperA4;  // its own paper
};
// The known papers, for a printer that takes any.
PrinterPapers AnyPaper();

class PrinterCatalogue {
 public:
  virtual ~PrinterCatalogue() = default;
  // The device names of the printers, the PDF printer among them.
  virtual std::vector<std::string> PrinterNames() = 0;
  // The system's default printer; false with an error code when it cannot
  // be read.
  virtual bool DefaultPrinter(PrinterDevice& out, int& error) = 0;
  // The application's current printer; false when there is none.
  virtual bool CurrentPrinter(PrinterDevice& out) = 0;
  // Makes the printer named printer.device the application's printer, with
  // the settings of printer.devmode when given (driver and port may be
  // empty). False when no printer has that name.
  virtual bool SelectPrinter(const PrinterDevice& printer) = 0;
  // The papers the printer of that device name takes; any by default.
  virtual PrinterPapers PapersOf(const std::string& device);
  // Why the machine's printers cannot be asked for now, in words
  // ("utskriftsservern svarar inte (...)"); empty when they answer, or when
  // there is no print system to ask.
  virtual std::string UnreachableReason() { return {}; }
};

PrinterCatalogue& Printers();
// Whether the catalogue names a printer of that device name.
bool PrinterListed(const std::string& device);
// The longest device name a printer set-up holds: a longer one would be
// stored cut, and a cut name matches no printer.
constexpr std::size_t kSetupDeviceLength = decltype(PrinterSetupRec::Device)::kCapacity;
// 'Skrivaren "<device>" har ett namn på mer än <kSetupDeviceLength> tecken,
// som inställningen inte kan hålla' (Windows-1252), for what follows it.
std::string PrinterNameTooLongText(const std::string& device);
// nullptr restores the PDF-only catalogue. The caller keeps ownership.
void SetPrinters(PrinterCatalogue* catalogue);

// The catalogue of a program without a printing system: the PDF printer only.
class PdfOnlyPrinters : public PrinterCatalogue {
 public:
  PdfOnlyPrinters();
  std::vector<std::string> PrinterNames() override;
  bool DefaultPrinter(PrinterDevice& out, int& error) override;
  bool CurrentPrinter(PrinterDevice& out) override;
  bool SelectPrinter(const PrinterDevice& printer) override;

 private:
  PrinterDevice current_;
};

// ---- Printer set-ups and the back end ------------------------------------------

// Fills setup with the system's default printer: device mode (driver data
// of more than 8,193 bytes is dropped with message 201), names and a page
// set-up. On failure the status text is "pagesetupdlg error: " and the
// error code, and the result false.
bool getdefdevmode(PrinterSetupRec& setup);
// Fills setup with the application's current printer; false when there is
// none (setup unchanged).
bool gettheprinter(PrinterSetupRec& setup);
// Makes the printer of setup the application's printer (device, driver,
// port and device mode). A set-up without a printer gives the status text
// "Error! Kan ej finna default skrivare." and false.
bool Setdefdevmode(const PrinterSetupRec& setup);
// As Setdefdevmode, but only the device name and the device mode are handed
// over.
bool SelectSetupPrinter(const PrinterSetupRec& setup);
// The PDF printer with the paper and orientation of setup's device mode
// (A4 portrait when it holds none).
PrinterDevice PdfPrinterFor(const PrinterSetupRec& setup);
// Selects the printer of setup; when it cannot be selected (a set-up made
// on another machine), the printer of fallback, else the PDF printer, with a
// status text that names both. The set-up is not changed. False only when
// not even the PDF printer could be selected.
bool SelectPrinterOrFallback(const PrinterSetupRec& setup, const PrinterSetupRec& fallback);

// The application's current printer: names and a block holding its device
// mode and driver data. True when there is one.
bool PrinterGetDevice(std::string& device, std::string& driver, std::string& port, GlobBlock& devmode);
// Selects a printer by device name with the device mode in the block (its
// stated driver-data size bounded by the block). True when it was selected.
bool PrinterSetDevice(const std::string& device, const std::string& driver, const std::string& port,
                      const GlobBlock& devmode);

// A block of 8,416 bytes holding setup's device mode and its usable driver
// data, as a printer is selected with; caller names the block's user in
// the messages of the memory calls.
GlobBlock BlockOfSetup(const PrinterSetupRec& setup, std::string_view caller);

// Copies a device mode and its driver data into setup (clearing both
// first): at most 8,193 bytes of driver data and no more than given.
// A larger stated size becomes 0; with report it is shown as message 201.
void PutDevModeIntoSetup(const std::vector<std::uint8_t>& devmode, bool report, PrinterSetupRec& setup);

}  // namespace medl
