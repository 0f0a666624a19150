/*
 * Routes every printer query through one catalogue: either the one installed with SetPrinters or a
 * built-in catalogue that knows only the PDF printer. It also moves printers between that
 * catalogue and PrinterSetupRec set-ups. A set-up's device mode and driver data travel as a
 * GlobBlock: BlockOfSetup packs them, and PrinterSetDevice unpacks them, bounds the stated driver
 * size and calls SelectPrinter. In the other direction, PrinterGetDevice and PutDevModeIntoSetup
 * carry the current printer into a set-up. Whenever a printer reports fewer than devmode::kSize
 * bytes of device mode, an A4 portrait one is made for it first.
 */
#include "base/printers.h"

#include <algorithm>
#include <cstring>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/msgnumbers.h"

namespace medl {
namespace {

// A function-local static, so the PDF-only catalogue is built on first use and serves whenever no
// catalogue is installed.
PdfOnlyPrinters& DefaultCatalogue() {
  static PdfOnlyPrinters catalogue;
  return catalogue;
}

// Not owned. SetPrinters sets it and every Printers() call reads it, so an installed catalogue
// must outlive its use or be reset to nullptr.
PrinterCatalogue* g_catalogue = nullptr;

std::vector<std::uint8_t> DevModeBytes(const Bytes<devmode::kSize>& dm) {
  return std::vector<std::uint8_t>(dm.begin(), dm.end());
}

// PackDevNames reads the three name fields just assigned, so it must run after them; otherwise
// DevNames would still describe the previous printer.
void PutNames(const std::string& device, const std::string& driver, const std::string& port,
              PrinterSetupRec& setup) {
  setup.Device = device;
  setup.Driver = driver;
  setup.Port = port;
  PackDevNames(setup);
}

}  // namespace

PrinterCatalogue& Printers() { return g_catalogue ? *g_catalogue : DefaultCatalogue(); }
void SetPrinters(PrinterCatalogue* catalogue) { g_catalogue = catalogue; }

PrinterDevice MakePdfPrinter() {
  return {kPdfPrinterName, kPdfDriverName, kPdfPortName,
          DevModeBytes(MakeDevMode(kPdfPrinterName, devmode::kPortrait, devmode::kPaperA4))};
}

// Fetches the whole name list on each call; the match is exact, with letter case significant.
bool PrinterListed(const std::string& device) {
  const std::vector<std::string> names = Printers().PrinterNames();
  return std::find(names.begin(), names.end(), device) != names.end();
}

// The limit quoted is the capacity of the set-up's Device field.
std::string PrinterNameTooLongText(const std::string& device) {
  return W("Skrivaren \"") + device + W("\" har ett namn på mer än ") + std::to_string(kSetupDeviceLength) +
         W(" tecken, som inställningen inte kan hålla");
}

// ---- Papers -----------------------------------------------------------------------

const std::vector<PaperInfo>& KnownPapers() {
  static const std::vector<PaperInfo> papers = {
      {9, "A4", 2100, 2970},
      {8, "A3", 2970, 4200},
      {11, "A5", 1480, 2100},
      {12, "B4 (JIS)", 2570, 3640},
      {13, "B5 (JIS)", 1820, 2570},
      {1, "Letter", 2159, 2794},
      {5, "Legal", 2159, 3556},
      {7, "Executive", 1841, 2667},
      {27, "Envelope DL", 1100, 2200},
      {28, "Envelope C5", 1620, 2290},
      {31, "Envelope C6", 1140, 1620},
      {34, "Envelope B5", 1760, 2500},
      {20, "Envelope #10", 1048, 2413},
      {39, "US Std Fanfold", 3778, 2794},
      {40, "German Std Fanfold", 2159, 3048},
      {41, "German Legal Fanfold", 2159, 3302},
  };
  return papers;
}

const PaperInfo* FindPaper(std::int16_t id) {
  for (const PaperInfo& p : KnownPapers())
    if (p.id == id) return &p;
  return nullptr;
}

PrinterPapers AnyPaper() {
  PrinterPapers any;
  for (const PaperInfo& p : KnownPapers()) any.papers.push_back({p.id, p.name});
  any.any = true;
  any.preferred = devmode::kPaperA4;
  return any;
}

// The device name is ignored: by default every printer is treated as taking any known paper.
PrinterPapers PrinterCatalogue::PapersOf(const std::string&) { return AnyPaper(); }

// ---- PdfOnlyPrinters ----------------------------------------------------------

PdfOnlyPrinters::PdfOnlyPrinters() : current_(MakePdfPrinter()) {}

std::vector<std::string> PdfOnlyPrinters::PrinterNames() { return {kPdfPrinterName}; }

bool PdfOnlyPrinters::DefaultPrinter(PrinterDevice& out, int& error) {
  error = 0;
  out = MakePdfPrinter();
  return true;
}

bool PdfOnlyPrinters::CurrentPrinter(PrinterDevice& out) {
  out = current_;
  return true;
}

bool PdfOnlyPrinters::SelectPrinter(const PrinterDevice& printer) {
  // Only the PDF printer's name is accepted; the requested driver and port are discarded in favour
  // of the PDF ones.
  if (printer.device != kPdfPrinterName) return false;
  current_ = MakePdfPrinter();
  // A device mode shorter than devmode::kSize is ignored, keeping the fresh A4 portrait one. A
  // long enough one is taken whole, driver data included.
  if (printer.devmode.size() >= devmode::kSize) current_.devmode = printer.devmode;
  return true;
}

// ---- Set-ups and the back end -------------------------------------------------

GlobBlock BlockOfSetup(const PrinterSetupRec& setup, std::string_view caller) {
  // The block is always kSelectBlockSize bytes, which is room for the device mode plus the full
  // driver-data capacity. When GlobLock gives null, the block is returned without being filled.
  GlobBlock block = GlobAlloc(caller, devmode::kSelectBlockSize);
  std::uint8_t* p = GlobLock(caller, block);
  if (!p) return block;
  std::memcpy(p, setup.DevMode.data(), devmode::kSize);
  // Only the usable amount (the stated size capped at kMaxDriverData) is copied. The size field in
  // the copy is rewritten to that count, so a reader never takes more driver data than the block
  // carries.
  const std::size_t d = setup.UsableDriverData();
  std::memcpy(p + devmode::kSize, setup.DriverData.data(), d);
  coding::PutU16(p + devmode::kDriverExtraAt, static_cast<std::uint16_t>(d));
  GlobUnlock(caller, block);
  return block;
}

// Both arrays are cleared first, so bytes missing from a short dm read as zero, never as the
// previous printer's.
void PutDevModeIntoSetup(const std::vector<std::uint8_t>& dm, bool report, PrinterSetupRec& setup) {
  setup.DevMode.fill(0);
  setup.DriverData.fill(0);
  std::memcpy(setup.DevMode.data(), dm.data(), std::min(dm.size(), devmode::kSize));
  const std::uint16_t stated = setup.DriverExtra();
  // A stated size over kMaxDriverData is treated as unusable: it is set to 0 and no driver data is
  // copied.
  if (stated > devmode::kMaxDriverData) {
    setup.SetDriverExtra(0);
    if (report)
      MsgTxt(kMsgInfoBox, W("glodefs:skrivardrivrutinens storlek är för stor ") + IntStr(stated, 5) + " [" +
                      IntStr(static_cast<std::int32_t>(devmode::kMaxDriverData), 5) + "]");
    return;
  }
  // The driver data taken is the smaller of the stated size and the bytes actually present after
  // the device mode. For example, a vector of kSize + 80 bytes stating 200 copies 80 bytes and
  // stores 80.
  const std::size_t given = dm.size() > devmode::kSize ? dm.size() - devmode::kSize : 0;
  const std::size_t n = std::min<std::size_t>(stated, given);
  std::memcpy(setup.DriverData.data(), dm.data() + devmode::kSize, n);
  setup.SetDriverExtra(static_cast<std::uint16_t>(n));
}

bool getdefdevmode(PrinterSetupRec& setup) {
  PrinterDevice dev;
  int error = 0;
  if (!Printers().DefaultPrinter(dev, error)) {
    MsgTxt(kMsgStatusLine, "pagesetupdlg error: " + IntStr(error, 0));
    return false;
  }
  // A default printer without a full device mode gets an A4 portrait one, so the set-up always
  // holds one.
  if (dev.devmode.size() < devmode::kSize)
    dev.devmode = DevModeBytes(MakeDevMode(dev.device, devmode::kPortrait, devmode::kPaperA4));
  PutDevModeIntoSetup(dev.devmode, true, setup);
  PutNames(dev.device, dev.driver, dev.port, setup);
  // The page set-up is replaced by a fresh one: all margins zero, with the flag for hundredths of
  // millimetres.
  setup.PageSetup = MakePageSetup();
  setup.Valid = 1;
  return true;
}

bool gettheprinter(PrinterSetupRec& setup) {
  std::string device, driver, port;
  GlobBlock block;
  // If there is no current printer or no valid block, the setup is left untouched.
  if (!PrinterGetDevice(device, driver, port, block) || !block.valid()) return false;
  setup.Valid = 1;
  // With report false, an oversized driver-data size is zeroed without a message.
  PutDevModeIntoSetup(std::vector<std::uint8_t>(block.data(), block.data() + block.size()), false, setup);
  PutNames(device, driver, port, setup);
  return true;
}

bool Setdefdevmode(const PrinterSetupRec& setup) {
  if (!setup.Valid) {
    MsgTxt(kMsgStatusLine, "Error! Kan ej finna default skrivare.");
    return false;
  }
  GlobBlock block = BlockOfSetup(setup, "Setdefdevmode");
  return PrinterSetDevice(setup.Device.str(), setup.Driver.str(), setup.Port.str(), block);
}

bool SelectSetupPrinter(const PrinterSetupRec& setup) {
  if (!setup.Valid) {
    MsgTxt(kMsgStatusLine, "Error! Kan ej finna default skrivare.");
    return false;
  }
  GlobBlock block = BlockOfSetup(setup, "SelectPrEnvPrinter");
  // Driver and port are passed empty, so the catalogue selects by device name alone.
  return PrinterSetDevice(setup.Device.str(), "", "", block);
}

// Starts from the A4 portrait PDF printer. A valid set-up replaces its device mode with the
// set-up's device mode and usable driver data, whose size field BlockOfSetup has already made
// match.
PrinterDevice PdfPrinterFor(const PrinterSetupRec& setup) {
  PrinterDevice pdf = MakePdfPrinter();
  if (setup.Valid) {
    GlobBlock block = BlockOfSetup(setup, "SelectPrEnvPrinter");
    if (block.valid()) pdf.devmode.assign(block.data(), block.data() + devmode::kSize + setup.UsableDriverData());
  }
  return pdf;
}

bool SelectPrinterOrFallback(const PrinterSetupRec& setup, const PrinterSetupRec& fallback) {
  if (SelectSetupPrinter(setup)) return true;
  // The set-up keeps its own device mode (paper, orientation) on the printer used instead.
  const PrinterSetupRec& settings = setup.Valid ? setup : fallback;
  std::string used;
  // The fallback printer is tried only when the fallback is valid, and it receives the settings'
  // device mode, not necessarily its own.
  if (fallback.Valid) {
    GlobBlock block = BlockOfSetup(settings, "SelectPrEnvPrinter");
    if (PrinterSetDevice(fallback.Device.str(), fallback.Driver.str(), fallback.Port.str(), block))
      used = fallback.Device.str();
  }
  // The PDF printer is the last resort, reached when there is no usable fallback or selecting it
  // failed.
  if (used.empty()) {
    const PrinterDevice pdf = PdfPrinterFor(settings);
    if (Printers().SelectPrinter(pdf)) used = pdf.device;
  }
  const std::string wanted = "\"" + setup.Device.str() + "\"";
  if (used.empty()) {
    MsgTxt(kMsgStatusLine, W("Ingen skrivare kunde väljas i stället för ") + wanted);
    return false;
  }
  // True also when a replacement printer was used; the status text then names both the wanted
  // printer and the one used.
  MsgTxt(kMsgStatusLine, W("Skrivaren ") + wanted + W(" finns inte, utskrifterna går till \"") + used + "\"");
  return true;
}

bool PrinterGetDevice(std::string& device, std::string& driver, std::string& port, GlobBlock& devmode) {
  PrinterDevice current;
  if (!Printers().CurrentPrinter(current)) return false;
  device = current.device;
  driver = current.driver;
  port = current.port;
  // As in getdefdevmode, a missing or short device mode is replaced by an A4 portrait one before
  // copying.
  if (current.devmode.size() < devmode::kSize)
    current.devmode = DevModeBytes(MakeDevMode(current.device, devmode::kPortrait, devmode::kPaperA4));
  // The block is sized exactly to the device mode and driver data. If the lock fails, the copy is
  // skipped but the result is still true.
  devmode = GlobAlloc("PrinterGetDevice", current.devmode.size());
  if (std::uint8_t* p = GlobLock("PrinterGetDevice", devmode)) {
    std::memcpy(p, current.devmode.data(), current.devmode.size());
    GlobUnlock("PrinterGetDevice", devmode);
  }
  return true;
}

bool PrinterSetDevice(const std::string& device, const std::string& driver, const std::string& port,
                      const GlobBlock& devmode) {
  PrinterDevice printer{device, driver, port, {}};
  // Without a block of at least kSize bytes, the printer is selected with an empty device mode.
  // Otherwise the stated driver size is capped by kMaxDriverData and by the bytes present after
  // the device mode, and the copy's size field is rewritten to match. For example, a block of
  // kSize + 100 bytes stating 500 passes on 100 bytes.
  if (devmode.valid() && devmode.size() >= devmode::kSize) {
    const std::uint8_t* p = devmode.data();
    const std::size_t stated = std::min<std::size_t>(coding::GetU16(p + devmode::kDriverExtraAt),
                                                     devmode::kMaxDriverData);
    const std::size_t n = std::min(stated, devmode.size() - devmode::kSize);
    printer.devmode.assign(p, p + devmode::kSize + n);
    coding::PutU16(printer.devmode.data() + devmode::kDriverExtraAt, static_cast<std::uint16_t>(n));
  }
  return Printers().SelectPrinter(printer);
}

}  // namespace medl
