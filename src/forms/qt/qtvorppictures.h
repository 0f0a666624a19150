// The program's own pictures, drawn rather than loaded: the twelve
// background pictures of the main window (small orienteering maps), the
// three pictures of the splash screen, the tool-button images, the icons of
// folders and files, and the program's screen cursor. The same index always
// gives the same picture.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace medl {

// Background picture 0 .. 11 (other numbers wrap) at the given size.
QPixmap BackgroundPicture(int index, QSize size);

// The splash screen's pictures: 0 a map with the program's name, 1 a
// control flag, 2 a compass.
QPixmap SplashPicture(int which, QSize size);

// Image n of the tool-button image list (6 competitions, 8 members,
// 10 letter, 11 copy; any other number a plain square), sharp up to 96
// pixels.
QIcon ToolButtonImage(int image);

// A folder or a file, for the file dialogs and folder trees where the
// desktop has no icon theme to give one: drawn at the size it is shown in.
// It may be made in any thread.
QIcon FileIcon(bool folder);

// An arrow with a small control flag; its hot spot is the arrow's tip.
QCursor KalpExCursor();

}  // namespace medl
