// The member register "medlemsregister": the members of the open club's
// member file as list lines, with new, change, delete and print of the
// register base (eregform), and the member dialog (gumedlform) as its edit
// dialog. A changed member keeps its key in the index while the dialog is
// open (so it is never out of sight); the dialog's uniqueness test passes
// the member's own key, and OK replaces the key in the one step that stores
// the member.
//
//   ShowMedlRegister(main.Owner(), main.Caption());  // nothing unless MedlOpen
//
// A list line: the last name's first 20 characters padded with "." to 20,
// a blank, the first name's first 12 padded with "." to 12, a blank and
// the class padded with blanks to 8: "Berg-Svensson....... Anna........ D21     ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/bases/eregform.h"

namespace medl {

class TguMedlRegForm : public TERegFormDlg {
 public:
  TguMedlRegForm(WindowHandle owner, std::string owner_caption);

 protected:
  allStrng FormRegStr() override;
  // Clears CurMedl; full when the file holds 1,599 members.
  bool CheckBeforeAdding() override;
  bool CheckBeforeDeleting() override { return true; }
  void DoTheDialog(bool add, int ix, std::int32_t rec) override;
  void FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                  bool& FileEnd) override;
  void PutRecSelect(std::int32_t dRec) override;
  void AddRecSelect(bool recs, std::int32_t& dRec) override;
  void DelRecSelect(FixtRtnTypes delRtn, std::string_view sStri, std::int32_t dRec, bool recs) override;
};

// The list line of the member in CurMedl.
std::string MedlRegLine();

// Shows the member register over owner when the member file is open.
void ShowMedlRegister(WindowHandle owner, std::string owner_caption);

}  // namespace medl
