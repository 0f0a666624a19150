#include "windows/gumedlformview.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

#include "forms/qt/qtformparts.h"
#include "forms/qt/qttext.h"

namespace medl {

namespace {

using F = TmedlDlg;

// Where each edit stands: row, column and columns spanned, in a grid of
// three columns; the rows follow the tab order.
struct Place {
  int row, column, span;
};
constexpr Place kPlaces[] = {
    {0, 0, 1}, {0, 1, 2},                           // softnr, sorteringsordning
    {1, 0, 1}, {1, 1, 2},                           // förnamn, efternamn
    {2, 0, 1}, {2, 1, 1}, {2, 2, 1},                // personnummer, adress, postnummer
    {3, 0, 1}, {3, 1, 1}, {3, 2, 1},                // adressort, telefonnummer, mobilnummer/emailadress
    {4, 0, 1}, {4, 1, 1}, {4, 2, 1},                // funktionär, internkod, avgkod
    {5, 0, 1}, {5, 1, 1}, {5, 2, 1},                // klass/aktiv, sportidentnr, emitnummer
    {6, 0, 1}, {6, 1, 1},                           // rankinnummer, rankingpoäng
};
static_assert(sizeof(kPlaces) / sizeof(kPlaces[0]) == F::kFields);

}  // namespace

QtMedlDlg::QtMedlDlg(TmedlDlg& form) : form_(form) {
  setObjectName("medlDlg");
  SmallDialogLook();
  setWindowTitle(QString::fromUtf8(F::kCaption));
  setToolTip(QString::fromUtf8(F::kFormHint));

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(Scaled(10));
  const int char_width = CharCellWidth(fontMetrics());
  QWidget* previous = nullptr;
  for (int i = 0; i < F::kFields; ++i) {
    const auto f = static_cast<F::Field>(i);
    const F::FieldInfo& info = F::Info(f);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(info.name);
    edit->setMaxLength(info.max_length);
    edit->setToolTip(QString::fromUtf8(info.hint));
    edit->setMinimumWidth(char_width * (std::min(info.max_length, 30) + 3));
    edit->setText(QStr(form_.Text(f)));
    auto* label = new QLabel(QString::fromUtf8(info.label), this);
    label->setBuddy(edit);
    const Place& at = kPlaces[i];
    grid->addWidget(label, 2 * at.row, at.column, 1, at.span);
    grid->addWidget(edit, 2 * at.row + 1, at.column, 1, at.span);
    if (previous) setTabOrder(previous, edit);
    previous = edit;
    edits_[i] = edit;

    ForwardTyping(
        edit, [this, f] { return form_.Text(f); },
        [this, f](const std::string& text) { Forward([&] { form_.SetText(f, text); }); },
        [this, f] { Forward([&] { form_.TextRefused(f); }); });
    connect(edit, &QLineEdit::editingFinished, this, [this, f] { Forward([&] { form_.FieldExit(f); }); });
    // Typed or pasted beyond the edit's width: the edit took in what it
    // holds. Told once the edit has handed that on (the signal comes in the
    // middle of the edit's change).
    connect(
        edit, &QLineEdit::inputRejected, this, [this, f] { Forward([&] { form_.TextTooLong(f); }); },
        Qt::QueuedConnection);
    if (info.history) {
      edit->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(edit, &QLineEdit::customContextMenuRequested, this,
              [this, f](const QPoint& pos) { ShowHistoryPopup(f, pos); });
    }
  }
  for (F::Field f : {F::edSoftnr, F::edSortordn}) edits_[f]->setFocusPolicy(Qt::ClickFocus);
  edits_[F::edSortordn]->setReadOnly(true);
  UseTooltipColours(edits_[F::edSortordn]);

  const OkCancelControls controls = LayOutWithOkCancel(grid, previous, true);
  status_ = controls.status;
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(controls.ok, &QPushButton::clicked, this, [this] { Forward([&] { form_.BitBtn1Click(); }); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.BitBtn2Click(); });
  edits_[F::edSoftnr]->setFocus();
}

void QtMedlDlg::ShowHistoryPopup(TmedlDlg::Field f, const QPoint& pos) {
  QMenu menu(this);
  menu.setObjectName("PopupMenu1");
  menu.setFont(font());  // a window of its own: the dialog's scaled font
  for (const TmedlDlg::HistoryItem& item : form_.PopupMenu1Popup(f)) {
    QAction* action = menu.addAction(QStr(item.caption).replace('&', "&&"));
    action->setData(QStr(item.caption));
  }
  if (QAction* chosen = menu.exec(edits_[f]->mapToGlobal(pos)))
    Forward([&] { form_.PopupMenuItemsClick(f, Cp1252Of(chosen->data().toString())); });
}

void QtMedlDlg::Refresh() {
  for (int i = 0; i < F::kFields; ++i) ShowText(edits_[i], form_.Text(static_cast<F::Field>(i)));
  status_->Show(QStr(form_.StatusText()));
  FocusOnRequest(form_.FocusRequests(), edits_[form_.FocusField()]);
}

void QtMedlDlg::reject() { form_.BitBtn2Click(); }

}  // namespace medl
