/*
 * Draws the program's pictures with QPainter instead of loading them. DrawMap makes the background
 * and splash maps: ground, open land, contour rings, a lake, a dashed path and a course. All of it
 * comes from a minstd_rand seeded by the picture number, so one number always gives one map.
 * Tool-button images are drawn on a 32-unit grid scaled to each pixel size. File icons go through
 * a QIconEngine that paints when asked, and the cursor joins an arrow with DrawFlag.
 */
#include "forms/qt/qtvorppictures.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <random>

namespace medl {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The colours of an orienteering map.
const QColor kContour(186, 120, 60);
const QColor kWater(110, 180, 230);
const QColor kOpenLand(250, 220, 120);
const QColor kControl(200, 40, 160);
const QColor kFlagOrange(240, 120, 20);

// A closed, gently wobbling ring around a centre: one contour line.
QPainterPath Ring(QPointF centre, double rx, double ry, double wobble, double phase) {
  QPainterPath path;
  // Uses 48 segments. i runs up to kSteps, so the last point (a = 2π) falls on the first one.
  constexpr int kSteps = 48;
  for (int i = 0; i <= kSteps; ++i) {
    const double a = 2 * kPi * i / kSteps;
    // k is the radius factor, with a three-lobed and a five-lobed wobble. Its size is at most 1.5
    // × wobble, so with wobble 0.15 the radii stay between 0.775 and 1.225 of rx and ry.
    const double k = 1.0 + wobble * std::sin(3 * a + phase) + wobble / 2 * std::cos(5 * a - phase);
    const QPointF p(centre.x() + rx * k * std::cos(a), centre.y() + ry * k * std::sin(a));
    if (i == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

// A map of hills, a lake, a path and a course on a canvas of w x h.
void DrawMap(QPainter& p, double w, double h, unsigned seed, QColor ground) {
  // The map depends only on the seed and on the order of the unit() calls below. Adding, removing
  // or moving one of those calls changes every picture.
  std::minstd_rand rng(seed + 1);
  auto unit = [&rng] { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); };

  p.fillRect(QRectF(0, 0, w, h), ground);
  // Open land.
  p.setPen(Qt::NoPen);
  QColor open = kOpenLand;
  open.setAlpha(90);
  p.setBrush(open);
  p.drawPath(Ring({w * (0.2 + 0.6 * unit()), h * (0.2 + 0.6 * unit())}, w * 0.12, h * 0.15, 0.12, unit() * 6));
  // Hills.
  const int hills = 2 + static_cast<int>(unit() * 3);
  // There are 2 to 4 hills, since unit() * 3 truncates to 0..2. Their centres may lie anywhere, so
  // rings can run off the canvas and be clipped.
  for (int i = 0; i < hills; ++i) {
    const QPointF centre(w * unit(), h * unit());
    const double rx = w * (0.08 + 0.12 * unit());
    const double ry = h * (0.10 + 0.15 * unit());
    const double phase = unit() * 6;
    const int lines = 3 + static_cast<int>(unit() * 3);
    // Each hill gets 3 to 5 rings, drawn from the outermost inward. Ring k has k/lines of the full
    // radii: with 4 lines they are 100%, 75%, 50% and 25%. The phase + k term turns each ring's
    // wobble.
    for (int k = lines; k >= 1; --k) {
      QColor c = kContour;
      c.setAlpha(150);
      // Line widths grow with the canvas width but never drop below one pixel; at the 545-wide
      // default this one is 1.36.
      p.setPen(QPen(c, std::max(1.0, w / 400), Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      p.drawPath(Ring(centre, rx * k / lines, ry * k / lines, 0.15, phase + k));
    }
  }
  // A lake.
  QColor water = kWater;
  water.setAlpha(140);
  p.setBrush(water);
  p.setPen(QPen(QColor(40, 90, 160, 160), std::max(1.0, w / 500)));
  p.drawPath(Ring({w * (0.1 + 0.8 * unit()), h * (0.1 + 0.8 * unit())}, w * 0.07, h * 0.06, 0.2, unit() * 6));
  // A path across.
  QPainterPath track;
  track.moveTo(0, h * unit());
  // The path enters at the left edge and leaves at the right, both at random heights, with control
  // points at 30% and 60% of the width.
  track.cubicTo(w * 0.3, h * unit(), w * 0.6, h * unit(), w, h * unit());
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(40, 40, 40, 150), std::max(1.0, w / 350), Qt::DashLine));
  p.drawPath(track);
  // A course: start triangle, controls joined by lines.
  QColor course = kControl;
  course.setAlpha(170);
  p.setPen(QPen(course, std::max(1.5, w / 250)));
  // The control circle's radius is 3.5% of the shorter side, about 10.9 pixels at 545 x 312.
  const double r = std::min(w, h) * 0.035;
  QPointF prev(w * (0.1 + 0.2 * unit()), h * (0.6 + 0.3 * unit()));
  QPolygonF start;
  for (int i = 0; i < 3; ++i) {
    // The vertices lie at -90°, 30° and 150°, 1.3 r from the start. Qt's y axis grows downwards,
    // so the triangle points up.
    const double a = -kPi / 2 + i * 2 * kPi / 3;
    start << QPointF(prev.x() + 1.3 * r * std::cos(a), prev.y() + 1.3 * r * std::sin(a));
  }
  p.drawPolygon(start);
  for (int i = 0; i < 4; ++i) {
    const QPointF next(w * (0.15 + 0.7 * unit()), h * (0.1 + 0.8 * unit()));
    const QPointF d = next - prev;
    const double len = std::hypot(d.x(), d.y());
    // The leg runs from 1.3 r out of the previous point to the edge of the next circle, which uses
    // 2.3 r of its length. Legs of 2.5 r or less get no line, only their circle.
    if (len > 2.5 * r) p.drawLine(prev + d * (1.3 * r / len), next - d * (r / len));
    p.drawEllipse(next, r, r);
    prev = next;
  }
}

void DrawFlag(QPainter& p, QRectF box) {
  // The orienteering control: a square prism, orange and white halves.
  const QRectF face = box.adjusted(box.width() * 0.1, box.height() * 0.1, -box.width() * 0.1, -box.height() * 0.1);
  p.setPen(QPen(QColor(60, 60, 60), std::max(1.0, box.width() / 40)));
  p.setBrush(Qt::white);
  p.drawRect(face);
  QPolygonF orange;
  orange << face.topRight() << face.bottomRight() << face.bottomLeft();
  p.setBrush(kFlagOrange);
  p.drawPolygon(orange);
}

void DrawCompass(QPainter& p, QRectF box) {
  const QPointF c = box.center();
  const double r = std::min(box.width(), box.height()) * 0.42;
  p.setPen(QPen(QColor(50, 50, 50), std::max(1.0, r / 20)));
  p.setBrush(QColor(235, 245, 250));
  p.drawEllipse(c, r, r);
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    // There are eight ticks, one every 45°. The even ones (0°, 90°, …) start at 0.75 r and are
    // longer; the odd ones start at 0.85 r.
    const double inner = i % 2 ? 0.85 : 0.75;
    p.drawLine(QPointF(c.x() + inner * r * std::cos(a), c.y() + inner * r * std::sin(a)),
               QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)));
  }
  QPolygonF north, south;
  // The red north needle points up and the white south needle points down. Both share a base of
  // 0.24 r across the centre.
  north << QPointF(c.x(), c.y() - 0.7 * r) << QPointF(c.x() + 0.12 * r, c.y()) << QPointF(c.x() - 0.12 * r, c.y());
  south << QPointF(c.x(), c.y() + 0.7 * r) << QPointF(c.x() + 0.12 * r, c.y()) << QPointF(c.x() - 0.12 * r, c.y());
  p.setBrush(QColor(210, 30, 30));
  p.drawPolygon(north);
  p.setBrush(QColor(250, 250, 250));
  p.drawPolygon(south);
}

}  // namespace

QPixmap BackgroundPicture(int index, QSize size) {
  // Wraps any int into 0..11, negatives included: -1 gives ((-1 % 12) + 12) % 12 = 11.
  const int n = ((index % 12) + 12) % 12;
  QPixmap picture(size.isValid() && !size.isEmpty() ? size : QSize(545, 312));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The form's own light blue, turned a little for each picture.
  const int hue = QColor(166, 202, 240).hue();
  // The hue moves 8° per step around the form's blue: n = 6 keeps it and n = 0 is 48° less, with +
  // 360 keeping the modulo non-negative. Saturation rises from 36 to 58, and value stays at 245.
  const QColor ground = QColor::fromHsv((hue + (n - 6) * 8 + 360) % 360, 36 + 2 * n, 245);
  // The seed is the wrapped n, so indexes 1 and 13 draw the same map.
  DrawMap(p, picture.width(), picture.height(), static_cast<unsigned>(n), ground);
  return picture;
}

QPixmap SplashPicture(int which, QSize size) {
  QPixmap picture(size.isValid() && !size.isEmpty() ? size : QSize(200, 120));
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, picture.width(), picture.height());
  switch (which) {
    case 0: {
      // Seed 99 is not one of the seeds the backgrounds use.
      DrawMap(p, all.width(), all.height(), 99, QColor(250, 252, 245));
      QFont font = p.font();
      // The text is a fifth of the picture's height: 24 pixels at the 200 x 120 default.
      font.setPixelSize(static_cast<int>(all.height() / 5));
      font.setBold(true);
      p.setFont(font);
      p.setPen(QColor(30, 60, 120));
      p.drawText(all, Qt::AlignCenter, "v  o  r  p");
      break;
    }
    case 1: DrawFlag(p, all); break;
    default: DrawCompass(p, all); break;
  }
  return picture;
}

namespace {

// Tool-button image n drawn on a square of `size` pixels (designed at 32).
QPixmap ToolButtonPicture(int image, int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // Everything below is laid out on a 32 x 32 grid, and this scale maps it onto size pixels; at 48
  // the factor is 1.5.
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  switch (image) {
    case 6:  // competitions: a control flag on its stand
      p.drawLine(QPointF(9, 29), QPointF(9, 4));
      DrawFlag(p, QRectF(9, 3, 20, 16));
      break;
    case 8:  // members: two people
      p.setBrush(QColor(90, 140, 200));
      p.drawEllipse(QPointF(11, 10), 4.5, 4.5);
      p.drawRoundedRect(QRectF(4, 16, 14, 13), 5, 5);
      p.setBrush(QColor(60, 170, 110));
      p.drawEllipse(QPointF(22, 9), 4.5, 4.5);
      p.drawRoundedRect(QRectF(15, 15, 14, 14), 5, 5);
      break;
    case 10:  // letter
      p.setBrush(QColor(250, 245, 225));
      p.drawRect(QRectF(3, 8, 26, 17));
      p.drawLine(QPointF(3, 8), QPointF(16, 18));
      p.drawLine(QPointF(29, 8), QPointF(16, 18));
      break;
    case 11:  // copy: two sheets
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(QRectF(4, 4, 16, 20));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(12, 9, 16, 20));
      p.drawLine(QPointF(15, 15), QPointF(25, 15));
      p.drawLine(QPointF(15, 19), QPointF(25, 19));
      p.drawLine(QPointF(15, 23), QPointF(22, 23));
      break;
    default:
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(6, 6, 20, 20));
      break;
  }
  return picture;
}

}  // namespace

QIcon ToolButtonImage(int image) {
  // Sizes for every window scale: an icon is never drawn larger than its
  // largest picture.
  QIcon icon;
  // Each size is drawn afresh rather than scaled from one pixmap, so lines stay sharp at 48, 64
  // and 96.
  for (int size : {32, 48, 64, 96}) icon.addPixmap(ToolButtonPicture(image, size));
  return icon;
}

namespace {

// A folder or a sheet of paper in the box (designed in a square of 16).
void DrawFile(QPainter& p, const QRectF& box, bool folder) {
  // The engine paints with the painter it is handed, so save and restore keep that painter's
  // transform, pen and brush for its owner.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.topLeft());
  // Maps the 16-unit design square onto the box. A box that is not square stretches the picture.
  p.scale(box.width() / 16.0, box.height() / 16.0);
  p.setPen(QPen(QColor(90, 90, 90), 0.8));
  if (folder) {
    p.setBrush(QColor(235, 190, 90));
    QPolygonF back;
    back << QPointF(1.5, 3) << QPointF(6, 3) << QPointF(7.5, 4.5) << QPointF(14.5, 4.5) << QPointF(14.5, 13.5)
         << QPointF(1.5, 13.5);
    p.drawPolygon(back);
    p.setBrush(QColor(250, 215, 120));
    p.drawRect(QRectF(1.5, 6, 13, 7.5));
  } else {
    p.setBrush(Qt::white);
    QPolygonF sheet;
    sheet << QPointF(3, 1.5) << QPointF(10, 1.5) << QPointF(13, 4.5) << QPointF(13, 14.5) << QPointF(3, 14.5);
    p.drawPolygon(sheet);
    p.drawLine(QPointF(10, 1.5), QPointF(10, 4.5));
    p.drawLine(QPointF(10, 4.5), QPointF(13, 4.5));
  }
  p.restore();
}

// Draws its picture at whatever size it is asked for, when it is asked for:
// an icon made in a file model's reader thread holds no pixmap, which only
// the window's thread may make.
class FileIconEngine : public QIconEngine {
 public:
  explicit FileIconEngine(bool folder) : folder_(folder) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    DrawFile(*painter, rect, folder_);
  }
  QIconEngine* clone() const override { return new FileIconEngine(folder_); }

 private:
  bool folder_;
};

}  // namespace

QIcon FileIcon(bool folder) { return QIcon(new FileIconEngine(folder)); }

QCursor KalpExCursor() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QPolygonF arrow;
  arrow << QPointF(1, 1) << QPointF(1, 17) << QPointF(5, 13) << QPointF(8, 20) << QPointF(10.5, 19)
        << QPointF(7.5, 12) << QPointF(13, 12);
  p.setPen(QPen(Qt::white, 1.2));
  p.setBrush(Qt::black);
  p.drawPolygon(arrow);
  DrawFlag(p, QRectF(14, 14, 16, 16));
  return QCursor(picture, 1, 1);
}

}  // namespace medl
