/*
 * Shows the address memo dialog: a fixed-size plain-text edit without wrapping, with OK, Cancel,
 * and Ctrl+Return also meaning OK. Every text change sends the memo, in Windows-1252 with CR LF
 * line ends, to the form's MemoChanged. Refresh then reads the form's text back and replaces the
 * memo only when the form changed it, keeping the cursor's line and column as far as they still
 * exist.
 */
#include "forms/eadressformview.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace medl {

namespace {

// The memo's text with CR LF between lines, as the controller keeps it.
std::string MemoTextOf(const QPlainTextEdit* memo) {
  std::string text;
  for (const char c : Cp1252Of(memo->toPlainText())) {
    // Qt separates lines with LF alone; each becomes CR LF, so "a\nb" gives "a\r\nb".
    if (c == '\n') text += "\r\n";
    else text += c;
  }
  return text;
}

QString ShownText(const std::string& memo) {
  std::string text;
  for (std::size_t i = 0; i < memo.size(); ++i) {
    // Drops the CR of each CR LF pair, the inverse of MemoTextOf: "a\r\nb" shows as "a\nb", while
    // a lone CR stays.
    if (memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') continue;
    text += memo[i];
  }
  return QStr(text);
}

QFont MemoFontOf(const FontRec& rec) {
  QFont font;
  if (!rec.Name.empty()) font.setFamily(QStr(rec.Name.view()));
  font.setStyleHint(QFont::TypeWriter);
  // The record's size, or 10 when it is zero or less, scaled by FormScale percent: size 12 at 125
  // gives 15 points.
  font.setPointSizeF(std::max(1, rec.Size > 0 ? rec.Size : 10) * FormScale / 100.0);
  font.setBold(rec.Style & fontstyle::kBold);
  font.setItalic(rec.Style & fontstyle::kItalic);
  return font;
}

}  // namespace

QtAddressDialog::QtAddressDialog(TadressDlg& form) : form_(form) {
  setObjectName("TadressDlg");
  SmallDialogLook();
  setWindowTitle("adress");

  auto* group = new QGroupBox("adress", this);
  group->setObjectName("adressGroup");
  memo_ = new QPlainTextEdit(group);
  memo_->setObjectName("adressMemo");
  memo_->setFont(MemoFontOf(form_.MemoFont()));
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setTabChangesFocus(true);
  memo_->setPlainText(ShownText(form_.MemoText()));
  // Room for five lines of 22 characters (the memo takes no more), the
  // frame and the cursor: no scroll bars.
  const QFontMetrics metrics(memo_->font());
  // Frame and document margin lie on both sides, hence the doubling; the margin is rounded up so
  // the room never falls short.
  const int frame = 2 * (memo_->frameWidth() + static_cast<int>(std::ceil(memo_->document()->documentMargin())));
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The extra average character leaves room for the cursor after a full line, and the descent
  // keeps the last line's descenders inside.
  memo_->setFixedSize(metrics.horizontalAdvance(QString(kAddressLineMax, 'W')) + frame + metrics.averageCharWidth(),
                      metrics.lineSpacing() * kAddressLines + frame + metrics.descent());
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(memo_);

  auto* body = new QVBoxLayout;
  body->addWidget(group);
  const OkCancelControls controls = LayOutWithOkCancel(body, memo_, false);
  // With a fixed size constraint the dialog takes exactly its contents' size and cannot be
  // resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  memo_->setFocus();

  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { form_.MemoChanged(MemoTextOf(memo_)); });
  connect(controls.ok, &QPushButton::clicked, this, [this] { form_.OkClick(); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.CancelClick(); });
  auto* ok_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
  connect(ok_key, &QShortcut::activated, this, [this] { form_.OkClick(); });
}

void QtAddressDialog::Refresh() {
  // What was typed beyond five lines of 22 is taken out again; the cursor
  // stays where it was, as far as the text reaches.
  const QString wanted = ShownText(form_.MemoText());
  // Usually the memo already matches after a keystroke; rewriting it then would move the cursor to
  // the start.
  if (memo_->toPlainText() == wanted) return;
  QTextCursor cursor = memo_->textCursor();
  const int line = cursor.blockNumber();
  const int column = cursor.positionInBlock();
  // Blocks textChanged while the text is replaced, so setPlainText does not call MemoChanged again
  // and start another round.
  const QSignalBlocker quiet(memo_);
  memo_->setPlainText(wanted);
  // Line and column are clamped: a cursor on a removed line lands on the last one, and a column
  // past a shortened line lands at its end (a block's length counts its separator, hence the minus
  // one).
  QTextBlock block = memo_->document()->findBlockByNumber(std::min(line, memo_->document()->blockCount() - 1));
  cursor = QTextCursor(block);
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::min(column, block.length() - 1));
  memo_->setTextCursor(cursor);
}

}  // namespace medl
