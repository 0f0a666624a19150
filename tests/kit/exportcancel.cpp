/*
 * Builds event pump hooks that record the open import/export file's line count at each turn, or
 * press cancel in the top progress window once that count is reached.
 */
#include "kit/exportcancel.h"

#include "base/ecountform.h"
#include "forms/ixport/eixport.h"

namespace medl::test {

std::function<void()> ExportCanceller::Recorder() {
  turns.clear();
  return [this] {
    if (IxportIsOpen()) turns.push_back(IxportLineCount());
  };
}

std::function<void()> ExportCanceller::PressAt(std::int32_t line) {
  pressed_at = 0;
  return [this, line] {
    // A nonzero pressed_at stops any second press.
    if (pressed_at > 0 || !IxportIsOpen() || IxportLineCount() < line) return;
    TCountForm* window = CounterWindow(CounterLevel());
    if (!window) return;
    window->cancelbtnClick();
    pressed_at = IxportLineCount();
  };
}

std::int32_t ExportCanceller::MiddleTurn() const { return turns.empty() ? 0 : turns[turns.size() / 2]; }

}  // namespace medl::test
