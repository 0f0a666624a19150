/*
 * Builds the Qt window of the print login form and binds it to that form. Each edit of the two
 * fields is converted to Windows-1252 and passed to the form, the buttons call its click handlers,
 * and Refresh copies the form's status text into the status bar. The prompt, user name and status
 * are read only once, here.
 */
#include "forms/dialogs/eprintloginview.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "forms/qt/qtformparts.h"
#include "forms/qt/qttext.h"

namespace medl {

QtPrintLoginDlg::QtPrintLoginDlg(TPrintLoginDlg& form) : form_(form) {
  setObjectName("TPrintLoginDlg");
  SmallDialogLook();
  setWindowTitle("inloggning");

  auto* prompt = new QLabel(QStr(form_.Prompt()), this);
  prompt->setObjectName("Label1");
  prompt->setWordWrap(true);
  user_ = new QLineEdit(QStr(form_.User()), this);
  user_->setObjectName("EditUser");
  password_ = new QLineEdit(this);
  password_->setObjectName("EditPassword");
  password_->setEchoMode(QLineEdit::Password);
  // About thirty average characters wide, so usual user names show whole.
  user_->setMinimumWidth(QFontMetrics(user_->font()).averageCharWidth() * 30);

  auto* fields = new QFormLayout;
  fields->addRow(QStr(W("användare")), user_);
  fields->addRow(QStr(W("lösenord")), password_);
  auto* body = new QVBoxLayout;
  body->addWidget(prompt);
  body->addLayout(fields);
  const OkCancelControls controls = LayOutWithOkCancel(body, password_, true);
  status_ = controls.status;
  // Wide enough for what the status bar says, which never widens it.
  const QFontMetrics metrics(status_->font());
  // Sized by the status text present now, such as the notice after a refused login, plus ten
  // average characters of slack.
  setMinimumWidth(metrics.horizontalAdvance(QStr(form_.StatusText())) + 10 * metrics.averageCharWidth());
  // A user name offered: the password is what is left to type.
  if (form_.User().empty()) user_->setFocus();
  else password_->setFocus();

  // textEdited fires only for the user's typing, never for setText, so setting the fields here
  // sends nothing back to the form.
  connect(user_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.UserChange(Cp1252Of(text)); });
  connect(password_, &QLineEdit::textEdited, this,
          [this](const QString& text) { form_.PasswordChange(Cp1252Of(text)); });
  connect(controls.ok, &QPushButton::clicked, this, [this] { form_.BitBtn1Click(); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.BitBtn2Click(); });
}

void QtPrintLoginDlg::Refresh() { status_->Show(QStr(form_.StatusText())); }

}  // namespace medl
