// Playing a user at the Qt windows of the tests: typing into a widget key by
// key, pressing a key, and opening the editor of a grid's cell (finding a
// named child and acting on a named modal window are in kit/qtapp.h).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/qtapp.h"

namespace medl::test {

inline void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

inline void Key(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// The editor open in the table (the one shown: an editor just closed may
// linger hidden until it is deleted), or nullptr.
inline QLineEdit* OpenEditor(QTableView* table) {
  for (QLineEdit* editor : table->viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) return editor;
  return nullptr;
}

// Opens the editor on a cell of the table (row and column counted from 1,
// as the grids count them) once no other editor is open; the editor, or
// nullptr when none opened.
inline QLineEdit* EditCell(QTableView* table, int row, int col) {
  WaitFor([table] { return OpenEditor(table) == nullptr; });
  const QModelIndex cell = table->model()->index(row - 1, col - 1);
  table->setCurrentIndex(cell);
  table->edit(cell);
  QLineEdit* editor = nullptr;
  WaitFor([&] { return (editor = OpenEditor(table)) != nullptr; });
  return editor;
}

}  // namespace medl::test
