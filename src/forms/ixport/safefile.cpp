#include "forms/ixport/safefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/fileops.h"
#include "base/tempfiles.h"
#include "base/userdirs.h"
#include "forms/ixport/efiledlg.h"

namespace medl {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Temporary files are named ".ixport-<process id>-<n>.tmp": hidden, so
// that no chooser lists them.
constexpr const char* kTempPrefix = ".ixport-";
constexpr const char* kTempSuffix = ".tmp";

bool NameTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(SystemPath(path).c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = SplitPath(path).folder;
  return folder.empty() ? std::string(".") : folder;
}

// A name beside the target that nothing has: the file is written there
// until it is complete.
std::string TemporaryNameBeside(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = (folder == "/" ? std::string() : folder) + "/" + kTempPrefix + TempOwnerPart();
  for (int n = 1;; ++n) {
    std::string name = prefix + std::to_string(n) + kTempSuffix;
    if (!NameTaken(name)) return name;
  }
}

}  // namespace

int SafeFileWriter::Open(const std::string& target) {
  Abandon();
  error_ = 0;
  pos_ = 0;
  if (DirFound(target)) return error_ = winerr::kAccessDenied;
  // A link is written through: the file it leads to gets the new bytes and
  // the link stays a link. A file whose name the program cannot write is not
  // written.
  const std::string real = LinkTarget(SystemPath(target));
  if (!Cp1252Holds(real)) return error_ = winerr::kAccessDenied;
  target_ = Utf8ToCp1252Exact(real);
  // An existing file keeps its permissions; a new one is its owner's alone.
  struct stat st {};
  const bool keep_mode = ::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // What writers killed before their rename left in the folder goes.
  RemoveDeadTempFiles(SystemPath(FolderOf(target_)), kTempPrefix, kTempSuffix);
  temp_ = TemporaryNameBeside(target_);
  error_ = CurrentFileOps().Create(temp_, handle_);
  if (error_ != 0) {
    handle_ = -1;
    return error_;
  }
  // A mode that cannot be given leaves the file its owner's alone.
  if (keep_mode) (void)::chmod(SystemPath(temp_).c_str(), st.st_mode & 0777);
  return 0;
}

bool SafeFileWriter::Write(std::string_view bytes) {
  if (error_ != 0 || handle_ < 0) return false;
  buffer_.append(bytes);
  return buffer_.size() < kChunk || PassOn();
}

bool SafeFileWriter::PassOn() {
  if (error_ != 0 || handle_ < 0) return false;
  if (buffer_.empty()) return true;
  std::size_t done = 0;
  const int e = CurrentFileOps().WriteAt(handle_, pos_, buffer_.data(), buffer_.size(), done);
  pos_ += static_cast<std::int64_t>(done);
  // A write that stops short without an error found no room.
  if (e == 0 && done < buffer_.size()) error_ = winerr::kDiskFull;
  else error_ = e;
  buffer_.clear();
  return error_ == 0;
}

int SafeFileWriter::Commit(bool to_disk) {
  if (handle_ < 0) return error_;
  FileOps& ops = CurrentFileOps();
  PassOn();
  if (error_ == 0 && to_disk) error_ = ops.Flush(handle_);
  const int closed = ops.Close(handle_);
  handle_ = -1;
  if (error_ == 0) error_ = closed;
  if (error_ == 0) error_ = ops.Replace(temp_, target_);
  if (error_ != 0) {
    ops.Delete(temp_);
    return error_;
  }
  // The new name on the disk too; the file is in place whatever this says.
  if (to_disk) ops.SyncFolder(SplitPath(target_).folder);
  return 0;
}

void SafeFileWriter::Abandon() {
  if (handle_ < 0) return;
  CurrentFileOps().Close(handle_);
  CurrentFileOps().Delete(temp_);
  handle_ = -1;
  buffer_.clear();
}

int WriteFileSafely(const std::string& path, std::string_view bytes) {
  SafeFileWriter out;
  if (const int e = out.Open(path); e != 0) return e;
  out.Write(bytes);
  return out.Commit();
}

int ReadWholeFile(const std::string& path, std::string& bytes) {
  FileOps& ops = CurrentFileOps();
  int handle = -1;
  if (const int e = ops.OpenExisting(path, true, true, handle); e != 0) return e;
  std::int64_t size = 0;
  int e = ops.Size(handle, size);
  bytes.assign(e == 0 && size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  std::size_t done = 0;
  if (e == 0 && !bytes.empty()) e = ops.ReadAt(handle, 0, bytes.data(), bytes.size(), done);
  const int closed = ops.Close(handle);
  if (e == 0) e = closed;
  if (e == 0 && done < bytes.size()) bytes.resize(done);
  return e;
}

}  // namespace medl
