// Giro payment slips: the slip record, its two files in the data folder
// ("giroP" for plusgiro and both postgiro kinds, "giroB" for both bankgiro
// kinds), and printing the current slip onto a pre-printed slip form in the
// fixed layout of its kind. A slip is one label cell of the label printing
// (eetikett32.h): the current label set-up decides where it sits on the
// sheet and how many copies print (set-up 10, "Giroblanketter", holds one
// slip on a DL envelope in landscape).
//
// The slip lists fill the payee once and the texts per slip:
//
//   CurGiro.TillG = CurInfo.EgetPG.view();   // the payee's giro number
//   CurGiro.Mottagare = CurInfo.Klubb.view();
//   if (GiroPrintStart("medlemsgiro", owner)) {
//     for (...) {
//       const GiroSlipText slip = FormMedlGiro(kind);
//       GiroSetTexts(slip.gtxt, slip.gadrtxt, slip.AttBetala);
//       GiroPrintSlip(kind);                   // the set-up's copies of it
//       if (GiroPrintAborted()) break;
//     }
//   }
//   GiroPrintEnd();                            // also when the start failed
//
// Layout measures are tenths of a millimetre from the top-left corner of the
// slip's cell, a box reaching right and down. Texts are Windows-1252, lines
// separated by CR LF. Main thread only; CurGiro is process-wide
// (ResetGiroState for tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/coding.h"
#include "base/prsetup.h"
#include "base/services.h"
#include "base/ulktypes.h"
#include "forms/labels/eetikett32.h"
#include "forms/print/printsurface.h"
#include "isam/efiler.h"

namespace medl {

// ---- The slip record and its files -------------------------------------------------------

using MottagareStrng = LStr<30>;

struct TGiroRec {
  static constexpr std::size_t kSize = 1708;
  static constexpr std::size_t kTextMax = 1185;    // gtxt
  static constexpr std::size_t kAddressMax = 316;  // gadrtxt
  static constexpr std::size_t kFieldMax = MottagareStrng::kCapacity;
  static constexpr std::size_t kLitteraMax = Strng_2::kCapacity;

  std::int32_t DataStatus = 0;  // 0 in a record in use
  ZStr<kTextMax> gtxt;          // the message
  ZStr<kAddressMax> gadrtxt;    // the payer's address
  MottagareStrng TillG;         // the payee's giro number
  MottagareStrng EgetKonto;     // the payer's own account or giro number
  MottagareStrng AttBetala;     // the amount as text (the editors store whole kronor)
  MottagareStrng Mottagare;     // the payee's name
  MottagareStrng Referens;      // printed by the postgiro layout only
  Strng_2 Lnr;                  // the littera: tells apart slips of one payee
  Bytes<43> reserv{};

  void Encode(std::uint8_t* out) const;
  static TGiroRec Decode(const std::uint8_t* in);
  friend bool operator==(const TGiroRec&, const TGiroRec&) = default;
};

// The one current slip: the files, the editors and the layouts use it.
extern TGiroRec CurGiro;

inline constexpr int kMaxGiroSlips = 199;  // per file
inline constexpr const char* kEmptyPayee = "XXX";  // an empty payee is stored so

// "giroP" or "giroB".
std::string GiroFileName(Tgirotyp kind);
// The payee cut to 30; with a littera, "_" and the littera, cut to 30 again.
std::string GiroKey(std::string_view payee, std::string_view littera);
// The key a slip is stored under: GiroKey with "XXX" for an empty payee.
std::string GiroStoreKey(std::string_view payee, std::string_view littera);

// Opens the file of the kind in the data folder, creating it when its data
// file is missing (in any letter case); a file that is there but does not
// open is left alone. One slip file is open at a time. Clears CurGiro.
bool OpenGiroFile(Tgirotyp kind);
void CloseGiroFile();
bool GiroFileOpen();
void ClearGiroRec();

// The seek convention (gumedlfile.h) on the open slip file and CurGiro.
void GiroSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& ref, bool& found, bool& fileEnd);
// Stores CurGiro (an empty payee becomes "XXX") with GiroKey: isNew adds a
// record (ref receives it), otherwise record ref is rewritten and its old
// key replaced by the new one in the same step. When the key cannot be
// added (it exists already) nothing is stored: a new record is taken back
// (ref 0), a rewritten one keeps its old bytes and key.
void GiroStore(bool isNew, std::int32_t& ref);
// Rewrites record ref from CurGiro; the index is untouched.
void GiroPut(std::int32_t ref);
// Takes the key of record ref (FindRtn: of the key given) out, and with
// deleteRecord the record too: the status text "Girot " + payee "_" littera
// in double quotes + ", raderad...". A slip that is not there: IsamOK false.
void GiroDelete(FixtRtnTypes mode, std::string_view key, std::int32_t ref, bool deleteRecord);
// Slips in use in the open file; 0 when none is open.
std::int32_t GiroCount();
// Whether a slip other than record `own` (0: none) is stored under the
// key (false when no file is open).
bool GiroKeyExists(std::string_view key, std::int32_t own = 0);

// The texts the slip lists fill per slip, each cut to its cap (the message
// to 1,185, the address to 316, the amount to 30 characters).
void GiroSetTexts(std::string_view message, std::string_view address, std::string_view amount);

// ---- Layouts ------------------------------------------------------------------------------

enum class SlipField : std::uint8_t { kText, kAddress, kTillG, kMottagare, kEgetKonto, kAttBetala, kReferens };

enum class BoxPrint : std::uint8_t {
  kBox,       // FitText, left-aligned
  kRight,     // FitText, right-aligned: the whole-amount boxes
  kCharRow,   // one character per cell, from the last character leftwards
};

// How a character row steps: after each printed character both edges of the
// cell move left to round(edge - step), halves to even; after the 5th and
// the 8th printed character group_move more. A "." that is not printed is
// not counted either: the cell moves point_move instead.
struct CharRowRule {
  double step = 0;
  bool point_printed = true;
  int point_move = 0;
  int group_move = 0;
};

struct SlipBox {
  SlipField field;
  int left, top, width, height;
  BoxPrint print;
  CharRowRule row;
};

// The boxes of a kind's layout, in drawing order; none for an unknown kind.
const std::vector<SlipBox>& GiroLayout(Tgirotyp kind);

// The text a box prints: the field of the slip, and for the amount of a
// character row ".00" appended when it holds no ".".
std::string SlipBoxText(const TGiroRec& slip, const SlipBox& box);

// The box of a layout box in a cell (0.1 mm, y up).
PrintRect SlipBoxRect(const SlipBox& box, const PrintRect& cell);

struct RowCell {
  char c;
  PrintRect box;
};
// The cells of a character row: the text's last character in first, each
// further one to the left by the rule.
std::vector<RowCell> CharRowCells(std::string_view text, const PrintRect& first, const CharRowRule& rule);

// ---- Printing -------------------------------------------------------------------------------

// LabelPrintStart (the title cut to 64).
bool GiroPrintStart(std::string_view title, WindowHandle form);
// Prints CurGiro in the layout of the kind: the set-up's copies, as labels.
// False once the job is cancelled. A set-up whose sheets cannot hold the
// slip (GiroSlipExtent) apart and on the page prints nothing: the job is
// cancelled and a box names the set-up and one that holds the slip.
bool GiroPrintSlip(Tgirotyp kind);
// What a slip of the kind covers of its cell: the layout's boxes, from the
// cell's top-left corner to the right edge and bottom of the farthest box.
LabelExtent GiroSlipExtent(Tgirotyp kind);
// LabelPrintEnd.
void GiroPrintEnd();
bool GiroPrintAborted();
// Draws CurGiro's boxes of the kind into the cell (the layout procedure).
void DrawGiroSlip(Tgirotyp kind, const PrintRect& cell);
// A text fitted into a box: the first of the fonts "B" .. "s" it fits
// without word wrap (only its own line breaks), centred; right_aligned
// lines end at the box's right edge. An empty text draws nothing.
void FitText(std::string_view text, const PrintRect& box, bool right_aligned = false);

// Closes the slip file and clears CurGiro (tests).
void ResetGiroState();

}  // namespace medl
