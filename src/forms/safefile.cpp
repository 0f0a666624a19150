/*
 * Writes a file by way of a hidden temporary file beside the target. The temporary replaces the
 * target only after every byte was written and the file closed without error. SafeFileWriter
 * buffers up to 64 KiB before each write and keeps the first error in error_, which makes later
 * writes fail. WriteFileSafely runs Open, Write and Commit once, and ReadWholeFile reads a file in
 * one call.
 */
#include "forms/safefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/esmall.h"
#include "forms/efiledlg.h"
#include "isam/fileops.h"

namespace medl {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

bool NameTaken(const std::string& path) {
  struct stat st {};
  // Uses lstat, so a dangling symbolic link also counts as taken.
  return ::lstat(SystemPath(path).c_str(), &st) == 0;
}

// A name beside the target that nothing has: the file is written there
// until it is complete. It is hidden, so that no chooser lists it.
std::string TemporaryNameBeside(const std::string& target) {
  const std::string folder = SplitPath(target).folder;
  // Names take the form folder/.ixport-pid-n.tmp, with n counting up from 1 past any taken name.
  // For example, pid 412 in /home/a gives /home/a/.ixport-412-1.tmp. A root folder gives
  // /.ixport-… with no doubled slash.
  const std::string prefix = (folder == "/" ? std::string() : folder) + "/.ixport-" + std::to_string(::getpid());
  for (int n = 1;; ++n) {
    std::string name = prefix + "-" + std::to_string(n) + ".tmp";
    if (!NameTaken(name)) return name;
  }
}

}  // namespace

int SafeFileWriter::Open(const std::string& target) {
  Abandon();
  error_ = 0;
  pos_ = 0;
  // A folder under the target's name is refused before any temporary file exists.
  if (DirFound(target)) return error_ = winerr::kAccessDenied;
  target_ = target;
  temp_ = TemporaryNameBeside(target);
  error_ = CurrentFileOps().Create(temp_, handle_);
  if (error_ != 0) handle_ = -1;
  return error_;
}

bool SafeFileWriter::Write(std::string_view bytes) {
  if (error_ != 0 || handle_ < 0) return false;
  buffer_.append(bytes);
  // Smaller writes only collect in the buffer; once it reaches 64 KiB, it is passed on.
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
  // Bytes still in the buffer are written first. An error there stays in error_ and stops the
  // flush and the replace.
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
  if (to_disk) SyncFolder(SplitPath(target_).folder);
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
  // An empty file, or one whose size cannot be read, leaves bytes empty. If the file shrinks
  // between Size and ReadAt, bytes is cut to what was read.
  bytes.assign(e == 0 && size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  std::size_t done = 0;
  if (e == 0 && !bytes.empty()) e = ops.ReadAt(handle, 0, bytes.data(), bytes.size(), done);
  const int closed = ops.Close(handle);
  if (e == 0) e = closed;
  if (e == 0 && done < bytes.size()) bytes.resize(done);
  return e;
}

}  // namespace medl
