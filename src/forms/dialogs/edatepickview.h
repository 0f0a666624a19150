// The Qt window of the date dialog (edatepick): the month calendar
// "MonthCalendar1" (weeks from Monday, Swedish names), "BitBtn1" (OK, the
// default), "BitBtn2" (Cancel) and the status bar "StatusBar1".
#pragma once

#include "forms/dialogs/edatepick.h"
#include "forms/qt/qtmodal.h"

class QCalendarWidget;

namespace medl {

class QtDateDialog : public QtModalDialog<DatePickView> {
 public:
  explicit QtDateDialog(TEdateDlg& form);
  void Refresh() override;

 private:
  TEdateDlg& form_;
  QCalendarWidget* calendar_ = nullptr;
};

}  // namespace medl
