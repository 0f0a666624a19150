/*
 * Keeps the state of the print-server login dialog as Windows-1252 strings. The view reads them
 * and writes them back through its edit events. The prompt and any retry notice are fixed at
 * construction, OK refuses an empty user name, and Login gives credentials only after OK.
 * DialogQueueLogins shows one such dialog modally for each request.
 */
#include "forms/dialogs/eprintlogin.h"

#include "base/codepage.h"
#include "base/esmall.h"

namespace medl {

TPrintLoginDlg::TPrintLoginDlg(const QueueLoginRequest& request)
    : prompt_(W("Skrivaren \"") + request.printer + W("\" på utskriftsservern \"") + request.server +
              W("\" kräver inloggning.")),
      user_(request.user),
      status_(request.refused ? W("Fel användarnamn eller lösenord: försök igen") : std::string()) {}

void TPrintLoginDlg::BitBtn1Click() {
  // The dialog stays open; Refresh makes the view show the new status text.
  if (user_.empty()) {
    Pip();
    status_ = W("Ange ett användarnamn");
    Refresh();
    return;
  }
  Close(mr::kOk);
}

std::optional<QueueLogin> TPrintLoginDlg::Login() const {
  if (ModalResult() != mr::kOk) return std::nullopt;
  return QueueLogin{user_, password_};
}

std::optional<QueueLogin> DialogQueueLogins::Ask(const QueueLoginRequest& request) {
  TPrintLoginDlg dialog(request);
  // A cancel or any result other than OK answers with no login.
  if (dialog.ShowModal() != mr::kOk) return std::nullopt;
  return dialog.Login();
}

}  // namespace medl
