// The login dialog "inloggning" that a print server asking for a user name
// and password gets its answer from, as a desktop's print dialog asks: the
// printer and server it is for, the user name (offered as the server was
// last given it, or the user's own), the password, OK and Cancel. When the
// server refused the login given, the dialog says so and asks again.
//
//   SetQueueLogins(&dialog_logins);  // a DialogQueueLogins, at start
//
// Texts are Windows-1252.
#pragma once

#include <optional>
#include <string>

#include "forms/bases/emodal.h"
#include "forms/print/printqueue.h"

namespace medl {

class PrintLoginView : public ModalView {};

class TPrintLoginDlg : public TModalForm<TPrintLoginDlg, PrintLoginView> {
 public:
  explicit TPrintLoginDlg(const QueueLoginRequest& request);

  // ---- What the view shows ----
  // "Skrivaren "X" på utskriftsservern "Y" kräver inloggning."
  const std::string& Prompt() const { return prompt_; }
  const std::string& User() const { return user_; }
  const std::string& Password() const { return password_; }
  // Why it asks again, or why OK was not taken; empty when neither.
  const std::string& StatusText() const { return status_; }

  // ---- Events ----
  void UserChange(const std::string& text) { user_ = text; }
  void PasswordChange(const std::string& text) { password_ = text; }
  // OK: a user name must be given (a beep and the status say so).
  void BitBtn1Click();
  void BitBtn2Click() { Close(mr::kCancel); }

  // The login after OK; nothing after Cancel.
  std::optional<QueueLogin> Login() const;

 private:
  std::string prompt_;
  std::string user_;
  std::string password_;
  std::string status_;
};

// The print engine's login seam answered by this dialog: it declines when
// no view of it can be shown.
class DialogQueueLogins : public QueueLoginService {
 public:
  std::optional<QueueLogin> Ask(const QueueLoginRequest& request) override;
};

}  // namespace medl
