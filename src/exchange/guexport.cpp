/*
 * Writes the club, its members and its competitions with their entries as comma-separated exchange
 * files, each section led by a "*" tag line and ";" header lines. Text fields go through
 * ExchangeText so that no field can add a comma or a line break. Each public Export asks for an
 * open club (and an open season for competitions), lets the user choose the path, then runs a body
 * inside WriteExchangeFile. The bodies read the current records CurInfo, CurMedl, CurAnm and
 * CurLag, which the seek and lookup calls fill in.
 */
#include "exchange/guexport.h"

#include <initializer_list>
#include <string>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "exchange/exchangeio.h"
#include "forms/ixport/eixport.h"
#include "model/guanmfile.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"
#include "model/gurecords.h"
#include "reports/gureport.h"

namespace medl {

const char* const kExchangeCredit = "KalpEx64 medlemsregister";

namespace {

constexpr int kProgressWidth = 72;

std::string Bool01(bool b) { return b ? "1" : "0"; }
std::string Whole(std::int64_t v) { return std::to_string(v); }
// A zero number is written as an empty field.
std::string WholeOrEmpty(std::int32_t v) { return v == 0 ? std::string() : Whole(v); }

// Fields joined by ","; with `trailing` every field is followed by one.
std::string Join(std::initializer_list<std::string> fields, bool trailing) {
  std::string line;
  bool first = true;
  for (const std::string& f : fields) {
    if (!first && !trailing) line += ',';
    line += f;
    if (trailing) line += ',';
    first = false;
  }
  return line;
}

std::string T(std::string_view text) { return ExchangeText(text); }

// Address lines 1 to 4 as exchange fields, each followed by ",".
std::string AddressFields(const TAdress& a) {
  std::string line;
  for (int i = 1; i <= 4; ++i) line += T(a[i].view()) + ",";
  return line;
}

std::string Head(std::string_view line) { return std::string(line.substr(0, kProgressWidth)); }

}  // namespace

// ---- Values ----------------------------------------------------------------------

std::string ExchangeText(std::string_view text) {
  // A comma inside a text would split a field, and a control byte could end the line; bytes 128
  // and up (Windows-1252 letters) are kept by the unsigned compare.
  std::string out(text);
  for (char& c : out) {
    if (c == ',') c = ';';
    else if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return out;
}

std::string ExchangeAmount(double value) { return RealStr2(value, 0); }

std::string GiroKindCode(Tgirotyp kind) {
  switch (kind) {
    case Tgirotyp::postgiro: return "PN";
    case Tgirotyp::postgiro1: return "PG";
    case Tgirotyp::bankgiro: return "BN";
    case Tgirotyp::bankgiro1: return "BG";
    // Plusgiro, and any byte outside the enum, is written as "PL".
    default: return "PL";
  }
}

Tgirotyp GiroKindOfCode(std::string_view code) {
  // Matching ignores case; an unknown or empty code reads as plusgiro, the inverse of
  // GiroKindCode's default.
  const std::string up = UpStr(code);
  if (up == "BG") return Tgirotyp::bankgiro1;
  if (up == "BN") return Tgirotyp::bankgiro;
  if (up == "PG") return Tgirotyp::postgiro1;
  if (up == "PN") return Tgirotyp::postgiro;
  return Tgirotyp::plusgiro;
}

// ---- Records as lines ------------------------------------------------------------

std::vector<std::string> BasLines(const InfoRec& c) {
  // First line: club, own bankgiro, own postgiro and giro kind, then a name and a fee for each
  // category, then the three fees and the licence flag.
  std::string first = Join({T(c.Klubb.view()), T(c.EgetBG.view()), T(c.EgetPG.view()), GiroKindCode(c.postgiromode)},
                           false);
  for (int i = 1; i <= kCategories; ++i)
    first += "," + T(c.Category[i].Name.view()) + "," + ExchangeAmount(c.Category[i].medlavg);
  first += "," + Join({ExchangeAmount(c.avge), ExchangeAmount(c.avgu), ExchangeAmount(c.avgo), Bool01(c.licens)},
                      false);
  std::vector<std::string> lines{first};
  // Four address lines follow, one per address kind, each ending in ",".
  for (const TAdress* a : {&c.adress, &c.adressS, &c.adressR, &c.adressK}) lines.push_back(AddressFields(*a));
  // An empty giro text is written as "." so that each of the nine texts still has a line of its
  // own.
  for (int i = 1; i <= 9; ++i) lines.push_back(c.girotext[i].empty() ? std::string(".") : T(c.girotext[i].view()));
  return lines;
}

std::string PersonLine(const MedlRec& m) {
  // Ranking points are kept in hundredths: 1250 is written as ExchangeAmount(12.5), and 0 is
  // written as an empty field.
  const std::string points = m.rankingpoints == 0 ? std::string() : ExchangeAmount(m.rankingpoints / 100.0);
  // With trailing set, every field, the last one included, ends in ",".
  return Join({T(m.Lnr.view()), T(m.lastname.view()), T(m.firstname.view()), T(m.adress.view()),
               T(m.postnr.view()), T(m.ort.view()), T(m.emailadr.view()), T(m.persnr.view()), T(m.Utdkod.view()),
               T(m.avgkod.view()), T(m.tfn.view()), T(m.funkt.view()), WholeOrEmpty(m.bricknummersi),
               WholeOrEmpty(m.bricknummerem), T(m.aktiv.view()), WholeOrEmpty(m.ranking), T(m.emailadr.view()),
               points},
              true);
}

std::vector<std::string> TavlingLines(const AnmRec& a) {
  return {
      Join({T(a.Tvl.view()), T(a.Arr.view()), T(a.arrurl.view())}, false),
      Join({T(a.Dag.view()), T(a.tDatum.view()), T(a.aDatum.view()), T(a.iDatum.view()), T(a.eDatum.view())}, false),
      Join({ExchangeAmount(a.avge), ExchangeAmount(a.avgu), ExchangeAmount(a.avgo), T(a.efaktor.view()),
            Bool01(a.licens), Bool01(a.vakthund)},
           false),
      Join({T(a.pgiro.view()), T(a.bgiro.view()), GiroKindCode(a.postgiromode), ExchangeAmount(a.startlista),
            ExchangeAmount(a.logi[1]), ExchangeAmount(a.logi[2]), ExchangeAmount(a.logi[3])},
           false),
      AddressFields(a.adress),
  };
}

std::string EntryLine(const persanmRec& s, const MedlRec& member) {
  return Join({T(member.firstname.view()), T(member.lastname.view()), T(s.klass.view()), Whole(s.avgflag),
               Whole(s.eavgflag), Bool01(s.logi[1]), Bool01(s.logi[2]), Bool01(s.logi[3]), Whole(s.plats),
               Whole(s.startande), Whole(s.segrtid), Whole(s.ltid), Whole(s.stid), MarkCode(s.mark).str(),
               Whole(s.bansize), ExchangeAmount(s.avgift), ExchangeAmount(s.eavgift)},
              false);
}

std::string TeamLine(const laganmRec& r) {
  return Join({Whole(r.antal), T(r.namn.view()), ExchangeAmount(r.avgift), Whole(r.plats), Whole(r.startande),
               Whole(r.segrtid), Whole(r.ltid)},
              false);
}

// ---- Exports ----------------------------------------------------------------------

namespace {

std::string HeaderLine2(char comment) {
  return std::string(1, comment) + CurInfo.Klubb.str() + " " + DateTimePart(21);
}
std::string HeaderLine3(char comment) {
  return std::string(1, comment) + " " + kExchangeCredit + ", " + DateTimePart(19);
}

bool ForeningBody() {
  // Only the club's line counts in the progress (one of one); this body walks no record file, so
  // it always answers true.
  const bool written = PutLine(HeaderLine2(';'));
  ExportProgress(CurInfo.Klubb.view(), written ? 1 : 0, 1);
  PutLine(HeaderLine3(';'));
  PutLine("*Bas");
  for (const std::string& line : BasLines(CurInfo)) PutData(line);
  return true;
}

bool MedlemmarBody() {
  PutLine(HeaderLine2(';'));
  PutLine(HeaderLine3(';'));
  PutLine("*Personer");
  // The body's answer is the walk's answer, so a member that could not be read marks the export as
  // incomplete.
  return ExportMembers([](const MedlRec& m) { return PutData(PersonLine(m)); });
}

}  // namespace

std::int32_t ExportAnmalningar() {
  std::int32_t count = 0;
  // A team count in row 0 switches to team entries; the individual slots are then not written.
  if (CurLag.L[0].antal >= 1) {
    for (int r = 1; r <= kTeamRows; ++r) {
      const laganmRec& row = CurLag.L[r];
      // Rows with no team members are empty and are skipped; every written row gets its own
      // "*Laganm" tag.
      if (row.antal <= 0) continue;
      PutLine("*Laganm");
      const std::string line = TeamLine(row);
      PutData(line);
      CounterText(8, Head(line));
      ++count;
    }
    return count;
  }
  for (int i = 1; i <= kEntrySlots; ++i) {
    // A slot with no positive member record number is empty. LookupEntryMember comes before
    // EntryLine, which takes the names from CurMedl.
    const persanmRec slot = CurAnm.persAnm[i];
    if (slot.prec <= 0) continue;
    LookupEntryMember(slot);
    PutLine("*MedlAnm");
    const std::string line = EntryLine(slot, CurMedl);
    PutData(line);
    CounterText(8, Head(line));
    ++count;
  }
  return count;
}

bool WriteTavlingarSection(char comment) {
  PutLine(HeaderLine2(comment));
  const std::int32_t total = AnmCount();
  std::string key;
  std::int32_t recNr = 0;
  bool found = false;
  bool eof = false;
  // The walk is reset before the header lines, then stepped with NextRtn as in ExportMembers.
  AnmSeek(ClearRtn, key, recNr, found, eof);
  PutLine(HeaderLine3(comment));
  PutLine("*AnmVal");
  PutData(Whole(CurInfo.anmval));
  // The first tag is written before the loop; later competitions get a new tag only when the
  // previous one exported at least one entry line.
  PutLine(W("*Tävling"));
  std::int32_t previous = 0;
  for (int n = 1;; ++n) {
    AnmSeek(NextRtn, key, recNr, found, eof);
    if (eof) return !RecordReadFailed();
    if (!found) continue;
    if (previous > 0) PutLine(W("*Tävling"));
    CounterText(2, "Antal:" + IntStr(n, 4) + " Totalt:" + IntStr(total, 4));
    bool written = false;
    int line_nr = 3;
    for (const std::string& line : TavlingLines(CurAnm)) {
      written = PutData(line);
      CounterText(line_nr++, Head(line));
    }
    // Its count decides whether the next competition gets its own tag line.
    previous = ExportAnmalningar();
    ExportProgress(CurAnm.Tvl.str() + " " + CurAnm.Arr.str(), written ? 1 : 0, total);
    // A cancel stops the walk as a success; the close then discards the file.
    if (CounterAborted()) return true;
  }
}

bool WriteForening(WindowHandle owner, std::string_view path) {
  return WriteExchangeFile(owner, ';', path, 3, ForeningBody);
}

bool WriteMedlemmar(WindowHandle owner, std::string_view path) {
  return WriteExchangeFile(owner, ';', path, 11, MedlemmarBody);
}

bool WriteTavlingar(WindowHandle owner, std::string_view path) {
  return WriteExchangeFile(owner, ';', path, 9, [] { return WriteTavlingarSection(';'); });
}

bool ExportForening(WindowHandle owner) {
  if (!ClubChosen()) return false;
  TLongPathName path;
  // A cancelled dialog returns false without creating a file.
  return ChooseExchangePath(owner, ";*.mdl", "mdl", path) && WriteForening(owner, path.str());
}

bool ExportMedlemmar(WindowHandle owner) {
  if (!ClubChosen()) return false;
  TLongPathName path;
  return ChooseExchangePath(owner, ";*.mdl", "mdl", path) && WriteMedlemmar(owner, path.str());
}

bool ExportTavlingar(WindowHandle owner) {
  // Competitions need both an open club and an open season; the club is checked first, so at most
  // one refusal is shown.
  if (!ClubChosen() || !SeasonChosen()) return false;
  TLongPathName path;
  return ChooseExchangePath(owner, ";*.mdl", "mdl", path) && WriteTavlingar(owner, path.str());
}

}  // namespace medl
