/*
 * Builds the Qt window of the sort dialog and passes each user action to the TsorterDlg form,
 * which holds the rows and the focus. The constructor makes a grid of ten rows and two columns: a
 * selectable key cell, and a combo box holding the three value texts, one per row. It adds the up
 * and down buttons and OK/Cancel. Combo activations, current-cell changes and button clicks call
 * the form. Refresh writes the form's rows and focus back into the grid with refreshing_ set, so
 * the grid's own signals do not feed back into the form. Row dragging goes through an event filter
 * on the grid's viewport.
 */
#include "windows/gusorterformview.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>

#include <algorithm>

#include "base/codepage.h"
#include "forms/qt/qtformparts.h"

namespace medl {

QtSorterDlg::QtSorterDlg(TsorterDlg& form) : form_(form) {
  setObjectName("sorterDlg");
  setWindowTitle("sorteringsordn");

  auto* frame = new QGroupBox("sorteringsordning", this);
  frame->setObjectName("GroupBox1");
  grid_ = new QTableWidget(kSortFields, 2, frame);
  grid_->setObjectName("ValueListEditor1");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setToolTip(QStr(W("dra med musen eller flytta med pilknapparna för att välja vilket fält som ska ha "
                           "prioritet vid sortering, välj sorteringsordning upp eller ner  i höger kolumn")));
  UseTooltipColours(grid_);
  const int row_height = grid_->fontMetrics().height() + Scaled(8);
  grid_->verticalHeader()->setDefaultSectionSize(row_height);
  for (int r = 0; r < kSortFields; ++r) {
    auto* key = new QTableWidgetItem;
    key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid_->setItem(r, 0, key);
    auto* value = new QComboBox(grid_);
    for (const std::string& text : SortValueTexts()) value->addItem(QStr(text));
    value->setMaxVisibleItems(3);
    // The lambda captures the row position r, not a field. After a move, the value goes to
    // whichever field Refresh has since put in row r.
    connect(value, &QComboBox::activated, this, [this, r](int v) {
      if (!refreshing_) form_.SetValue(r, v);
    });
    grid_->setCellWidget(r, 1, value);
  }
  // Nothing cut off: the columns take at least their design widths.
  int key_width = Scaled(sorterform::kKeyColumnWidth);
  // The key column takes the design width or the widest field name plus 16 scaled pixels,
  // whichever is larger.
  for (int f = 1; f <= kSortFields; ++f)
    key_width = std::max(key_width, grid_->fontMetrics().horizontalAdvance(QStr(SortFieldName(f))) + Scaled(16));
  int value_width = Scaled(sorterform::kValueColumnWidth);
  // All ten combos hold the same three texts, so the size hint of the first one serves for the
  // whole column.
  if (auto* combo = qobject_cast<QComboBox*>(grid_->cellWidget(0, 1)))
    value_width = std::max(value_width, combo->sizeHint().width());
  grid_->setColumnWidth(0, key_width);
  grid_->setColumnWidth(1, value_width);
  // Twice the frame width plus 2 keeps all ten rows and both columns in view, since both scroll
  // bars are switched off below.
  grid_->setMinimumSize(key_width + value_width + grid_->frameWidth() * 2 + 2,
                        row_height * kSortFields + grid_->frameWidth() * 2 + 2);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->viewport()->installEventFilter(this);
  // currentCellChanged passes the new row first; the lambda takes only that argument.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!refreshing_) form_.SetFocusedRow(row);
  });

  QPushButton* up = NewButton(frame, "btnup", QString::fromUtf8("\u25B2"));
  QPushButton* down = NewButton(frame, "btndn", QString::fromUtf8("\u25BC"));
  for (QPushButton* b : {up, down}) {
    b->setFixedWidth(Scaled(32));
    // btnupdnClick tells the two buttons apart by objectName, so the names "btnup" and "btndn"
    // given above must stay as they are.
    connect(b, &QPushButton::clicked, this, [this, b] { form_.btnupdnClick(b->objectName().toStdString()); });
  }
  auto* arrows = new QVBoxLayout;
  arrows->addStretch(1);
  arrows->addWidget(up);
  arrows->addWidget(down);
  arrows->addStretch(1);
  auto* inside = new QHBoxLayout(frame);
  inside->addWidget(grid_, 1);
  inside->addLayout(arrows);

  auto* whole = new QVBoxLayout;
  whole->addWidget(frame, 1);
  whole->addLayout(OkCancelRow(this, "BitBtn1", "BitBtn2", [this] { form_.BitBtn1Click(); },
                               [this] { form_.BitBtn2Click(); }));
  StackOverStatusLine(this, whole, NewStatusLine(this), Scaled(8));
  // OK and Cancel are found by the names passed to OkCancelRow just above, so the tab order can
  // run grid, up, down, OK, Cancel.
  auto* ok = findChild<QPushButton*>("BitBtn1");
  auto* cancel = findChild<QPushButton*>("BitBtn2");
  setTabOrder(grid_, up);
  setTabOrder(up, down);
  setTabOrder(down, ok);
  setTabOrder(ok, cancel);
  grid_->setFocus();
}

// refreshing_ stays set for the whole pass, including the setCurrentCell at its end, so that no
// change made here calls SetValue or SetFocusedRow back. Each combo is also blocked by its own
// QSignalBlocker.
void QtSorterDlg::Refresh() {
  refreshing_ = true;
  const auto& values = SortValueTexts();
  for (int r = 0; r < kSortFields; ++r) {
    const TsorterDlg::Row& row = form_.Rows()[static_cast<std::size_t>(r)];
    grid_->item(r, 0)->setText(QStr(row.key));
    if (auto* combo = qobject_cast<QComboBox*>(grid_->cellWidget(r, 1))) {
      const QSignalBlocker quiet(combo);
      const auto at = std::find(values.begin(), values.end(), row.value);
      // A row value that is not one of the three texts shows as item 0, "-- ingen sortering".
      combo->setCurrentIndex(at == values.end() ? 0 : static_cast<int>(at - values.begin()));
    }
  }
  grid_->setCurrentCell(form_.FocusedRow(), 0);
  refreshing_ = false;
}

bool QtSorterDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      // Only a left press in the key column starts a move. A press in the value column leaves
      // pressed_row_ at -1, so its release is ignored.
      if (mouse->button() == Qt::LeftButton && grid_->columnAt(at.x()) == 0) {
        pressed_row_ = grid_->rowAt(at.y());
        form_.KeyMouseDown();
      }
    } else if (event->type() == QEvent::MouseButtonRelease && pressed_row_ >= 0) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const int row = grid_->rowAt(mouse->position().toPoint().y());
      form_.KeyMouseUp();
      // A release outside any row, or on the pressed row itself, only ends the hand cursor. A
      // release on row 7 after a press on row 2 moves row 2 to 7.
      if (row >= 0 && row != pressed_row_) form_.MoveRow(pressed_row_, row);
      pressed_row_ = -1;
    }
  }
  // The event is always passed on, so the grid still selects the pressed cell as usual.
  return QtModalDialog<SorterView>::eventFilter(watched, event);
}

// Escape and the window's close button go through Cancel, so SortOrdn is put back as it was at
// creation.
void QtSorterDlg::reject() { form_.BitBtn2Click(); }

}  // namespace medl
