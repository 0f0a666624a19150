/*
 * Builds and keeps in step the Qt window of the competition dialog, a view over a TtvlDlg
 * controller held by reference. The constructor creates every line edit through NewEdit, which
 * stores it in edits_ under its Edit value and wires user typing, right clicks and focus changes
 * to the controller; the other buttons and boxes are wired to controller handlers or fields.
 * Refresh copies the controller's texts, flags and status back into the widgets, with signals
 * blocked and refreshing_ set so that nothing it sets is reported back as user input. Focus moves
 * only when the controller's focus_requests count has changed since the last Refresh.
 */
#include "windows/gutvlformview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

#include "base/codepage.h"
#include "forms/print/printpicture.h"
#include "forms/qt/qtformparts.h"

namespace medl {

namespace {

using E = TtvlDlg::Edit;

constexpr int kEntriesPicture = 3;  // "PrBildres3"
constexpr int kPictureSide = 32;

QPixmap EntriesPicture(int side) {
  const PrintImage& image = BuiltInPicture(kEntriesPicture);
  // An empty built-in picture gives a null pixmap, so the label shows nothing.
  if (image.empty()) return {};
  // The QImage wraps the ARGB buffer in place, with a row stride of 4 bytes per pixel; scaled
  // makes a new image, so the buffer only has to last for this call, and the picture is fitted
  // inside a side by side square with its aspect ratio kept.
  const QImage q(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height, image.width * 4,
                 QImage::Format_ARGB32);
  return QPixmap::fromImage(q.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// A label owned by parent, its text passed through W and then QStr like the other captions of this
// window.
QLabel* Label(QWidget* parent, const char* utf8) { return new QLabel(QStr(W(utf8)), parent); }

}  // namespace

// Creates the edit for e from its EditInfo and stores it at edits_[e]; eventFilter turns that
// slot's position back into e, and Refresh walks the slots by index.
QLineEdit* QtTvlDlg::NewEdit(E e) {
  const TtvlDlg::EditInfo& info = TtvlDlg::Info(e);
  auto* edit = new QLineEdit(this);
  edit->setObjectName(info.name);
  edit->setReadOnly(info.read_only);
  // Read-only edits take focus only on a click, so Tab passes them by.
  if (info.read_only) edit->setFocusPolicy(Qt::ClickFocus);
  if (*info.hint) edit->setToolTip(QStr(W(info.hint)));
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  edit->installEventFilter(this);
  // textEdited fires only for user typing, not for setText, so Refresh's writes are never sent
  // back; the controller gets the text as converted by Cp1252Of.
  connect(edit, &QLineEdit::textEdited, this, [this, e](const QString& text) { form_.SetText(e, Cp1252Of(text)); });
  // The custom context menu replaces Qt's own edit menu with the history popup, placed at the
  // click in screen coordinates.
  connect(edit, &QLineEdit::customContextMenuRequested, this,
          [this, e, edit](const QPoint& at) { ShowHistory(e, edit->mapToGlobal(at)); });
  edits_[e] = edit;
  return edit;
}

QtTvlDlg::QtTvlDlg(TtvlDlg& form) : form_(form) {
  setObjectName("tvlDlg");
  setWindowTitle(QStr(W("tävlingsregister")));
  setToolTip(QStr(W("högerklicka med musen i aktuellt fält för att kopiera in fält från föregående "
                    "inmatningsformulär")));
  // Width in the dialog's font of that many zero digits; width_of(9), for example, sizes a day
  // edit for nine digits.
  const auto width_of = [this](int chars) { return fontMetrics().horizontalAdvance(QString(chars, '0')); };

  // ---- Left: name, organiser, dates, boxes, badge table ----
  auto* left = new QGridLayout;
  left->addWidget(Label(this, "tävling"), 0, 0);
  left->addWidget(NewEdit(TtvlDlg::edTvl), 0, 1, 1, 4);
  left->addWidget(Label(this, "arrangör"), 1, 0);
  left->addWidget(NewEdit(TtvlDlg::edArr), 1, 1, 1, 4);
  // Row r of the date block takes its day and date edits from kRows[r] and its picker's object
  // name from kPickers[r]; both follow the DateRow order the picker lambda casts r to.
  static constexpr const char* kPickers[TtvlDlg::kDateRows] = {"ptdatum", "padatum", "pldatum", "pedatum"};
  static constexpr std::pair<E, E> kRows[TtvlDlg::kDateRows] = {
      {TtvlDlg::edTvlDag, TtvlDlg::edTvlDatum},
      {TtvlDlg::edaDag, TtvlDlg::edaDatum},
      {TtvlDlg::edlDag, TtvlDlg::edlDatum},
      {TtvlDlg::edeDag, TtvlDlg::edeDatum},
  };
  for (int r = 0; r < TtvlDlg::kDateRows; ++r) {
    const auto [day, date] = kRows[r];
    // Date rows fill grid rows 2 to 5, in columns day label, day edit, date label, date edit and
    // picker; the check boxes take row 6 and the badge table row 7.
    left->addWidget(new QLabel(QStr(W(TtvlDlg::Info(day).label)), this), 2 + r, 0);
    QLineEdit* day_edit = NewEdit(day);
    day_edit->setFixedWidth(width_of(9));
    left->addWidget(day_edit, 2 + r, 1);
    left->addWidget(new QLabel(QStr(W(TtvlDlg::Info(date).label)), this), 2 + r, 2);
    QLineEdit* date_edit = NewEdit(date);
    date_edit->setMinimumWidth(width_of(12));
    left->addWidget(date_edit, 2 + r, 3);
    QPushButton* pick = NewButton(this, kPickers[r], "...", QStr(W("tryck för att välja datum")));
    pick->setFixedWidth(Scaled(28));
    left->addWidget(pick, 2 + r, 4);
    connect(pick, &QPushButton::clicked, this,
            [this, r] { form_.PickDateClick(static_cast<TtvlDlg::DateRow>(r)); });
  }
  licens_ = new QCheckBox("licensdeltagande", this);
  licens_->setObjectName("cbLicens");
  licens_->setToolTip(QStr(W("kryssa i om tävlingen kräver licensnummer vid anmälan")));
  vakthund_ = new QCheckBox("vakthund", this);
  vakthund_->setObjectName("cbVakthund");
  left->addWidget(licens_, 6, 1, 1, 2);
  left->addWidget(vakthund_, 6, 3, 1, 2);
  auto* tabell_group = new QGroupBox(QStr(W("märkestabell")), this);
  auto* tabell_layout = new QVBoxLayout(tabell_group);
  tabell_ = new QComboBox(tabell_group);
  tabell_->setObjectName("comtabell");
  for (const BadgeTable& t : kBadgeTables) tabell_->addItem(QStr(W(t.text)));
  tabell_layout->addWidget(tabell_);
  left->addWidget(tabell_group, 7, 0, 1, 5);
  // The empty row 8 takes the spare height, so the rows above stay packed at the top.
  left->setRowStretch(8, 1);

  // ---- Right: giro and address, fees, web page, entries ----
  auto* giro_group = new QGroupBox(QStr(W("arrangörens giro och adress")), this);
  giro_group->setObjectName("rgGiro");
  auto* giro = new QGridLayout(giro_group);
  // The button group makes the two radio buttons exclusive and reports the clicked one by id, 0
  // for postgiro and 1 for bankgiro, which goes straight into rgGiro.
  auto* exclusive = new QButtonGroup(this);
  const char* const kGiroItems[2] = {"postgiro", "bankgiro"};
  for (int i = 0; i < 2; ++i) {
    giro_[static_cast<std::size_t>(i)] = new QRadioButton(kGiroItems[i], giro_group);
    exclusive->addButton(giro_[static_cast<std::size_t>(i)], i);
    giro->addWidget(giro_[static_cast<std::size_t>(i)], 0, 2 * i, 1, 2);
  }
  giro->addWidget(Label(giro_group, "postgiro"), 1, 0);
  giro->addWidget(NewEdit(TtvlDlg::edPostgiro), 1, 1);
  giro->addWidget(Label(giro_group, "bankgiro"), 1, 2);
  giro->addWidget(NewEdit(TtvlDlg::edBankgiro), 1, 3);
  QPushButton* adress = NewButton(giro_group, "btnAdress", "adress");
  giro->addWidget(adress, 2, 0);
  giro->addWidget(NewEdit(TtvlDlg::edAdress), 2, 1, 1, 3);

  auto* fees = new QGridLayout;
  // The fees fill a 3 by 3 table; table column c uses grid column 2c for the right-aligned label
  // and 2c+1 for the edit, so edresultat, at row 1 and c 2, lands in grid columns 4 and 5.
  static constexpr E kFeeGrid[3][3] = {
      {TtvlDlg::edElit, TtvlDlg::edungd, TtvlDlg::edother},
      {TtvlDlg::edefaktor, TtvlDlg::edstartl, TtvlDlg::edresultat},
      {TtvlDlg::edxavg1, TtvlDlg::edxavg2, TtvlDlg::edxavg3},
  };
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const E e = kFeeGrid[r][c];
      fees->addWidget(new QLabel(QStr(W(TtvlDlg::Info(e).label)), this), r, 2 * c, Qt::AlignRight);
      QLineEdit* edit = NewEdit(e);
      edit->setFixedWidth(width_of(8));
      fees->addWidget(edit, r, 2 * c + 1);
    }
  }

  auto* web = new QHBoxLayout;
  web->addWidget(Label(this, "arrangörens hemsida"));
  QLineEdit* url = NewEdit(TtvlDlg::edArrurl);
  UseTooltipColours(url);
  web->addWidget(url, 1);
  QPushButton* www = NewButton(this, "BitBtn3", "www");
  web->addWidget(www);

  auto* entries = new QHBoxLayout;
  ianm_ = NewButton(this, "btnIanm1", QStr(W("anmäl")));
  lanm_ = NewButton(this, "btnLanm", QStr(W("laganmäl")));
  picture_ = new QLabel(this);
  picture_->setObjectName("imgAnmExists");
  picture_->setPixmap(EntriesPicture(Scaled(kPictureSide)));
  // The label is fixed to the same scaled side the pixmap was fitted to.
  picture_->setFixedSize(Scaled(kPictureSide), Scaled(kPictureSide));
  entries->addWidget(ianm_);
  entries->addWidget(lanm_);
  entries->addWidget(picture_);
  entries->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(giro_group);
  right->addLayout(fees);
  right->addLayout(web);
  right->addLayout(entries);
  right->addStretch(1);

  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addSpacing(Scaled(12));
  body->addLayout(right, 1);
  const OkCancelControls controls = LayOutWithOkCancel(body, lanm_, true);
  status_ = controls.status;

  // The check box and combo box handlers write controller fields directly; Refresh blocks these
  // widgets' signals while it sets them, so only user actions reach the controller.
  connect(licens_, &QCheckBox::toggled, this, [this](bool on) { form_.cbLicens = on; });
  connect(vakthund_, &QCheckBox::toggled, this, [this](bool on) { form_.cbVakthund = on; });
  connect(tabell_, &QComboBox::activated, this, [this](int item) { form_.SetBadgeTable(item); });
  connect(exclusive, &QButtonGroup::idClicked, this, [this](int id) { form_.rgGiro = id; });
  connect(adress, &QPushButton::clicked, this, [this] { form_.btnAdressClick(); });
  connect(www, &QPushButton::clicked, this, [this] { form_.BitBtn3Click(); });
  connect(ianm_, &QPushButton::clicked, this, [this] { form_.btnIanmClick1(); });
  connect(lanm_, &QPushButton::clicked, this, [this] { form_.btnLanmClick(); });
  connect(controls.ok, &QPushButton::clicked, this, [this] { form_.BitBtn1Click(); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.BitBtn2Click(); });
  // The competition name edit takes the first focus.
  edits_[TtvlDlg::edTvl]->setFocus();
}

// Reports focus entering or leaving any edit in edits_ as EditEnter or EditExit of its Edit value,
// found from its position in the array. While refreshing_ is set, focus events are not reported.
// Every event, reported or not, still passes to the base filter.
bool QtTvlDlg::eventFilter(QObject* watched, QEvent* event) {
  if (!refreshing_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const auto at = std::find(edits_.begin(), edits_.end(), watched);
    if (at != edits_.end()) {
      const auto e = static_cast<E>(at - edits_.begin());
      if (event->type() == QEvent::FocusIn) form_.EditEnter(e);
      else form_.EditExit(e);
    }
  }
  return QtModalDialog<TvlDlgView>::eventFilter(watched, event);
}

// Nothing is shown when the controller has no history for e. Each action's data holds its index in
// items, so choosing the third line passes 2 to HistoryChosen; closing the menu without a choice
// calls nothing.
void QtTvlDlg::ShowHistory(E e, const QPoint& at) {
  const std::vector<std::string> items = form_.HistoryItems(e);
  if (items.empty()) return;
  QMenu menu(this);
  menu.setObjectName("PopupMenu1");
  menu.setFont(font());  // a window of its own: the dialog's scaled font
  for (std::size_t i = 0; i < items.size(); ++i) menu.addAction(QStr(items[i]))->setData(static_cast<int>(i));
  if (QAction* chosen = menu.exec(at)) form_.HistoryChosen(e, chosen->data().toInt());
}

void QtTvlDlg::Refresh() {
  refreshing_ = true;
  for (int i = 0; i < TtvlDlg::kEdits; ++i) {
    const auto e = static_cast<E>(i);
    QLineEdit* edit = edits_[e];
    const QString text = QStr(form_.text[e]);
    const QSignalBlocker quiet(edit);
    // QLineEdit cuts setText to its maxLength, so the limit is raised to the text's own length
    // when the controller holds a longer text: with max 20 and a 25-character text the limit
    // becomes 25 and nothing is lost.
    edit->setMaxLength(std::max(static_cast<int>(TtvlDlg::Info(e).max), static_cast<int>(text.size())));
    // Only changed texts are set, so edits whose text already matches keep their cursor and
    // selection.
    if (edit->text() != text) edit->setText(text);
  }
  {
    const QSignalBlocker a(licens_), b(vakthund_), c(tabell_);
    licens_->setChecked(form_.cbLicens);
    vakthund_->setChecked(form_.cbVakthund);
    tabell_->setCurrentIndex(form_.comtabell);
  }
  tabell_->setEnabled(form_.comtabellEnabled);
  for (int i = 0; i < 2; ++i) {
    const QSignalBlocker quiet(giro_[static_cast<std::size_t>(i)]);
    giro_[static_cast<std::size_t>(i)]->setChecked(form_.rgGiro == i);
  }
  ianm_->setEnabled(form_.btnIanmEnabled);
  lanm_->setEnabled(form_.btnLanmEnabled);
  picture_->setVisible(form_.imgAnmExistsVisible);
  status_->Show(QStr(form_.status));
  // refreshing_ is cleared before the focus move, so the focus change below reaches the controller
  // through eventFilter.
  refreshing_ = false;
  // focus_requests works as a counter: the edit at form_.focus is focused once for each new
  // request, not on every Refresh.
  if (form_.focus_requests != focus_requests_) {
    focus_requests_ = form_.focus_requests;
    edits_[form_.focus]->setFocus();
  }
}

// Escape and closing the window call the controller's cancel handler; QDialog::reject is not
// called here.
void QtTvlDlg::reject() { form_.BitBtn2Click(); }

}  // namespace medl
