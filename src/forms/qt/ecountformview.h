// The Qt windows of the progress dialog: a small top-most window with up to
// eight status lines and the cancel button "avbryt", placed one line step
// right of and below the centre of its owner, and scaled by FormScale.
#pragma once

#include <QWidget>

#include "base/ecountform.h"

namespace medl {

// Here a window handle is a QWidget*.
inline WindowHandle HandleOf(QWidget* widget) { return widget; }
inline QWidget* WidgetOf(WindowHandle handle) { return static_cast<QWidget*>(handle); }

// Makes the Qt progress windows. Install with SetCounterViews.
class QtCountViews : public CountViews {
 public:
  std::unique_ptr<CountView> Create(TCountForm& form) override;
  // The owner is a QWidget*.
  void SetOwnerEnabled(WindowHandle owner, bool enabled) override;
};

// Design measures in pixels at a scale of 100.
namespace countform {
constexpr int kLineStep = 32;
constexpr int kWidth = 420;
constexpr int kLinesTop = 8;
}  // namespace countform

// The window of a shown progress form, for tests: nullptr when the level has
// no Qt window.
QWidget* CountWindowWidget(int level);

}  // namespace medl
