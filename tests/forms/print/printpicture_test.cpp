/*
 * Tests loading picture files for printing, and the built-in pictures. PngClaiming encodes a real
 * 4x4 red PNG with Qt, then overwrites the width and height in its IHDR chunk and recomputes that
 * chunk's CRC, so the file is well formed but claims any size. The first test checks that a small
 * file decodes to ARGB pixels and that huge, broken, empty and absent files are refused with a
 * reason and an untouched image. The second test removes the reader and puts the Qt one back
 * before it ends.
 */
#include "forms/print/printpicture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/codepage.h"
#include "forms/qt/qtprintpicture.h"
#include "kit/qtapp.h"
#include "support/testsupport.h"

namespace medl {
namespace {

std::uint32_t Crc32(const char* data, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= static_cast<std::uint8_t>(data[i]);
    // The mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
    // reflected CRC-32 polynomial is XORed in without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(std::string& s, std::size_t at, std::uint32_t v) {
  // Writes most significant byte first, as PNG stores integers; s must already hold at + 4 bytes.
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A small PNG whose header claims side x side pixels.
std::string PngClaiming(std::uint32_t side) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  std::string png(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
  PutBigEndian(png, 16, side);
  PutBigEndian(png, 20, side);
  // The CRC covers the chunk type and its 13 data bytes: offsets 12 to 28, 17 bytes. It is stored
  // right after them, at 29.
  PutBigEndian(png, 29, Crc32(png.data() + 12, 17));
  return png;
}

TEST(PrintPictureTest, PictureFilesAreReadWithinLimitsAndBadOnesAreRefused) {
  test::App();
  test::TempDir dir;
  test::WriteFile(dir.File("liten.png"), PngClaiming(4));
  test::WriteFile(dir.File("enorm.png"), PngClaiming(60000));
  test::WriteFile(dir.File("trasig.JPEG"), "\xFF\xD8 inte mer");
  test::WriteFile(dir.File("tom.bmp"), "");

  PrintImage image;
  std::string why;
  ASSERT_TRUE(LoadPictureFile(dir.File("liten.png"), image, why)) << why;
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.argb.size(), 16u);
  // Qt::red filled into RGB32 reads back as opaque red in ARGB.
  EXPECT_EQ(image.argb[0], 0xFFFF0000u);

  const struct {
    const char* file;
    const char* why;  // UTF-8, the beginning of the reason
  } refused[] = {
      {"enorm.png", "bilden är för stor"},
      {"trasig.JPEG", "okänt bildformat"},
      {"tom.bmp", "okänt bildformat"},
      {"saknas.png", "filen finns inte"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.file);
    PrintImage untouched;
    EXPECT_FALSE(LoadPictureFile(dir.File(r.file), untouched, why));
    // rfind at position 0 returns 0 only when why starts with the expected reason.
    EXPECT_EQ(why.rfind(W(r.why), 0), 0u) << why;
    EXPECT_TRUE(untouched.empty());
  }

  for (int slot = 0; slot < 5; ++slot) {
    EXPECT_EQ(BuiltInPicture(slot).width, 240);
    EXPECT_EQ(BuiltInPicture(slot).height, 180);
    EXPECT_EQ(BuiltInPictureName(slot), "PrBildres" + std::to_string(slot));
  }
}

// Without the Qt reader (a program that installed none) no file is decoded
// and a closing picture falls back to an empty built-in one, which prints as
// nothing.
TEST(PrintPictureTest, WithoutAReaderNoFileIsReadAndTheBuiltInPicturesAreEmpty) {
  test::App();
  test::TempDir dir;
  test::WriteFile(dir.File("liten.png"), PngClaiming(4));
  SetPictureReader(nullptr);
  PrintImage image;
  std::string why;
  EXPECT_FALSE(LoadPictureFile(dir.File("liten.png"), image, why));
  EXPECT_EQ(why, W("ingen bildläsare installerad"));
  EXPECT_TRUE(image.empty());
  std::string shown;
  EXPECT_TRUE(ClosingPicture(2, dir.File("saknas.png"), shown, why).empty());
  EXPECT_EQ(shown, "PrBildres2");
  EXPECT_EQ(why, "");
  EXPECT_TRUE(BuiltInPicture(2).empty());

  SetPictureReader(&QtPictures());
  EXPECT_TRUE(LoadPictureFile(dir.File("liten.png"), image, why)) << why;
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(BuiltInPicture(2).width, 240);
}

}  // namespace
}  // namespace medl
