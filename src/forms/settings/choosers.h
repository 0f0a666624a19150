// The pickers of the settings dialog, as seams: the font dialog, the
// printer set-up dialog and the picture-open dialog. Each has a headless
// default (every choice is cancelled), a Qt one that the program installs
// at start (qtchoosers) and a scripted one for tests (tests/kit/testchoosers).
//
//   FontObject font;  FontRecToFont(rec, font);
//   if (FontChooser().Choose(owner, font)) FontToFontRec(font, rec);
//
//   // The printer dialog works on the application's printer (Printers()):
//   // it starts at the current printer and, on OK, makes the chosen one
//   // current; PrinterGetDevice then reads it back.
//   if (PrinterChooser().Choose(owner)) PrinterGetDevice(...);
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/printers.h"
#include "base/prsetup.h"
#include "base/services.h"

namespace medl {

class FontChooserService {
 public:
  virtual ~FontChooserService() = default;
  // Shows the font dialog at `font`; on OK the chosen face, size and style
  // are in `font` (charset, colour and pitch stay) and the answer is true.
  virtual bool Choose(WindowHandle owner, FontObject& font) = 0;
};

class PrinterChooserService {
 public:
  virtual ~PrinterChooserService() = default;
  // Shows the printer set-up dialog at the application's current printer;
  // on OK the chosen printer, with a device mode of its paper, orientation
  // and resolution, is the current one and the answer is true.
  virtual bool Choose(WindowHandle owner) = 0;
};

class PictureChooserService {
 public:
  virtual ~PictureChooserService() = default;
  // Shows the picture-open dialog: every picture format that can be read,
  // existing files only, starting at `file`, `default_extension` added to a
  // name typed without one. The chosen file (Windows-1252) on OK, nothing on
  // Cancel.
  virtual std::optional<std::string> Choose(WindowHandle owner, const std::string& file,
                                            const std::string& default_extension) = 0;
};

FontChooserService& FontChooser();
PrinterChooserService& PrinterChooser();
PictureChooserService& PictureChooser();

// Installs a picker; nullptr restores the headless one. The caller keeps
// ownership.
void SetFontChooser(FontChooserService* chooser);
void SetPrinterChooser(PrinterChooserService* chooser);
void SetPictureChooser(PictureChooserService* chooser);

}  // namespace medl
