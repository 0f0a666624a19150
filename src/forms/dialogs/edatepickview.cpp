/*
 * Shows the date dialog as a Qt calendar limited to the years the controller accepts, starting on
 * the controller's start day. Each selection goes to TEdateDlg::DayChosen, and Refresh sets the
 * calendar back to the controller's chosen day.
 */
#include "forms/dialogs/edatepickview.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLocale>
#include <QVBoxLayout>

namespace medl {

QtDateDialog::QtDateDialog(TEdateDlg& form) : form_(form) {
  setObjectName("TEdateDlg");
  SmallDialogLook();
  setWindowTitle("datumval");

  calendar_ = new QCalendarWidget(this);
  calendar_->setObjectName("MonthCalendar1");
  calendar_->setLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
  calendar_->setFirstDayOfWeek(Qt::Monday);
  calendar_->setGridVisible(true);
  calendar_->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
  const CalendarDate start = form_.Start();
  calendar_->setSelectedDate(QDate(start.year, start.month, start.day));

  auto* body = new QVBoxLayout;
  body->addWidget(calendar_);
  const OkCancelControls controls = LayOutWithOkCancel(body, calendar_, true);
  calendar_->setFocus();

  connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
    const QDate d = calendar_->selectedDate();
    form_.DayChosen({d.year(), d.month(), d.day()});
  });
  connect(controls.ok, &QPushButton::clicked, this, [this] { form_.OkClick(); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.CancelClick(); });
}

void QtDateDialog::Refresh() {
  const CalendarDate chosen = form_.Chosen();
  const QDate date(chosen.year, chosen.month, chosen.day);
  // Setting the date only when it differs avoids re-setting the day the calendar already shows, so
  // a refresh caused by DayChosen does not feed back into the calendar.
  if (calendar_->selectedDate() != date) calendar_->setSelectedDate(date);
}

}  // namespace medl
