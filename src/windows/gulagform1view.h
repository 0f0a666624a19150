// The Qt window of the team entry grid "lagtävlingsanmälningsregister"
// (gulagform1.h): the grid window of guanmgridview with OK and Cancel.
#pragma once

#include "windows/guanmgridview.h"
#include "windows/gulagform1.h"

namespace medl {

class QtLagAnmDlg1 : public QtAnmGridDialog {
 public:
  explicit QtLagAnmDlg1(TlagAnmDlg1& form);
};

}  // namespace medl
