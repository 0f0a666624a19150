// What the exports of this folder share: writing lines into the open
// import/export file without cutting them, the frame of one export (open,
// body, close, and a failed read of a record file reported), the dialog
// that chooses an export's file, and the tests that a club or a season is
// open before an export starts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/services.h"
#include "base/ulktypes.h"
#include "model/gudefs.h"

namespace medl {

// Writes a line and CR LF into the open file, however long it is. True
// while nothing has failed.
bool PutLine(std::string_view line);
// The same for a data line: one that would begin with "*" or ";" (and so be
// read as a tag or a comment) gets a blank in front.
bool PutData(std::string_view line);

// Whether the last call of a file layer failed for another reason than
// "not found" (which ends every walk): a record could not be read.
bool RecordReadFailed();

// Walks the members of the open member file in key order: `write` writes
// each (true when written), the progress window shows it, and a cancel
// ends the walk (the close then drops the file, which is not whole). False
// when a member could not be read.
bool ExportMembers(const std::function<bool(const MedlRec&)>& write);

// Creates the file at `path` (comment character and progress lines as
// IxportCreate takes them), runs `body` and closes the file. A body that
// answers false found a record file it could not read: the status text then
// says that the file written is incomplete. A body that stops on a cancel
// of the progress window leaves no file (the close says so). True when the
// file was written whole.
bool WriteExchangeFile(WindowHandle owner, char comment, std::string_view path, int progress_lines,
                       const std::function<bool()>& body);

// The save dialog of an export, in the import/export folder of the
// configuration, which keeps the folder chosen. False on Cancel.
bool ChooseExchangePath(WindowHandle owner, std::string_view pattern, std::string_view extension,
                        TLongPathName& path);

// Whether a club's member file, or a season, is open; when not, a beep and
// a status text say so.
bool ClubChosen();
bool SeasonChosen();

}  // namespace medl
