/*
 * Builds the Qt folder dialog: a list of file system roots above a tree of folders drawn from a
 * file system model that shows folders only. The tree's current folder is passed to Tedatadir on
 * each event. Refresh moves the tree to the controller's folder when the two differ, first
 * choosing the root the folder lies under. Because the model loads folders in the background, a
 * follower opens the path to the current folder as its entries arrive.
 */
#include "forms/dialogs/edirformview.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "base/ulktypes.h"

namespace medl {

namespace {

// The roots of the machine's file systems, "/" first.
QStringList FileSystemRoots() {
  QStringList roots{"/"};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    if (volume.isValid() && volume.isReady() && QFileInfo(root).isDir() && !roots.contains(root)) roots << root;
  }
  // The sort starts after the first entry so that "/" stays first.
  std::sort(roots.begin() + 1, roots.end());
  return roots;
}

}  // namespace

QtDataFolderDialog::QtDataFolderDialog(Tedatadir& form) : form_(form) {
  setObjectName("Tedatadir");
  SmallDialogLook();
  auto R = [](int x) { return ScaledBy(FormScale, x); };

  drives_ = new QComboBox(this);
  drives_->setObjectName("DriveComboBox1");
  drives_->addItems(FileSystemRoots());

  model_ = new QFileSystemModel(this);
  model_->setIconProvider(NameOnlyIconProvider());
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setReadOnly(true);
  tree_ = new QTreeView(this);
  tree_->setObjectName("DirectoryListBox1");
  tree_->setModel(model_);
  // Column 0 holds the name; the others are hidden so that only names show.
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->header()->hide();
  tree_->setMinimumSize(R(380), R(260));
  tree_->installEventFilter(this);

  auto* body = new QVBoxLayout;
  body->addWidget(drives_);
  body->addWidget(tree_, 1);
  const OkCancelControls controls = LayOutWithOkCancel(body, tree_, true);
  status_ = controls.status;
  setTabOrder(drives_, tree_);

  // The tree is moved to the new root before DriveChanged reads its current folder.
  connect(drives_, &QComboBox::activated, this, [this](int index) {
    ChooseDrive(index);
    form_.DriveChanged(TreeFolder());
  });
  // The model reads folders in the background: the way to the current
  // folder opens as its folders arrive.
  follower_ = new FolderTreeFollower(tree_, model_, [this] { OpenToCurrent(); });
  connect(controls.ok, &QPushButton::clicked, this, [this] { form_.OkClick(TreeFolder()); });
  connect(controls.cancel, &QPushButton::clicked, this, [this] { form_.CancelClick(); });

  DriveOf(QString::fromStdString(form_.ShownFolder()));
  tree_->setFocus();
}

void QtDataFolderDialog::ChooseDrive(int index) {
  const QString root = drives_->itemText(index);
  model_->setRootPath(root);
  tree_->setRootIndex(model_->index(root));
  tree_->setCurrentIndex(model_->index(root));
}

void QtDataFolderDialog::DriveOf(const QString& folder) {
  // The file system the folder lies on: the longest root it begins with.
  int best = 0;
  for (int i = 0; i < drives_->count(); ++i) {
    const QString root = drives_->itemText(i);
    // A root counts only at a path boundary. With roots "/" and "/media", "/mediafiles" matches
    // only "/", while "/media/usb" matches both and "/media" wins as the longer. "/" already ends
    // with a slash, so no second one is added.
    const bool under = folder == root || folder.startsWith(root.endsWith('/') ? root : root + '/');
    if (under && root.size() > drives_->itemText(best).size()) best = i;
  }
  drives_->setCurrentIndex(best);
  const QString root = drives_->itemText(best);
  model_->setRootPath(root);
  tree_->setRootIndex(model_->index(root));
}

void QtDataFolderDialog::OpenToCurrent() { ShowFolderLine(tree_, tree_->currentIndex()); }

std::string QtDataFolderDialog::TreeFolder() const {
  const QModelIndex current = tree_->currentIndex();
  return current.isValid() ? model_->filePath(current).toStdString() : std::string();
}

void QtDataFolderDialog::Refresh() {
  setWindowTitle(QStr(form_.Caption()));
  const QString shown = QString::fromStdString(form_.ShownFolder());
  // Comparing with the tree's folder keeps the tree still when the controller has just taken the
  // tree's own folder.
  if (shown.toStdString() != TreeFolder()) {
    if (shown.isEmpty()) {
      tree_->setCurrentIndex(QModelIndex());
    } else {
      DriveOf(shown);
      tree_->setCurrentIndex(model_->index(shown));
      follower_->Resume();
      OpenToCurrent();
    }
  }
  status_->Show(QStr(form_.StatusText()));
}

bool QtDataFolderDialog::eventFilter(QObject* watched, QEvent* event) {
  // The filter only reports focus. It returns the base class's answer so the event still reaches
  // the tree.
  if (watched == tree_ && event->type() == QEvent::FocusIn) form_.ListEntered(TreeFolder());
  return QtModalDialog<DataFolderView>::eventFilter(watched, event);
}

}  // namespace medl
