/*
 * Small building blocks shared by the Qt forms. StatusPanel and StatusLine paint their text cut
 * with an ellipsis to fit, and show the whole text as a tooltip only while it is cut. The text
 * helpers pass text between Qt and Windows-1252 strings, undo edits the code page cannot hold, and
 * keep the cursor in place when the shown text is replaced. Other helpers make buttons and
 * standard layouts, choose file icons and types by file name alone, keep a folder tree scrolled to
 * a folder until the user takes over, and turn stored font records into QFonts.
 */
#include "forms/qt/qtformparts.h"

#include <QAbstractFileIconProvider>
#include <QBoxLayout>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <utility>

#include "base/ulktypes.h"
#include "forms/qt/qttext.h"
#include "forms/qt/qtvorppictures.h"

namespace medl {

// Gives an editable widget the tooltip background and text colours by copying them into the Base
// and Text roles of its palette.
void UseTooltipColours(QWidget* widget) {
  QPalette tip = widget->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  widget->setPalette(tip);
}

namespace {

// The text as it fits the width: whole, or cut with an ellipsis.
QString Fitted(const QFontMetrics& metrics, const QString& text, int width) {
  // A negative width is treated as 0, which leaves only the ellipsis or nothing.
  return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
}

// The whole text as tooltip while it is cut, else no tooltip.
void TipWhenCut(QWidget* widget, const QString& whole, const QString& fitted) {
  const QString tip = fitted == whole ? QString() : whole;
  // The tooltip is set only when it changes, so repeated calls from resizes and updates cost
  // nothing.
  if (widget->toolTip() != tip) widget->setToolTip(tip);
}

}  // namespace

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {
  setWordWrap(false);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StatusPanel::Show(const QString& text) {
  // The text is replaced only when it differs, but the tooltip is checked on every call.
  if (text != this->text()) setText(text);
  ShowTip();
}

QRect StatusPanel::TextRect() const {
  // Where QLabel puts its text: inside the frame and the margin, indented
  // by half an "x" when framed and no indent is set.
  int indent = this->indent();
  // Follows QLabel's own rule so the fitted text matches where QLabel would draw. For example,
  // with an "x" 8 pixels wide and no margin, a framed panel indents by 4.
  if (indent < 0) indent = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin() : 0;
  indent = std::max(indent, 0);
  return contentsRect().adjusted(margin() + indent, margin(), -margin() - indent, -margin());
}

QString StatusPanel::FittedText() const { return Fitted(fontMetrics(), text(), TextRect().width()); }

// The width a panel needs to show text uncut. It is the text's advance plus everything around the
// text rectangle, plus one pixel. With the panel 200 wide and its text rectangle 190 wide, a
// 100-pixel text needs 111.
int StatusPanel::WidthFor(const QString& text) const {
  if (text.isEmpty()) return 0;
  // The frame, the margins and the indent, whatever the width.
  const int around = width() - TextRect().width();
  // The extra pixel keeps a text that fits exactly from being cut by rounding.
  return fontMetrics().horizontalAdvance(text) + around + 1;
}

QSize StatusPanel::sizeHint() const {
  const int frame = 2 * (frameWidth() + margin());
  // Ten average characters wide and one line high, plus the frame and margin on both sides. Long
  // texts therefore do not widen a layout; they are cut instead.
  return {fontMetrics().averageCharWidth() * 10 + frame, fontMetrics().height() + frame};
}

// Using the same size keeps layouts from shrinking the panel below one line.
QSize StatusPanel::minimumSizeHint() const { return sizeHint(); }

void StatusPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const int align = QStyle::visualAlignment(layoutDirection(), alignment());
  // Draws the fitted text in the same rectangle that TextRect and WidthFor assume, in place of
  // QLabel's own painting.
  style()->drawItemText(&painter, TextRect(), align | Qt::TextSingleLine, palette(), isEnabled(), FittedText(),
                        foregroundRole());
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // A new width can cut or uncut the text, so the tooltip is checked again.
  ShowTip();
}

void StatusPanel::ShowTip() { TipWhenCut(this, text(), FittedText()); }

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  // Every new or cleared message rechecks the tooltip.
  connect(this, &QStatusBar::messageChanged, this, [this] { ShowTip(); });
}

QRect StatusLine::MessageRect() const {
  // Where QStatusBar puts its message.
  return {6, 0, std::max(0, width() - 18), height()};
}

QString StatusLine::FittedMessage() const { return Fitted(fontMetrics(), currentMessage(), MessageRect().width()); }

void StatusLine::paintEvent(QPaintEvent* event) {
  // With no message, QStatusBar paints itself as usual, including its permanent widgets.
  if (currentMessage().isEmpty()) {
    QStatusBar::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
  painter.setPen(palette().windowText().color());
  painter.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, FittedMessage());
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  ShowTip();
}

void StatusLine::ShowTip() { TipWhenCut(this, currentMessage(), FittedMessage()); }

QStatusBar* NewStatusLine(QWidget* parent) {
  auto* status = new StatusLine(parent);
  status->setObjectName("StatusBar1");
  return status;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  if (!hint.isEmpty()) button->setToolTip(hint);
  // The button does not become the default when it has focus, so Enter keeps going to the dialog's
  // default button.
  button->setAutoDefault(false);
  return button;
}

QHBoxLayout* OkCancelRow(QWidget* parent, const char* ok_name, const char* cancel_name, std::function<void()> ok,
                         std::function<void()> cancel) {
  // OK is the default button, and the stretch pushes both buttons to the right. The slots are
  // connected with parent as context, so they are dropped along with the parent.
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
  // Text that Windows-1252 can hold goes to typed. Anything else is replaced by shown(), and the
  // cursor moves back by the change in length. For example, if the shown text has 3 characters and
  // the edit left 4 with the cursor at 2, the cursor returns to 1, clamped to the text, and
  // refused() is called.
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
  // Returning when the text is unchanged keeps the user's cursor and selection.
  if (edit->text() == text) return;
  const int at = edit->cursorPosition();
  edit->setText(text);
  // A valid corrected index selects that one character; otherwise the old cursor position is kept,
  // cut back to the new length.
  if (corrected >= 0 && corrected < text.size()) edit->setSelection(corrected, 1);
  else edit->setCursorPosition(std::min(at, static_cast<int>(text.size())));
}

void StackOverStatusLine(QWidget* window, QBoxLayout* body, QWidget* status, int margin) {
  auto* whole = new QVBoxLayout(window);
  // There is no bottom margin, so the status line sits at the window's lower edge, and the body
  // takes all extra height.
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

void ShowFolderLine(QTreeView* tree, const QModelIndex& folder) {
  if (!folder.isValid()) return;
  // Every ancestor is expanded first, so the folder's row exists and can be scrolled to the
  // centre.
  for (QModelIndex up = folder.parent(); up.isValid(); up = up.parent()) tree->expand(up);
  tree->expand(folder);
  tree->scrollTo(folder, QAbstractItemView::PositionAtCenter);
  QScrollBar* across = tree->horizontalScrollBar();
  const int icon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
  // The end of the folder's name in scrolled content coordinates: the row's left edge plus the
  // current scroll, the icon, the name, and half an icon to spare. With left 40, scroll 0, icon 16
  // and a 200-pixel name, that is 264. A 150-pixel viewport then scrolls to 114.
  const int name_end = tree->visualRect(folder).left() + across->value() + icon +
                       tree->fontMetrics().horizontalAdvance(folder.data().toString()) + icon / 2;
  across->setValue(std::max(0, name_end - tree->viewport()->width()));
}

namespace {

// Finds file types by extension only, so the files' contents are never read to name or pick icons.
class NameOnlyProvider : public QAbstractFileIconProvider {
 public:
  // The desktop's icon, or (with no icon theme) one of the program's own:
  // never an empty one, which a file dialog's side bar would scale.
  QIcon icon(IconType type) const override {
    const QIcon themed = QAbstractFileIconProvider::icon(type);
    // Asks for the program's own icon with true for any kind other than a plain file.
    return themed.isNull() ? FileIcon(type != File) : themed;
  }
  QIcon icon(const QFileInfo& info) const override {
    if (info.isDir()) return icon(Folder);
    const QIcon themed = QIcon::fromTheme(TypeByName(info).iconName());
    return themed.isNull() ? icon(File) : themed;
  }
  QString type(const QFileInfo& info) const override {
    return info.isDir() ? QAbstractFileIconProvider::type(info) : TypeByName(info).comment();
  }

 private:
  QMimeType TypeByName(const QFileInfo& info) const {
    return mime_types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  }
  QMimeDatabase mime_types_;  // may be used from the models' reader threads
};

}  // namespace

// One provider shared by every caller for the program's lifetime.
QAbstractFileIconProvider* NameOnlyIconProvider() {
  static NameOnlyProvider provider;
  return &provider;
}

FolderTreeFollower::FolderTreeFollower(QTreeView* tree, QFileSystemModel* model, std::function<void()> show)
    : QObject(tree), show_(std::move(show)) {
  auto follow = [this] { Follow(); };
  connect(model, &QFileSystemModel::directoryLoaded, this, follow);
  connect(model, &QAbstractItemModel::rowsInserted, this, follow);
  connect(model, &QAbstractItemModel::layoutChanged, this, follow);
  for (QObject* part : {static_cast<QObject*>(tree), static_cast<QObject*>(tree->viewport()),
                        static_cast<QObject*>(tree->verticalScrollBar()),
                        static_cast<QObject*>(tree->horizontalScrollBar())})
    part->installEventFilter(this);
}

void FolderTreeFollower::Follow() {
  // Once for a burst of changes, after the tree has taken them in.
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    // Skipped once the user has clicked, scrolled or typed in the tree.
    if (following_) show_();
  });
}

bool FolderTreeFollower::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show: Follow(); break;  // at its size on the screen
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    // After any press, wheel turn or key in the tree, the follower stops moving the view under the
    // user.
    case QEvent::KeyPress: following_ = false; break;
    default: break;
  }
  // The event always continues to the tree; the filter only watches.
  return QObject::eventFilter(watched, event);
}

std::string CrLfText(const QString& shown) {
  std::string text;
  for (const char c : Cp1252Of(shown)) {
    // Converted to Windows-1252 first, then each LF becomes CR LF: "a\nb" gives "a\r\nb".
    if (c == '\n') text += "\r\n";
    else text += c;
  }
  return text;
}

QString ShownText(std::string_view crlf) {
  std::string text;
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays in the text.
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
  // Signals are blocked so that handlers for text changes do not react to text set by the program.
  const QSignalBlocker quiet(memo);
  memo->setPlainText(text);
  const int last = memo->document()->blockCount() - 1;
  QTextBlock block = memo->document()->findBlockByNumber(std::min(line, last));
  cursor = QTextCursor(block);
  // The cursor's line taken out: to the end of the last line.
  const int at = line > last ? block.length() - 1 : std::min(column, block.length() - 1);
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, at);
  memo->setTextCursor(cursor);
}

QFont StoredFont(const FontRec& rec) {
  QFont font;
  if (!rec.Name.empty()) font.setFamily(QStr(rec.Name.view()));
  font.setStyleHint(QFont::TypeWriter);
  // A size of 0 or less becomes 10 points, the size is kept at 1 or more, and FormScale then
  // scales it: a size of 12 at scale 125 gives 15 points.
  font.setPointSizeF(std::max(1, rec.Size > 0 ? rec.Size : 10) * FormScale / 100.0);
  font.setBold(rec.Style & fontstyle::kBold);
  font.setItalic(rec.Style & fontstyle::kItalic);
  return font;
}

}  // namespace medl
