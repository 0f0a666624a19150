// The user's "avbryt" in the progress window of an export, pressed at a turn
// of the event pump, where the real pump runs the click: the hooks of
// CountingEventPump (kit/testservices.h). A run that is not cancelled first
// records at which line counts of the import/export file the pump turns, so
// that a second run can press at the middle one whatever the writer.
//
//   ExportCanceller user;
//   services.events.on_pump = user.Recorder();
//   Write(scratch);                                   // the whole export
//   services.events.on_pump = user.PressAt(user.MiddleTurn());
//   Write(target);                                    // cancelled half way
//   EXPECT_GT(user.pressed_at, 0);
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace medl::test {

class ExportCanceller {
 public:
  // Keeps the line count of the open file at every turn in `turns`.
  std::function<void()> Recorder();
  // Presses "avbryt" in the top progress window at the first turn at which
  // the open file holds `line` lines or more.
  std::function<void()> PressAt(std::int32_t line);
  // The middle one of the turns recorded (0 when there was none).
  std::int32_t MiddleTurn() const;

  std::vector<std::int32_t> turns;
  std::int32_t pressed_at = 0;    // the lines at the press; 0 while not pressed
};

}  // namespace medl::test
