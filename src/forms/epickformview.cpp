/*
 * Shows the pick form: the form's lines in a fixed-pitch list with tooltip colours, beside OK, an
 * all-or-none toggle and Cancel, above a status bar. The user's selection is copied item by item
 * into the form. Refresh does the reverse, matching the list to the form's count, lines and
 * selections, the toggle's caption and state, and the status text. While it runs, refreshing_
 * keeps its own selection changes from being echoed back.
 */
#include "forms/epickformview.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "base/codepage.h"
#include "forms/eregformview.h"

namespace medl {

QtPickFormDlg::QtPickFormDlg(TEPickForm& form) : form_(form) {
  setObjectName("EPickForm");
  list_ = new QListWidget(this);
  list_->setObjectName("EPickListBox");
  list_->setFont(FixedListFont(false));  // the sorted member lines stand in columns
  QPalette tip = list_->palette();
  // The list borrows the palette's tooltip background and text colours.
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  list_->setPalette(tip);
  // The form's multi flag chooses shift and ctrl ranges, or one row at a time.
  list_->setSelectionMode(form_.multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  list_->setMinimumSize(Scaled(pickform::kListWidth), Scaled(pickform::kListHeight));

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("okBtn");
  ok->setDefault(true);
  all_ = new QPushButton(this);
  all_->setObjectName("allbtn");
  all_->setToolTip(QStr(W("väljer alla respektive ingen")));
  all_->setAutoDefault(false);
  auto* cancel = new QPushButton("Avbryt", this);
  cancel->setObjectName("cancelBtn");
  cancel->setToolTip(QStr(W("avbryt utan att fortsätta")));
  cancel->setAutoDefault(false);
  for (QPushButton* b : {ok, all_, cancel}) b->setMinimumWidth(Scaled(pickform::kButtonWidth));

  status_ = new QStatusBar(this);
  status_->setObjectName("StatusBar1");
  status_->setSizeGripEnabled(false);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(all_);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(buttons);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(Scaled(8), Scaled(8), Scaled(8), 0);
  whole->addLayout(body, 1);
  whole->addWidget(status_);
  setTabOrder(list_, ok);
  setTabOrder(ok, all_);
  setTabOrder(all_, cancel);

  connect(ok, &QPushButton::clicked, this, [this] { form_.okBtnClick(); });
  connect(all_, &QPushButton::clicked, this, [this] { form_.allbtnClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { form_.cancelBtnClick(); });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    // Selections set by Refresh fire this signal too; the flag keeps them from being written back
    // into the form while it is being read.
    if (refreshing_) return;
    // Every item's state is sent, not just the changed one, so the form holds the whole selection
    // after each change.
    for (int i = 0; i < list_->count(); ++i) form_.SetSelected(i, list_->item(i)->isSelected());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { form_.EPickListBoxDblClick(); });
  list_->setFocus();
}

void QtPickFormDlg::Refresh() {
  refreshing_ = true;
  setWindowTitle(QStr(form_.xname.view()));
  while (list_->count() > form_.Count()) delete list_->takeItem(list_->count() - 1);
  for (int i = 0; i < form_.Count(); ++i) {
    const QString text = QStr(form_.Line(i));
    if (i >= list_->count()) list_->addItem(text);
    else if (list_->item(i)->text() != text) list_->item(i)->setText(text);
    list_->item(i)->setSelected(form_.Selected(i));
  }
  all_->setText(QStr(form_.AllCaption()));
  all_->setEnabled(form_.AllEnabled());
  status_->showMessage(QStr(form_.StatusText()));
  refreshing_ = false;
}

// Escape and the window's close button come here, so they act exactly as Cancel does.
void QtPickFormDlg::reject() { form_.cancelBtnClick(); }

}  // namespace medl
