// A main-window view without a display, for the tests of the window
// controllers: it keeps the geometry it is given and counts the calls.
#pragma once

#include <vector>

#include "base/ulktypes.h"
#include "forms/main/emainform.h"

namespace medl::test {

class FakeMainView : public VorpMainView {
 public:
  WindowRect Geometry() override { return geometry; }
  void SetGeometry(const WindowRect& rect) override { geometry = rect; }
  WindowRect PrimaryScreen() override { return screen; }
  std::vector<WindowRect> AvailableAreas() override { return areas; }
  void ApplyLayout() override { layout_scales.push_back(FormScale); }
  void ShowState() override { ++shows; }
  void CloseWindow() override { ++closes; }
  WindowHandle Handle() override { return this; }

  WindowRect geometry{687, 384, 545, 312};  // the designed place on the screen below
  WindowRect screen{0, 0, 1920, 1080};
  std::vector<WindowRect> areas = std::vector<WindowRect>(1, WindowRect{0, 0, 1920, 1040});
  std::vector<int> layout_scales;
  int shows = 0;
  int closes = 0;
};

}  // namespace medl::test
