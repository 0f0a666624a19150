/*
 * Decides once per process whether this copy may run. TheAnswer builds the lock path beside the
 * configuration file, with links followed, and asks TryInstanceLock for an exclusive, non-blocking
 * flock on it. It keeps the result in a function-local static, so CheckInstance, FirstInstance and
 * InstanceRefusalText all read one answer and only the first of them touches the file. A lock held
 * elsewhere means another copy runs; any other failure is a refusal naming the path and the errno.
 */
#include "base/efirst.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/userdirs.h"

namespace medl {
namespace {

constexpr const char* kLockName = "MEDL.lock";

struct Answer {
  InstanceCheck check = InstanceCheck::kFirst;
  std::string refusal;
};

const Answer& TheAnswer() {
  // The descriptor is never closed: the lock lasts as long as the process.
  static const Answer answer = [] {
    const std::string path = InstanceLockPath();
    int fd = -1;
    int error = 0;
    switch (TryInstanceLock(path, fd, &error)) {
      case InstanceLock::kTaken: return Answer{InstanceCheck::kFirst, {}};
      case InstanceLock::kHeldElsewhere: return Answer{InstanceCheck::kRunning, {}};
      case InstanceLock::kFailed: break;
    }
    // The errno is shown zero-padded to three places, so 13 reads 013.
    return Answer{InstanceCheck::kRefused, W("medlvorp startar inte: kan ej låsa \"") +
                                               Utf8ToCp1252Exact(path) + "\" " + IntStrZero(error, 3)};
  }();
  return answer;
}

}  // namespace

std::string InstanceLockPath() {
  const std::string konfig = KonfigFileUtf8();
  MakeFoldersUtf8(konfig.substr(0, konfig.find_last_of('/')));
  const std::string target = LinkTarget(konfig);
  const auto slash = target.find_last_of('/');
  // A target without a slash puts the lock in the current folder.
  return (slash == std::string::npos ? std::string(".") : target.substr(0, slash)) + "/" + kLockName;
}

InstanceLock TryInstanceLock(const std::string& path_utf8, int& fd, int* error) {
  fd = -1;
  int f = ::open(path_utf8.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (f < 0) {
    if (error) *error = errno;
    return InstanceLock::kFailed;
  }
  // A signal that interrupts flock is retried. EWOULDBLOCK alone means another process holds the
  // lock; every other error is kFailed. The file is closed in both cases, so only kTaken leaves a
  // descriptor open.
  while (::flock(f, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int e = errno;
    ::close(f);
    if (e == EWOULDBLOCK) return InstanceLock::kHeldElsewhere;
    if (error) *error = e;
    return InstanceLock::kFailed;
  }
  fd = f;
  return InstanceLock::kTaken;
}

InstanceCheck CheckInstance() { return TheAnswer().check; }

bool FirstInstance() { return CheckInstance() == InstanceCheck::kFirst; }

std::string InstanceRefusalText() { return TheAnswer().refusal; }

}  // namespace medl
