/*
 * Keeps one installable picker of each kind (font, printer, picture) behind a file-local pointer
 * and hands it out by reference. While a pointer is null, the accessor returns a built-in headless
 * picker that answers every call as Cancel. The setters only store the pointer, so an installed
 * picker must outlive its use.
 */
#include "forms/settings/choosers.h"

namespace medl {
namespace {

class HeadlessFontChooser : public FontChooserService {
 public:
  bool Choose(WindowHandle, FontObject&) override { return false; }
};

class HeadlessPrinterChooser : public PrinterChooserService {
 public:
  bool Choose(WindowHandle) override { return false; }
};

class HeadlessPictureChooser : public PictureChooserService {
 public:
  std::optional<std::string> Choose(WindowHandle, const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

// These stay null until a Set... call stores a picker. The accessors test them on every call, so a
// later Set takes effect at once.
FontChooserService* g_fonts = nullptr;
PrinterChooserService* g_printers = nullptr;
PictureChooserService* g_pictures = nullptr;

}  // namespace

FontChooserService& FontChooser() {
  // A function-local static, so the returned reference stays valid for the whole run even though
  // no picker was ever installed.
  static HeadlessFontChooser headless;
  return g_fonts ? *g_fonts : headless;
}

PrinterChooserService& PrinterChooser() {
  static HeadlessPrinterChooser headless;
  return g_printers ? *g_printers : headless;
}

PictureChooserService& PictureChooser() {
  static HeadlessPictureChooser headless;
  return g_pictures ? *g_pictures : headless;
}

void SetFontChooser(FontChooserService* chooser) { g_fonts = chooser; }
void SetPrinterChooser(PrinterChooserService* chooser) { g_printers = chooser; }
void SetPictureChooser(PictureChooserService* chooser) { g_pictures = chooser; }

}  // namespace medl
