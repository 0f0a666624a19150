// Typing into a window's controller as its view hands the user's typing on:
// the focus comes to an edit, its text changes, the focus leaves it (when
// the user goes on to another edit or presses a button), and only then does
// the button's event run. A test that sets fields and presses OK through a
// Typist runs what the window runs, in the window's order, so a check at OK
// meets the text as the window leaves it (an edit rewritten when it is
// left, for one).
//
//   test::Typist<TmedlDlg> user(d);
//   user.Type(F::edLastname, "Berg").Type(F::edPersonnr, "19850312-1234");
//   user.Press(&TmedlDlg::BitBtn1Click);   // edPersonnr is left, then OK
//   (or user.Confirm(&TmedlDlg::BitBtn1Click): Enter in edPersonnr)
//
// What a window's view sends is its ViewEvents: a specialisation for the
// controller with
//   using Field = ...;                                   the edits
//   static void Enter(Form&, Field);                     the focus came to the edit
//   static void Text(Form&, Field, std::string_view);    the user changed its text
//   static void Leave(Form&, Field, bool typed);         the focus left it (typed: its text
//                                                        changed since it came)
//   static void Return(Form&, Field);                    the Enter key in it, before the
//                                                        dialog's default button
// (an event the view does not send does nothing). The windows' own stand in
// tests/windows/windowevents.h.
#pragma once

#include <optional>
#include <string_view>

namespace medl::test {

template <class Form>
struct ViewEvents;

template <class Form>
class Typist {
 public:
  using Events = ViewEvents<Form>;
  using Field = typename Events::Field;

  explicit Typist(Form& form) : form_(form) {}
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;

  Form& form() const { return form_; }

  // The user goes to f (the edit that had the focus is left) and types text
  // there in place of what it held.
  Typist& Type(Field f, std::string_view text) {
    Focus(f);
    Events::Text(form_, f, text);
    typed_ = true;
    return *this;
  }
  // The focus comes to f without typing (a click or Tab into it).
  Typist& Focus(Field f) {
    if (focus_ == f) return *this;
    Leave();
    Events::Enter(form_, f);
    focus_ = f;
    return *this;
  }
  // The focus leaves the edit that has it, to a control that is no edit.
  Typist& Leave() {
    if (focus_) Events::Leave(form_, *focus_, typed_);
    focus_.reset();
    typed_ = false;
    return *this;
  }
  // A click on a button: the edit with the focus is left first, then the
  // button's event runs; the focus stays on the button.
  void Press(void (Form::*button)()) {
    Leave();
    (form_.*button)();
  }
  // The Enter key in the edit with the focus, which presses the dialog's
  // default button without leaving the edit.
  void Confirm(void (Form::*button)()) {
    if (focus_) Events::Return(form_, *focus_);
    typed_ = false;
    (form_.*button)();
  }

 private:
  Form& form_;
  std::optional<Field> focus_;
  bool typed_ = false;
};

}  // namespace medl::test
