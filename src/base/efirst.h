// Only one copy of the program runs per user at a time. The first copy holds
// an exclusive lock on a per-user lock file named after "MEDL" for the life of
// the process; the lock goes with the process, so a copy that crashed or was
// killed does not block the next start.
#pragma once

#include <string>

namespace medl {

// True when this process holds the lock: no other copy is running. The
// answer is fixed at the first call (the program block asks first thing) and
// the lock is held until the process ends. A lock that cannot be taken for
// any other reason than another copy holding it counts as a first instance.
bool FirstInstance();

// Where the lock lives: $XDG_RUNTIME_DIR/MEDL.lock when that folder is the
// user's own private folder, else <application data>/Vorp/MEDL.lock. UTF-8.
std::string InstanceLockPath();

// The result of one attempt to take the lock at a path.
enum class InstanceLock { kTaken, kHeldElsewhere, kFailed };

// Opens (creating it 0600, never through a symbolic link, closed across
// exec) and locks the file; on kTaken the descriptor stays open and is
// returned in fd. Used by FirstInstance; tests call it directly.
InstanceLock TryInstanceLock(const std::string& path_utf8, int& fd);

}  // namespace medl
