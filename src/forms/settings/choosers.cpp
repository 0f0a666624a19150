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

FontChooserService* g_fonts = nullptr;
PrinterChooserService* g_printers = nullptr;
PictureChooserService* g_pictures = nullptr;

template <class T>
std::optional<T> Next(std::deque<std::optional<T>>& answers) {
  if (answers.empty()) return std::nullopt;
  std::optional<T> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

FontChooserService& FontChooser() {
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

bool ScriptedFontChooser::Choose(WindowHandle, FontObject& font) {
  asked.push_back(font);
  const std::optional<FontObject> answer = Next(answers);
  if (!answer) return false;
  font = *answer;
  return true;
}

bool ScriptedPrinterChooser::Choose(WindowHandle) {
  PrinterDevice current;
  asked.push_back(Printers().CurrentPrinter(current) ? current.device : std::string());
  const std::optional<PrinterDevice> answer = Next(answers);
  return answer && Printers().SelectPrinter(*answer);
}

std::optional<std::string> ScriptedPictureChooser::Choose(WindowHandle, const std::string& file,
                                                          const std::string& default_extension) {
  asked.push_back({file, default_extension});
  return Next(answers);
}

ScopedTestChoosers::ScopedTestChoosers() {
  SetFontChooser(&fonts);
  SetPrinterChooser(&printers);
  SetPictureChooser(&pictures);
}

ScopedTestChoosers::~ScopedTestChoosers() {
  SetFontChooser(nullptr);
  SetPrinterChooser(nullptr);
  SetPictureChooser(nullptr);
}

}  // namespace medl
