// The Qt window of the program's main window: the base window with the
// main menu and the tool bar built from the command table. It creates its
// TMainForm, starts it, and shuts it down when the window closes (or, at
// the latest, when the window is destroyed). While a long operation keeps
// the window disabled it does not close.
#pragma once

#include <QMainWindow>

#include <memory>
#include <vector>

#include "forms/main/emainformview.h"
#include "windows/clubdatalayer.h"
#include "windows/gumainform.h"

class QAction;
class QToolBar;

namespace medl {

class MainWindow : public VorpMainWindow {
 public:
  // Builds the menus and tool bar and runs the form's start-up; the data
  // layer must outlive the window.
  explicit MainWindow(ClubDataLayer& data);
  ~MainWindow() override;

  TMainForm& Form() { return *form_; }
  // The action of a menu item or tool button, the menu action of a menu,
  // by component name; nullptr when there is none.
  QAction* Action(const char* name) const;

 protected:
  // The base's layout, and the tool bar's icons and captions at the scale.
  void ApplyLayout() override;
  void ShowOwnState() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenusAndToolBar();

  std::unique_ptr<TMainForm> form_;
  QToolBar* tools_ = nullptr;
  std::vector<QAction*> actions_;  // parallel to MainCommands()
};

// The session ends the program (SIGTERM, SIGINT, SIGHUP): open dialogs end
// without an answer, a running operation is cancelled (an export then
// leaves no file), and the main window, when there is one, closes in the
// normal order as soon as the command that was running has returned.
void EndSession(MainWindow* window);

}  // namespace medl
