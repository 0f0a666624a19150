// The splash screen shown while the program starts: a borderless, top-most
// window of 424 x 350 centred on the screen, captioned "v  o  r  p", with
// three pictures; a click closes it.
#pragma once

#include <QWidget>

namespace medl {

class TSplashScreen : public QWidget {
 public:
  TSplashScreen();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace medl
