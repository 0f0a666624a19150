/*
 * Builds the printed and slip texts of the member in CurMedl, using the club data in CurInfo: an
 * address label, the payer address of a giro slip, a membership-fee slip, a line pair of the
 * member report and a row of the entry form. SlipMessage builds the fee slip's message by
 * appending lines of 80 characters plus CR LF. For bankgiro kinds it then overwrites the right
 * halves of lines already written, so those writes must follow the appends. Every printing
 * function pushes its own font and pops it before returning.
 */
#include "reports/guprinti.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"
#include "model/gumedlfile.h"

namespace medl {
namespace {

constexpr std::size_t kLabelMax = 240;
constexpr int kSlipLineWidth = 80;
constexpr std::size_t kSlipLineStride = kSlipLineWidth + 2;  // and CR LF
constexpr std::size_t kRightHalfAt = 40;                    // character 41
constexpr std::size_t kRightHalfWidth = 39;                 // to character 79
// Form rows print a member number only when it lies from 1 to this value.
constexpr std::int32_t kHighestFormNumber = 998;

// A chip number of the member list: in 6 and a blank, or 7 blanks.
std::string ChipColumn(std::int32_t chip) { return chip != 0 ? IntStr(chip, 6) + " " : CharStr(' ', 7); }

// A chip number before the name on the entry form.
std::string ChipPrefix(std::int32_t chip) { return chip != 0 ? IntStr(chip, 6) + "," : std::string(); }

// Holds a reference to the slip text and appends to it or edits it in place, so the string must
// outlive it.
class SlipMessage {
 public:
  explicit SlipMessage(std::string& text) : text_(text) {}
  // A line padded to 80 characters, then CR LF.
  void Line(std::string_view line) { AppendCapped(text_, PadSpaces(line, kSlipLineWidth) + kCrLf, kGiroTextMax); }
  // A line as it stands, then CR LF.
  void Plain(std::string_view line) { AppendSlipLine(text_, line); }
  // Writes at most 39 characters over characters 41 to 79 of text line n.
  void RightHalf(int n, std::string_view part) {
    const std::size_t at = (n - 1) * kSlipLineStride + kRightHalfAt;
    part = part.substr(0, std::min(part.size(), kRightHalfWidth));
    // Stops at the end of the text, so a line that was never appended, or was cut by the cap, gets
    // nothing.
    for (std::size_t i = 0; i < part.size() && at + i < text_.size(); ++i) text_[at + i] = part[i];
  }

 private:
  std::string& text_;
};

}  // namespace

// Name, street and postcode with town, separated by CR; every piece is appended through the
// 240-character cap.
void FormMedlAdress(LabelText& text) {
  std::string t;
  auto add = [&t](std::string_view part) { AppendCapped(t, part, kLabelMax); };
  add(CurMedl.lastname);
  add(" ");
  add(CurMedl.firstname);
  add("\r");
  add(CurMedl.adress);
  add("\r");
  add(CurMedl.postnr);
  add(" ");
  add(CurMedl.ort);
  text = t;
}

std::string FormMedlGiroAdress() {
  std::string t;
  for (const std::string& part : {CurMedl.firstname.str() + " " + CurMedl.lastname.str() + kCrLf,
                                  CurMedl.adress.str() + kCrLf, CurMedl.postnr.str() + " " + CurMedl.ort.str() + kCrLf})
    AppendCapped(t, part, kGiroAddressMax);
  return t;
}

GiroSlipText FormMedlGiro(int kind) {
  GiroSlipText slip;
  SlipMessage text(slip.gtxt);
  // A category below 1 means unknown: the fee line says so, the fee stays 0 and AttBetala stays
  // empty.
  const int category = FindCategory();
  const double fee = category >= 1 ? CurInfo.Category[category].medlavg : 0;

  text.Line(CurInfo.Klubb.str() + " " + TodayText());
  text.Line("PG:" + CurInfo.EgetPG.str() + ", BG:" + CurInfo.EgetBG.str());
  text.Line("");
  text.Line("Medlavg: " + (category >= 1 ? RealStr2(fee, 5) : W("Okänd avgiftskategori")));
  text.Line("");

  const TGiroText& lines = CurInfo.girotext;
  switch (static_cast<Tgirotyp>(kind)) {
    case Tgirotyp::plusgiro:
    case Tgirotyp::postgiro:
    case Tgirotyp::postgiro1:
      for (int k = 1; k <= 9; ++k) text.Plain(lines[k]);
      break;
    case Tgirotyp::bankgiro:
      for (int k = 1; k <= 2; ++k) text.Line(lines[k]);
      for (int k = 3; k <= 9; ++k) text.RightHalf(k - 2, lines[k]);
      break;
    case Tgirotyp::bankgiro1:
      for (int k = 1; k <= 5; ++k) text.Line(lines[k]);
      for (int k = 6; k <= 9; ++k) text.RightHalf(k - 5, lines[k]);
      break;
    default:
      break;
  }

  // A fee of 0 leaves the amount empty.
  if (category >= 1 && fee != 0) slip.AttBetala = RealStr2(fee, 5).substr(0, kGiroAmountMax);
  slip.gadrtxt = FormMedlGiroAdress();
  return slip;
}

bool MedlGiro(Tgirotyp kind) { return PrintGiroSlipText(FormMedlGiro(static_cast<int>(kind)), kind); }

void PrintMedlRapport(int layout) {
  const MedlRec& m = CurMedl;
  const bool all = layout == 1;
  // Layout 1 prints every field on two lines in the small font. Any other layout prints name with
  // personal number, then address with phone, in the normal font.
  PrintPushFont(all ? 'S' : 'N');
  // Room for both lines keeps a member's pair together.
  PrintEnsureRoom("medlemsrapport", 2);
  PrintTab(1);
  if (all) {
    PrintWrite(FieldLine(' ', {{m.Lnr, 4}, {m.lastname, 30}, {m.firstname, 14}, {m.adress, 22},
                               {m.postnr, 7}, {m.ort, 12}}));
    PrintEndLine();
    const std::string ranking = m.ranking != 0 ? "(" + IntStr(m.ranking, 5) + ")  " : CharStr(' ', 9);
    PrintWrite(FieldLine(' ', {{m.tfn, 14}, {m.persnr, 11}, {m.Utdkod, 2}, {m.avgkod, 2}, {m.funkt, 8}}) +
               ChipColumn(m.bricknummersi) + ChipColumn(m.bricknummerem) + FieldLine(' ', {{m.aktiv, 8}}) +
               ranking);
  } else {
    PrintWrite(FieldLine(' ', {{m.lastname, 30}, {m.firstname, 14}, {m.persnr, 11}}));
    PrintEndLine();
    PrintWrite(FieldLine(' ', {{m.adress, 22}, {m.postnr, 7}, {m.ort, 12}, {m.tfn, 14}}));
  }
  PrintEndLine();
  PrintRule();
  PrintPopFont();
}

void PrintAnmBlankettRad(int half) {
  const MedlRec& m = CurMedl;
  PrintPushFont('S');
  // Half 1 starts at column 0; any other value starts halfway across the column.
  const std::int32_t o = half == 1 ? 0 : PrintCharsPerColumn() / 2;
  if (const std::int32_t number = MedlNumber(m.Lnr); number >= 1 && number <= kHighestFormNumber)
    PrintAt(o + 1, IntStr(number, 4));
  PrintAt(o + 6, "O  ");
  const std::string who = ChipPrefix(m.bricknummersi) + ChipPrefix(m.bricknummerem) + m.firstname.str() + " " +
                          m.lastname.str();
  PrintWrite(who.substr(0, 36));
  if (m.ranking != 0) PrintAt(o + 43, IntStr(m.ranking, 5));
  PrintAt(o + 50, m.aktiv);
  PrintPopFont();
}

}  // namespace medl
