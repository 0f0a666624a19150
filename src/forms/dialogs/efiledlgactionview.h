// The Qt view of the import file chooser (efiledlgaction.h): the folder
// field, the places (for the drives), the folder tree, the files of the
// folder with the filter, the buttons ">" "<" "<<", the chosen list, "OK",
// "Avbryt" and a status bar for messages and hints. A fixed dialog over its
// owner, scaled by FormScale. It shows the controller and forwards events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/dialogs/efiledlgaction.h"
#include "forms/qt/qtmodal.h"

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace medl {

class QtFileDlgActionView : public QtModalDialog<FileDlgActionView> {
 public:
  explicit QtFileDlgActionView(TFileDlgActionForm& form);
  void Refresh() override;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // A list of several selectable lines that forwards its selection and
  // double clicks.
  QListWidget* NewList(const char* name, int width, std::function<void(std::vector<int>)> selected,
                       std::function<void(int)> double_clicked);
  void FolderPicked(const QString& path);
  void ShowFolderInTree();
  void FocusAfterAction();

  TFileDlgActionForm& form_;
  QLineEdit* edit_dir_ = nullptr;
  QComboBox* drives_ = nullptr;
  QTreeView* dirs_ = nullptr;
  QFileSystemModel* dir_model_ = nullptr;
  QListWidget* files_ = nullptr;
  QComboBox* filters_ = nullptr;
  QPushButton* include_ = nullptr;
  QPushButton* exclude_ = nullptr;
  QPushButton* exclude_all_ = nullptr;
  QListWidget* chosen_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  StatusPanel* status_ = nullptr;
  FolderTreeFollower* follower_ = nullptr;
  QString shown_folder_;  // the folder the tree was last put on
  std::vector<std::string> shown_files_;
  std::vector<std::string> shown_chosen_;
  bool refreshing_ = false;
};

}  // namespace medl
