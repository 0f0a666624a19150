/*
 * Builds the Qt window over a TInfoDlgForm and keeps it in step with the form. Each widget hands
 * what the user does to one of the form's event methods, mostly wrapped in Forward. Refresh copies
 * the form's texts, choices, status text and focus request back into the widgets. The widgets hold
 * no values the form does not hold. Escape, closing the window and the Cancel button all end in
 * cancelButtonClick.
 */
#include "windows/guinfoformview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "forms/qt/qtformparts.h"
#include "forms/qt/qttext.h"

namespace medl {

namespace {

using D = TInfoDlgForm;

// The form's captions, hints and texts are UTF-8 literals, so they are turned into QString from
// UTF-8.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Makes the edit for e from the form's table entry (object name, length limit, tooltip) and
// records it in edits_, so that Refresh can reach every edit by its Edit index.
QLineEdit* QtInfoDlg::NewEdit(D::Edit e, QWidget* parent) {
  const D::EditInfo& info = D::Info(e);
  auto* edit = new QLineEdit(parent ? parent : this);
  edit->setObjectName(info.name);
  edit->setMaxLength(info.max_length);
  if (*info.hint) edit->setToolTip(U(info.hint));
  edit->setText(QStr(form_.Text(e)));
  // The width is the cell width of the font times the length limit, capped at 24, plus 3. A
  // 30-character name gives 27 cells, and a 5-character fee gives 8.
  edit->setMinimumWidth(CharCellWidth(fontMetrics()) * (std::min(info.max_length, 24) + 3));
  // This relies on the enum order: edKlubbadress and the three edits after it are the last before
  // kEdits. They can't be typed into or focused, and change only through the address buttons.
  if (e >= D::edKlubbadress) {
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
  } else {
    // The edit gets the form's current text, a path that sends a changed text into SetText and a
    // path that sends a refused character into TextRefused.
    ForwardTyping(
        edit, [this, e] { return form_.Text(e); },
        [this, e](const std::string& text) { Forward([&] { form_.SetText(e, text); }); },
        [this, e] { Forward([&] { form_.TextRefused(e); }); });
  }
  edits_[e] = edit;
  return edit;
}

QtInfoDlg::QtInfoDlg(TInfoDlgForm& form) : form_(form) {
  setObjectName("InfoDlgForm");
  SmallDialogLook();
  setWindowTitle(U(D::kCaption));

  // Name and giro numbers, each giro number with its "använd".
  auto* top = new QGridLayout;
  top->addWidget(new QLabel(U(D::Info(D::edklubb).caption), this), 0, 0);
  top->addWidget(NewEdit(D::edklubb), 0, 1, 1, 3);
  top->addWidget(new QLabel(U(D::Info(D::edPostgiro).caption), this), 1, 0);
  top->addWidget(NewEdit(D::edPostgiro), 1, 1);
  use_pg_ = new QRadioButton(U("använd"), this);
  use_pg_->setObjectName("rbUsePG");
  top->addWidget(use_pg_, 1, 2);
  top->addWidget(new QLabel(U(D::Info(D::edBankgiro).caption), this), 2, 0);
  top->addWidget(NewEdit(D::edBankgiro), 2, 1);
  use_bg_ = new QRadioButton(U("använd"), this);
  use_bg_->setObjectName("rbUseBG");
  top->addWidget(use_bg_, 2, 2);
  // Qt makes radio buttons with the same parent exclusive by itself. Turning that off leaves both
  // checked states to the form, which the click handlers set and Refresh shows.
  for (QRadioButton* r : {use_pg_, use_bg_}) r->setAutoExclusive(false);
  QPushButton* giro = NewButton(this, "GiroButton", "giro", U("inmatning av giroinformation"));
  // The giro button spans rows 1 and 2 in column 3, beside both giro numbers.
  top->addWidget(giro, 1, 3, 2, 1);
  connect(use_pg_, &QRadioButton::clicked, this, [this] { Forward([&] { form_.rbUsePGClick(); }); });
  connect(use_bg_, &QRadioButton::clicked, this, [this] { Forward([&] { form_.rbUseBGClick(); }); });
  connect(giro, &QPushButton::clicked, this, [this] { Forward([&] { form_.GiroButtonClick(); }); });

  // The fee categories: code and fee.
  auto* categories = new QGroupBox(this);
  categories->setObjectName("categories");
  auto* cats = new QGridLayout(categories);
  cats->addWidget(new QLabel("avgkod", categories), 0, 0);
  cats->addWidget(new QLabel("avgift", categories), 0, 1);
  // Each category gets a row below the header row: its code edit in column 0 and its fee edit in
  // column 1.
  for (int i = 0; i < kCategories; ++i) {
    cats->addWidget(NewEdit(static_cast<D::Edit>(D::edCat1 + i), categories), i + 1, 0);
    cats->addWidget(NewEdit(static_cast<D::Edit>(D::edCatAvg1 + i), categories), i + 1, 1);
  }

  // The default fees, the licence box and the badge table.
  auto* fees = new QGridLayout;
  int row = 0;
  // The row counter ends past the last default fee, so the licence box goes below it with a
  // stretch row under that.
  for (D::Edit e : {D::edElitavg, D::edUngdavg, D::edOtheravg, D::edStartlisteavg, D::edResultatavg}) {
    fees->addWidget(new QLabel(U(D::Info(e).caption), this), row, 0);
    fees->addWidget(NewEdit(e), row++, 1);
  }
  licens_ = new QCheckBox(U("licensierade medlemmar"), this);
  licens_->setObjectName("cbMedllicens");
  fees->addWidget(licens_, row, 0, 1, 2);
  // toggled also fires on setChecked, which is why Refresh blocks this box's signals while it sets
  // the box.
  connect(licens_, &QCheckBox::toggled, this, [this](bool on) { form_.cbMedllicensClick(on); });
  fees->setRowStretch(row + 1, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(categories);
  middle->addLayout(fees, 1);

  auto* badge = new QGroupBox(U("default märkestabell vid orientering"), this);
  badge->setObjectName("mtabellGroup");
  mtabell_ = new QComboBox(badge);
  mtabell_->setObjectName("comboMtabell");
  for (const BadgeTableItem& item : BadgeTableItems()) mtabell_->addItem(U(item.text));
  (new QVBoxLayout(badge))->addWidget(mtabell_);
  // activated fires only on a choice by the user, not on the setCurrentIndex in Refresh.
  connect(mtabell_, &QComboBox::activated, this, [this](int item) { form_.comboMtabellChange(item); });

  // The address blocks: a button and line 1 of its block.
  auto* addresses = new QGridLayout;
  const char* const buttons[] = {"klubbadressBtn", "startlisteBtn", "resultatBtn", "kassorBtn"};
  QPushButton* button = nullptr;
  for (int a = 0; a < D::kAddresses; ++a) {
    button = NewButton(this, buttons[a], U(D::AddressCaption(static_cast<D::Address>(a))));
    // Two blocks per row: a / 2 is the row, and 2 * (a % 2) is the button's column, with its edit
    // in the next column. For example, kassorBtn (a = 3) goes to row 1, column 2, and its edit to
    // column 3.
    addresses->addWidget(button, a / 2, 2 * (a % 2));
    addresses->addWidget(NewEdit(static_cast<D::Edit>(D::edKlubbadress + a)), a / 2, 2 * (a % 2) + 1);
    connect(button, &QPushButton::clicked, this,
            [this, a] { Forward([&] { form_.AddressClick(static_cast<D::Address>(a)); }); });
  }

  auto* body = new QVBoxLayout;
  body->addLayout(top);
  body->addLayout(middle);
  body->addWidget(badge);
  body->addLayout(addresses);
  const OkCancelControls controls = LayOutWithOkCancel(body, button, true);
  controls.ok->setObjectName("okButton");
  controls.cancel->setObjectName("cancelButton");
  status_ = controls.status;
  // The dialog takes the size its layout asks for, and the user can't resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(controls.ok, &QPushButton::clicked, this, [this] { Forward([&] { form_.okButtonClick(); }); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.cancelButtonClick(); });
  edits_[D::edklubb]->setFocus();
}

// Each edit gets its text along with the form's corrected position, so a "0" put in by the fee
// rule is shown selected. setChecked on the radio buttons does not emit clicked, so this does not
// loop back into the form.
void QtInfoDlg::Refresh() {
  for (int e = 0; e < D::kEdits; ++e)
    ShowText(edits_[e], form_.Text(static_cast<D::Edit>(e)), form_.CorrectedAt(static_cast<D::Edit>(e)));
  use_pg_->setChecked(form_.rbUsePG);
  use_bg_->setChecked(form_.rbUseBG);
  {
    const QSignalBlocker quiet(licens_);
    licens_->setChecked(form_.cbMedllicens);
  }
  // Index -1 (no item chosen) leaves the combo showing nothing.
  mtabell_->setCurrentIndex(form_.comboMtabell);
  status_->Show(QStr(form_.StatusText()));
  FocusOnRequest(form_.FocusRequests(), edits_[form_.FocusEdit()]);
}

// Escape goes to the form instead of closing the dialog directly, so that the form's Cancel path
// runs.
void QtInfoDlg::reject() { form_.cancelButtonClick(); }

}  // namespace medl
