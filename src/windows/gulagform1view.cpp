/*
 * Opens the shared entry-grid dialog with the team grid's object name, title and window hint.
 */
#include "windows/gulagform1view.h"

#include "base/codepage.h"
#include "windows/guanmform1view.h"

namespace medl {

QtLagAnmDlg1::QtLagAnmDlg1(TlagAnmDlg1& form)
    : QtAnmGridDialog(form, "lagAnmDlg1", W("lagtävlingsanmälningsregister"), EntryGridWindowHint()) {}

}  // namespace medl
