/*
 * Puts the program's platform services on Qt (message boxes, the number dialog, the screen cursor,
 * file dialogs, links, programs and Qt's Swedish texts) and keeps the state of a session closing
 * the program. EndModalWindows raises g_closing and counts a request in g_end_requests; every
 * dialog here runs through ExecModal or RunModal, which watch that state, so a dialog opened
 * before or during the end is still ended. While g_closing holds, new dialogs answer at once
 * without showing, except a box of the program's end. InstallQtServices must run after the
 * QApplication exists, since it registers the services that route through these globals.
 */
#include "forms/qt/qtservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <QTranslator>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "forms/qt/ecountformview.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qtprintpicture.h"
#include "forms/qt/qtprintsurface.h"
#include "forms/qt/qtscreenfit.h"
#include "forms/ixport/efiledlg.h"
#include "forms/qt/qtprinters.h"
#include "forms/qt/qttext.h"
#include "forms/qt/qtvorppictures.h"

namespace medl {
namespace {

// Set by EndModalWindows or SetClosingDown and never cleared by this code; once it is true,
// ExecModal answers Rejected at once and the dialog services answer nothing.
bool g_closing = false;
// A box of the program's end remembers this count when it opens; any later EndModalWindows call
// changes it and so ends that box.
int g_end_requests = 0;  // how often the session has asked the program to end
// The time limit of a box of the program's end while closing; tests shorten it through
// SetEndBoxTimeLimit.
int g_end_box_ms = kEndBoxMs;
// How often an open modal window looks whether it is to end (see RunModal).
constexpr int kEndCheckMs = 50;

// Runs the dialog modally until it is ended or until ended() holds. The end
// may come while the dialog is being shown, before its loop runs (showing a
// window can run events): ending it then hides it, and a hidden dialog's
// loop would wait for ever, as only a dialog that hides ends it. So once
// its loop runs, the dialog looks at ended() every kEndCheckMs and ends
// itself, shown again for that moment when it had been hidden.
int RunModal(QDialog& dialog, const std::function<bool()>& ended) {
  QThread* thread = QThread::currentThread();
  // The loop level before exec: ticks that come while the loop level is still at or below it
  // (while the dialog is shown from a processEvents call, before its own loop runs) are ignored,
  // so done() only runs once it can end a loop.
  const int outside = thread->loopLevel();
  // The timer lives on this stack frame and has the dialog as its context, so it goes away when
  // RunModal returns.
  QTimer watch;
  watch.setInterval(kEndCheckMs);
  QObject::connect(&watch, &QTimer::timeout, &dialog, [&] {
    if (thread->loopLevel() <= outside || !ended()) return;
    watch.stop();
    // A dialog ended while hidden is shown first so that done(), which hides it, also ends its
    // loop.
    if (!dialog.isVisible()) dialog.show();
    dialog.done(QDialog::Rejected);
  });
  watch.start();
  // A dialog ended through the watch answers Rejected.
  return dialog.exec();
}

// Pairs a Qt standard button with the Win32 number Show answers for it.
struct ButtonOf {
  QMessageBox::StandardButton button;
  int id;
};

// The button group bits pick the buttons in their Win32 order, which the default-button choice
// indexes; any group not listed, OK alone included, gives a single OK.
std::vector<ButtonOf> ButtonsFor(unsigned flags) {
  using B = QMessageBox;
  switch (flags & mb::kButtonMask) {
    case mb::kOkCancel: return {{B::Ok, id::kOk}, {B::Cancel, id::kCancel}};
    case mb::kAbortRetryIgnore: return {{B::Abort, id::kAbort}, {B::Retry, id::kRetry}, {B::Ignore, id::kIgnore}};
    case mb::kYesNoCancel: return {{B::Yes, id::kYes}, {B::No, id::kNo}, {B::Cancel, id::kCancel}};
    case mb::kYesNo: return {{B::Yes, id::kYes}, {B::No, id::kNo}};
    case mb::kRetryCancel: return {{B::Retry, id::kRetry}, {B::Cancel, id::kCancel}};
    default: return {{B::Ok, id::kOk}};
  }
}

// Only the icon bits count; an unknown value shows no icon.
QMessageBox::Icon IconFor(unsigned flags) {
  switch (flags & mb::kIconMask) {
    case mb::kIconHand: return QMessageBox::Critical;
    case mb::kIconQuestion: return QMessageBox::Question;
    case mb::kIconExclamation: return QMessageBox::Warning;
    case mb::kIconAsterisk: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The program's top-most windows (a progress window, the splash screen)
// step back to normal windows while a box is open, so that they can never
// cover it, and become top-most again when it closes, where they were.
class TopMostWindowsLowered {
 public:
  // Remembers each visible stay-on-top window with its place before lowering it, so the destructor
  // can put it back there.
  TopMostWindowsLowered() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) continue;
      lowered_.push_back({w, w->pos()});
      SetTopMost(w, false, w->pos());
    }
  }
  // Windows deleted while the box was open have a null pointer and are skipped.
  ~TopMostWindowsLowered() {
    for (const Lowered& l : lowered_)
      if (l.window) SetTopMost(l.window, true, l.at);
  }
  TopMostWindowsLowered(const TopMostWindowsLowered&) = delete;
  TopMostWindowsLowered& operator=(const TopMostWindowsLowered&) = delete;

 private:
  struct Lowered {
    // A QPointer, so a window destroyed meanwhile is not touched.
    QPointer<QWidget> window;
    QPoint at;
  };
  // Changing a window's flags hides it: it is shown again at its place.
  static void SetTopMost(QWidget* w, bool on, QPoint at) {
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    w->move(at);
    w->show();
  }
  std::vector<Lowered> lowered_;
};

}  // namespace

int QtMessageBoxes::Show(const std::string& text, const std::string& caption, unsigned flags) {
  // Logged before any early return, so a box skipped while closing still reaches the log; text and
  // caption are converted from Windows-1252.
  std::fprintf(stderr, "[%s] %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
  std::fflush(stderr);
  const bool program_end = (flags & mb::kProgramEnd) != 0;
  // While closing, an ordinary box is not built at all and answers id::kNone.
  if (g_closing && !program_end) return id::kNone;
  // The active window may be null; the box is then a window of its own.
  QMessageBox box(IconFor(flags), QStr(caption), QStr(text), QMessageBox::NoButton, QApplication::activeWindow());
  box.setObjectName("msgbox");
  const std::vector<ButtonOf> buttons = ButtonsFor(flags);
  for (const ButtonOf& b : buttons) box.addButton(b.button);
  // The second-button flag falls back to the first when there is only one; for OK alone with
  // kDefButton2, OK is the default.
  const bool second = (flags & mb::kDefButton2) != 0 && buttons.size() > 1;
  box.setDefaultButton(buttons[second ? 1 : 0].button);
  if (flags & mb::kTopMost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Lives to the end of Show, so the top-most windows are restored only after the box has closed.
  const TopMostWindowsLowered lowered;
  if (!program_end) {
    // Making the box and lowering the other windows can run events, and with
    // them the session's end: the box then does not show.
    ExecModal(box);
  } else {
    // A further close request ends a box of the program's end; while the
    // session ends the program, it waits for nobody long.
    const int asked = g_end_requests;
    // Only while the session already closes the program is the box limited in time; done(0) leaves
    // no clicked button, so the answer is id::kNone.
    if (g_closing) QTimer::singleShot(g_end_box_ms, &box, [&box] { box.done(0); });
    RunModal(box, [asked] { return g_end_requests != asked; });
  }
  // Null when the box was ended by done or closed without a button.
  QAbstractButton* pressed = box.clickedButton();
  if (!pressed) return id::kNone;
  const QMessageBox::StandardButton which = box.standardButton(pressed);
  // Maps the pressed standard button back to its Win32 number through the same list that built the
  // box.
  for (const ButtonOf& b : buttons)
    if (b.button == which) return b.id;
  return id::kNone;
}

// Frequency and duration are ignored: Qt offers only the system beep.
void QtBeep::Beep(int, int) { QApplication::beep(); }

void QtEventPump::ProcessEvents() { QCoreApplication::processEvents(); }

std::optional<std::string> QtNumberDialog::Ask(WindowHandle owner, const std::string& prompt,
                                               const std::string& preset, int max_length) {
  if (g_closing) return std::nullopt;
  // A non-null owner handle is taken to be a QWidget.
  QDialog dialog(owner ? static_cast<QWidget*>(owner) : QApplication::activeWindow());
  dialog.setObjectName("numberdialog");
  dialog.setWindowTitle(" ");
  auto* layout = new QHBoxLayout(&dialog);
  auto* label = new QLabel(QStr(prompt), &dialog);
  auto* edit = new QLineEdit(QStr(preset), &dialog);
  edit->setObjectName("number");
  // A max_length of zero or less leaves the length free.
  if (max_length > 0) edit->setMaxLength(max_length);
  // The preset is selected, so the first key typed replaces it.
  edit->selectAll();
  layout->addWidget(label);
  layout->addWidget(edit);
  // Enter accepts; Escape rejects through QDialog's own handling, and Ask then answers nothing.
  QObject::connect(edit, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
  if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
  // The text is converted from Qt's UTF-8 back to Windows-1252.
  return Utf8ToCp1252(edit->text().toStdString());
}

// Cursors installed under a number are looked up first, so an installed cursor wins over the
// built-in wait and hand shapes of the same number.
void QtScreenCursor::Set(int cursor) {
  current_ = cursor;
  QCursor shape;
  bool plain = false;
  if (auto it = own_.find(cursor); it != own_.end()) shape = it->second;
  else if (cursor == cursor::kHourGlass) shape = QCursor(Qt::WaitCursor);
  else if (cursor == cursor::kHandPoint) shape = QCursor(Qt::PointingHandCursor);
  else plain = true;
  // Qt's override cursors stack: overriding_ keeps at most one level pushed, so a later plain
  // cursor needs only one restore, and changes replace the shape instead of stacking.
  if (plain) {
    if (overriding_) QGuiApplication::restoreOverrideCursor();
    overriding_ = false;
  } else if (overriding_) {
    QGuiApplication::changeOverrideCursor(shape);
  } else {
    QGuiApplication::setOverrideCursor(shape);
    overriding_ = true;
  }
}

// For "Text (*.txt)" with the pattern *.txt, the description loses its "(*.txt)" and trailing
// blanks, giving "Text (*.txt)" once; a filter with no patterns gets "(*)".
QStringList QtNameFilters(std::string_view filter) {
  QStringList filters;
  for (const FileFilter& f : ParseFileFilter(filter)) {
    std::string description = f.description;
    // "import/export (*.pdf) " already names its patterns: they follow once.
    if (const std::size_t open = description.rfind('('); open != std::string::npos &&
                                                         description.find(')', open) != std::string::npos)
      description.erase(open);
    while (!description.empty() && description.back() == ' ') description.pop_back();
    QString patterns;
    for (const std::string& p : f.patterns) patterns += (patterns.isEmpty() ? "" : " ") + QStr(p);
    filters << QStr(description) + " (" + (patterns.isEmpty() ? QString("*") : patterns) + ")";
  }
  return filters;
}

std::optional<std::string> QtFileChooser::Choose(const FileDialogRequest& request) {
  if (g_closing) return std::nullopt;
  QWidget* owner = request.owner ? static_cast<QWidget*>(request.owner) : QApplication::activeWindow();
  QFileDialog dialog(owner, QStr(request.title), QStr(request.folder));
  dialog.setObjectName("filedialog");
  // Qt's own dialog rather than the desktop's, and no overwrite question.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  dialog.setIconProvider(NameOnlyIconProvider());
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (const QStringList filters = QtNameFilters(request.filter); !filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.default_extension.empty()) dialog.setDefaultSuffix(QStr(request.default_extension));
  if (!request.file_name.empty()) dialog.selectFile(QStr(request.file_name));
  for (;;) {
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The chosen name is made absolute before conversion.
    const std::string utf8 = QFileInfo(dialog.selectedFiles().front()).absoluteFilePath().toStdString();
    const std::string path = Utf8ToCp1252Exact(utf8);
    // A name with characters outside Windows-1252 does not come back the same from the round trip,
    // and is refused.
    if (Cp1252ToUtf8(path) == utf8) return path;
    MessageBoxes().Show(W("Namnet har tecken som programmet inte kan skriva. Välj ett annat namn."), "info",
                        mb::kOk | mb::kIconExclamation);
    // The refusal box may have run the session's end; the dialog is then not shown again.
    if (g_closing) return std::nullopt;
  }
}

// Like Choose, but one name that does not survive the Windows-1252 round trip refuses the whole
// selection.
std::vector<std::string> QtFileChooser::ChooseMany(const FileDialogRequest& request) {
  if (g_closing) return {};
  QWidget* owner = request.owner ? static_cast<QWidget*>(request.owner) : QApplication::activeWindow();
  QFileDialog dialog(owner, QStr(request.title), QStr(request.folder));
  dialog.setObjectName("filedialog");
  dialog.setOptions(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(NameOnlyIconProvider());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (const QStringList filters = QtNameFilters(request.filter); !filters.isEmpty()) dialog.setNameFilters(filters);
  for (;;) {
    if (ExecModal(dialog) != QDialog::Accepted) return {};
    std::vector<std::string> paths;
    bool writable = true;
    for (const QString& file : dialog.selectedFiles()) {
      const std::string utf8 = QFileInfo(file).absoluteFilePath().toStdString();
      paths.push_back(Utf8ToCp1252Exact(utf8));
      writable = writable && Cp1252ToUtf8(paths.back()) == utf8;
    }
    if (writable) return paths;
    MessageBoxes().Show(W("Namnet har tecken som programmet inte kan skriva. Välj ett annat namn."), "info",
                        mb::kOk | mb::kIconExclamation);
    if (g_closing) return {};
  }
}

bool QtUrlOpener::Open(const std::string& url) {
  // OpenableUrl decides first; StrictMode then refuses malformed text, and a failed openUrl also
  // answers false.
  if (!OpenableUrl(url)) return false;
  const QUrl link(QStr(url), QUrl::StrictMode);
  return link.isValid() && QDesktopServices::openUrl(link);
}

// A name with a slash is checked as a path: a missing folder gives kPathNotFound before a missing
// file gives kFileNotFound; a bare name is searched on PATH.
int QtProgramStarter::Start(const std::string& program, const std::vector<std::string>& args) {
  const QString name = QString::fromStdString(program);
  QString path;
  if (name.contains('/')) {
    const QFileInfo file(name);
    if (!file.absoluteDir().exists()) return exec::kPathNotFound;
    if (!file.exists()) return exec::kFileNotFound;
    if (!file.isFile() || !file.isExecutable()) return exec::kBadFormat;
    path = file.absoluteFilePath();
  } else {
    path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) return exec::kFileNotFound;
  }
  QStringList arguments;
  for (const std::string& a : args) arguments << QString::fromStdString(a);
  QProcess process;
  process.setProgram(path);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  // startDetached does not wait for the program; a start the system refuses answers kBadFormat.
  return process.startDetached() ? exec::kStarted : exec::kBadFormat;
}

bool QtProgramStarter::TextEditor(std::string& program, std::vector<std::string>& args) {
  constexpr int kAskMs = 3000;
  QProcess ask;
  ask.start("xdg-mime", {"query", "default", "text/plain"});
  // Waits at most three seconds; a query that times out or fails is killed and answers false.
  if (!ask.waitForFinished(kAskMs) || ask.exitStatus() != QProcess::NormalExit || ask.exitCode() != 0) {
    ask.kill();
    return false;
  }
  // Only the first line of the output names the desktop entry.
  const QString entry = QString::fromUtf8(ask.readAllStandardOutput()).trimmed().section('\n', 0, 0);
  // A name with a slash is refused so that locate only searches the applications folders.
  if (!entry.endsWith(".desktop") || entry.contains('/')) return false;
  QFile file(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&file);
  bool in_entry = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    // Section headers switch in_entry, so only an Exec line inside [Desktop Entry] is used, and
    // the first such line answers.
    if (line.startsWith('[')) in_entry = line == "[Desktop Entry]";
    else if (in_entry && line.startsWith("Exec=")) {
      std::vector<std::string> words = DesktopExecWords(line.mid(5).toStdString());
      if (words.empty()) return false;
      program = words.front();
      // program and args are changed only when an Exec line gives at least one word.
      args.assign(words.begin() + 1, words.end());
      return true;
    }
  }
  return false;
}

// For `"my editor" --new %F`: the quote starts a word, the closing quote ends quoting, blanks push
// "my editor" and "--new", and %F adds nothing, giving two words.
std::vector<std::string> DesktopExecWords(const std::string& exec) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') quoted = false;
      else if (c == '\\' && i + 1 < exec.size()) word += exec[++i];
      else word += c;
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else if (c == '"') {
      quoted = in_word = true;
    } else if (c == '%' && i + 1 < exec.size()) {
      // A field code stands for files or links the program is opened with:
      // it is started with none.
      if (exec[++i] == '%') word += '%';
      // "%%" alone still makes a word "%"; a field code alone leaves no word, and a "%" at the
      // very end is kept as an ordinary character.
      in_word = in_word || exec[i] == '%';
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// ---- Qt's texts in Swedish ------------------------------------------------------------

namespace {

// Texts Qt asks for that Qt's Swedish catalogue keeps under another
// context or wording; a null source stands for any.
struct QtTextAlias {
  const char* context;
  const char* source;
  const char* catalogue_context;
  const char* catalogue_source;
};
// A null catalogue source means the asked source and its disambiguation are looked up under the
// catalogue context.
constexpr QtTextAlias kQtTextAliases[] = {
    {"QPlatformTheme", nullptr, "QDialogButtonBox", nullptr},  // the standard buttons
    {"QFileDialog", "Look in:", "Q3FileDialog", "Look &in:"},
    {"QFileSystemModel", "Computer", "QFileSystemModel", "My Computer"},
};

// Qt's Swedish catalogue, with the texts it keeps under other names.
class SwedishQtTexts : public QTranslator {
 public:
  // Aliases are tried only when the ordinary lookup finds nothing; the first matching alias
  // answers, and its result may be empty.
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    QString text = QTranslator::translate(context, source, disambiguation, n);
    if (!text.isEmpty() || context == nullptr || source == nullptr) return text;
    for (const QtTextAlias& a : kQtTextAliases) {
      if (std::string_view(context) != a.context || (a.source && std::string_view(source) != a.source)) continue;
      const char* asked = a.catalogue_source ? a.catalogue_source : source;
      // The disambiguation is passed only when the source text is the asked one, as a changed
      // source has its own.
      text = QTranslator::translate(a.catalogue_context, asked, a.catalogue_source ? nullptr : disambiguation, n);
      // A shortcut letter the asked text has none of.
      if (std::string_view(source).find('&') == std::string_view::npos) text.remove('&');
      return text;
    }
    return text;
  }
};

// Owns the installed translator, so RemoveQtTranslation can take it out and free it.
std::unique_ptr<SwedishQtTexts> g_qt_texts;

}  // namespace

bool InstallQtTranslation() { return InstallQtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath)); }

bool InstallQtTranslation(const QString& folder) {
  auto texts = std::make_unique<SwedishQtTexts>();
  // Loaded before anything is removed, so a missing catalogue leaves an installed one in place.
  if (!texts->load(QStringLiteral("qt_sv"), folder)) return false;
  RemoveQtTranslation();
  QCoreApplication::installTranslator(texts.get());
  g_qt_texts = std::move(texts);
  return true;
}

void RemoveQtTranslation() {
  if (!g_qt_texts) return;
  // Taken out of the application before it is freed, so Qt never holds a freed translator.
  QCoreApplication::removeTranslator(g_qt_texts.get());
  g_qt_texts.reset();
}

void InstallQtServices() {
  InstallQtTranslation();
  // Made once and kept to the end of the process, like the services they
  // replace.
  static QtMessageBoxes boxes;
  static QtBeep beep;
  static QtEventPump events;
  static QtNumberDialog numbers;
  static QtScreenCursor cursor;
  static QtUrlOpener urls;
  static QtProgramStarter programs;
  static QtCountViews counters;
  static QtPrinters* printers = new QtPrinters();
  static QtFileChooser files;
  // The program's own cursor is installed before the cursor service is registered.
  cursor.Install(cursor::kKalpEx, KalpExCursor());
  SetMessageBoxes(&boxes);
  SetBeeper(&beep);
  SetEvents(&events);
  SetNumberDialog(&numbers);
  SetScreenCursor(&cursor);
  SetUrlOpener(&urls);
  SetProgramStarter(&programs);
  SetCounterViews(&counters);
  SetPrinters(printers);
  SetPrintSurfaces(&QtSurfaces());
  SetPictureReader(&QtPictures());
  SetFileChooser(&files);
  InstallScreenFit();
}

// Only AppTitle changes; Qt's display name stays unset.
void SetApplicationTitle(const std::string& title) { AppTitle = title; }

void EndModalWindows() {
  g_closing = true;
  ++g_end_requests;
  // A long operation under a progress window stops as if cancelled.
  if (TCountForm* counter = CounterWindow(CounterLevel())) counter->cancelbtnClick();
  // Each ended dialog hides at once, so the next one up comes forward.
  for (int guard = 0; guard < 64; ++guard) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    // A dialog is ended with done(0); another modal widget is only asked to close.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(0);
    else modal->close();
  }
}

bool ClosingDown() { return g_closing; }

// Refuses while closing; otherwise the dialog is ended within kEndCheckMs once closing begins.
int ExecModal(QDialog& dialog) {
  if (g_closing) return QDialog::Rejected;
  return RunModal(dialog, [] { return g_closing; });
}
// Lets tests leave the closing state, which nothing else here clears.
void SetClosingDown(bool closing) { g_closing = closing; }
void SetEndBoxTimeLimit(int ms) { g_end_box_ms = ms; }

}  // namespace medl
