// The Qt window of the settings dialog "inställningar" (see ekonfig32.h):
// the computer's name above two pages, "rapporter" and "etiketter", each with
// a row of ten set-up tabs, the OK button and a status bar. It shows a
// TEKonfigDlg and forwards every edit and click to it; its controls carry
// the names of the dialog's components ("fottext", "EtXmarg", ...).
//
// The window has no close box and Escape does nothing; closing it any other
// way (the window manager) saves as OK does.
#pragma once

#include <array>
#include <functional>

#include <QWidget>

#include "forms/settings/ekonfig32.h"
#include "forms/qt/qtmodal.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;

namespace medl {

// Ten owner-drawn tabs in two rows of five; each shows its set-up's number
// and name from the top-left corner, the active one in red. A name too long
// for its tab is cut at its end, so that the number always shows; the whole
// name is the tab's tooltip. A click or the arrow keys choose a tab (1 .. 10).
class SetupTabBar : public QWidget {
 public:
  SetupTabBar(std::function<void(int)> chosen, QWidget* parent);
  void SetTabs(const std::array<QString, kSetupCount>& names, int current);
  int Current() const { return current_; }
  // The stored name of the tab's set-up.
  QString TabText(int tab) const;
  // The tab's caption, "<number> <name>", and as much of it as the tab shows.
  QString TabCaption(int tab) const;
  QString ShownCaption(int tab) const;
  // As a click on the tab.
  void Choose(int tab);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int TabHeight() const;
  QRect TabRect(int tab) const;
  QRect TabTextRect(int tab) const;
  int TabAt(const QPoint& at) const;

  std::function<void(int)> chosen_;
  std::array<QString, kSetupCount> names_{};
  int current_ = 1;
};

class QtKonfigDlg : public QtModalDialog<EKonfigView> {
 public:
  explicit QtKonfigDlg(TEKonfigDlg& form);

  void Refresh() override;

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The names of a page's head: its tab row, name edit and printer row.
  struct SetupHead {
    const char* tabs;
    const char* name;
    const char* printer;
    const char* printer_button;
    const char* format_button;
    const char* format_caption;
    int printer_row;
    std::function<void(int)> tab_chosen;
    std::function<void(const QString&)> name_edited;
    std::function<void()> printer_clicked;
  };
  QGridLayout* BuildSetupHead(QWidget* page, QVBoxLayout* layout, const SetupHead& head, SetupTabBar*& tabs,
                              QLineEdit*& name, QLineEdit*& printer);
  QWidget* BuildReportPage();
  QWidget* BuildLabelPage();
  QWidget* BuildFontGroup(const char* prefix, std::array<QLineEdit*, 3>& edits,
                          std::function<void(FontSlot)> click);
  QWidget* BuildPictures();
  void ShowFonts(const std::array<FontShown, 3>& fonts, const std::array<QLineEdit*, 3>& edits);

  TEKonfigDlg& form_;
  QLineEdit* datornamn_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QStatusBar* status_ = nullptr;

  // "rapporter"
  SetupTabBar* report_tabs_ = nullptr;
  QLineEdit* report_name_ = nullptr;
  QLineEdit* footer_ = nullptr;
  QLineEdit* report_printer_ = nullptr;
  std::array<QLineEdit*, 3> report_fonts_{};
  QSpinBox* columns_ = nullptr;
  std::array<QLabel*, konfigdlg::kPictures> pictures_{};
  std::array<QCheckBox*, konfigdlg::kPictures> active_{};
  std::array<QSpinBox*, konfigdlg::kPictures> sizes_{};

  // "etiketter"
  SetupTabBar* label_tabs_ = nullptr;
  QLineEdit* label_name_ = nullptr;
  QLineEdit* label_printer_ = nullptr;
  std::array<QLineEdit*, 3> label_fonts_{};
  struct LabelNumber {
    QSpinBox* spin;
    int LabelControls::*field;
  };
  std::array<LabelNumber, 9> label_numbers_{};
};

}  // namespace medl
