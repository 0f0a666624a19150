/*
 * Builds the start-up splash window: a frameless, top-most widget of fixed size holding three
 * picture labels, placed at the centre of the primary screen and closed by any mouse press on it.
 */
#include "windows/esplashformview.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include "forms/qt/qtvorppictures.h"

namespace medl {

namespace {
constexpr int kWidth = 424;
constexpr int kHeight = 350;
}  // namespace

TSplashScreen::TSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("SplashScreen");
  setWindowTitle("v  o  r  p");
  setFixedSize(kWidth, kHeight);
  // Each picture is made at the size of its place.
  const QRect places[] = {{12, 12, 400, 230}, {12, 252, 190, 86}, {222, 252, 190, 86}};
  for (int i = 0; i < 3; ++i) {
    auto* picture = new QLabel(this);
    picture->setObjectName(QString("Image%1").arg(i + 1));
    picture->setGeometry(places[i]);
    picture->setPixmap(SplashPicture(i, places[i].size()));
  }
  // A 1024 x 768 area stands in when there is no primary screen.
  QRect area(0, 0, 1024, 768);
  if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->geometry();
  move(area.center() - QPoint(kWidth / 2, kHeight / 2));
}

void TSplashScreen::mousePressEvent(QMouseEvent* event) {
  event->accept();
  close();
}

}  // namespace medl
