#include "windows/gufilterformview.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include "base/codepage.h"

namespace medl {

QtFilterDlg::QtFilterDlg(TFilterDlg& form) : form_(form) {
  setObjectName("FilterDlg");
  setWindowTitle("filter ");

  auto* group = new QGroupBox("filter", this);
  group->setObjectName("rgFilter");
  auto* radios = new QVBoxLayout(group);
  auto* exclusive = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(QStr(FilterChoiceTexts()[static_cast<std::size_t>(i)]), group);
    exclusive->addButton(r, i);
    radios->addWidget(r);
    choices_[static_cast<std::size_t>(i)] = r;
  }
  connect(exclusive, &QButtonGroup::idClicked, this, [this](int id) { form_.rgFilter = id; });

  auto* right = new QVBoxLayout;
  for (int i = 0; i < TFilterDlg::kBoxes; ++i) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QString("cb%1").arg(i + 1));
    connect(box, &QCheckBox::toggled, this,
            [this, i](bool on) { form_.cbChecked[static_cast<std::size_t>(i)] = on; });
    right->addWidget(box);
    boxes_[static_cast<std::size_t>(i)] = box;
  }
  pnummer_ = new QLineEdit(this);
  pnummer_->setObjectName("pnummer");
  pnummer_->setToolTip(QStr(W("de två första siffrorna i personnumret att filtrera på, ex >55, <55, =55")));
  pnummer_->setMaxLength(3);
  pnummer_->setMinimumWidth(Scaled(60));
  connect(pnummer_, &QLineEdit::textChanged, this, [this](const QString& text) { form_.pnummer = Cp1252Of(text); });
  right->addWidget(pnummer_);
  right->addStretch(1);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("BitBtn1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Avbryt", this);
  cancel->setObjectName("BitBtn2");
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { form_.BitBtn1Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { form_.BitBtn2Click(); });
  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar1");
  status->setSizeGripEnabled(false);

  auto* body = new QHBoxLayout;
  body->addWidget(group);
  body->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(Scaled(8), Scaled(8), Scaled(8), 0);
  whole->addLayout(body, 1);
  whole->addLayout(buttons);
  whole->addWidget(status);
}

void QtFilterDlg::Refresh() {
  for (int i = 0; i < 4; ++i) {
    const QSignalBlocker quiet(choices_[static_cast<std::size_t>(i)]);
    choices_[static_cast<std::size_t>(i)]->setChecked(form_.rgFilter == i);
  }
  for (int i = 0; i < TFilterDlg::kBoxes; ++i) {
    QCheckBox* box = boxes_[static_cast<std::size_t>(i)];
    const QSignalBlocker quiet(box);
    box->setText(QStr(form_.cbCaption[static_cast<std::size_t>(i)]));
    box->setChecked(form_.cbChecked[static_cast<std::size_t>(i)]);
  }
  if (Cp1252Of(pnummer_->text()) != form_.pnummer) pnummer_->setText(QStr(form_.pnummer));
}

void QtFilterDlg::reject() { form_.BitBtn2Click(); }

}  // namespace medl
