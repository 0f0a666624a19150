/*
 * Builds the Qt widgets of the filter dialog and keeps them in step with a TFilterDlg. Each
 * widget's signal writes straight into the form's fields, and Refresh copies those fields back
 * into the widgets. The radio group sits beside the five check boxes and the birth-year edit,
 * above the OK/Cancel row and a status line. The radio and check boxes have their signals blocked
 * while Refresh sets them, so showing the form's state does not write it back into the form.
 */
#include "windows/gufilterformview.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include "base/codepage.h"
#include "forms/qt/qtformparts.h"

namespace medl {

QtFilterDlg::QtFilterDlg(TFilterDlg& form) : form_(form) {
  setObjectName("FilterDlg");
  setWindowTitle("filter ");

  auto* group = new QGroupBox("filter", this);
  group->setObjectName("rgFilter");
  auto* radios = new QVBoxLayout(group);
  auto* exclusive = new QButtonGroup(this);
  // The button ids are the Choice values 0 to 3, so idClicked hands rgFilter the choice directly.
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
  // Three characters hold a comparison sign and two digits, as in ">55".
  pnummer_->setMaxLength(3);
  pnummer_->setMinimumWidth(Scaled(60));
  connect(pnummer_, &QLineEdit::textChanged, this, [this](const QString& text) { form_.pnummer = Cp1252Of(text); });
  right->addWidget(pnummer_);
  right->addStretch(1);

  auto* body = new QHBoxLayout;
  body->addWidget(group);
  body->addLayout(right);
  auto* whole = new QVBoxLayout;
  whole->addLayout(body, 1);
  whole->addLayout(OkCancelRow(this, "BitBtn1", "BitBtn2", [this] { form_.BitBtn1Click(); },
                               [this] { form_.BitBtn2Click(); }));
  StackOverStatusLine(this, whole, NewStatusLine(this), Scaled(8));
}

void QtFilterDlg::Refresh() {
  // Setting one radio button checked would uncheck the others through the exclusive group, so
  // every button is set, each with its signals blocked.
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
  // The text is set only when the stored value differs from what is shown, so a Refresh during
  // typing leaves the edit alone. textChanged is not blocked here, so a real reset writes the same
  // text back to form_.pnummer.
  if (Cp1252Of(pnummer_->text()) != form_.pnummer) pnummer_->setText(QStr(form_.pnummer));
}

// Escape and closing the window both go through the form's Cancel, which closes with mr::kCancel.
void QtFilterDlg::reject() { form_.BitBtn2Click(); }

}  // namespace medl
