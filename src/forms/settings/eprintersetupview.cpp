/*
 * Builds the Qt window of TPrinterSetupDlg and keeps it a mirror of the form. Each control change
 * is forwarded to a form event, and the form's Refresh call comes back to Refresh here, which
 * rewrites every control from the form's accessors. The refreshing_ flag brackets that rewrite, so
 * the signals the lists and radio buttons emit while being set are not sent back to the form as
 * user edits.
 */
#include "forms/settings/eprintersetupview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/codepage.h"
#include "forms/qt/qttext.h"

namespace medl {

QtPrinterSetupDlg::QtPrinterSetupDlg(TPrinterSetupDlg& form) : form_(form) {
  setObjectName("printersetupdialog");
  SmallDialogLook();
  setWindowTitle(QStr(W("välj skrivare")));

  printers_ = new QComboBox(this);
  printers_->setObjectName("printers");
  papers_ = new QComboBox(this);
  papers_->setObjectName("papers");
  for (QComboBox* list : {printers_, papers_}) {
    // Both lists widen to their longest entry but are never narrower than 24 characters.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setMinimumContentsLength(24);
  }
  portrait_ = new QRadioButton(QStr(W("stående")), this);
  portrait_->setObjectName("portrait");
  landscape_ = new QRadioButton(QStr(W("liggande")), this);
  landscape_->setObjectName("landscape");
  auto* orientation = new QGroupBox(QStr(W("orientering")), this);
  auto* sides = new QHBoxLayout(orientation);
  sides->addWidget(portrait_);
  sides->addWidget(landscape_);
  sides->addStretch();
  note_ = new QLabel(this);
  note_->setObjectName("note");
  note_->setWordWrap(true);

  auto* fields = new QFormLayout;
  fields->addRow(QStr(W("skrivare")), printers_);
  fields->addRow(QStr(W("papper")), papers_);
  auto* body = new QVBoxLayout;
  body->addLayout(fields);
  body->addWidget(orientation);
  body->addWidget(note_);
  const OkCancelControls controls = LayOutWithOkCancel(body, landscape_, true);
  printers_->setFocus();

  connect(printers_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!refreshing_) form_.PrinterChange(i);
  });
  connect(papers_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!refreshing_) form_.PaperChange(i);
  });
  // Only landscape_ is watched: checking portrait_ unchecks it, since both buttons share a group
  // box, so its toggled signal covers both directions.
  connect(landscape_, &QRadioButton::toggled, this, [this](bool on) {
    if (!refreshing_) form_.OrientationChange(on);
  });
  connect(controls.ok, &QPushButton::clicked, this, [this] { form_.BitBtn1Click(); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.BitBtn2Click(); });
  // This first Refresh fills the empty lists; refreshing_ keeps it from calling back into the
  // form.
  Refresh();
}

void QtPrinterSetupDlg::Refresh() {
  refreshing_ = true;
  const auto& names = form_.PrinterNames();
  // The printer list is rebuilt only when its count differs from the form's, as on the first
  // Refresh; otherwise only the selection moves.
  if (printers_->count() != static_cast<int>(names.size())) {
    printers_->clear();
    for (const std::string& n : names) printers_->addItem(QStr(n));
  }
  printers_->setCurrentIndex(form_.PrinterIndex());
  // The papers are rebuilt on every call because they depend on the shown printer; each item
  // carries its paper id as data.
  papers_->clear();
  for (const PaperChoice& p : form_.Papers()) papers_->addItem(QStr(p.name), p.id);
  papers_->setCurrentIndex(form_.PaperIndex());
  (form_.Landscape() ? landscape_ : portrait_)->setChecked(true);
  note_->setText(QStr(form_.StatusText()));
  const bool noted = !form_.StatusText().empty();
  // isVisibleTo(this) is compared rather than isVisible(), so the note's state is judged correctly
  // even before the dialog is shown.
  const bool changes = noted != note_->isVisibleTo(this);
  note_->setVisible(noted);
  // The note's lines come below the controls: the dialog grows to hold them,
  // and gives their room back when the note goes.
  if (changes && isVisible()) {
    layout()->activate();
    adjustSize();
  }
  refreshing_ = false;
}

}  // namespace medl
