// The Qt window of the pick dialog "välj" (epickform32.h): the candidates in
// a list on the tooltip colour, OK (the default button), "&Alla"/"&Ingen"
// and "Avbryt" (Escape), and a status line with the selection count.
#pragma once

#include "forms/bases/epickform32.h"
#include "forms/qt/qtmodal.h"

class QListWidget;
class QPushButton;
class QStatusBar;

namespace medl {

class QtPickFormDlg : public QtModalDialog<PickFormView> {
 public:
  explicit QtPickFormDlg(TEPickForm& form);
  void Refresh() override;

 protected:
  void reject() override;  // Escape: "Avbryt"

 private:
  TEPickForm& form_;
  QListWidget* list_ = nullptr;
  QPushButton* all_ = nullptr;
  QStatusBar* status_ = nullptr;
  bool refreshing_ = false;
};

namespace pickform {
constexpr int kListWidth = 380;
constexpr int kListHeight = 320;
constexpr int kButtonWidth = 90;
}  // namespace pickform

}  // namespace medl
