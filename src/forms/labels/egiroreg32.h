// The giro register "giroregister": the slips of one slip file as a
// register window (eregform.h), each line the payee's giro number padded
// with "." to 16, a blank and the payee (with "_" and the littera); new and
// change open the slip dialog of the register's kind (egiroform.h). The
// plusgiro and postgiro registers show the same file ("giroP").
//
//   OpenGiroRegister(Tgirotyp::postgiro, owner);   // the base's "postgiro"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ulktypes.h"
#include "forms/bases/eregform.h"

namespace medl {

class TEGiroRegForm : public TERegFormDlg {
 public:
  TEGiroRegForm(WindowHandle owner, std::string owner_caption, Tgirotyp kind);

  Tgirotyp girokd;  // the kind whose file is open and whose dialog edits

 protected:
  allStrng FormRegStr() override;
  // Clears CurGiro; full at 199 slips.
  bool CheckBeforeAdding() override;
  void DoTheDialog(bool add, int ix, std::int32_t rec) override;
  void FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                  bool& FileEnd) override;
  void PutRecSelect(std::int32_t dRec) override;
  void AddRecSelect(bool recs, std::int32_t& dRec) override;
  void DelRecSelect(FixtRtnTypes delRtn, std::string_view sStri, std::int32_t dRec, bool recs) override;
};

// The register's line of CurGiro.
std::string GiroRegLine();

// Opens the slip file of the kind, shows its register modally over the main
// window (owner, whose caption is AppCaption) and closes the file; when the
// file does not open, the status text "fel med girofilerna".
void OpenGiroRegister(Tgirotyp kind, WindowHandle owner);

}  // namespace medl
