// JPEG made in memory: a baseline picture of three components that reads
// back at its size and close to its colours.
#include "forms/print/jpegwriter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "kit/qtapp.h"

namespace medl {
namespace {

PrintImage Picture(int width, int height, std::uint32_t argb) {
  PrintImage image;
  image.width = width;
  image.height = height;
  image.argb.assign(static_cast<std::size_t>(width) * height, argb);
  return image;
}

// The components of the first frame header: baseline (SOF0) only.
int BaselineComponents(const std::string& jpeg) {
  // Segments follow the start marker FF D8, hence offset 2; each is FF, a marker byte, then a
  // big-endian length that counts its own two bytes, so the next segment starts at at + 2 +
  // length. In SOF0, at + 9 holds the component count, after length, precision, height and width.
  for (std::size_t at = 2; at + 9 < jpeg.size();) {
    if (static_cast<unsigned char>(jpeg[at]) != 0xFF) return -1;
    const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
    const std::size_t length = static_cast<unsigned char>(jpeg[at + 2]) * 256u + static_cast<unsigned char>(jpeg[at + 3]);
    if (marker == 0xC0) return static_cast<unsigned char>(jpeg[at + 9]);
    // Any other frame type (progressive and the rest) gives -1; C4, C8 and CC are not frame
    // headers, so they are skipped like any other segment.
    if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return -1;
    at += 2 + length;
  }
  return -1;
}

TEST(Jpeg, APictureIsABaselineRgbJpegOfItsSize) {
  test::App();
  PrintImage image = Picture(40, 30, 0xFF2060C0);
  // The test expects a fully transparent pixel to come out white, which the lightness check on row
  // 0 asserts.
  for (int x = 0; x < 40; ++x) image.argb[x] = 0x00000000;  // a transparent first row: white
  std::string jpeg;
  ASSERT_TRUE(EncodeJpeg(image, jpeg));
  EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(BaselineComponents(jpeg), 3);
  QImage back;
  ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()), "JPEG"));
  EXPECT_EQ(back.width(), 40);
  EXPECT_EQ(back.height(), 30);
  // Row 20 lies past the first 16 rows, so the white row's blocks do not blur the sampled colour.
  const QColor middle = back.pixelColor(20, 20);
  EXPECT_NEAR(middle.red(), 0x20, 8);
  EXPECT_NEAR(middle.green(), 0x60, 8);
  EXPECT_NEAR(middle.blue(), 0xC0, 8);
  EXPECT_GT(back.pixelColor(20, 0).lightness(), 200);
  // A lower quality gives fewer bytes.
  std::string rough;
  PrintImage noisy = Picture(64, 64, 0);
  // Multiplying the index and shifting scatters the colours so the picture compresses poorly,
  // letting the quality setting show in the size.
  for (std::size_t i = 0; i < noisy.argb.size(); ++i) noisy.argb[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  ASSERT_TRUE(EncodeJpeg(noisy, jpeg));
  ASSERT_TRUE(EncodeJpeg(noisy, rough, 30));
  EXPECT_LT(rough.size(), jpeg.size());
}

TEST(Jpeg, AnEmptyPictureGivesNothing) {
  // Starting non-empty shows that a failure clears the output.
  std::string jpeg = "old";
  EXPECT_FALSE(EncodeJpeg(PrintImage{}, jpeg));
  EXPECT_TRUE(jpeg.empty());
  PrintImage short_of_pixels = Picture(10, 10, 0xFFFFFFFF);
  // Fifty pixels for a 10 by 10 picture must be refused.
  short_of_pixels.argb.resize(50);
  EXPECT_FALSE(EncodeJpeg(short_of_pixels, jpeg));
}

}  // namespace
}  // namespace medl
