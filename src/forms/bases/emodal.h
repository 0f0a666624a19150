// Modal windows in two halves: a controller in plain C++ that holds the
// window's fields and state and answers its events, and a view that shows it.
// The controller derives from TModalForm<itself, its view interface>; the
// view interface derives from ModalView. ShowModal() makes a view with the
// maker installed for the controller's class and runs it until the
// controller (or the user, closing the window) ends it.
//
//   class DateDlgView : public ModalView { ... };      // what the dialog shows
//   class TDateDlg : public TModalForm<TDateDlg, DateDlgView> {
//    public:
//     void OkClick() { if (Check()) Close(mr::kOk); }  // an event
//   };
//   // The program installs the Qt view once:
//   SetViewMaker<TDateDlg>([](TDateDlg& c) { return std::make_unique<QtDateDlg>(c); });
//   // A test plays the user instead:
//   ScopedViewScript<TDateDlg> user([](TDateDlg& d) { d.SetText("2024-05-12"); d.OkClick(); });
//   TDateDlg dlg;  int r = dlg.ShowModal();            // mr::kOk
//
// The view pulls everything it shows from its controller in Refresh(): the
// controller keeps its effects as state (the status text, the field to
// focus, the fields' texts) and calls Refresh() after each event; the view
// forwards every user event to the controller. So a controller is complete
// without any view, and a test drives it directly.
//
// With no maker installed (no display) ShowModal answers mr::kCancel at
// once, as a box that cannot be shown answers "no".
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/services.h"

namespace medl {

// The modal results (mr::) are in base/services.h beside the numbers of the
// buttons (id::), so that the Qt half of a window (qt/qtmodal.h) answers
// them from below the window bases.

// What every modal view does; a window's own view interface adds what only
// it needs (with empty defaults, so a scripted view needs nothing more).
class ModalView {
 public:
  virtual ~ModalView() = default;
  // Shows the window and returns once Done was called (or the user closed
  // the window: mr::kCancel). Runs the event loop meanwhile.
  virtual int Exec() = 0;
  // Ends Exec with result.
  virtual void Done(int result) = 0;
  // Shows the controller's state as it is now.
  virtual void Refresh() {}
  // The window, as an owner for boxes and nested windows.
  virtual WindowHandle Handle() { return nullptr; }
};

template <class Controller>
using ViewMaker = std::function<std::unique_ptr<typename Controller::View>(Controller&)>;

// How to uninstall each controller's maker, one entry per controller class
// whose maker was ever looked at.
inline std::vector<void (*)()>& ViewMakerUninstallers() {
  static std::vector<void (*)()> uninstallers;
  return uninstallers;
}

template <class Controller>
ViewMaker<Controller>& ViewMakerFor() {
  static ViewMaker<Controller> maker;
  static const bool listed = (ViewMakerUninstallers().push_back([] { ViewMakerFor<Controller>() = {}; }), true);
  (void)listed;
  return maker;
}

// Uninstalls the makers of every controller (for tests: no window has a view
// afterwards, whatever a test installed).
inline void UninstallViewMakers() {
  for (void (*uninstall)() : ViewMakerUninstallers()) uninstall();
}

// Installs the maker of Controller's views; an empty one uninstalls it.
template <class Controller>
void SetViewMaker(ViewMaker<Controller> maker) {
  ViewMakerFor<Controller>() = std::move(maker);
}

template <class Self, class ViewInterface>
class TModalForm {
 public:
  using View = ViewInterface;

  virtual ~TModalForm() = default;

  // Runs the window; returns its modal result. Not re-entrant.
  int ShowModal() {
    result_ = mr::kNone;
    const ViewMaker<Self>& maker = ViewMakerFor<Self>();
    if (!maker) return result_ = mr::kCancel;
    std::unique_ptr<View> view = maker(static_cast<Self&>(*this));
    if (!view) return result_ = mr::kCancel;
    view_ = view.get();
    FormShow();
    view_->Refresh();
    const int shown = view_->Exec();
    if (result_ == mr::kNone) result_ = shown == mr::kNone ? mr::kCancel : shown;
    view_ = nullptr;
    return result_;
  }

  // Ends the window with result (from an event handler).
  void Close(int result) {
    result_ = result;
    if (view_) view_->Done(result);
  }

  int ModalResult() const { return result_; }
  bool Showing() const { return view_ != nullptr; }
  // The shown view, or nullptr.
  View* view() const { return view_; }
  // The window as an owner of boxes and nested windows (nullptr when none).
  WindowHandle Handle() const { return view_ ? view_->Handle() : nullptr; }
  // Asks the view to show the state (nothing when no view shows).
  void Refresh() {
    if (view_) view_->Refresh();
  }

 protected:
  // Called once the view exists, before it shows (the form's OnShow).
  virtual void FormShow() {}

 private:
  View* view_ = nullptr;
  int result_ = mr::kNone;
};

// A view for tests that plays the user: Exec runs the script on the
// controller and answers what the controller closed with (mr::kCancel when
// the script left the window open, as a user closing it would).
template <class Controller>
class ScriptedView : public Controller::View {
 public:
  ScriptedView(Controller& form, std::function<void(Controller&)> script)
      : form_(form), script_(std::move(script)) {}
  int Exec() override {
    if (script_) script_(form_);
    return result_ == mr::kNone ? mr::kCancel : result_;
  }
  void Done(int result) override { result_ = result; }
  void Refresh() override { ++refreshes; }
  int refreshes = 0;

 private:
  Controller& form_;
  std::function<void(Controller&)> script_;
  int result_ = mr::kNone;
};

// Installs scripted views of Controller for the life of a test: each
// ShowModal takes the next script (the last one repeats), and the shown
// count says how often the window opened. The maker in place before is put
// back afterwards.
template <class Controller>
class ScopedViewScript {
 public:
  using Script = std::function<void(Controller&)>;
  explicit ScopedViewScript(Script script) : ScopedViewScript(std::vector<Script>{std::move(script)}) {}
  explicit ScopedViewScript(std::vector<Script> scripts)
      : scripts_(std::move(scripts)), saved_(ViewMakerFor<Controller>()) {
    SetViewMaker<Controller>([this](Controller& form) -> std::unique_ptr<typename Controller::View> {
      Script script;
      if (!scripts_.empty()) script = scripts_[std::min(shown, scripts_.size() - 1)];
      ++shown;
      return std::make_unique<ScriptedView<Controller>>(form, std::move(script));
    });
  }
  ~ScopedViewScript() { ViewMakerFor<Controller>() = std::move(saved_); }
  ScopedViewScript(const ScopedViewScript&) = delete;
  ScopedViewScript& operator=(const ScopedViewScript&) = delete;

  std::size_t shown = 0;

 private:
  std::vector<Script> scripts_;
  ViewMaker<Controller> saved_;
};

}  // namespace medl
