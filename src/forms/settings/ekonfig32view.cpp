/*
 * Qt view of the settings dialog. It builds two pages of controls and forwards every user edit
 * straight into the controller's `report`, `label` and `datornamn` fields, and every click to a
 * controller event. Refresh pushes the whole controller state back into the controls. Each
 * programmatic set is done under a QSignalBlocker, so it never echoes back as an edit. SetupTabBar
 * draws its set-up tabs as a grid of kTabColumns columns. A tab choice is only reported; the
 * highlighted tab changes when Refresh calls SetTabs. Escape is swallowed and closing the window
 * acts as OK, so there is no way to cancel.
 */
#include "forms/settings/ekonfig32view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "base/codepage.h"
#include "base/ulktypes.h"
#include "forms/qt/qttext.h"

namespace medl {

using namespace konfigdlg;

namespace {

// The setup tabs are laid out in rows of five; kTabPad is the inner margin in pixels around each
// caption.
constexpr int kTabColumns = 5;
constexpr int kTabPad = 4;
// The preview size is scaled by FormScaled, for example to 240 × 180 at scale 150.
constexpr int kPreviewWidth = 160;  // at scale 100
constexpr int kPreviewHeight = 120;
// The printer's name and the longer note behind it.
const int kPrinterTextLength =
    kPrinterLength + static_cast<int>(std::max(std::strlen(kNotInstalledNote), std::strlen(kServerSilentNote)));


QString T(const char* utf8) { return QStr(W(utf8)); }

// A picture that answers a click.
class ClickablePicture : public QLabel {
 public:
  ClickablePicture(std::function<void()> clicked, QWidget* parent) : QLabel(parent), clicked_(std::move(clicked)) {}

 protected:
  // Only the left button counts. An empty callback is ignored.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && clicked_) clicked_();
  }

 private:
  std::function<void()> clicked_;
};

QLineEdit* Edit(const char* name, int max_length, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // QLineEdit's maxLength limits both typing and setText, which is why Refresh raises it for a
  // longer stored footer.
  edit->setMaxLength(max_length);
  return edit;
}

QSpinBox* Spin(const char* name, Range range, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(range.min, range.max);
  return spin;
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(T(caption), parent);
  button->setObjectName(name);
  // A button that is not auto-default does not take over Enter when it gets focus, so Enter stays
  // with the default OK button.
  button->setAutoDefault(false);
  return button;
}

void SetText(QLineEdit* edit, const std::string& cp1252) {
  const QString text = QStr(cp1252);
  // Skipping equal text keeps the cursor and selection of an edit the user is typing in, since
  // Refresh runs after every event.
  if (edit->text() == text) return;
  const QSignalBlocker block(edit);
  edit->setText(text);
}

void SetValue(QSpinBox* spin, int value) {
  // setValue would emit valueChanged and write the value straight back into the controller.
  // setValue also clamps to the spin box's range.
  const QSignalBlocker block(spin);
  spin->setValue(value);
}

// A Windows colour value (0x00BBGGRR).
QColor ColourOf(int windows_colour) {
  // Red is the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  return QColor(windows_colour & 0xFF, (windows_colour >> 8) & 0xFF, (windows_colour >> 16) & 0xFF);
}

QPixmap PreviewPixmapOf(const PrintImage& image) {
  if (image.empty()) return {};
  // The QImage wraps the pixel buffer without copying; scaled() makes a new image, so the buffer
  // only has to live for this call. Rows are width × 4 bytes.
  const QImage q(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height, image.width * 4,
                 QImage::Format_ARGB32);
  // Aspect ratio is kept inside the preview box: an 800 × 400 picture becomes 160 × 80 at scale
  // 100.
  return QPixmap::fromImage(q.scaled(FormScaled(kPreviewWidth), FormScaled(kPreviewHeight), Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation));
}

}  // namespace

// ---- SetupTabBar ------------------------------------------------------------------------

SetupTabBar::SetupTabBar(std::function<void(int)> chosen, QWidget* parent)
    : QWidget(parent), chosen_(std::move(chosen)) {
  // Strong focus lets the arrow keys in keyPressEvent move between tabs.
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SetupTabBar::SetTabs(const std::array<QString, kSetupCount>& names, int current) {
  // Only a change of names changes the size hint, so geometry is recomputed only then. A change of
  // current tab needs just a repaint.
  if (names != names_) {
    names_ = names;
    updateGeometry();
  }
  current_ = current;
  update();
}

QString SetupTabBar::TabText(int tab) const {
  return tab >= 1 && tab <= kSetupCount ? names_[static_cast<std::size_t>(tab - 1)] : QString();
}

QString SetupTabBar::TabCaption(int tab) const {
  // The caption is the tab number, a space and the stored name, for example "3 Lager".
  return tab >= 1 && tab <= kSetupCount ? QString("%1 %2").arg(tab).arg(TabText(tab)) : QString();
}

QString SetupTabBar::ShownCaption(int tab) const {
  const QRect text = TabTextRect(tab);
  return fontMetrics().elidedText(TabCaption(tab), Qt::ElideRight, text.width());
}

QRect SetupTabBar::TabTextRect(int tab) const {
  // The first adjust matches the drawn border, one pixel inside. Then the text is padded by 4 left
  // and right and 2 at the top.
  return TabRect(tab).adjusted(0, 0, -1, -1).adjusted(kTabPad, kTabPad / 2, -kTabPad, 0);
}

void SetupTabBar::Choose(int tab) {
  // Numbers outside the tabs (such as arrow moves past an edge) and the current tab are ignored.
  // current_ is not changed here.
  if (tab < 1 || tab > kSetupCount || tab == current_) return;
  if (chosen_) chosen_(tab);
}

int SetupTabBar::TabHeight() const { return fontMetrics().height() + 2 * kTabPad; }

QRect SetupTabBar::TabRect(int tab) const {
  const int i = tab - 1;
  // Each tab is a fifth of the width, with any remainder left blank on the right. At width 500,
  // tab 7 (i = 6) sits at column 1, row 1: x 100, y one tab height.
  const int w = width() / kTabColumns;
  const int h = TabHeight();
  return QRect((i % kTabColumns) * w, (i / kTabColumns) * h, w, h);
}

int SetupTabBar::TabAt(const QPoint& at) const {
  for (int tab = 1; tab <= kSetupCount; ++tab)
    if (TabRect(tab).contains(at)) return tab;
  // 0 means no tab, for example a point in the blank strip on the right.
  return 0;
}

QSize SetupTabBar::sizeHint() const {
  // Each column is at least 12 'x' wide, or the widest caption, plus three paddings. The hint is
  // two tab rows tall.
  int widest = fontMetrics().horizontalAdvance(QString(12, 'x'));
  for (int tab = 1; tab <= kSetupCount; ++tab)
    widest = std::max(widest, fontMetrics().horizontalAdvance(TabCaption(tab)));
  return {kTabColumns * (widest + 3 * kTabPad), 2 * TabHeight()};
}

QSize SetupTabBar::minimumSizeHint() const {
  return {kTabColumns * fontMetrics().horizontalAdvance(QString(8, 'x')), 2 * TabHeight()};
}

void SetupTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int tab = 1; tab <= kSetupCount; ++tab) {
    const QRect r = TabRect(tab).adjusted(0, 0, -1, -1);
    const bool active = tab == current_;
    // The current tab is drawn in the base colour with red text. A dotted focus frame is added
    // only while the bar has focus.
    p.fillRect(r, active ? palette().base() : palette().button());
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    p.setPen(active ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
    p.drawText(TabTextRect(tab), Qt::AlignLeft | Qt::AlignTop, ShownCaption(tab));
    if (active && hasFocus()) {
      p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
      p.drawRect(r.adjusted(2, 2, -2, -2));
    }
  }
}

void SetupTabBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Choose(TabAt(event->position().toPoint()));
}

void SetupTabBar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: Choose(current_ - 1); break;
    case Qt::Key_Right: Choose(current_ + 1); break;
    // Up and down move a whole row: from tab 3, down asks for tab 8. A number past either end is
    // dropped by Choose.
    case Qt::Key_Up: Choose(current_ - kTabColumns); break;
    case Qt::Key_Down: Choose(current_ + kTabColumns); break;
    default: QWidget::keyPressEvent(event); return;
  }
}

bool SetupTabBar::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int tab = TabAt(help->pos());
    // The tooltip shows the full stored name, which the painted caption may have elided. Over no
    // tab, any tooltip is hidden.
    if (tab > 0) QToolTip::showText(help->globalPos(), TabText(tab), this, TabRect(tab));
    else QToolTip::hideText();
    // The event is taken in both cases, so QWidget's own tooltip handling never runs.
    return true;
  }
  return QWidget::event(event);
}

// ---- The dialog -----------------------------------------------------------------------------

QtKonfigDlg::QtKonfigDlg(TEKonfigDlg& form) : form_(form) {
  setObjectName("EKonfigDlg");
  setWindowTitle(T("inställningar"));
  // This asks for a title bar without the usual window buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QFont font = QApplication::font();
  // The application font is scaled by the form scale in whichever unit it uses: 9 pt at scale 150
  // becomes 13.5 pt. A pixel-sized font stays at least 1 pixel.
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * FormScale / 100.0);
  else font.setPixelSize(std::max(1, FormScaled(font.pixelSize())));
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* name_label = new QLabel(T("datornnamn"), this);
  datornamn_ = Edit("datornamn", kDatorNamnLength, this);
  datornamn_->setToolTip(T("datornnamnet visas vid vissa utskrifter , filskapning mm,"));
  name_label->setBuddy(datornamn_);
  // textEdited fires only on user edits, not on Refresh's setText.
  connect(datornamn_, &QLineEdit::textEdited, this, [this](const QString& t) { form_.datornamn = Cp1252Of(t); });
  top->addWidget(name_label);
  top->addWidget(datornamn_, 1);
  top->addStretch(2);
  layout->addLayout(top);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("KonfigPageControl");
  pages_->addTab(BuildReportPage(), T("rapporter"));
  pages_->addTab(BuildLabelPage(), T("etiketter"));
  // Tab index 0 or 1 becomes page 1 (reports) or 2 (labels). Refresh blocks this signal while it
  // sets the page.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int i) { form_.PageChange(i + 1); });
  layout->addWidget(pages_, 1);

  auto* ok = new QPushButton(T("OK"), this);
  ok->setObjectName("BitBtn1");
  ok->setToolTip(T("acceptera ändringarna och återvänd"));
  ok->setDefault(true);
  ok->setMinimumWidth(FormScaled(90));
  connect(ok, &QPushButton::clicked, this, [this] { form_.OkClick(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  status_ = NewStatusLine(this);
  status_->setObjectName("StatusBarEKonfig");
  layout->addWidget(status_);
}

QWidget* QtKonfigDlg::BuildFontGroup(const char* prefix, std::array<QLineEdit*, 3>& edits,
                                     std::function<void(FontSlot)> click) {
  // Object names are built from the prefix, for example "RaBitBtnStorFont" and "RaEditStorFont".
  static const char* const kCaptions[3] = {"stor", "mellan", "liten"};
  static const char* const kNames[3] = {"Stor", "Mellan", "Liten"};
  auto* group = new QGroupBox(T("utskriftsfonter"));
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < 3; ++i) {
    const std::string p = prefix;
    auto* button = Button((p + "BitBtn" + kNames[i] + "Font").c_str(), kCaptions[i], group);
    auto* edit = Edit((p + "Edit" + kNames[i] + "Font").c_str(), kFontTextLength, group);
    // The font text is display only: it changes only through the button beside it.
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMinimumWidth(FormScaled(260));
    const FontSlot slot = static_cast<FontSlot>(i);
    // The slot is captured by value, so each button keeps its own font.
    connect(button, &QPushButton::clicked, this, [click, slot] { click(slot); });
    grid->addWidget(button, i, 0);
    grid->addWidget(edit, i, 1);
    edits[static_cast<std::size_t>(i)] = edit;
  }
  return group;
}

QWidget* QtKonfigDlg::BuildPictures() {
  auto* tabs = new QTabWidget;
  tabs->setObjectName("PrBilder");
  // All five tabs show: the group is as wide as they are, not scrolled.
  tabs->tabBar()->setUsesScrollButtons(false);
  for (int i = 0; i < kPictures; ++i) {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    // Picture 0 is a plain label with no click, checkbox or size control, so its entries in
    // active_ and sizes_ stay unset.
    QLabel* picture = i == 0 ? new QLabel(page) : new ClickablePicture([this, i] { form_.PictureClick(i); }, page);
    picture->setObjectName(QString("PrBild%1").arg(i));
    picture->setFixedSize(FormScaled(kPreviewWidth), FormScaled(kPreviewHeight));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    if (i > 0) {
      picture->setCursor(Qt::PointingHandCursor);
      picture->setToolTip(T("klicka för att välja bilden"));
    }
    pictures_[static_cast<std::size_t>(i)] = picture;
    row->addWidget(picture);
    if (i > 0) {
      auto* column = new QVBoxLayout;
      auto* active = new QCheckBox(T("aktiv"), page);
      active->setObjectName(QString("cbAktiv%1").arg(i));
      connect(active, &QCheckBox::toggled, this,
              [this, i](bool on) { form_.report.active[static_cast<std::size_t>(i)] = on; });
      auto* size_group = new QGroupBox(T("storlek"), page);
      auto* size_row = new QHBoxLayout(size_group);
      auto* size = Spin(("PrBildSize" + std::to_string(i)).c_str(), kPictureSize, size_group);
      connect(size, &QSpinBox::valueChanged, this,
              [this, i](int v) { form_.report.sizes[static_cast<std::size_t>(i)] = v; });
      size_row->addWidget(size);
      column->addWidget(active);
      column->addWidget(size_group);
      column->addStretch(1);
      row->addLayout(column);
      active_[static_cast<std::size_t>(i)] = active;
      sizes_[static_cast<std::size_t>(i)] = size;
    }
    row->addStretch(1);
    tabs->addTab(page, QString("bild%1").arg(i));
  }
  return tabs;
}

QGridLayout* QtKonfigDlg::BuildSetupHead(QWidget* page, QVBoxLayout* layout, const SetupHead& head,
                                         SetupTabBar*& tabs, QLineEdit*& name, QLineEdit*& printer) {
  // The grid is returned so the report page can add its footer as row 1. head.printer_row is 2
  // there and 1 on the label page.
  tabs = new SetupTabBar(head.tab_chosen, page);
  tabs->setObjectName(head.tabs);
  layout->addWidget(tabs);

  auto* grid = new QGridLayout;
  name = Edit(head.name, kNameLength, page);
  connect(name, &QLineEdit::textEdited, this, head.name_edited);
  printer = Edit(head.printer, kPrinterTextLength, page);
  printer->setReadOnly(true);
  auto* choose = Button(head.printer_button, "skrivare", page);
  connect(choose, &QPushButton::clicked, this, head.printer_clicked);
  auto* format = Button(head.format_button, head.format_caption, page);
  // The format button is shown but never enabled and has no connection.
  format->setEnabled(false);
  grid->addWidget(new QLabel(T("namn"), page), 0, 0);
  grid->addWidget(name, 0, 1);
  grid->addWidget(new QLabel(T("skrivarval"), page), head.printer_row, 0);
  grid->addWidget(printer, head.printer_row, 1);
  grid->addWidget(choose, head.printer_row, 2);
  grid->addWidget(format, head.printer_row, 3);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  return grid;
}

QWidget* QtKonfigDlg::BuildReportPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  const SetupHead head{"RapportTabControl", "rapportnamn", "RaSkrivarval", "RapportDlgButton2",
                       "RapportDlgButton1", "utskriftsformat", 2,
                       [this](int tab) { form_.ReportTabChange(tab); },
                       [this](const QString& t) { form_.report.name = Cp1252Of(t); },
                       [this] { form_.ReportPrinterClick(); }};
  QGridLayout* grid = BuildSetupHead(page, layout, head, report_tabs_, report_name_, report_printer_);
  footer_ = Edit("fottext", kFooterLength, page);
  connect(footer_, &QLineEdit::textEdited, this, [this](const QString& t) { form_.report.footer = Cp1252Of(t); });
  grid->addWidget(new QLabel(T("fottext"), page), 1, 0);
  grid->addWidget(footer_, 1, 1, 1, 3);
  // The footer is added to the grid after the printer row's widgets, so the tab order is set by
  // hand.
  setTabOrder(report_name_, footer_);  // the footer row stands between the name and the printer
  setTabOrder(footer_, report_printer_);

  // The fonts, the columns and the pictures side by side: one above the
  // other they made the page too tall for a screen of 768 lines at scale 150.
  auto* row = new QHBoxLayout;
  row->addWidget(BuildFontGroup("Ra", report_fonts_, [this](FontSlot s) { form_.ReportFontClick(s); }), 1);
  auto* columns_group = new QGroupBox(T("kolumner"), page);
  auto* columns_row = new QHBoxLayout(columns_group);
  columns_ = Spin("RaKolumnEdit", kColumns, columns_group);
  connect(columns_, &QSpinBox::valueChanged, this, [this](int v) { form_.report.columns = v; });
  columns_row->addWidget(columns_);
  auto* side = new QVBoxLayout;
  side->addWidget(columns_group);
  side->addStretch(1);
  row->addLayout(side);
  row->addWidget(BuildPictures(), 0, Qt::AlignTop);
  layout->addLayout(row);
  layout->addStretch(1);
  return page;
}

QWidget* QtKonfigDlg::BuildLabelPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  const SetupHead head{"EtikettTabControl", "etikettnamn", "EtSkrivarval", "etikettDlgBtn2",
                       "etikettDlgBtn1", "utskriftformat", 1,
                       [this](int tab) { form_.LabelTabChange(tab); },
                       [this](const QString& t) { form_.label.name = Cp1252Of(t); },
                       [this] { form_.LabelPrinterClick(); }};
  BuildSetupHead(page, layout, head, label_tabs_, label_name_, label_printer_);

  QWidget* fonts = BuildFontGroup("Et", label_fonts_, [this](FontSlot s) { form_.LabelFontClick(s); });
  fonts->setToolTip(T("vid etikettutskrifter gör programmet försök med att få plats med den i tur och ordning "
                      "största,  mellersta  för att till slut välja den minsta texten"));
  // The fonts and the sheet's measures side by side, as on the report page.
  auto* row = new QHBoxLayout;
  row->addWidget(fonts, 1, Qt::AlignTop);

  // The pointer-to-member lets one lambda per row write its own LabelControls field. Refresh reads
  // the same field back through label_numbers_.
  struct NumberRow {
    const char* name;
    const char* caption;
    Range range;
    int LabelControls::*field;
  };
  static const NumberRow kNumbers[9] = {
      {"EtXn", "antal kolumn", kAcross, &LabelControls::across},
      {"EtYn", "antal rader", kRows, &LabelControls::rows},
      {"Etcopies", "antal kopior", kCopies, &LabelControls::copies},
      {"EtXmarg", "vänstermarg", kMargin, &LabelControls::left},
      {"EtYmarg", "topmarginal", kMargin, &LabelControls::top},
      {"EtXdeln", "kolumndeln", kLength, &LabelControls::column_pitch},
      {"EtYdeln", "raddelning", kLength, &LabelControls::row_pitch},
      {"EtYh", "etiketthöjd", kLength, &LabelControls::height},
      {"EtXw", "etikettbredd", kLength, &LabelControls::width},
  };
  auto* numbers = new QGridLayout;
  for (int i = 0; i < 9; ++i) {
    const NumberRow& n = kNumbers[i];
    auto* group = new QGroupBox(T(n.caption), page);
    auto* row = new QHBoxLayout(group);
    QSpinBox* spin = Spin(n.name, n.range, group);
    const auto field = n.field;
    connect(spin, &QSpinBox::valueChanged, this, [this, field](int v) { form_.label.*field = v; });
    row->addWidget(spin);
    // The nine boxes form a 3 × 3 grid: i = 4 lands at row 1, column 1.
    numbers->addWidget(group, i / 3, i % 3);
    label_numbers_[static_cast<std::size_t>(i)] = {spin, field};
  }
  row->addLayout(numbers);
  layout->addLayout(row);
  layout->addStretch(1);
  return page;
}

// ---- Showing the controller ---------------------------------------------------------------

void QtKonfigDlg::ShowFonts(const std::array<FontShown, 3>& fonts, const std::array<QLineEdit*, 3>& edits) {
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const FontShown& f = fonts[i];
    QFont q(QStr(f.face.name));
    // The shown size is the form-scaled value, not the font's own size, and it is at least 1
    // point. The style bits switch bold, italic, underline and strike-out separately.
    q.setPointSize(std::max(1, f.points));
    q.setBold(f.face.style & fontstyle::kBold);
    q.setItalic(f.face.style & fontstyle::kItalic);
    q.setUnderline(f.face.style & fontstyle::kUnderline);
    q.setStrikeOut(f.face.style & fontstyle::kStrikeOut);
    edits[i]->setFont(q);
    QPalette palette = edits[i]->palette();
    palette.setColor(QPalette::Text, ColourOf(f.face.colour));
    edits[i]->setPalette(palette);
    SetText(edits[i], f.text);
    // The cursor is reset so the start of a long text stays visible.
    edits[i]->setCursorPosition(0);
  }
}

// This pushes every control from the controller on each call. All setters here block signals or
// use SetText or SetValue, so nothing flows back.
void QtKonfigDlg::Refresh() {
  SetText(datornamn_, form_.datornamn);
  {
    const QSignalBlocker block(pages_);
    pages_->setCurrentIndex(form_.Page() - 1);
  }
  std::array<QString, kSetupCount> report_names, label_names;
  for (int tab = 1; tab <= kSetupCount; ++tab) {
    report_names[static_cast<std::size_t>(tab - 1)] = QStr(form_.TabName(kReportsPage, tab));
    label_names[static_cast<std::size_t>(tab - 1)] = QStr(form_.TabName(kLabelsPage, tab));
  }
  report_tabs_->SetTabs(report_names, form_.ReportTab());
  label_tabs_->SetTabs(label_names, form_.LabelTab());

  const ReportControls& r = form_.report;
  SetText(report_name_, r.name);
  // A stored footer longer than what may be typed (the field holds 69) is
  // shown whole and kept.
  footer_->setMaxLength(std::max<int>(kFooterLength, static_cast<int>(QStr(r.footer).size())));
  SetText(footer_, r.footer);
  SetText(report_printer_, r.printer);
  report_printer_->setCursorPosition(0);
  ShowFonts(r.fonts, report_fonts_);
  SetValue(columns_, r.columns);
  for (int i = 0; i < kPictures; ++i) {
    const auto k = static_cast<std::size_t>(i);
    pictures_[k]->setPixmap(PreviewPixmapOf(r.pictures[k].image));
    pictures_[k]->setAccessibleName(QStr(r.pictures[k].source));
    // Picture 0 has no checkbox or size box, so only its preview is set.
    if (i == 0) continue;
    {
      const QSignalBlocker block(active_[k]);
      active_[k]->setChecked(r.active[k]);
    }
    SetValue(sizes_[k], r.sizes[k]);
  }

  const LabelControls& l = form_.label;
  SetText(label_name_, l.name);
  SetText(label_printer_, l.printer);
  label_printer_->setCursorPosition(0);
  ShowFonts(l.fonts, label_fonts_);
  for (const LabelNumber& n : label_numbers_) SetValue(n.spin, l.*n.field);

  // The message is shown only when it differs, so an unchanged status is not re-posted.
  if (status_->currentMessage() != QStr(form_.StatusText())) status_->showMessage(QStr(form_.StatusText()));
}

void QtKonfigDlg::reject() {
  // No cancel: closing the window keeps what was entered, as OK does.
  form_.OkClick();
}

void QtKonfigDlg::keyPressEvent(QKeyEvent* event) {
  // Escape is consumed here instead of reaching QDialog, which would reject. It does nothing, so
  // the dialog ends only by OK or by closing the window.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace medl
