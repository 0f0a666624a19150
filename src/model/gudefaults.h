// Defaults of a fresh record in the current buffers, and the code-page
// conversions of the records' text fields around every write and read.
#pragma once

#include "model/gubuffers.h"

namespace medl {

// Defaults of a fresh record in the current buffer.
void ClearInfoRec();
void ClearMedlRec();
void ClearAnmRec();  // also ClearLagRec; fees from CurInfo, this year from the clock
void ClearLagRec();

// Text fields before a write (to the stored code page) and after a read
// (old DOS text becomes Windows-1252). Each text keeps its capacity.
void InfoRecToOem(InfoRec& rec = CurInfo);
void InfoRecToAnsi(InfoRec& rec = CurInfo);
void MedlRecToOem(MedlRec& rec = CurMedl);
void MedlRecToAnsi(MedlRec& rec = CurMedl);
void AnmRecToOem(AnmRec& rec = CurAnm);
void AnmRecToAnsi(AnmRec& rec = CurAnm);
void LagRecToOem(LagRec& rec = CurLag);
void LagRecToAnsi(LagRec& rec = CurLag);
void Lines30ToOem(TGiroText& lines);
void Lines30ToAnsi(TGiroText& lines);
void CategoryNamesToOem(CategoryArr& categories);
void CategoryNamesToAnsi(CategoryArr& categories);

}  // namespace medl
