/*
 * Converts the printer and print-environment records to and from fixed byte layouts and builds
 * their default contents. Each Encode and Decode pair mirrors the other offset for offset. Nested
 * records are placed at fixed offsets through their own Encode and Decode: FontRec inside
 * PrinterSetupRec, and PrinterSetupRec inside EtikettEnvRec and PrEnvRec. The static_asserts tie
 * those offsets to the declared sizes. Orientation, paper, driver-data size and margins are read
 * and written in place inside the raw DevMode and PageSetup bytes. MakeDevMode, MakePageSetup and
 * PackDevNames build those raw blocks, and the Default* functions fill records from two tables
 * indexed by set-up number minus one.
 */
#include "base/prsetup.h"

#include <algorithm>
#include <cstdlib>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/esmall.h"

namespace medl {

using namespace coding;

// Each assert pins a record size to the sum of its parts, so widening a field without moving the
// offsets after it fails to compile.
static_assert(FontRec::kSize == 16 + LStr<80>::kStoredSize + 3);
static_assert(PrinterSetupRec::kSize == 9584 + 8 + 4 + 4);
// 772 is where DriverData is encoded and 8968 where PageSetup starts, so the driver data exactly
// fills the gap between them.
static_assert(772 + PrinterSetupRec::kDriverDataCapacity == 8968);
// A selection block is one device mode followed by the full driver-data capacity of a set-up.
static_assert(devmode::kSelectBlockSize == devmode::kSize + PrinterSetupRec::kDriverDataCapacity);
static_assert(8 + 2 * devnames::kUnits == devnames::kSize);
static_assert(EtikettEnvRec::kSize == 40 + PrinterSetupRec::kSize + 4 + 1 + 131);
static_assert(PrEnvRec::kSize == 10720 + 5 * PrEnvRec::kPictureSize + 136);
static_assert(PrEnvRec::kPictureSize == TLongPathName::kStoredSize + 1 + 2 + 4);

namespace {

// a * b / c rounded half away from zero, as the platform's MulDiv does.
int MulDiv(int a, int b, int c) {
  // A zero divisor gives 0 instead of dividing by zero.
  if (c == 0) return 0;
  // The product is widened to 64 bits so that, for example, two values near 2^20 do not overflow
  // before the division.
  long long p = static_cast<long long>(a) * b;
  const bool negative = (p < 0) != (c < 0);
  // Half of |c| is added to |p| before the truncating division, rounding the magnitude half up;
  // the sign is restored afterwards. For example, MulDiv(3, 12, 8) is (36 + 4) / 8 = 5, and
  // MulDiv(-3, 12, 8) is -5.
  long long q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int>(negative ? -q : q);
}

}  // namespace

// ---- FontRec ------------------------------------------------------------------

void FontRec::Encode(std::uint8_t* out) const {
  // Four 32-bit integers fill 0 to 15, the name fills 16 to 96, and Pitch, Style and Reserved99
  // take one byte each at 97 to 99.
  PutI32(out + 0, Charset);
  PutI32(out + 4, Colour);
  PutI32(out + 8, Height);
  PutI32(out + 12, Size);
  PutStr(out + 16, Name);
  PutU8(out + 97, Pitch);
  PutU8(out + 98, Style);
  PutU8(out + 99, Reserved99);
}

FontRec FontRec::Decode(const std::uint8_t* in) {
  FontRec f;
  f.Charset = GetI32(in + 0);
  f.Colour = GetI32(in + 4);
  f.Height = GetI32(in + 8);
  f.Size = GetI32(in + 12);
  f.Name = GetStr<80>(in + 16);
  f.Pitch = GetU8(in + 97);
  f.Style = GetU8(in + 98);
  f.Reserved99 = GetU8(in + 99);
  return f;
}

// The points are stored negated as a pixel height at ppi_. For example, 12 points at 96 ppi is
// -MulDiv(12, 96, 72) = -16.
void FontObject::SetSize(int points) { height_ = -MulDiv(points, ppi_, 72); }

// The inverse of SetSize: a height of -16 at 96 ppi gives -MulDiv(-16, 72, 96) = 12.
int FontObject::Size() const { return -MulDiv(height_, 72, ppi_); }

void FontRecToFont(const FontRec& rec, FontObject& font) {
  font.charset = rec.Charset;
  font.colour = rec.Colour;
  // SetSize is called before SetHeight; what each one stores is decided inside FontObject.
  font.SetSize(rec.Size);
  font.SetHeight(rec.Height);
  font.name = rec.Name.str();
  font.pitch = rec.Pitch;
  font.style = rec.Style;
}

void FontToFontRec(const FontObject& font, FontRec& rec) {
  rec.Charset = font.charset;
  rec.Colour = font.colour;
  rec.Size = font.Size();
  rec.Height = font.Height();
  rec.Name = font.name;  // cut to 80
  rec.Pitch = font.pitch;
  rec.Style = font.style;
}

// ---- PrinterSetupRec ----------------------------------------------------------

std::int16_t PrinterSetupRec::Orientation() const { return GetI16(DevMode.data() + devmode::kOrientationAt); }
// These accessors read and write 16-bit fields inside the raw DevMode bytes, so a set-up's
// orientation and paper always travel with the device mode handed to a printer.
void PrinterSetupRec::SetOrientation(std::int16_t o) { PutI16(DevMode.data() + devmode::kOrientationAt, o); }
std::int16_t PrinterSetupRec::PaperSize() const { return GetI16(DevMode.data() + devmode::kPaperSizeAt); }
void PrinterSetupRec::SetPaperSize(std::int16_t p) { PutI16(DevMode.data() + devmode::kPaperSizeAt, p); }
std::uint16_t PrinterSetupRec::DriverExtra() const { return GetU16(DevMode.data() + devmode::kDriverExtraAt); }
void PrinterSetupRec::SetDriverExtra(std::uint16_t s) { PutU16(DevMode.data() + devmode::kDriverExtraAt, s); }

// The stated size comes straight from device-mode bytes, so it is capped at kMaxDriverData before
// anything is copied by it.
std::size_t PrinterSetupRec::UsableDriverData() const {
  return std::min<std::size_t>(DriverExtra(), devmode::kMaxDriverData);
}

// The four 32-bit margins are stored in the order left, top, right, bottom, in the units given by
// MarginUnitsPerInch.
Margins PrinterSetupRec::PageMargins() const {
  const std::uint8_t* p = PageSetup.data() + pagesetup::kMarginAt;
  return {GetI32(p), GetI32(p + 4), GetI32(p + 8), GetI32(p + 12)};
}

void PrinterSetupRec::SetPageMargins(const Margins& m) {
  std::uint8_t* p = PageSetup.data() + pagesetup::kMarginAt;
  PutI32(p, m.left);
  PutI32(p + 4, m.top);
  PutI32(p + 8, m.right);
  PutI32(p + 12, m.bottom);
}

std::uint32_t PrinterSetupRec::PageSetupFlags() const { return GetU32(PageSetup.data() + pagesetup::kFlagsAt); }

double PrinterSetupRec::MarginUnitsPerInch() const {
  // With the hundredths-of-millimetre flag set there are 2540 units per inch; otherwise 1000,
  // which is thousandths of an inch.
  return (PageSetupFlags() & pagesetup::kInHundredthsOfMillimetres) ? 2540.0 : 1000.0;
}

void PrinterSetupRec::Encode(std::uint8_t* out) const {
  // Driver, Device and Port take 81 bytes each, at 0, 81 and 162. The reserved fields are written
  // back as they were decoded, so bytes this code does not interpret survive a round trip.
  Driver.Encode(out + 0);
  Device.Encode(out + 81);
  Port.Encode(out + 162);
  PutU8(out + 243, Reserved243);
  LargeFont.Encode(out + 244);
  MediumFont.Encode(out + 344);
  SmallFont.Encode(out + 444);
  PutU8(out + 544, Valid);
  PutArr(out + 545, Reserved545);
  PutArr(out + 552, DevMode);
  PutArr(out + 772, DriverData);
  PutArr(out + 8968, PageSetup);
  PutArr(out + 9096, DevNames);
  PutArr(out + 9584, Reserved9584);
  PutI32(out + 9592, Kolumner);
  PutArr(out + 9596, Reserved9596);
}

// Reads exactly the offsets Encode writes. A change to either function must be made to both.
PrinterSetupRec PrinterSetupRec::Decode(const std::uint8_t* in) {
  PrinterSetupRec r;
  r.Driver = ZStr<80>::Decode(in + 0);
  r.Device = ZStr<80>::Decode(in + 81);
  r.Port = ZStr<80>::Decode(in + 162);
  r.Reserved243 = GetU8(in + 243);
  r.LargeFont = FontRec::Decode(in + 244);
  r.MediumFont = FontRec::Decode(in + 344);
  r.SmallFont = FontRec::Decode(in + 444);
  r.Valid = GetU8(in + 544);
  GetArr(in + 545, r.Reserved545);
  GetArr(in + 552, r.DevMode);
  GetArr(in + 772, r.DriverData);
  GetArr(in + 8968, r.PageSetup);
  GetArr(in + 9096, r.DevNames);
  GetArr(in + 9584, r.Reserved9584);
  r.Kolumner = GetI32(in + 9592);
  GetArr(in + 9596, r.Reserved9596);
  return r;
}

Bytes<devmode::kSize> MakeDevMode(std::string_view device, std::int16_t orientation, std::int16_t paper,
                                  std::int16_t resolution) {
  Bytes<devmode::kSize> dm{};
  const std::size_t n = std::min<std::size_t>(device.size(), 31);  // 32 wide characters with the zero
  for (std::size_t i = 0; i < n; ++i)
    PutU16(dm.data() + 2 * i, Cp1252ToUnicode(static_cast<std::uint8_t>(device[i])));
  PutU16(dm.data() + 64, 0x0401);  // version of the structure
  // The size written is that of the device mode alone; driver-extra 0 then states that no driver
  // data follows.
  PutU16(dm.data() + 68, static_cast<std::uint16_t>(devmode::kSize));
  PutU16(dm.data() + devmode::kDriverExtraAt, 0);
  std::uint32_t fields = 0x1 | 0x2 | 0x100;  // orientation, paper size and copies are set
  PutI16(dm.data() + devmode::kOrientationAt, orientation);
  PutI16(dm.data() + devmode::kPaperSizeAt, paper);
  PutI16(dm.data() + 86, 1);  // copies
  // A resolution of 0 or less leaves print quality and y resolution unset and their field bits
  // clear.
  if (resolution > 0) {
    fields |= 0x400 | 0x2000;  // print quality and y resolution are set
    PutI16(dm.data() + devmode::kPrintQualityAt, resolution);
    PutI16(dm.data() + devmode::kYResolutionAt, resolution);
  }
  // The field bits are written last, once the optional bits are known.
  PutU32(dm.data() + devmode::kFieldsAt, fields);
  return dm;
}

DevModePage PageOfDevMode(std::span<const std::uint8_t> dm) {
  // A span shorter than a device mode gives a value-initialized DevModePage. Landscape is true
  // only for exactly kLandscape.
  if (dm.size() < devmode::kSize) return {};
  return {GetI16(dm.data() + devmode::kPaperSizeAt), GetI16(dm.data() + devmode::kOrientationAt) == devmode::kLandscape,
          GetI16(dm.data() + devmode::kPrintQualityAt)};
}

Bytes<pagesetup::kSize> MakePageSetup() {
  Bytes<pagesetup::kSize> ps{};
  // The first 32-bit field holds the structure's size. The margins flag is set while every margin
  // value stays zero.
  PutU32(ps.data(), static_cast<std::uint32_t>(pagesetup::kSize));
  PutU32(ps.data() + pagesetup::kFlagsAt, pagesetup::kMargins | pagesetup::kInHundredthsOfMillimetres);
  return ps;
}

void PackDevNames(PrinterSetupRec& rec) {
  const std::string driver = rec.Driver.str();
  const std::string device = rec.Device.str();
  const std::string port = rec.Port.str();
  // Three zeros always fit; the device is at most 80 characters.
  const std::size_t room = devnames::kUnits - 3;
  // The device gets room first, then the driver, then the port from what remains, so an overlong
  // driver name cuts the port, never the device.
  const std::size_t dev_len = std::min(device.size(), room);
  const std::size_t drv_len = std::min(driver.size(), room - dev_len);
  const std::size_t port_len = std::min(port.size(), room - dev_len - drv_len);

  // Clearing first supplies the terminators, since put writes only characters.
  rec.DevNames.fill(0);
  std::uint8_t* b = rec.DevNames.data();
  const std::uint16_t drv_at = 4;
  // Offsets count 16-bit units from the block start, so the header's 4 units put the driver at 4.
  // For example, driver "X" and device "P" give a device offset of 6 and a port offset of 8.
  const auto dev_at = static_cast<std::uint16_t>(drv_at + drv_len + 1);
  const auto port_at = static_cast<std::uint16_t>(dev_at + dev_len + 1);
  PutU16(b + 0, drv_at);
  PutU16(b + 2, dev_at);
  PutU16(b + 4, port_at);
  PutU16(b + 6, 0);
  auto put = [b](std::uint16_t at, const std::string& text, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i)
      PutU16(b + 2 * (at + i), Cp1252ToUnicode(static_cast<std::uint8_t>(text[i])));
  };
  put(drv_at, driver, drv_len);
  put(dev_at, device, dev_len);
  put(port_at, port, port_len);
}

void UnpackDevNames(const std::uint8_t* block, std::size_t size, std::string& driver, std::string& device,
                    std::string& port) {
  // The outputs are cleared first, so a null block or one shorter than the header yields three
  // empty texts.
  driver.clear();
  device.clear();
  port.clear();
  const std::size_t units = size / 2;
  if (!block || units < 4) return;
  // An offset pointing into the header gives an empty text. Each text stops at a zero unit, at the
  // block end or at 80 characters, and a unit with no Windows-1252 byte becomes '?'.
  auto text_at = [&](std::size_t header_index) {
    std::string out;
    const std::size_t at = GetU16(block + 2 * header_index);
    if (at < 4) return out;  // inside the header
    for (std::size_t i = at; i < units && out.size() < 80; ++i) {
      const std::uint16_t unit = GetU16(block + 2 * i);
      if (unit == 0) break;
      const int byte = UnicodeToCp1252(unit);
      out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
  };
  driver = text_at(0);
  device = text_at(1);
  port = text_at(2);
}

// ---- EtikettEnvRec --------------------------------------------------------------

void EtikettEnvRec::Encode(std::uint8_t* out) const {
  // The label geometry fills the first 40 bytes, and the nested printer set-up runs from 40 to
  // 9640. Copies and the trailing bytes follow.
  PutI32(out + 0, LeftMargin);
  PutU16(out + 4, LabelHeight);
  PutU16(out + 6, RowPitch);
  PutU16(out + 8, ColumnPitch);
  PutU16(out + 10, LabelWidth);
  PutI32(out + 12, TopMargin);
  PutU16(out + 16, Reserved16);
  PutU16(out + 18, Across);
  PutU16(out + 20, Rows);
  PutU16(out + 22, Reserved22);
  PutI32(out + 24, Reserved24);
  PutI32(out + 28, Reserved28);
  PutU8(out + 32, Reserved32);
  PutArr(out + 33, Reserved33);
  Printer.Encode(out + 40);
  PutI32(out + 9640, Copies);
  PutU8(out + 9644, Reserved9644);
  PutArr(out + 9645, Reserved9645);
}

EtikettEnvRec EtikettEnvRec::Decode(const std::uint8_t* in) {
  EtikettEnvRec e;
  e.LeftMargin = GetI32(in + 0);
  e.LabelHeight = GetU16(in + 4);
  e.RowPitch = GetU16(in + 6);
  e.ColumnPitch = GetU16(in + 8);
  e.LabelWidth = GetU16(in + 10);
  e.TopMargin = GetI32(in + 12);
  e.Reserved16 = GetU16(in + 16);
  e.Across = GetU16(in + 18);
  e.Rows = GetU16(in + 20);
  e.Reserved22 = GetU16(in + 22);
  e.Reserved24 = GetI32(in + 24);
  e.Reserved28 = GetI32(in + 28);
  e.Reserved32 = GetU8(in + 32);
  GetArr(in + 33, e.Reserved33);
  e.Printer = PrinterSetupRec::Decode(in + 40);
  e.Copies = GetI32(in + 9640);
  e.Reserved9644 = GetU8(in + 9644);
  GetArr(in + 9645, e.Reserved9645);
  return e;
}

// ---- PrEnvRec -----------------------------------------------------------------

void PrEnvRec::Encode(std::uint8_t* out) const {
  // The footer starts at 1026 and the printer set-up fills 1096 to 10696. Then come five picture
  // entries of kPictureSize bytes from 10720, each with its file name first and Active at 1025.
  // They end at 15880, where the trailing bytes start.
  PutArr(out + 0, Reserved0);
  PutStr(out + 1026, Footer);
  Printer.Encode(out + 1096);
  PutArr(out + 10696, ReservedFlags);
  PutArr(out + 10717, Reserved10717);
  for (std::size_t i = 0; i < Pictures.size(); ++i) {
    std::uint8_t* p = out + 10720 + i * kPictureSize;
    Pictures[i].FileName.Encode(p);
    PutU8(p + 1025, Pictures[i].Active);
    PutArr(p + 1026, Pictures[i].Reserved);
    PutI32(p + 1028, Pictures[i].Size);
  }
  PutArr(out + 15880, Reserved15880);
}

PrEnvRec PrEnvRec::Decode(const std::uint8_t* in) {
  PrEnvRec e;
  GetArr(in + 0, e.Reserved0);
  e.Footer = GetStr<69>(in + 1026);
  e.Printer = PrinterSetupRec::Decode(in + 1096);
  GetArr(in + 10696, e.ReservedFlags);
  GetArr(in + 10717, e.Reserved10717);
  for (std::size_t i = 0; i < e.Pictures.size(); ++i) {
    const std::uint8_t* p = in + 10720 + i * kPictureSize;
    e.Pictures[i].FileName = TLongPathName::Decode(p);
    e.Pictures[i].Active = GetU8(p + 1025);
    GetArr(p + 1026, e.Pictures[i].Reserved);
    e.Pictures[i].Size = GetI32(p + 1028);
  }
  GetArr(in + 15880, e.Reserved15880);
  return e;
}

// ---- Defaults -----------------------------------------------------------------

namespace {

// Height is given the same value as Size, and any font not asked for bold gets a style of 0.
FontRec MakeFont(std::string_view name, int size, bool bold, std::uint8_t pitch = fontpitch::kDefault) {
  FontRec f;
  f.Name = name;
  f.Size = size;
  f.Height = size;
  f.Pitch = pitch;
  f.Style = bold ? fontstyle::kBold : 0;
  return f;
}

// All three fonts are made bold.
void SetFonts(PrinterSetupRec& p, std::string_view name, int large, int medium, int small) {
  p.LargeFont = MakeFont(name, large, true);
  p.MediumFont = MakeFont(name, medium, true);
  p.SmallFont = MakeFont(name, small, true);
}

struct LabelDefaults {
  const char* name;  // UTF-8 source text
  std::int32_t left;
  std::uint16_t height, row_pitch, column_pitch, width;
  std::int32_t top;
  std::uint16_t across, rows;
  // The sheet flag decides Reserved16 and Reserved9644 in DefaultEtikettEnv.
  std::int16_t paper;  // 0 = as the printer
  bool sheet;          // a sheet for a page printer, not a continuous form
};

// Row n - 1 holds set-up number n. The order must be kept, because DefaultEtikettEnv special-cases
// numbers 4, 5 and 10 by position.
constexpr LabelDefaults kLabels[kSetupCount] = {
    {"Laser 3x8", -50, 320, 360, 703, 600, -20, 3, 8, 0, true},
    {"Laser 6x8", 0, 370, 370, 349, 348, 0, 6, 8, 0, true},
    {"Laser 2x8", -30, 300, 356, 1060, 900, -10, 2, 8, 0, true},
    {"Löpande 2x12 I", -50, 230, 254, 1040, 900, 0, 2, 11, devmode::kPaperGermanFanfold, false},
    {"Löpande 2x12 II", -100, 230, 254, 930, 750, 0, 2, 11, devmode::kPaperGermanFanfold, false},
    {"Löpande 3x12", -100, 200, 254, 918, 800, 0, 3, 11, devmode::kPaperGermanFanfold, false},
    {"Löpande 1x8", 80, 300, 380, 1810, 1790, -30, 1, 8, devmode::kPaperGermanFanfold, false},
    {"Löpande 1x12 I", 190, 240, 254, 1800, 1750, -40, 1, 12, devmode::kPaperGermanFanfold, false},
    {"Löpande 1x12 II", 70, 220, 254, 1910, 1850, -30, 1, 12, devmode::kPaperGermanFanfold, false},
    {"Giroblanketter", 25, 1018, 1018, 1850, 1850, 10, 1, 1, devmode::kPaperDlEnvelope, false},
};

struct PrintoutDefaults {
  const char* name;  // UTF-8 source text
  std::int16_t orientation;
  const char* font;
  int large, medium, small;
};

// Row n - 1 holds printout set-up n; the last three rows are identical.
constexpr PrintoutDefaults kPrintouts[kSetupCount] = {
    {"arial.stående", devmode::kPortrait, "Arial", 14, 11, 8},
    {"arial.liggande", devmode::kLandscape, "Arial", 14, 11, 8},
    {"Courier.stående", devmode::kPortrait, "Courier New", 16, 12, 8},
    {"Courier.liggande", devmode::kLandscape, "Courier New", 16, 14, 10},
    {"Arial.stående", devmode::kPortrait, "Arial", 14, 11, 8},
    {"Arial.liggande", devmode::kLandscape, "Arial", 14, 11, 8},
    {"Proprinter.A3.40,36,16", devmode::kPortrait, "Arial", 14, 11, 8},
    {"Vorp", devmode::kPortrait, "Arial", 14, 11, 8},
    {"Vorp", devmode::kPortrait, "Arial", 14, 11, 8},
    {"Vorp", devmode::kPortrait, "Arial", 14, 11, 8},
};

}  // namespace

// An invalid number gives an empty name; a valid one converts the table's UTF-8 text with W.
std::string DefaultEtikettEnvName(int n) { return ValidSetupNr(n) ? W(kLabels[n - 1].name) : std::string(); }

EtikettEnvRec DefaultEtikettEnv(int n, const PrinterSetupRec& default_printer) {
  // Zero margins, Courier New fonts and one copy are set before the number is checked, so an
  // invalid number still yields a usable record built on the default printer.
  EtikettEnvRec e;
  e.Printer = default_printer;
  e.Printer.SetPageMargins({});
  SetFonts(e.Printer, "Courier New", 16, 12, 10);
  e.Copies = 1;
  e.Printer.Kolumner = 1;
  if (!ValidSetupNr(n)) return e;
  const LabelDefaults& d = kLabels[n - 1];
  e.LeftMargin = d.left;
  e.LabelHeight = d.height;
  e.RowPitch = d.row_pitch;
  e.ColumnPitch = d.column_pitch;
  e.LabelWidth = d.width;
  e.TopMargin = d.top;
  e.Across = d.across;
  e.Rows = d.rows;
  // Sheet set-ups get Reserved16 = 30 and Reserved9644 = 1; continuous forms get 0 for both.
  e.Reserved16 = d.sheet ? 30 : 0;
  e.Reserved9644 = d.sheet ? 1 : 0;
  e.Reserved24 = 10;
  e.Reserved28 = 10;
  // A paper of 0 keeps the default printer's own paper.
  if (d.paper != 0) e.Printer.SetPaperSize(d.paper);
  // Set-up 10 is the row with the DL-envelope paper; it is also turned to landscape and given
  // larger fonts.
  if (n == 10) {
    e.Printer.SetOrientation(devmode::kLandscape);
    SetFonts(e.Printer, "Courier New", 16, 14, 12);
  }
  // Set-ups 4 and 5 use three fixed-pitch fonts, all at size 15, with only the small one not bold.
  if (n == 4 || n == 5) {
    e.Printer.LargeFont = MakeFont("Courier 5cpi", 15, true, fontpitch::kFixed);
    e.Printer.MediumFont = MakeFont("Courier 10cpi", 15, true, fontpitch::kFixed);
    e.Printer.SmallFont = MakeFont("Courier 17cpi", 15, false, fontpitch::kFixed);
  }
  return e;
}

std::string DefaultPrEnvName(int n) { return ValidSetupNr(n) ? W(kPrintouts[n - 1].name) : std::string(); }

namespace {

// The text without the prefix, which may stand in any letter case.
std::string WithoutPrefix(const std::string& text, std::string_view prefix) {
  return StartsWithAnyCase(text, prefix) ? text.substr(prefix.size()) : text;
}

}  // namespace

std::string DefaultFooter(std::string_view site_link, std::string_view mail_link) {
  std::string site = WithoutPrefix(WithoutPrefix(TrimBlanks(site_link), "https://"), "http://");
  if (site.ends_with('/')) site.pop_back();
  const std::string mail = WithoutPrefix(TrimBlanks(mail_link), "mailto:");
  std::string footer = "Vorp medlemsregister";
  // Each non-empty part is appended only if the whole footer stays within kDefaultFooterLength. A
  // site too long to fit is skipped without stopping the mail address from being added.
  for (const std::string& address : {site, mail}) {
    const std::string part = " - " + address;
    if (!address.empty() && footer.size() + part.size() <= kDefaultFooterLength) footer += part;
  }
  return footer;
}

PrEnvRec DefaultPrEnv(int n, const PrinterSetupRec& default_printer, const std::string& footer) {
  PrEnvRec e;
  e.ReservedFlags[1] = 1;
  e.Printer = default_printer;
  // The margins are given as left 500, top 500, right 100 and bottom 0, in the units of the
  // default printer's page set-up.
  e.Printer.SetPageMargins({500, 500, 100, 0});
  SetFonts(e.Printer, "Arial", 14, 11, 8);
  e.Footer = footer;
  e.Pictures[0].Active = 1;
  e.Pictures[0].Size = 6;
  const std::int32_t sizes[5] = {6, 4, 5, 5, 5};
  for (int i = 1; i < 5; ++i) e.Pictures[i].Size = sizes[i];
  e.Printer.Kolumner = 1;
  // An invalid number keeps the default printer's orientation and the Arial 14, 11 and 8 fonts.
  if (!ValidSetupNr(n)) return e;
  const PrintoutDefaults& d = kPrintouts[n - 1];
  e.Printer.SetOrientation(d.orientation);
  SetFonts(e.Printer, d.font, d.large, d.medium, d.small);
  return e;
}

}  // namespace medl
