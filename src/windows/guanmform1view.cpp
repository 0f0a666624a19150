/*
 * Builds the Qt window of the entry grid on the shared grid dialog: the window hint, tooltips and
 * two extra buttons whose clicks call straight into the form's handlers. Refresh redraws the
 * shared grid first and then shows "www" only when the form's WwwVisible allows it.
 */
#include "windows/guanmform1view.h"

#include <QPushButton>

#include "base/codepage.h"

namespace medl {

namespace {

// The hint over the windows of both entry grids.
constexpr const char* kGridWindowHint =
    "F2 redigara, <enter> växlar redigering och förflyttning, gula fält går inte att redigera och spara, möjligt "
    "att bestämma kolmnordningen manuellt, ändra märke genom att trycka <enter>";

}  // namespace

std::string EntryGridWindowHint() { return W(kGridWindowHint); }

QtAnmDlg1::QtAnmDlg1(TanmDlg1& form)
    : QtAnmGridDialog(form, "anmDlg1", W("tävlingsanmälningsregister"), EntryGridWindowHint()), form_(form) {
  Table()->viewport()->setToolTip(
      QStr(W("inmatning av tävlingen resultat mm, kolumner kan flyttas till annan position inbördes med musen")));
  OkButton()->setToolTip(QStr(W("spara inmatningar och återvänd")));
  QPushButton* pick =
      AddButton("btnMedlPick", W("hämta medlemmar"), W("öppna medlemsregistret och välj medlemmar till tävlingen"));
  www_ = AddButton("BitBtn3", "www", W("gå till arrangörens hemsida"));
  // After the member pick the focus goes back to the table, so the keys act on the grid again.
  connect(pick, &QPushButton::clicked, this, [this] {
    form_.btnMedlPickClick();
    Table()->setFocus();
  });
  connect(www_, &QPushButton::clicked, this, [this] { form_.BitBtn3Click(); });
}

void QtAnmDlg1::Refresh() {
  QtAnmGridDialog::Refresh();
  www_->setVisible(form_.WwwVisible());
}

}  // namespace medl
