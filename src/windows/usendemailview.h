// The Qt window of the e-mail form "SendEmail" (exchange/usendemail.h): the
// pages "Configuration", "Recipient" and "Log" above the progress bar and
// the buttons "Save Configuration" and "Load Configuration". It shows a
// TFormSendEmail and forwards every edit and click to it; its controls
// carry the names of the form's components ("edtFrom", "btnSend", ...).
// The password shows as "*". The window does not close while the form
// says no (a background send runs).
#pragma once

#include <array>

#include "exchange/usendemail.h"
#include "forms/qt/qtmodal.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace medl {

class QtSendEmailForm : public QtModalDialog<SendEmailView> {
 public:
  explicit QtSendEmailForm(TFormSendEmail& form);
  void Refresh() override;
  void RepaintProgress() override;

 protected:
  void reject() override;  // Escape and the window's close box
  void closeEvent(QCloseEvent* event) override;

 private:
  // On a screen too low for the pages as they are: the presets beside the
  // server's fields and a lower message box.
  void Compact();
  QWidget* ConfigurationPage();
  QWidget* RecipientPage();
  QLineEdit* Edit(const char* name, std::string TFormSendEmail::*field);
  QComboBox* Combo(const char* name, const char* const* items, std::size_t n, int TFormSendEmail::*field);

  TFormSendEmail& form_;
  bool refreshing_ = false;
  QTabWidget* pages_ = nullptr;
  std::vector<std::pair<QLineEdit*, std::string TFormSendEmail::*>> edits_;
  std::vector<std::pair<QComboBox*, int TFormSendEmail::*>> combos_;
  std::array<QRadioButton*, 9> presets_{};
  QGridLayout* presets_grid_ = nullptr;
  QBoxLayout* config_top_ = nullptr;  // the fields, then the presets
  QCheckBox* receipt_ = nullptr;
  QPlainTextEdit* message_ = nullptr;
  QListWidget* attachments_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  std::size_t log_lines_ = 0;  // of form_.memoLog shown
  QProgressBar* progress_ = nullptr;
  QPushButton* maillist_ = nullptr;
};

}  // namespace medl
