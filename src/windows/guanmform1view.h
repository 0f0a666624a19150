// The Qt window of the entry grid "tävlingsanmälningsregister"
// (guanmform1.h): the grid window of guanmgridview with "hämta medlemmar"
// ("btnMedlPick") and "www" ("BitBtn3", shown when the competition has a
// web page) beside OK and Cancel.
#pragma once

#include <string>

#include "windows/guanmform1.h"
#include "windows/guanmgridview.h"

namespace medl {

// The hint over the windows of both entry grids (Windows-1252).
std::string EntryGridWindowHint();

class QtAnmDlg1 : public QtAnmGridDialog {
 public:
  explicit QtAnmDlg1(TanmDlg1& form);
  void Refresh() override;

 private:
  TanmDlg1& form_;
  QPushButton* www_ = nullptr;
};

}  // namespace medl
