// The folder dialog "välj bibliotek": the file systems in a list above a
// tree of folders, OK and Cancel, and a status bar. It chooses the data
// folder of the main window and the backup folder of file care.
//
//   std::string folder = Konfig.DataDir.str();
//   if (!ChooseDataFolder(owner, W("Välj bibliotek"), folder).empty()) ...
//
// The controller holds the folder by its name on the system (UTF-8), as
// the tree gives it, and answers it in Windows-1252. A folder that
// Windows-1252 cannot write, or whose name is longer than a stored path
// holds, is refused on OK with a message in the status bar: it is never
// handed on cut or mangled.
#pragma once

#include <string>
#include <string_view>

#include "base/services.h"
#include "forms/bases/emodal.h"

namespace medl {

// Why the folder of this system name (UTF-8) cannot be kept as a stored
// path, or an empty text when it can (Windows-1252).
std::string FolderRefusal(std::string_view folder);

// The view asks nothing beyond showing the controller.
class DataFolderView : public ModalView {};

class Tedatadir : public TModalForm<Tedatadir, DataFolderView> {
 public:
  // The caption and the folder to start at, both Windows-1252.
  Tedatadir(std::string caption, const std::string& folder);

  // ---- Events; each gives the tree's current folder (UTF-8) ----
  // The tree got the focus, or another file system was chosen above it.
  void ListEntered(const std::string& tree_folder);
  void DriveChanged(const std::string& tree_folder);
  // Takes the tree's folder; closes with OK unless the folder is refused.
  void OkClick(const std::string& tree_folder);
  // Puts the start folder back and closes with Cancel.
  void CancelClick();

  // ---- What the view shows ----
  const std::string& Caption() const { return caption_; }
  // The folder the tree shows (UTF-8); empty: none chosen.
  const std::string& ShownFolder() const { return folder_; }
  const std::string& StatusText() const { return status_; }

  // The folder as it now stands (Windows-1252): after OK the chosen one,
  // after Cancel the start folder.
  std::string sdir() const;

 protected:
  void FormShow() override { ShowDir(); }

 private:
  // A folder that does not exist is shown as none; one that cannot be
  // listed leaves the system's reason in MsgBuf.
  void ShowDir();

  std::string caption_;
  std::string folder_;  // sdir, UTF-8
  std::string start_;   // tmpdir, UTF-8
  std::string status_;
};

// Runs the dialog. On OK the folder (Windows-1252) becomes the chosen one
// and is answered; on Cancel both are empty.
std::string ChooseDataFolder(WindowHandle owner, const std::string& caption, std::string& folder);

// The folder-chooser service over this dialog, for the layers below.
class DialogFolderChooser : public FolderChooserService {
 public:
  std::string Choose(WindowHandle owner, const std::string& caption, const std::string& folder) override;
};

}  // namespace medl
