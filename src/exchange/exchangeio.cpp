/*
 * Shared steps of the exports: writing lines into the open import/export file, walking the member
 * file with progress shown, and wrapping one export as create, body and close. Refusals beep and
 * put their text on the status line. The body runs only when IxportCreate succeeds, but
 * IxportClose is always called, so the close can drop an unfinished or cancelled file.
 */
#include "exchange/exchangeio.h"

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "forms/ixport/eixport.h"
#include "isam/btfileio.h"
#include "base/ecountform.h"
#include "base/msgnumbers.h"
#include "model/gubuffers.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"

namespace medl {

namespace {


void Refuse(const std::string& text) {
  Pip();
  MsgTxtAnsi(kMsgStatusLine, text);
}

}  // namespace

bool PutLine(std::string_view line) {
  // Lines up to kTextMax go through the fixed-size string writer; longer ones are converted to OEM
  // here and written raw with their CR LF, so they are never cut.
  if (line.size() <= kTextMax) return IxportWriteLine(allStrng(line));
  return IxportWrite(AnsiToOemText(line) + "\r\n");
}

bool PutData(std::string_view line) {
  if (!line.empty() && (line.front() == '*' || line.front() == ';')) return PutLine(" " + std::string(line));
  return PutLine(line);
}

// Errors of class 1 or lower (such as "not found", which ends every walk) do not count as read
// failures.
bool RecordReadFailed() { return !IsamOK && IsamErrorClass() > 1; }

bool ExportMembers(const std::function<bool(const MedlRec&)>& write) {
  const std::int32_t total = MedlCount();
  std::string key;
  std::int32_t recNr = 0;
  bool found = false;
  bool eof = false;
  // ClearRtn resets the walk so that the first NextRtn returns the first key.
  MedlSeek(ClearRtn, key, recNr, found, eof);
  for (int n = 1;; ++n) {
    MedlSeek(NextRtn, key, recNr, found, eof);
    if (eof) return !RecordReadFailed();
    if (!found) continue;
    const std::string head = CurMedl.Lnr.str() + "," + CurMedl.lastname.str() + "," + CurMedl.firstname.str();
    CounterText(3 + n % 8, head.substr(0, 72));
    const bool written = write(CurMedl);
    ExportProgress(CurMedl.firstname.str() + " " + CurMedl.lastname.str(), written ? 1 : 0, total);
    // A cancel returns true: it is not a read failure, and the close then discards the file.
    if (CounterAborted()) return true;
  }
}

bool WriteExchangeFile(WindowHandle owner, char comment, std::string_view path, int progress_lines,
                       const std::function<bool()>& body) {
  bool read = true;
  std::string failure;
  const bool opened = IxportCreate(owner, comment, path, progress_lines);
  if (opened) {
    read = body();
    if (!read) failure = efiler::EngineFailureText();
  }
  std::int32_t first = 0, second = 0, lines = 0;
  const bool written = IxportClose(first, second, lines);
  // Only of a file that was written: a cancelled or failed one is not there.
  if (opened && !read && written) Refuse(W("Exporten är ofullständig: ") + failure);
  return opened && read && written;
}

bool ChooseExchangePath(WindowHandle owner, std::string_view pattern, std::string_view extension,
                        TLongPathName& path) {
  return IxportChoosePath(owner, 'C', pattern, extension, Konfig.IxportDir, path);
}

bool ClubChosen() {
  if (MedlOpen) return true;
  Refuse(W("Förening ej vald! Inget exporterades."));
  return false;
}

bool SeasonChosen() {
  if (SeasonOpen) return true;
  Refuse(W("Säsong ej vald! Inget exporterades."));
  return false;
}

}  // namespace medl
