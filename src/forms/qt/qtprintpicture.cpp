/*
 * Turns pictures into packed ARGB `PrintImage`s for printing, either by decoding a picture file
 * with `QImageReader` or by painting one of five built-in 240 x 180 motifs with `QPainter`. Both
 * paths end in `ToPrintImage`. `Load` rejects a file by its byte size, then by the dimensions in
 * its header, before decoding it, and says why in `why`. `BuiltIn` paints all five motifs together
 * on its first call and then returns references to the stored copies. `QtPictures` hands out one
 * shared reader.
 */
#include "forms/qt/qtprintpicture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>

#include "base/codepage.h"
#include "forms/qt/qttext.h"

namespace medl {
namespace {


// Converts to ARGB32 and copies the image scan line by scan line into one vector of width * height
// pixels, row after row with no gap.
PrintImage ToPrintImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  PrintImage out;
  out.width = image.width();
  out.height = image.height();
  // The cast comes before the multiplication so the pixel count is computed in `std::size_t`, not
  // `int`.
  out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    std::copy(row, row + out.width, out.argb.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

// ---- The built-in pictures: orienteering motifs drawn here ---------------------

constexpr int kBuiltInWidth = 240;
constexpr int kBuiltInHeight = 180;
const QColor kOrange(242, 120, 20);
const QColor kPurple(170, 40, 150);
const QColor kBrown(160, 90, 30);
const QColor kGreen(40, 140, 60);

void DrawControlFlag(QPainter& p) {
  const QRectF flag(60, 30, 120, 120);
  p.setPen(QPen(Qt::black, 3));
  p.setBrush(Qt::white);
  p.drawRect(flag);
  p.setBrush(kOrange);
  p.drawPolygon(QPolygonF({flag.topRight(), flag.bottomRight(), flag.bottomLeft()}));
}

void DrawCompass(QPainter& p) {
  p.setPen(QPen(Qt::black, 3));
  p.setBrush(QColor(235, 235, 235));
  p.drawEllipse(QPointF(120, 90), 75, 75);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::red);
  p.drawPolygon(QPolygonF({QPointF(120, 25), QPointF(135, 90), QPointF(105, 90)}));
  p.setBrush(Qt::white);
  p.setPen(QPen(Qt::black, 1));
  p.drawPolygon(QPolygonF({QPointF(120, 155), QPointF(135, 90), QPointF(105, 90)}));
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(120, 90), 5, 5);
}

void DrawContours(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kBrown, 4));
  // Five nested rings, each 21 narrower and 15 lower in radius and nudged right and up. For
  // example, i = 0 gives 105 x 75 at (120, 95), and i = 4 gives 21 x 15 at (136, 87).
  for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(120 + 4 * i, 95 - 2 * i), 105 - 21 * i, 75 - 15 * i);
}

void DrawCourse(QPainter& p) {
  const std::array<QPointF, 4> controls = {QPointF(40, 140), QPointF(95, 45), QPointF(160, 120),
                                           QPointF(205, 40)};
  p.setPen(QPen(kPurple, 4));
  p.setBrush(Qt::NoBrush);
  // Three legs join the four controls in order.
  for (std::size_t i = 0; i + 1 < controls.size(); ++i) p.drawLine(controls[i], controls[i + 1]);
  p.setBrush(Qt::white);
  // The start triangle sits around the first control at (40, 140), so circles are drawn only from
  // the second control on.
  p.drawPolygon(QPolygonF({QPointF(40, 118), QPointF(59, 151), QPointF(21, 151)}));
  for (std::size_t i = 1; i < controls.size(); ++i) p.drawEllipse(controls[i], 16, 16);
  // A second, inner ring on the last control.
  p.drawEllipse(controls.back(), 10, 10);
}

void DrawForest(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 240, 200));
  p.drawRect(0, 140, kBuiltInWidth, 40);
  for (int i = 0; i < 3; ++i) {
    const double x = 50 + 70 * i;
    // The tree tops alternate 20, 35, 20 across x = 50, 120, 190.
    const double top = 20 + 15 * (i % 2);
    p.setBrush(kBrown);
    p.drawRect(QRectF(x - 6, 130, 12, 25));
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({QPointF(x, top), QPointF(x + 35, 135), QPointF(x - 35, 135)}));
  }
}

PrintImage DrawBuiltIn(int slot) {
  QImage image(kBuiltInWidth, kBuiltInHeight, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Slot 0 and any unlisted slot draw the control flag.
  switch (slot) {
    case 1: DrawCompass(p); break;
    case 2: DrawContours(p); break;
    case 3: DrawCourse(p); break;
    case 4: DrawForest(p); break;
    default: DrawControlFlag(p); break;
  }
  // The painter is ended before its image is copied out.
  p.end();
  return ToPrintImage(image);
}

}  // namespace

bool QtPictureReader::Load(const std::string& path, PrintImage& out, std::string& why) {
  const QString name = QStr(path);
  QFile file(name);
  // `isFile` rejects folders and other non-files, which `QFile::open` alone might not.
  if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly)) {
    why = "filen finns inte";
    return false;
  }
  if (file.size() > kMaxPictureFileBytes) {
    why = W("filen är för stor");
    return false;
  }
  const QString suffix = QFileInfo(name).suffix().toLower();
  // A `.jpg` or `.jpeg` name forces the JPEG decoder and turns off content sniffing. Every other
  // file's format is decided from its content.
  const bool jpeg = suffix == "jpg" || suffix == "jpeg";
  QImageReader reader(&file, jpeg ? QByteArray("jpeg") : QByteArray());
  reader.setDecideFormatFromContent(!jpeg);
  // `size()` reads only the header, so the dimensions are checked before any pixels are decoded.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) {
    why = W("okänt bildformat");
    if (!reader.errorString().isEmpty()) why += ": " + Cp1252Of(reader.errorString());
    return false;
  }
  // The product is taken in 64 bits, because for example 50000 x 50000 = 2.5e9 overflows `int`.
  if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
      static_cast<std::int64_t>(size.width()) * size.height() > kMaxPicturePixels) {
    why = W("bilden är för stor");
    return false;
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    why = "bilden kan ej avkodas: " + Cp1252Of(reader.errorString());
    return false;
  }
  out = ToPrintImage(image);
  return true;
}

const PrintImage& QtPictureReader::BuiltIn(int slot) {
  // Drawn once, on the first call; C++ initialises a function-local static only once, even across
  // threads.
  static const std::array<PrintImage, 5> pictures = {DrawBuiltIn(0), DrawBuiltIn(1), DrawBuiltIn(2),
                                                     DrawBuiltIn(3), DrawBuiltIn(4)};
  // An out-of-range slot, such as 7 or -1, gets picture 0.
  return pictures[slot >= 0 && slot <= 4 ? slot : 0];
}

QtPictureReader& QtPictures() {
  static QtPictureReader reader;
  return reader;
}

}  // namespace medl
