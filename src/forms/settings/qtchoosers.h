// The pickers of the settings dialog on Qt (see choosers.h): QFontDialog
// and a QFileDialog for pictures (the printer set-up dialog is the program's
// own: eprintersetup). None shows while the
// program is being closed by the session: each then answers Cancel.
#pragma once

#include <QFont>

#include "forms/settings/choosers.h"

namespace medl {

// A font object as a QFont and back: face, size in points and style. The
// font dialog has no colour, charset or pitch: those stay as they were. A
// stored height that gives no size in points (a cell height) shows by its
// magnitude.
QFont QFontOf(const FontObject& font);
void PutQFont(const QFont& chosen, FontObject& font);

class QtFontChooser : public FontChooserService {
 public:
  bool Choose(WindowHandle owner, FontObject& font) override;
};

// A name that Windows-1252 cannot write is refused with a box, and the
// dialog opens again.
class QtPictureChooser : public PictureChooserService {
 public:
  std::optional<std::string> Choose(WindowHandle owner, const std::string& file,
                                    const std::string& default_extension) override;
};

}  // namespace medl
