/*
 * Builds the Qt window of a progress form. It is a fixed-size, top-most dialog with no parent,
 * holding TCountForm::kMaxLines status panels (the first form.hg shown), a cancel button when the
 * form has one, and a progress bar that appears on the first progress report. TrackedView owns
 * each window for as long as it lives and records it by the form's count in g_shown, so
 * CountWindowWidget can find it. QtCountViews::Create hands out these wrappers. All measures are
 * design pixels scaled by FormScale.
 */
#include "forms/qt/ecountformview.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QProgressBar>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <array>

#include "base/codepage.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qttext.h"

namespace medl {
namespace {

// FormScale is a percentage: at 125, a step of 32 becomes 40 pixels, and integer division drops
// any fraction.
int Scaled(int pixels) { return pixels * FormScale / 100; }

class QtCountView : public QDialog, public CountView {
 public:
  QtCountView(TCountForm& form, QWidget* owner)
      // No parent: a disabled owner would disable its child windows too.
      : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
        form_(form) {
    setObjectName("counterform");
    setWindowTitle(QStr(form.name.view()));
    setModal(false);
    const int step = Scaled(countform::kLineStep);
    const int width = Scaled(countform::kWidth);
    const int button_width = form.canc ? Scaled(80) : 0;
    for (int i = 0; i < TCountForm::kMaxLines; ++i) {
      auto* line = new StatusPanel(this);
      line->setObjectName(QString("countW%1").arg(i + 1));
      line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      const int room = form.canc ? button_width + Scaled(24) : Scaled(16);
      line->setGeometry(Scaled(8), Scaled(countform::kLinesTop) + i * step, width - room, step - Scaled(6));
      // Every panel is created, so SetLineText can reach any of them, but only the first form.hg
      // are visible.
      line->setVisible(i < form.hg);
      lines_[i] = line;
    }
    cancel_ = new QPushButton(QStr(form.cancel_caption), this);
    cancel_->setObjectName("cancelbtn");
    cancel_->setGeometry(width - button_width - Scaled(8), Scaled(countform::kLinesTop), button_width,
                         step - Scaled(6));
    cancel_->setVisible(form.canc);
    cancel_->setEnabled(form.canc);
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { form_.cancelbtnClick(); });

    // Only the wanted lines show: the window is shorter by the hidden ones.
    const int lines_shown = std::max(form.hg, form.canc ? 1 : 0);
    // At scale 100 with three lines, the height is 8 * 2 + 3 * 32 = 112 pixels. With a cancel
    // button but no lines, one line's height is still kept for the button.
    const int height = Scaled(countform::kLinesTop) * 2 + lines_shown * step;
    setFixedSize(width, std::max(height, Scaled(countform::kLinesTop) * 2));
    // The progress bar stands under the lines; the window grows by it when
    // the operation first reports its progress.
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar1");
    bar_->setRange(0, 100);
    bar_->setGeometry(Scaled(8), Scaled(countform::kLinesTop) + lines_shown * step, width - Scaled(16),
                      step - Scaled(6));
    bar_->hide();
    bar_step_ = step;
    // Called after setFixedSize, because the position depends on the final width and height.
    PlaceOverOwner(owner, step);
    show();
    if (form.canc) cancel_->setFocus();
  }

  void SetLineText(int status_line, const std::string& text) override {
    // Status lines count from 1, so status_line must lie in 1 .. kMaxLines.
    lines_[status_line - 1]->Show(QStr(text));
  }
  void SetProgress(int percent) override {
    if (bar_->isHidden()) {
      // The first report makes the window one line step taller to uncover the bar; later reports
      // only set the value.
      setFixedSize(width(), height() + bar_step_);
      bar_->show();
    }
    bar_->setValue(percent);
  }
  void Repaint() override { repaint(); }

 protected:
  // Escape presses the cancel button; the window stays until it is closed.
  void reject() override {
    // Without a cancel button, Escape does nothing; the dialog is never closed from here.
    if (form_.canc) form_.cancelbtnClick();
  }
  // Closing from the title bar is refused; the window goes away only when TrackedView deletes it.
  void closeEvent(QCloseEvent* event) override { event->ignore(); }

 private:
  void PlaceOverOwner(QWidget* owner, int step) {
    QRect area;
    // Centres over the owner's top-level window, or over the primary screen's free area when there
    // is no owner.
    if (owner && owner->window()) area = owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    // At scale 100 with the window 420 x 112, the top-left corner lands at the area's centre minus
    // (210, 56), plus 32 in each direction.
    QPoint top_left = area.center() - QPoint(width() / 2, height() / 2) + QPoint(step, step);
    move(top_left);
  }

  TCountForm& form_;
  std::array<StatusPanel*, TCountForm::kMaxLines> lines_{};
  QPushButton* cancel_ = nullptr;
  QProgressBar* bar_ = nullptr;
  int bar_step_ = 0;
};

// The Qt windows by level, so tests can find them.
std::array<QPointer<QWidget>, 5> g_shown;

class TrackedView : public CountView {
 public:
  // level_ is the form's count; only counts 1 .. 4 are recorded in g_shown.
  TrackedView(TCountForm& form, QWidget* owner) : view_(new QtCountView(form, owner)), level_(form.count) {
    if (level_ >= 1 && level_ <= 4) g_shown[level_] = view_;
  }
  ~TrackedView() override {
    if (level_ >= 1 && level_ <= 4) g_shown[level_] = nullptr;
    // The dialog has no parent, so this wrapper must delete it.
    delete view_;
  }
  void SetLineText(int status_line, const std::string& text) override { view_->SetLineText(status_line, text); }
  void SetProgress(int percent) override { view_->SetProgress(percent); }
  void Repaint() override { view_->Repaint(); }

 private:
  QtCountView* view_;
  int level_;
};

}  // namespace

std::unique_ptr<CountView> QtCountViews::Create(TCountForm& form) {
  return std::make_unique<TrackedView>(form, WidgetOf(form.pOwner));
}

void QtCountViews::SetOwnerEnabled(WindowHandle owner, bool enabled) {
  if (QWidget* widget = WidgetOf(owner)) widget->setEnabled(enabled);
}

// The QPointer reads null once its window has been deleted, and index 0 is never filled.
QWidget* CountWindowWidget(int level) {
  if (level < 1 || level > 4) return nullptr;
  return g_shown[level];
}

}  // namespace medl
