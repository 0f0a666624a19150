/*
 * Gives the fixed list font shared with the pick form, and the register window: the form's lines
 * in a list beside New, Change, Delete, Print and Close, above a status bar. Button clicks and
 * list events go to the form's handlers, and a double click acts as Change. The user's selection
 * and current row are copied into the form. Refresh rebuilds the list from the form, with
 * refreshing_ blocking the echo of its own changes, and closing the window runs Close.
 */
#include "forms/eregformview.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "base/codepage.h"

namespace medl {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  // autoDefault is off, so Enter goes to the dialog's default button and never to whichever of
  // these has focus.
  auto* b = new QPushButton(QStr(W(caption)), parent);
  b->setObjectName(name);
  b->setToolTip(QStr(W(hint)));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

QFont FixedListFont(bool bold) {
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::Monospace);
  fixed.setFixedPitch(true);
  fixed.setBold(bold);
  // A pixel size scaled by FormScale, so the list font follows the same scale as the form's other
  // measures.
  fixed.setPixelSize(ScaledBy(FormScale, regform::kListFontPixels));
  return fixed;
}

QtRegFormDlg::QtRegFormDlg(TERegFormDlg& form) : form_(form) {
  setObjectName("ERegFrameDlg");
  setSizeGripEnabled(false);

  list_ = new QListWidget(this);
  list_->setObjectName("ERegListBox");
  list_->setFont(FixedListFont(true));
  QPalette tip = list_->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  list_->setPalette(tip);
  list_->setToolTip(QStr(W("dubbelklicka för att ändra vald registerpost")));
  list_->setSelectionMode(form_.multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  list_->setMinimumSize(Scaled(regform::kListWidth), Scaled(regform::kListHeight));

  QPushButton* newbtn = Button(this, "newbtn", "&Ny", "lägg in en ny registerpost");
  QPushButton* changebtn = Button(this, "changebtn", "&Ändra", "ändra den valda  registerposten");
  QPushButton* deletebtn = Button(this, "deletebtn", "&Radera", "radera den valda registerposten");
  QPushButton* printbtn = Button(this, "printbtn", "S&kriv", "skriv ut valda etiketter");
  QPushButton* closebtn = Button(this, "closebtn", "&Stäng", "stäng och återgå");
  // Close is the only default button, so Enter closes the window.
  closebtn->setDefault(true);
  for (QPushButton* b : {newbtn, changebtn, deletebtn, printbtn, closebtn}) b->setMinimumWidth(Scaled(regform::kButtonWidth));

  status_ = new QStatusBar(this);
  status_->setObjectName("StatusBar1");
  status_->setSizeGripEnabled(false);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {newbtn, changebtn, deletebtn, printbtn}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(closebtn);
  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(buttons);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(Scaled(8), Scaled(8), Scaled(8), 0);
  whole->addLayout(body, 1);
  whole->addWidget(status_);

  setTabOrder(list_, newbtn);
  setTabOrder(newbtn, changebtn);
  setTabOrder(changebtn, deletebtn);
  setTabOrder(deletebtn, printbtn);
  setTabOrder(printbtn, closebtn);

  connect(newbtn, &QPushButton::clicked, this, [this] { form_.ERegFrameDlgnewbtnClick(); });
  connect(changebtn, &QPushButton::clicked, this, [this] { form_.ERegFrameDlgchangebtnClick(); });
  connect(deletebtn, &QPushButton::clicked, this, [this] { form_.ERegFrameDlgdeletebtnClick(); });
  connect(printbtn, &QPushButton::clicked, this, [this] { form_.ERegFrameDlgprintbtnClick(); });
  connect(closebtn, &QPushButton::clicked, this, [this] { form_.closebtnClick(); });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (refreshing_) return;
    // Selections set by Refresh fire this signal too; the flag keeps them out of the form. Every
    // item's state is sent, not just the changed one.
    for (int i = 0; i < list_->count(); ++i) form_.SetSelected(i, list_->item(i)->isSelected());
  });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Qt passes -1 when there is no current row, and the form gets that -1 too.
    if (!refreshing_) form_.SetItemIndex(row);
  });
  connect(list_, &QListWidget::itemClicked, this, [this] { form_.ERegListBoxClick(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { form_.ERegFrameDlgchangebtnClick(); });
  list_->setFocus();
}

void QtRegFormDlg::Refresh() {
  refreshing_ = true;
  setWindowTitle(QStr(form_.Caption));
  // Set again at each Refresh, so a change of the form's multi flag shows the next time round.
  list_->setSelectionMode(form_.multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  while (list_->count() > form_.Count()) delete list_->takeItem(list_->count() - 1);
  for (int i = 0; i < form_.Count(); ++i) {
    const QString text = QStr(form_.Line(i));
    if (i >= list_->count()) list_->addItem(text);
    else if (list_->item(i)->text() != text) list_->item(i)->setText(text);
    list_->item(i)->setSelected(form_.Selected(i));
  }
  // An index below zero leaves the current row alone; NoUpdate moves the current row without
  // touching the selection just copied from the form.
  if (form_.ItemIndex() >= 0) {
    list_->setCurrentRow(form_.ItemIndex(), QItemSelectionModel::NoUpdate);
    list_->scrollToItem(list_->item(form_.ItemIndex()));
  }
  status_->showMessage(QStr(form_.StatusText()));
  refreshing_ = false;
}

// Escape and the window's close button come here, so they act exactly as Close does.
void QtRegFormDlg::reject() { form_.closebtnClick(); }

}  // namespace medl
