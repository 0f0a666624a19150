// Every window of the program opens wholly on the screen it starts on: its
// frame (the client with the title bar and borders the window manager puts
// around it) inside the available area of that screen, at any window scale.
//
// The frame is known only once the window manager has framed a window, so a
// window is fitted twice: when it is shown, with the frame of another framed
// window of the program (the window manager frames them alike; none before
// the first), and again once its own frame is known. A window is moved only
// as far as it must and shrunk only when it is larger than the area. A
// window whose smallest size does not fit is made as large as the area
// allows and stays usable: the part of it that grows with it (the central
// widget of a main window, the stretching parts of a box layout) scrolls,
// and its buttons and status line stay in view.
//
// InstallScreenFit makes every window of the program keep to this rule when
// it is shown; a view that sizes itself to its contents bounds that size by
// RoomOnStartScreen, and one that places itself calls FitOnStartScreen.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace medl {

// The client rectangle that puts the frame of a window with that client
// inside the area: as it is when the frame lies inside; else shrunk to the
// room the area leaves beside the frame where it is larger, and moved no
// further than it must.
QRect FittedClient(const QRect& client, const QMargins& frame, const QRect& area);

// The largest client whose frame fits into the area (at least 1 x 1).
QSize RoomFor(const QRect& area, const QMargins& frame);

// Fits the window (a top-level widget) into the area with that frame: first
// makes it scroll or shrink when its smallest size is larger than the room,
// then moves and shrinks it as FittedClient does.
void FitOnScreen(QWidget& window, const QRect& area, const QMargins& frame);

// The screen a window starts on: its owner's, else the one under its
// centre, else the primary screen; and that screen's available area.
QScreen* StartScreen(const QWidget& window);
QRect StartArea(const QWidget& window);

// The window's frame margins: its own once the window manager has framed
// it; before that, the largest of the program's framed windows that show;
// none for a window without a frame.
QMargins FrameMarginsFor(const QWidget& window);

// FitOnScreen into the start area with the frame margins above.
void FitOnStartScreen(QWidget& window);
// The largest client the window's start screen has room for.
QSize RoomOnStartScreen(const QWidget& window);

// From now on every window of the program is fitted onto its start screen
// each time it is shown, and again once the window manager has framed it.
// Popups, tooltips and the like are left to Qt. Needs the QApplication.
void InstallScreenFit();
void UninstallScreenFit();

// Windows fitted while it lives (for tests).
class ScopedScreenFit {
 public:
  ScopedScreenFit() { InstallScreenFit(); }
  ~ScopedScreenFit() { UninstallScreenFit(); }
  ScopedScreenFit(const ScopedScreenFit&) = delete;
  ScopedScreenFit& operator=(const ScopedScreenFit&) = delete;
};

}  // namespace medl
