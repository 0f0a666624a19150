/*
 * Carries out the seam's operations with the system's calls. Paths are turned into UTF-8 by
 * SystemPath, and errno values go through MapErrno into Windows error codes. The Windows sharing
 * mode is played by a non-blocking whole-file flock taken right after each open. Range locks are
 * open-file description locks. CurrentFileOps gives the operations SetFileOps put in place, else
 * one PosixFileOps made on first use. The base class's Rename, Replace and SyncFolder pass to the
 * free functions here.
 */
#include "base/fileops.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/codepage.h"
#include "base/esmall.h"

namespace medl {

namespace {

PosixFileOps& PosixOps() {
  static PosixFileOps ops;
  return ops;
}

FileOps* g_ops = nullptr;

// Tests the folder part of the path: "." for a bare name, "/" for a name under the root, e.g.
// "/a/b" gives "/a"; a failed stat or a non-folder counts as absent.
bool ParentFolderExists(const std::string& sys_path) {
  const auto slash = sys_path.find_last_of('/');
  const std::string parent =
      slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : sys_path.substr(0, slash));
  struct stat st {};
  return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT is kFileNotFound when no path is given or the path's folder exists, else kPathNotFound;
// e.g. "/x/y" with "/x" missing gives kPathNotFound. An errno not listed gives kGenFailure.
int MapErrno(int error, const std::string& sys_path) {
  switch (error) {
    case ENOENT:
      return sys_path.empty() || ParentFolderExists(sys_path) ? winerr::kFileNotFound
                                                              : winerr::kPathNotFound;
    case ENOTDIR:
      return winerr::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return winerr::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return winerr::kAccessDenied;
    case EBADF:
      return winerr::kInvalidHandle;
    case ENOMEM:
      return winerr::kNotEnoughMemory;
    case EROFS:
      return winerr::kWriteProtect;
    case EWOULDBLOCK:
      return winerr::kSharingViolation;
    case EEXIST:
      return winerr::kFileExists;
    case EINVAL:
      return winerr::kInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return winerr::kDiskFull;
    case ENAMETOOLONG:
      return winerr::kFilenameTooLong;
    case EIO:
      return winerr::kIoDevice;
    default:
      return winerr::kGenFailure;
  }
}

// Takes the whole-file lock that stands for the Windows sharing mode.
int LockWhole(int fd, bool shared) {
  // LOCK_NB makes a file held by another opener fail at once instead of waiting; an interrupted
  // call is tried again.
  while (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? winerr::kSharingViolation : MapErrno(errno, {});
  }
  return 0;
}

// F_OFD_SETLK ties the lock to this open file description and refuses rather than waits; a held
// range (EAGAIN or EACCES) becomes kLockViolation.
int RangeLock(int fd, short type, std::int64_t pos, std::int64_t length) {
  // A length of 0 would reach to the end of the file and past it.
  if (pos < 0 || length <= 0) return winerr::kInvalidParameter;
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = pos;
  fl.l_len = length;
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
  return errno == EAGAIN || errno == EACCES ? winerr::kLockViolation : MapErrno(errno, {});
}

}  // namespace

std::string SystemPath(const std::string& cp1252_path) { return Cp1252ToUtf8(cp1252_path); }

int WinErrorFromErrno(int error, const std::string& path) { return MapErrno(error, path); }

int FileOps::Rename(const std::string& from, const std::string& to) { return RenameNoReplace(from, to); }
int FileOps::Replace(const std::string& from, const std::string& to) { return ReplaceName(from, to); }
int FileOps::SyncFolder(const std::string& folder) { return medl::SyncFolder(folder); }

// A plain rename replaces an existing target in one step; ENOENT is judged against the source
// path.
int ReplaceName(const std::string& from, const std::string& to) {
  const std::string f = SystemPath(from);
  if (::rename(f.c_str(), SystemPath(to).c_str()) == 0) return 0;
  return MapErrno(errno, f);
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  const std::string f = SystemPath(from);
  const std::string t = SystemPath(to);
  if (::renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only a renameat2 the system cannot do falls back; any other failure, e.g. EEXIST giving
  // kFileExists, is final.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return MapErrno(errno, f);
  // A hard link is never made over an existing name.
  if (::link(f.c_str(), t.c_str()) == 0) {
    if (::unlink(f.c_str()) == 0) return 0;
    // errno is saved before the cleanup unlink, which would overwrite it; removing the new link
    // leaves the file under its old name alone.
    const int e = errno;
    ::unlink(t.c_str());
    return MapErrno(e, f);
  }
  // EPERM, ENOTSUP or ENOSYS from link mean no hard links here; anything else, such as EEXIST for
  // a taken name, is reported.
  if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) return MapErrno(errno, f);
  // No hard links (FAT): the program is alone in its data folder, so a
  // test for the new name before the rename is enough.
  struct stat st {};
  // lstat, so that a link at the new name counts as taken even when it leads nowhere.
  if (::lstat(t.c_str(), &st) == 0) return winerr::kFileExists;
  if (errno != ENOENT) return MapErrno(errno, t);
  if (::rename(f.c_str(), t.c_str()) == 0) return 0;
  return MapErrno(errno, f);
}

// An empty folder means the current one; SyncFolderUtf8 gives an errno, mapped here.
int SyncFolder(const std::string& folder) {
  const std::string sys = SystemPath(folder.empty() ? std::string(".") : folder);
  const int e = SyncFolderUtf8(sys);
  return e == 0 ? 0 : MapErrno(e, sys);
}

// Without a test's operations, a static PosixFileOps is made on the first call.
FileOps& CurrentFileOps() { return g_ops ? *g_ops : PosixOps(); }

void SetFileOps(FileOps* ops) { g_ops = ops; }

int PosixFileOps::OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) {
  const std::string sys = SystemPath(path);
  const int fd = ::open(sys.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return MapErrno(errno, sys);
  // On a failed lock the descriptor is closed, so `handle` is set only on success.
  if (const int e = LockWhole(fd, shared); e != 0) {
    ::close(fd);
    return e;
  }
  handle = fd;
  return 0;
}

int PosixFileOps::Create(const std::string& path, int& handle) {
  const std::string sys = SystemPath(path);
  // Record files hold personal data: only their owner may read them.
  const int fd = ::open(sys.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // With O_CREAT an ENOENT is taken as a missing folder, so no folder test is made.
  if (fd < 0) return errno == ENOENT ? winerr::kPathNotFound : MapErrno(errno, sys);
  // The lock comes before the truncation, so a file another opener holds is
  // refused and left as it is.
  int e = LockWhole(fd, false);
  if (e == 0 && ::ftruncate(fd, 0) != 0) e = MapErrno(errno, {});
  if (e != 0) {
    ::close(fd);
    return e;
  }
  handle = fd;
  return 0;
}

int PosixFileOps::Close(int handle) {
  if (::close(handle) != 0 && errno != EINTR) return MapErrno(errno, {});
  return 0;
}

int PosixFileOps::Delete(const std::string& path) {
  const std::string sys = SystemPath(path);
  // A file held by another opener stays, as it would on Windows.
  const int fd = ::open(sys.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return MapErrno(errno, sys);
  if (fd >= 0) {
    const int e = LockWhole(fd, false);
    if (e != 0) {
      ::close(fd);
      return e;
    }
  }
  const int rc = ::unlink(sys.c_str());
  // close may change errno, so the unlink's is kept first.
  const int unlink_errno = errno;
  if (fd >= 0) ::close(fd);
  return rc == 0 ? 0 : MapErrno(unlink_errno, sys);
}

int PosixFileOps::Size(int handle, std::int64_t& size) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return MapErrno(errno, {});
  size = st.st_size;
  return 0;
}

int PosixFileOps::ReadAt(int handle, std::int64_t pos, void* buf, std::size_t count, std::size_t& done) {
  // The most one read transfers; a read of a file that gives fewer bytes
  // than asked has met its end, so no second read is made to learn it.
  constexpr std::size_t kMaxOneRead = 0x7FFFF000;
  done = 0;
  auto* p = static_cast<char*>(buf);
  // A count of 0 returns at once with done 0. Asking 100 bytes where 60 remain gives n = 60 < 100,
  // so the loop ends with done 60 and 0 returned.
  while (done < count) {
    const std::size_t ask = std::min(count - done, kMaxOneRead);
    const ssize_t n = ::pread(handle, p + done, ask, static_cast<off_t>(pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return MapErrno(errno, {});
    }
    done += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) < ask) break;
  }
  return 0;
}

int PosixFileOps::WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count,
                          std::size_t& done) {
  done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < count) {
    // No cap per call; a write of 0 bytes stops with done < count, which the caller must judge.
    const ssize_t n = ::pwrite(handle, p + done, count - done, static_cast<off_t>(pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return MapErrno(errno, {});
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int PosixFileOps::Truncate(int handle, std::int64_t size) {
  while (::ftruncate(handle, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return MapErrno(errno, {});
  }
  return 0;
}

int PosixFileOps::Flush(int handle) {
  // Retried while interrupted; any other failure is mapped.
  while (::fdatasync(handle) != 0) {
    if (errno != EINTR) return MapErrno(errno, {});
  }
  return 0;
}

int PosixFileOps::LockRange(int handle, std::int64_t pos, std::int64_t length) {
  // F_WRLCK is exclusive. Unlocking goes through the same checks, so a length of 0 is refused for
  // both.
  return RangeLock(handle, F_WRLCK, pos, length);
}

int PosixFileOps::UnlockRange(int handle, std::int64_t pos, std::int64_t length) {
  return RangeLock(handle, F_UNLCK, pos, length);
}

}  // namespace medl
