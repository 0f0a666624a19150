/*
 * Holds the main window's logic behind the VorpMainView interface. It keeps the table of base
 * commands (menu items, buttons, links) with one state and one hover tracker per command, the
 * status-line history, and the window's scale and placement. It also holds the handlers that open
 * the giro and label registers, the settings dialog, the data folder chooser, an editor and the
 * about boxes. ProgramInit reads the settings and fills unset window values; VorpFormCreate sizes
 * and places the window from them; ProgramExit writes the window and data place back into Konfig.
 * Messages go through MsgBuf: after each handler, xMyMsgUpdate pushes a changed message onto the
 * history the status bar shows.
 */
#include "forms/main/emainform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "forms/dialogs/about32.h"
#include "forms/dialogs/aboutx32.h"
#include "forms/dialogs/edirform.h"
#include "forms/labels/eetikettreg32.h"
#include "forms/labels/egiroreg32.h"
#include "forms/settings/ekonfig32.h"
#include "forms/settings/epublish.h"

namespace medl {

namespace {

// Edges are summed in 64 bits: a stored geometry may hold any 32-bit numbers.
long long Right(const WindowRect& r) { return static_cast<long long>(r.left) + r.width; }
long long Bottom(const WindowRect& r) { return static_cast<long long>(r.top) + r.height; }

// How much of b lies inside a.
long long Overlap(const WindowRect& a, const WindowRect& b) {
  // Width and height of the intersection; if either is not positive there is no overlap. Example:
  // a spans x 0..100 and b spans x 80..180, so w = 100 - 80 = 20.
  const long long w = std::min(Right(a), Right(b)) - std::max(a.left, b.left);
  const long long h = std::min(Bottom(a), Bottom(b)) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// How far the centre of b lies from a (squared); 0 inside. The squares
// may pass 64 bits.
double Distance(const WindowRect& a, const WindowRect& b) {
  // The gap on each axis is 0 when b's centre lies within a's span. Example: a spans x 0..100 and
  // the centre is at 130, so dx = 30.
  const long long cx = b.left + static_cast<long long>(b.width) / 2;
  const long long cy = b.top + static_cast<long long>(b.height) / 2;
  const double dx = static_cast<double>(cx < a.left ? a.left - cx : (cx > Right(a) ? cx - Right(a) : 0));
  const double dy = static_cast<double>(cy < a.top ? a.top - cy : (cy > Bottom(a) ? cy - Bottom(a) : 0));
  return dx * dx + dy * dy;
}

// Keeps the span [start, start + length) inside [lo, lo + room).
int ClampSpan(int start, int length, int lo, int room) {
  // Starts run from lo to lo + room - length, or only lo when the span is wider than the room.
  // Example: start 900, length 300, lo 0 and room 1000 clamp to 700.
  return std::clamp(start, lo, lo + std::max(0, room - length));
}

}  // namespace

int ScreenFormScale(int screen_width, int screen_height) {
  // Counts how many whole times the designed client size fits the screen in both directions,
  // divides by 3, and takes at least 1. Example: with a 640x480 client, a 3840x2160 screen gives
  // min(6, 4) = 4, and 4/3 gives scale 133. Fewer than three fits give 100.
  const int r = std::min(screen_width / mainform::kClientWidth, screen_height / mainform::kClientHeight);
  const double s = std::max(1.0, r / 3.0);
  return Round(100.0 * s);
}

int ChooseFormScale(int screen_width, int screen_height, int window_scale) {
  // A stored scale inside the allowed range wins; any value outside it, such as 0, falls back to
  // the screen's scale.
  if (window_scale >= mainform::kScaleMin && window_scale <= mainform::kScaleMax) return window_scale;
  return ScreenFormScale(screen_width, screen_height);
}

WindowRect ClampToScreens(const WindowRect& window, const std::vector<WindowRect>& available) {
  // With no screens the window is kept as it is. Otherwise the screen holding most of the window
  // is chosen; when none overlaps it, the screen nearest its centre is chosen, and the first one
  // wins a tie.
  if (available.empty()) return window;
  const WindowRect* area = &available.front();
  long long best = 0;
  for (const WindowRect& a : available) {
    const long long o = Overlap(a, window);
    if (o > best) {
      best = o;
      area = &a;
    }
  }
  if (best == 0) {
    double nearest = Distance(*area, window);
    for (const WindowRect& a : available) {
      const double d = Distance(a, window);
      if (d < nearest) {
        nearest = d;
        area = &a;
      }
    }
  }
  WindowRect r = window;
  // Shrinking comes before moving, so ClampSpan always has room for the whole span.
  r.width = std::min(r.width, area->width);
  r.height = std::min(r.height, area->height);
  r.left = ClampSpan(r.left, r.width, area->left, area->width);
  r.top = ClampSpan(r.top, r.height, area->top, area->height);
  return r;
}

// A linear search; -1 for a name not in the table.
int BaseIndex(std::string_view name) {
  const auto& table = BaseCommands();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].name == name) return static_cast<int>(i);
  return -1;
}

HistoryWidths HistoryPanelWidths(int bar_width, int older_needs, int oldest_needs) {
  // The bar is cut into kHistoryPanels + 1 equal shares of w. Example: w = 100 from a bar of 403,
  // older needs 60 and oldest needs 30 give newest 200 + 40 + 70 = 310, older 60, and oldest 403 -
  // 370 = 33.
  const int w = bar_width / (mainform::kHistoryPanels + 1);
  const int older = std::clamp(older_needs, 0, w);
  // What the older panels leave of their quarters goes to the newest; the
  // oldest keeps what the division leaves over.
  const int newest = 2 * w + (w - older) + (w - std::clamp(oldest_needs, 0, w));
  return {newest, older, bar_width - newest - older};
}

const std::vector<BaseCommand>& BaseCommands() {
  using K = CmdKind;
  using A = BaseAction;
  // Built once on the first call. The constructor builds base_states_ and hovers_ in the same
  // order, so an index into this table is also an index into both.
  static const std::vector<BaseCommand> table = {
      {"xregister1", "", "xregister", K::kMenu, A::kNone, true},
      {"plusgiroMenu", "xregister1", "plusgiro", K::kItem, A::kPlusgiro, true},
      {"postgiroMenu", "xregister1", "postgiro", K::kItem, A::kPostgiro, true},
      {"bankgiroMenu", "xregister1", "bankgiro", K::kItem, A::kBankgiro, true},
      {"N1", "xregister1", "-", K::kSeparator, A::kNone, false},
      {"etikettMenu", "xregister1", "etikettregister", K::kItem, A::kLabels, true},
      {"buttonDataLib", "", "datadir", K::kButton, A::kDataDir, false},
      {"buttonKonfig", "", "konfig", K::kButton, A::kKonfig, false},
      {"editbutton", "", "editor", K::kButton, A::kEditor, false},
      {"infobutton", "", "info", K::kButton, A::kInfo, false},
      {"quitbutton", "", "avsluta", K::kButton, A::kClose, false},
      {"Label1", "", "hemsida", K::kLink, A::kLink, false},
      {"Label2", "", "e-post", K::kLink, A::kLink, false},
      {"Label5", "", "manual", K::kLink, A::kManual, false},
  };
  return table;
}

std::string BuildIdentification() {
  return W("medlvorp version ") + ProgramVersion() + W(", byggd för Linux med Qt 6");
}

std::string EditorRefusal(int code) {
  // Codes other than the two named ones are shown as a number.
  switch (code) {
    case exec::kOutOfResources: return "The system is out of memory or resources.";
    case exec::kBadFormat: return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
    default: return W("okänt fel nummer ") + IntStr(code, 0);
  }
}

std::string FallbackEditorRefusal(int code) {
  switch (code) {
    case exec::kFileNotFound: return "The specified file was not found.";
    case exec::kPathNotFound: return "The specified path was not found.";
    case exec::kOutOfResources:
    case exec::kBadFormat: return EditorRefusal(code);
    // Unknown codes are shown padded with zeros to three places, unlike in EditorRefusal.
    default: return W("okänt fel nummer ") + IntStrZero(code, 3);
  }
}

// Resetting ShownMsg makes the next xMyMsgUpdate treat any MsgBuf that differs from a default
// message as new.
void ResetMainFormState() { ShownMsg = MyMsgStrng(); }

TVorpMainForm::TVorpMainForm(VorpMainView& view) : view_(view), hovers_(BaseCommands().size()) {
  for (const BaseCommand& c : BaseCommands()) {
    const bool link = c.kind == CmdKind::kLink;
    // A link whose LinkTarget is empty gets `there` false; every non-link command counts as there.
    const bool there = !link || !LinkTarget(c.name).empty();
    base_states_.push_back({there, false, W(c.caption), true, link ? colour::kLink : 0, there});
  }
}

void TVorpMainForm::ProgramInit(std::uint8_t ApgmI) {
  AppNr = ApgmI;
  // The identification becomes the first status message, which xMyMsgUpdate shows below.
  MsgBuf = BuildIdentification();
  // A new configuration's printout set-ups name the club's site and mail
  // address in their footer where its publishing settings give them.
  const PublishSettings club = ReadPublishSettings();
  SetFooterAddresses(club.link, club.mail);
  InitGloDefs(ApgmI, true);
  const WindowRect designed = view_.Geometry();
  // A zero window value means unset: the view's designed position and the designed client size
  // fill it in.
  if (Konfig.WindowLeft == 0) Konfig.WindowLeft = designed.left;
  if (Konfig.WindowTop == 0) Konfig.WindowTop = designed.top;
  if (Konfig.WindowWidth == 0) Konfig.WindowWidth = mainform::kClientWidth;
  if (Konfig.WindowHeight == 0) Konfig.WindowHeight = mainform::kClientHeight;
  // The club number and data folder in use come from this program's slots (indexed by AppNr), and
  // ProgramExit writes them back to the same slots.
  Konfig.ClubNr = Konfig.AppClubNr[AppNr];
  Konfig.DataDir = Konfig.AppDataDir[AppNr];
  xMyMsgUpdate();
  view_.ShowState();
}

void TVorpMainForm::ProgramExit() {
  Konfig.AppDataDir[AppNr] = Konfig.DataDir;
  Konfig.AppClubNr[AppNr] = Konfig.ClubNr;
  // What is stored is the scale position the user chose, not FormScale.
  Konfig.WindowScale = static_cast<std::int16_t>(scale_position_);
  const WindowRect g = view_.Geometry();
  Konfig.WindowLeft = g.left;
  Konfig.WindowTop = g.top;
  Konfig.WindowWidth = g.width;
  Konfig.WindowHeight = g.height;
  // The window still shows: a box says why the settings were not saved,
  // also when the session ends the program.
  if (!DoneGloDefs())
    AppMsgBox(view_.Handle(), W("Inställningarna sparas inte. ") + MsgBuf.str(), "info",
              mb::kOk | mb::kIconExclamation | mb::kProgramEnd);
}

void TVorpMainForm::StoreDataPlace() {
  if (medl::StoreDataPlace(Konfig.DataDir, Konfig.ClubNr)) return;
  // The switch that changed them stands; the end tries the file again.
  AppMsgBox(view_.Handle(), W("Inställningarna sparas inte. ") + MsgBuf.str(), "info", mb::kOk | mb::kIconExclamation);
  xMyMsgUpdate();
}

void TVorpMainForm::VorpFormCreate() {
  const WindowRect screen = view_.PrimaryScreen();
  // FormScale is set before ApplyLayout and before the size check below, which both depend on it.
  FormScale = static_cast<std::int16_t>(ChooseFormScale(screen.width, screen.height, Konfig.WindowScale));
  view_.ApplyLayout();
  // The stored size, but never below the designed size at this scale (the
  // scale may have grown since it was stored).
  const WindowRect wanted{Konfig.WindowLeft, Konfig.WindowTop,
                          std::max<int>(Konfig.WindowWidth, ScaledBy(FormScale, mainform::kClientWidth)),
                          std::max<int>(Konfig.WindowHeight, ScaledBy(FormScale, mainform::kClientHeight))};
  view_.SetGeometry(ClampToScreens(wanted, view_.AvailableAreas()));
  // The scale position starts at FormScale, clamped into the allowed range.
  scale_position_ = std::clamp<int>(FormScale, mainform::kScaleMin, mainform::kScaleMax);
  // Each start picks one of kBackgrounds backgrounds at random.
  background_ = Random().Below(mainform::kBackgrounds);
  ScreenCursor().Set(cursor::kKalpEx);
  // owner_pushed_ makes the push happen only once, and lets VorpFormDestroy pop only what was
  // pushed.
  if (!owner_pushed_) {
    PushOwner(view_.Handle());
    owner_pushed_ = true;
  }
  view_.ShowState();
}

void TVorpMainForm::VorpFormDestroy() {
  if (!owner_pushed_) return;
  PopOwner();
  owner_pushed_ = false;
}

void TVorpMainForm::doStatusBar(std::string_view txt) {
  if (txt.empty()) return;
  // The history moves one panel older and the oldest text is dropped; each moved text is cut to
  // MyMsgStrng's capacity. An empty text leaves the history as it is.
  for (int i = mainform::kHistoryPanels - 1; i >= 1; --i) history_[i] = history_[i - 1].substr(0, MyMsgStrng::kCapacity);
  history_[0] = txt;
  view_.ShowState();
}

void TVorpMainForm::xMyMsgUpdate() {
  // The "xregister" menu stands in the main menu from the start; nothing is
  // left to merge here.
  if (MsgBuf == ShownMsg) return;
  // Only a changed message is pushed, so repeated calls add nothing twice.
  ShownMsg = MsgBuf;
  doStatusBar(ShownMsg.view());
}

void TVorpMainForm::closeExecute() { view_.CloseWindow(); }

void TVorpMainForm::buttonKonfigClick() {
  TEKonfigDlg dialog;
  dialog.Run();
  view_.ShowState();
  xMyMsgUpdate();
}

void TVorpMainForm::BaseCommandChosen(std::string_view name) {
  const int i = BaseIndex(name);
  // Unknown names and disabled commands are ignored.
  if (i < 0 || !base_states_[i].enabled) return;
  switch (BaseCommands()[i].action) {
    case BaseAction::kClose: closeExecute(); break;
    case BaseAction::kDataDir: buttonDataLibClick(); break;
    case BaseAction::kKonfig: buttonKonfigClick(); break;
    case BaseAction::kEditor: editbuttonClick(); break;
    case BaseAction::kInfo: infobuttonClick(); break;
    // Both web links open their targets through doTheClick, while the manual goes through
    // OpenUserGuide.
    case BaseAction::kLink: doTheClick(LinkTarget(name)); break;
    case BaseAction::kManual: OpenUserGuide(); break;
    case BaseAction::kPlusgiro: plusgiroMenuClick(); break;
    case BaseAction::kPostgiro: postgiroMenuClick(); break;
    case BaseAction::kBankgiro: bankgiroMenuClick(); break;
    case BaseAction::kLabels: etikettMenuClick(); break;
    case BaseAction::kNone: break;
  }
}

void TVorpMainForm::plusgiroMenuClick() {
  // A message the register left in MsgBuf is shown once it closes.
  OpenGiroRegister(Tgirotyp::plusgiro, view_.Handle());
  xMyMsgUpdate();
}

void TVorpMainForm::postgiroMenuClick() {
  OpenGiroRegister(Tgirotyp::postgiro, view_.Handle());
  xMyMsgUpdate();
}

void TVorpMainForm::bankgiroMenuClick() {
  OpenGiroRegister(Tgirotyp::bankgiro, view_.Handle());
  xMyMsgUpdate();
}

void TVorpMainForm::etikettMenuClick() {
  OpenLabelRegister(view_.Handle());
  xMyMsgUpdate();
}

void TVorpMainForm::buttonDataLibClick() {
  std::string folder = FolderChooser().Choose(view_.Handle(), W("Välj bibliotek"), Konfig.DataDir.str());
  // One trailing slash or backslash is dropped, but not from a one-character path such as "/". An
  // empty result (a cancelled choice) changes nothing.
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  if (!folder.empty()) {
    // A refused folder beeps, leaves its reason in MsgBuf and keeps the data folder as it was.
    if (std::string refusal = FolderRefusal(Cp1252ToUtf8(folder)); !refusal.empty()) {
      Pip();
      MsgBuf.assign(refusal);
    } else {
      ChooseDataDir(folder);
    }
  }
  view_.ShowState();
}

void TVorpMainForm::infobuttonClick() {
  // Either about box is shown, at even odds.
  if (Random().Below(2) == 0) {
    TAboutBox box;
    box.ShowModal();
  } else {
    TAboutBoxX box;
    box.ShowModal();
  }
}

void TVorpMainForm::editbuttonClick() {
  // The configured editor's words: the program, then its arguments.
  std::vector<std::string> words;
  // MEDL_EDITOR is split at whitespace only: the first word is the program and the rest are its
  // arguments.
  if (const char* configured = std::getenv("MEDL_EDITOR")) {
    std::istringstream in(configured);
    for (std::string w; in >> w;) words.push_back(w);
  }
  std::string program = words.empty() ? std::string() : words.front();
  // With no configured editor the code starts as file-not-found, which leads to the fallback.
  int code = exec::kFileNotFound;
  if (!words.empty()) code = ProgramStarter().Start(program, {words.begin() + 1, words.end()});
  std::string reason;
  // Only a missing file or path falls back to the desktop's text editor; any other failure is
  // reported through EditorRefusal.
  if (code == exec::kFileNotFound || code == exec::kPathNotFound) {
    std::vector<std::string> args;
    code = exec::kFileNotFound;
    program = "text/plain";  // what was looked for when the desktop names no editor
    // When TextEditor gives false, the code stays file-not-found and the message names
    // "text/plain".
    if (ProgramStarter().TextEditor(program, args)) code = ProgramStarter().Start(program, args);
    if (code != exec::kStarted) reason = FallbackEditorRefusal(code);
  } else if (code != exec::kStarted) {
    reason = EditorRefusal(code);
  }
  if (!reason.empty()) {
    Pip();
    // The status line ends with the program in quotes, converted to Windows-1252.
    doStatusBar("winexecfel: " + reason + "\"" + Utf8ToCp1252(program) + "\"");
  }
  xMyMsgUpdate();
}

std::string TVorpMainForm::LinkTarget(std::string_view name) {
  if (name == "Label1") return MakerWebPage();
  if (name == "Label2") return MakerMailLink();
  if (name == "Label5") return UserGuidePath();
  // Names other than the three links give an empty target.
  return {};
}

void TVorpMainForm::LinkEnter(std::string_view name) {
  const int i = BaseIndex(name);
  if (i < 0 || BaseCommands()[i].kind != CmdKind::kLink) return;
  // hovers_[i] works on the link's font colour in base_states_, at the same index as the command.
  hovers_[i].Enter(base_states_[i].font_colour);
  view_.ShowState();
}

void TVorpMainForm::LinkLeave(std::string_view name) {
  const int i = BaseIndex(name);
  if (i < 0 || BaseCommands()[i].kind != CmdKind::kLink) return;
  hovers_[i].Leave(base_states_[i].font_colour);
  view_.ShowState();
}

void TVorpMainForm::EnableRegisterItems(bool allowed) {
  const auto& table = BaseCommands();
  // Only the entries flagged register_item change, and both their allowed and enabled fields
  // follow the argument; nothing is redrawn here.
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].register_item) {
      base_states_[i].allowed = allowed;
      base_states_[i].enabled = allowed;
    }
}

std::string TVorpMainForm::DataDirText() const { return Konfig.DataDir.str(); }

std::string TVorpMainForm::PrEnvText() const {
  // The set-up number counts from 1, and an out-of-range number is clamped, so 0 shows the first
  // set-up's name.
  const int n = std::clamp<int>(Konfig.PrEnvNr, 1, kSetupCount);
  return Konfig.PrEnvName[n - 1].str();
}

std::string TVorpMainForm::EtikettEnvText() const {
  const int n = std::clamp<int>(Konfig.EtikettEnvNr, 1, kSetupCount);
  return Konfig.EtikettEnvName[n - 1].str();
}

void TVorpMainForm::SetScalePosition(int position) {
  scale_position_ = std::clamp(position, mainform::kScaleMin, mainform::kScaleMax);
}

const CommandState& TVorpMainForm::BaseState(std::string_view name) const {
  // Unknown names get a shared all-off state, so the view may ask for any name.
  static const CommandState none{false, false, {}};
  const int i = BaseIndex(name);
  return i < 0 ? none : base_states_[i];
}

}  // namespace medl
