/*
 * The Qt window that shows a TVorpMainForm and answers its VorpMainView calls. BuildClient makes
 * four two-panel set-up bars, a three-panel history bar, the scale spin box and one Qt object per
 * BaseCommands entry, and PlaceControls lays them out at the form's scale on every client resize.
 * User actions go to form_ when it is set: button, menu and link clicks to BaseCommandChosen, spin
 * box changes to SetScalePosition, and hovering to LinkEnter and LinkLeave. ShowState pulls the
 * form's texts, command states and background back into the widgets. base_objects_ runs parallel
 * to BaseCommands() and BaseStates(), so one index finds a command's entry, widget and state.
 */
#include "forms/main/emainformview.h"

#include <QApplication>
#include <QFrame>
#include <QLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSpinBox>

#include <algorithm>

#include "base/codepage.h"
#include "base/ulktypes.h"
#include "forms/qt/ecountformview.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qtmodal.h"
#include "forms/qt/qtscreenfit.h"
#include "forms/qt/qttext.h"
#include "forms/qt/qtvorppictures.h"

namespace medl {

namespace {

// Copies a Qt rectangle into the form's WindowRect field by field.
WindowRect RectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The form's colour, a light blue.
const QColor kFormColour(0xA6, 0xCA, 0xF0);

// Design measures at scale 100.
constexpr int kSetupPanelWidth = 130;  // panel 0 of the upper status bars
constexpr int kBarHeight = 20;
constexpr int kMainButtonHeight = 25;
constexpr int kMainButtonWidth = 72;

}  // namespace

// A strip of sunken panels side by side: every panel but the last keeps the width given by
// SetWidths, and the last fills what remains, recomputed on each resize.
class PanelBar : public QFrame {
 public:
  // Each panel is named "panel<i>" and starts at width 0, so until SetWidths is called the last
  // panel takes the whole bar.
  PanelBar(int panels, QWidget* parent) : QFrame(parent) {
    for (int i = 0; i < panels; ++i) {
      auto* label = new StatusPanel(this);
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      label->setObjectName(QString("panel%1").arg(i));
      label->setAutoFillBackground(true);
      label->setMargin(2);
      panels_.push_back(label);
      widths_.push_back(0);
    }
    setAutoFillBackground(true);
    // Resets to the application palette, so the bar does not inherit the light blue palette of
    // client_.
    setPalette(QApplication::palette());
  }
  void SetText(int i, const QString& text) { panels_[i]->Show(text); }
  QString Text(int i) const { return panels_[i]->text(); }
  // Widths of every panel but the last, which takes the rest.
  void SetWidths(const std::vector<int>& widths) {
    // Widths beyond the panel count are ignored, and panels not reached keep their earlier width;
    // a two-panel bar given {130} sets only panel 0.
    for (std::size_t i = 0; i < widths.size() && i < widths_.size(); ++i) widths_[i] = widths[i];
    Place();
  }
  int Width(int i) const { return panels_[i]->width(); }
  int WidthFor(int i, const QString& text) const { return panels_[i]->WidthFor(text); }

 protected:
  void resizeEvent(QResizeEvent*) override { Place(); }

 private:
  // For example, a 545-wide two-panel bar with widths {130} puts panel 0 at 0 and 130 wide, and
  // panel 1 at 130 and 415 wide; fixed widths wider than the bar leave the last panel 0 wide.
  void Place() {
    int x = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
      const bool last = i + 1 == panels_.size();
      const int w = last ? std::max(0, width() - x) : widths_[i];
      panels_[i]->setGeometry(x, 0, w, height());
      x += w;
    }
  }
  std::vector<StatusPanel*> panels_;
  std::vector<int> widths_;
};

// Centres a window of the designed 545 x 312 on the primary screen's available area, or on a 1024
// x 768 area at the origin when there is no primary screen.
VorpMainWindow::VorpMainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("VorpMainForm");
  BuildClient();
  QRect area(0, 0, 1024, 768);
  if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  const QSize designed(mainform::kClientWidth, mainform::kClientHeight);
  setGeometry(QRect(area.center() - QPoint(designed.width() / 2, designed.height() / 2), designed));
}

VorpMainWindow::~VorpMainWindow() = default;

void VorpMainWindow::BuildClient() {
  client_ = new QWidget(this);
  client_->setObjectName("client");
  client_->setAutoFillBackground(true);
  QPalette palette = client_->palette();
  palette.setColor(QPalette::Window, kFormColour);
  client_->setPalette(palette);
  client_->installEventFilter(this);
  setCentralWidget(client_);

  // Made first and lowered at the end of BuildClient, so every later control draws above the
  // picture.
  background_ = new QLabel(client_);
  background_->setObjectName("bg_mainframe");
  background_->setScaledContents(true);

  // A caption fills panel 0 with the bar's fixed label; the history bar has none because all three
  // of its panels hold messages.
  auto bar = [this](int panels, const char* name, const char* caption) {
    auto* b = new PanelBar(panels, client_);
    b->setObjectName(name);
    if (caption) b->SetText(0, QStr(W(caption)));
    return b;
  };
  datadir_bar_ = bar(2, "datadirstatusbar", "databibliotek");
  prenv_bar_ = bar(2, "PrEnvStatusbar", "rapportinställningar");
  etikettenv_bar_ = bar(2, "etikettenvstatusbar", "etikettinställningar");
  data_bar_ = bar(2, "datastatusbar", "aktuella data");
  history_bar_ = bar(mainform::kHistoryPanels, "emainstatusbar1", nullptr);

  scale_edit_ = new QSpinBox(client_);
  scale_edit_->setObjectName("EditFormScale");
  scale_edit_->setRange(mainform::kScaleMin, mainform::kScaleMax);
  scale_edit_->setSingleStep(mainform::kScaleStep);
  scale_edit_->setToolTip(QStr(W("skala för fönsterstorlek 100 är normalskalan, omstart krävs för ändringen att utföras")));
  // Changes go only to the form; ShowState sets the value under a QSignalBlocker, so a position
  // coming from the form is not sent back to it.
  connect(scale_edit_, &QSpinBox::valueChanged, this, [this](int v) {
    if (form_) form_->SetScalePosition(v);
  });

  // An entry is pushed even when no object is made (a tool button, or a separator before any
  // menu), keeping base_objects_ aligned index for index with the table.
  for (const BaseCommand& c : BaseCommands()) {
    QObject* object = nullptr;
    const QString caption = QStr(W(c.caption));
    const std::string name = c.name;
    switch (c.kind) {
      case CmdKind::kButton: {
        auto* button = new QPushButton(caption, client_);
        connect(button, &QPushButton::clicked, this, [this, name] {
          if (form_) form_->BaseCommandChosen(name);
        });
        object = button;
        break;
      }
      case CmdKind::kLink: {
        auto* label = new QLabel(caption, client_);
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        // A QLabel has no click signal, so link labels get this window's event filter for hovering
        // and clicks.
        label->installEventFilter(this);
        object = label;
        break;
      }
      case CmdKind::kMenu:
        register_menu_ = new QMenu(caption, this);
        object = register_menu_;
        break;
      case CmdKind::kItem: {
        auto* action = new QAction(caption, this);
        connect(action, &QAction::triggered, this, [this, name] {
          if (form_) form_->BaseCommandChosen(name);
        });
        // Items and separators join the most recent menu in the table; any that come before a menu
        // join none.
        if (register_menu_) register_menu_->addAction(action);
        object = action;
        break;
      }
      case CmdKind::kSeparator:
        if (register_menu_) object = register_menu_->addSeparator();
        break;
      case CmdKind::kToolButton: break;
    }
    if (object) object->setObjectName(c.name);
    base_objects_.push_back(object);
  }
  background_->lower();
}

void VorpMainWindow::MergeBaseMenu() {
  // Runs once: later calls, or a missing register menu, do nothing.
  if (merged_ || !register_menu_) return;
  register_menu_->menuAction()->setObjectName("xregister1");
  menuBar()->addMenu(register_menu_);
  merged_ = true;
}

WindowRect VorpMainWindow::Geometry() {
  // While the window is maximised, minimised or full screen, the normal geometry is reported, so
  // the size stored is the restored one.
  return RectOf(isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : geometry());
}

void VorpMainWindow::SetGeometry(const WindowRect& rect) {
  // The whole window, its menu bar, tool bar and frame with it, goes onto
  // the screen, not only the client the form asks for.
  if (QLayout* whole = layout()) whole->activate();
  setGeometry(rect.left, rect.top, rect.width, rect.height);
  FitOnStartScreen(*this);
}

WindowRect VorpMainWindow::PrimaryScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? RectOf(screen->geometry()) : WindowRect{0, 0, 1024, 768};
}

std::vector<WindowRect> VorpMainWindow::AvailableAreas() {
  std::vector<WindowRect> areas;
  QScreen* primary = QGuiApplication::primaryScreen();
  // Primary first, as the form expects, then the other screens in Qt's order.
  if (primary) areas.push_back(RectOf(primary->availableGeometry()));
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != primary) areas.push_back(RectOf(screen->availableGeometry()));
  return areas;
}

void VorpMainWindow::ApplyLayout() {
  // The scale of this layout; PlaceControls and ShowState measure with it until the next
  // ApplyLayout.
  scale_ = FormScale;
  // The form and its controls scale with their font; the fixed measures
  // below with R().
  const QFont font = ScaledFont(scale_);
  setFont(font);
  menuBar()->setFont(font);
  // A drop-down menu is a window of its own, which takes no font from the
  // main window: each gets the form's font as the bar does.
  for (QMenu* menu : findChildren<QMenu*>()) menu->setFont(font);
  client_->setMinimumSize(ScaledBy(scale_, mainform::kClientWidth), ScaledBy(scale_, mainform::kClientHeight));
  // Forgets the shown picture, so the next ShowState loads the background again at the new scale.
  background_shown_ = -1;
  PlaceControls();
}

void VorpMainWindow::PlaceControls() {
  auto R = [this](int x) { return ScaledBy(scale_, x); };
  const int width = client_->width();
  const int height = client_->height();
  const int design_width = R(mainform::kClientWidth);
  // The scaled 20 or the font's line height plus 6, whichever is larger, so a scaled-up font is
  // not clipped.
  const int bar_height = std::max(R(kBarHeight), client_->fontMetrics().height() + 6);

  background_->setGeometry(0, 0, width, height);

  // Link labels, anchored top and right.
  auto object = [this](const char* name) -> QObject* {
    const auto& table = BaseCommands();
    for (std::size_t i = 0; i < table.size(); ++i)
      if (std::string_view(table[i].name) == name) return base_objects_[i];
    return nullptr;
  };
  auto place_link = [&](const char* name, int x, int y) {
    if (auto* label = qobject_cast<QLabel*>(object(name))) {
      label->adjustSize();
      // Keeps the designed distance from the right edge: at scale 100 and client width 645, Label1
      // at x 368 lands at 645 - (545 - 368) = 468.
      label->move(width - (design_width - R(x)), R(y));
    }
  };
  place_link("Label1", 368, 32);
  place_link("Label2", 364, 48);
  place_link("Label5", 20, 32);

  // The upper status bars, anchored left, top and right.
  const int panel0 = R(kSetupPanelWidth);
  // Design rows 64, 96, 128 and 160, each scaled by R.
  int top = 64;
  for (PanelBar* bar : {datadir_bar_, prenv_bar_, etikettenv_bar_, data_bar_}) {
    bar->setGeometry(0, R(top), width, bar_height);
    bar->SetWidths({panel0});
    top += 32;
  }

  // The message history along the bottom.
  history_bar_->setGeometry(0, height - bar_height, width, bar_height);
  // Recomputes the history widths for the new bar width.
  ShowHistory();

  // The button row, anchored left and bottom; "avsluta" right and bottom.
  int button_height = R(kMainButtonHeight);
  // Buttons are as tall as the tallest size hint requires, at least the scaled 25.
  for (QObject* o : base_objects_)
    if (auto* b = qobject_cast<QPushButton*>(o)) button_height = std::max(button_height, b->sizeHint().height());
  // The row stands one and a half bar heights plus a button height above the bottom: with bar 20
  // and buttons 25, y is height - 55.
  const int y = height - ((bar_height * 3) / 2 + button_height);
  const int gap = R(16);
  // A button is as wide as designed, wider only when its caption needs it.
  auto button_width = [&](QPushButton* b) {
    return std::max(R(kMainButtonWidth), b->fontMetrics().horizontalAdvance(b->text()) + R(16));
  };
  int x = gap;
  // Placed left to right in this order; a name without a button is skipped and leaves no gap.
  for (const char* name : {"buttonDataLib", "buttonKonfig", "editbutton", "infobutton"}) {
    if (auto* b = qobject_cast<QPushButton*>(object(name))) {
      const int w = button_width(b);
      b->setGeometry(x, y, w, button_height);
      x += w + gap;
    }
  }
  // Room for four digits plus the arrows.
  const int edit_width = scale_edit_->fontMetrics().horizontalAdvance("0000") + R(28);
  scale_edit_->setGeometry(x, y, edit_width, button_height);
  if (auto* quit = qobject_cast<QPushButton*>(object("quitbutton"))) {
    // Anchored right at the designed x 450, but never closer than half a gap past the spin box.
    const int left = std::max(width - (design_width - R(450)), x + edit_width + gap / 2);
    quit->setGeometry(left, y, button_width(quit), button_height);
  }
}

void VorpMainWindow::ShowHistory() {
  if (!form_) {
    // Without a form, no text needs are given, so each older panel takes its full share.
    const HistoryWidths w = HistoryPanelWidths(history_bar_->width());
    history_bar_->SetWidths({w.newest, w.older});
    return;
  }
  // The older messages take what their texts need; the newest the rest.
  const QString older = QStr(form_->History()[1]);
  const QString oldest = QStr(form_->History()[2]);
  const HistoryWidths w = HistoryPanelWidths(history_bar_->width(), history_bar_->WidthFor(1, older),
                                             history_bar_->WidthFor(2, oldest));
  // Two widths are set; the third panel, the oldest, takes what remains.
  history_bar_->SetWidths({w.newest, w.older});
  for (int i = 0; i < mainform::kHistoryPanels; ++i) history_bar_->SetText(i, QStr(form_->History()[i]));
  // The tooltip holds the newest message whole, even when its panel cuts it.
  history_bar_->setToolTip(QStr(form_->History()[0]));
}

void VorpMainWindow::ShowState() {
  if (!form_) return;
  ShowHistory();
  datadir_bar_->SetText(1, QStr(form_->DataDirText()));
  prenv_bar_->SetText(1, QStr(form_->PrEnvText()));
  etikettenv_bar_->SetText(1, QStr(form_->EtikettEnvText()));
  data_bar_->SetText(1, QStr(form_->DataStatusText()));
  // Written only when it differs, under a blocker, so valueChanged does not fire.
  if (scale_edit_->value() != form_->ScalePosition()) {
    const QSignalBlocker quiet(scale_edit_);
    scale_edit_->setValue(form_->ScalePosition());
  }
  const auto& states = form_->BaseStates();
  for (std::size_t i = 0; i < base_objects_.size(); ++i) {
    QObject* o = base_objects_[i];
    if (BaseCommands()[i].kind == CmdKind::kLink) {
      // Relies on every kLink entry having been built as a QLabel in BuildClient.
      auto* label = static_cast<QLabel*>(o);
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, QColorOf(states[i].font_colour));
      label->setPalette(palette);
      label->setVisible(states[i].shown);
    }
    // The first cast that matches decides how the object is enabled; an empty slot matches none
    // and is skipped.
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(states[i].enabled);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(states[i].enabled);
    else if (auto* m = qobject_cast<QMenu*>(o)) m->menuAction()->setEnabled(states[i].enabled);
  }
  // The picture is loaded only when its index changes or after ApplyLayout; -1 before
  // VorpFormCreate shows none. It is sized to the designed client at the current scale and lowered
  // beneath the controls.
  if (form_->Background() >= 0 && form_->Background() != background_shown_) {
    background_shown_ = form_->Background();
    const QSize size(ScaledBy(scale_, mainform::kClientWidth), ScaledBy(scale_, mainform::kClientHeight));
    background_->setPixmap(BackgroundPicture(background_shown_, size));
    background_->lower();
  }
  ShowOwnState();
}

void VorpMainWindow::CloseWindow() { close(); }

WindowHandle VorpMainWindow::Handle() { return HandleOf(this); }

bool VorpMainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Any client resize places the controls again.
  if (watched == client_ && event->type() == QEvent::Resize) PlaceControls();
  // The link labels: hover feedback, and a click opens the link.
  if (form_ && qobject_cast<QLabel*>(watched) && watched != background_) {
    const std::string name = watched->objectName().toStdString();
    switch (event->type()) {
      case QEvent::Enter: form_->LinkEnter(name); break;
      case QEvent::Leave: form_->LinkLeave(name); break;
      case QEvent::MouseButtonRelease:
        // A left click goes through BaseCommandChosen, which ignores a disabled command.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) form_->BaseCommandChosen(name);
        break;
      default: break;
    }
  }
  // Events are always passed on, never consumed here.
  return QMainWindow::eventFilter(watched, event);
}

// These read back what the widgets show, not the form's values.
QString VorpMainWindow::HistoryText(int panel) const { return history_bar_->Text(panel); }
int VorpMainWindow::HistoryWidth(int panel) const { return history_bar_->Width(panel); }
QString VorpMainWindow::DataStatus() const { return data_bar_->Text(1); }

// Looks the bar up by object name among the four set-up bars and returns panel 1; an unknown name
// gives an empty string.
QString VorpMainWindow::PanelValue(const char* bar_name) const {
  for (PanelBar* bar : {datadir_bar_, prenv_bar_, etikettenv_bar_, data_bar_})
    if (bar->objectName() == bar_name) return bar->Text(1);
  return {};
}

}  // namespace medl
