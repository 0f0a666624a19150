#include "base/tempfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

namespace medl {
namespace {

// The process id a temporary file's name was made with; 0 when the name is
// not one of them.
std::int64_t OwnerOf(std::string_view name, std::string_view prefix, std::string_view suffix) {
  if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - suffix.size()) != suffix)
    return 0;
  const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const std::size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10 || dash + 1 == middle.size()) return 0;
  std::int64_t pid = 0;
  for (const char c : middle.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid <= INT_MAX ? pid : 0;
}

bool Runs(std::int64_t pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Whether nobody holds the file locked. A file system without such locks
// leaves the process id alone to decide.
bool Unheld(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno != EWOULDBLOCK;
  }
  return true;
}

bool RemoveIfLeft(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  struct stat now {};
  // Still the same file under that name once it is locked.
  const bool removed = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && Unheld(fd) &&
                       ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
                       now.st_dev == st.st_dev && ::unlinkat(folder, name, 0) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

std::string TempOwnerPart() { return std::to_string(::getpid()) + "-"; }

int RemoveDeadTempFiles(const std::string& folder_utf8, std::string_view prefix, std::string_view suffix) {
  DIR* dir = ::opendir(folder_utf8.empty() ? "." : folder_utf8.c_str());
  if (dir == nullptr) return 0;
  const std::int64_t self = ::getpid();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::int64_t pid = OwnerOf(entry->d_name, prefix, suffix);
    if (pid > 0 && pid != self && !Runs(pid) && RemoveIfLeft(::dirfd(dir), entry->d_name)) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace medl
