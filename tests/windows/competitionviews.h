// The views of the windows a competition is entered through (the register,
// the pick list, the date and address dialogs, the competition dialog and
// the entry grids), forgotten again at the end of a test that installed the
// Qt views.
#pragma once

#include "forms/eadressform.h"
#include "forms/edatepick.h"
#include "forms/emodal.h"
#include "forms/epickform32.h"
#include "forms/eregform.h"
#include "windows/guanmform1.h"
#include "windows/gulagform1.h"
#include "windows/gutvlform.h"

namespace medl::test {

inline void ForgetCompetitionViews() {
  SetViewMaker<TERegFormDlg>({});
  SetViewMaker<TEPickForm>({});
  SetViewMaker<TEdateDlg>({});
  SetViewMaker<TadressDlg>({});
  SetViewMaker<TtvlDlg>({});
  SetViewMaker<TanmDlg1>({});
  SetViewMaker<TlagAnmDlg1>({});
}

}  // namespace medl::test
