#include "windows/gumainformview.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <map>
#include <string>

#include "base/codepage.h"
#include "forms/qt/qtmodal.h"
#include "forms/qt/qtservices.h"
#include "forms/qt/qttext.h"
#include "forms/qt/qtvorppictures.h"

namespace medl {

namespace {

// How often a session that ends asks a window that is busy to close again.
constexpr int kCloseRetryMs = 50;
// The tool-button images at scale 100, in pixels.
constexpr int kToolIconSize = 24;

bool IsChoice(const MainCommand& c) {
  return c.action == MainAction::kSelectClub || c.action == MainAction::kDeleteClub ||
         c.action == MainAction::kSelectSeason;
}

}  // namespace

MainWindow::MainWindow(ClubDataLayer& data) {
  setObjectName("MainForm");
  BuildMenusAndToolBar();
  MergeBaseMenu();
  form_ = std::make_unique<TMainForm>(*this, data);
  AttachForm(form_.get());
  form_->FormCreate();
  setWindowTitle(QStr(form_->Caption()));
}

MainWindow::~MainWindow() {
  form_->FormDestroy();
  AttachForm(nullptr);
}

void MainWindow::BuildMenusAndToolBar() {
  auto* tools = tools_ = new QToolBar(this);
  tools->setObjectName("ToolBar1");
  tools->setMovable(false);
  tools->setFloatable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tools->toggleViewAction()->setVisible(false);
  addToolBar(Qt::TopToolBarArea, tools);

  std::map<std::string, QMenu*> menus;
  for (const MainCommand& c : MainCommands()) {
    const QString caption = QStr(W(c.caption));
    QMenu* parent_menu = nullptr;
    if (auto it = menus.find(c.parent); it != menus.end()) parent_menu = it->second;
    const bool in_tool_bar = std::string_view(c.parent) == "ToolBar1";
    QAction* action = nullptr;
    switch (c.kind) {
      case CmdKind::kMenu: {
        auto* menu = new QMenu(caption, this);
        menus[c.name] = menu;
        action = parent_menu ? parent_menu->addMenu(menu) : menuBar()->addMenu(menu);
        break;
      }
      case CmdKind::kSeparator:
        action = in_tool_bar ? tools->addSeparator() : (parent_menu ? parent_menu->addSeparator() : nullptr);
        break;
      case CmdKind::kItem:
      case CmdKind::kToolButton: {
        action = new QAction(caption, this);
        if (c.kind == CmdKind::kToolButton) {
          action->setIcon(ToolButtonImage(c.image));
          tools->addAction(action);
        } else if (parent_menu) {
          parent_menu->addAction(action);
        }
        const std::string name = c.name;
        connect(action, &QAction::triggered, this, [this, name] {
          if (form_) form_->Command(name);
        });
        break;
      }
      case CmdKind::kButton:
      case CmdKind::kLink: break;
    }
    if (action) action->setObjectName(c.name);
    actions_.push_back(action);
  }
}

QAction* MainWindow::Action(const char* name) const {
  const int i = MainCommandIndex(name);
  return i < 0 ? nullptr : actions_[i];
}

void MainWindow::ApplyLayout() {
  VorpMainWindow::ApplyLayout();
  const int icon = ScaledBy(FormScale, kToolIconSize);
  tools_->setIconSize(QSize(icon, icon));
  tools_->setFont(ScaledFont(FormScale));
}

void MainWindow::ShowOwnState() {
  if (!form_) return;
  const auto& table = MainCommands();
  const auto& states = form_->States();
  for (std::size_t i = 0; i < table.size(); ++i) {
    QAction* action = actions_[i];
    if (!action || table[i].kind == CmdKind::kSeparator) continue;
    action->setEnabled(states[i].enabled);
    // Only the chosen club and season carry a check mark; the others show
    // none, not an empty box.
    if (IsChoice(table[i])) {
      action->setCheckable(states[i].checked);
      action->setChecked(states[i].checked);
    }
    const QString caption = QStr(states[i].caption);
    if (action->text() != caption) action->setText(caption);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A long operation disables the window under its progress window, and its
  // files must stay open beneath it: the window closes only after it. A
  // session that ends asks again until the operation has ended.
  if (!isEnabled()) {
    event->ignore();
    if (ClosingDown()) QTimer::singleShot(kCloseRetryMs, this, [this] { close(); });
    return;
  }
  form_->FormDestroy();
  event->accept();
}

void EndSession(MainWindow* window) {
  EndModalWindows();
  // The close waits for the next turn of the event loop, so that a command
  // whose dialog was just ended first runs to its end.
  if (window) QTimer::singleShot(0, window, [window] { window->close(); });
}

}  // namespace medl
