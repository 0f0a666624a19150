// The Qt windows of the progress dialog: a small top-most window with up to
// eight status lines and the cancel button "avbryt", placed one line step
// right of and below the centre of its owner, and scaled by FormScale.
#pragma once

#include <QPointer>
#include <QWidget>

#include "base/ecountform.h"

namespace medl {

// A widget as the owner of progress windows.
class WidgetCounterOwner : public CounterOwner {
 public:
  explicit WidgetCounterOwner(QWidget* widget) : widget_(widget) {}
  void SetOwnerEnabled(bool enabled) override {
    if (widget_) widget_->setEnabled(enabled);
  }
  QWidget* widget() const { return widget_; }

 private:
  QPointer<QWidget> widget_;
};

// Makes the Qt progress windows; the screen cursor is the application's
// override cursor. Install with SetCounterViews.
class QtCountViews : public CountViews {
 public:
  std::unique_ptr<CountView> Create(TCountForm& form) override;
  int ScreenCursor() override;
  void SetScreenCursor(int cursor) override;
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
