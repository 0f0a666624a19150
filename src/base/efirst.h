// Only one copy of the program runs on a configuration at a time. The first
// copy holds an exclusive lock on the file "MEDL.lock" beside the
// configuration file it guards (beside the file a symbolic link to the
// configuration leads to) for the life of the process; the lock goes with
// the process, so a copy that crashed or was killed does not block the next
// start.
#pragma once

#include <string>

namespace medl {

// The result of one attempt to take the lock at a path.
enum class InstanceLock { kTaken, kHeldElsewhere, kFailed };

// The answer of the single-instance check, fixed at the first call (the
// program block asks first thing); the lock is held until the process ends.
// kRefused: the lock could not be taken for another reason than another
// copy holding it, so whether one runs cannot be told.
enum class InstanceCheck { kFirst, kRunning, kRefused };
InstanceCheck CheckInstance();
// CheckInstance() == kFirst.
bool FirstInstance();
// For kRefused: why, with the lock file's name (Windows-1252), for the box
// that ends the start.
std::string InstanceRefusalText();

// Where the lock lives: beside the configuration file, in the folder of the
// file it is when every symbolic link to it is followed. The configuration's
// folder is created when missing. UTF-8.
std::string InstanceLockPath();

// Opens (creating it 0600, never through a symbolic link, closed across
// exec) and locks the file; on kTaken the descriptor stays open and is
// returned in fd. On kFailed, error holds the errno. Used by CheckInstance;
// tests call it directly.
InstanceLock TryInstanceLock(const std::string& path_utf8, int& fd, int* error = nullptr);

}  // namespace medl
