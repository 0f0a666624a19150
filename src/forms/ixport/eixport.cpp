/*
 * Keeps one import/export file at a time in a single process-wide state. An open, by dialog or by
 * path, resets that state, opens the file for reading or creating, starts the stopwatch and
 * progress window, and writes a comment header. Line reads and writes then go through the state
 * until IxportClose commits, abandons or closes the file, shows the status and restores the folder
 * current at the open. Only the first I/O failure is kept, and later calls report it. Lines are
 * converted between ANSI and OEM text, while IxportWrite passes raw bytes.
 */
#include "forms/ixport/eixport.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "forms/ixport/efiledlg.h"
#include "forms/ixport/safefile.h"

namespace medl {
namespace {

constexpr std::size_t kPatternMax = 64;
constexpr std::size_t kExtensionMax = 12;
// Read size of each refill of the line reader.
constexpr std::size_t kChunk = 64 * 1024;
// A pattern starting with ';' is appended to these kinds by IxportChoosePath.
constexpr const char* kStandardFilter = "import/export|*.txt;*.exp;*.ixp;*.imp;*.vpx;*.txx;*.exx";
// Files of these kinds begin with their own markup: they get no comment line.
constexpr std::string_view kNoHeader[] = {".xml", ".css", ".xsl", ".htm", ".html", ".pdf"};

// I/O results, as the error-text table knows them.
namespace io {
constexpr std::int32_t kReadFault = 100;
constexpr std::int32_t kWriteFault = 101;
constexpr std::int32_t kWriteProtected = 150;
}  // namespace io

// A Windows error code of the file operations as an I/O result with a text.
std::int32_t IoResultOf(int error, bool writing) {
  // Codes the error-text table knows pass through unchanged, and sharing and lock violations read
  // as access denied. Any other code becomes a generic read or write fault.
  switch (error) {
    case 0:
    case winerr::kFileNotFound:
    case winerr::kPathNotFound:
    case winerr::kTooManyOpenFiles:
    case winerr::kAccessDenied:
    case winerr::kInvalidHandle:
    case winerr::kNotEnoughMemory:
    case winerr::kInvalidAccess: return error;
    case winerr::kSharingViolation:
    case winerr::kLockViolation: return winerr::kAccessDenied;
    case winerr::kWriteProtect: return io::kWriteProtected;
    default: return writing ? io::kWriteFault : io::kReadFault;
  }
}

std::string Quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }
std::string IoText(std::int32_t io_result) { return OemToAnsiText(ErrorText(io_result)); }

std::string Absolute(std::string_view path) {
  if (path.empty() || path.front() == '/') return std::string(path);
  const std::string cwd = CurrentFolder();
  return cwd == "/" ? "/" + std::string(path) : cwd + "/" + std::string(path);
}

struct IxportState {
  bool open = false;
  bool progress = false;
  char comment = ';';
  char mode = 'O';
  std::string path;
  std::string saved_folder;
  std::int32_t lines = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t io = 0;      // the first failure's I/O result
  int win_error = 0;        // and its Windows error code
  std::string failure;      // the status text of a failed open
  SafeFileWriter writer;
  IxportLineReader reader;
};

IxportState& St() {
  static IxportState* state = new IxportState();
  return *state;
}

void Fail(IxportState& s, int error, bool writing) {
  // Zero means no error, and a failure already kept wins: a write fault after a full disk still
  // reports the full disk.
  if (error == 0 || s.io != 0) return;
  s.io = IoResultOf(error, writing);
  s.win_error = error;
}

// The text of the first failure: the error-text table's for its I/O result;
// a full disk, which the table knows only as a write fault, in the words
// every message gives it.
std::string FailureWords(const IxportState& s) {
  if (s.win_error == winerr::kDiskFull) return SystemErrorWords(s.win_error);
  return IoText(s.io);
}

// The state of a new open: counters at 0, the current folder saved.
void Begin(char comment, char mode) {
  IxportState& s = St();
  // A file left open by an earlier open is abandoned or closed, unfinished, before the new one
  // starts.
  s.writer.Abandon();
  s.reader.Close();
  s.open = false;
  s.progress = false;
  s.comment = comment;
  s.mode = mode;
  s.path.clear();
  // IxportClose changes back to this folder.
  s.saved_folder = CurrentFolder();
  s.lines = s.first = s.second = 0;
  s.io = 0;
  s.win_error = 0;
  s.failure.clear();
}

// Creates ('C') or opens for reading ('O'); 0 or the I/O result.
std::int32_t OpenFile(IxportState& s, const std::string& path) {
  // The absolute form is kept in s.path for the status texts and the header check.
  s.path = Absolute(path);
  const bool creating = s.mode == 'C';
  // Any mode other than 'C' opens for reading.
  const int e = creating ? s.writer.Open(s.path) : s.reader.Open(s.path);
  Fail(s, e, creating);
  return s.io;
}

void WriteHeader(IxportState& s) {
  if (s.mode != 'C' || !s.open) return;
  const std::string extension = LowStr(SplitPath(s.path).extension);
  // The extension is compared in lower case, so "X.PDF" gets no header either. The grid PDF
  // depends on this to start with %PDF.
  if (std::find(std::begin(kNoHeader), std::end(kNoHeader), extension) != std::end(kNoHeader)) return;
  IxportWriteLine(std::string(1, s.comment) + " " + AppCaption);
}

// Steps common to every open: the stopwatch, the progress window, the header.
void Finish(WindowHandle owner, std::int32_t progress_lines) {
  IxportState& s = St();
  TimerStart();
  if (progress_lines > 0 && s.open) {
    // Opened only when a positive line count was asked for and the file is open.
    OpenCounterCancel(owner, progress_lines, s.path);
    s.progress = true;
  }
  // A failed open writes nothing, since WriteHeader needs s.open.
  WriteHeader(s);
}

void ShowStatus(const std::string& text) { MsgTxtAnsi(kMsgStatusLine, text); }

}  // namespace

// ---- Reading text files -----------------------------------------------------

int IxportLineReader::Open(const std::string& path) {
  Close();
  error_ = 0;
  end_ = false;
  pos_ = 0;
  buffer_.clear();
  at_ = 0;
  // A folder cannot be read as a file, so it fails as access denied.
  if (DirFound(path)) return winerr::kAccessDenied;
  int handle = -1;
  const int e = CurrentFileOps().OpenExisting(path, true, true, handle);
  if (e == 0) handle_ = handle;
  return e;
}

void IxportLineReader::Close() {
  if (handle_ >= 0) CurrentFileOps().Close(handle_);
  handle_ = -1;
}

bool IxportLineReader::Fill() {
  // Once an error or the end has been met, the reader never reads again.
  if (handle_ < 0 || error_ != 0 || end_) return false;
  buffer_.resize(kChunk);
  std::size_t done = 0;
  error_ = CurrentFileOps().ReadAt(handle_, pos_, buffer_.data(), buffer_.size(), done);
  // A failed read counts as no bytes, which also marks the end.
  if (error_ != 0) done = 0;
  buffer_.resize(done);
  at_ = 0;
  pos_ += static_cast<std::int64_t>(done);
  if (done == 0) end_ = true;
  return done > 0;
}

// True only when the buffer is used up and a refill brings nothing.
bool IxportLineReader::AtEnd() { return at_ == buffer_.size() && !Fill(); }

bool IxportLineReader::ReadLine(std::string& line, std::size_t max_length) {
  if (AtEnd()) return false;
  std::string text;
  for (;;) {
    if (at_ == buffer_.size() && !Fill()) break;
    const char c = buffer_[at_++];
    if (c == '\n') break;
    if (c == '\r') {
      // A CR followed by LF ends one line, with a refill when the LF is in the next chunk. A lone
      // CR also ends a line.
      if ((at_ < buffer_.size() || Fill()) && buffer_[at_] == '\n') ++at_;
      break;
    }
    // Characters past max_length are consumed but dropped, so a long line never spills into the
    // next.
    if (text.size() < max_length) text += c;
  }
  // A read error fails the line even when some text was gathered. A last line without a line end
  // is still returned.
  if (error_ != 0) return false;
  line = OemToAnsiText(text);
  return true;
}

// ---- Opening ------------------------------------------------------------------

bool IxportOpenDlg(WindowHandle owner, char comment, char mode, std::int32_t progress_lines,
                   std::string_view pattern, std::string_view default_extension, TLongPathName& folder,
                   TLongPathName& path) {
  Begin(comment, mode);
  IxportState& s = St();
  s.open = IxportChoosePath(owner, mode, pattern, default_extension, folder, path);
  if (s.open) {
    if (OpenFile(s, path.str()) != 0) {
      s.open = false;
      // Kept in failure so that IxportClose shows the same text again.
      s.failure = W("Kan ej öppna/skapa ixportfilen ") + Quoted(s.path);
      ShowStatus(s.failure);
    }
  }
  Finish(owner, progress_lines);
  return s.open;
}

bool IxportChoosePath(WindowHandle owner, char mode, std::string_view pattern,
                      std::string_view default_extension, TLongPathName& folder, TLongPathName& path) {
  pattern = pattern.substr(0, std::min(pattern.size(), kPatternMax));
  default_extension = default_extension.substr(0, std::min(default_extension.size(), kExtensionMax));
  // An empty or ';'-led pattern extends the standard kinds. Any other pattern is the only kind:
  // "*.pdf" gives "import/export (*.pdf) |*.pdf".
  const std::string filter = pattern.empty() || pattern.front() == ';'
                                 ? kStandardFilter + std::string(pattern)
                                 : "import/export (" + std::string(pattern) + ") |" + std::string(pattern);
  path = folder;
  bool chosen = false;
  // Modes other than 'C' and 'O' show no dialog and choose nothing.
  if (mode == 'C') chosen = AskSaveFileName(owner, path, filter, default_extension);
  else if (mode == 'O') chosen = AskOpenFileName(owner, true, path, filter, default_extension);
  // The folder is taken from the chosen file, so the next dialog starts where this one ended.
  if (chosen) folder.assign(SplitPath(path.str()).folder);
  return chosen;
}

bool IxportOpen(WindowHandle owner, char comment, char mode, std::string_view path,
                std::int32_t progress_lines) {
  Begin(comment, mode);
  IxportState& s = St();
  // An empty path opens nothing and shows no status.
  s.open = !path.empty();
  if (s.open) {
    if (OpenFile(s, std::string(path)) != 0) {
      s.open = false;
      s.failure = W("Kan ej öppna IxportFile: ") + Quoted(s.path) + " " + FailureWords(s);
      ShowStatus(s.failure);
    } else {
      ShowStatus("IxportFile " + s.path + W(" öppen.."));
    }
  }
  Finish(owner, progress_lines);
  return s.open;
}

bool IxportOpenRead(WindowHandle owner, char comment, std::string_view path, std::int32_t progress_lines) {
  return IxportOpen(owner, comment, 'O', path, progress_lines);
}

bool IxportCreate(WindowHandle owner, char comment, std::string_view path, std::int32_t progress_lines) {
  return IxportOpen(owner, comment, 'C', path, progress_lines);
}

// ---- Lines --------------------------------------------------------------------

bool IxportReadLine(allStrng& line) {
  std::string text;
  // Lines are cut to kTextMax characters.
  if (!IxportReadLongLine(text, kTextMax)) return false;
  line = text;
  return true;
}

bool IxportEof() {
  IxportState& s = St();
  // Anything but a file open for reading counts as at its end.
  if (!s.open || s.mode != 'O') return true;
  const bool end = s.reader.AtEnd();
  // A refill inside AtEnd may fail, and its error is kept here.
  Fail(s, s.reader.error(), false);
  return end;
}

bool IxportWriteLine(const allStrng& line) { return IxportWriteLongLine(line.view()); }

bool IxportWriteLongLine(std::string_view line) {
  IxportState& s = St();
  if (!s.open || s.mode != 'C') return false;
  // Converted to OEM text and ended with CR LF.
  s.writer.Write(AnsiToOemText(line) + "\r\n");
  Fail(s, s.writer.error(), true);
  // Lines are counted even when the write fails. The result turns false at the first failure and
  // stays false until the next open.
  ++s.lines;
  return s.io == 0;
}

bool IxportWrite(std::string_view text) {
  IxportState& s = St();
  if (!s.open || s.mode != 'C') return false;
  // Bytes go out unconverted and with no line end, yet each call counts as one line in the
  // summary.
  if (s.writer.Write(text)) s.writer.PassOn();
  Fail(s, s.writer.error(), true);
  ++s.lines;
  return s.io == 0;
}

bool IxportWriteLineCount(const allStrng& line, std::int32_t& bytes) {
  // Adds the line's length plus one before writing, whatever the outcome.
  bytes += static_cast<std::int32_t>(line.size()) + 1;
  return IxportWriteLine(line);
}

bool IxportReadLongLine(std::string& line, std::size_t max_length) {
  IxportState& s = St();
  if (!s.open || s.mode != 'O') return false;
  if (!s.reader.ReadLine(line, max_length)) {
    Fail(s, s.reader.error(), false);
    return false;
  }
  ++s.lines;
  return true;
}

std::int32_t IxportLineCount() { return St().lines; }

// ---- Progress -----------------------------------------------------------------

void ImportProgress(std::string_view line, std::int32_t added, std::int32_t modified) {
  IxportState& s = St();
  s.first += added;
  s.second += modified;
  // The counts grow even without a progress window.
  if (!s.progress) return;
  CounterText(2, "Add: " + IntStrZero(s.first, 4) + " Mod: " + IntStrZero(s.second, 4));
  std::string shown = AnsiToOemText(line);
  // A line counted neither as one addition nor as one modification is marked: added 0 with
  // modified 0 is marked, added 1 is not.
  if (added != 1 && modified != 1) shown += "..felaktig!!";
  CounterText(3, shown);
}

void ExportProgress(std::string_view line, std::int32_t n, std::int32_t total) {
  IxportState& s = St();
  s.first += n;
  if (!s.progress) return;
  CounterText(2, "Export: " + IntStr(s.first, 4) + " [" + IntStr(total, 4) + "]");
  CounterText(3, AnsiToOemText(line));
}

// ---- Fields -------------------------------------------------------------------

std::string FieldStr(std::string_view line, char separator, std::int32_t n) {
  // Fields count from 1. FieldStr("a;b ;c", ';', 2) gives "b", and asking for field 4 gives an
  // empty text.
  if (n < 1) return {};
  std::size_t start = 0;
  for (std::int32_t i = 1; i < n; ++i) {
    const std::size_t sep = line.find(separator, start);
    if (sep == std::string_view::npos) return {};
    start = sep + 1;
  }
  const std::size_t end = std::min(line.find(separator, start), line.size());
  std::string field(line.substr(start, end - start));
  for (char& c : field) {
    const auto code = static_cast<unsigned char>(c);
    // Control characters and code 255 become spaces before the right trim.
    if (code < 32 || code == 255) c = ' ';
  }
  return field.empty() ? field : RTrimStr(field).substr(0, kTextMax);
}

// ---- Closing ------------------------------------------------------------------

bool IxportClose(std::int32_t& first, std::int32_t& second, std::int32_t& lines) {
  IxportState& s = St();
  // Every writer stops when its progress window is cancelled ("avbryt", or
  // the session ending the program): what it wrote then is not the whole,
  // and the file it was for stays as it was.
  const bool cancelled = s.open && s.mode == 'C' && CounterAborted();
  // A cancelled write is abandoned, and a finished one is committed, with a commit failure kept
  // like any write failure.
  if (s.open) {
    if (cancelled) s.writer.Abandon();
    else if (s.mode == 'C') Fail(s, s.writer.Commit(), true);
    else s.reader.Close();
  }
  if (s.progress) CloseCounter();
  const std::string elapsed = TimerElapsedStr(4);
  // Status order: an open failure's text first, then the first I/O failure, then a cancel, then
  // the line count and time.
  if (!s.failure.empty()) {
    ShowStatus(s.failure);
  } else if (s.io != 0) {
    const std::string what = s.mode == 'C' ? "Kan ej skriva IxportFile: " : W("Kan ej läsa IxportFile: ");
    ShowStatus(what + Quoted(s.path) + " " + FailureWords(s));
  } else if (cancelled) {
    ShowStatus(W("Exporten avbröts, ingen fil skrevs"));
  } else {
    ShowStatus("Import/export av " + IntStr(s.lines, 4) + " rader " + elapsed);
  }
  // A file that was never opened gives true here, so callers check their own open result too, as
  // ExportGridPdf does.
  const bool ok = s.io == 0 && !cancelled;
  s.open = false;
  s.progress = false;
  first = s.first;
  second = s.second;
  lines = s.lines;
  // The folder current at the open is current again (a folder that has
  // gone since leaves the current one as it is).
  if (!s.saved_folder.empty() && s.saved_folder != CurrentFolder()) {
    const int restored = ::chdir(SystemPath(s.saved_folder).c_str());
    static_cast<void>(restored);
  }
  return ok;
}

// ---- State ----------------------------------------------------------------------

bool IxportIsOpen() { return St().open; }
std::int32_t IxportIoResult() { return St().io; }

void ResetIxport() {
  Begin(';', 'O');
  // Cleared so that a close after a reset does not change folder.
  St().saved_folder.clear();
}

}  // namespace medl
