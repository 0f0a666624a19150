/*
 * Builds the Qt windows of two about boxes. QtAboutBox sets an icon, the name, the version, the
 * maker line and the memory summary in a sunken panel, with an OK button that calls the form.
 * QtAboutBoxX shows a picture, a group of program radio buttons the mouse passes through, and
 * underlined link labels. An event filter sends hover and clicks on each link to the form by
 * index, and a left click anywhere else goes to FormClick. Refresh recolours the links from the
 * form's current colours.
 */
#include "forms/dialogs/aboutview.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/ulktypes.h"
#include "forms/qt/qtvorppictures.h"

namespace medl {

namespace {


// The picture is asked for at the scaled size and the label is fixed to it, so the label never
// resizes around it.
QLabel* Picture(int which, int width, int height, QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setPixmap(SplashPicture(which, QSize(FormScaled(width), FormScaled(height))));
  label->setFixedSize(FormScaled(width), FormScaled(height));
  return label;
}

QLabel* Text(const std::string& text, QWidget* parent, const char* name) {
  auto* label = new QLabel(QStr(text), parent);
  label->setObjectName(name);
  // The label offers no text selection or link activation.
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

}  // namespace

QtAboutBox::QtAboutBox(TAboutBox& form) : form_(form) {
  setObjectName("TAboutBox");
  SmallDialogLook();
  setWindowTitle(QStr(form_.Caption()));

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QLabel* product = Text(form_.ProductName(), panel, "ProductName");
  QFont big = product->font();
  big.setBold(true);
  // The product name is bold at 1.5 times the default point size.
  big.setPointSizeF(big.pointSizeF() * 1.5);
  product->setFont(big);
  QLabel* comments = Text(form_.Comments(), panel, "Comments");
  comments->setWordWrap(true);

  auto* grid = new QGridLayout(panel);
  // The program icon spans rows 0 and 1 of column 0, beside the name and the version.
  grid->addWidget(Picture(2, 48, 48, panel, "ProgramIcon"), 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(product, 0, 1);
  grid->addWidget(Text(form_.Version(), panel, "Version"), 1, 1);
  grid->addWidget(Text(form_.MakerLine(), panel, "Copyright"), 2, 1);
  grid->addWidget(comments, 3, 1);
  grid->addWidget(Picture(1, 48, 40, panel, "LogoIcon"), 3, 0, Qt::AlignBottom);
  grid->setColumnStretch(1, 1);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  ok->setFocus();
  connect(ok, &QPushButton::clicked, this, [this] { form_.OKButtonClick(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QtAboutBoxX::QtAboutBoxX(TAboutBoxX& form) : form_(form) {
  setObjectName("TAboutBoxX");
  SmallDialogLook();
  setWindowTitle(TAboutBoxX::Caption());
  setToolTip(QStr(TAboutBoxX::Hint()));

  // The programs are shown, not chosen: a click on them, as on any other
  // part of the box, closes it.
  auto* programs = new QGroupBox(QStr(W("våra program")), this);
  programs->setObjectName("RadioGroup1");
  auto* program_list = new QVBoxLayout(programs);
  for (std::size_t i = 0; i < form_.Programs().size(); ++i) {
    auto* item = new QRadioButton(QStr(form_.Programs()[i]), programs);
    // Only the form's chosen program shows checked.
    item->setChecked(static_cast<int>(i) == form_.ChosenProgram());
    // Mouse events pass through the button to the box, where a click closes it.
    item->setAttribute(Qt::WA_TransparentForMouseEvents);
    item->setFocusPolicy(Qt::NoFocus);
    program_list->addWidget(item);
  }

  // Only the links that are set are there; the group of contact links only
  // when it holds one.
  auto* contact = new QGroupBox(QStr(W("kontakt")), this);
  contact->setObjectName("GroupBox1");
  auto* contact_list = new QVBoxLayout(contact);
  QLabel* shop = nullptr;
  for (const TAboutBoxX::Link& link : form_.Links()) {
    // The link's name becomes the label's object name; the shop link is told apart by that name.
    QLabel* label = Text(link.caption, contact, link.name.c_str());
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    // This dialog filters the label's events, and links_ keeps the order of form_.Links(), so
    // index i means the same link in both.
    label->installEventFilter(this);
    links_.push_back(label);
    // The shop link goes centred below the columns instead of into the contact group.
    if (link.name == TAboutBoxX::kShopLabel) shop = label;
    else contact_list->addWidget(label);
  }

  auto* columns = new QHBoxLayout;
  columns->addWidget(programs);
  columns->addWidget(contact);
  // The contact group is hidden when there are no links or the shop link was the only one.
  contact->setVisible(contact_list->count() > 0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Picture(0, 424, 200, this, "Image1"), 0, Qt::AlignHCenter);
  layout->addLayout(columns);
  if (shop) layout->addWidget(shop, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void QtAboutBoxX::Refresh() {
  const auto& links = form_.Links();
  // Bounded by both sizes, so a link list of another length never indexes past either.
  for (std::size_t i = 0; i < links_.size() && i < links.size(); ++i) {
    QPalette palette = links_[i]->palette();
    palette.setColor(QPalette::WindowText, QColorOf(links[i].colour));
    links_[i]->setPalette(palette);
  }
}

// Accepting the press keeps it in this dialog, so the release comes here too.
void QtAboutBoxX::mousePressEvent(QMouseEvent* event) { event->accept(); }

void QtAboutBoxX::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left-button release calls FormClick.
  if (event->button() == Qt::LeftButton) form_.FormClick();
}

bool QtAboutBoxX::eventFilter(QObject* watched, QEvent* event) {
  for (std::size_t i = 0; i < links_.size(); ++i) {
    if (watched != links_[i]) continue;
    switch (event->type()) {
      case QEvent::Enter: form_.LinkEnter(i); break;
      case QEvent::Leave: form_.LinkLeave(i); break;
      case QEvent::MouseButtonPress: return true;  // the link's own, not the box's
      case QEvent::MouseButtonRelease:
        // A left release on a link goes to LinkClick and is consumed, so the box's own release
        // handler does not run FormClick as well.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) form_.LinkClick(i);
        return true;
      default: break;
    }
  }
  // Events of other objects, and link events not consumed above, go on to the base filter.
  return QtModalDialog<AboutXView>::eventFilter(watched, event);
}

}  // namespace medl
