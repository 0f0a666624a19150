/*
 * Builds the Qt window of the pick dialog and keeps it a mirror of TEPickForm. The buttons forward
 * to the form's events, list selections reach the form through ForwardSelection, and Refresh
 * rewrites the title, the lines, the "&Alla" button and the status from the form.
 */
#include "forms/bases/epickformview.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "base/codepage.h"
#include "forms/bases/eregformview.h"
#include "forms/qt/qtformparts.h"

namespace medl {

QtPickFormDlg::QtPickFormDlg(TEPickForm& form) : form_(form) {
  setObjectName("EPickForm");
  list_ = new QListWidget(this);
  list_->setObjectName("EPickListBox");
  list_->setFont(FixedListFont(false));  // the sorted member lines stand in columns
  UseTooltipColours(list_);
  // Extended selection lets a multi-pick list take ranges with Shift and Ctrl; single selection
  // matches the form's rule of one selected line.
  list_->setSelectionMode(form_.multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  list_->setMinimumSize(Scaled(pickform::kListWidth), Scaled(pickform::kListHeight));

  QPushButton* ok = NewButton(this, "okBtn", "OK");
  ok->setDefault(true);
  all_ = NewButton(this, "allbtn", "&Alla", QStr(W("väljer alla respektive ingen")));
  QPushButton* cancel = NewButton(this, "cancelBtn", "Avbryt", QStr(W("avbryt utan att fortsätta")));
  for (QPushButton* b : {ok, all_, cancel}) b->setMinimumWidth(Scaled(pickform::kButtonWidth));

  status_ = NewStatusLine(this);

  ListBesideButtons(this, list_, {ok, all_}, cancel, status_, Scaled(8));

  connect(ok, &QPushButton::clicked, this, [this] { form_.okBtnClick(); });
  connect(all_, &QPushButton::clicked, this, [this] { form_.allbtnClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { form_.cancelBtnClick(); });
  // Refresh sets refreshing_ while it rewrites the list, and ForwardSelection is given the flag
  // itself so it can tell those changes apart from the user's.
  ForwardSelection(list_, form_, refreshing_);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { form_.EPickListBoxDblClick(); });
  list_->setFocus();
}

void QtPickFormDlg::Refresh() {
  refreshing_ = true;
  setWindowTitle(QStr(form_.xname.view()));
  ShowLines(list_, form_);
  all_->setText(QStr(form_.AllCaption()));
  all_->setEnabled(form_.AllEnabled());
  status_->showMessage(QStr(form_.StatusText()));
  refreshing_ = false;
}

// Escape and closing the window both come through reject, so the form closes with mr::kCancel
// through its own cancel event.
void QtPickFormDlg::reject() { form_.cancelBtnClick(); }

}  // namespace medl
