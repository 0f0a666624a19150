#include "kit/processstate.h"

#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/esort.h"
#include "base/etider.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "exchange/guimport.h"
#include "forms/bases/emodal.h"
#include "forms/grid/egridform.h"
#include "forms/grid/egridpdf.h"
#include "forms/ixport/eixport.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/egiro.h"
#include "forms/main/emainform.h"
#include "forms/print/elst.h"
#include "forms/print/ewrite32.h"
#include "forms/print/printqueue.h"
#include "isam/filer.h"
#include "model/gubuffers.h"
#include "model/gurecords.h"

namespace medl {

void ResetProcessState() {
  // The system's files first: a test that ended early may leave its own
  // file operations in place, gone with the test.
  SetFileOps(nullptr);
  // What holds files or windows, before the engine under them goes.
  ResetLst();
  ResetPrintEngine();
  SetQueueLogins(nullptr);  // a login dialog of a test's own
  ResetLabelState();
  ResetGiroState();
  ResetIxport();
  ResetGridForms();
  ResetGridPdf();
  ResetMainFormState();
  ResetImportRun();
  UninstallViewMakers();
  isam::ResetEngineForTests();
  ResetClubFilesForTests();
  ResetRecords();
  ResetMsgState();
  ResetCounters();
  ResetGloDefs();
  ResetTimeState();
  ResetSmallState();
  ResetSort();
}

}  // namespace medl
