// The Qt window of the folder dialog (edirform): the file systems of the
// machine in "DriveComboBox1", the folders of the chosen one in the tree
// "DirectoryListBox1", "BitBtn1" (OK, the default), "BitBtn2" (Cancel) and
// the status bar "StatusBar1".
#pragma once

#include "forms/dialogs/edirform.h"
#include "forms/qt/qtmodal.h"

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace medl {

class QtDataFolderDialog : public QtModalDialog<DataFolderView> {
 public:
  explicit QtDataFolderDialog(Tedatadir& form);
  void Refresh() override;

  // The tree's current folder (UTF-8), empty when none is chosen.
  std::string TreeFolder() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseDrive(int index);
  // Opens the tree down to its current folder, and the folder, and shows
  // its line.
  void OpenToCurrent();
  void DriveOf(const QString& folder);

  Tedatadir& form_;
  QComboBox* drives_ = nullptr;
  QTreeView* tree_ = nullptr;
  QFileSystemModel* model_ = nullptr;
  FolderTreeFollower* follower_ = nullptr;
  StatusPanel* status_ = nullptr;
};

}  // namespace medl
