// The Qt window of a register (eregform.h): the sorted list in a fixed-pitch
// bold font on the tooltip colour, the buttons "&Ny", "&Ändra", "&Radera",
// "S&kriv" and "&Stäng" (the default button; Escape and Enter close), and a
// status line. It shows the form's state in Refresh and forwards the user's
// clicks, selections and double clicks. Every register shares it.
#pragma once

#include "forms/bases/eregform.h"
#include "forms/qt/qtmodal.h"

#include <QFont>

class QListWidget;
class QPushButton;
class QStatusBar;

namespace medl {

class QtRegFormDlg : public QtModalDialog<RegFormView> {
 public:
  explicit QtRegFormDlg(TERegFormDlg& form);
  void Refresh() override;

 protected:
  void reject() override;  // Escape: "&Stäng"

 private:
  TERegFormDlg& form_;
  QListWidget* list_ = nullptr;
  QStatusBar* status_ = nullptr;
  bool refreshing_ = false;
};

// The fixed-pitch font of the register and pick lists (Courier New, or the
// system's fixed-pitch font), 13 pixels at scale 100.
QFont FixedListFont(bool bold);

// Design measures at scale 100.
namespace regform {
constexpr int kListWidth = 420;
constexpr int kListHeight = 300;
constexpr int kListFontPixels = 13;
constexpr int kButtonWidth = 90;
}  // namespace regform

}  // namespace medl
