// Labels: the label record and its file "Etikett" in the data folder (kept
// by the label register), and the label printing that member labels, entry
// labels, free labels and giro slips share: each label is one cell of the
// current label set-up (CurEtikettEnv), placed row by row on sheets, each
// printed the set-up's copies times.
//
//   if (LabelPrintStart("medlemsadresser", owner)) {
//     for (...) {
//       LabelText text;
//       FormMedlAdress(text);                       // lines separated by CR
//       if (!LabelPrintText(text.view())) break;    // false once the job is cancelled
//     }
//   }
//   LabelPrintEnd();                                // also when the start failed
//
// Measures are tenths of a millimetre. While a job runs the print surface is
// in the 0.1 mm y-up mapping (printsurface.h): the origin is the top-left
// corner of the printable area and a cell's top lies at minus its distance
// below it, so its bottom is below its top (bottom < top).
//
// A label text whose first line holds "BITMAP" (any case) names a picture
// file after those letters. Only labels of the label register are read that
// way (LabelSource::kRegister); member data never are, whatever they hold.
//
// Texts are Windows-1252. Main thread only; CurEtikett and the printing
// state are process-wide (ResetLabelState for tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/coding.h"
#include "base/prsetup.h"
#include "base/services.h"
#include "base/ulktypes.h"
#include "forms/print/etextbox.h"
#include "forms/print/printsurface.h"
#include "isam/efiler.h"

namespace medl {

// ---- The label record and its file ---------------------------------------------------

using TEtikett = LStr<240>;  // lines separated by CR LF

struct TEtikettRec {
  static constexpr std::size_t kSize = 248;

  std::int32_t DataStatus = 0;  // 0 in a record in use
  TEtikett Etk;
  Bytes<3> Reserved{};

  void Encode(std::uint8_t* out) const {
    coding::PutI32(out, DataStatus);
    coding::PutStr(out + 4, Etk);
    coding::PutArr(out + 245, Reserved);
  }
  static TEtikettRec Decode(const std::uint8_t* in) {
    TEtikettRec r;
    r.DataStatus = coding::GetI32(in);
    r.Etk = coding::GetStr<240>(in + 4);
    coding::GetArr(in + 245, r.Reserved);
    return r;
  }
};
static_assert(4 + TEtikett::kStoredSize + 3 == TEtikettRec::kSize);

// The one current label: every file operation reads into it or writes from it.
extern TEtikettRec CurEtikett;

inline constexpr const char* kLabelFileName = "Etikett";
inline constexpr int kMaxLabels = 299;
inline constexpr const char* kEmptyLabelText = "XXX";  // an empty label is stored so

// The text up to the first CR LF (the whole text without one), cut to 30:
// the label's key.
std::string LabelFirstLine(std::string_view text);
// The key a text is stored under: that of "XXX" for an empty text.
std::string LabelStoreKey(std::string_view text);

// Whether the first line (up to CR LF) holds "BITMAP" in any case, and the
// rest of that line after those letters, as typed: the picture file.
bool IsPictureLabel(std::string_view text);
std::string PictureLabelPath(std::string_view text);
// "BITMAP" and the path, cut to 240.
std::string PictureLabelText(std::string_view path);

// Opens the label file of the data folder (Konfig.DataDir), creating it when
// its data file is missing (in any letter case); a file that is there but
// does not open is left alone. Clears CurEtikett. True when open.
bool OpenLabelFile();
void CloseLabelFile();
bool LabelFileOpen();
void ClearLabelRec();

// The seek convention (gumedlfile.h) on the label file and CurEtikett.
void LabelSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& ref, bool& found, bool& fileEnd);
// Stores CurEtikett (an empty text becomes "XXX") with its key: isNew adds a
// record (ref receives it), otherwise record ref is rewritten and its old
// key replaced by the new one in the same step. When the key cannot be
// added (it exists already) nothing is stored: a new record is taken back
// (ref 0), a rewritten one keeps its old bytes and key.
void LabelStore(bool isNew, std::int32_t& ref);
// Rewrites record ref from CurEtikett; the index is untouched.
void LabelPut(std::int32_t ref);
// Takes the key of record ref (FindRtn: of the key given) out of the index,
// and with deleteRecord the record too: the status text "Etikett " + the
// text's first 30 characters in double quotes + ", raderad...".
void LabelDelete(FixtRtnTypes mode, std::string_view key, std::int32_t ref, bool deleteRecord);
// Labels in use; 0 when the file is not open.
std::int32_t LabelCount();
// Whether a label other than record `own` (0: none) is stored under the
// key (false when the file is closed).
bool LabelKeyExists(std::string_view key, std::int32_t own = 0);

// ---- Label printing -------------------------------------------------------------------

// Draws one label into its cell (0.1 mm, y up).
using LabelDraw = std::function<void(const PrintRect& cell)>;

// Where a label text comes from: only the register's labels can be pictures.
enum class LabelSource { kMemberData, kRegister };

// Starts a label job: keeps a copy of CurEtikettEnv, takes its copies (when
// they are 0 or less, asks "Antal kopior:" with 1 proposed), starts the print
// job on its printer set-up (title cut to 64) and sets the 0.1 mm y-up
// mapping. True when the job runs.
bool LabelPrintStart(std::string_view title, WindowHandle form);
// Places one label the set-up's copies times: each copy in the next cell
// (at most 8 across; a new row, then a new sheet, "Ark nr:" and the sheet
// number in 3 places in progress line 2), drawn by draw. A cell that starts
// beyond the printable area is skipped for one on a new row and sheet; when
// even a new sheet's first cell does not fit, the job is cancelled with a
// message. False once the job is cancelled (it then places nothing).
bool LabelPrint(const LabelDraw& draw);

// ---- Whether a sheet holds what it is to print --------------------------------------
// Nothing a set-up cannot hold is printed: the job is cancelled before it
// draws, so nothing of it is delivered, and a box tells which set-up to
// choose or what to change under "konfig".

// What one label or slip covers, from its cell's top-left corner rightwards
// and downwards (0.1 mm).
struct LabelExtent {
  int width = 0;
  int height = 0;
  friend bool operator==(const LabelExtent&, const LabelExtent&) = default;
};

// How items of an extent lie on the sheets of a set-up, on a printable area
// of that extent (0.1 mm from its top-left corner). The cells of a sheet are
// those a job fills before the first that starts beyond the area (LabelPrint).
enum class SheetFit {
  kFits,
  kNoCell,    // the first cell starts beyond the area: no sheet holds an item
  kOverlap,   // two items of a sheet would lie over one another
  kPastPage,  // an item would run past the area
};
SheetFit CheckSheet(const EtikettEnvRec& setup, const LabelExtent& item, const LabelExtent& area);

// The printable area of the running job less the engine's margins, in 0.1 mm
// (nothing outside a job).
LabelExtent LabelPrintArea();
// Label set-up n as the user knows it: the number and the name in double
// quotes, as 1 "Laser 3x8"; without n the current one (Konfig.EtikettEnvNr).
std::string LabelSetupText(int n);
std::string LabelSetupText();
// The first stored label set-up other than the current one whose sheets
// hold items of the extent apart from one another and from the page's top
// and left edge (a set-up's own page is seen only when it prints); 0 when
// none does. A set-up that cannot be read from the configuration counts
// with its defaults. CurEtikettEnv is left as it was.
int LabelSetupHolding(const LabelExtent& item);
// Lengths in millimetres for the boxes: "205", "75,5".
std::string MmText(int tenths);
// Ends the job without a foot and puts the set-up back as it was at the
// start (copies 0 or less become 1). Nothing without a start.
void LabelPrintEnd();

// The label drawer: progress line 1 the first line; a register label that
// names a readable picture has it stretched over the cell; any other text is
// counted ("Antal :" and the count in 3 places in progress line 3) and drawn
// with word wrap in the first of the fonts "B", "N", "S", "b", "n", "s" it
// fits, centred in the cell. A picture that cannot be read prints as text
// with a status text. A text that fits the cell in none of the fonts, and a
// label whose lines (or picture) would run past the printable area, are not
// drawn: the job is cancelled and a box names the label and the set-up.
void DrawLabelText(std::string_view text, const PrintRect& cell, LabelSource source);
// LabelPrint of a text with DrawLabelText; first, when the set-up's cells
// lie over one another, the job is cancelled with a box naming the set-up.
bool LabelPrintText(std::string_view text, LabelSource source = LabelSource::kMemberData);

// A label job of n labels (the dialogs' print buttons): LabelPrintStart;
// when it started, progress line 1 := status (when given), then for i = 1 ..
// n the progress i of n and print_one(), until the job is cancelled;
// LabelPrintEnd in any case.
void LabelPrintRun(std::string_view title, WindowHandle form, int n, const std::function<void()>& print_one,
                   std::string_view status = {});

// A text laid out in the first of the fonts "B", "N", "S", "b", "n", "s"
// whose layout (etextbox.h), measured in the whole box, fits it, moved right
// and down by half the room it leaves (rounded, halves to even); a text that
// fits in none is laid out in "s" from the box's top-left corner. Nothing
// (no lines) for an empty text or outside a job.
struct FittedText {
  char font = 0;  // 0: nothing to draw
  bool fits = false;
  TextBoxLayout layout;
};
FittedText FitTextToBox(std::string_view text, const PrintRect& box, const TextBoxOptions& options);
// Draws it in its font.
void DrawFittedText(const FittedText& fitted);
// Both: the giro slips' boxes draw so.
void FitTextInBox(std::string_view text, const PrintRect& box, const TextBoxOptions& options);

// The cell of column c and row r (from 1) of a set-up: centred in its pitch,
// rounded to whole 0.1 mm with halves to even.
PrintRect LabelCell(const EtikettEnvRec& setup, int column, int row);

// The printing state, for tests and callers that count.
struct LabelPrintState {
  bool running = false;
  int copies = 0;
  int sheet = 1;
  int row = 1;
  int column = 0;
  int labels = 0;  // labels drawn by DrawLabelText
};
LabelPrintState LabelState();

// Closes the label file, clears CurEtikett and the printing state (tests).
void ResetLabelState();

}  // namespace medl
