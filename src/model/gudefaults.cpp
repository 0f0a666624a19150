/*
 * Fills the current record buffers with the defaults of a fresh record, and converts each record
 * kind's text fields between the stored code page and Windows-1252. Each record kind has one
 * generic list of its text fields, and a small converter object applied to each field sets the
 * direction, so the Oem and Ansi functions always touch the same fields. The clear functions reset
 * a buffer, set its defaults and run the Ansi conversion. ClearAnmRec takes its fees from CurInfo
 * and also clears CurLag.
 */
#include "model/gudefaults.h"

#include <string>

#include "base/esmall.h"
#include "base/etider.h"

namespace medl {
namespace {

// Rewrites a text only when the conversion changes it, so the bytes past its
// length stay as they were read.
template <std::size_t N>
void ToAnsi(LStr<N>& text) {
  const std::string converted = OemToAnsiText(text.str());
  if (converted != text.view()) text = converted;
}

template <std::size_t N>
void ToOem(LStr<N>& text) {
  const std::string converted = AnsiToOemText(text.str());
  if (converted != text.view()) text = converted;
}

template <class Lines>
void LinesToAnsi(Lines& lines) {
  for (auto& line : lines) ToAnsi(line);
}

template <class Lines>
void LinesToOem(Lines& lines) {
  for (auto& line : lines) ToOem(line);
}

// Converts every club text except Lnr and BackupPath: the name, both giro numbers, the two filter
// texts, all six category names (totals entry 0 included), the four five-line address blocks and
// the nine giro lines.
template <class Convert>
void InfoTexts(InfoRec& r, Convert convert) {
  convert(r.Klubb);
  convert(r.EgetPG);
  convert(r.EgetBG);
  convert(r.persfilter);
  convert(r.juniorlimit);
  for (auto& c : r.Category) convert(c.Name);
  for (TAdress* a : {&r.adress, &r.adressS, &r.adressR, &r.adressK})
    for (auto& line : *a) convert(line);
  for (auto& line : r.girotext) convert(line);
}

// Not Lnr, not emailadr.
template <class Convert>
void MedlTexts(MedlRec& r, Convert convert) {
  convert(r.SortOrdn);
  convert(r.lastname);
  convert(r.firstname);
  convert(r.adress);
  convert(r.postnr);
  convert(r.ort);
  convert(r.tfn);
  convert(r.persnr);
  convert(r.Utdkod);
  convert(r.avgkod);
  convert(r.funkt);
  convert(r.aktiv);
}

// Not arrurl.
template <class Convert>
void AnmTexts(AnmRec& r, Convert convert) {
  convert(r.Dag);
  convert(r.tDatum);
  convert(r.aDatum);
  convert(r.eDatum);
  convert(r.iDatum);
  convert(r.Arr);
  convert(r.Tvl);
  convert(r.pgiro);
  convert(r.bgiro);
  convert(r.efaktor);
  // Converts all slots, slot 0 and free slots included, not only the used ones.
  for (auto& slot : r.persAnm) {
    convert(slot.firstname);
    convert(slot.lastname);
    convert(slot.klass);
  }
  for (auto& line : r.adress) convert(line);
}

template <class Convert>
void LagTexts(LagRec& r, Convert convert) {
  // Converts all rows, the totals row 0 included.
  for (auto& row : r.L) convert(row.namn);
}

// The field lists pass texts of several capacities to one convert argument, so the converter needs
// a templated call operator.
struct AnsiConversion {
  template <std::size_t N>
  void operator()(LStr<N>& text) const {
    ToAnsi(text);
  }
};
struct OemConversion {
  template <std::size_t N>
  void operator()(LStr<N>& text) const {
    ToOem(text);
  }
};

}  // namespace

void ClearInfoRec() {
  CurInfo = InfoRec{};
  CurInfo.datafileversion = InfoRec::kDataFileVersion;
  // Names category 5 "ZZ", the fee code ClearMedlRec gives a new member, so a fresh member falls
  // in the last category.
  CurInfo.Category[kCategories].Name = "ZZ";
  CurInfo.avge = 120.0;
  CurInfo.avgu = 35.0;
  CurInfo.avgo = 80.0;
  CurInfo.slistavg = 10.0;
  CurInfo.rlistavg = 20.0;
  CurInfo.postgiromode = Tgirotyp::plusgiro;
  // Key i gets priority i, ascending; for example, key 3 stores 3.
  for (int i = 1; i <= 10; ++i) CurInfo.SortOrdn[i] = static_cast<std::int8_t>(i);
  CurInfo.anmval = 1;
  CurInfo.mtabell = 0;
  // Sets the identity column order, column i at place i. The reader substitutes the same value for
  // an out-of-range byte.
  for (int i = 0; i <= 30; ++i) CurInfo.anmFormData1[i] = static_cast<std::int8_t>(i);
  for (int i = 0; i <= 10; ++i) CurInfo.anmFormData2[i] = static_cast<std::int8_t>(i);
  InfoRecToAnsi();
  InfoState[state::kRecNr] = 0;
}

void ClearMedlRec() {
  CurMedl = MedlRec{};
  CurMedl.avgkod = "ZZ";
  CurMedl.Lnr = "9999";
  MedlState[state::kRecNr] = 0;
  MedlRecToAnsi();
}

void ClearAnmRec() {
  // Its last two characters make tDatum, and all four make the deadlines.
  const std::string year = IntStrZero(DateNow().year, 4);
  CurAnm = AnmRec{};
  CurAnm.efaktor = "*1.5";
  // Fees, licence, badge table and list prices come from the club record, so CurInfo must hold the
  // club before a competition is cleared.
  CurAnm.avge = CurInfo.avge;
  CurAnm.avgu = CurInfo.avgu;
  CurAnm.avgo = CurInfo.avgo;
  CurAnm.licens = CurInfo.licens;
  CurAnm.mtabell = CurInfo.mtabell;
  CurAnm.startlista = CurInfo.slistavg;
  CurAnm.resultatlista = CurInfo.rlistavg;
  // Runs before the dates are filled in, so the weekday names and date texts below are set
  // unconverted.
  AnmRecToAnsi();
  // Deadlines read "weekday YYYY-00-00" until the user enters them.
  const std::string noDate = year + "-00-00";
  CurAnm.Dag = WeekdayName(0);  // cut to 7
  // A four-character year keeps its last two characters, giving "YY-00-00" in the YY-MM-DD form of
  // tDatum.
  CurAnm.tDatum = year.substr(year.size() - 2) + "-00-00";
  CurAnm.aDatum = WeekdayName(1) + noDate;
  CurAnm.eDatum = WeekdayName(3) + noDate;
  CurAnm.iDatum = WeekdayName(5) + noDate;
  AnmState[state::kRecNr] = 0;
  ClearLagRec();
}

void ClearLagRec() {
  CurLag = LagRec{};
  LagRecToAnsi();
}

void InfoRecToOem(InfoRec& rec) { InfoTexts(rec, OemConversion{}); }
void InfoRecToAnsi(InfoRec& rec) { InfoTexts(rec, AnsiConversion{}); }
void MedlRecToOem(MedlRec& rec) { MedlTexts(rec, OemConversion{}); }
void MedlRecToAnsi(MedlRec& rec) { MedlTexts(rec, AnsiConversion{}); }
void AnmRecToOem(AnmRec& rec) { AnmTexts(rec, OemConversion{}); }
void AnmRecToAnsi(AnmRec& rec) { AnmTexts(rec, AnsiConversion{}); }
void LagRecToOem(LagRec& rec) { LagTexts(rec, OemConversion{}); }
void LagRecToAnsi(LagRec& rec) { LagTexts(rec, AnsiConversion{}); }

void Lines30ToOem(TGiroText& lines) { LinesToOem(lines); }
void Lines30ToAnsi(TGiroText& lines) { LinesToAnsi(lines); }

void CategoryNamesToOem(CategoryArr& categories) {
  for (auto& c : categories) ToOem(c.Name);
}
void CategoryNamesToAnsi(CategoryArr& categories) {
  for (auto& c : categories) ToAnsi(c.Name);
}

}  // namespace medl
