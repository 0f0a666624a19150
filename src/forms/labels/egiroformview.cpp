/*
 * Builds the Qt window of a TGiroDlg. A framed, tinted panel stands for the pre-printed slip and
 * holds the field captions and controls in a grid; below it sit the copies spin box and the print,
 * ok and cancel buttons, and at the bottom a status panel. Each control is made from the form's
 * layout (its object name, and for line edits whether it exists at all), filled from the form's
 * texts and numbers, and kept in controls_ at its GiroEdit index. User edits go to
 * TGiroDlg::EditChanged as Windows-1252 text, and memos send CR LF line ends. Refresh writes the
 * form's state back into the controls with refreshing_ set, so the signals its own writes raise
 * are not sent back as edits.
 */
#include "forms/labels/egiroformview.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "forms/qt/qtformparts.h"

namespace medl {

namespace {

// Design measures at scale 100 (the memos in characters of their font).
constexpr int kTextColumns = 40;
constexpr int kTextLines = 8;
constexpr int kAddressColumns = 26;
constexpr int kGiroAddressLines = 4;
// Width in characters of the single-line edits; the littera edit uses 3 instead.
constexpr int kEditColumns = 18;

// The colour of each service's pre-printed slip.
QColor SlipColour(Tgirotyp kind) {
  // Plusgiro and bankgiro each get their own tint; postgiro and any other kind fall to the
  // default.
  switch (kind) {
    case Tgirotyp::plusgiro: return QColor(0xFF, 0xEE, 0xD0);
    case Tgirotyp::bankgiro: return QColor(0xE2, 0xF2, 0xE2);
    default: return QColor(0xFF, 0xF8, 0xC8);
  }
}

// The words printed on the slip beside each field.
const char* FieldCaption(GiroEdit edit, Tgirotyp kind) {
  // Only the two account captions depend on the kind: the bankgiro slip names both as bankgiro
  // numbers. A value outside the enumerators reaches the final return and gets "".
  switch (edit) {
    case GiroEdit::kReferens: return "referens";
    case GiroEdit::kTillG: return kind == Tgirotyp::bankgiro ? "till bankgironummer" : "till gironummer";
    case GiroEdit::kMottagare: return "betalningsmottagare";
    case GiroEdit::kLnr: return "littera";
    case GiroEdit::kEgetKonto: return kind == Tgirotyp::bankgiro ? "från bankgironummer" : "eget konto";
    case GiroEdit::kText: return "meddelande";
    case GiroEdit::kAddress: return "inbetalare";
    case GiroEdit::kAmount: return "att betala, kronor";
    case GiroEdit::kCopies: return "kopior";
  }
  return "";
}

// The width holds `columns` of the wide letter 'W' in the memo's font, plus the frame and the
// document margin on both sides; the margin is a real number and is rounded up. Example: 40
// columns of a 7-pixel W with frame 1 and margin 4 give 280 + 2 * (1 + 4) = 290.
int MemoWidth(const QPlainTextEdit* memo, int columns) {
  const int frame = 2 * (memo->frameWidth() + static_cast<int>(std::ceil(memo->document()->documentMargin())));
  return QFontMetrics(memo->font()).horizontalAdvance(QString(columns, 'W')) + frame;
}

// The height is `lines` times the font's line spacing, plus the same two-sided frame and margin as
// MemoWidth.
int MemoHeight(const QPlainTextEdit* memo, int lines) {
  const int frame = 2 * (memo->frameWidth() + static_cast<int>(std::ceil(memo->document()->documentMargin())));
  return QFontMetrics(memo->font()).lineSpacing() * lines + frame;
}

}  // namespace

// Any kind other than bankgiro and plusgiro gets the postgiro dialog's object name.
QtGiroDlg::QtGiroDlg(TGiroDlg& form) : form_(form) {
  const GiroDlgLayout& shape = form_.Layout();
  setObjectName(form_.Kind() == Tgirotyp::bankgiro ? "TbankgiroDlg"
                : form_.Kind() == Tgirotyp::plusgiro ? "TplusgiroDlg"
                                                     : "TpostgiroDlg");
  SmallDialogLook();
  setWindowTitle(QStr(shape.caption));
  // The hint is dereferenced, so a layout gives "" rather than nullptr when it has no hint; an
  // empty hint sets no tooltip.
  if (*shape.hint) setToolTip(QStr(shape.hint));

  // The slip panel paints the kind's colour through its Window palette role; without
  // autoFillBackground that colour would not be painted.
  auto* slip = new QFrame(this);
  slip->setObjectName("Image1");
  slip->setFrameStyle(QFrame::Box | QFrame::Plain);
  slip->setAutoFillBackground(true);
  QPalette paper = slip->palette();
  paper.setColor(QPalette::Window, SlipColour(form_.Kind()));
  slip->setPalette(paper);

  // Captions are drawn at 85% of the label's default size, for example 9 pt becomes 7.65 pt.
  auto caption = [&](GiroEdit edit) {
    auto* label = new QLabel(QStr(W(FieldCaption(edit, form_.Kind()))), slip);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    return label;
  };
  // Returns nullptr, creating nothing, when the layout gives no name for this edit.
  auto line_edit = [&](GiroEdit edit) -> QLineEdit* {
    const char* name = shape.names[static_cast<std::size_t>(edit)];
    if (name == nullptr) return nullptr;
    auto* e = new QLineEdit(QStr(form_.EditText(edit)), slip);
    e->setObjectName(name);
    e->setFont(StoredFont(form_.EditFont(edit)));
    // The control itself refuses text longer than the form's limit for the field, so typing cannot
    // pass what the record stores.
    e->setMaxLength(static_cast<int>(TGiroDlg::EditLimit(edit)));
    const int columns = edit == GiroEdit::kLnr ? 3 : kEditColumns;
    // The minimum width fits 18 digit widths (3 for the littera) plus a scaled 10-pixel allowance.
    e->setMinimumWidth(QFontMetrics(e->font()).horizontalAdvance(QString(columns, '0')) + Scaled(10));
    // textEdited fires only on user input and not on setText, but refreshing_ is checked all the
    // same.
    connect(e, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
      if (!refreshing_) form_.EditChanged(edit, Cp1252Of(text));
    });
    controls_[static_cast<std::size_t>(edit)] = e;
    return e;
  };
  auto memo = [&](GiroEdit edit, int columns, int lines) {
    auto* m = new QPlainTextEdit(slip);
    m->setObjectName(shape.names[static_cast<std::size_t>(edit)]);
    m->setFont(StoredFont(form_.EditFont(edit)));
    // With wrapping off, each typed line stays one line of the stored text, and the minimum size
    // set from columns and lines holds.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the memo instead of inserting a tab character, so the tab order set further down
    // also runs through the memos.
    m->setTabChangesFocus(true);
    m->setPlainText(ShownText(form_.EditText(edit)));
    m->setMinimumSize(MemoWidth(m, columns), MemoHeight(m, lines));
    // textChanged also fires when the text is set in code, so refreshing_ keeps Refresh's own
    // updates from coming back as edits. The text goes to the form with CR LF line breaks.
    connect(m, &QPlainTextEdit::textChanged, this, [this, m, edit] {
      if (!refreshing_) form_.EditChanged(edit, CrLfText(m->toPlainText()));
    });
    controls_[static_cast<std::size_t>(edit)] = m;
    return m;
  };
  // One builder serves both numbers: the value comes from Amount() for the amount and from
  // Copies() for any other edit, and each change is sent as a decimal string.
  auto spin = [&](GiroEdit edit, int min, int max, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(shape.names[static_cast<std::size_t>(edit)]);
    s->setRange(min, max);
    s->setValue(edit == GiroEdit::kAmount ? form_.Amount() : form_.Copies());
    connect(s, &QSpinBox::valueChanged, this, [this, edit](int v) {
      if (!refreshing_) form_.EditChanged(edit, std::to_string(v));
    });
    controls_[static_cast<std::size_t>(edit)] = s;
    return s;
  };

  // The slip: the message and the payer's own account on the left, the
  // payee, the payer's address and the amount on the right.
  auto* grid = new QGridLayout(slip);
  grid->setContentsMargins(Scaled(12), Scaled(10), Scaled(12), Scaled(10));
  grid->setHorizontalSpacing(Scaled(16));
  // Each caption sits in the row above its control. Rows 0 and 1 hold the referens (column 0, when
  // present) and TillG (column 1).
  int row = 0;
  if (QLineEdit* referens = line_edit(GiroEdit::kReferens)) {
    grid->addWidget(caption(GiroEdit::kReferens), row, 0);
    grid->addWidget(referens, row + 1, 0);
  }
  grid->addWidget(caption(GiroEdit::kTillG), row, 1);
  grid->addWidget(line_edit(GiroEdit::kTillG), row + 1, 1);
  row += 2;
  grid->addWidget(caption(GiroEdit::kText), row, 0);
  auto* payee_row = new QHBoxLayout;
  auto* payee = new QVBoxLayout;
  payee->addWidget(caption(GiroEdit::kMottagare));
  payee->addWidget(line_edit(GiroEdit::kMottagare));
  auto* littera = new QVBoxLayout;
  littera->addWidget(caption(GiroEdit::kLnr));
  QLineEdit* lnr = line_edit(GiroEdit::kLnr);
  // The littera edit is fixed at its 3-digit width, so the payee edit, given stretch 1, takes the
  // rest of the row.
  lnr->setFixedWidth(lnr->minimumWidth());
  lnr->setToolTip(QStr(W("ange ev. littera för att skilja på flera blanketter med samma betalningsmottagare")));
  littera->addWidget(lnr);
  payee_row->addLayout(payee, 1);
  payee_row->addLayout(littera);
  // The payee and littera share one cell spanning rows 2 and 3, level with the message caption and
  // the top of the memo.
  grid->addLayout(payee_row, row, 1, 2, 1);
  ++row;
  QPlainTextEdit* text = memo(GiroEdit::kText, kTextColumns, kTextLines);
  // The message memo spans rows 3 to 6 of column 0, beside the address caption, the address and
  // the amount on the right.
  grid->addWidget(text, row, 0, 4, 1);
  ++row;
  grid->addWidget(caption(GiroEdit::kAddress), row, 1);
  ++row;
  QPlainTextEdit* address = memo(GiroEdit::kAddress, kAddressColumns, kGiroAddressLines);
  // The address lines are centred horizontally.
  address->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  grid->addWidget(address, row, 1);
  ++row;
  auto* amount_row = new QHBoxLayout;
  amount_row->addWidget(caption(GiroEdit::kAmount));
  // The amount runs from 0 to the layout's amount_max. Its font is set after creation because
  // spin() sets none.
  QSpinBox* amount = spin(GiroEdit::kAmount, 0, shape.amount_max, slip);
  amount->setFont(StoredFont(form_.EditFont(GiroEdit::kAmount)));
  amount->setToolTip(QStr(W("ange eventuell summa att betala i hela kronor")));
  amount_row->addWidget(amount, 1);
  grid->addLayout(amount_row, row, 1);
  row += 1;
  grid->addWidget(caption(GiroEdit::kEgetKonto), row, 0);
  grid->addWidget(line_edit(GiroEdit::kEgetKonto), row + 1, 0);
  // The stretch goes to the empty row under the own-account field (row 9 here), so extra height
  // gathers below the fields.
  grid->setRowStretch(row + 2, 1);

  // Copies, print, ok, avbryt.
  auto* copies_group = new QGroupBox("kopior", this);
  auto* copies_layout = new QHBoxLayout(copies_group);
  // The copies run from 1 to kCopiesMax; the spin box sits in the group box.
  QSpinBox* copies = spin(GiroEdit::kCopies, 1, TGiroDlg::kCopiesMax, copies_group);
  copies_layout->addWidget(copies);
  print_ = NewButton(this, "btnUtskrift", "utskrift",
                     QStr("utskrift av akutell postgiroblankett till vald skrivare enligt antal kopior"));
  QPushButton* ok = NewButton(this, shape.ok_name, "ok", QStr(W("spara aktuell blankett i  registret och återvänd")));
  // As the default button, ok is pressed by Enter anywhere in the dialog.
  ok->setDefault(true);
  QPushButton* cancel = NewButton(this, shape.cancel_name, "avbryt");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copies_group);
  buttons->addWidget(print_, 0, Qt::AlignBottom);
  buttons->addStretch(1);
  buttons->addWidget(ok, 0, Qt::AlignBottom);
  buttons->addWidget(cancel, 0, Qt::AlignBottom);

  status_ = new StatusPanel(this);
  status_->setObjectName("StatusBar1");
  status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  auto* whole = new QVBoxLayout(this);
  whole->addWidget(slip, 1);
  whole->addLayout(buttons);
  whole->addWidget(status_);

  // Tab order: the slip's fields from the top, then the buttons.
  QWidget* previous = nullptr;
  // The tab order follows the slip as drawn, not the enumeration: the amount comes before the own
  // account. Controls the layout lacks are skipped, and each present one is chained after the
  // previous present one.
  for (GiroEdit edit : {GiroEdit::kReferens, GiroEdit::kTillG, GiroEdit::kMottagare, GiroEdit::kLnr, GiroEdit::kText,
                        GiroEdit::kAddress, GiroEdit::kAmount, GiroEdit::kEgetKonto, GiroEdit::kCopies}) {
    QWidget* w = Control(edit);
    if (w == nullptr) continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
  // The copies spin box is always created, so previous is not null here.
  setTabOrder(previous, print_);
  setTabOrder(print_, ok);
  setTabOrder(ok, cancel);

  connect(print_, &QPushButton::clicked, this, [this] { form_.btnUtskriftClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { form_.BitBtn1Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { form_.BitBtn2Click(); });
  // SetFixedSize makes the window exactly its layout's size hint, so the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  (Control(GiroEdit::kReferens) ? Control(GiroEdit::kReferens) : Control(GiroEdit::kTillG))->setFocus();
}

// refreshing_ holds for the whole pass; each control's enabled state is also renewed from the
// form.
void QtGiroDlg::Refresh() {
  refreshing_ = true;
  for (int i = 0; i < kGiroEdits; ++i) {
    const auto edit = static_cast<GiroEdit>(i);
    QWidget* w = Control(edit);
    if (w == nullptr) continue;
    w->setEnabled(form_.Enabled(edit));
    // The two memos hold CR LF text and are converted by ShownText for display; the other controls
    // take their text as it stands.
    const QString text = edit == GiroEdit::kText || edit == GiroEdit::kAddress ? ShownText(form_.EditText(edit))
                                                                               : QStr(form_.EditText(edit));
    // A line edit is only set when its text differs, so a field the user is typing in keeps its
    // cursor.
    if (auto* line = qobject_cast<QLineEdit*>(w); line && line->text() != text) line->setText(text);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) ShowMemoText(memo, text);
    if (auto* spin = qobject_cast<QSpinBox*>(w)) spin->setValue(edit == GiroEdit::kAmount ? form_.Amount() : form_.Copies());
  }
  print_->setEnabled(form_.PrintEnabled());
  // In read-only mode only the message memo is enabled, so the focus is moved there whenever it is
  // elsewhere.
  if (form_.ReadOnly() && !Control(GiroEdit::kText)->hasFocus()) Control(GiroEdit::kText)->setFocus();
  status_->Show(QStr(form_.StatusText()));
  refreshing_ = false;
}

// Escape and the window's close go through the form's Cancel handler instead of QDialog's own
// reject, so the form's Cancel handling covers them too.
void QtGiroDlg::reject() { form_.BitBtn2Click(); }

}  // namespace medl
