// The Qt window of the main-window base: the background picture, the link
// labels, the four status bars of the data folder, the set-ups and the
// current data, the button row with the window scale, the three-panel
// message history at the bottom and the "xregister" menu. It shows a
// TVorpMainForm and forwards the user's commands to it; the program's own
// main window derives from it and adds its menus and tool bar.
#pragma once

#include <QMainWindow>

#include <string>
#include <vector>

#include "forms/main/emainform.h"

class QLabel;
class QMenu;
class QSpinBox;

namespace medl {

// A status bar of fixed panels; panel texts are UTF-8 QStrings. A text
// longer than its panel is cut with an ellipsis and stands whole in the
// panel's tooltip.
class PanelBar;

class VorpMainWindow : public QMainWindow, public VorpMainView {
 public:
  // Placed at the designed size, centred on the primary screen.
  explicit VorpMainWindow(QWidget* parent = nullptr);
  ~VorpMainWindow() override;

  // The form this window shows; set by the subclass before the form starts.
  void AttachForm(TVorpMainForm* form) { form_ = form; }

  // Adds the base's "xregister" menu at the end of the menu bar; the
  // subclass calls it after it has built its own menus.
  void MergeBaseMenu();

  // ---- VorpMainView ----
  WindowRect Geometry() override;
  // Takes the rectangle, then fits the whole window (menu bar, tool bar and
  // frame) onto the screen it starts on.
  void SetGeometry(const WindowRect& rect) override;
  WindowRect PrimaryScreen() override;
  std::vector<WindowRect> AvailableAreas() override;
  void ApplyLayout() override;
  void ShowState() override;
  void CloseWindow() override;
  WindowHandle Handle() override;

  // ---- For tests ----
  QString HistoryText(int panel) const;
  int HistoryWidth(int panel) const;
  QString DataStatus() const;
  QString PanelValue(const char* bar_name) const;
  QWidget* Client() const { return client_; }

 protected:
  // The subclass shows its own state after the base's.
  virtual void ShowOwnState() {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildClient();
  void PlaceControls();
  void ShowHistory();

  TVorpMainForm* form_ = nullptr;
  QWidget* client_ = nullptr;
  QLabel* background_ = nullptr;
  int background_shown_ = -1;
  PanelBar* datadir_bar_ = nullptr;
  PanelBar* prenv_bar_ = nullptr;
  PanelBar* etikettenv_bar_ = nullptr;
  PanelBar* data_bar_ = nullptr;
  PanelBar* history_bar_ = nullptr;
  QSpinBox* scale_edit_ = nullptr;
  QMenu* register_menu_ = nullptr;
  bool merged_ = false;
  std::vector<QObject*> base_objects_;  // parallel to BaseCommands()
  int scale_ = 100;                     // FormScale of the last layout
};

}  // namespace medl
