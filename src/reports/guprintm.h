// The fixed heading blocks of the printed lists: the competition list, the
// entry letters to an organiser (team and individual), the fee-category
// line and the member list, the member detail block and the entry form.
//
// Each prints onto the running print job at the current position, from
// CurInfo (the club), CurAnm (the competition) and CurMedl (the member),
// keeps its lines together (PrintEnsureRoom), leaves the font as it found
// it and the position at column 1 of the line after its last. None starts
// or ends a job.
//
//   if (!PrinterInit("anmälan", CurPrEnv.Printer, owner)) return;
//   PrintAnmBrevHeading();
//   ... one FormAnmBrevRad per entry, PrintAnmBrevRedovisning ...
//   PrinterExit(false);
//
// Columns are character columns of the current font; "w" of the address
// block is the characters per print column div 3.
#pragma once

namespace medl {

// Club, the captions of the competition blocks, rules.
void PrintTavlingHeading();
// The organiser's address, the club's three addresses and the captions of
// the team rows; continued pages carry the organiser's name.
void PrintAnmBrevLagHeading();
// The same for individual entries, with the licence columns when CurAnm
// asks for licence numbers.
void PrintAnmBrevHeading();
// The club and the member count of each fee category; nothing unless the
// member file is open.
void PrintFeeTable();
// The fee table and the captions of the member lines: layout 1 all data,
// any other the important data.
void PrintMedlemslistaHeading(int layout);
// Every field of CurMedl, one per line.
void PrintMedlemDetaljer();
// The club's addresses and the captions of the entry form.
void PrintAnmBlankettHeading();

}  // namespace medl
