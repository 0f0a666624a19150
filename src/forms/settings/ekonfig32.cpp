/*
 * Controller of the settings dialog. It copies the current printout and label set-ups into the
 * plain control structs `report` and `label`, and copies the user's edits back before writing a
 * set-up to the configuration file. Every event that replaces or re-shows a set-up first saves,
 * then acts, then reloads or re-shows, so typed values are not overwritten by the stored ones.
 * Pickers are reached through the choosers seam, and the view redraws in Refresh. CloseSteps,
 * guarded by closed_, runs the final saves once however the dialog ends.
 */
#include "forms/settings/ekonfig32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "forms/settings/choosers.h"
#include "forms/print/printpicture.h"

namespace medl {

using namespace konfigdlg;

namespace {

// substr keeps the whole text when it is shorter than `length`: Cut("Arial", 3) is "Ara", while
// Cut("ab", 40) is "ab".
std::string Cut(const std::string& text, int length) { return text.substr(0, static_cast<std::size_t>(length)); }

// Clamping to kLength (0 .. 9999) keeps the value inside uint16_t: -5 becomes 0 and 12000 becomes
// 9999.
std::uint16_t Unsigned(int v) { return static_cast<std::uint16_t>(kLength.Clamp(v)); }

// Reads or writes set-up n with op when the file can be reopened; false
// when it cannot.
bool InFile(int n, bool (*op)(int)) {
  // True means only that the file could be reopened; the result of `op` itself is not passed on.
  if (!ReopenKonfigFile()) return false;
  op(n);
  CloseKonfigFile();
  return true;
}

bool IsJpg(const std::string& file) {
  // Searching for the last '.' or '/' makes a dot inside a directory name not count:
  // "bilder.v2/logo" finds '/' and is false. "x.jpg" and "X.Jpg" both give "JPG" after UpStr;
  // "jpeg" is false.
  const std::size_t dot = file.find_last_of("./");
  if (dot == std::string::npos || file[dot] != '.') return false;
  return UpStr(file.substr(dot + 1)) == "JPG";
}

}  // namespace

// Any slot value outside the three named ones falls through to the small font.
const FontRec& FontOf(const PrinterSetupRec& printer, FontSlot slot) {
  switch (slot) {
    case FontSlot::kLarge: return printer.LargeFont;
    case FontSlot::kMedium: return printer.MediumFont;
    case FontSlot::kSmall: break;
  }
  return printer.SmallFont;
}

FontRec& FontOf(PrinterSetupRec& printer, FontSlot slot) {
  // The non-const overload reuses the const one. The set-up passed in is itself non-const, so
  // writing through the result is allowed.
  return const_cast<FontRec&>(FontOf(static_cast<const PrinterSetupRec&>(printer), slot));
}

std::string PrinterText(const PrinterSetupRec& printer) {
  const std::string device = printer.Device.str();
  // A set-up with no device shows an empty text with no note.
  if (device.empty()) return {};
  const std::string shown = Cut(device, kPrinterLength);
  // Only a printer that the machine does not list gets a note. The note is "not installed" when
  // the printer list gives no unreachable reason, and "server silent" when it does.
  if (PrinterListed(device)) return shown;
  // A silent print server lists none of its printers: this one may well be there.
  return shown + (Printers().UnreachableReason().empty() ? kNotInstalledNote : kServerSilentNote);
}

bool ChoosePrinter(PrinterSetupRec& printer, WindowHandle owner) {
  // The dialog starts at the set-up's printer, or, when this machine cannot
  // select it (removed, renamed, its print server silent), at the system's
  // default printer, else the PDF printer: either way with the set-up's
  // paper and orientation, so that a plain OK keeps them.
  bool selected = false;
  // Only a valid set-up tries its own printer, the default printer and then the PDF printer, all
  // with a device-mode block built from the set-up.
  if (printer.Valid) {
    GlobBlock block = BlockOfSetup(printer, "eeprintersetupdialog");
    selected = PrinterSetDevice(printer.Device.str(), printer.Driver.str(), printer.Port.str(), block);
    PrinterDevice fallback;
    int error = 0;
    if (!selected && Printers().DefaultPrinter(fallback, error))
      selected = PrinterSetDevice(fallback.device, fallback.driver, fallback.port, block);
    if (!selected) selected = Printers().SelectPrinter(PdfPrinterFor(printer));
    GlobFree("eprintersetupdialog", block);
  }
  // This step is reached by an invalid set-up, or by a valid one when all three selections failed.
  // The default printer is then selected without the set-up's block.
  if (!selected) {
    PrinterDevice fallback;
    int error = 0;
    if (Printers().DefaultPrinter(fallback, error)) Printers().SelectPrinter(fallback);
  }
  // Cancel returns false and leaves the set-up untouched.
  if (!PrinterChooser().Choose(owner)) return false;

  std::string device, driver, port;
  GlobBlock chosen;
  // When the chosen printer gives no valid device-mode block, the set-up keeps its old printer,
  // yet the answer is still true because the user pressed OK.
  if (PrinterGetDevice(device, driver, port, chosen) && chosen.valid()) {
    printer.Valid = 1;
    PutDevModeIntoSetup(std::vector<std::uint8_t>(chosen.data(), chosen.data() + chosen.size()), false, printer);
    printer.Device = device;
    printer.Driver = driver;
    printer.Port = port;
    // This runs after the three names have been assigned, so it works on the chosen printer's
    // names.
    PackDevNames(printer);
  }
  return true;
}

// ---- The dialog ---------------------------------------------------------------------

TEKonfigDlg::TEKonfigDlg() {
  datornamn = Konfig.DatorNamn.str();
  // A stored tab number outside 1 .. 10 falls back to tab 1. Any stored page other than the labels
  // page opens on the reports page.
  report_tab_ = ValidSetupNr(Konfig.PrEnvNr) ? Konfig.PrEnvNr : 1;
  label_tab_ = ValidSetupNr(Konfig.EtikettEnvNr) ? Konfig.EtikettEnvNr : 1;
  page_ = Konfig.KonfigPage == kLabelsPage ? kLabelsPage : kReportsPage;
  // Both set-ups are loaded now, so both pages hold values before the view first refreshes.
  LoadPrEnvSlot(report_tab_);
  LoadEtikettEnvSlot(label_tab_);
}

int TEKonfigDlg::Run() {
  const int result = ShowModal();
  // FormShow sets shown_. The closing steps run here only if the form was shown. After OkClick
  // they have already run, and closed_ makes this call do nothing.
  if (shown_) CloseSteps();
  return result;
}

std::string TEKonfigDlg::TabName(int page, int tab) const {
  // Tabs 1 .. 10 map to name indices 0 .. 9. Any other tab gets an empty caption.
  if (!ValidSetupNr(tab)) return {};
  const auto& names = page == kLabelsPage ? Konfig.EtikettEnvName : Konfig.PrEnvName;
  return names[static_cast<std::size_t>(tab - 1)].str();
}

// ---- Loading, saving and showing ----------------------------------------------------

void TEKonfigDlg::LoadPrEnvSlot(int n) {
  if (!ValidSetupNr(n)) return;
  // PrEnvNr moves to n only when the file could be reopened. Otherwise the set-up still in memory
  // is shown under its old number.
  if (InFile(n, ReadPrEnv)) Konfig.PrEnvNr = static_cast<std::uint8_t>(n);
  ShowPrEnv();
}

void TEKonfigDlg::LoadEtikettEnvSlot(int n) {
  if (!ValidSetupNr(n)) return;
  if (InFile(n, ReadEtikettEnv)) Konfig.EtikettEnvNr = static_cast<std::uint8_t>(n);
  ShowEtikettEnv();
}

void TEKonfigDlg::SavePrEnvSlot(int n) {
  if (!ValidSetupNr(n)) return;
  Konfig.PrEnvNr = static_cast<std::uint8_t>(n);
  // Only the name is cut here. The footer is stored as typed, because the view allows a longer
  // footer only when one was stored longer.
  CurPrEnv.Footer = report.footer;  // the edit took at most 64 of the 69 the field holds
  Konfig.PrEnvName[static_cast<std::size_t>(n - 1)] = Cut(report.name, kNameLength);
  CurPrEnv.Printer.Kolumner = kColumns.Clamp(report.columns);
  // The loop starts at 1: picture 0 has no active flag or size control, so it is never written
  // from the controls.
  for (int i = 1; i < kPictures; ++i) {
    PrPicture& picture = CurPrEnv.Pictures[static_cast<std::size_t>(i)];
    picture.Size = kPictureSize.Clamp(report.sizes[static_cast<std::size_t>(i)]);
    // A flag stored as any true byte stays as it was while it is not changed.
    if (report.active[static_cast<std::size_t>(i)] != (picture.Active != 0))
      picture.Active = report.active[static_cast<std::size_t>(i)] ? 1 : 0;
  }
  // The write result is not checked. Konfig.PrEnvNr was already set to n above.
  InFile(n, WritePrEnv);
}

void TEKonfigDlg::SaveEtikettEnvSlot(int n) {
  if (!ValidSetupNr(n)) return;
  // Unlike the report set-up, EtikettEnvNr changes only after the file could be reopened for
  // writing.
  Konfig.EtikettEnvName[static_cast<std::size_t>(n - 1)] = Cut(label.name, kNameLength);
  EtikettEnvRec& e = CurEtikettEnv;
  e.Across = static_cast<std::uint16_t>(kAcross.Clamp(label.across));
  e.Copies = kCopies.Clamp(label.copies);
  e.Rows = static_cast<std::uint16_t>(kRows.Clamp(label.rows));
  // Margins may be negative (down to -999), so they are stored clamped but not passed through
  // Unsigned.
  e.TopMargin = kMargin.Clamp(label.top);
  e.LeftMargin = kMargin.Clamp(label.left);
  e.LabelHeight = Unsigned(label.height);
  e.LabelWidth = Unsigned(label.width);
  e.RowPitch = Unsigned(label.row_pitch);
  e.ColumnPitch = Unsigned(label.column_pitch);
  if (InFile(n, WriteEtikettEnv)) Konfig.EtikettEnvNr = static_cast<std::uint8_t>(n);
}

void TEKonfigDlg::ShowFonts(const PrinterSetupRec& printer, std::array<FontShown, 3>& fonts) const {
  // The shown point size follows the form scale, not the font: scale 150 gives 18, and scale 125
  // gives 15. The font's real size appears only in the text.
  const int points = static_cast<int>(std::nearbyint(FormScale * 12 / 100.0));
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const FontRec& rec = FontOf(printer, static_cast<FontSlot>(i));
    FontShown& shown = fonts[i];
    FontRecToFont(rec, shown.face);
    shown.points = points;
    // For example, "(11) \"Arial\"", cut to 80 characters.
    shown.text = Cut("(" + std::to_string(rec.Size) + ") \"" + rec.Name.str() + "\"", kFontTextLength);
  }
}

void TEKonfigDlg::ShowPrEnv() {
  const int n = Konfig.PrEnvNr;
  // With no valid current number nothing is copied, so the controls keep their earlier values.
  if (!ValidSetupNr(n)) return;
  report.footer = CurPrEnv.Footer.str();
  report.name = Konfig.PrEnvName[static_cast<std::size_t>(n - 1)].str();
  report.printer = PrinterText(CurPrEnv.Printer);
  ShowFonts(CurPrEnv.Printer, report.fonts);
  report.columns = kColumns.Clamp(CurPrEnv.Printer.Kolumner);
  for (int i = 1; i < kPictures; ++i) {
    const PrPicture& picture = CurPrEnv.Pictures[static_cast<std::size_t>(i)];
    report.active[static_cast<std::size_t>(i)] = picture.Active != 0;
    report.sizes[static_cast<std::size_t>(i)] = kPictureSize.Clamp(picture.Size);
  }
  // This runs from 0, unlike the loop above, because picture 0 is also displayed.
  for (int i = 0; i < kPictures; ++i) ShowClosingPicture(i);
  // The message goes out before Refresh, so the status text the view reads is already current.
  ShowMessage();
  Refresh();
}

void TEKonfigDlg::ShowEtikettEnv() {
  const int n = Konfig.EtikettEnvNr;
  if (!ValidSetupNr(n)) return;
  const EtikettEnvRec& e = CurEtikettEnv;
  label.name = Konfig.EtikettEnvName[static_cast<std::size_t>(n - 1)].str();
  label.printer = PrinterText(e.Printer);
  ShowFonts(e.Printer, label.fonts);
  label.across = kAcross.Clamp(e.Across);
  label.rows = kRows.Clamp(e.Rows);
  label.copies = kCopies.Clamp(e.Copies);
  label.left = kMargin.Clamp(e.LeftMargin);
  label.top = kMargin.Clamp(e.TopMargin);
  label.column_pitch = kLength.Clamp(e.ColumnPitch);
  label.row_pitch = kLength.Clamp(e.RowPitch);
  label.height = kLength.Clamp(e.LabelHeight);
  label.width = kLength.Clamp(e.LabelWidth);
  ShowMessage();
  Refresh();
}

void TEKonfigDlg::ShowClosingPicture(int i) {
  PictureShown& shown = report.pictures[static_cast<std::size_t>(i)];
  const std::string file = CurPrEnv.Pictures[static_cast<std::size_t>(i)].FileName.str();
  // An empty name, or a file that no longer exists, shows the built-in picture for that slot.
  if (file.empty() || !FileFound(file)) {
    shown.source = BuiltInPictureName(i);
    shown.image = BuiltInPicture(i);
    return;
  }
  PrintImage image;
  std::string why;
  if (!LoadPictureFile(file, image, why)) {
    // The message only reaches the status bar at the next ShowMessage, which ShowPrEnv calls right
    // after the picture loop.
    MsgBuf = "kan ej ladda filen \"" + file + "\"";  // the picture shown before stays
    return;
  }
  shown.source = file;
  shown.image = std::move(image);
}

void TEKonfigDlg::ShowMessage() {
  // A message equal to the one last shown is skipped, so it does not beep again on every re-show.
  if (MsgBuf == ShownMsg) return;
  status_ = MsgBuf.str();
  Pip();
  ShownMsg = MsgBuf;
}

// Picture 0 and numbers past the last are rejected here as well as in PictureClick.
void TEKonfigDlg::ChooseClosingPicture(int i) {
  if (i < 1 || i >= kPictures) return;
  TLongPathName& name = CurPrEnv.Pictures[static_cast<std::size_t>(i)].FileName;
  std::string start = name.str();
  for (;;) {
    const std::optional<std::string> chosen = PictureChooser().Choose(Handle(), start, "jpg");
    // Cancel clears the stored name, which makes ShowClosingPicture fall back to the built-in
    // picture.
    if (!chosen) {
      name.assign("");
      return;
    }
    if (IsJpg(*chosen)) {
      name.assign(*chosen);
      return;
    }
    // A chosen file that is not a .jpg reopens the dialog at that file, and the loop repeats until
    // a .jpg is chosen or the user cancels.
    start = *chosen;
  }
}

// ---- Events ---------------------------------------------------------------------------

void TEKonfigDlg::PageChange(int page) {
  if ((page != kReportsPage && page != kLabelsPage) || page == page_) return;
  // The report page is read again when it comes back: what was typed on it
  // is saved first, so that nothing typed is lost.
  if (page_ == kReportsPage) SavePrEnvSlot(report_tab_);
  page_ = page;
  // Coming back to the reports page re-reads report_tab_ from the file; the save above has just
  // written it.
  if (page_ == kReportsPage) LoadPrEnvSlot(report_tab_);
  Refresh();
}

void TEKonfigDlg::ReportTabChange(int tab) {
  if (!ValidSetupNr(tab) || tab == report_tab_) return;
  // The old tab is saved before report_tab_ changes. Loading first would overwrite CurPrEnv and
  // lose what was typed.
  SavePrEnvSlot(report_tab_);
  report_tab_ = tab;
  LoadPrEnvSlot(tab);
  Refresh();
}

void TEKonfigDlg::LabelTabChange(int tab) {
  if (!ValidSetupNr(tab) || tab == label_tab_) return;
  SaveEtikettEnvSlot(label_tab_);
  label_tab_ = tab;
  LoadEtikettEnvSlot(tab);
  Refresh();
}

void TEKonfigDlg::ChooseFont(PrinterSetupRec& printer, FontSlot slot) {
  FontRec& rec = FontOf(printer, slot);
  FontObject font;
  FontRecToFont(rec, font);
  // On Cancel the record is left as it was.
  if (FontChooser().Choose(Handle(), font)) FontToFontRec(font, rec);
}

void TEKonfigDlg::ReportFontClick(FontSlot slot) {
  // The save comes first so that values typed on the page reach CurPrEnv. Otherwise ShowPrEnv
  // would replace the controls with the stored ones.
  SavePrEnvSlot(report_tab_);
  ChooseFont(CurPrEnv.Printer, slot);
  ShowPrEnv();
}

void TEKonfigDlg::LabelFontClick(FontSlot slot) {
  SaveEtikettEnvSlot(label_tab_);
  ChooseFont(CurEtikettEnv.Printer, slot);
  ShowEtikettEnv();
}

void TEKonfigDlg::ReportPrinterClick() {
  SavePrEnvSlot(report_tab_);
  // The answer of ChoosePrinter is not needed: ShowPrEnv re-shows the set-up in either case. A new
  // printer reaches the file at the next save.
  ChoosePrinter(CurPrEnv.Printer, Handle());
  ShowPrEnv();
}

void TEKonfigDlg::LabelPrinterClick() {
  SaveEtikettEnvSlot(label_tab_);
  ChoosePrinter(CurEtikettEnv.Printer, Handle());
  ShowEtikettEnv();
}

void TEKonfigDlg::PictureClick(int picture) {
  if (picture < 1 || picture >= kPictures) return;
  SavePrEnvSlot(report_tab_);
  ChooseClosingPicture(picture);
  ShowPrEnv();
}

void TEKonfigDlg::OkClick() {
  // The closing steps run before Close, so the later call in Run finds closed_ set and does
  // nothing.
  CloseSteps();
  Close(mr::kOk);
}

void TEKonfigDlg::CloseSteps() {
  if (closed_) return;
  closed_ = true;
  // Both set-ups are saved whichever page is shown, each under its own current tab.
  SavePrEnvSlot(report_tab_);
  SaveEtikettEnvSlot(label_tab_);
  Konfig.KonfigPage = page_;
  Konfig.DatorNamn = Cut(datornamn, kDatorNamnLength);
}

}  // namespace medl
