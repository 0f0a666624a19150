// The printer, label and printout set-ups as the configuration file stores
// them: FontRec (100 bytes), PrinterSetupRec (9,600), EtikettEnvRec (9,776)
// and PrEnvRec (16,016), each encoded field by field at its offset. Reserved
// bytes and the bytes past a text's end are kept as read, so a set-up read and
// written again is byte for byte the same.
//
// A printer set-up carries blocks that belong to the Windows printer system
// (device mode, driver data, page set-up, device names). They are kept as
// bytes; only the fields the program uses are read and written, and they are
// synthesised when a printer is chosen here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "base/ulktypes.h"

namespace medl {

// A zero-terminated text of capacity N in N + 1 bytes, kept byte for byte.
// A text read without its zero reads as its first N characters.
template <std::size_t N>
class ZStr {
 public:
  static constexpr std::size_t kCapacity = N;
  static constexpr std::size_t kStoredSize = N + 1;

  ZStr() = default;
  ZStr(std::string_view text) { assign(text); }  // NOLINT: implicit by design
  ZStr& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  void assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), N);
    bytes_.fill(0);
    std::copy_n(text.data(), n, bytes_.data());
  }
  std::string str() const { return std::string(bytes_.data(), ::strnlen(bytes_.data(), N)); }
  bool empty() const { return bytes_[0] == '\0'; }
  void Encode(std::uint8_t* out) const { std::memcpy(out, bytes_.data(), kStoredSize); }
  static ZStr Decode(const std::uint8_t* in) {
    ZStr z;
    std::memcpy(z.bytes_.data(), in, kStoredSize);
    return z;
  }
  friend bool operator==(const ZStr& a, const ZStr& b) { return a.bytes_ == b.bytes_; }

 private:
  std::array<char, kStoredSize> bytes_{};
};

// ---- Fonts ------------------------------------------------------------------

namespace fontstyle {
constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kItalic = 2;
constexpr std::uint8_t kUnderline = 4;
constexpr std::uint8_t kStrikeOut = 8;
}  // namespace fontstyle

namespace fontpitch {
constexpr std::uint8_t kDefault = 0;
constexpr std::uint8_t kVariable = 1;
constexpr std::uint8_t kFixed = 2;
}  // namespace fontpitch

struct FontRec {
  static constexpr std::size_t kSize = 100;

  std::int32_t Charset = 0;  // Windows character set (0 = ANSI)
  std::int32_t Colour = 0;   // Windows colour value (0 = black)
  std::int32_t Height = 0;   // as a font object gives it (see FontObject)
  std::int32_t Size = 0;     // points
  LStr<80> Name;
  std::uint8_t Pitch = fontpitch::kDefault;
  std::uint8_t Style = 0;  // fontstyle:: bits
  std::uint8_t Reserved99 = 0;

  void Encode(std::uint8_t* out) const;
  static FontRec Decode(const std::uint8_t* in);
  friend bool operator==(const FontRec&, const FontRec&) = default;
};

// A font as the program's font objects hold it: the size in points and the
// height in pixels are two views of one value. A negative height is the
// character height, a positive one the cell height; setting one sets the
// other at the object's pixels per inch.
class FontObject {
 public:
  explicit FontObject(int pixels_per_inch = 96) : ppi_(pixels_per_inch) {}

  void SetSize(int points);
  void SetHeight(int height) { height_ = height; }
  int Size() const;
  int Height() const { return height_; }
  int PixelsPerInch() const { return ppi_; }

  int charset = 0;
  int colour = 0;
  std::string name;  // Windows-1252
  std::uint8_t pitch = fontpitch::kDefault;
  std::uint8_t style = 0;

 private:
  int ppi_;
  int height_ = 0;
};

// Charset, colour, size, then height (so a stored height wins over a size
// that disagrees), name, pitch, style.
void FontRecToFont(const FontRec& rec, FontObject& font);
// Charset, colour, size, height, name (cut to 80), pitch, style.
void FontToFontRec(const FontObject& font, FontRec& rec);

// ---- Printer set-up ---------------------------------------------------------

namespace devmode {
constexpr std::size_t kSize = 220;           // the device mode without driver data
constexpr std::size_t kDriverExtraAt = 70;   // 16-bit size of the driver data
constexpr std::size_t kOrientationAt = 76;   // 16-bit: 1 portrait, 2 landscape
constexpr std::size_t kPaperSizeAt = 78;     // 16-bit paper number
constexpr std::size_t kFieldsAt = 72;        // 32-bit: which fields are set
constexpr std::size_t kPrintQualityAt = 90;  // 16-bit: dots per inch across, when positive
constexpr std::size_t kYResolutionAt = 96;   // 16-bit: dots per inch down
constexpr std::size_t kMaxDriverData = 8193; // more is dropped
constexpr std::int16_t kPortrait = 1;
constexpr std::int16_t kLandscape = 2;
constexpr std::int16_t kPaperA4 = 9;
constexpr std::int16_t kPaperDlEnvelope = 27;
constexpr std::int16_t kPaperGermanFanfold = 40;
// The block a printer is selected with: device mode and the largest driver data.
constexpr std::size_t kSelectBlockSize = 8416;
}  // namespace devmode

namespace pagesetup {
constexpr std::size_t kSize = 128;
constexpr std::size_t kFlagsAt = 32;
constexpr std::size_t kMarginAt = 60;  // left, top, right, bottom: signed 32-bit
constexpr std::uint32_t kMargins = 0x2;
constexpr std::uint32_t kInThousandthsOfInches = 0x4;
constexpr std::uint32_t kInHundredthsOfMillimetres = 0x8;
}  // namespace pagesetup

namespace devnames {
constexpr std::size_t kSize = 488;   // four 16-bit values, then the texts
constexpr std::size_t kUnits = 240;  // wide characters for the three texts
}  // namespace devnames

struct Margins {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Margins&, const Margins&) = default;
};

struct PrinterSetupRec {
  static constexpr std::size_t kSize = 9600;
  static constexpr std::size_t kDriverDataCapacity = 8196;

  ZStr<80> Driver;
  ZStr<80> Device;  // selects the printer
  ZStr<80> Port;
  std::uint8_t Reserved243 = 0;
  FontRec LargeFont;   // "stor": headings
  FontRec MediumFont;  // "mellan": body text
  FontRec SmallFont;   // "liten": footers and the smallest texts
  std::uint8_t Valid = 0;  // 1 when DevMode holds a printer's device mode
  Bytes<7> Reserved545{};
  Bytes<devmode::kSize> DevMode{};
  Bytes<kDriverDataCapacity> DriverData{};
  Bytes<pagesetup::kSize> PageSetup{};
  Bytes<devnames::kSize> DevNames{};
  Bytes<8> Reserved9584{};
  std::int32_t Kolumner = 1;  // columns a printout page is divided into
  Bytes<4> Reserved9596{};

  // Fields of the device mode and the page set-up that the program uses.
  std::int16_t Orientation() const;
  void SetOrientation(std::int16_t orientation);
  std::int16_t PaperSize() const;
  void SetPaperSize(std::int16_t paper);
  // The driver-data size the device mode states, as stored (may be too big).
  std::uint16_t DriverExtra() const;
  void SetDriverExtra(std::uint16_t size);
  // The driver-data bytes that may be used: the stated size, bounded.
  std::size_t UsableDriverData() const;
  Margins PageMargins() const;
  void SetPageMargins(const Margins& m);
  std::uint32_t PageSetupFlags() const;
  // The unit of the margins, in units per inch: 2,540 (hundredths of a
  // millimetre) when the flags say so, else 1,000 (thousandths of an inch).
  double MarginUnitsPerInch() const;

  void Encode(std::uint8_t* out) const;
  static PrinterSetupRec Decode(const std::uint8_t* in);
  friend bool operator==(const PrinterSetupRec&, const PrinterSetupRec&) = default;
};

// A device mode for a printer chosen here: device name, size, orientation,
// paper and, when given (above 0), the resolution in dots per inch; no
// driver data.
Bytes<devmode::kSize> MakeDevMode(std::string_view device, std::int16_t orientation, std::int16_t paper,
                                  std::int16_t resolution = 0);
// What a device mode says of the page: its paper (0: none named), whether
// it is landscape, and its resolution (0: none given); all of them 0 for
// bytes too few for a device mode.
struct DevModePage {
  std::int16_t paper = 0;
  bool landscape = false;
  std::int16_t resolution = 0;
};
DevModePage PageOfDevMode(std::span<const std::uint8_t> dm);
// A page set-up block in hundredths of a millimetre with zero margins.
Bytes<pagesetup::kSize> MakePageSetup();

// Builds the names block from Driver, Device and Port: offsets 4, 4 + driver
// + 1, device offset + device + 1, default flag 0, then the three texts as
// wide characters, each with its zero. Texts that would not fit the 240 units
// are cut, the port first, then the driver, never the device.
void PackDevNames(PrinterSetupRec& rec);
// Splits a names block of size bytes into its texts. Offsets outside the
// block give empty texts; a text without its zero ends at the block's end;
// each text is cut to 80 characters.
void UnpackDevNames(const std::uint8_t* block, std::size_t size, std::string& driver,
                    std::string& device, std::string& port);

// ---- Label set-up -----------------------------------------------------------

// Lengths in tenths of a millimetre.
struct EtikettEnvRec {
  static constexpr std::size_t kSize = 9776;

  std::int32_t LeftMargin = 0;     // left edge of the first label of a row
  std::uint16_t LabelHeight = 0;
  std::uint16_t RowPitch = 0;      // from one label row to the next
  std::uint16_t ColumnPitch = 0;   // from one label column to the next
  std::uint16_t LabelWidth = 0;
  std::int32_t TopMargin = 0;      // top of the first label row of a sheet
  std::uint16_t Reserved16 = 0;
  std::uint16_t Across = 0;        // labels per row, 1 .. 9
  std::uint16_t Rows = 0;          // label rows per sheet, 1 .. 99
  std::uint16_t Reserved22 = 0;
  std::int32_t Reserved24 = 0;
  std::int32_t Reserved28 = 0;
  std::uint8_t Reserved32 = 0;
  Bytes<7> Reserved33{};
  PrinterSetupRec Printer;
  std::int32_t Copies = 1;         // copies of each label in a row, 1 .. 99
  std::uint8_t Reserved9644 = 0;
  Bytes<131> Reserved9645{};

  void Encode(std::uint8_t* out) const;
  static EtikettEnvRec Decode(const std::uint8_t* in);
  friend bool operator==(const EtikettEnvRec&, const EtikettEnvRec&) = default;
};

// ---- Printout set-up --------------------------------------------------------

struct PrPicture {
  TLongPathName FileName;
  std::uint8_t Active = 0;
  Bytes<2> Reserved{};
  std::int32_t Size = 0;  // printed at 1/Size of the report's width
  friend bool operator==(const PrPicture& a, const PrPicture& b) {
    return a.FileName == b.FileName && a.Active == b.Active && a.Reserved == b.Reserved &&
           a.Size == b.Size;
  }
};

struct PrEnvRec {
  static constexpr std::size_t kSize = 16016;
  static constexpr std::size_t kPictureSize = 1032;

  Bytes<1026> Reserved0{};
  LStr<69> Footer;  // the footer line of reports
  PrinterSetupRec Printer;
  Bytes<21> ReservedFlags{};
  Bytes<3> Reserved10717{};
  std::array<PrPicture, 5> Pictures{};  // 0 shown by the settings dialog, 1 .. 4 closing pictures
  Bytes<136> Reserved15880{};

  void Encode(std::uint8_t* out) const;
  static PrEnvRec Decode(const std::uint8_t* in);
  friend bool operator==(const PrEnvRec&, const PrEnvRec&) = default;
};

// ---- Defaults ---------------------------------------------------------------

constexpr int kSetupCount = 10;

inline bool ValidSetupNr(int n) { return n >= 1 && n <= kSetupCount; }

// The defaults of label set-up n (1 .. 10) on the given default printer, and
// its name (Windows-1252).
EtikettEnvRec DefaultEtikettEnv(int n, const PrinterSetupRec& default_printer);
std::string DefaultEtikettEnvName(int n);

// The footer of a new printout set-up: the program's name ("Vorp
// medlemsregister"), then the club's web site and mail address where they are
// given, each after " - ". The site is shown without "http://" or "https://"
// and a trailing "/", the mail address without "mailto:". An address that
// would take the footer past the 64 characters the settings dialog allows is
// left out whole, never cut. Windows-1252.
constexpr std::size_t kDefaultFooterLength = 64;
std::string DefaultFooter(std::string_view site_link = {}, std::string_view mail_link = {});

// The defaults of printout set-up n (1 .. 10) on the given default printer,
// with that footer, and its name (Windows-1252).
PrEnvRec DefaultPrEnv(int n, const PrinterSetupRec& default_printer, const std::string& footer = DefaultFooter());
std::string DefaultPrEnvName(int n);

}  // namespace medl
