// The file seam under the record-file engine and the program's file
// writers: one small interface with the real POSIX implementation, so that
// tests can put a failing or crashing one in its place. A test's own
// operations derive from ForwardingFileOps and override only the calls
// they change.
//
// Paths are the program's Windows-1252 text; the POSIX implementation turns
// them into UTF-8 for the system. Every operation returns 0 on success, else
// a Windows error code (see winerr), which the engine maps to its numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace medl {

// The Windows error codes the file operations report.
namespace winerr {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kNotEnoughMemory = 8;
constexpr int kInvalidAccess = 12;
constexpr int kWriteProtect = 19;
constexpr int kGenFailure = 31;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr int kBadNetPath = 53;
constexpr int kFileExists = 80;
constexpr int kInvalidParameter = 87;
constexpr int kDiskFull = 112;
constexpr int kFilenameTooLong = 206;
constexpr int kIoDevice = 1117;  // the disk could not read or write
}  // namespace winerr

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Opens an existing file. Not shared: no other opener is admitted while it
  // is open (and the open fails with kSharingViolation while another holds
  // it); shared: other shared openers are admitted.
  virtual int OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) = 0;
  // Creates the file, or empties an existing one, for reading and writing
  // without sharing. A new file is readable and writable by its owner only.
  virtual int Create(const std::string& path, int& handle) = 0;
  virtual int Close(int handle) = 0;
  // Deletes by name; a file that another opener holds is not deleted.
  virtual int Delete(const std::string& path) = 0;
  virtual int Size(int handle, std::int64_t& size) = 0;
  // `done` receives the bytes transferred; a read that meets the end of the
  // file returns 0 with done < count.
  virtual int ReadAt(int handle, std::int64_t pos, void* buf, std::size_t count, std::size_t& done) = 0;
  virtual int WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count,
                      std::size_t& done) = 0;
  virtual int Truncate(int handle, std::int64_t size) = 0;
  // Forces the file's data to the disk.
  virtual int Flush(int handle) = 0;
  // Locks `length` (> 0) bytes from `pos` for this handle alone: another
  // handle, in this process or another, is refused (kLockViolation) until it
  // is unlocked or the handle closed. The POSIX locks are open-file
  // description locks, which closing another handle of the file leaves.
  virtual int LockRange(int handle, std::int64_t pos, std::int64_t length) = 0;
  virtual int UnlockRange(int handle, std::int64_t pos, std::int64_t length) = 0;
  // Gives a file a new name, never replacing a file that already has it
  // (kFileExists then). The engine itself never renames; file care does.
  // Unless overridden: RenameNoReplace.
  virtual int Rename(const std::string& from, const std::string& to);
  // Gives a file a new name, replacing a file that has it in one step, so
  // that the name never stands without a whole file (a file written under
  // a temporary name takes the place of the one before). Unless
  // overridden: ReplaceName.
  virtual int Replace(const std::string& from, const std::string& to);
  // Forces the names in a folder to the disk. Unless overridden: the free
  // SyncFolder below.
  virtual int SyncFolder(const std::string& folder);
};

// The system's files.
class PosixFileOps final : public FileOps {
 public:
  int OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) override;
  int Create(const std::string& path, int& handle) override;
  int Close(int handle) override;
  int Delete(const std::string& path) override;
  int Size(int handle, std::int64_t& size) override;
  int ReadAt(int handle, std::int64_t pos, void* buf, std::size_t count, std::size_t& done) override;
  int WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count,
              std::size_t& done) override;
  int Truncate(int handle, std::int64_t size) override;
  int Flush(int handle) override;
  int LockRange(int handle, std::int64_t pos, std::int64_t length) override;
  int UnlockRange(int handle, std::int64_t pos, std::int64_t length) override;
};

// File operations that pass every call to a target (the system's files
// when none is given), as a base for operations that change a few calls:
//
//   class NoFlush final : public ForwardingFileOps {
//     int Flush(int) override { return 0; }  // every other call as before
//   };
class ForwardingFileOps : public FileOps {
 public:
  explicit ForwardingFileOps(FileOps* target = nullptr) : target_(target ? *target : system_) {}
  int OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) override {
    return target_.OpenExisting(path, shared, read_only, handle);
  }
  int Create(const std::string& path, int& handle) override { return target_.Create(path, handle); }
  int Close(int handle) override { return target_.Close(handle); }
  int Delete(const std::string& path) override { return target_.Delete(path); }
  int Size(int handle, std::int64_t& size) override { return target_.Size(handle, size); }
  int ReadAt(int handle, std::int64_t pos, void* buf, std::size_t count, std::size_t& done) override {
    return target_.ReadAt(handle, pos, buf, count, done);
  }
  int WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count, std::size_t& done) override {
    return target_.WriteAt(handle, pos, buf, count, done);
  }
  int Truncate(int handle, std::int64_t size) override { return target_.Truncate(handle, size); }
  int Flush(int handle) override { return target_.Flush(handle); }
  int LockRange(int handle, std::int64_t pos, std::int64_t length) override {
    return target_.LockRange(handle, pos, length);
  }
  int UnlockRange(int handle, std::int64_t pos, std::int64_t length) override {
    return target_.UnlockRange(handle, pos, length);
  }
  int Rename(const std::string& from, const std::string& to) override { return target_.Rename(from, to); }
  int Replace(const std::string& from, const std::string& to) override { return target_.Replace(from, to); }
  int SyncFolder(const std::string& folder) override { return target_.SyncFolder(folder); }

 protected:
  FileOps& target() const { return target_; }

 private:
  PosixFileOps system_;
  FileOps& target_;
};

// The operations the engine uses: the POSIX ones unless a test set others.
FileOps& CurrentFileOps();
// Puts `ops` in place (nullptr restores the POSIX ones). The caller keeps
// ownership and keeps it alive while the engine uses it.
void SetFileOps(FileOps* ops);

// Windows error code of a system errno; `path` tells a missing file from a
// missing folder when errno is ENOENT.
int WinErrorFromErrno(int error, const std::string& path = {});

// The UTF-8 name the system knows for a Windows-1252 path.
std::string SystemPath(const std::string& cp1252_path);

// The system's rename that refuses to replace an existing file: renameat2
// with RENAME_NOREPLACE; where the file system lacks it, a hard link and
// the removal of the old name; where it has no hard links either, a test
// for the new name before a plain rename. 0 or a Windows error code.
int RenameNoReplace(const std::string& from, const std::string& to);

// The system's rename over an existing name. 0 or a Windows error code.
int ReplaceName(const std::string& from, const std::string& to);

// Forces the names in a folder (new, renamed and removed files) to the
// disk. 0 or a Windows error code. Callers go through CurrentFileOps().
int SyncFolder(const std::string& folder);

}  // namespace medl
