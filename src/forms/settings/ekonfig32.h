// The settings dialog "inställningar": the ten printout set-ups (page
// "rapporter") and the ten label set-ups (page "etiketter") of the
// configuration file, and the computer's name. A row of ten tabs on each page
// chooses a set-up; the tabs show the set-ups' stored names.
//
// The dialog edits the current set-ups (CurPrEnv, CurEtikettEnv) in place.
// A set-up is written back into the configuration file when its tab is left,
// before a font, printer or picture is chosen for it, and when the dialog
// closes; there is no cancel. Closing also keeps the page shown (KonfigPage)
// and the computer's name in Konfig, which reach the file when the program
// ends.
//
//   TEKonfigDlg dlg;   // reads the set-ups Konfig names and shows them
//   dlg.Run();         // shows the dialog; on any way out the set-ups are saved
//
// The controls' values stand in `report` and `label` (Windows-1252 texts);
// the view writes the user's edits into them, within the limits below, and
// forwards the clicks. Lengths of the label page are in tenths of a
// millimetre.
#pragma once

#include <array>
#include <string>

#include "base/prsetup.h"
#include "forms/bases/emodal.h"
#include "forms/print/printsurface.h"

namespace medl {

namespace konfigdlg {
constexpr int kReportsPage = 1;  // "rapporter"
constexpr int kLabelsPage = 2;   // "etiketter"
constexpr int kPictures = 5;     // pictures 0 .. 4; 1 .. 4 are the closing pictures

// Text limits of the edits, in characters.
constexpr int kDatorNamnLength = 31;
constexpr int kNameLength = 40;
constexpr int kFooterLength = 64;
constexpr int kPrinterLength = 63;
constexpr int kFontTextLength = 80;

// The ranges of the number controls; each fits its stored field.
struct Range {
  int min;
  int max;
  int Clamp(int v) const { return v < min ? min : (v > max ? max : v); }
};
constexpr Range kColumns{1, 9};      // Kolumner
constexpr Range kPictureSize{1, 9};  // a picture takes 1/n of the report's width
constexpr Range kAcross{1, 9};
constexpr Range kRows{1, 99};
constexpr Range kCopies{1, 99};
constexpr Range kMargin{-999, 9999};
constexpr Range kLength{0, 9999};  // label height and width, row and column pitch

// The note behind a printer that this machine no longer has, and behind one
// that is not listed because the print server does not answer.
inline constexpr const char* kNotInstalledNote = " (ej installerad)";
inline constexpr const char* kServerSilentNote = " (utskriftsservern svarar inte)";
}  // namespace konfigdlg

// The three fonts of a printer set-up: "stor", "mellan", "liten".
enum class FontSlot { kLarge = 0, kMedium = 1, kSmall = 2 };

const FontRec& FontOf(const PrinterSetupRec& printer, FontSlot slot);
FontRec& FontOf(PrinterSetupRec& printer, FontSlot slot);

// How a font edit shows its font: the text `(11) "Arial"` in the font's
// face, style and colour at `points`.
struct FontShown {
  std::string text;
  FontObject face;
  int points = 12;
};

// A picture as the dialog shows it: the file loaded, or the built-in picture.
struct PictureShown {
  std::string source;  // the file name, or the built-in picture's name ("PrBildres2")
  PrintImage image;
};

struct ReportControls {
  std::string name;     // rapportnamn
  std::string footer;   // fottext
  std::string printer;  // RaSkrivarval, display only
  std::array<FontShown, 3> fonts;  // RaEditStorFont, RaEditMellanFont, RaEditLitenFont
  int columns = 1;                 // RaKolumnEdit
  std::array<bool, konfigdlg::kPictures> active{};  // cbAktiv1 .. cbAktiv4 (0 unused)
  std::array<int, konfigdlg::kPictures> sizes{};    // PrBildSize1 .. PrBildSize4 (0 unused)
  std::array<PictureShown, konfigdlg::kPictures> pictures;  // PrBild0 .. PrBild4
};

struct LabelControls {
  std::string name;     // etikettnamn
  std::string printer;  // EtSkrivarval, display only
  std::array<FontShown, 3> fonts;
  int across = 1;        // EtXn
  int rows = 1;          // EtYn
  int copies = 1;        // Etcopies
  int left = 0;          // EtXmarg
  int top = 0;           // EtYmarg
  int column_pitch = 0;  // EtXdeln
  int row_pitch = 0;     // EtYdeln
  int height = 0;        // EtYh
  int width = 0;         // EtXw
};

// The text a printer shows by: its device name, cut to 63 characters, with
// a note when the machine does not list it: that it has no such printer, or
// that the print server does not answer.
std::string PrinterText(const PrinterSetupRec& printer);

// The printer set-up dialog for a set-up: starts at the set-up's printer
// (the system's default, else the PDF printer, when it cannot be selected)
// with the set-up's device mode; on OK the chosen printer's names, device
// mode and driver data replace the set-up's. True on OK.
bool ChoosePrinter(PrinterSetupRec& printer, WindowHandle owner);

// What the dialog asks of its window beyond every modal view: nothing; the
// view shows the controller's state in Refresh.
class EKonfigView : public ModalView {};

class TEKonfigDlg : public TModalForm<TEKonfigDlg, EKonfigView> {
 public:
  // Creation: the tabs and the page Konfig names, the form scale, and the two
  // current set-ups read and shown.
  TEKonfigDlg();

  // Shows the dialog modally. However it ends, the closing steps run once:
  // both set-ups are saved, and the page and the computer's name are kept.
  int Run();

  // ---- What the controls hold ----
  std::string datornamn;  // at most 31 characters
  ReportControls report;
  LabelControls label;

  int Page() const { return page_; }
  int ReportTab() const { return report_tab_; }
  int LabelTab() const { return label_tab_; }
  // The caption of tab 1 .. 10 of a page: its set-up's stored name.
  std::string TabName(int page, int tab) const;
  // The status bar's text.
  const std::string& StatusText() const { return status_; }

  // ---- Events ----
  void PageChange(int page);
  void ReportTabChange(int tab);
  void LabelTabChange(int tab);
  void ReportFontClick(FontSlot slot);
  void LabelFontClick(FontSlot slot);
  void ReportPrinterClick();
  void LabelPrinterClick();
  // Pictures 1 .. 4; picture 0 is display only.
  void PictureClick(int picture);
  void OkClick();

  // ---- The steps, each as the dialog takes it ----
  // Set-up n (1 .. 10) read from the file, made current and shown; without
  // the file nothing is read and the current set-up is shown.
  void LoadPrEnvSlot(int n);
  void LoadEtikettEnvSlot(int n);
  // The controls into the current set-up, which is then written as set-up n.
  void SavePrEnvSlot(int n);
  void SaveEtikettEnvSlot(int n);
  void ShowPrEnv();
  void ShowEtikettEnv();
  // The picture-open dialog for picture i: a "jpg" file is kept, any other
  // asks again, Cancel empties the name so the built-in picture is used.
  void ChooseClosingPicture(int picture);

 protected:
  void FormShow() override { shown_ = true; }

 private:
  void ShowClosingPicture(int picture);
  // The font dialog for one font of a set-up; OK puts the chosen font in.
  void ChooseFont(PrinterSetupRec& printer, FontSlot slot);
  void ShowFonts(const PrinterSetupRec& printer, std::array<FontShown, 3>& fonts) const;
  void ShowMessage();
  void CloseSteps();

  int page_ = konfigdlg::kReportsPage;
  int report_tab_ = 1;
  int label_tab_ = 1;
  std::string status_;
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace medl
