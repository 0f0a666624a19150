/*
 * Prints the fixed heading blocks of the printed lists onto the running print job: the competition
 * list, both entry letters, the fee-category line, the member list, one member's detail block and
 * the entry form. Each routine that prints pushes a font and asks PrintEnsureRoom to keep its
 * lines together. It then writes captions at fixed character columns with PrintAt and
 * PrintEndLine, and pops the font. The data comes from the shared buffers CurInfo, CurAnm and
 * CurMedl, which the caller fills first. Two private helpers hold the address block that the
 * letters and the entry form share.
 */
#include "reports/guprintm.h"

#include <string>

#include "base/codepage.h"
#include "base/esmall.h"
#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"
#include "model/gurecords.h"
#include "reports/guprinta.h"
#include "reports/gureport.h"

namespace medl {
namespace {

// The club's address, start-list receiver and result receiver side by side:
// captions, then lines 1 to 4. With captionsHere the first caption goes at
// the current position, else at column 1.
void PrintClubAddresses(bool captionsHere) {
  // The three address columns split the print column in thirds by integer division: with 90
  // characters per column, w is 30, so the blocks start at columns 1, 30 and 60.
  const int w = PrintCharsPerColumn() / 3;
  // PrintWrite writes at the current position. Only with captionsHere can the first caption follow
  // what is already on the line.
  if (!captionsHere) PrintTab(1);
  PrintWrite("Klubbadress");
  PrintAt(w, "Startlistemottagare");
  PrintAt(2 * w, "Resultatmottagare");
  PrintEndLine();
  // Address lines are indexed 1 to 4, as AddressLine also reads them.
  for (int i = 1; i <= 4; ++i) {
    PrintAt(1, CurInfo.adress[i]);
    PrintAt(w, CurInfo.adressS[i]);
    PrintAt(2 * w, CurInfo.adressR[i]);
    PrintEndLine();
  }
}

// Steps shared by both entry letters: the organiser's address on one line,
// the club's addresses and two rules.
void PrintLetterAddresses() {
  // The organiser's four address lines are joined by ", " on one line.
  PrintAt(1, AddressLine(CurAnm.adress));
  PrintEndLine();
  PrintRule();
  PrintClubAddresses(false);
  PrintRule();
  PrintRule();
}

// "Bricknummersi : " and the like: a chip number in 6 and a blank, or 8 blanks.
std::string ChipText(std::int32_t chip) { return chip != 0 ? IntStr(chip, 6) + " " : CharStr(' ', 8); }

}  // namespace

void PrintTavlingHeading() {
  PrintPushFont('N');
  PrintEnsureRoom("", 4);
  PrintAt(1, CurInfo.Klubb);
  PrintEndLine();
  PrintRule();
  PrintAt(1, W("Tävling"));
  PrintAt(32, W("Tävl.datum"));
  PrintAt(52, "Anm. till arr.");
  PrintEndLine();
  PrintAt(1, W("Arrangör"));
  PrintUnderlinedAt(32, "Anm. datum lokalt");
  PrintAt(52, "EfterAnm. till arr.");
  PrintEndLine();
  PrintAt(1, "Kontaktadress/telefon");
  PrintEndLine();
  PrintRule();
  PrintRule();
  PrintPopFont();
}

void PrintAnmBrevLagHeading() {
  PrintPushFont('N');
  // Unlike the other headings, this one passes CurAnm.Arr to PrintEnsureRoom along with its room
  // of 9 lines.
  PrintEnsureRoom(CurAnm.Arr, 9);
  PrintLetterAddresses();
  PrintAt(58, W("Anmärkningar"));
  PrintEndLine();
  PrintAt(6, PadStr("Klass", '.', 30));
  PrintAt(41, "Antal...");
  PrintAt(50, "Anmavg.");
  PrintEndLine();
  PrintEndLine();
  PrintPopFont();
}

void PrintAnmBrevHeading() {
  PrintPushFont('N');
  PrintEnsureRoom("", 9);
  PrintLetterAddresses();
  const bool licence = CurAnm.licens;
  // The captions of the fee and the extras stand over them (guprinta.h).
  const LetterFeeColumns fees = LetterFeeLayout(licence);
  // Every fee and remark column below subtracts shift, so LetterFeeLayout alone decides how far
  // they move left.
  const int s = fees.shift;
  // With licences, the remark caption is shortened to "Anmär" and stands at 83 - s, over the
  // extras caption "123 E" at the same column.
  if (licence)
    PrintAt(83 - s, W("Anmär"));
  else
    PrintAt(76 - s, W("Anmärkningar"));
  PrintEndLine();
  PrintAt(1, "Nr.  ");
  if (licence) {
    PrintAt(6, PadStr("Namn", '.', 22));
    PrintAt(29, "Licensnr...");
    PrintAt(41, "S.I. Emit Ranking");
    PrintAt(63, "Klass...");
    // When fees.below, the fee captions get a line of their own.
    if (fees.below) PrintEndLine();
    PrintAt(76 - s, "Anmavg");
    PrintAt(83 - s, "123 E");
  } else {
    PrintAt(6, PadStr("Namn", '.', 26));
    PrintAt(33, "S.I. Emit Ranking");
    PrintAt(55, "Klass...");
    if (fees.below) PrintEndLine();
    PrintAt(68 - s, "Anmavg.");
    PrintAt(76 - s, "1 2 3 Eftanm");
  }
  PrintEndLine();
  // Either way the block ends after two line ends. With below, these are the names line and the
  // fee line. Without below, they are the joint line and the extra blank line.
  if (!fees.below) PrintEndLine();
  PrintPopFont();
}

void PrintFeeTable() {
  // Without an open member file nothing is printed, not even the font push.
  if (!MedlOpen) return;
  PrintPushFont('N');
  PrintEnsureRoom("", 2);
  PrintAt(1, CurInfo.Lnr);
  PrintAt(5, CurInfo.Klubb);
  PrintEndLine();
  std::string counts;
  // The loop runs from 0 through kCategories inclusive, so category 0 is listed too. All counts go
  // out in one PrintWrite on one line.
  for (int c = 0; c <= kCategories; ++c) {
    const CategoryRec& category = CurInfo.Category[c];
    counts += PadSpaces(category.Name, 2) + IntStr(category.Count, 5) + ",  ";
  }
  PrintWrite(counts);
  PrintEndLine();
  PrintPopFont();
}

void PrintMedlemslistaHeading(int layout) {
  PrintFeeTable();
  // Layout 1 uses the small font because its first caption line is wide. The fields take
  // 4+30+14+22+7+12 = 89 characters, plus 12 blanks, for 101 in all.
  const bool all = layout == 1;
  PrintPushFont(all ? 'S' : 'N');
  PrintEnsureRoom("", 2);
  PrintRule();
  // The caption lines start at column 1 of the line after the rule.
  PrintTab(1);
  if (all) {
    PrintWrite(FieldLine('.', {{"Lnr", 4}, {"Efternamn", 30}, {W("Förnamn"), 14}, {"Adress", 22},
                               {"Postnr", 7}, {"Adrort", 12}}));
    PrintEndLine();
    PrintWrite(FieldLine('.', {{"Telefon", 14}, {"Persnr", 11}, {"Ut", 2}, {"Av", 2}, {"Funkt", 8},
                               {"BrickSI", 8}, {"BrickEM", 8}, {"Klass", 8}, {"Ranking", 7}}));
  } else {
    PrintWrite(FieldLine('.', {{"Efternamn", 30}, {W("Förnamn"), 14}, {"Persnr", 11}}));
    PrintEndLine();
    PrintWrite(FieldLine('.', {{"Adress", 22}, {"Postnr", 7}, {"Adrort", 12}, {"Telefon", 14}}));
  }
  PrintEndLine();
  PrintRule();
  PrintRule();
  PrintPopFont();
}

void PrintMedlemDetaljer() {
  const MedlRec& m = CurMedl;
  // A ranking of 0 prints 9 blanks, the same width as "(" + 5 digits + ")  ", so the block keeps
  // its shape.
  const std::string ranking = m.ranking != 0 ? "(" + IntStr(m.ranking, 5) + ")  " : CharStr(' ', 9);
  PrintPushFont('N');
  // The 12 requested lines match the 12 field lines; the two rules are not counted.
  PrintEnsureRoom("", 12);
  PrintRule();
  for (const std::string& line : {
           "Personnr    : " + m.persnr.str(),
           "Namn        : " + m.firstname.str() + " " + m.lastname.str(),
           "Adress      : " + m.adress.str(),
           "Ort         : " + m.postnr.str() + " " + m.ort.str(),
           "Telefon     : " + m.tfn.str(),
           "Utdelnkod   : " + m.Utdkod.str(),
           "Avgkod      : " + m.avgkod.str(),
           W("Funktionär  : ") + m.funkt.str(),
           "Bricknummersi : " + ChipText(m.bricknummersi),
           "Bricknummeremit " + ChipText(m.bricknummerem),
           "Klass       : " + m.aktiv.str(),
           "Ranking     : " + ranking,
       })
    PrintWriteLn(line);
  PrintRule();
  PrintPopFont();
}

void PrintAnmBlankettHeading() {
  PrintPushFont('N');
  PrintEnsureRoom("", 5);
  // The entry form's first caption starts at the current position instead of tabbing to column 1.
  PrintClubAddresses(true);
  PrintRule();
  PrintRule();
  PrintPopFont();
  // The address block stays in the normal font, while the column captions switch to the small
  // font. This second room check covers only the one caption line.
  PrintPushFont('S');
  PrintEnsureRoom("", 1);
  PrintAt(1, "Nr..");
  PrintAt(6, ".");
  PrintAt(10, " S.I.  Emit  ..Namn........");
  PrintAt(43, "Rnr..");
  PrintAt(50, "Klass");
  PrintEndLine();
  PrintRule();
  PrintPopFont();
}

}  // namespace medl
