#include "base/efirst.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/codepage.h"
#include "base/userdirs.h"

namespace medl {
namespace {

constexpr const char* kLockName = "MEDL.lock";

bool IsPrivateFolder(const char* path) {
  struct stat st{};
  return path && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::string InstanceLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (IsPrivateFolder(runtime)) return std::string(runtime) + "/" + kLockName;
  std::string folder = AppDataFolder() + "/" + kMakerFolder;
  MakeFolders(folder);
  return Cp1252ToUtf8(folder) + "/" + kLockName;
}

InstanceLock TryInstanceLock(const std::string& path_utf8, int& fd) {
  fd = -1;
  int f = ::open(path_utf8.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (f < 0) return InstanceLock::kFailed;
  while (::flock(f, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool held = errno == EWOULDBLOCK;
    ::close(f);
    return held ? InstanceLock::kHeldElsewhere : InstanceLock::kFailed;
  }
  fd = f;
  return InstanceLock::kTaken;
}

bool FirstInstance() {
  // The descriptor is never closed: the lock lasts as long as the process.
  static const bool first = [] {
    int fd = -1;
    return TryInstanceLock(InstanceLockPath(), fd) != InstanceLock::kHeldElsewhere;
  }();
  return first;
}

}  // namespace medl
