/*
 * Keeps the label register in a keyed record file, steps labels through the cells of a label
 * set-up's sheets, and checks and draws each label's text or picture. A print run calls
 * LabelPrintStart, then LabelPrint or LabelPrintText for each label, then LabelPrintEnd;
 * LabelPrintRun keeps that order. The job's state lives in g_job and is shared by NextCell,
 * LabelPrint, DrawLabelText and LabelState. LabelPrintStart saves CurEtikettEnv, and LabelPrintEnd
 * puts it back. Positions are tenths of a millimetre with y pointing up, so cell tops and bottoms
 * are zero or negative.
 */
#include "forms/labels/eetikett32.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "forms/labels/ekeyedfile.h"
#include "forms/print/ewrite32.h"
#include "forms/print/printpicture.h"
#include "model/gufileio.h"

namespace medl {

TEtikettRec CurEtikett;

namespace {

// Keys, seeks and quoted label names use at most this many characters of a label's first line.
constexpr std::size_t kKeyLen = 30;
constexpr std::size_t kTitleMax = 64;
constexpr int kMaxAcross = 8;
constexpr double kTenthMmPerInch = 254.0;
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kPictureWord = "BITMAP";
// FitTextToBox tries these fonts in this order; the last one is kept even when nothing fits.
constexpr char kFitFonts[] = {'B', 'N', 'S', 'b', 'n', 's'};

KeyedRecordFile<TEtikettRec>& LabelFile() {
  // Made on the first call and kept for the process. It reads and writes CurEtikett and keys each
  // record by LabelStoreKey of its text.
  static KeyedRecordFile<TEtikettRec> file(CurEtikett, [](const TEtikettRec& r) { return LabelStoreKey(r.Etk); });
  return file;
}

// The text up to the first CR LF.
std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find(kCrLf)); }

// ---- The job ------------------------------------------------------------------------

struct LabelJob {
  bool started = false;  // LabelPrintStart ran: its copy of the set-up goes back
  bool running = false;  // and its print job started
  EtikettEnvRec saved;
  int copies = 0;
  int sheet = 1;
  int row = 1;
  // Column 0 before the first label, so the first NextCell lands on column 1 of row 1.
  int column = 0;
  int labels = 0;
  bool missed = false;  // the last cell tried did not fit
};

LabelJob g_job;

// Moves to the next cell: the next column, or the first of the next row,
// or the first of a new sheet; a cell that did not fit forces both.
void NextCell(int across, int rows) {
  ++g_job.column;
  if (g_job.column <= across && !g_job.missed) return;
  g_job.column = 1;
  ++g_job.row;
  // With three across and two rows, the step after cell (3,2) wraps the column to 1. Row 3 then
  // exceeds 2, so sheet 2 begins at (1,1). A missed cell skips both tests and goes straight to a
  // new sheet.
  if (g_job.row <= rows && !g_job.missed) return;
  ++g_job.sheet;
  PrintStatus2("Ark nr:" + IntStr(g_job.sheet, 3));
  PrintNewPage();
  g_job.row = 1;
}

// The printable area less the engine's margins in 0.1 mm, unrounded; none
// (nothing to test against) outside a job or on a device without a
// resolution.
struct AreaMm {
  double width = 0;
  double height = 0;
};
std::optional<AreaMm> JobArea() {
  const PrintSurface* surface = PrintCanvasHandle();
  if (surface == nullptr) return std::nullopt;
  const PrintDeviceInfo device = surface->Device();
  if (device.dpi_x <= 0 || device.dpi_y <= 0) return std::nullopt;
  // Converts device pixels to tenths of a millimetre: 4800 pixels at 600 dpi give 4800 × 254 / 600
  // = 2032, that is 203.2 mm.
  return AreaMm{PrintNetPageWidth() * kTenthMmPerInch / device.dpi_x,
                PrintNetPageHeight() * kTenthMmPerInch / device.dpi_y};
}

// Whether a cell starts on the area.
bool StartsOn(const PrintRect& cell, const AreaMm& area) { return cell.left < area.width && -cell.top < area.height; }
// Without an area every cell fits, so a job on a device without a resolution never refuses a cell.
bool CellFits(const PrintRect& cell) {
  const std::optional<AreaMm> area = JobArea();
  return !area || StartsOn(cell, *area);
}

// Whether a rectangle (y up) lies wholly on the area.
bool LiesOn(const PrintRect& r, const AreaMm& area) {
  // With y up, a rectangle on the area has its top at 0 or below, and -bottom is how far down it
  // reaches.
  return r.left >= 0 && r.top <= 0 && r.right <= area.width && -r.bottom <= area.height;
}

// The rectangle an item of the extent covers from the cell's top-left corner.
PrintRect ItemAt(const PrintRect& cell, const LabelExtent& item) {
  // The item's own extent is used, not the cell's right and bottom edges, so an item larger than
  // its cell shows up as an overlap.
  return {cell.left, cell.top, cell.left + item.width, cell.top - item.height};
}

bool Overlap(const PrintRect& a, const PrintRect& b) {
  // Strict comparisons: items whose edges only touch do not overlap.
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

SheetFit CheckSheetOn(const EtikettEnvRec& setup, const LabelExtent& item, const AreaMm& area) {
  // Clamped the same way LabelPrint clamps, so the check judges the grid the job will fill.
  const int across = std::clamp<int>(setup.Across, 1, kMaxAcross);
  const int rows = std::max<int>(setup.Rows, 1);
  // The cells a job fills, in its order, up to the first that starts beyond
  // the area (a new sheet begins there).
  std::vector<std::vector<PrintRect>> sheet;  // by row
  for (int r = 1; r <= rows; ++r) {
    std::vector<PrintRect> row;
    bool beyond = false;
    for (int c = 1; c <= across && !beyond; ++c) {
      const PrintRect cell = LabelCell(setup, c, r);
      // A row ends at its first cell that starts beyond the area, and the sheet ends with that
      // row.
      beyond = !StartsOn(cell, area);
      if (!beyond) row.push_back(ItemAt(cell, item));
    }
    if (!row.empty()) sheet.push_back(std::move(row));
    if (beyond) break;
  }
  // kNoCell only when even the first cell starts beyond the area.
  if (sheet.empty()) return SheetFit::kNoCell;
  // The grid is even: an item overlaps another only when it overlaps its
  // neighbour to the right or below.
  for (std::size_t r = 0; r < sheet.size(); ++r)
    for (std::size_t c = 0; c < sheet[r].size(); ++c) {
      if (c + 1 < sheet[r].size() && Overlap(sheet[r][c], sheet[r][c + 1])) return SheetFit::kOverlap;
      if (r + 1 < sheet.size() && c < sheet[r + 1].size() && Overlap(sheet[r][c], sheet[r + 1][c]))
        return SheetFit::kOverlap;
    }
  // Overlaps are tested before the page edges, so a set-up with both faults reports kOverlap.
  for (const auto& row : sheet)
    for (const PrintRect& at : row)
      if (!LiesOn(at, area)) return SheetFit::kPastPage;
  return SheetFit::kFits;
}

// Cancels the job before anything more is drawn, with the box.
void RefuseJob(const std::string& text) {
  // Cancels before the box shows, so nothing more reaches the printer while the box waits.
  PrintCancel();
  MsgTxtAnsi(kMsgInfoBox, text);
}

// The label's first line in double quotes, for the boxes.
std::string QuotedLabel(std::string_view text) {
  const std::vector<std::string_view> lines = TextLines(text);
  // An empty text gives "" in quotes; a first line longer than the key length is cut to it.
  return "\"" + std::string(lines.empty() ? std::string_view() : lines.front().substr(0, kKeyLen)) + "\"";
}

// The label set-ups of the configuration, as stored or with their defaults.
std::vector<EtikettEnvRec> StoredLabelSetups() {
  const EtikettEnvRec current = CurEtikettEnv;
  // The configuration file is reopened only when it was closed, and closed again only when it was
  // reopened here.
  const bool reopened = !KonfigFileOpen() && ReopenKonfigFile();
  const bool readable = KonfigFileOpen();
  std::vector<EtikettEnvRec> setups;
  for (int n = 1; n <= kSetupCount; ++n) {
    // ReadEtikettEnv loads into CurEtikettEnv, which is why the current set-up is saved above and
    // restored below; a set-up that cannot be read takes its defaults.
    if (!(readable && ReadEtikettEnv(n))) CurEtikettEnv = DefaultEtikettEnv(n, DefaultPrinterSetup());
    setups.push_back(CurEtikettEnv);
  }
  if (reopened) CloseKonfigFile();
  CurEtikettEnv = current;
  return setups;
}

}  // namespace

// ---- Texts -------------------------------------------------------------------------------

std::string LabelFirstLine(std::string_view text) { return std::string(FirstLine(text).substr(0, kKeyLen)); }

// An empty text takes the key of kEmptyLabelText, the same text LabelStore puts into an empty
// record.
std::string LabelStoreKey(std::string_view text) { return LabelFirstLine(text.empty() ? kEmptyLabelText : text); }

// Case-blind and anywhere on the first line, so "Logo bitmap x" counts as a picture label.
bool IsPictureLabel(std::string_view text) { return UpStr(FirstLine(text)).find(kPictureWord) != std::string::npos; }

std::string PictureLabelPath(std::string_view text) {
  const std::string_view line = FirstLine(text);
  const std::size_t at = UpStr(line).find(kPictureWord);
  if (at == std::string::npos) return {};
  // The path is the rest of the first line after the word, blanks included: "BITMAPlogo.bmp" gives
  // "logo.bmp".
  return std::string(line.substr(at + kPictureWord.size()));
}

std::string PictureLabelText(std::string_view path) {
  return (std::string(kPictureWord) + std::string(path)).substr(0, TEtikett::kCapacity);
}

// ---- The file ----------------------------------------------------------------------------

bool OpenLabelFile() {
  const bool open = LabelFile().Open(DataBlockName(kLabelFileName));
  // The record is cleared whether or not the open succeeded.
  ClearLabelRec();
  return open;
}

void CloseLabelFile() { LabelFile().Close(); }
bool LabelFileOpen() { return LabelFile().IsOpen(); }
void ClearLabelRec() { CurEtikett = TEtikettRec(); }

void LabelSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& ref, bool& found, bool& fileEnd) {
  LabelFile().Seek(mode, key.substr(0, kKeyLen), ref, found, fileEnd);
}

void LabelStore(bool isNew, std::int32_t& ref) {
  // An empty text is replaced before storing, so the stored key equals LabelStoreKey of an empty
  // text.
  if (isNew) CurEtikett.DataStatus = 0;
  if (CurEtikett.Etk.empty()) CurEtikett.Etk = kEmptyLabelText;
  LabelFile().Store(isNew, ref);
}

void LabelPut(std::int32_t ref) { LabelFile().Put(ref); }

void LabelDelete(FixtRtnTypes mode, std::string_view key, std::int32_t ref, bool deleteRecord) {
  if (!LabelFile().Delete(mode, key, ref, deleteRecord)) return;
  // The status text appears only when the file reports the delete done.
  MsgTxtAnsi(kMsgStatusLine, "Etikett \"" + std::string(CurEtikett.Etk.view().substr(0, kKeyLen)) + "\", raderad...");
}

std::int32_t LabelCount() { return LabelFile().IsOpen() ? LabelFile().Used() : 0; }

bool LabelKeyExists(std::string_view key, std::int32_t own) { return LabelFile().KeyExists(key.substr(0, kKeyLen), own); }

// ---- Printing ----------------------------------------------------------------------------

PrintRect LabelCell(const EtikettEnvRec& s, int column, int row) {
  // The spare pitch is split evenly around the label. With LeftMargin 50, ColumnPitch 700 and
  // LabelWidth 660, the gap is 20, so column 2 runs from 770 to 1430.
  const double gap_x = (static_cast<double>(s.ColumnPitch) - s.LabelWidth) / 2;
  const double gap_y = (static_cast<double>(s.RowPitch) - s.LabelHeight) / 2;
  PrintRect cell;
  cell.left = Round(s.LeftMargin + static_cast<double>(column - 1) * s.ColumnPitch + gap_x);
  cell.right = Round(s.LeftMargin + static_cast<double>(column) * s.ColumnPitch - gap_x);
  cell.top = -Round(s.TopMargin + static_cast<double>(row - 1) * s.RowPitch + gap_y);
  cell.bottom = -Round(s.TopMargin + static_cast<double>(row) * s.RowPitch - gap_y);
  return cell;
}

bool LabelPrintStart(std::string_view title, WindowHandle form) {
  g_job = LabelJob();
  // Set before the printer starts, so LabelPrintEnd restores the set-up even when PrinterInit
  // fails.
  g_job.started = true;
  g_job.saved = CurEtikettEnv;
  g_job.copies = CurEtikettEnv.Copies;
  // A set-up with no copy count asks for one.
  if (g_job.copies <= 0) g_job.copies = GetLong(form, 1, "Antal kopior:");
  if (!PrinterInit(title.substr(0, kTitleMax), CurEtikettEnv.Printer, form)) return false;
  g_job.running = true;
  // Matches LabelCell's coordinates, so cells are drawn as computed.
  PrintCanvasHandle()->SetMapping(PrintMapping::kTenthMmYUp);
  return true;
}

bool LabelPrint(const LabelDraw& draw) {
  if (!g_job.running || PrintCanvasHandle() == nullptr) return false;
  const EtikettEnvRec& setup = CurEtikettEnv;
  const int across = std::clamp<int>(setup.Across, 1, kMaxAcross);
  const int rows = std::max<int>(setup.Rows, 1);
  for (int placed = 0; placed < g_job.copies && !PrintAborted();) {
    NextCell(across, rows);
    const PrintRect cell = LabelCell(setup, g_job.column, g_job.row);
    // A cell that does not fit is skipped without counting as a copy, and the loop goes on to
    // another cell.
    if (!CellFits(cell)) {
      if (g_job.column == 1 && g_job.row == 1) {
        // A new sheet's first cell: no sheet will ever hold this label.
        MsgTxtAnsi(kMsgInfoBox, W("Etiketten ryms inte på arket: se etikettinställningarnas marginaler och mått"));
        PrintCancel();
        return false;
      }
      // The next NextCell then begins a new sheet.
      g_job.missed = true;
      continue;
    }
    g_job.missed = false;
    draw(cell);
    ++placed;
  }
  // False when the job was aborted, also partway through the copies.
  return !PrintAborted();
}

// ---- Whether a sheet holds what it is to print --------------------------------------

SheetFit CheckSheet(const EtikettEnvRec& setup, const LabelExtent& item, const LabelExtent& area) {
  return CheckSheetOn(setup, item, {static_cast<double>(area.width), static_cast<double>(area.height)});
}

LabelExtent LabelPrintArea() {
  const std::optional<AreaMm> area = JobArea();
  if (!area) return {};
  // Rounded down, so the reported area is never larger than the measured one.
  return {static_cast<int>(std::floor(area->width)), static_cast<int>(std::floor(area->height))};
}

std::string LabelSetupText(int n) {
  if (!ValidSetupNr(n)) return {};
  const std::string name = Konfig.EtikettEnvName[static_cast<std::size_t>(n - 1)].str();
  // Gives 2 alone for an unnamed set-up, or 2 followed by its name in quotes.
  return std::to_string(n) + (name.empty() ? "" : " \"" + name + "\"");
}

std::string LabelSetupText() { return LabelSetupText(Konfig.EtikettEnvNr); }

int LabelSetupHolding(const LabelExtent& item) {
  // A set-up's own paper is not known here: only its sheets are judged.
  constexpr double kAnyPage = std::numeric_limits<int>::max();
  const std::vector<EtikettEnvRec> setups = StoredLabelSetups();
  for (int n = 1; n <= kSetupCount; ++n) {
    // Skips the current set-up and returns the first other one whose sheet holds the item, 0 when
    // none does.
    if (n == Konfig.EtikettEnvNr) continue;
    if (CheckSheetOn(setups[static_cast<std::size_t>(n - 1)], item, {kAnyPage, kAnyPage}) == SheetFit::kFits) return n;
  }
  return 0;
}

std::string MmText(int tenths) {
  const std::string whole = std::to_string(tenths / 10);
  const int rest = std::abs(tenths % 10);
  // MmText(125) gives "12,5" and MmText(120) gives "12".
  return rest == 0 ? whole : whole + "," + std::to_string(rest);
}

void LabelPrintEnd() {
  if (!g_job.started) return;
  if (g_job.running) PrinterExit(true);
  CurEtikettEnv = g_job.saved;
  // A restored set-up always has at least one copy.
  if (CurEtikettEnv.Copies <= 0) CurEtikettEnv.Copies = 1;
  // Clearing the job lets a second call do nothing.
  g_job = LabelJob();
}

FittedText FitTextToBox(std::string_view text, const PrintRect& box, const TextBoxOptions& options) {
  PrintSurface* surface = PrintCanvasHandle();
  // Font 0 means nothing was laid out; DrawFittedText draws nothing for it.
  if (text.empty() || surface == nullptr) return {};
  const TextWidthFn width = [surface](std::string_view t) { return surface->TextWidth(t); };
  for (const char font : kFitFonts) {
    PrintPushFont(font);
    TextMetrics metrics;
    surface->Metrics(metrics);
    // Each font is measured in the whole box.
    TextBoxLayout layout = LayOutTextBox(text, box, metrics, width, options);
    // Fits when the text neither runs past the box's right edge nor below its bottom.
    const bool fits = layout.extent.right <= box.right && layout.extent.bottom >= box.bottom;
    if (fits || font == kFitFonts[std::size(kFitFonts) - 1]) {
      if (fits) {
        PrintRect centred = box;
        // Centred by half the spare room: in a box 600 wide whose text ends at 500, the left edge
        // moves 50 and the text is laid out again.
        centred.left += Round((box.right - layout.extent.right) / 2.0);
        centred.top -= Round((layout.extent.bottom - box.bottom) / 2.0);
        layout = LayOutTextBox(text, centred, metrics, width, options);
      }
      PrintPopFont();
      return {font, fits, std::move(layout)};
    }
    PrintPopFont();
  }
  return {};
}

void DrawFittedText(const FittedText& fitted) {
  PrintSurface* surface = PrintCanvasHandle();
  if (fitted.font == 0 || surface == nullptr) return;
  PrintPushFont(fitted.font);
  for (const TextBoxLine& line : fitted.layout.lines) surface->Text(line.x, line.y, line.text);
  PrintPopFont();
}

void FitTextInBox(std::string_view text, const PrintRect& box, const TextBoxOptions& options) {
  DrawFittedText(FitTextToBox(text, box, options));
}

void DrawLabelText(std::string_view text, const PrintRect& cell, LabelSource source) {
  const std::vector<std::string_view> lines = TextLines(text);
  PrintStatus1(lines.empty() ? std::string_view() : lines.front());
  const std::optional<AreaMm> area = JobArea();
  const auto past_page = [&] {
    RefuseJob(W("Etiketten ") + QuotedLabel(text) + W(" går utanför sidan med etikettinställning ") +
              LabelSetupText() + W(": se etikettinställningarnas marginaler och mått under konfig"));
  };
  // Only register labels can be pictures. When the picture fails to load, the label is drawn as
  // text.
  if (source == LabelSource::kRegister && IsPictureLabel(text)) {
    const std::string path = PictureLabelPath(text);
    PrintImage picture;
    std::string why;
    if (LoadPictureFile(path, picture, why)) {
      // The picture is stretched over the whole cell.
      if (area && !LiesOn(cell, *area)) return past_page();
      ++g_job.labels;
      PrintStatus3("Antal :" + IntStr(g_job.labels, 3));
      if (PrintSurface* surface = PrintCanvasHandle()) surface->Image(cell, picture);
      return;
    }
    MsgTxtAnsi(kMsgStatusLine, "kan ej ladda filen \"" + path + "\"");
  }
  const FittedText fitted = FitTextToBox(text, cell, {.word_wrap = true, .external_leading = true});
  // Refused only when fonts were measured and none fitted; an empty text draws nothing and is not
  // counted.
  if (fitted.font != 0 && !fitted.fits) {
    return RefuseJob(W("Etiketten ") + QuotedLabel(text) + W(" ryms inte i rutorna på etikettinställning ") +
                     LabelSetupText() + W(": välj större rutor eller mindre tecken under konfig"));
  }
  // For text, the laid-out extent is tested rather than the cell, so a cell that hangs over the
  // edge passes when its text does not.
  if (fitted.font != 0 && area && !LiesOn(fitted.layout.extent, *area)) return past_page();
  ++g_job.labels;
  PrintStatus3("Antal :" + IntStr(g_job.labels, 3));
  DrawFittedText(fitted);
}

bool LabelPrintText(std::string_view text, LabelSource source) {
  if (g_job.running && !PrintAborted()) {
    const PrintRect cell = LabelCell(CurEtikettEnv, 1, 1);
    const LabelExtent item{cell.right - cell.left, cell.top - cell.bottom};
    const std::optional<AreaMm> area = JobArea();
    // Only overlapping cells are refused here, before any copy is placed; running past the page is
    // judged label by label in DrawLabelText.
    if (area && CheckSheetOn(CurEtikettEnv, item, *area) == SheetFit::kOverlap) {
      RefuseJob(W("Etiketternas rutor går in i varandra på etikettinställning ") + LabelSetupText() +
                W(": se etikettinställningarnas marginaler och mått under konfig"));
      return false;
    }
  }
  const std::string copy(text);
  // Each copy of the label is drawn into the cell that LabelPrint chooses for it.
  return LabelPrint([&copy, source](const PrintRect& cell) { DrawLabelText(copy, cell, source); });
}

void LabelPrintRun(std::string_view title, WindowHandle form, int n, const std::function<void()>& print_one,
                   std::string_view status) {
  if (LabelPrintStart(title, form)) {
    if (!status.empty()) PrintStatus1(status);
    for (int i = 1; i <= n && !PrintAborted(); ++i) {
      PrintProgress(i, n);
      print_one();
    }
  }
  // Runs even when LabelPrintStart failed, so the saved set-up is always restored.
  LabelPrintEnd();
}

LabelPrintState LabelState() {
  return {g_job.running, g_job.copies, g_job.sheet, g_job.row, g_job.column, g_job.labels};
}

void ResetLabelState() {
  // Closes the file and clears the record and the job, for tests.
  CloseLabelFile();
  ClearLabelRec();
  g_job = LabelJob();
}

}  // namespace medl
