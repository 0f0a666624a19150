/*
 * Keeps the one current giro slip CurGiro, its keyed file and its printing. The slip file is a
 * single KeyedRecordFile bound to CurGiro and keyed by GiroStoreKey, so callers fill CurGiro
 * before storing and read it after a seek. Printing maps each kind to a fixed list of boxes.
 * GiroPrintSlip first checks that the label set-up can hold the slip, then lets the label printing
 * call DrawGiroSlip for each cell. That fits each non-empty field into its box or, for a character
 * row, into one cell per character laid out from the right.
 */
#include "forms/labels/egiro.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/ekeyedfile.h"
#include "forms/print/ewrite32.h"
#include "model/gufileio.h"

namespace medl {

TGiroRec CurGiro;

namespace {

constexpr std::size_t kKeyLen = 30;
constexpr std::size_t kTitleMax = 255;

// Built on first call and kept for the process; each record's key comes from its payee and littera
// through GiroStoreKey, the same key the dialog checks for duplicates.
KeyedRecordFile<TGiroRec>& SlipFile() {
  static KeyedRecordFile<TGiroRec> file(CurGiro,
                                        [](const TGiroRec& r) { return GiroStoreKey(r.Mottagare, r.Lnr); });
  return file;
}

using F = SlipField;
using P = BoxPrint;

// Only the postgiro amount leaves its point out, moving 34 instead; only the two amount rules add
// a gap after the 5th and 8th printed character (4 and 7).
constexpr CharRowRule kPlusgiroAmount{36.3, true, 0, 4};
constexpr CharRowRule kPostgiroRow{63.5, true, 0, 0};
constexpr CharRowRule kPostgiroAmount{63.5, false, 34, 7};

// Whether the sheets of the current label set-up hold slips of the kind
// apart and on the page; when not, the job is cancelled with a box that
// names the set-up and one that holds them. Outside a running job, and for
// a first cell beyond the page (which the label printing tells), true.
bool SetupHoldsSlip(Tgirotyp kind) {
  if (!LabelState().running || PrintAborted()) return true;
  const LabelExtent slip = GiroSlipExtent(kind);
  const SheetFit fit = CheckSheet(CurEtikettEnv, slip, LabelPrintArea());
  // Only an overlap or a slip past the page refuses; every other fit lets the slip print.
  if (fit != SheetFit::kOverlap && fit != SheetFit::kPastPage) return true;
  std::string text = W("Giroblanketten (") + MmText(slip.width) + " x " + MmText(slip.height) + " mm) " +
                     (fit == SheetFit::kOverlap ? W("ryms inte i rutorna på") : W("går utanför sidan med")) +
                     W(" etikettinställning ") + LabelSetupText() + ": ";
  // A positive result names a set-up that holds the slip; otherwise the advice is to make one with
  // one slip per sheet.
  const int holding = LabelSetupHolding(slip);
  text += holding > 0 ? W("välj etikettinställning ") + LabelSetupText(holding) + " under konfig"
                      : W("ställ in en etikettinställning med en blankett per ark under konfig");
  PrintCancel();
  MsgTxtAnsi(kMsgInfoBox, text);
  return false;
}

}  // namespace

// Fixed layout of kSize 1708 bytes: DataStatus at 0 (4 bytes), gtxt at 4 (1,186 bytes, its cap
// plus one), gadrtxt at 1190 (317). Then come the five 30-character fields in 31 bytes each at
// 1507, 1538, 1569, 1600 and 1631, Lnr in 3 bytes at 1662 and 43 reserved bytes at 1665.
void TGiroRec::Encode(std::uint8_t* out) const {
  coding::PutI32(out, DataStatus);
  gtxt.Encode(out + 4);
  gadrtxt.Encode(out + 1190);
  coding::PutStr(out + 1507, TillG);
  coding::PutStr(out + 1538, EgetKonto);
  coding::PutStr(out + 1569, AttBetala);
  coding::PutStr(out + 1600, Mottagare);
  coding::PutStr(out + 1631, Referens);
  coding::PutStr(out + 1662, Lnr);
  coding::PutArr(out + 1665, reserv);
}

TGiroRec TGiroRec::Decode(const std::uint8_t* in) {
  TGiroRec r;
  r.DataStatus = coding::GetI32(in);
  r.gtxt = decltype(r.gtxt)::Decode(in + 4);
  r.gadrtxt = decltype(r.gadrtxt)::Decode(in + 1190);
  r.TillG = coding::GetStr<30>(in + 1507);
  r.EgetKonto = coding::GetStr<30>(in + 1538);
  r.AttBetala = coding::GetStr<30>(in + 1569);
  r.Mottagare = coding::GetStr<30>(in + 1600);
  r.Referens = coding::GetStr<30>(in + 1631);
  r.Lnr = coding::GetStr<2>(in + 1662);
  coding::GetArr(in + 1665, r.reserv);
  return r;
}

static_assert(1665 + 43 == TGiroRec::kSize);
static_assert(4 + TGiroRec::kTextMax + 1 == 1190 && 1190 + TGiroRec::kAddressMax + 1 == 1507);

// ---- Files and keys --------------------------------------------------------------------------

std::string GiroFileName(Tgirotyp kind) {
  // Both bankgiro kinds share "giroB"; plusgiro, both postgiro kinds and any other value fall to
  // "giroP".
  return kind == Tgirotyp::bankgiro || kind == Tgirotyp::bankgiro1 ? "giroB" : "giroP";
}

// Payee "Klubben" with littera "A1" gives "Klubben_A1", and an empty littera adds no "_". The
// second cut can drop the littera: a 30-character payee with "A1" keys as the payee alone.
std::string GiroKey(std::string_view payee, std::string_view littera) {
  std::string key(payee.substr(0, kKeyLen));
  if (!littera.empty()) key = (key + "_" + std::string(littera)).substr(0, kKeyLen);
  return key;
}

std::string GiroStoreKey(std::string_view payee, std::string_view littera) {
  return GiroKey(payee.empty() ? kEmptyPayee : payee, littera);
}

// CurGiro is cleared even when the open fails.
bool OpenGiroFile(Tgirotyp kind) {
  const bool open = SlipFile().Open(DataBlockName(GiroFileName(kind)));
  ClearGiroRec();
  return open;
}

void CloseGiroFile() { SlipFile().Close(); }
bool GiroFileOpen() { return SlipFile().IsOpen(); }
void ClearGiroRec() { CurGiro = TGiroRec(); }

void GiroSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& ref, bool& found, bool& fileEnd) {
  // The search key is cut like the stored keys, so a longer text still finds the 30-character key.
  SlipFile().Seek(mode, key.substr(0, kKeyLen), ref, found, fileEnd);
}

void GiroStore(bool isNew, std::int32_t& ref) {
  if (isNew) CurGiro.DataStatus = 0;
  // The placeholder goes into CurGiro itself, so the stored payee matches the key GiroStoreKey
  // builds from it.
  if (CurGiro.Mottagare.empty()) CurGiro.Mottagare = kEmptyPayee;
  SlipFile().Store(isNew, ref);
}

void GiroPut(std::int32_t ref) { SlipFile().Put(ref); }

void GiroDelete(FixtRtnTypes mode, std::string_view key, std::int32_t ref, bool deleteRecord) {
  // The status text is built from CurGiro and shown only when Delete reports success.
  if (!SlipFile().Delete(mode, key, ref, deleteRecord)) return;
  MsgTxtAnsi(kMsgStatusLine, "Girot \"" + CurGiro.Mottagare.str() + "_" + CurGiro.Lnr.str() + "\", raderad...");
}

std::int32_t GiroCount() { return SlipFile().IsOpen() ? SlipFile().Used() : 0; }

bool GiroKeyExists(std::string_view key, std::int32_t own) { return SlipFile().KeyExists(key.substr(0, kKeyLen), own); }

void GiroSetTexts(std::string_view message, std::string_view address, std::string_view amount) {
  CurGiro.gtxt = message;
  CurGiro.gadrtxt = address;
  CurGiro.AttBetala = amount;
}

// ---- Layouts ------------------------------------------------------------------------------------

const std::vector<SlipBox>& GiroLayout(Tgirotyp kind) {
  // Only the postgiro layout prints Referens. Its three character rows and the plusgiro amount
  // give, in left, top, width and height, the cell of the row's last character.
  static const std::vector<SlipBox> plusgiro = {
      {F::kText, 150, 140, 900, 470, P::kBox, {}},
      {F::kAddress, 1100, 360, 700, 220, P::kBox, {}},
      {F::kTillG, 1100, 100, 370, 50, P::kBox, {}},
      {F::kMottagare, 1100, 185, 550, 140, P::kBox, {}},
      {F::kEgetKonto, 1100, 625, 820, 55, P::kBox, {}},
      {F::kAttBetala, 1135, 780, 55, 50, P::kCharRow, kPlusgiroAmount},
  };
  static const std::vector<SlipBox> postgiro = {
      {F::kReferens, 1040, 140, 50, 80, P::kCharRow, kPostgiroRow},
      {F::kText, 190, 260, 900, 320, P::kBox, {}},
      {F::kAddress, 1170, 360, 880, 220, P::kBox, {}},
      {F::kTillG, 1785, 140, 50, 80, P::kCharRow, kPostgiroRow},
      {F::kMottagare, 1170, 255, 880, 80, P::kBox, {}},
      {F::kEgetKonto, 150, 700, 650, 55, P::kBox, {}},
      {F::kAttBetala, 1855, 670, 55, 80, P::kCharRow, kPostgiroAmount},
  };
  static const std::vector<SlipBox> postgiro1 = {
      {F::kText, 200, 110, 900, 640, P::kBox, {}},
      {F::kAddress, 1150, 360, 780, 220, P::kBox, {}},
      {F::kTillG, 1150, 110, 450, 50, P::kBox, {}},
      {F::kMottagare, 1150, 190, 550, 130, P::kBox, {}},
      {F::kEgetKonto, 1150, 615, 780, 55, P::kBox, {}},
      {F::kAttBetala, 1150, 700, 350, 50, P::kRight, {}},
  };
  static const std::vector<SlipBox> bankgiro = {
      {F::kText, 110, 90, 1930, 280, P::kBox, {}},
      {F::kAddress, 110, 420, 1000, 180, P::kBox, {}},
      {F::kTillG, 1180, 670, 440, 55, P::kBox, {}},
      {F::kMottagare, 1150, 420, 850, 180, P::kBox, {}},
      {F::kEgetKonto, 110, 670, 440, 55, P::kBox, {}},
      {F::kAttBetala, 620, 670, 480, 55, P::kRight, {}},
  };
  static const std::vector<SlipBox> bankgiro1 = {
      {F::kText, 200, 80, 1850, 410, P::kBox, {}},
      {F::kAddress, 200, 540, 900, 220, P::kBox, {}},
      {F::kTillG, 1140, 570, 270, 80, P::kBox, {}},
      {F::kMottagare, 1420, 570, 600, 80, P::kBox, {}},
      {F::kEgetKonto, 200, 800, 340, 50, P::kBox, {}},
      {F::kAttBetala, 1670, 430, 360, 55, P::kRight, {}},
  };
  static const std::vector<SlipBox> none;
  switch (kind) {
    case Tgirotyp::plusgiro: return plusgiro;
    case Tgirotyp::postgiro: return postgiro;
    case Tgirotyp::postgiro1: return postgiro1;
    case Tgirotyp::bankgiro: return bankgiro;
    case Tgirotyp::bankgiro1: return bankgiro1;
  }
  return none;
}

std::string SlipBoxText(const TGiroRec& slip, const SlipBox& box) {
  switch (box.field) {
    case F::kText: return slip.gtxt.str();
    case F::kAddress: return slip.gadrtxt.str();
    case F::kTillG: return slip.TillG.str();
    case F::kMottagare: return slip.Mottagare.str();
    case F::kEgetKonto: return slip.EgetKonto.str();
    case F::kReferens: return slip.Referens.str();
    case F::kAttBetala: {
      std::string amount = slip.AttBetala.str();
      // Only a character-row amount gets decimals: "150" becomes "150.00", while "150.5", an empty
      // amount and any boxed amount stay as stored.
      if (box.print == P::kCharRow && !amount.empty() && amount.find('.') == std::string::npos) amount += ".00";
      return amount;
    }
  }
  return {};
}

// The layout measures down from the cell's top, the print surface up, so top and height are
// subtracted. A cell at left 0, top 1000 and a box at 150, 140, 900 by 470 give left 150, top 860,
// right 1050, bottom 390.
PrintRect SlipBoxRect(const SlipBox& box, const PrintRect& cell) {
  const int left = cell.left + box.left;
  const int top = cell.top - box.top;
  return {left, top, left + box.width, top - box.height};
}

// With kPostgiroAmount, "150.00" and a first left edge of 1855, the zeros land at 1855 and 1792
// (1791.5 rounds to even). The point prints nothing and moves the cell from 1728 to 1694, so "0",
// "5" and "1" land at 1694, 1630 and 1566. After that fifth character the next cell starts at 1502
// less 7. An empty text gives no cells.
std::vector<RowCell> CharRowCells(std::string_view text, const PrintRect& first, const CharRowRule& rule) {
  std::vector<RowCell> cells;
  PrintRect at = first;
  int printed = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] == '.' && !rule.point_printed) {
      at.left -= rule.point_move;
      at.right -= rule.point_move;
      continue;
    }
    cells.push_back({text[i], at});
    ++printed;
    at.left = Round(at.left - rule.step);
    at.right = Round(at.right - rule.step);
    if (printed == 5 || printed == 8) {
      at.left -= rule.group_move;
      at.right -= rule.group_move;
    }
  }
  return cells;
}

// ---- Printing ---------------------------------------------------------------------------------------

bool GiroPrintStart(std::string_view title, WindowHandle form) {
  return LabelPrintStart(title.substr(0, kTitleMax), form);
}

// Takes the farthest right edge and bottom over all boxes: postgiro gives 2050 wide (address at
// 1170 plus 880) and 755 high (EgetKonto at 700 plus 55). A kind with no boxes returns LabelExtent
// as constructed.
LabelExtent GiroSlipExtent(Tgirotyp kind) {
  LabelExtent extent;
  for (const SlipBox& box : GiroLayout(kind)) {
    extent.width = std::max(extent.width, box.left + box.width);
    extent.height = std::max(extent.height, box.top + box.height);
  }
  return extent;
}

bool GiroPrintSlip(Tgirotyp kind) {
  if (!SetupHoldsSlip(kind)) return false;
  // The lambda keeps kind so the label printing can draw the slip in every cell it hands out,
  // reading CurGiro at each call.
  return LabelPrint([kind](const PrintRect& cell) { DrawGiroSlip(kind, cell); });
}

void GiroPrintEnd() { LabelPrintEnd(); }

bool GiroPrintAborted() { return PrintAborted(); }

void FitText(std::string_view text, const PrintRect& box, bool right_aligned) {
  FitTextInBox(text, box, {.right_aligned = right_aligned});
}

void DrawGiroSlip(Tgirotyp kind, const PrintRect& cell) {
  for (const SlipBox& box : GiroLayout(kind)) {
    const std::string text = SlipBoxText(CurGiro, box);
    if (text.empty()) continue;
    const PrintRect rect = SlipBoxRect(box, cell);
    if (box.print != P::kCharRow) {
      FitText(text, rect, box.print == P::kRight);
      continue;
    }
    // A character row draws each character alone, fitted into its own cell.
    for (const RowCell& c : CharRowCells(text, rect, box.row)) FitText(std::string(1, c.c), c.box);
  }
}

void ResetGiroState() {
  CloseGiroFile();
  ClearGiroRec();
}

}  // namespace medl
