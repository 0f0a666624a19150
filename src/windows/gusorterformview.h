// The Qt window of the member sort dialog "sorteringsordn" (gusorterform.h):
// the ten sort fields as rows of a key/value grid in the frame
// "sorteringsordning" (the value chosen from a drop-down; a row dragged by
// its key), the buttons that move the focused row up and down, OK (the
// default button) and "Avbryt" (Escape).
#pragma once

#include <QObject>

#include "forms/qt/qtmodal.h"
#include "windows/gusorterform.h"

class QTableWidget;

namespace medl {

class QtSorterDlg : public QtModalDialog<SorterView> {
 public:
  explicit QtSorterDlg(TsorterDlg& form);
  void Refresh() override;

 protected:
  void reject() override;  // Escape: "Avbryt"
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TsorterDlg& form_;
  QTableWidget* grid_ = nullptr;
  int pressed_row_ = -1;
  bool refreshing_ = false;
};

namespace sorterform {
constexpr int kKeyColumnWidth = 142;
constexpr int kValueColumnWidth = 77;
}  // namespace sorterform

}  // namespace medl
