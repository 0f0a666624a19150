/*
 * Builds the Qt window of the label dialog: a memo, a clickable picture area, a copies spin box
 * and a print button above the OK and Cancel controls. Every widget signal is forwarded to the
 * TEtikettDlg form, which holds all the state. Refresh reads the form's memo text, picture and
 * status back into the widgets. Memo text goes to the form through CrLfText and comes back through
 * ShownText. Closing the window through reject counts as Cancel.
 */
#include "forms/labels/eetikettformview.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

#include "forms/qt/qtformparts.h"

namespace medl {

namespace {

// Design measures at scale 100.
constexpr int kMemoColumns = 32;
// The memo's minimum size is 32 widths of 'W' by 8 line spacings, plus its frame.
constexpr int kMemoLines = 8;
// The picture area has a fixed size that Scaled derives from these measures.
constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 130;

// The picture area: a click on it is the user's choice of a picture.
class ClickLabel : public QLabel {
 public:
  // clicked runs the form's Image1Click, so the label itself holds no state.
  ClickLabel(QWidget* parent, std::function<void()> clicked) : QLabel(parent), clicked_(std::move(clicked)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Only the left button chooses a picture; other buttons are ignored.
    if (event->button() == Qt::LeftButton) clicked_();
  }

 private:
  std::function<void()> clicked_;
};

QPixmap PixmapOf(const PrintImage& image) {
  // An empty image gives a null pixmap, which Refresh treats as no picture.
  if (image.empty()) return {};
  // Each row holds width × 4 bytes of ARGB32. The QImage wraps the form's buffer, so copy() gives
  // the pixmap data of its own that does not depend on that buffer.
  const QImage picture(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                       image.width * 4, QImage::Format_ARGB32);
  return QPixmap::fromImage(picture.copy());
}

}  // namespace

QtEtikettDlg::QtEtikettDlg(TEtikettDlg& form) : form_(form) {
  setObjectName("TEtikettDlg");
  SmallDialogLook();
  setWindowTitle("etikett");

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("etikettMemo");
  memo_->setFont(StoredFont(form_.MemoFont()));
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setTabChangesFocus(true);
  memo_->setPlaceholderText(QStr(W("<skriv in text för etiketten här>\n<eller klicka på bildytan nedan för att ladda bild>")));
  memo_->setPlainText(ShownText(form_.MemoText()));
  const QFontMetrics metrics(memo_->font());
  // The frame width plus the document margin, rounded up, is counted on both sides.
  const int frame = 2 * (memo_->frameWidth() + static_cast<int>(std::ceil(memo_->document()->documentMargin())));
  memo_->setMinimumSize(metrics.horizontalAdvance(QString(kMemoColumns, 'W')) + frame,
                        metrics.lineSpacing() * kMemoLines + frame);

  picture_ = new ClickLabel(this, [this] { form_.Image1Click(); });
  picture_->setObjectName("Image1");
  picture_->setToolTip(QStr(W("klicka för att välja bild för etikett")));
  picture_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFixedSize(Scaled(kPictureWidth), Scaled(kPictureHeight));
  picture_->setCursor(Qt::PointingHandCursor);

  copies_ = new QSpinBox(this);
  copies_->setObjectName("Edit1");
  // 0 is allowed; printbtnClick then prints nothing.
  copies_->setRange(0, TEtikettDlg::kCopiesMax);
  copies_->setValue(form_.Copies());
  copies_->setToolTip(QStr(W("antal etiketter att skriva ut")));
  QPushButton* print = NewButton(this, "printbtn", QStr(W("S&kriv")));

  auto* print_row = new QHBoxLayout;
  print_row->addWidget(new QLabel(QStr(W("antal:")), this));
  print_row->addWidget(copies_);
  print_row->addWidget(print);
  print_row->addStretch(1);

  auto* picture_row = new QHBoxLayout;
  picture_row->addWidget(picture_);
  picture_row->addLayout(print_row, 1);

  auto* body = new QVBoxLayout;
  body->addWidget(memo_, 1);
  body->addLayout(picture_row);
  setTabOrder(memo_, copies_);
  setTabOrder(copies_, print);
  // The status line returned here is where Refresh shows the form's status text.
  const OkCancelControls controls = LayOutWithOkCancel(body, print, false);
  status_ = controls.status;
  memo_->setFocus();

  // Each edit sends the whole text. MemoChanged may cut it and then calls Refresh, which writes
  // the memo back.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { form_.MemoChanged(CrLfText(memo_->toPlainText())); });
  connect(copies_, &QSpinBox::valueChanged, this, [this](int n) { form_.CopiesChanged(n); });
  connect(print, &QPushButton::clicked, this, [this] { form_.printbtnClick(); });
  connect(controls.ok, &QPushButton::clicked, this, [this] { form_.BitBtn1Click(); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.BitBtn2Click(); });
  // Ctrl+Return gives OK from the keyboard, because a plain Return in the memo starts a new line.
  auto* ok_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
  connect(ok_key, &QShortcut::activated, this, [this] { form_.BitBtn1Click(); });
}

void QtEtikettDlg::Refresh() {
  ShowMemoText(memo_, ShownText(form_.MemoText()));
  const QPixmap pixmap = PixmapOf(form_.Picture());
  // A null pixmap clears the area. Otherwise the picture is stretched over the contents rectangle
  // without keeping its aspect ratio.
  if (pixmap.isNull()) picture_->clear();
  else picture_->setPixmap(pixmap.scaled(picture_->contentsRect().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  status_->Show(QStr(form_.StatusText()));
}

// Escape and the window's close button go through BitBtn2Click, so CurEtikett is restored as with
// Cancel.
void QtEtikettDlg::reject() { form_.BitBtn2Click(); }

}  // namespace medl
