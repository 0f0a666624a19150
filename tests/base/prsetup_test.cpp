/*
 * Tests the fixed-layout set-up records FontRec, PrinterSetupRec, EtikettEnvRec and PrEnvRec,
 * which decode from and encode to blocks of exactly kSize bytes, and the builders that fill them
 * with defaults. Offsets are written as sums. A PrinterSetupRec sits at 40 inside EtikettEnvRec
 * and at 1096 inside PrEnvRec; its fonts sit at 244, 344 and 444, each with its name 16 bytes in.
 * Further tests cover the device-mode and device-names blocks and the conversion between FontRec
 * and FontObject.
 */
#include "base/prsetup.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"

namespace medl {
namespace {

using namespace coding;

// Seeding makes each seed give the same bytes on every run, and each byte keeps the low 8 bits of
// one draw.
std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

// Length bytes of the strings in each record, with their capacities: random
// data gets lengths within capacity there (longer ones are clamped on read).
std::vector<std::pair<std::size_t, std::uint8_t>> LengthBytes(std::size_t record_size) {
  // For a printer record at offset printer, this gives the length bytes of its three font names,
  // each with capacity 80.
  auto fonts = [](std::size_t printer) {
    return std::vector<std::pair<std::size_t, std::uint8_t>>{
        {printer + 244 + 16, 80}, {printer + 344 + 16, 80}, {printer + 444 + 16, 80}};
  };
  // A FontRec has its one name at 16 and a PrinterSetupRec starts at 0. Any other size is taken as
  // a PrEnvRec, which also has a 69-character string at 1026.
  if (record_size == FontRec::kSize) return {{16, 80}};
  if (record_size == PrinterSetupRec::kSize) return fonts(0);
  if (record_size == EtikettEnvRec::kSize) return fonts(40);
  auto v = fonts(1096);
  v.push_back({1026, 69});
  return v;
}

template <typename Rec>
void ExpectByteExactRoundTrip(unsigned seed) {
  auto raw = RandomBytes(Rec::kSize, seed);
  // Reducing each length byte to 0..capacity avoids the clamping on read. For example, with
  // capacity 80 a byte of 200 becomes 200 % 81 = 38.
  for (auto [at, capacity] : LengthBytes(Rec::kSize)) raw[at] %= capacity + 1;
  Rec r = Rec::Decode(raw.data());
  // Prefilling with 0xEE makes any byte that Encode fails to write differ from raw.
  std::vector<std::uint8_t> out(Rec::kSize, 0xEE);
  r.Encode(out.data());
  EXPECT_EQ(out, raw);
}

TEST(SetupRecords, DecodeThenEncodeKeepsEveryByte) {
  for (unsigned seed : {1u, 2u, 3u}) {
    ExpectByteExactRoundTrip<FontRec>(seed);
    ExpectByteExactRoundTrip<PrinterSetupRec>(seed);
    ExpectByteExactRoundTrip<EtikettEnvRec>(seed);
    ExpectByteExactRoundTrip<PrEnvRec>(seed);
  }
}

PrinterSetupRec SomePrinter() {
  PrinterSetupRec p;
  p.Device = "Kontor";
  p.Driver = "drv";
  p.Port = "usb";
  p.Valid = 1;
  p.DevMode = MakeDevMode("Kontor", devmode::kPortrait, devmode::kPaperA4);
  p.PageSetup = MakePageSetup();
  // PackDevNames builds DevNames from Driver, Device and Port, so the record also carries a
  // consistent names block.
  PackDevNames(p);
  return p;
}

TEST(SetupRecords, LabelDefaultsStandAtTheirOffsets) {
  struct Case {
    int n;
    std::int32_t left;
    std::uint16_t height, row_pitch, column_pitch, width;
    std::int32_t top;
    std::uint16_t across, rows;
    std::int16_t paper, orientation;
    std::uint16_t reserved16;
    std::uint8_t reserved9644;
    const char* large_font;
    std::int32_t large_size;
  };
  // Label formats 1, 4 and 10 are checked. The values at 16 and 9644 are 30 and 1 only for format
  // 1 and are 0 for the others.
  const Case cases[] = {
      {1, -50, 320, 360, 703, 600, -20, 3, 8, devmode::kPaperA4, devmode::kPortrait, 30, 1, "Courier New", 16},
      {4, -50, 230, 254, 1040, 900, 0, 2, 11, 40, devmode::kPortrait, 0, 0, "Courier 5cpi", 15},
      {10, 25, 1018, 1018, 1850, 1850, 10, 1, 1, 27, devmode::kLandscape, 0, 0, "Courier New", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<std::uint8_t> b(EtikettEnvRec::kSize);
    DefaultEtikettEnv(c.n, SomePrinter()).Encode(b.data());
    EXPECT_EQ(GetI32(&b[0]), c.left);
    EXPECT_EQ(GetU16(&b[4]), c.height);
    EXPECT_EQ(GetU16(&b[6]), c.row_pitch);
    EXPECT_EQ(GetU16(&b[8]), c.column_pitch);
    EXPECT_EQ(GetU16(&b[10]), c.width);
    EXPECT_EQ(GetI32(&b[12]), c.top);
    EXPECT_EQ(GetU16(&b[16]), c.reserved16);
    EXPECT_EQ(GetU16(&b[18]), c.across);
    EXPECT_EQ(GetU16(&b[20]), c.rows);
    EXPECT_EQ(GetI32(&b[24]), 10);
    EXPECT_EQ(GetI32(&b[9640]), 1);  // copies
    EXPECT_EQ(b[9644], c.reserved9644);
    const std::size_t printer = 40;
    EXPECT_EQ(GetStr<80>(&b[printer + 244 + 16]).str(), c.large_font);
    EXPECT_EQ(GetI32(&b[printer + 244 + 12]), c.large_size);
    EXPECT_EQ(GetI16(&b[printer + 552 + 78]), c.paper);
    EXPECT_EQ(GetI16(&b[printer + 552 + 76]), c.orientation);
    EXPECT_EQ(GetI32(&b[printer + 9592]), 1);  // columns
    EXPECT_EQ(GetI32(&b[printer + 8968 + 60]), 0);  // left margin
    // The device name is read as a zero-terminated string 81 bytes into the printer record.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[printer + 81])), "Kontor");
  }
  EXPECT_EQ(DefaultEtikettEnvName(1), "Laser 3x8");
  EXPECT_EQ(DefaultEtikettEnvName(4), "L\xF6pande 2x12 I");
  EXPECT_EQ(DefaultEtikettEnvName(10), "Giroblanketter");
  const auto small5 = DefaultEtikettEnv(5, SomePrinter()).Printer.SmallFont;
  EXPECT_EQ(small5.Name.str(), "Courier 17cpi");
  EXPECT_EQ(small5.Style, 0);
  EXPECT_EQ(small5.Pitch, fontpitch::kFixed);
}

TEST(SetupRecords, PrintoutDefaultsStandAtTheirOffsets) {
  std::vector<std::uint8_t> b(PrEnvRec::kSize);
  DefaultPrEnv(3, SomePrinter()).Encode(b.data());
  EXPECT_EQ(DefaultPrEnvName(3), "Courier.st\xE5" "ende");
  const std::size_t printer = 1096;
  EXPECT_EQ(GetStr<80>(&b[printer + 244 + 16]).str(), "Courier New");
  EXPECT_EQ(GetI32(&b[printer + 244 + 12]), 16);
  EXPECT_EQ(GetI32(&b[printer + 444 + 12]), 8);
  EXPECT_EQ(b[printer + 244 + 98], fontstyle::kBold);
  EXPECT_EQ(GetI16(&b[printer + 552 + 76]), devmode::kPortrait);
  // m points at four int32 values starting with the left margin: 500, 500, 100 and 0.
  const std::uint8_t* m = &b[printer + 8968 + 60];
  EXPECT_EQ(GetI32(m), 500);
  EXPECT_EQ(GetI32(m + 4), 500);
  EXPECT_EQ(GetI32(m + 8), 100);
  EXPECT_EQ(GetI32(m + 12), 0);
  EXPECT_EQ(GetStr<69>(&b[1026]).str(), "Vorp medlemsregister");  // the program, no address
  EXPECT_EQ(b[10696], 0);
  EXPECT_EQ(b[10697], 1);
  // Pictures: 0 active with size 6, 1 .. 4 inactive with sizes 4, 5, 5, 5.
  const std::int32_t sizes[5] = {6, 4, 5, 5, 5};
  // Five picture blocks of 1032 bytes each start at 10720. Each holds an active flag at 1025 and
  // an int32 size at 1028.
  for (int i = 0; i < 5; ++i) {
    const std::uint8_t* p = &b[10720 + i * 1032];
    EXPECT_EQ(p[1025], i == 0 ? 1 : 0);
    EXPECT_EQ(GetI32(p + 1028), sizes[i]);
  }
  EXPECT_EQ(DefaultPrEnv(4, SomePrinter()).Printer.Orientation(), devmode::kLandscape);
  EXPECT_EQ(DefaultPrEnv(4, SomePrinter()).Printer.MediumFont.Size, 14);
  EXPECT_EQ(DefaultPrEnvName(7), "Proprinter.A3.40,36,16");
}

TEST(SetupRecords, TheDefaultFooterNamesTheProgramAndTheClubsAddressesThatFitWhole) {
  const std::string site37 = "www." + std::string(30, 'k') + ".se";  // 60 characters with the program's name
  const std::string site45 = "www." + std::string(38, 'k') + ".se";  // 68: past the 64
  const struct {
    std::string site;
    std::string mail;
    std::string footer;
  } cases[] = {
      {"", "", "Vorp medlemsregister"},
      {"https://www.klubben.se/", "info@klubben.se", "Vorp medlemsregister - www.klubben.se - info@klubben.se"},
      {"HTTP://ok.se", "", "Vorp medlemsregister - ok.se"},
      {"", "mailto:kansli@ok.se", "Vorp medlemsregister - kansli@ok.se"},
      {"  www.ok.se  ", " kansli@ok.se ", "Vorp medlemsregister - www.ok.se - kansli@ok.se"},
      // An address that would take the footer past 64 characters is left
      // out whole; the other stays.
      {"https://" + site37 + "/", "info@klubben.se", "Vorp medlemsregister - " + site37},
      {site45, "info@klubben.se", "Vorp medlemsregister - info@klubben.se"},
  };
  for (const auto& c : cases) {
    const std::string footer = DefaultFooter(c.site, c.mail);
    EXPECT_EQ(footer, c.footer) << c.site << " / " << c.mail;
    EXPECT_LE(footer.size(), kDefaultFooterLength) << footer;
  }
  std::vector<std::uint8_t> b(PrEnvRec::kSize);
  // A footer passed in is stored in the PrEnvRec as the 69-capacity string at 1026.
  DefaultPrEnv(2, SomePrinter(), DefaultFooter("ok.se", "")).Encode(b.data());
  EXPECT_EQ(GetStr<69>(&b[1026]).str(), "Vorp medlemsregister - ok.se");
}

TEST(DevMode, AResolutionIsWrittenOnlyWhenGiven) {
  const auto plain = MakeDevMode("Kontor", devmode::kLandscape, devmode::kPaperA4);
  // The field at 68 holds the devmode's own size.
  EXPECT_EQ(GetU16(&plain[68]), devmode::kSize);
  EXPECT_EQ(GetI16(&plain[devmode::kOrientationAt]), devmode::kLandscape);
  EXPECT_EQ(GetU32(&plain[devmode::kFieldsAt]), 0x103u);
  // Without a resolution argument, print quality stays 0.
  EXPECT_EQ(GetI16(&plain[devmode::kPrintQualityAt]), 0);

  const auto fine = MakeDevMode("Kontor", devmode::kLandscape, devmode::kPaperA4, 600);
  // Given 600, both print quality and y-resolution carry it, and the fields mask gains bits beyond
  // the plain mask.
  EXPECT_EQ(GetU32(&fine[devmode::kFieldsAt]), 0x2503u);
  EXPECT_EQ(GetI16(&fine[devmode::kPrintQualityAt]), 600);
  EXPECT_EQ(GetI16(&fine[devmode::kYResolutionAt]), 600);
  EXPECT_EQ(GetU16(&fine[0]), 'K');  // the device name in wide characters
  EXPECT_EQ(GetU16(&fine[2]), 'o');
}

TEST(DevNames, PackGivesTheOffsetsAndUnpackReadsThemBack) {
  PrinterSetupRec p;
  p.Driver = "winspool";
  p.Device = "HP1";
  p.Port = "Ne01:";
  PackDevNames(p);
  // The header holds four 16-bit unit offsets. The driver starts at 4, right after the header.
  // "winspool" with its zero takes 9 units, putting the device at 13, and "HP1" with its zero puts
  // the port at 17.
  EXPECT_EQ(GetU16(&p.DevNames[0]), 4);
  EXPECT_EQ(GetU16(&p.DevNames[2]), 13);
  EXPECT_EQ(GetU16(&p.DevNames[4]), 17);
  EXPECT_EQ(GetU16(&p.DevNames[6]), 0);
  // Unit offsets are doubled to get byte positions, so the device's 'H' is at byte 26.
  EXPECT_EQ(GetU16(&p.DevNames[2 * 13]), 'H');
  std::string drv, dev, port;
  UnpackDevNames(p.DevNames.data(), p.DevNames.size(), drv, dev, port);
  EXPECT_EQ(drv, "winspool");
  EXPECT_EQ(dev, "HP1");
  EXPECT_EQ(port, "Ne01:");
}

TEST(DevNames, LongNamesAreCutToFitTheBlockKeepingTheDevice) {
  PrinterSetupRec p;
  p.Driver = std::string(80, 'd');
  p.Device = std::string(80, 'v') ;
  p.Port = std::string(80, 'p');
  // Filling with 0xFF first shows that the packing writes every terminator it needs.
  p.DevNames.fill(0xFF);
  PackDevNames(p);
  std::string drv, dev, port;
  UnpackDevNames(p.DevNames.data(), p.DevNames.size(), drv, dev, port);
  EXPECT_EQ(dev, std::string(80, 'v'));
  EXPECT_EQ(drv, std::string(80, 'd'));
  // Only the port is shortened, so that its text and its zero still end inside the block. The
  // device and driver stay whole.
  EXPECT_EQ(port, std::string(77, 'p'));
  EXPECT_LE(GetU16(&p.DevNames[4]) + port.size() + 1, devnames::kUnits + 4);
}

TEST(DevNames, UnpackBoundsOffsetsFromTheFile) {
  Bytes<devnames::kSize> b{};
  // An offset inside the header or beyond the block gives an empty name. One that runs to the
  // block's end without a zero reads up to that end, so units 240 to 243 give "xxxx".
  PutU16(&b[0], 2);      // inside the header
  PutU16(&b[2], 60000);  // beyond the block
  PutU16(&b[4], 240);    // the last units, without a zero
  for (std::size_t i = 240; i < 244; ++i) PutU16(&b[2 * i], 'x');
  std::string drv = "old", dev = "old", port = "old";
  UnpackDevNames(b.data(), b.size(), drv, dev, port);
  EXPECT_EQ(drv, "");
  EXPECT_EQ(dev, "");
  EXPECT_EQ(port, "xxxx");
  // A size smaller than the 8-byte header clears the names, so the port that held "xxxx" comes
  // back empty.
  UnpackDevNames(b.data(), 6, drv, dev, port);  // too small for the header
  EXPECT_EQ(port, "");
}

TEST(Fonts, SizeIsAppliedBeforeHeightSoTheHeightWins) {
  FontRec r;
  r.Size = 12;
  r.Height = -20;
  r.Name = "Arial";
  r.Style = fontstyle::kBold | fontstyle::kItalic;
  // The FontObject works at 96 pixels per inch.
  FontObject f(96);
  // The Size is applied first and the Height after it, so the height of -20 stands. That is 20
  // pixels, and 20 × 72 / 96 gives size 15.
  FontRecToFont(r, f);
  EXPECT_EQ(f.Height(), -20);
  EXPECT_EQ(f.Size(), 15);  // 20 pixels at 96 per inch
  EXPECT_EQ(f.style, r.Style);
  // Setting size 10 gives 10 × 96 / 72 ≈ 13.3 pixels, stored as height -13.
  f.SetSize(10);
  EXPECT_EQ(f.Height(), -13);
  f.name = std::string(90, 'n');
  FontRec back;
  // Converting back cuts the 90-character name to the record's capacity of 80.
  FontToFontRec(f, back);
  EXPECT_EQ(back.Size, 10);
  EXPECT_EQ(back.Height, -13);
  EXPECT_EQ(back.Name.size(), 80u);
}

}  // namespace
}  // namespace medl
