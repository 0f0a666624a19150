/*
 * Builds the Qt window of a register: a list, four action buttons beside it, a close button and a
 * status line, and forwards every click, selection change and double click to the form. Refresh
 * pulls caption, lines, selection mode, focus and status text from the form. While it runs,
 * refreshing_ is set so the list signals it causes are not sent back to the form as the user's
 * changes.
 */
#include "forms/bases/eregformview.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

#include "base/codepage.h"
#include "forms/qt/qtformparts.h"

namespace medl {

// The pixel size follows FormScale so the list text scales with the forms; the monospace hint lets
// Qt take another fixed-pitch font when the named one is missing.
QFont FixedListFont(bool bold) {
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::Monospace);
  fixed.setFixedPitch(true);
  fixed.setBold(bold);
  fixed.setPixelSize(ScaledBy(FormScale, regform::kListFontPixels));
  return fixed;
}

QtRegFormDlg::QtRegFormDlg(TERegFormDlg& form) : form_(form) {
  setObjectName("ERegFrameDlg");
  setSizeGripEnabled(false);

  list_ = new QListWidget(this);
  list_->setObjectName("ERegListBox");
  list_->setFont(FixedListFont(true));
  UseTooltipColours(list_);
  list_->setToolTip(QStr(W("dubbelklicka för att ändra vald registerpost")));
  // The mode follows multi as it is at construction; Refresh sets it again each time.
  list_->setSelectionMode(form_.multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  list_->setMinimumSize(Scaled(regform::kListWidth), Scaled(regform::kListHeight));

  auto button = [this](const char* name, const char* caption, const char* hint) {
    return NewButton(this, name, QStr(W(caption)), QStr(W(hint)));
  };
  QPushButton* newbtn = button("newbtn", "&Ny", "lägg in en ny registerpost");
  QPushButton* changebtn = button("changebtn", "&Ändra", "ändra den valda  registerposten");
  QPushButton* deletebtn = button("deletebtn", "&Radera", "radera den valda registerposten");
  QPushButton* printbtn = button("printbtn", "S&kriv", "skriv ut valda etiketter");
  QPushButton* closebtn = button("closebtn", "&Stäng", "stäng och återgå");
  // The close button is the default, so Enter closes the window.
  closebtn->setDefault(true);
  for (QPushButton* b : {newbtn, changebtn, deletebtn, printbtn, closebtn}) b->setMinimumWidth(Scaled(regform::kButtonWidth));

  status_ = NewStatusLine(this);

  ListBesideButtons(this, list_, {newbtn, changebtn, deletebtn, printbtn}, closebtn, status_, Scaled(8));

  connect(newbtn, &QPushButton::clicked, this, [this] { form_.ERegFrameDlgnewbtnClick(); });
  connect(changebtn, &QPushButton::clicked, this, [this] { form_.ERegFrameDlgchangebtnClick(); });
  connect(deletebtn, &QPushButton::clicked, this, [this] { form_.ERegFrameDlgdeletebtnClick(); });
  connect(printbtn, &QPushButton::clicked, this, [this] { form_.ERegFrameDlgprintbtnClick(); });
  connect(closebtn, &QPushButton::clicked, this, [this] { form_.closebtnClick(); });
  // ForwardSelection gets refreshing_ so selection changes made by Refresh do not reach the form.
  ForwardSelection(list_, form_, refreshing_);
  // Only the user's row moves reach the form; rows set during Refresh are ignored.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!refreshing_) form_.SetItemIndex(row);
  });
  connect(list_, &QListWidget::itemClicked, this, [this] { form_.ERegListBoxClick(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { form_.ERegFrameDlgchangebtnClick(); });
  list_->setFocus();
}

void QtRegFormDlg::Refresh() {
  // Set before any change to the list and cleared only at the end, so signals raised by the refill
  // are not forwarded.
  refreshing_ = true;
  setWindowTitle(QStr(form_.Caption));
  list_->setSelectionMode(form_.multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  ShowLines(list_, form_);
  // As wide as the widest line (a competition's line is longer than a
  // member's), never narrower than designed.
  int widest = 0;
  for (int i = 0; i < list_->count(); ++i)
    widest = std::max(widest, list_->fontMetrics().horizontalAdvance(list_->item(i)->text()));
  // Room for the frame on both sides, a vertical scroll bar and a scaled gap of 8.
  const int margins = 2 * list_->frameWidth() + list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + Scaled(8);
  // The minimum width only grows: the largest of the current minimum, the designed width and the
  // widest line plus margins.
  list_->setMinimumWidth(std::max({list_->minimumWidth(), Scaled(regform::kListWidth), widest + margins}));
  if (form_.ItemIndex() >= 0) {
    // NoUpdate moves the current row without touching the selection that ShowLines set.
    list_->setCurrentRow(form_.ItemIndex(), QItemSelectionModel::NoUpdate);
    list_->scrollToItem(list_->item(form_.ItemIndex()));
  }
  status_->showMessage(QStr(form_.StatusText()));
  refreshing_ = false;
}

// Escape goes through the close button's handler, so it closes with mr::kOk like the button does.
void QtRegFormDlg::reject() { form_.closebtnClick(); }

}  // namespace medl
