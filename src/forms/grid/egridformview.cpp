/*
 * Builds the Qt window for a grid controller. A table view's model reads the controller's
 * GridDocument and shows row 0 as column headers, column 0 as row headers, and cell (0, 0) painted
 * on the corner button. The controller talks to the window through QtGridFormView. Refresh resets
 * the model and reapplies the widths only when the controller's version has moved, and the
 * refreshing_ flag keeps those width changes from being taken as user drags. Buttons, Escape, the
 * frame's close and header drags all go back to the controller's handlers. Character advances per
 * byte are measured once so that TextWidth matches the grid's font at scale 100.
 */
#include "forms/grid/egridformview.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

#include "base/codepage.h"
#include "base/ulktypes.h"
#include "forms/qt/ecountformview.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qtscreenfit.h"
#include "forms/qt/qttext.h"
#include "forms/qt/qtvorppictures.h"

namespace medl {
namespace {

constexpr int kBackground = 5;  // the window's background picture
// Button size and layout spacing at scale 100; R scales them by the grid scale.
constexpr int kGridButtonWidth = 80;
constexpr int kGridButtonHeight = 27;
constexpr int kSpacing = 6;

// The grid's font at a size in points: the program's font family.
QFont GridFont(int points) {
  QFont font = QApplication::font();
  // At least 1 point, whatever the scaled size.
  font.setPointSize(std::max(points, 1));
  return font;
}

// The text a cell shows: in a heading row, the column's heading.
const std::string& ShownText(const GridDocument& grid, int col, int row) {
  // For a heading row the text comes from row 0, so a marked row 7 shows cell (col, 0).
  return grid.Cell(col, grid.IsHead(row) ? 0 : row);
}

// The grid without its fixed row and column (which the headers show): model
// row r is grid row r + 1, model column c grid column c + 1.
class GridModel : public QAbstractTableModel {
 public:
  // Holds only a reference; the controller owns the window and so outlives this model.
  explicit GridModel(const Tgridform& form, QObject* parent) : QAbstractTableModel(parent), form_(form) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    // The table is flat: a valid parent has no children. One row is taken off for the fixed row.
    return parent.isValid() ? 0 : std::max(form_.Grid().RowCount() - 1, 0);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : std::max(form_.Grid().ColCount() - 1, 0);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Shifts by one to skip the fixed row and column.
    return QStr(ShownText(form_.Grid(), index.column() + 1, index.row() + 1));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Both headers align their text to the top left.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignTop);
    if (role != Qt::DisplayRole) return {};
    // The top header shows row 0. The left header shows column 0 of the row, which in a heading
    // row is cell (0, 0).
    if (orientation == Qt::Horizontal) return QStr(form_.Grid().Cell(section + 1, 0));
    return QStr(ShownText(form_.Grid(), 0, section + 1));
  }
  // The model emits no finer change signals; every change is shown by a full reset.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const Tgridform& form_;
};

// Paints every cell as the grid did: the text 2 pixels right of and below
// the cell's corner, clipped to the cell; a heading row in the fixed cells'
// colour with the column's heading.
class GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(const Tgridform& form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const GridDocument& grid = form_.Grid();
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const bool head = grid.IsHead(row);
    const bool selected = option.state & QStyle::State_Selected;
    QColor back = option.palette.color(QPalette::Base);
    QColor fore = option.palette.color(QPalette::Text);
    // Heading colours take precedence over selection, so a selected heading row is not
    // highlighted.
    if (head) {
      back = option.palette.color(QPalette::Button);
      fore = option.palette.color(QPalette::ButtonText);
    } else if (selected) {
      back = option.palette.color(QPalette::Highlight);
      fore = option.palette.color(QPalette::HighlightedText);
    }
    painter->save();
    painter->fillRect(option.rect, back);
    painter->setPen(fore);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      QStr(ShownText(grid, col, row)));
    painter->restore();
  }

 private:
  const Tgridform& form_;
};

class QtGridWindow : public QDialog {
 public:
  // Qt::Window makes a separate top-level window that is still parented to the owner.
  QtGridWindow(Tgridform& form, QWidget* owner) : QDialog(owner, Qt::Window), form_(form) {
    setObjectName("Tgridform");
    setModal(false);
    auto R = [this](int x) { return ScaledBy(form_.Scale(), x); };
    QFont font = QApplication::font();
    // A point-sized font is scaled by scale / 100, so 10 points at scale 80 become 8. A
    // pixel-sized font goes through R, with at least 1 pixel.
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * form_.Scale() / 100.0);
    else font.setPixelSize(std::max(1, R(font.pixelSize())));
    setFont(font);
    setMinimumSize(R(gridform::kMinWidth), R(gridform::kMinHeight));

    model_ = new GridModel(form_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName("estringgrid");
    grid_->setModel(model_);
    grid_->setItemDelegate(new GridDelegate(form_, grid_));
    // Drawn at the scaled font size, while TextWidth measures at kFontPoints and Put scales the
    // result.
    grid_->setFont(GridFont(form_.FontPoints()));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setWordWrap(false);
    QHeaderView* top = grid_->horizontalHeader();
    top->setObjectName("fixedrow");
    top->setFont(grid_->font());
    top->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum of 1 lets stored widths narrower than Qt's default minimum apply as they are.
    top->setMinimumSectionSize(1);
    top->setHighlightSections(false);
    // The header row is as high as a grid row.
    top->setFixedHeight(form_.RowHeight());
    QHeaderView* left = grid_->verticalHeader();
    left->setObjectName("fixedcol");
    left->setFont(grid_->font());
    // Rows cannot be resized by dragging. The left header's width is set from column 0 in Refresh,
    // so column 0 is never reported as resized.
    left->setSectionResizeMode(QHeaderView::Fixed);
    left->setMinimumSectionSize(1);
    left->setDefaultSectionSize(form_.RowHeight());
    left->setHighlightSections(false);
    QObject::connect(top, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
      // Section 0 is grid column 1. The flag skips the resizes that Refresh's own setColumnWidth
      // calls cause.
      if (!refreshing_) form_.ColumnResized(section + 1, size);
    });
    // The corner is cell (0, 0): the first column's heading.
    corner_ = grid_->findChild<QAbstractButton*>();
    // If no corner button is found, the corner keeps its default look.
    if (corner_) corner_->installEventFilter(this);

    auto button = [&](const char* name, const char* caption, const char* hint, void (Tgridform::*click)()) {
      auto* b = new QPushButton(QString::fromUtf8(caption), this);
      b->setObjectName(name);
      if (hint) b->setToolTip(QString::fromUtf8(hint));
      // Off for every export button, so Enter goes to the default button "stäng".
      b->setAutoDefault(false);
      b->setMinimumSize(R(kGridButtonWidth), R(kGridButtonHeight));
      // Each button calls its controller handler through the member pointer.
      QObject::connect(b, &QPushButton::clicked, this, [this, click] { (form_.*click)(); });
      return b;
    };
    auto* group = new QGroupBox(QString::fromUtf8("export"), this);
    group->setObjectName("GroupBox1");
    auto* exports = new QHBoxLayout(group);
    exports->setSpacing(R(kSpacing));
    QPushButton* print = button("printBtn", "skriv", "utskrift med windows utskriftsrutiner", &Tgridform::PrintClick);
    QPushButton* htm = button("bnHtm", "htm", "exportera till htm-fil för publicering på weben", &Tgridform::HtmClick);
    QPushButton* xml = button("bnXml", "xml/xslt",
                              "exportera till xml/xsl filer för publicering på weben och/eller för att hantera i xml "
                              "applikationer",
                              &Tgridform::XmlClick);
    QPushButton* pdf =
        button("bnPdf", "pdf", "exportera till acrobat reader pdf filer för publicering på weben", &Tgridform::PdfClick);
    QPushButton* jpg = button("bnJpg", "jpg", nullptr, &Tgridform::JpgClick);
    for (QPushButton* b : {print, htm, xml, pdf, jpg}) exports->addWidget(b);
    close_ = button("BitBtn1", "stäng", nullptr, &Tgridform::CloseClick);
    close_->setDefault(true);
    close_->setAutoDefault(true);

    status_bar_ = NewStatusLine(this);
    status_ = new StatusPanel(status_bar_);
    status_->setObjectName("status");
    status_bar_->addWidget(status_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(group);
    bottom->addStretch(1);
    bottom->addWidget(close_, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    // No bottom margin, so the status bar sits on the window's edge.
    layout->setContentsMargins(R(kSpacing), R(kSpacing), R(kSpacing), 0);
    layout->setSpacing(R(kSpacing));
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
    layout->addWidget(status_bar_);

    setTabOrder(grid_, print);
    setTabOrder(print, htm);
    setTabOrder(htm, xml);
    setTabOrder(xml, pdf);
    setTabOrder(pdf, jpg);
    setTabOrder(jpg, close_);
    // The first Refresh always applies the model and widths, because shown_version_ starts at a
    // value the version does not reach.
    Refresh();
  }

  void Refresh() {
    refreshing_ = true;
    setWindowTitle(QStr(form_.Caption()));
    status_->Show(QStr(form_.StatusText()));
    // The title and status are set on every call; the model reset and widths only when the cells,
    // dimensions or widths changed.
    if (shown_version_ != form_.Version()) {
      shown_version_ = form_.Version();
      model_->Reset();
      const GridDocument& grid = form_.Grid();
      grid_->verticalHeader()->setFixedWidth(grid.ColWidth(0));
      // View column c - 1 is grid column c.
      for (int c = 1; c < grid.ColCount(); ++c) grid_->setColumnWidth(c - 1, grid.ColWidth(c));
    }
    refreshing_ = false;
  }

  // Shows the window in front, sized to its grid as far as the screen
  // allows the first time.
  void ShowInFront() {
    // Placed only before the first show; later shows keep the size and position the user chose.
    if (!placed_) {
      placed_ = true;
      Place();
    }
    show();
    raise();
    activateWindow();
    grid_->setFocus();
  }

 protected:
  // Escape hides the window through the controller instead of closing the dialog itself.
  void reject() override { form_.CloseClick(); }
  void closeEvent(QCloseEvent* event) override {
    form_.WindowClosed();
    QDialog::closeEvent(event);
  }
  // The background picture, drawn once at the window's designed size and
  // stretched over the window.
  void paintEvent(QPaintEvent*) override {
    // Loaded once for all grid windows at the designed size. The scaled copy is remade only when
    // the window's size changes.
    static const QPixmap picture = BackgroundPicture(kBackground, QSize(gridform::kMinWidth, gridform::kMinHeight));
    if (background_.size() != size()) background_ = picture.scaled(size());
    QPainter(this).drawPixmap(0, 0, background_);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == corner_ && event->type() == QEvent::Paint) {
      QPainter painter(corner_);
      QStyleOptionHeader option;
      option.initFrom(corner_);
      option.rect = corner_->rect();
      option.text = QStr(form_.Grid().Cell(0, 0));
      option.textAlignment = Qt::AlignLeft | Qt::AlignTop;
      option.position = QStyleOptionHeader::OnlyOneSection;
      painter.setFont(grid_->font());
      corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
      // Returning true skips the button's own painting, so the header-style drawing with cell (0,
      // 0) is what shows.
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  // As wide as the grid up to nine tenths of the room its screen has, as
  // high as designed; shown, it opens over its owner and keeps to the
  // screen with its frame (qtscreenfit).
  void Place() {
    const GridDocument& grid = form_.Grid();
    // Room beyond the columns: both sides of the table's frame, the scaled layout margins and a
    // vertical scroll bar.
    const int frame = 2 * grid_->frameWidth() + ScaledBy(form_.Scale(), 2 * kSpacing) +
                      grid_->verticalScrollBar()->sizeHint().width();
    const QSize room = RoomOnStartScreen(*this);
    // WidthOfCols includes column 0, the left header's width. The upper bound is raised to
    // minimumWidth so the clamp's limits never cross. With 1500 pixels of columns on a screen 1600
    // wide, the window gets 1440.
    const int width = std::clamp(grid.WidthOfCols(grid.ColCount()) + frame, minimumWidth(),
                                 std::max(minimumWidth(), room.width() * 9 / 10));
    resize(width, std::max(minimumHeight(), sizeHint().height()));
  }

  Tgridform& form_;
  GridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QAbstractButton* corner_ = nullptr;
  QPushButton* close_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  StatusPanel* status_ = nullptr;
  QPixmap background_;  // the picture at the window's size
  std::uint64_t shown_version_ = ~std::uint64_t{0};
  bool refreshing_ = false;
  bool placed_ = false;
};

// The controller's view: the window, which may go with its owner first
// (then every call does nothing).
class QtGridFormView : public GridFormView {
 public:
  // The window is parented to the owner's widget when there is one, or top-level otherwise.
  // QPointer nulls window_ if Qt deletes it first.
  explicit QtGridFormView(Tgridform& form) : window_(new QtGridWindow(form, WidgetOf(form.Owner()))) {
    // The windows of an owner go with it, controllers and all.
    if (QWidget* owner = WidgetOf(form.Owner()))
      QObject::connect(owner, &QObject::destroyed, window_, [handle = form.Owner()] { FreeGridForms(handle); });
    const QFontMetrics metrics(GridFont(gridform::kFontPoints));
    // Measured once at kFontPoints, scale 100, for each of the 256 Windows-1252 bytes mapped to
    // Unicode.
    for (int b = 0; b < 256; ++b) advance_[b] = metrics.horizontalAdvance(QChar(Cp1252ToUnicode(static_cast<std::uint8_t>(b))));
  }
  // Deletes the window if it still exists; a null QPointer makes this a delete of null.
  ~QtGridFormView() override { delete window_.data(); }
  void Refresh() override {
    if (window_) window_->Refresh();
  }
  void ShowWindow() override {
    if (window_) window_->ShowInFront();
  }
  void HideWindow() override {
    if (window_) window_->hide();
  }
  WindowHandle Handle() override { return HandleOf(window_.data()); }
  // As the grid measured its texts: the sum of the characters' advances,
  // without kerning.
  int TextWidth(std::string_view text) override {
    int width = 0;
    // The byte is indexed as unsigned, so characters above 127 hit entries 128 to 255 instead of a
    // negative index.
    for (char c : text) width += advance_[static_cast<std::uint8_t>(c)];
    return width;
  }

 private:
  QPointer<QtGridWindow> window_;
  std::array<int, 256> advance_{};
};

}  // namespace

std::unique_ptr<GridFormView> MakeQtGridView(Tgridform& form) { return std::make_unique<QtGridFormView>(form); }

}  // namespace medl
