// Temporary files that a writer puts beside the file they are for and renames
// over it once complete. Their names carry the writer's process id, and the
// writer holds a whole-file lock (flock) on them while it writes, so that
// the file of a writer killed before its rename can be told from one that is
// still at work: the next writer into the folder removes what a dead one
// left.
#pragma once

#include <string>
#include <string_view>

namespace medl {

// What a temporary file's name holds after its prefix: this process's id and
// a "-".
std::string TempOwnerPart();

// Removes from the folder (UTF-8) the user's own regular files named prefix +
// <process id> + "-" + <rest> + suffix (rest not empty) whose process no
// longer runs and that nobody holds locked. The number removed.
int RemoveDeadTempFiles(const std::string& folder_utf8, std::string_view prefix, std::string_view suffix);

}  // namespace medl
