/*
 * Holds the state of the folder dialog: the folder the tree shows (UTF-8) and the start folder to
 * put back on Cancel. Each event from the view passes the tree's current folder, and ShowDir
 * checks it. OK first checks that the name converts to Windows-1252 and fits a stored path.
 * ChooseDataFolder answers the folder in Windows-1252, or an empty text when cancelled.
 */
#include "forms/dialogs/edirform.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/ulktypes.h"

namespace medl {

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string FolderRefusal(std::string_view folder) {
  if (!Cp1252Holds(folder))
    return W("Bibliotekets namn har tecken som inte kan sparas: välj ett annat bibliotek");
  // The length is counted in Windows-1252 bytes, not UTF-8, and the longest name allowed is one
  // less than kStoredSize.
  if (Utf8ToCp1252Exact(folder).size() > TLongPathName::kStoredSize - 1)
    return W("Bibliotekets namn är längre än 1024 tecken: välj ett annat bibliotek");
  return {};
}

Tedatadir::Tedatadir(std::string caption, const std::string& folder)
    : caption_(std::move(caption)), folder_(Cp1252ToUtf8(folder)), start_(folder_) {}

void Tedatadir::ShowDir() {
  // A folder that does not exist is cleared. One that exists but cannot be opened keeps its name,
  // and the system's reason goes to the status line.
  if (!folder_.empty() && !IsFolder(folder_)) folder_.clear();
  if (!folder_.empty()) {
    if (DIR* dir = ::opendir(folder_.c_str())) {
      ::closedir(dir);
    } else {
      MsgBuf.assign(ErrorText(WinErrorFromErrno(errno)) + " \"" + Utf8ToCp1252Exact(folder_) + "\"");
      status_ = MsgBuf.str();
    }
  }
  Refresh();
}

void Tedatadir::ListEntered(const std::string& tree_folder) {
  folder_ = tree_folder;
  ShowDir();
}

void Tedatadir::DriveChanged(const std::string& tree_folder) {
  folder_ = tree_folder;
  ShowDir();
}

void Tedatadir::OkClick(const std::string& tree_folder) {
  folder_ = tree_folder;
  if (std::string refusal = FolderRefusal(folder_); !refusal.empty()) {
    Pip();
    status_ = std::move(refusal);
    Refresh();
    return;
  }
  Close(mr::kOk);
}

void Tedatadir::CancelClick() {
  folder_ = start_;
  Close(mr::kCancel);
}

std::string Tedatadir::sdir() const { return Utf8ToCp1252Exact(folder_); }

std::string ChooseDataFolder(WindowHandle, const std::string& caption, std::string& folder) {
  Tedatadir dlg(caption, folder);
  folder = dlg.ShowModal() == mr::kOk ? dlg.sdir() : std::string();
  return folder;
}

std::string DialogFolderChooser::Choose(WindowHandle owner, const std::string& caption, const std::string& folder) {
  std::string chosen = folder;
  return ChooseDataFolder(owner, caption, chosen);
}

}  // namespace medl
