// What the Qt views of the windows send their controllers while the user
// types (the ViewEvents of kit/typist.h), so that the controller tests type
// as the windows do:
//   the member dialog:      the text as it changes; leaving an edit whose text
//                           changed since the focus came, and Enter in an edit
//                           (editingFinished)
//   the competition dialog: the focus coming (EditEnter), the text as it
//                           changes, the focus leaving (EditExit)
//   the club dialog:        the text as it changes
#pragma once

#include <string_view>

#include "kit/typist.h"
#include "windows/guinfoform.h"
#include "windows/gumedlform.h"
#include "windows/gutvlform.h"

namespace medl::test {

template <>
struct ViewEvents<TmedlDlg> {
  using Field = TmedlDlg::Field;
  static void Enter(TmedlDlg&, Field) {}
  static void Text(TmedlDlg& d, Field f, std::string_view text) { d.SetText(f, text); }
  static void Leave(TmedlDlg& d, Field f, bool typed) {
    if (typed) d.FieldExit(f);
  }
  static void Return(TmedlDlg& d, Field f) { d.FieldExit(f); }
};

template <>
struct ViewEvents<TtvlDlg> {
  using Field = TtvlDlg::Edit;
  static void Enter(TtvlDlg& d, Field e) { d.EditEnter(e); }
  static void Text(TtvlDlg& d, Field e, std::string_view text) { d.SetText(e, text); }
  static void Leave(TtvlDlg& d, Field e, bool) { d.EditExit(e); }
  static void Return(TtvlDlg&, Field) {}
};

template <>
struct ViewEvents<TInfoDlgForm> {
  using Field = TInfoDlgForm::Edit;
  static void Enter(TInfoDlgForm&, Field) {}
  static void Text(TInfoDlgForm& d, Field e, std::string_view text) { d.SetText(e, text); }
  static void Leave(TInfoDlgForm&, Field, bool) {}
  static void Return(TInfoDlgForm&, Field) {}
};

// Typing into the dialogs as their windows do.
using MemberTyping = Typist<TmedlDlg>;
using CompetitionTyping = Typist<TtvlDlg>;
using ClubTyping = Typist<TInfoDlgForm>;

}  // namespace medl::test
