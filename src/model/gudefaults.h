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

// A current buffer in the stored code page while the guard lives: converted
// on entry, back to Windows-1252 on every exit.
//   const StoredCodePage<MedlRec> stored(CurMedl, MedlRecToOem, MedlRecToAnsi);
template <class Rec>
class StoredCodePage {
 public:
  using Convert = void (*)(Rec&);
  StoredCodePage(Rec& rec, Convert toStored, Convert toAnsi) : rec_(rec), toAnsi_(toAnsi) { toStored(rec_); }
  ~StoredCodePage() { toAnsi_(rec_); }
  StoredCodePage(const StoredCodePage&) = delete;
  StoredCodePage& operator=(const StoredCodePage&) = delete;

 private:
  Rec& rec_;
  Convert toAnsi_;
};

}  // namespace medl
