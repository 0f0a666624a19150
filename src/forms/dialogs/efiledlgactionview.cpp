/*
 * Builds the Qt widgets of the import file chooser and keeps them in step with a
 * TFileDlgActionForm. User actions go to the form's event methods, and Refresh then copies the
 * form's state back into the widgets: folder field, tree position, filter, both lists, button
 * states and status text. The refreshing_ flag marks changes that Refresh makes itself, so the
 * selection and current-item signals they fire do not go back to the form. Folder changes reach
 * the form through FolderPicked, from the places box or the tree; Enter in the folder field is
 * caught by eventFilter.
 */
#include "forms/dialogs/efiledlgactionview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTreeView>

#include "base/ulktypes.h"

namespace medl {
namespace {

// Design measures at a scale of 100.
constexpr int kListWidth = 220;
constexpr int kChosenWidth = 330;
constexpr int kListHeight = 260;
constexpr int kArrowWidth = 36;
constexpr int kChooserButtonWidth = 80;

const char* const kFolderHint = "mappar med systemattribut syns tyvärr inte här, använd ovanstående textinmating";
const char* const kFilesHint =
    "dubbelklicka för att lägga till en fil i listan, välj med ctrl och musklick och klicka på pilen för att "
    "lägga till i listan";

// Rows come in selection-model order; the form's setters sort them and drop repeats.
std::vector<int> SelectedRows(QListWidget* list) {
  std::vector<int> rows;
  for (const QModelIndex& index : list->selectionModel()->selectedRows()) rows.push_back(index.row());
  return rows;
}

// Puts texts into a list when they changed, and the selection.
void ShowList(QListWidget* list, std::vector<std::string>& shown, const std::vector<std::string>& texts,
              const std::vector<int>& selection) {
  if (shown != texts) {
    list->clear();
    for (const std::string& t : texts) list->addItem(QStr(t));
    shown = texts;
  }
  list->clearSelection();
  for (int row : selection) {
    if (QListWidgetItem* item = list->item(row)) item->setSelected(true);
  }
  // NoUpdate moves the current row without replacing the selection just set.
  if (!selection.empty()) list->setCurrentRow(selection.front(), QItemSelectionModel::NoUpdate);
}

}  // namespace

QtFileDlgActionView::QtFileDlgActionView(TFileDlgActionForm& form) : form_(form) {
  setObjectName("TFileDlgActionForm");
  setWindowTitle(QStr(form.Caption()));
  // Turns a design measure into a size at the dialog's scale.
  auto R = [](int x) { return ScaledBy(FormScale, x); };
  QFont font = QApplication::font();
  // A font given in points is scaled by the factor. A font given in pixels has a negative
  // pointSizeF, so its pixel size is scaled instead, to at least 1.
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * FormScale / 100.0);
  else font.setPixelSize(std::max(1, R(font.pixelSize())));
  setFont(font);

  edit_dir_ = new QLineEdit(this);
  edit_dir_->setObjectName("editDir");
  edit_dir_->installEventFilter(this);
  // Typing only updates the form's text; the folder changes on Enter.
  QObject::connect(edit_dir_, &QLineEdit::textEdited, this,
                   [this](const QString& text) { form_.SetEditDirText(Cp1252Of(text)); });

  drives_ = new QComboBox(this);
  drives_->setObjectName("DriveComboBox1");
  // The places are each root from QDir::drives, the home folder, and the documents folder when it
  // differs from home; each item's data is the path passed to FolderPicked.
  for (const QFileInfo& drive : QDir::drives()) drives_->addItem(drive.absoluteFilePath(), drive.absoluteFilePath());
  drives_->addItem(QDir::homePath(), QDir::homePath());
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && documents != QDir::homePath()) drives_->addItem(documents, documents);
  QObject::connect(drives_, &QComboBox::activated, this,
                   [this](int index) { FolderPicked(drives_->itemData(index).toString()); });

  dir_model_ = new QFileSystemModel(this);
  dir_model_->setIconProvider(NameOnlyIconProvider());
  // Only folders and drives are listed, without "." and "..".
  dir_model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  dir_model_->setRootPath("/");
  dirs_ = new QTreeView(this);
  dirs_->setObjectName("DirectoryListBox1");
  dirs_->setModel(dir_model_);
  // Only the name column stays visible.
  for (int c = 1; c < dir_model_->columnCount(); ++c) dirs_->hideColumn(c);
  dirs_->setHeaderHidden(true);
  dirs_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  dirs_->header()->setStretchLastSection(false);
  dirs_->setToolTip(QString::fromUtf8(kFolderHint));
  dirs_->setStatusTip(QString::fromUtf8(kFolderHint));
  dirs_->setMinimumSize(R(kListWidth), R(kListHeight));
  // The model reads folders in the background: the folder shown is found
  // in the tree once its parents are read.
  follower_ = new FolderTreeFollower(dirs_, dir_model_, [this] { ShowFolderInTree(); });
  // Moving the tree's current item goes to that folder, unless Refresh moved it.
  QObject::connect(dirs_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this](const QModelIndex& index) {
                     if (!refreshing_) FolderPicked(dir_model_->filePath(index));
                   });

  files_ = NewList(
      "FileListBox1", R(kListWidth), [this](std::vector<int> rows) { form_.SetFileSelection(std::move(rows)); },
      [this](int row) { form_.FileDoubleClick(row); });
  files_->setToolTip(QString::fromUtf8(kFilesHint));
  files_->setStatusTip(QString::fromUtf8(kFilesHint));

  filters_ = new QComboBox(this);
  filters_->setObjectName("FilterComboBox1");
  for (const FileFilter& f : form.Filters()) filters_->addItem(QStr(f.description));
  QObject::connect(filters_, &QComboBox::activated, this, [this](int index) { form_.FilterChosen(index); });

  // The arrows are not auto-default, so a focused arrow does not take Enter away from OK.
  auto arrow = [&](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFixedWidth(R(kArrowWidth));
    return b;
  };
  include_ = arrow("IncludeBtn", ">");
  exclude_ = arrow("excludeBtn", "<");
  exclude_all_ = arrow("excludeAllBtn", "<<");
  QObject::connect(include_, &QPushButton::clicked, this, [this] {
    form_.IncludeClick();
    FocusAfterAction();
  });
  QObject::connect(exclude_, &QPushButton::clicked, this, [this] {
    form_.ExcludeClick();
    FocusAfterAction();
  });
  QObject::connect(exclude_all_, &QPushButton::clicked, this, [this] { form_.ExcludeAllClick(); });

  chosen_ = NewList(
      "ActionFilesList", R(kChosenWidth),
      [this](std::vector<int> rows) { form_.SetChosenSelection(std::move(rows)); },
      [this](int row) { form_.ChosenDoubleClick(row); });
  // A fixed-pitch font lines up the code and the dot-padded description of the chosen lines. Its
  // point size follows the scaled dialog font when that font has one.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : fixed.pointSizeF());
  chosen_->setFont(fixed);

  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("btnOK");
  ok_->setDefault(true);
  cancel_ = new QPushButton("Avbryt", this);
  cancel_->setObjectName("btnCancel");
  cancel_->setAutoDefault(false);
  for (QPushButton* b : {ok_, cancel_}) b->setMinimumWidth(R(kChooserButtonWidth));
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { form_.OkClick(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { form_.CancelClick(); });

  status_bar_ = NewStatusLine(this);
  status_ = new StatusPanel(status_bar_);
  status_->setObjectName("status");
  status_bar_->addWidget(status_, 1);

  auto* arrows = new QVBoxLayout;
  arrows->addStretch(1);
  arrows->addWidget(include_);
  arrows->addWidget(exclude_);
  arrows->addWidget(exclude_all_);
  arrows->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* grid = new QGridLayout;
  grid->addWidget(edit_dir_, 0, 0, 1, 2);
  grid->addWidget(drives_, 1, 0);
  grid->addWidget(filters_, 1, 1);
  grid->addWidget(dirs_, 2, 0);
  grid->addWidget(files_, 2, 1);
  grid->addLayout(arrows, 2, 2);
  // The chosen list spans rows 0 to 2 of column 3, with OK and Avbryt under it.
  grid->addWidget(chosen_, 0, 3, 3, 1);
  grid->addLayout(buttons, 3, 3);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addWidget(status_bar_);
  outer->setContentsMargins(R(8), R(8), R(8), 0);

  const QWidget* order[] = {edit_dir_, drives_, dirs_, filters_, files_, include_, exclude_, exclude_all_,
                           chosen_, ok_, cancel_};
  // Chains each widget to the next in the array, giving the Tab order.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i)
    QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
  // Filling the widgets before taking sizeHint makes the fixed size fit the first content.
  Refresh();
  setFixedSize(sizeHint());
  files_->setFocus();
}

QListWidget* QtFileDlgActionView::NewList(const char* name, int width,
                                          std::function<void(std::vector<int>)> selected,
                                          std::function<void(int)> double_clicked) {
  auto* list = new QListWidget(this);
  list->setObjectName(name);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setMinimumSize(width, ScaledBy(FormScale, kListHeight));
  // Selections that Refresh sets are not forwarded, so they do not loop back into the form as the
  // user's choice.
  QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this, list, selected] {
    if (!refreshing_) selected(SelectedRows(list));
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this, list, double_clicked](QListWidgetItem* item) {
    double_clicked(list->row(item));
    // Focus goes to the list the form names, since a double click moves rows between the two
    // lists.
    FocusAfterAction();
  });
  return list;
}

// Widgets are written only where they differ from the form. For example, the folder field is left
// alone while its text matches, so typing is not disturbed.
void QtFileDlgActionView::Refresh() {
  refreshing_ = true;
  setWindowTitle(QStr(form_.Caption()));
  if (Cp1252Of(edit_dir_->text()) != form_.EditDirText()) edit_dir_->setText(QStr(form_.EditDirText()));
  ShowFolderInTree();
  if (filters_->currentIndex() != form_.FilterIndex()) filters_->setCurrentIndex(form_.FilterIndex());
  ShowList(files_, shown_files_, form_.Files(), form_.FileSelection());
  std::vector<std::string> lines;
  for (const ImportFileEntry& e : form_.Chosen()) lines.push_back(e.line);
  ShowList(chosen_, shown_chosen_, lines, form_.ChosenSelection());
  include_->setEnabled(form_.IncludeEnabled());
  exclude_->setEnabled(form_.ExcludeEnabled());
  exclude_all_->setEnabled(form_.ExcludeAllEnabled());
  status_->Show(QStr(form_.StatusText()));
  refreshing_ = false;
}

// index() is invalid until the model has read the folder's parents; nothing happens then, and the
// follower's callback calls this again. refreshing_ is saved and restored because this runs both
// inside Refresh and on its own, and setCurrentIndex must not fire FolderPicked.
void QtFileDlgActionView::ShowFolderInTree() {
  const QString path = QStr(form_.Folder());
  const QModelIndex folder = dir_model_->index(path);
  if (!folder.isValid()) return;
  if (path != shown_folder_) {
    shown_folder_ = path;
    follower_->Resume();
  }
  const bool was = refreshing_;
  refreshing_ = true;
  if (dirs_->currentIndex() != folder) dirs_->setCurrentIndex(folder);
  ShowFolderLine(dirs_, folder);
  refreshing_ = was;
}

// A refused folder leaves the form where it was, and Refresh then puts the tree back on the form's
// folder.
void QtFileDlgActionView::FolderPicked(const QString& path) {
  form_.GoToFolder(Cp1252Of(path));
  Refresh();
}

void QtFileDlgActionView::FocusAfterAction() {
  (form_.FocusedList() == TFileDlgActionForm::Focus::kFiles ? files_ : chosen_)->setFocus();
}

bool QtFileDlgActionView::event(QEvent* e) {
  // Hints show in the status bar while the mouse is over their control.
  if (e->type() == QEvent::StatusTip) {
    // Qt sends an empty tip when the mouse leaves the control, which clears the message; returning
    // true keeps the base class from handling the event.
    const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
    if (tip.isEmpty()) status_bar_->clearMessage();
    else status_bar_->showMessage(tip);
    return true;
  }
  return QtModalDialog<FileDlgActionView>::event(e);
}

bool QtFileDlgActionView::eventFilter(QObject* watched, QEvent* e) {
  // Enter in the folder field goes to the folder, and goes no further.
  if (watched == edit_dir_ && e->type() == QEvent::KeyPress) {
    // Returning true consumes the key, so it does not reach the line edit, and the default OK
    // button is not pressed.
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      form_.EditDirEnter(Cp1252Of(edit_dir_->text()));
      Refresh();
      return true;
    }
  }
  return QtModalDialog<FileDlgActionView>::eventFilter(watched, e);
}

}  // namespace medl
