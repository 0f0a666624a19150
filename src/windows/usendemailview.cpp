/*
 * Builds the Qt window of the e-mail sending form over a TFormSendEmail controller: configuration,
 * recipient and log tabs, above a progress bar and the save and load buttons. Edit and Combo bind
 * each line edit and combo box to a controller field by member pointer and record the pair. User
 * input therefore writes the field at once, and Refresh can loop over all pairs to copy the fields
 * back. Refresh sets refreshing_, so the handlers that also fire on programmatic changes leave the
 * controller alone. The controller's CanClose decides whether the window may close.
 */
#include "windows/usendemailview.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <climits>

#include "forms/qt/qtformparts.h"
#include "forms/qt/qtscreenfit.h"

namespace medl {

namespace {

// The least height of the message box, and in a compact window.
constexpr int kMessageHeight = 120;
constexpr int kLowMessageHeight = 60;

// Progress values come as 64-bit and are clamped to what QProgressBar takes: 5000000000 becomes
// 2147483647, and -1 becomes 0.
int ClampInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX)); }

}  // namespace

QtSendEmailForm::QtSendEmailForm(TFormSendEmail& form) : form_(form) {
  setObjectName("FormSendEmail");
  setWindowTitle("SendEmail");
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  pages_->addTab(ConfigurationPage(), "Configuration");
  pages_->addTab(RecipientPage(), "Recipient");
  log_ = new QPlainTextEdit;
  log_->setObjectName("memoLog");
  log_->setReadOnly(true);
  log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* log_page = new QWidget;
  auto* log_layout = new QVBoxLayout(log_page);
  log_layout->addWidget(log_);
  pages_->addTab(log_page, "Log");
  connect(pages_, &QTabWidget::currentChanged, this,
          [this](int i) { if (!refreshing_) form_.page = static_cast<EmailPage>(i); });

  progress_ = new QProgressBar(this);
  progress_->setObjectName("ProgressBar");
  progress_->setTextVisible(false);
  auto* save = NewButton(this, "btnSaveConfiguration", "Save Configuration");
  auto* load = NewButton(this, "btnLoadConfiguration", "Load Configuration");
  connect(save, &QPushButton::clicked, this, [this] { form_.btnSaveConfigurationClick(); });
  connect(load, &QPushButton::clicked, this, [this] { form_.btnLoadConfigurationClick(); });
  auto* below = new QHBoxLayout;
  below->addWidget(progress_, 1);
  below->addWidget(save);
  below->addWidget(load);

  auto* whole = new QVBoxLayout(this);
  whole->addWidget(pages_, 1);
  whole->addLayout(below);
  // The layout is activated before the size test so that minimumSizeHint covers every page. A
  // window that cannot fit the room on the start screen gets the compact arrangement, and the
  // start size of 640 by 560 scaled units is cut to that room.
  const QSize room = RoomOnStartScreen(*this);
  whole->activate();
  if (minimumSizeHint().height() > room.height()) Compact();
  resize(QSize(Scaled(640), Scaled(560)).boundedTo(room));
}

void QtSendEmailForm::Compact() {
  // The presets in one column beside the server's fields, and a lower
  // message box: every control and button of a page in view at once.
  config_top_->setDirection(QBoxLayout::LeftToRight);
  // Each preset moves from its column of three to a single column, preset i on row i; with
  // config_top_ turned left to right, the presets sit beside the fields.
  for (std::size_t i = 0; i < presets_.size(); ++i) {
    presets_grid_->removeWidget(presets_[i]);
    presets_grid_->addWidget(presets_[i], static_cast<int>(i), 0);
  }
  message_->setMinimumHeight(Scaled(kLowMessageHeight));
  layout()->activate();
}

QLineEdit* QtSendEmailForm::Edit(const char* name, std::string TFormSendEmail::*field) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  // textEdited fires only on user typing, so Refresh's setText never writes back; the field gets
  // the text as converted by Cp1252Of.
  connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& t) { form_.*field = Cp1252Of(t); });
  edits_.emplace_back(edit, field);
  return edit;
}

QComboBox* QtSendEmailForm::Combo(const char* name, const char* const* items, std::size_t n,
                                  int TFormSendEmail::*field) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  for (std::size_t i = 0; i < n; ++i) combo->addItem(items[i]);
  // activated fires only on a user choice, not on the setCurrentIndex calls in Refresh.
  connect(combo, &QComboBox::activated, this, [this, field](int i) { form_.*field = i; });
  combos_.emplace_back(combo, field);
  return combo;
}

QWidget* QtSendEmailForm::ConfigurationPage() {
  auto* page = new QWidget;
  auto* fields = new QFormLayout;
  fields->addRow("Email (From)", Edit("edtFrom", &TFormSendEmail::edtFrom));
  fields->addRow("Name (optional)", Edit("edtFromName", &TFormSendEmail::edtFromName));
  fields->addRow("Encrypted", Combo("cmbEncrypted", kEncryptedItems.data(), kEncryptedItems.size(),
                                    &TFormSendEmail::cmbEncrypted));
  fields->addRow("Server SMTP", Edit("edtHost", &TFormSendEmail::edtHost));
  fields->addRow("Port", Edit("edtPort", &TFormSendEmail::edtPort));
  fields->addRow("Auth", Combo("cmbAuth", kAuthItems.data(), kAuthItems.size(), &TFormSendEmail::cmbAuth));
  fields->addRow("User", Edit("edtUser", &TFormSendEmail::edtUser));
  QLineEdit* password = Edit("edtPassword", &TFormSendEmail::edtPassword);
  password->setEchoMode(QLineEdit::Password);
  fields->addRow("Password", password);
  QLineEdit* ca = Edit("edtCaFile", &TFormSendEmail::edtCaFile);
  ca->setToolTip("A file of CA certificates for a server whose certificate no public CA signed; empty: the system's");
  fields->addRow("CA file (optional)", ca);

  auto* group = new QGroupBox("Load Settings - Server SMTP");
  group->setObjectName("ragLoadSettings");
  presets_grid_ = new QGridLayout(group);
  auto* exclusive = new QButtonGroup(this);
  for (std::size_t i = 0; i < kSmtpPresets.size(); ++i) {
    auto* r = new QRadioButton(kSmtpPresets[i].caption, group);
    exclusive->addButton(r, static_cast<int>(i));
    // Presets fill columns of three, with preset i at row i % 3 and column i / 3, so preset 4
    // lands at row 1, column 1; the button id i is what ragLoadSettingsClick receives.
    presets_grid_->addWidget(r, static_cast<int>(i % 3), static_cast<int>(i / 3));
    presets_[i] = r;
  }
  connect(exclusive, &QButtonGroup::idClicked, this, [this](int id) { form_.ragLoadSettingsClick(id); });

  receipt_ = new QCheckBox("Request read confirmation");
  receipt_->setObjectName("chkReceiptRecipient");
  // toggled also fires when Refresh calls setChecked, which it does without a blocker, so the
  // refreshing_ test keeps those calls from writing back.
  connect(receipt_, &QCheckBox::toggled, this, [this](bool on) { if (!refreshing_) form_.chkReceiptRecipient = on; });
  auto* log_mode = new QFormLayout;
  log_mode->addRow("Log Mode", Combo("cmbLogMode", kLogModeItems.data(), kLogModeItems.size(),
                                     &TFormSendEmail::cmbLogMode));
  auto* done = NewButton(page, "btnDone", "Done");
  connect(done, &QPushButton::clicked, this, [this] { form_.btnDoneClick(); });
  auto* foot = new QHBoxLayout;
  foot->addLayout(log_mode);
  foot->addStretch(1);
  foot->addWidget(done);

  // The fields above the presets (beside them in a compact window).
  auto* presets = new QVBoxLayout;
  presets->addWidget(group);
  presets->addWidget(receipt_);
  config_top_ = new QBoxLayout(QBoxLayout::TopToBottom);
  config_top_->addLayout(fields);
  config_top_->addLayout(presets);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(config_top_);
  layout->addStretch(1);
  layout->addLayout(foot);
  return page;
}

QWidget* QtSendEmailForm::RecipientPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout;
  const auto pair = [&](int row, const char* label, QLineEdit* address, QLineEdit* name) {
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(address, row, 1);
    grid->addWidget(new QLabel("Name (optional)"), row, 2);
    grid->addWidget(name, row, 3);
  };
  pair(0, "Email (To)", Edit("edtTo", &TFormSendEmail::edtTo), Edit("edtToName", &TFormSendEmail::edtToName));
  pair(1, "CC", Edit("edtCc", &TFormSendEmail::edtCc), Edit("edtCcName", &TFormSendEmail::edtCcName));
  pair(2, "BCC", Edit("edtBcc", &TFormSendEmail::edtBcc), Edit("edtBccName", &TFormSendEmail::edtBccName));
  grid->addWidget(new QLabel("Subject"), 3, 0);
  grid->addWidget(Edit("edtSubject", &TFormSendEmail::edtSubject), 3, 1, 1, 3);
  grid->addWidget(new QLabel("Priority"), 4, 0);
  grid->addWidget(Combo("cmbPriority", kPriorityItems.data(), kPriorityItems.size(), &TFormSendEmail::cmbPriority),
                  4, 1);

  message_ = new QPlainTextEdit;
  message_->setObjectName("mmMessage");
  message_->setMinimumHeight(Scaled(kMessageHeight));
  // textChanged fires on setPlainText too, hence the refreshing_ test.
  connect(message_, &QPlainTextEdit::textChanged, this, [this] {
    if (!refreshing_) form_.mmMessage = Cp1252Of(message_->toPlainText());
  });

  attachments_ = new QListWidget;
  attachments_->setObjectName("lbAttachment");
  attachments_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The list's context menu shows the actions added to it, here only Remove.
  attachments_->setContextMenuPolicy(Qt::ActionsContextMenu);
  attachments_->setMaximumHeight(Scaled(80));
  auto* remove = new QAction("Remove", attachments_);
  remove->setObjectName("Remover1");
  attachments_->addAction(remove);
  connect(remove, &QAction::triggered, this, [this] { form_.Remover1Click(); });
  connect(attachments_, &QListWidget::currentRowChanged, this,
          [this](int row) { if (!refreshing_) form_.lbAttachmentIndex = row; });

  auto* buttons = new QHBoxLayout;
  // Each button calls its controller handler through a member function pointer and joins the row
  // in order; the stretch added after Inline pushes the later buttons to the right.
  const auto button = [&](const char* name, const char* caption, void (TFormSendEmail::*click)(), const char* hint = "") {
    QPushButton* b = NewButton(page, name, caption, hint);
    connect(b, &QPushButton::clicked, this, [this, click] { (form_.*click)(); });
    buttons->addWidget(b);
    return b;
  };
  button("btnAttachment", "Attachment", &TFormSendEmail::btnAttachmentClick);
  button("btnInline", "Inline", &TFormSendEmail::btnInlineClick);
  buttons->addStretch(1);
  button("btnSend", "Send", &TFormSendEmail::btnSendClick);
  button("btnSendAsync", "Send(Async)", &TFormSendEmail::btnSendAsyncClick);
  // The returned pointer is kept because Refresh sets this button's caption and hint from the
  // controller.
  maillist_ = button("maillistBtn", "", &TFormSendEmail::maillistBtnClick);
  button("btnDone2", "Done", &TFormSendEmail::btnDoneClick);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid);
  layout->addWidget(new QLabel("Message"));
  layout->addWidget(message_, 1);
  layout->addWidget(attachments_);
  layout->addLayout(buttons);
  return page;
}

void QtSendEmailForm::Refresh() {
  refreshing_ = true;
  for (auto& [edit, field] : edits_)
    if (Cp1252Of(edit->text()) != form_.*field) edit->setText(QStr(form_.*field));
  for (auto& [combo, field] : combos_) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(form_.*field);  // -1 shows no item
  }
  for (std::size_t i = 0; i < presets_.size(); ++i) {
    const QSignalBlocker quiet(presets_[i]);
    presets_[i]->setChecked(form_.ragLoadSettings == static_cast<int>(i));
  }
  receipt_->setChecked(form_.chkReceiptRecipient);
  if (Cp1252Of(message_->toPlainText()) != form_.mmMessage) message_->setPlainText(QStr(form_.mmMessage));
  while (attachments_->count() > static_cast<int>(form_.lbAttachment.size())) delete attachments_->takeItem(attachments_->count() - 1);
  for (std::size_t i = 0; i < form_.lbAttachment.size(); ++i) {
    const QString line = QStr(form_.lbAttachment[i]);
    if (static_cast<int>(i) >= attachments_->count()) attachments_->addItem(line);
    else if (attachments_->item(static_cast<int>(i))->text() != line) attachments_->item(static_cast<int>(i))->setText(line);
  }
  // currentRowChanged fires here, but refreshing_ keeps it from writing back.
  attachments_->setCurrentRow(form_.lbAttachmentIndex);
  // The log only grows while the form is open: the new lines are added.
  if (log_lines_ > form_.memoLog.size()) {
    log_->clear();
    log_lines_ = 0;
  }
  for (; log_lines_ < form_.memoLog.size(); ++log_lines_) log_->appendPlainText(QStr(form_.memoLog[log_lines_]));
  maillist_->setText(QStr(form_.maillistBtnCaption));
  maillist_->setToolTip(QStr(form_.maillistBtnHint));
  pages_->setCurrentIndex(static_cast<int>(form_.page));
  progress_->setMaximum(ClampInt(form_.progressMax));
  progress_->setValue(ClampInt(form_.progressPosition));
  refreshing_ = false;
}

// repaint paints the bar at once instead of scheduling a paint, so progress shows while the caller
// keeps the event loop busy.
void QtSendEmailForm::RepaintProgress() { progress_->repaint(); }

// Escape closes the window only when the controller allows it.
void QtSendEmailForm::reject() {
  if (form_.CanClose()) QDialog::reject();
}

void QtSendEmailForm::closeEvent(QCloseEvent* event) {
  // When CanClose refuses, the close event is ignored and the window stays open.
  if (form_.CanClose()) QDialog::closeEvent(event);
  else event->ignore();
}

}  // namespace medl
