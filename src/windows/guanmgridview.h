// The Qt window of an entry grid (guanmgrid.h): a table "StringGrid1" over
// the grid's cells (row numbers in the fixed column at the left, captions
// in the heading, columns that the mouse moves and sizes), its editors with
// the input mask of their kind, the buttons below it and a status bar of
// five panels. F2, Enter, a double click or typing opens the editor; Enter
// and leaving the cell close it. OK is no default button, so that Enter
// stays with the grid; Escape and closing the window cancel.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <array>
#include <initializer_list>
#include <vector>

#include "forms/qt/qtmodal.h"
#include "windows/guanmgrid.h"

class QHBoxLayout;

namespace medl {

// The grid's cells as a table model: model column c is physical column
// c + 1, model row r is row r + 1.
class AnmGridModel : public QAbstractTableModel {
 public:
  explicit AnmGridModel(TAnmGrid& grid, QObject* parent = nullptr) : QAbstractTableModel(parent), grid_(grid) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Everything may have changed.
  void ShowAll();

 private:
  TAnmGrid& grid_;
};

// The table: Enter opens the editor, released keys go to the grid.
class AnmGridTable : public QTableView {
 public:
  AnmGridTable(TAnmGrid& grid, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  TAnmGrid& grid_;
};

class QtAnmGridDialog : public QtModalDialog<AnmGridView> {
 public:
  void Refresh() override;

  QTableView* Table() const { return table_; }

 protected:
  // name: the window's object name; caption and hint: its title and the
  // hint over its background (Windows-1252). Buttons before OK come from
  // the subclass through AddButton.
  QtAnmGridDialog(TAnmGrid& grid, const char* name, std::string_view caption, std::string_view hint);
  void reject() override;  // Escape and closing the window: Cancel
  // A button left of OK and Cancel.
  QPushButton* AddButton(const char* name, std::string_view caption, std::string_view hint);
  QPushButton* OkButton() const { return ok_; }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Each column as wide as its characters; on a grid too narrow for them
  // all (columns_room_ set), narrower, so that every column shows.
  void SizeColumns();
  std::vector<int> WantedWidths() const;  // by model column
  int WantedColumnsWidth() const;
  void ColumnDragged(int from_visual, int to_visual);

  TAnmGrid& grid_;
  AnmGridModel* model_ = nullptr;
  AnmGridTable* table_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::array<StatusPanel*, TAnmGrid::kPanels> panels_{};
  int editor_requests_ = 0;
  bool refreshing_ = false;
  int columns_room_ = 0;  // the grid's width when the columns share it, else 0
};

}  // namespace medl
