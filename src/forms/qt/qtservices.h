// The platform services on Qt, installed by the program at start: message
// boxes (QMessageBox, the Win32 button numbers as results), the beep, the
// event pump, the number dialog, the screen cursor, links and programs;
// with them the Qt progress windows, the Qt printer catalogue, the Qt print
// surfaces and the Qt picture reader.
#pragma once

#include <QCursor>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/services.h"

class QWidget;

class QDialog;

namespace medl {

// A QMessageBox over the active window. The button group and icon of the
// Win32 flags choose the buttons and the icon; the top-most flag keeps it
// above other windows, and while it is open the program's own top-most
// windows (a progress window) are normal windows, so that none covers it.
// The answer is the Win32 number of the button pressed; a box closed
// without a button (or asked for while the session closes the program)
// answers 0. A box of the program's end (mb::kProgramEnd) shows also while
// the session closes the program, for kEndBoxMs at most, and a further close
// request ends it. Every box is also written to standard error as
// "[caption] text", so that it reaches the session's log.
class QtMessageBoxes : public MessageBoxService {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override;
};

class QtBeep : public BeepService {
 public:
  void Beep(int frequency_hz, int duration_ms) override;
};

class QtEventPump : public EventPump {
 public:
  void ProcessEvents() override;
};

// A small modal dialog: the prompt beside one line edit; Enter answers the
// text, Escape nothing.
class QtNumberDialog : public NumberDialogService {
 public:
  std::optional<std::string> Ask(WindowHandle owner, const std::string& prompt, const std::string& preset,
                                 int max_length) override;
};

// The cursor over every window of the program (an application-wide
// override cursor); the default cursor removes the override. Cursors of the
// program's own are installed under their numbers.
class QtScreenCursor : public ScreenCursorService {
 public:
  int Get() override { return current_; }
  void Set(int cursor) override;
  void Install(int number, const QCursor& cursor) { own_[number] = cursor; }

 private:
  int current_ = cursor::kDefault;
  bool overriding_ = false;
  std::map<int, QCursor> own_;
};

// The open and save dialogs: Qt's own file dialog (the same on every
// desktop), which never asks before replacing a file (its callers do). A
// chosen name that Windows-1252 cannot write is refused with a box and the
// dialog shows again.
class QtFileChooser : public FileChooserService {
 public:
  std::optional<std::string> Choose(const FileDialogRequest& request) override;
  std::vector<std::string> ChooseMany(const FileDialogRequest& request) override;
};

// A filter "description|patterns|..." as Qt's name filters
// ("description (*.txt *.mdl)"); a pattern list written into a
// description is not shown twice.
QStringList QtNameFilters(std::string_view filter);

// Links through QDesktopServices; only links OpenableUrl allows.
class QtUrlOpener : public UrlOpenerService {
 public:
  bool Open(const std::string& url) override;
};

// Programs through QProcess, detached, with standard input from the null
// device. The reasons a program does not start: no such program on the
// PATH or no such file (kFileNotFound), no such folder (kPathNotFound), not
// an executable file or refused by the system (kBadFormat). The desktop's
// text editor is the application xdg-mime names for text/plain, started
// from the Exec line of its desktop entry.
class QtProgramStarter : public ProgramStarterService {
 public:
  int Start(const std::string& program, const std::vector<std::string>& args) override;
  bool TextEditor(std::string& program, std::vector<std::string>& args) override;
};

// The words of a desktop entry's Exec line: blanks part them, double quotes
// hold a word together (with backslash escapes inside), field codes such as
// %f and %U are dropped and %% is a percent sign.
std::vector<std::string> DesktopExecWords(const std::string& exec);

// Qt's own texts (its file dialogs, the standard buttons of boxes and
// dialogs) in Swedish: Qt's Swedish translation "qt_sv" from the folder
// (Qt's translations folder by default; the distribution's package
// qt6-translations-l10n puts it there). That catalogue names the standard
// buttons under an older context and some texts of the file dialog in older
// words ("Look in:", "Computer"): those are answered from its own entries
// for them. False, with nothing changed, when the catalogue is not there:
// Qt then speaks English.
bool InstallQtTranslation();
bool InstallQtTranslation(const QString& folder);
// Takes it out again (for tests).
void RemoveQtTranslation();

// Installs every Qt service above, Qt's Swedish texts, the Qt progress
// windows, the Qt printer catalogue, the Qt print surfaces and the Qt
// picture reader, for the life of the process; the program's cursor is
// installed as cursor 4, and every window is fitted onto its screen when it
// shows (qtscreenfit). Needs the QApplication.
void InstallQtServices();

// The application's title (AppTitle; the about box shows it). Qt's display
// name is left unset: Qt would append it, after " — ", to the caption of
// every window, and the captions are the program's own.
void SetApplicationTitle(const std::string& title);

// The program is being closed by the session: open dialogs are ended
// without an answer, a running operation's progress window is cancelled,
// and boxes and number dialogs asked for from now on answer at once
// without being shown.
void EndModalWindows();
bool ClosingDown();
void SetClosingDown(bool closing);  // for tests
// How long a box of the program's end shows while the session closes the
// program; SetEndBoxTimeLimit changes it for tests.
constexpr int kEndBoxMs = 30000;
void SetEndBoxTimeLimit(int ms);
// Runs a dialog modally, or answers Rejected at once while closing down. A
// close that came while the dialog was being shown (before its loop ran,
// when ending it cannot stop the loop) ends it within 50 ms of the loop's
// start.
int ExecModal(QDialog& dialog);

}  // namespace medl
