// Scripted pickers of the settings dialog (forms/settings/choosers.h) for
// tests: each answers from its queue and keeps what it was asked.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/printers.h"
#include "base/prsetup.h"
#include "forms/settings/choosers.h"

namespace medl {

// Each answer in turn; with none left the dialog is cancelled.
class ScriptedFontChooser : public FontChooserService {
 public:
  bool Choose(WindowHandle owner, FontObject& font) override;

  std::deque<std::optional<FontObject>> answers;  // the font chosen, or Cancel
  std::vector<FontObject> asked;                  // the font each dialog started at
};

class ScriptedPrinterChooser : public PrinterChooserService {
 public:
  // Selects the answer in Printers(); an answer that cannot be selected
  // counts as Cancel.
  bool Choose(WindowHandle owner) override;

  std::deque<std::optional<PrinterDevice>> answers;  // the printer chosen, or Cancel
  std::vector<std::string> asked;                    // the current printer each dialog started at
};

class ScriptedPictureChooser : public PictureChooserService {
 public:
  struct Asked {
    std::string file;
    std::string default_extension;
  };
  std::optional<std::string> Choose(WindowHandle owner, const std::string& file,
                                    const std::string& default_extension) override;

  std::deque<std::optional<std::string>> answers;  // the file chosen, or Cancel
  std::vector<Asked> asked;
};

// Installs the three scripted pickers for the life of a test.
class ScopedTestChoosers {
 public:
  ScopedTestChoosers();
  ~ScopedTestChoosers();
  ScopedTestChoosers(const ScopedTestChoosers&) = delete;
  ScopedTestChoosers& operator=(const ScopedTestChoosers&) = delete;

  ScriptedFontChooser fonts;
  ScriptedPrinterChooser printers;
  ScriptedPictureChooser pictures;
};

}  // namespace medl
