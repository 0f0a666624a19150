// The label register "etikettegister": the labels of the label file as a
// register window (eregform.h), each line the label's first line; new and
// change open the label dialog, "S&kriv" prints the selected labels on the
// current label set-up.
//
//   OpenLabelRegister(owner);   // the base's "etikettregister"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/bases/eregform.h"

namespace medl {

class TEEtikettRegForm : public TERegFormDlg {
 public:
  TEEtikettRegForm(WindowHandle owner, std::string owner_caption);

 protected:
  allStrng FormRegStr() override;
  // Clears CurEtikett; full at 299 labels.
  bool CheckBeforeAdding() override;
  bool StartPrint() override;   // a label job "etiketter"
  void StopPrint() override;
  void DoThePrint(int p, int n) override;  // the label, with progress p of n
  void DoTheDialog(bool add, int ix, std::int32_t rec) override;
  void FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                  bool& FileEnd) override;
  void PutRecSelect(std::int32_t dRec) override;
  void AddRecSelect(bool recs, std::int32_t& dRec) override;
  void DelRecSelect(FixtRtnTypes delRtn, std::string_view sStri, std::int32_t dRec, bool recs) override;
};

// Opens the label file, shows the register modally over the main window
// (owner, whose caption is AppCaption) and closes the file; when the file
// does not open, the status text "fel med Etikettfilerna".
void OpenLabelRegister(WindowHandle owner);

}  // namespace medl
