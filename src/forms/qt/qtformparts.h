// Parts that the Qt windows of the forms share: lists and grids on the
// tooltip colour, the one-panel status line "StatusBar1" and the panels of
// status bars and message lines, buttons with their hints, and the row of
// OK (the default button) and "Avbryt".
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QString>

#include <functional>
#include <initializer_list>
#include <string>

#include "base/codepage.h"
#include "base/prsetup.h"

class QAbstractFileIconProvider;
class QBoxLayout;
class QFileSystemModel;
class QModelIndex;
class QPlainTextEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeView;
class QWidget;

namespace medl {

// The widget's base and text in the tooltip colours.
void UseTooltipColours(QWidget* widget);

// ---- Status texts never widen a window ----
// A text longer than the room it has is cut with an ellipsis and stands
// whole in the tooltip; a text that fits leaves the tooltip empty (the hint
// of the control below shows). The controllers' texts stay as they are.

// One panel of a status bar or message line: a single line whose size does
// not follow its text. text() is the whole text; Show puts a text in.
class StatusPanel : public QLabel {
 public:
  explicit StatusPanel(QWidget* parent);
  void Show(const QString& text);
  // The text as the panel shows it at its present width.
  QString FittedText() const;
  // The width at which the text would stand whole (0 for no text).
  int WidthFor(const QString& text) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect TextRect() const;
  void ShowTip();
};

// The status line of a window: one panel, no size grip; a message it shows
// (showMessage) follows the rule above.
class StatusLine : public QStatusBar {
 public:
  explicit StatusLine(QWidget* parent);
  // The message as the line shows it at its present width.
  QString FittedMessage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect MessageRect() const;
  void ShowTip();
};

// A StatusLine named "StatusBar1".
QStatusBar* NewStatusLine(QWidget* parent);
// A button that is not a default button on its own; its object name is
// the component's name.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = QString());
// OK (object name ok_name, the default button) and "Avbryt" (cancel_name)
// at the right of a row.
QHBoxLayout* OkCancelRow(QWidget* parent, const char* ok_name, const char* cancel_name, std::function<void()> ok,
                         std::function<void()> cancel);
// The usual frame of a window: its body over the status line, with margins
// of `margin` pixels (none at the bottom).
void StackOverStatusLine(QWidget* window, QBoxLayout* body, QWidget* status, int margin);
// A list window: the list beside a column of buttons (`top` from the top,
// `bottom` at the foot) over the status line; Tab goes from the list through
// the top buttons to the bottom one.
void ListBesideButtons(QWidget* window, QWidget* list, std::initializer_list<QPushButton*> top, QPushButton* bottom,
                       QWidget* status, int margin);

// ---- Folder trees over a QFileSystemModel ----

// The icons and type names of files and folders by their names alone, for
// every folder tree and file dialog: Qt's own provider reads a file's first
// bytes to find its type, and a pipe, a device or a file of /proc may never
// answer, which would hang the window. One provider serves all (the models
// do not own it).
QAbstractFileIconProvider* NameOnlyIconProvider();

// Puts the folder's line in view, its name too: every folder above it and
// the folder itself expanded. The names begin at the left edge unless the
// folder's own would then stand past the right one.
void ShowFolderLine(QTreeView* tree, const QModelIndex& folder);

// The model reads the file system in the background, so a tree put on a
// folder loses it again as the folders above it arrive and are sorted. The
// follower calls `show` when the tree shows and each time the model has
// read or sorted more, until the user takes the tree in hand (a click or
// the wheel in it, a key); Resume follows again, for a new folder to show.
class FolderTreeFollower : public QObject {
 public:
  FolderTreeFollower(QTreeView* tree, QFileSystemModel* model, std::function<void()> show);
  void Resume() { following_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow();

  std::function<void()> show_;
  bool following_ = true;
  bool pending_ = false;
};

// ---- Memos: the controllers keep CR LF between lines, the widgets "\n" ----

// The text of a memo's widget with CR LF between lines (Windows-1252).
std::string CrLfText(const QString& shown);
// What a memo's widget shows for a text with CR LF between lines.
QString ShownText(std::string_view crlf);
// Shows text in the memo unless it shows it already (a controller may have
// cut what was typed), the cursor kept where it was as far as the text
// reaches; no change signal is sent.
void ShowMemoText(QPlainTextEdit* memo, const QString& text);

// A stored font at the form scale, for the controls that show a text in the
// font it prints in (a fixed-pitch family when the name is empty).
QFont StoredFont(const FontRec& rec);
// What the user types into a line edit goes to `typed` (Windows-1252) when
// Windows-1252 holds every character; otherwise the edit takes back the
// form's text (`shown`) and `refused` is told, so nothing is stored as "?".
void ForwardTyping(QLineEdit* edit, std::function<std::string()> shown, std::function<void(const std::string&)> typed,
                   std::function<void()> refused);
// Shows the form's text in the edit when it differs, the cursor kept where
// it was as far as the text reaches; or, when the form corrected what was
// typed, with the corrected character (at `corrected`, from 0) selected, so
// that the next key replaces it.
void ShowText(QLineEdit* edit, const std::string& cp1252, int corrected = -1);

// Shows the lines of a list form (Count, Line, Selected) in the list widget.
template <class Form>
void ShowLines(QListWidget* list, const Form& form) {
  while (list->count() > form.Count()) delete list->takeItem(list->count() - 1);
  for (int i = 0; i < form.Count(); ++i) {
    const QString text = QString::fromStdString(Cp1252ToUtf8(form.Line(i)));
    if (i >= list->count()) list->addItem(text);
    else if (list->item(i)->text() != text) list->item(i)->setText(text);
    list->item(i)->setSelected(form.Selected(i));
  }
}

// Hands the user's selection in the list to form.SetSelected, except while
// `quiet` is set (the view is showing the form's own selection).
template <class Form>
void ForwardSelection(QListWidget* list, Form& form, const bool& quiet) {
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list, &form, &quiet] {
    if (quiet) return;
    for (int i = 0; i < list->count(); ++i) form.SetSelected(i, list->item(i)->isSelected());
  });
}

}  // namespace medl
