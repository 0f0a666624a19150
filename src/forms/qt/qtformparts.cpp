#include "forms/qt/qtformparts.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextBlock>

#include <algorithm>
#include <utility>

#include "base/ulktypes.h"
#include "forms/qt/qttext.h"

namespace medl {

void UseTooltipColours(QWidget* widget) {
  QPalette tip = widget->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  widget->setPalette(tip);
}

QStatusBar* NewStatusLine(QWidget* parent) {
  auto* status = new QStatusBar(parent);
  status->setObjectName("StatusBar1");
  status->setSizeGripEnabled(false);
  return status;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  if (!hint.isEmpty()) button->setToolTip(hint);
  button->setAutoDefault(false);
  return button;
}

QHBoxLayout* OkCancelRow(QWidget* parent, const char* ok_name, const char* cancel_name, std::function<void()> ok,
                         std::function<void()> cancel) {
  QPushButton* ok_button = NewButton(parent, ok_name, "OK");
  ok_button->setDefault(true);
  QPushButton* cancel_button = NewButton(parent, cancel_name, "Avbryt");
  QObject::connect(ok_button, &QPushButton::clicked, parent, std::move(ok));
  QObject::connect(cancel_button, &QPushButton::clicked, parent, std::move(cancel));
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok_button);
  row->addWidget(cancel_button);
  return row;
}

void ForwardTyping(QLineEdit* edit, std::function<std::string()> shown, std::function<void(const std::string&)> typed,
                   std::function<void()> refused) {
  QObject::connect(edit, &QLineEdit::textEdited, edit, [=](const QString& text) {
    if (Cp1252Storable(text)) {
      typed(Cp1252Of(text));
      return;
    }
    const QString before = QStr(shown());
    const int at = edit->cursorPosition() - static_cast<int>(text.size() - before.size());
    edit->setText(before);
    edit->setCursorPosition(std::clamp(at, 0, static_cast<int>(before.size())));
    refused();
  });
}

void ShowText(QLineEdit* edit, const std::string& cp1252, int corrected) {
  const QString text = QStr(cp1252);
  if (edit->text() == text) return;
  const int at = edit->cursorPosition();
  edit->setText(text);
  if (corrected >= 0 && corrected < text.size()) edit->setSelection(corrected, 1);
  else edit->setCursorPosition(std::min(at, static_cast<int>(text.size())));
}

void StackOverStatusLine(QWidget* window, QBoxLayout* body, QWidget* status, int margin) {
  auto* whole = new QVBoxLayout(window);
  whole->setContentsMargins(margin, margin, margin, 0);
  whole->addLayout(body, 1);
  whole->addWidget(status);
}

void ListBesideButtons(QWidget* window, QWidget* list, std::initializer_list<QPushButton*> top, QPushButton* bottom,
                       QWidget* status, int margin) {
  auto* buttons = new QVBoxLayout;
  QWidget* previous = list;
  for (QPushButton* b : top) {
    buttons->addWidget(b);
    QWidget::setTabOrder(previous, b);
    previous = b;
  }
  buttons->addStretch(1);
  buttons->addWidget(bottom);
  QWidget::setTabOrder(previous, bottom);
  auto* body = new QHBoxLayout;
  body->addWidget(list, 1);
  body->addLayout(buttons);
  StackOverStatusLine(window, body, status, margin);
}

std::string CrLfText(const QString& shown) {
  std::string text;
  for (const char c : Cp1252Of(shown)) {
    if (c == '\n') text += "\r\n";
    else text += c;
  }
  return text;
}

QString ShownText(std::string_view crlf) {
  std::string text;
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') continue;
    text += crlf[i];
  }
  return QStr(text);
}

void ShowMemoText(QPlainTextEdit* memo, const QString& text) {
  if (memo->toPlainText() == text) return;
  QTextCursor cursor = memo->textCursor();
  const int line = cursor.blockNumber();
  const int column = cursor.positionInBlock();
  const QSignalBlocker quiet(memo);
  memo->setPlainText(text);
  QTextBlock block = memo->document()->findBlockByNumber(std::min(line, memo->document()->blockCount() - 1));
  cursor = QTextCursor(block);
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::min(column, block.length() - 1));
  memo->setTextCursor(cursor);
}

QFont StoredFont(const FontRec& rec) {
  QFont font;
  if (!rec.Name.empty()) font.setFamily(QStr(rec.Name.view()));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(std::max(1, rec.Size > 0 ? rec.Size : 10) * FormScale / 100.0);
  font.setBold(rec.Style & fontstyle::kBold);
  font.setItalic(rec.Style & fontstyle::kItalic);
  return font;
}

}  // namespace medl
