/*
 * Scripted pickers take their answers from the front of their queues and record what each dialog
 * was asked. ScopedTestChoosers installs all three and uninstalls them when it is destroyed.
 */
#include "kit/testchoosers.h"

#include <utility>

namespace medl {
namespace {

template <class T>
std::optional<T> Next(std::deque<std::optional<T>>& answers) {
  // An empty queue answers like a queued nullopt, that is, Cancel.
  if (answers.empty()) return std::nullopt;
  std::optional<T> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

bool ScriptedFontChooser::Choose(WindowHandle, FontObject& font) {
  asked.push_back(font);
  const std::optional<FontObject> answer = Next(answers);
  if (!answer) return false;
  font = *answer;
  return true;
}

bool ScriptedPrinterChooser::Choose(WindowHandle) {
  PrinterDevice current;
  // An empty string stands for no current printer.
  asked.push_back(Printers().CurrentPrinter(current) ? current.device : std::string());
  const std::optional<PrinterDevice> answer = Next(answers);
  // A chosen printer counts only if the catalogue accepts the selection.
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
