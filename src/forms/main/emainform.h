// The main-window base of the maker's programs, as a controller without Qt:
// it restores and stores the window geometry, the window scale and the data
// folder through the configuration file, chooses the scale for the screen,
// keeps a history of three status messages, holds the texts of the status
// bars, picks a background picture and carries the commands of its buttons
// and of its "xregister" menu, which it merges into the main menu of the
// program's own window. A Qt view (emainformview) shows it.
//
// Order of life: subclass create -> ProgramInit -> subclass start-up ->
// VorpFormCreate; subclass destroy -> ProgramExit -> VorpFormDestroy.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/services.h"
#include "base/ulktypes.h"
#include "forms/dialogs/elinks.h"

namespace medl {

// A window's client area in screen coordinates, in logical pixels.
struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

namespace mainform {
constexpr int kClientWidth = 545;  // designed client size at scale 100
constexpr int kClientHeight = 312;
constexpr int kScaleMin = 100;  // the window scale of the up-down control
constexpr int kScaleMax = 300;
constexpr int kScaleStep = 10;
constexpr int kBackgrounds = 12;
constexpr int kHistoryPanels = 3;
}  // namespace mainform

// The scale the screen calls for: r := the smaller of screen width div 545
// and screen height div 312; s := r / 3, at least 1; Round(100 * s).
//
// Qt gives sizes in logical pixels, with the desktop's own scaling (the
// device pixel ratio) already taken out. The rule is applied to the logical
// size, and Qt applies the device pixel ratio on top: on a 3,840 x 2,160
// screen at ratio 2 the rule sees 1,920 x 1,080 and gives 100, and Qt doubles
// it, so the window is drawn twice the designed size, as the rule meant.
int ScreenFormScale(int screen_width, int screen_height);
// The stored window scale when it lies within 100 .. 300, else the screen's.
int ChooseFormScale(int screen_width, int screen_height, int window_scale);

// A restored window may lie off every screen (a screen was removed or its
// resolution lowered). The window is moved onto the available area of the
// screen it overlaps most (the nearest one when it overlaps none, the first
// of equals), shrunk to that area when it is larger. No areas: the window as
// it is.
WindowRect ClampToScreens(const WindowRect& window, const std::vector<WindowRect>& available);

// The widths of the history panels on a bar of the given width: the newest
// message twice as wide as each older one. Given the widths the two older
// texts need to stand whole (0 for an empty one), an older panel takes only
// what its text needs, at most that quarter of the bar, and the newest
// message takes the rest, so that as much of it as can be is shown.
struct HistoryWidths {
  int newest;
  int older;
  int oldest;
};
HistoryWidths HistoryPanelWidths(int bar_width, int older_needs = INT_MAX, int oldest_needs = INT_MAX);

// What the base asks of its window.
class VorpMainView {
 public:
  virtual ~VorpMainView() = default;
  // The client area (the normal one while the window is maximised or
  // minimised) and a new one for it.
  virtual WindowRect Geometry() = 0;
  virtual void SetGeometry(const WindowRect& rect) = 0;
  // The whole primary screen, and the available area of every screen, the
  // primary first.
  virtual WindowRect PrimaryScreen() = 0;
  virtual std::vector<WindowRect> AvailableAreas() = 0;
  // Lays the controls out at FormScale.
  virtual void ApplyLayout() = 0;
  // Shows the form's texts, commands and background as they now are.
  virtual void ShowState() = 0;
  virtual void CloseWindow() = 0;
  virtual WindowHandle Handle() = 0;
};

// ---- Commands ----------------------------------------------------------------

enum class CmdKind : std::uint8_t { kMenu, kItem, kSeparator, kToolButton, kButton, kLink };

// How one command shows. allowed: the open files permit it; enabled: it is
// allowed and its command is built; shown: it is there at all (a link label
// whose link is not set is not). The caption is Windows-1252; a link label's
// font colour is a Windows colour value.
struct CommandState {
  bool enabled = true;
  bool checked = false;
  std::string caption;
  bool allowed = true;
  std::int32_t font_colour = 0;
  bool shown = true;
};

enum class BaseAction : std::uint8_t {
  kNone,     // a menu or separator
  kClose,    // closes the program
  kDataDir,  // buttonDataLibClick
  kKonfig,   // buttonKonfigClick: the settings dialog
  kEditor,   // editbuttonClick
  kInfo,     // infobuttonClick
  kLink,     // opens the label's link
  kManual,   // opens the user's guide
  kPlusgiro,  // plusgiroMenuClick: the giro register of plusgiro slips
  kPostgiro,  // postgiroMenuClick: of postgiro slips
  kBankgiro,  // bankgiroMenuClick: of bankgiro slips
  kLabels,    // etikettMenuClick: the label register
};

// A command of the base: its component name, the menu it is in ("" for
// the menu bar or the form), its caption as written in the source (UTF-8),
// its kind, what it does, and whether it belongs to the registers (enabled
// exactly while the club register is open).
struct BaseCommand {
  const char* name;
  const char* parent;
  const char* caption;
  CmdKind kind;
  BaseAction action;
  bool register_item;
};

// The "xregister" menu with its items, the buttons and the link labels.
const std::vector<BaseCommand>& BaseCommands();
// The index of the named base command, or -1.
int BaseIndex(std::string_view name);

// ---- The base form --------------------------------------------------------------

class TVorpMainForm {
 public:
  explicit TVorpMainForm(VorpMainView& view);
  virtual ~TVorpMainForm() = default;
  TVorpMainForm(const TVorpMainForm&) = delete;
  TVorpMainForm& operator=(const TVorpMainForm&) = delete;

  // Loads the configuration for program ApgmI and takes the window geometry,
  // the club and the data folder from it.
  void ProgramInit(std::uint8_t ApgmI);
  // Stores the data folder, the club, the scale and the geometry, and writes
  // the configuration. When it cannot be written, an information box of the
  // program's end (mb::kProgramEnd) says so with the reason:
  // "Inställningarna sparas inte. Kan ej skriva konfigurationsfilen "<file>"
  // (disken är full)".
  void ProgramExit();
  // Writes the data folder and the club into the configuration when they
  // changed since they were last written, so that a program killed later
  // starts in them as after an end in order; the window geometry and the
  // rest wait for the end. A write that fails is told in an information box
  // as at the end ("Inställningarna sparas inte. Kan ej skriva
  // konfigurationsfilen ..."); what changed them stands.
  void StoreDataPlace();
  // Places the window, lays it out, picks the background, installs the
  // program's cursor and becomes the owner of message boxes.
  void VorpFormCreate();
  void VorpFormDestroy();

  // Puts a text into the message history: the newest stands first.
  void doStatusBar(std::string_view txt);
  // Shows MsgBuf in the history when it changed since it was last shown.
  void xMyMsgUpdate();
  // Closes the program's main window.
  void closeExecute();
  // The settings dialog; then the set-up panels and the message history.
  void buttonKonfigClick();

  // A base command chosen in the view; a disabled one does nothing.
  void BaseCommandChosen(std::string_view name);

  // ---- The base's commands; the program's window overrides the virtual
  // ones and calls these from its own ----
  // Asks for the data folder ("Välj bibliotek", starting at DataDir); a
  // folder answered becomes DataDir (ChooseDataDir), without one trailing
  // separator ("/" stays "/"). A folder longer than a stored path is
  // refused with a status text. The set-up panels show the result.
  virtual void buttonDataLibClick();
  // Shows one of the two about boxes, each equally likely.
  virtual void infobuttonClick();
  // Starts the plain text editor: the program MEDL_EDITOR names (its words
  // are the program and its arguments), and when that is missing or not
  // found the desktop's editor for text files. A refusal beeps and puts
  // "winexecfel: " + the reason + the program in double quotes into the
  // message history.
  void editbuttonClick();
  // The mouse entered or left a link label: hand cursor and maroon while
  // it is over the label.
  void LinkEnter(std::string_view name);
  void LinkLeave(std::string_view name);
  // The link of a link label: "hemsida" the maker's web page, "e-post" a
  // mail to the maker, "manual" the user's guide (its path, UserGuidePath).
  // Empty for a label whose link is not set, which is then neither shown nor
  // enabled, and for any other name.
  static std::string LinkTarget(std::string_view name);
  // The "xregister" items: the giro register of plusgiro, postgiro or
  // bankgiro slips, the label register; then the message history.
  void plusgiroMenuClick();
  virtual void postgiroMenuClick();
  virtual void bankgiroMenuClick();
  virtual void etikettMenuClick();
  // Enables the "xregister" menu and its items (those already built).
  void EnableRegisterItems(bool allowed);

  // ---- What the view shows ----
  // Newest first; the older texts are cut at 160 characters.
  const std::array<std::string, mainform::kHistoryPanels>& History() const { return history_; }
  std::string DataDirText() const;
  std::string PrEnvText() const;
  std::string EtikettEnvText() const;
  const std::string& DataStatusText() const { return data_status_; }
  // The up-down control of the window scale; the view forwards changes.
  int ScalePosition() const { return scale_position_; }
  void SetScalePosition(int position);
  // The background picture shown, 0 .. 11; -1 before VorpFormCreate.
  int Background() const { return background_; }
  const std::vector<CommandState>& BaseStates() const { return base_states_; }
  const CommandState& BaseState(std::string_view name) const;

 protected:
  VorpMainView& view() { return view_; }
  // Panel 1 of the "aktuella data" bar.
  void SetDataStatusText(std::string text) { data_status_ = std::move(text); }

 private:
  VorpMainView& view_;
  std::array<std::string, mainform::kHistoryPanels> history_{};
  std::string data_status_;
  int scale_position_ = mainform::kScaleMin;
  int background_ = -1;
  bool owner_pushed_ = false;
  std::vector<CommandState> base_states_;
  std::vector<LinkHover> hovers_;  // parallel to BaseCommands()
};

// The text put into the message buffer at start: which build this is.
std::string BuildIdentification();

// The reason texts of a program that did not start (exec:: codes): the
// configured editor's, and the desktop editor's (unknown codes in three
// digits).
std::string EditorRefusal(int code);
std::string FallbackEditorRefusal(int code);

// Empties ShownMsg (for tests).
void ResetMainFormState();

}  // namespace medl
