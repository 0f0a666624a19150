#include "forms/qt/qtscreenfit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace medl {

namespace {

// The property that marks a window whose growing part already scrolls.
constexpr const char* kScrolls = "medlScreenFitScrolls";
// How long after the window manager has framed a window its frame is
// watched.
constexpr int kSettleMs = 500;

bool Exceeds(const QSize& size, const QSize& room) {
  return size.width() > room.width() || size.height() > room.height();
}

// The windows the rule is for: not popups, tooltips and the like, which Qt
// places itself.
bool IsFittedWindow(const QWidget& w) {
  if (!w.isWindow()) return false;
  switch (w.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen: return true;
    default: return false;
  }
}

bool IsFrameless(const QWidget& w) {
  return w.windowFlags().testFlag(Qt::FramelessWindowHint) || w.windowType() == Qt::SplashScreen;
}

// Whether margins can be the frame a window manager has put around a
// window on that area. While it is framing the window the platform may tell
// the frame's size with no left border and no title bar (at times half the
// screen): the frame is not known yet.
bool IsSettledFrame(const QMargins& m, const QRect& area) {
  if (m.isNull() || (m.left() == 0 && m.top() == 0)) return false;
  const int across = area.width() / 10;
  const int down = area.height() / 10;
  return m.left() >= 0 && m.right() >= 0 && m.top() >= 0 && m.bottom() >= 0 && m.left() <= across &&
         m.right() <= across && m.top() <= down && m.bottom() <= down;
}

// The window's own frame, none while it is not known.
QMargins OwnFrame(const QWidget& w) {
  const QWindow* handle = w.windowHandle();
  if (!handle) return {};
  const QMargins m = handle->frameMargins();
  return IsSettledFrame(m, StartArea(w)) ? m : QMargins();
}

QMargins Larger(const QMargins& a, const QMargins& b) {
  return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
          std::max(a.bottom(), b.bottom())};
}

QScrollArea* NewScrollArea(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName("screenfitscroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // the Tab order stays the window's own
  return scroll;
}

// A main window: its central widget scrolls.
bool ScrollCentralWidget(QMainWindow& window) {
  if (!window.centralWidget()) return false;
  QScrollArea* scroll = NewScrollArea(&window);
  scroll->setWidget(window.takeCentralWidget());
  window.setCentralWidget(scroll);
  return true;
}

// A window laid out in a box: the items that stretch with it (all of them
// when none does) move, in order, into a box of the same direction inside a
// scroll area that takes the place of the first of them.
bool ScrollStretchingItems(QWidget& window, QBoxLayout& box) {
  std::vector<int> chosen;
  for (int i = 0; i < box.count(); ++i)
    if (box.stretch(i) > 0) chosen.push_back(i);
  if (chosen.empty())
    for (int i = 0; i < box.count(); ++i) chosen.push_back(i);
  if (chosen.empty()) return false;

  // Made inside the window, so that the moved controls never leave it and
  // keep their places in the Tab order.
  QScrollArea* scroll = NewScrollArea(&window);
  auto* content = new QWidget(scroll);
  auto* inner = new QBoxLayout(box.direction(), content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(box.spacing());

  struct Taken {
    QLayoutItem* item;
    int stretch;
  };
  std::vector<Taken> taken;
  for (auto i = chosen.rbegin(); i != chosen.rend(); ++i) {
    const int stretch = box.stretch(*i);
    taken.insert(taken.begin(), {box.takeAt(*i), stretch});
  }
  for (const Taken& t : taken) {
    if (QWidget* w = t.item->widget()) {
      inner->addWidget(w, t.stretch, t.item->alignment());
      delete t.item;
    } else if (QLayout* l = t.item->layout()) {
      inner->addLayout(l, t.stretch);
    } else {
      inner->addItem(t.item);
      inner->setStretch(inner->count() - 1, t.stretch);
    }
  }
  scroll->setWidget(content);
  box.insertWidget(chosen.front(), scroll, 1);
  scroll->show();
  return true;
}

// Makes the part of the window that grows with it scroll; false when the
// window has no such part or scrolls already.
bool ScrollWhatGrows(QWidget& window) {
  if (window.property(kScrolls).toBool()) return false;
  bool scrolls = false;
  if (auto* main = qobject_cast<QMainWindow*>(&window)) scrolls = ScrollCentralWidget(*main);
  else if (auto* box = qobject_cast<QBoxLayout*>(window.layout())) scrolls = ScrollStretchingItems(window, *box);
  if (scrolls) window.setProperty(kScrolls, true);
  return scrolls;
}

// The smallest size the window takes, its layout's included.
QSize Least(QWidget& window) {
  if (QLayout* layout = window.layout()) layout->activate();
  return window.minimumSize().expandedTo(window.minimumSizeHint());
}

// A window whose smallest size is larger than the room scrolls where it
// grows; what is still too large gives way to the room, also the size a
// layout held the window to.
void MakeRoomFor(QWidget& window, const QSize& room) {
  if (!Exceeds(Least(window), room)) return;
  QLayout* layout = window.layout();
  if (layout && Exceeds(layout->totalMinimumSize(), room)) ScrollWhatGrows(window);
  if (layout && layout->sizeConstraint() != QLayout::SetNoConstraint)
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
  const QSize least = Least(window);
  if (Exceeds(least, room)) window.setMinimumSize(least.boundedTo(room));
}

// ---- Fitting each window as it is shown ----------------------------------------------------

class ScreenFitter : public QObject {
 public:
  // Every event of the application passes here: only the few that matter
  // are looked at further.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        if (auto* handle = qobject_cast<QWindow*>(watched)) Shown(*handle);
        break;
      case QEvent::Expose:
      case QEvent::Move:
      case QEvent::Resize:
        if (!awaiting_.empty())
          if (auto* handle = qobject_cast<QWindow*>(watched)) MaybeFramed(*handle);
        break;
      case QEvent::Hide:
        if (auto* handle = qobject_cast<QWindow*>(watched)) awaiting_.erase(handle);
        break;
      default: break;
    }
    return false;
  }

 private:
  struct Awaiting {
    QPointer<QWidget> window;
    QMargins fitted_with;
    bool framed = false;
  };

  static QWidget* WidgetOf(const QWindow& handle) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowHandle() == &handle) return w;
    return nullptr;
  }

  // Shown: the window is about to be mapped, laid out and placed by the
  // program and by Qt.
  void Shown(QWindow& handle) {
    QWidget* window = WidgetOf(handle);
    if (!window || !IsFittedWindow(*window)) return;
    if (window->isMaximized() || window->isFullScreen() || window->isMinimized()) return;
    const QMargins frame = FrameMarginsFor(*window);
    FitOnScreen(*window, StartArea(*window), frame);
    if (IsFrameless(*window)) return;
    if (watched_.insert(&handle).second)
      connect(&handle, &QObject::destroyed, this, [this, h = &handle] {
        awaiting_.erase(h);
        watched_.erase(h);
      });
    awaiting_[&handle] = {window, frame};
  }

  // Once the window manager has framed the window, it is fitted again with
  // its own frame when that differs from the one it was fitted with. The
  // platform may tell the frame anew as the window manager settles it, so
  // the window is watched a little longer and looked at a last time.
  void MaybeFramed(QWindow& handle) {
    const auto it = awaiting_.find(&handle);
    if (it == awaiting_.end()) return;
    const QPointer<QWidget> window = it->second.window;
    if (!window) {
      awaiting_.erase(it);
      return;
    }
    const QMargins own = OwnFrame(*window);
    if (own.isNull()) return;
    if (!it->second.framed) {
      it->second.framed = true;
      QTimer::singleShot(kSettleMs, this, [this, h = QPointer<QWindow>(&handle)] {
        if (!h) return;
        MaybeFramed(*h);
        awaiting_.erase(h.data());
      });
    }
    if (own == it->second.fitted_with) return;
    it->second.fitted_with = own;
    FitOnScreen(*window, StartArea(*window), own);
  }

  std::map<QWindow*, Awaiting> awaiting_;
  std::set<QWindow*> watched_;  // those whose end is watched
};

}  // namespace

QSize RoomFor(const QRect& area, const QMargins& frame) {
  return {std::max(1, area.width() - frame.left() - frame.right()),
          std::max(1, area.height() - frame.top() - frame.bottom())};
}

QRect FittedClient(const QRect& client, const QMargins& frame, const QRect& area) {
  const QSize size = client.size().boundedTo(RoomFor(area, frame));
  const int frame_width = size.width() + frame.left() + frame.right();
  const int frame_height = size.height() + frame.top() + frame.bottom();
  // Where the frame is now, moved into the area: at its far edge when it
  // runs past it, at its near edge when it starts before it.
  const int x =
      std::clamp(client.x() - frame.left(), area.x(), std::max(area.x(), area.x() + area.width() - frame_width));
  const int y =
      std::clamp(client.y() - frame.top(), area.y(), std::max(area.y(), area.y() + area.height() - frame_height));
  return {x + frame.left(), y + frame.top(), size.width(), size.height()};
}

void FitOnScreen(QWidget& window, const QRect& area, const QMargins& frame) {
  MakeRoomFor(window, RoomFor(area, frame));
  const QRect client = window.geometry();
  const QRect fitted = FittedClient(client, frame, area);
  if (fitted == client) return;
  // Fitting is no placing by the program: a dialog shown again is placed
  // over its owner and sized to its contents as before.
  const bool moved = window.testAttribute(Qt::WA_Moved);
  const bool resized = window.testAttribute(Qt::WA_Resized);
  window.setGeometry(fitted);
  window.setAttribute(Qt::WA_Moved, moved);
  window.setAttribute(Qt::WA_Resized, resized);
}

QScreen* StartScreen(const QWidget& window) {
  if (const QWidget* owner = window.parentWidget())
    if (QScreen* screen = owner->window()->screen()) return screen;
  if (QScreen* screen = QGuiApplication::screenAt(window.geometry().center())) return screen;
  if (QScreen* screen = window.screen()) return screen;
  return QGuiApplication::primaryScreen();
}

QRect StartArea(const QWidget& window) {
  const QScreen* screen = StartScreen(window);
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins FrameMarginsFor(const QWidget& window) {
  if (IsFrameless(window)) return {};
  const QMargins own = OwnFrame(window);
  if (!own.isNull()) return own;
  QMargins guessed;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != &window && w->isVisible() && IsFittedWindow(*w) && !IsFrameless(*w))
      guessed = Larger(guessed, OwnFrame(*w));
  return guessed;
}

void FitOnStartScreen(QWidget& window) { FitOnScreen(window, StartArea(window), FrameMarginsFor(window)); }

QSize RoomOnStartScreen(const QWidget& window) { return RoomFor(StartArea(window), FrameMarginsFor(window)); }

namespace {
// One fitter for the application, which it goes with.
QPointer<ScreenFitter> g_fitter;
}  // namespace

void InstallScreenFit() {
  if (g_fitter || !qApp) return;
  g_fitter = new ScreenFitter;
  g_fitter->setParent(qApp);
  qApp->installEventFilter(g_fitter);
}

void UninstallScreenFit() { delete g_fitter.data(); }

}  // namespace medl
