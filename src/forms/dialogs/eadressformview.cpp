/*
 * Builds the Qt address dialog around a plain text memo sized to hold exactly the address block,
 * and passes each edit to TadressDlg as CR LF text. Refresh writes the controller's limited text
 * back into the memo and shows its status message. OK, Cancel and Ctrl+Enter call the controller's
 * events.
 */
#include "forms/dialogs/eadressformview.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

#include "forms/qt/qtformparts.h"

namespace medl {

QtAddressDialog::QtAddressDialog(TadressDlg& form) : form_(form) {
  setObjectName("TadressDlg");
  SmallDialogLook();
  setWindowTitle("adress");

  auto* group = new QGroupBox("adress", this);
  group->setObjectName("adressGroup");
  memo_ = new QPlainTextEdit(group);
  memo_->setObjectName("adressMemo");
  memo_->setFont(StoredFont(form_.MemoFont()));
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setTabChangesFocus(true);
  memo_->setPlainText(ShownText(form_.MemoText()));
  // Room for five lines of 22 characters (the memo takes no more), the
  // frame and the cursor: no scroll bars.
  const QFontMetrics metrics(memo_->font());
  // The frame and the document margin lie on both sides, hence the doubling. The margin is rounded
  // up so the fixed size never falls short.
  const int frame = 2 * (memo_->frameWidth() + static_cast<int>(std::ceil(memo_->document()->documentMargin())));
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The width of 22 'W's covers the widest characters, and one average character width more leaves
  // room for the cursor. The descent added below the last line keeps that line from being cut.
  memo_->setFixedSize(metrics.horizontalAdvance(QString(kAddressLineMax, 'W')) + frame + metrics.averageCharWidth(),
                      metrics.lineSpacing() * kAddressLines + frame + metrics.descent());
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(memo_);

  auto* body = new QVBoxLayout;
  body->addWidget(group);
  const OkCancelControls controls = LayOutWithOkCancel(body, memo_, false);
  status_ = controls.status;
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  memo_->setFocus();

  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { form_.MemoChanged(CrLfText(memo_->toPlainText())); });
  connect(controls.ok, &QPushButton::clicked, this, [this] { form_.OkClick(); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.CancelClick(); });
  auto* ok_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
  connect(ok_key, &QShortcut::activated, this, [this] { form_.OkClick(); });
}

void QtAddressDialog::Refresh() {
  // What was typed beyond five lines of 22 is taken out again, and told.
  ShowMemoText(memo_, ShownText(form_.MemoText()));
  status_->Show(QStr(form_.StatusText()));
}

}  // namespace medl
