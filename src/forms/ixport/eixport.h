// The import/export file: the one text file through which every export and
// import of the program goes (exchange files, SQL scripts, HTML, XML and
// PDF pages, tagged text), one file at a time for the whole process.
//
//   TLongPathName path;
//   if (IxportOpenDlg(owner, ';', 'C', 9, ";*.mdl", "mdl", Konfig.IxportDir, path)) {
//     IxportWriteLine("*Personer");
//     for (...) {
//       const bool written = IxportWriteLine(line);
//       ExportProgress(name, written ? 1 : 0, total);
//       if (CounterAborted()) break;
//     }
//   }
//   std::int32_t added, modified, lines;
//   IxportClose(added, modified, lines);  // always: also after a cancelled or failed open
//
// Lines end in CR LF and hold at most 255 characters (IxportWriteLongLine
// writes longer ones whole); a created file starts
// with a comment line naming the program (the comment character, a blank
// and the main window's caption), except for XML, CSS, XSL, HTML and PDF
// files. The open and the close measure the time in between; the close
// leaves "Import/export av NNNN rader <time>" as the status text (MsgBuf).
//
// Writing is safe: a created file is written under a temporary name beside
// the chosen one and takes the chosen name only at the close, once every
// byte has reached the disk; a file that had the name before stays as it
// was until then, and stays for good when the writing fails. The first
// failure of a write, flush, close or rename is kept: every later write
// returns false, and the close reports it (the status text "Kan ej skriva
// IxportFile: ..." with the reason in place of the line count, a full disk
// as "disken är full") and returns false. So a
// failed export is never reported as done. A failed read ends the reading
// and is reported by the close in the same way; so is a failed open.
//
// A writer stops when the progress window is cancelled (CounterAborted:
// "avbryt", or the session ending the program on a signal), so a created
// file that is closed while the cancel flag is set holds only part of what
// it was for: the close drops it (the temporary file goes, a file that had
// the name stays as it was), leaves "Exporten avbröts, ingen fil skrevs" as
// the status text and returns false. Only a whole export takes its name
// and is counted.
//
// Reading: a line ends in CR LF, LF or CR; of a longer line the first 255
// characters are read and the rest skipped. A line that holds one of the
// DOS-code-page letter bytes is converted to Windows-1252, so that files in
// either code page read alike.
//
// Files go through the file seam (base/fileops.h), so tests
// put failing ones in place. Paths and texts are Windows-1252; a relative
// path is taken from the current folder. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/services.h"
#include "base/ulktypes.h"

namespace medl {

// ---- Opening ------------------------------------------------------------------

// Asks for the file in the open ('O') or save ('C') dialog, starting in
// `folder`, and opens it. The file pattern gives the dialog's filter: empty
// or beginning with ";", the standard import/export kinds followed by the
// pattern (";*.mdl" adds one kind); otherwise only the pattern ("*.pdf").
// On a choice, `path` receives the file and `folder` its folder. With
// progress_lines > 0 an open file gets a progress window with a cancel
// button, titled with the path. True when the file is open.
bool IxportOpenDlg(WindowHandle owner, char comment, char mode, std::int32_t progress_lines,
                   std::string_view pattern, std::string_view default_extension, TLongPathName& folder,
                   TLongPathName& path);
// The dialog of IxportOpenDlg alone, for callers that choose the file first
// and open it later (IxportCreate, IxportOpenRead): the same filter, start
// and answer. True when a file was chosen; `folder` then receives its
// folder. Opens nothing, so no IxportClose is due.
bool IxportChoosePath(WindowHandle owner, char mode, std::string_view pattern,
                      std::string_view default_extension, TLongPathName& folder, TLongPathName& path);
// Opens the file without a dialog (mode 'C' or 'O'); an empty path opens
// nothing. Leaves "IxportFile <path> öppen.." or the failure as the status
// text.
bool IxportOpen(WindowHandle owner, char comment, char mode, std::string_view path,
                std::int32_t progress_lines);
bool IxportOpenRead(WindowHandle owner, char comment, std::string_view path, std::int32_t progress_lines);
bool IxportCreate(WindowHandle owner, char comment, std::string_view path, std::int32_t progress_lines);

// ---- Lines --------------------------------------------------------------------

// The next line; false at the end of the file (the line then stays).
bool IxportReadLine(allStrng& line);
// The same for readers whose lines may be longer than 255 characters: at
// most max_length characters are kept, the rest of the line is skipped.
bool IxportReadLongLine(std::string& line, std::size_t max_length);
bool IxportEof();
// Writes the line (cut to 255) and CR LF; true while nothing has failed.
bool IxportWriteLine(const allStrng& line);
// Writes the whole line, however long, and CR LF: for the page writers
// (HTML, XML, PDF), whose lines must never be cut. True while nothing has
// failed.
bool IxportWriteLongLine(std::string_view line);
// Writes the text as it is, without a line end, and passes it on to the
// system at once; counts as one line. True while nothing has failed.
bool IxportWrite(std::string_view text);
// Adds the line's length + 1 to `bytes`, then writes it.
bool IxportWriteLineCount(const allStrng& line, std::int32_t& bytes);
// Lines read or written since the open, the header line included.
std::int32_t IxportLineCount();

// ---- Progress -----------------------------------------------------------------

// Counts added and modified records and shows "Add: 0001 Mod: 0000" on
// progress line 2 and the line on line 3, with "..felaktig!!" after it
// when the line changed nothing (neither count is 1).
void ImportProgress(std::string_view line, std::int32_t added, std::int32_t modified);
// Counts n and shows "Export:    1 [  20]" on line 2 and the line on line 3.
void ExportProgress(std::string_view line, std::int32_t n, std::int32_t total);

// ---- Fields -------------------------------------------------------------------

// Field n (from 1) of a line of fields split by `separator` (no quoting);
// empty when the line has fewer fields. Control characters and character
// 255 become blanks and trailing blanks go (a field of blanks only keeps
// one); leading blanks stay.
std::string FieldStr(std::string_view line, char separator, std::int32_t n);

// ---- Closing ------------------------------------------------------------------

// Ends the file (a created one takes its name now, unless the export was
// cancelled: then it is dropped), closes the progress window and leaves the
// status text. Hands back the added (or exported) and modified counts and
// the line count. False when anything since the open failed, the open
// included, and when a created file was dropped; a cancelled dialog is no
// failure.
bool IxportClose(std::int32_t& first, std::int32_t& second, std::int32_t& lines);

// ---- State ----------------------------------------------------------------------

bool IxportIsOpen();
// The I/O result of the first failure since the open (0: none), as the
// error-text table knows it (ErrorText): 2 "Hittar ej filen", 3 "Filvägen ej
// funnen", 5 "Filåtkomst förvägras", 100 "Läsfel på skivan", 101
// "Skrivfel på skivan" (a full disk too, which the status texts name in
// the words of SystemErrorWords: "disken är full"), 150 "Skivan är
// skrivskyddad".
std::int32_t IxportIoResult();
// Drops an open file (a created one is removed) and forgets the state,
// for tests.
void ResetIxport();

// ---- Reading text files -----------------------------------------------------------

// Reads a text file line by line as the import/export file does (line
// ends, the cut at 255, the DOS letters); for readers that only look into
// a file, such as the import file chooser.
class IxportLineReader {
 public:
  IxportLineReader() = default;
  ~IxportLineReader() { Close(); }
  IxportLineReader(const IxportLineReader&) = delete;
  IxportLineReader& operator=(const IxportLineReader&) = delete;

  // 0 or a Windows error code (base/fileops.h).
  int Open(const std::string& path);
  // False at the end of the file or after a failed read (line unchanged).
  // Of a longer line the first max_length characters are kept.
  bool ReadLine(std::string& line, std::size_t max_length = 255);
  bool AtEnd();
  // The Windows error code of a failed read, 0 when none.
  int error() const { return error_; }
  void Close();

 private:
  bool Fill();

  int handle_ = -1;
  std::int64_t pos_ = 0;
  std::string buffer_;
  std::size_t at_ = 0;
  int error_ = 0;
  bool end_ = false;
};

}  // namespace medl
