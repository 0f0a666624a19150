#include "windows/guanmgridview.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <vector>

#include "base/esmall.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qtscreenfit.h"

namespace medl {

namespace {

constexpr int kPanelWidth = 50;
constexpr int kVisibleRows = 20;

QColor LookColour(CellLook look, const QPalette& palette) {
  switch (look) {
    case CellLook::kPlus: return QColor(0, 255, 0);    // lime
    case CellLook::kMinus: return QColor(255, 0, 0);   // red
    case CellLook::kTooltip: return palette.color(QPalette::ToolTipBase);
    case CellLook::kPlain: break;
  }
  return {};
}

// The editor of a cell: a line edit with the cell's input mask, opened with
// the text the grid gives and closed into the grid once: by Enter, Tab, a
// click elsewhere or the focus leaving. An editor the user typed nothing
// into hands back the text it opened with, which changes nothing.
class AnmGridDelegate : public QStyledItemDelegate {
 public:
  AnmGridDelegate(TAnmGrid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

  bool eventFilter(QObject* object, QEvent* event) override {
    // Enter ends the edit at once. Qt's own delegate commits it later, from
    // the event queue: a key or a click that came quickly behind Enter has
    // closed the editor by then (Escape without its text), and the late
    // commit goes to an editor the table no longer has.
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (editor->hasAcceptableInput()) {
          emit commitData(editor);
          emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        }
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const std::string mask = grid_.EditMask(index.column() + 1, index.row() + 1);
    if (!mask.empty()) edit->setInputMask(QStr(mask));
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // Once: what is typed stays while the grid shows changes elsewhere. The
    // editor keeps the text it opened with.
    if (editor->property("opened").isValid()) return;
    const std::string text = grid_.EditorOpened(index.column() + 1, index.row() + 1);
    editor->setProperty("opened", QByteArray::fromStdString(text));
    static_cast<QLineEdit*>(editor)->setText(QStr(text));
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    // An input mask shows the grid's text its own way ("000" as "000:"):
    // only what the user typed counts.
    auto* edit = static_cast<QLineEdit*>(editor);
    const std::string text =
        edit->isModified() ? Cp1252Of(edit->text()) : edit->property("opened").toByteArray().toStdString();
    grid_.EditorClosed(index.column() + 1, index.row() + 1, text);
  }

 private:
  TAnmGrid& grid_;
};

// Column widths within room: as wide as wanted when they all fit; else
// each gives up the same share of what it has beyond its least width (that
// of its caption), so that the columns fill the room; never below the
// least width, where the room does not hold even those.
std::vector<int> WidthsWithin(const std::vector<int>& wanted, const std::vector<int>& least, int room) {
  long long all = 0;
  long long floor = 0;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    all += wanted[i];
    floor += std::min(wanted[i], least[i]);
  }
  if (all <= room) return wanted;
  const long long give = std::max(0LL, room - floor);
  const long long spare = all - floor;
  std::vector<int> widths(wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const int low = std::min(wanted[i], least[i]);
    widths[i] = low + static_cast<int>(static_cast<long long>(wanted[i] - low) * give / spare);
  }
  return widths;
}

}  // namespace

// ---- The model ----------------------------------------------------------------------------

int AnmGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.RowCount() - 1; }

int AnmGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount() - 1;
}

QVariant AnmGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column() + 1;
  const int row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole: return QStr(grid_.Cell(col, row));
    case Qt::BackgroundRole: {
      const QColor colour = LookColour(grid_.Look(col, row), QApplication::palette());
      return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole:
      if (grid_.Look(col, row) == CellLook::kTooltip) return QApplication::palette().color(QPalette::ToolTipText);
      return {};
    case Qt::ToolTipRole: {
      const std::string hint = grid_.RowHint(row);
      return hint.empty() ? QVariant() : QVariant(QStr(hint));
    }
    default: return {};
  }
}

QVariant AnmGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::DisplayRole) {
    if (orientation == Qt::Horizontal) return QStr(grid_.Caption(section + 1));
    return QStr(IntStr(section + 1, 3));
  }
  if (role == Qt::ToolTipRole && orientation == Qt::Vertical) {
    const std::string hint = grid_.RowHint(section + 1);
    return hint.empty() ? QVariant() : QVariant(QStr(hint));
  }
  return {};
}

Qt::ItemFlags AnmGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const int col = index.column() + 1;
  const int row = index.row() + 1;
  Qt::ItemFlags f = Qt::ItemIsEnabled;
  if (grid_.Selectable(col, row)) f |= Qt::ItemIsSelectable;
  if (grid_.Editable(col, row)) f |= Qt::ItemIsEditable;
  return f;
}

void AnmGridModel::ShowAll() {
  if (rowCount() == 0 || columnCount() == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

// ---- The table --------------------------------------------------------------------------

AnmGridTable::AnmGridTable(TAnmGrid& grid, QWidget* parent) : QTableView(parent), grid_(grid) {}

void AnmGridTable::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && state() != EditingState) {
    // Enter opens the editor (it closes it inside the editor).
    if (currentIndex().isValid() && (model()->flags(currentIndex()) & Qt::ItemIsEditable)) edit(currentIndex());
    event->accept();
    return;
  }
  const bool editable = currentIndex().isValid() && (model()->flags(currentIndex()) & Qt::ItemIsEditable);
  if (event->key() == Qt::Key_Space && state() != EditingState && !editable) {
    // Space belongs to the cell (the badge changes when it is released),
    // not to a search that would move to the next row.
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void AnmGridTable::keyReleaseEvent(QKeyEvent* event) {
  if (state() != EditingState && !event->isAutoRepeat()) {
    if (event->key() == Qt::Key_Space) grid_.KeyUp(vk::kSpace);
    else if (event->key() == Qt::Key_Delete) grid_.KeyUp(vk::kDelete);
  }
  QTableView::keyReleaseEvent(event);
}

// ---- The window -------------------------------------------------------------------------

QtAnmGridDialog::QtAnmGridDialog(TAnmGrid& grid, const char* name, std::string_view caption, std::string_view hint)
    : grid_(grid) {
  setObjectName(name);
  setWindowTitle(QStr(caption));
  setToolTip(QStr(hint));

  model_ = new AnmGridModel(grid_, this);
  table_ = new AnmGridTable(grid_, this);
  table_->setObjectName("StringGrid1");
  table_->setModel(model_);
  table_->setItemDelegate(new AnmGridDelegate(grid_, table_));
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::DoubleClicked);
  table_->horizontalHeader()->setSectionsMovable(true);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SizeColumns();

  ok_ = NewButton(this, "BitBtn1", "OK");
  QPushButton* cancel = NewButton(this, "BitBtn2", "Cancel");
  buttons_ = new QHBoxLayout;
  buttons_->addStretch(1);
  buttons_->addWidget(ok_);
  buttons_->addWidget(cancel);

  auto* status = NewStatusLine(this);
  for (int i = 0; i < TAnmGrid::kPanels; ++i) {
    auto* panel = new StatusPanel(status);
    panel->setObjectName(QString("Panel%1").arg(i));
    if (i + 1 < TAnmGrid::kPanels) panel->setFixedWidth(Scaled(kPanelWidth));
    status->addWidget(panel, i + 1 < TAnmGrid::kPanels ? 0 : 1);
    panels_[static_cast<std::size_t>(i)] = panel;
  }

  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(Scaled(6), Scaled(6), Scaled(6), 0);
  whole->addWidget(table_, 1);
  whole->addLayout(buttons_);
  whole->addWidget(status);

  connect(ok_, &QPushButton::clicked, this, [this] { grid_.BitBtn1Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { grid_.BitBtn2Click(); });
  connect(table_->horizontalHeader(), &QHeaderView::sectionMoved, this,
          [this](int, int from, int to) { ColumnDragged(from, to); });
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!refreshing_ && current.isValid()) grid_.CellChosen(current.column() + 1, current.row() + 1);
          });

  // As wide as the columns, about twenty rows high, within the room its
  // screen has beside the window's frame.
  int width = table_->verticalHeader()->sizeHint().width() + 2 * table_->frameWidth() +
              table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_) + Scaled(20);
  for (int c = 0; c < model_->columnCount(); ++c) width += table_->columnWidth(c);
  const int height = table_->horizontalHeader()->sizeHint().height() +
                     kVisibleRows * table_->verticalHeader()->defaultSectionSize() + Scaled(80);
  resize(QSize(width, height).boundedTo(RoomOnStartScreen(*this)));
  table_->viewport()->installEventFilter(this);
}

bool QtAnmGridDialog::eventFilter(QObject* watched, QEvent* event) {
  // The grid's width is known once the window is laid out and fitted to
  // its screen (again when the window manager has framed it): columns that
  // would not all show there share it.
  if (watched == table_->viewport() && event->type() == QEvent::Resize) {
    const int room = table_->viewport()->width();
    if (room != columns_room_ && (columns_room_ > 0 || WantedColumnsWidth() > room)) {
      columns_room_ = WantedColumnsWidth() > room ? room : 0;
      SizeColumns();
    }
  }
  return QtModalDialog<AnmGridView>::eventFilter(watched, event);
}

std::vector<int> QtAnmGridDialog::WantedWidths() const {
  // No narrower than the header lets a column be.
  const QFontMetrics metrics(table_->font());
  const int narrowest = table_->horizontalHeader()->minimumSectionSize();
  std::vector<int> widths;
  for (int c = 0; c < model_->columnCount(); ++c)
    widths.push_back(std::max(narrowest, metrics.horizontalAdvance(QString(grid_.WidthChars(c + 1) + 1, 'X'))));
  return widths;
}

int QtAnmGridDialog::WantedColumnsWidth() const {
  const std::vector<int> widths = WantedWidths();
  return std::accumulate(widths.begin(), widths.end(), 0);
}

void QtAnmGridDialog::SizeColumns() {
  const std::vector<int> wanted = WantedWidths();
  std::vector<int> least;
  for (int c = 0; c < model_->columnCount(); ++c) least.push_back(table_->horizontalHeader()->sectionSizeHint(c));
  const std::vector<int> widths = columns_room_ > 0 ? WidthsWithin(wanted, least, columns_room_) : wanted;
  for (int c = 0; c < model_->columnCount(); ++c) table_->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
  const int h = QFontMetrics(table_->font()).height();
  table_->verticalHeader()->setMinimumSectionSize(1);
  table_->verticalHeader()->setDefaultSectionSize(h + h / 2);
}

QPushButton* QtAnmGridDialog::AddButton(const char* name, std::string_view caption, std::string_view hint) {
  QPushButton* button = NewButton(this, name, QStr(caption), QStr(hint));
  buttons_->insertWidget(buttons_->count() - 3, button);
  return button;
}

void QtAnmGridDialog::ColumnDragged(int from_visual, int to_visual) {
  // The grid moves its order; the header goes back to showing columns in
  // their places.
  QHeaderView* header = table_->horizontalHeader();
  {
    const QSignalBlocker quiet(header);
    header->moveSection(to_visual, from_visual);
  }
  grid_.ColumnMoved(from_visual + 1, to_visual + 1);
  SizeColumns();
}

void QtAnmGridDialog::Refresh() {
  refreshing_ = true;
  model_->ShowAll();
  for (int i = 0; i < TAnmGrid::kPanels; ++i) panels_[static_cast<std::size_t>(i)]->Show(QStr(grid_.Panel(i)));
  refreshing_ = false;
  if (grid_.EditorRequests() == editor_requests_) return;
  editor_requests_ = grid_.EditorRequests();
  // Once the window shows and no editor is being closed.
  QTimer::singleShot(0, this, [this] {
    const QModelIndex cell = model_->index(grid_.CurrentRow() - 1, grid_.CurrentCol() - 1);
    table_->scrollTo(model_->index(grid_.TopRow() - 1, cell.column()), QAbstractItemView::PositionAtTop);
    table_->setCurrentIndex(cell);
    table_->setFocus();
    if (model_->flags(cell) & Qt::ItemIsEditable) table_->edit(cell);
  });
}

void QtAnmGridDialog::reject() { grid_.BitBtn2Click(); }

}  // namespace medl
