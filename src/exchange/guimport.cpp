#include "exchange/guimport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "exchange/exchangeio.h"
#include "exchange/guexport.h"
#include "forms/dialogs/efiledlgaction.h"
#include "forms/ixport/eixport.h"
#include "forms/print/elst.h"
#include "model/guanmfile.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"
#include "model/gurecords.h"
#include "reports/gureport.h"

namespace medl {

namespace {

// ---- The sections -----------------------------------------------------------------

enum Section { kBas = 0, kPersoner, kTavling, kLaganm, kMedlanm, kAnmVal, kSections };

struct SectionDef {
  const char* tag;  // UTF-8
  int extra;        // lines of a record after its first
};
constexpr SectionDef kSectionTable[kSections] = {
    {"*Bas", 13}, {"*Personer", 0}, {"*Tävling", 4}, {"*Laganm", 0}, {"*Medlanm", 0}, {"*AnmVal", 0},
};
constexpr char kSeparator = ',';
constexpr int kRecordLines = 14;
constexpr std::size_t kLineMax = 1024;  // longer lines keep their first 1,024 characters
constexpr std::int64_t kLineBufferBytes = kRecordLines * 256;
constexpr const char* kFailed = "..felaktig!!";
// The largest amount a fee can be: below it every sum of fees stays exact to
// the öre in a Real (under 2^53 öre), also the largest, a team competition's
// 20 rows of up to 32,767 teams each.
constexpr double kMaxAmount = 1e8;

std::string Tag(int section) { return W(kSectionTable[section].tag); }

// ---- The log ----------------------------------------------------------------------

void Log(std::string_view text) { LstWriteLn(LstEnsureOpen(text)); }

// A record that changed nothing: its line with "..felaktig!!" in the
// progress window and in the log.
void Refused(const std::string& line) {
  ImportProgress(line, 0, 0);
  Log(line + kFailed);
}

// A limit: the box, the log, and the end of the file.
void LimitReached(const std::string& text);

// ---- Fields -----------------------------------------------------------------------

// Reads the fields of a record's lines; a number that its field cannot hold
// marks the record bad.
class Fields {
 public:
  explicit Fields(const std::vector<std::string>& lines) : lines_(lines) {}

  std::string Text(int line, int n) const { return FieldStr(lines_[line - 1], kSeparator, n); }
  bool Empty(int line, int n) const { return Text(line, n).empty(); }

  // A whole number read leniently (blanks, a sign, decimal digits, or
  // hexadecimal ones after "$" or "0x"; no digits read 0) within lo .. hi.
  std::int64_t Whole(int line, int n, std::int64_t lo, std::int64_t hi) {
    bool overflow = false;
    const std::int64_t v = ReadWhole(Text(line, n), overflow);
    if (overflow || v < lo || v > hi) {
      bad_ = true;
      return 0;
    }
    return v;
  }
  template <class Int>
  Int WholeOf(int line, int n) {
    return static_cast<Int>(Whole(line, n, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
  }
  // An amount: blanks, a sign, digits, a full stop and digits.
  double Amount(int line, int n) {
    const std::string f = Text(line, n);
    std::size_t i = f.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    std::string number;
    if (f[i] == '-' || f[i] == '+') number += f[i++];
    bool point = false;
    for (; i < f.size(); ++i) {
      const char c = f[i];
      if (c >= '0' && c <= '9') number += c;
      else if (c == '.' && !point) point = true, number += c;
      else break;
    }
    const double v = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(v) || std::fabs(v) > kMaxAmount) {
      bad_ = true;
      return 0;
    }
    return v;
  }
  // The number the field reads, whatever its size (0 past 2^40).
  std::int64_t Reads(int line, int n) const {
    bool overflow = false;
    return ReadWhole(Text(line, n), overflow);
  }
  bool bad() const { return bad_; }

  // Whether a member's last and first names (at these fields) are both
  // blank: the line names nobody.
  bool NoName(int last, int first) const { return Blank(Text(1, last)) && Blank(Text(1, first)); }

 private:
  static bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

  static std::int64_t ReadWhole(std::string_view f, bool& overflow) {
    std::size_t i = 0;
    while (i < f.size() && f[i] == ' ') ++i;
    bool negative = false;
    if (i < f.size() && (f[i] == '-' || f[i] == '+')) negative = f[i++] == '-';
    int base = 10;
    if (i < f.size() && f[i] == '$') {
      base = 16;
      ++i;
    } else if (i + 1 < f.size() && f[i] == '0' && (f[i + 1] == 'x' || f[i + 1] == 'X')) {
      base = 16;
      i += 2;
    }
    constexpr std::int64_t kLimit = std::int64_t{1} << 40;  // past every field of a record
    std::int64_t v = 0;
    for (; i < f.size(); ++i) {
      const char c = f[i];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) break;
      v = v * base + d;
      if (v > kLimit) {
        overflow = true;
        return 0;
      }
    }
    return negative ? -v : v;
  }

  const std::vector<std::string>& lines_;
  bool bad_ = false;
};

// ---- What a run carries from file to file ------------------------------------------

// The competition read last: kept in CurAnm and CurLag while its team rows
// and entries are read, and written when it is complete.
struct Competition {
  bool active = false;      // a "*Tävling" record was taken
  bool dirty = false;       // changed since it was written
  bool isNew = true;        // not in the file when it was read
  std::int32_t recNr = 0;   // 0 until it is stored
  bool stored_known = false;
  AnmRec stored;            // as the file holds it: its entries are in the statistics
  std::array<bool, kEntrySlots + 1> claimed{};  // stored slots whose member an entry took
  int team_rows = 0;
  int entry_slots = 0;
  std::string name;         // Arr, Dag and tDatum
};

// A stored competition: its club, season and record number.
struct StoredCompetition {
  std::int32_t club = 0;
  std::int16_t season = 0;
  std::int32_t recNr = 0;
  friend bool operator==(const StoredCompetition&, const StoredCompetition&) = default;
};

struct Run {
  Competition competition;
  bool stop = false;  // a limit or a failed write ends the file
  // A write the system refused (a full disk): nothing more is written, and
  // the import is not done.
  bool write_failed = false;
  std::string failure;  // what could not be written, and why
  // The competitions the file's counts hold: each counts once, as added
  // when the file made it, else as modified.
  std::vector<StoredCompetition> counted;
};

Run& TheRun() {
  static Run* run = new Run();
  return *run;
}

void LimitReached(const std::string& text) {
  TheRun().stop = true;
  MsgTxtAnsi(kMsgInfoBox, text);
  Log(text);
}

// The engine's failure after a failed call of the file layers: whether the
// system refused a read or write of the files (a full disk, a failing or
// read-only one), and the text that says it.
struct Failure {
  bool by_system = false;
  std::string text;
};
Failure FailureNow() { return {!IsamOK && IsamDosError != 0, efiler::EngineFailureText()}; }

// A failure of the system stops the import there: the log and a box (unless
// the file layer showed one already) say what could not be written and why
// ("... (disken är full: "Medl01.DAT")"). The log has the two on lines of
// their own, so that the reason stays on its page. True then.
bool StoppedBy(const Failure& failure, const std::string& what, bool boxed = false) {
  if (!failure.by_system) return false;
  Run& run = TheRun();
  run.stop = true;
  run.write_failed = true;
  run.failure = what + " " + failure.text;
  Log(what);
  Log(failure.text);
  if (!boxed) MsgTxtAnsi(kMsgInfoBox, run.failure);
  return true;
}
bool StoppedByTheSystem(const std::string& what) { return StoppedBy(FailureNow(), what); }

// The entry statistics of the club for the entries of CurAnm (+1 or -1).
void CountEntries(int sign, AnmRec& record) {
  AnmRec kept = CurAnm;
  CurAnm = record;
  AnmFeeTotals(sign);
  record = CurAnm;
  CurAnm = kept;
}

// Writes the competition read last, when it changed: its totals from its
// entries and team rows, the club's statistics moved from what the file
// held to what it holds now. It counts once in the file's counts.
void StoreCompetition() {
  Competition& c = TheRun().competition;
  if (!c.active || !c.dirty) return;
  c.dirty = false;
  CountCompetitionTotals();
  bool ok = false;
  if (c.recNr == 0) {
    std::int32_t n = 0;
    AnmStore(true, n);
    ok = IsamOK && n > 0;
    if (ok) c.recNr = n;
  } else {
    AnmUpdate(c.recNr);
    ok = IsamOK;
  }
  if (!ok) {
    const Failure failure = FailureNow();  // before the totals' lookups
    AnmFeeTotals(-1);
    const std::string what = W("Tävlingen kunde inte sparas: ") + c.name;
    if (StoppedBy(failure, what)) return;
    Log(what + " " + failure.text);
    Refused(c.name);
    return;
  }
  if (c.stored_known) CountEntries(-1, c.stored);
  c.stored = CurAnm;
  c.stored_known = true;
  const StoredCompetition stored{InfoState[state::kRecNr], CurInfo.anmval, c.recNr};
  std::vector<StoredCompetition>& counted = TheRun().counted;
  if (std::find(counted.begin(), counted.end(), stored) == counted.end()) {
    counted.push_back(stored);
    ImportProgress(c.name, c.isNew ? 1 : 0, c.isNew ? 0 : 1);
  }
  // The statistics that count the competition now (and the season it is
  // in) reach the club register right after it; a club record the system
  // refuses (its box tells it) stops the import there.
  if (!StoreClubRecord())
    StoppedBy(FailureNow(), W("Kan ej spara föreningen \"") + CurInfo.Klubb.str() + "\"", /*boxed=*/true);
}

// The competition is left: written, and no row or entry goes to it any more.
// False when its write stopped the import.
bool EndCompetition() {
  StoreCompetition();
  TheRun().competition = Competition();
  return !TheRun().write_failed;
}

// ---- The parsers ------------------------------------------------------------------

using Record = std::vector<std::string>;

std::string MemberNotStored(const std::string& first, const std::string& last) {
  return W("Medlemmen kunde inte sparas: ") + first + " " + last;
}

// A club record with its defaults (those of ClearInfoRec), the buffers left
// as they are.
InfoRec DefaultClub() {
  const InfoRec kept = CurInfo;
  const std::int32_t club = InfoState[state::kRecNr];
  ClearInfoRec();
  InfoRec fresh = CurInfo;
  CurInfo = kept;
  InfoState[state::kRecNr] = club;
  return fresh;
}

void ImportBas(const Record& rec) {
  if (!EndCompetition()) return;
  if (RegisterUsed >= kMaxClubs) {
    LimitReached(W("Max antal klubbregister uppnått kan ej addera!"));
    return;
  }
  Fields f(rec);
  InfoRec club = DefaultClub();
  club.Klubb = f.Text(1, 1);
  club.EgetBG = f.Text(1, 2);
  club.EgetPG = f.Text(1, 3);
  club.postgiromode = GiroKindOfCode(f.Text(1, 4));
  for (int i = 1; i <= kCategories; ++i) {
    if (!f.Empty(1, 3 + 2 * i)) club.Category[i].Name = UpStr(f.Text(1, 3 + 2 * i));
    if (!f.Empty(1, 4 + 2 * i)) club.Category[i].medlavg = f.Amount(1, 4 + 2 * i);
  }
  if (!f.Empty(1, 15)) club.avge = f.Amount(1, 15);
  if (!f.Empty(1, 16)) club.avgu = f.Amount(1, 16);
  if (!f.Empty(1, 17)) club.avgo = f.Amount(1, 17);
  if (!f.Empty(1, 18)) club.licens = f.Reads(1, 18) == 1;  // anything but 1 is no licence
  TAdress* blocks[] = {&club.adress, &club.adressS, &club.adressR, &club.adressK};
  for (int b = 0; b < 4; ++b)
    for (int i = 1; i <= 4; ++i) (*blocks[b])[i] = f.Text(2 + b, i);
  for (int i = 1; i <= 9; ++i) {
    const std::string text = f.Text(5 + i, 1);
    club.girotext[i] = text == "." ? std::string() : text;  // "." stands for an empty line
  }
  if (f.bad()) {
    Refused(rec[0]);
    return;
  }
  const std::int32_t previous = InfoState[state::kRecNr];
  if (MedlOpen) {
    // The club that was current is written back (a failure has its box
    // "Kan ej spara föreningen ..."); when the system refused it, the import
    // stops there, the club staying unsaved and current.
    const std::string current = W("Kan ej spara föreningen \"") + CurInfo.Klubb.str() + "\"";
    CloseMemberFile();
    if (StoppedBy(FailureNow(), current, /*boxed=*/true)) {
      if (previous > 0) ClubOpen(previous);
      return;
    }
  }
  CurInfo = club;
  InfoState[state::kRecNr] = 0;
  // What an earlier club of the new club's number left is kept: on the
  // user's no (or a member file that will not open) the import ends here.
  const std::string before = MsgBuf.str();
  if (!ClearWayForNewClub()) {
    TheRun().stop = true;
    Refused(club.Klubb.str());
    if (!MsgBuf.empty()) Log(MsgBuf.view());
    const std::string told = MsgBuf.str();
    if (previous > 0) ClubOpen(previous);
    MsgBuf.assign(told);
    return;
  }
  if (MsgBuf.str() != before) Log(MsgBuf.view());  // where the old files went
  std::int32_t n = 0;
  ClubStore(true, n);
  if (!IsamOK || n <= 0) {
    if (StoppedByTheSystem(W("Kan ej spara föreningen \"") + club.Klubb.str() + "\"")) {
      if (previous > 0) ClubOpen(previous);
      return;
    }
    Refused(club.Klubb.str());
    if (!MsgBuf.empty()) Log(MsgBuf.view());
    if (previous > 0) ClubOpen(previous);
    return;
  }
  ImportProgress(CurInfo.Klubb.view(), 1, 0);
  CreateMemberFile();
  const std::string no_member_file = W("Medlemsfilen kunde inte skapas:");
  if (!MedlOpen && !StoppedByTheSystem(no_member_file)) Log(no_member_file + " " + efiler::EngineFailureText());
}

void ImportPersoner(const Record& rec) {
  if (MedlCount() >= kMaxMembers) {
    TheRun().stop = true;
    const std::string text = "Max antal [" + IntStr(kMaxMembers + 1, 4) + W("] namn uppnått kan ej addera!");
    MsgTxtAnsi(kMsgStatusLine, text);
    Log(text);
    return;
  }
  Fields f(rec);
  const auto brick_si = f.WholeOf<std::int32_t>(1, 13);
  const auto brick_em = f.WholeOf<std::int32_t>(1, 14);
  const auto ranking = f.WholeOf<std::int32_t>(1, 16);
  const double points = std::nearbyint(f.Amount(1, 18) * 100);
  if (f.bad() || f.NoName(2, 3) || std::fabs(points) > std::numeric_limits<std::int32_t>::max()) {
    Refused(rec[0]);
    return;
  }
  ClearMedlRec();
  const std::string lnr = f.Text(1, 1);
  CurMedl.Lnr = lnr.empty() ? std::string("9999") : lnr;
  CurMedl.lastname = ProperStr(f.Text(1, 2));
  CurMedl.firstname = ProperStr(f.Text(1, 3));
  CurMedl.adress = ProperStr(f.Text(1, 4));
  CurMedl.postnr = f.Text(1, 5);
  CurMedl.ort = ProperStr(f.Text(1, 6));
  CurMedl.persnr = f.Text(1, 8);
  CurMedl.Utdkod = f.Text(1, 9);
  CurMedl.avgkod = f.Text(1, 10);
  CurMedl.tfn = f.Text(1, 11);
  CurMedl.funkt = f.Text(1, 12);
  CurMedl.bricknummersi = brick_si;
  CurMedl.bricknummerem = brick_em;
  CurMedl.aktiv = f.Text(1, 15);
  CurMedl.ranking = ranking;
  // A reader that stopped at 255 characters lost field 17: field 7 holds it too.
  const std::string mail = f.Text(1, 17);
  CurMedl.emailadr = mail.empty() ? f.Text(1, 7) : mail;
  CurMedl.rankingpoints = static_cast<std::int32_t>(points);
  std::int32_t n = 0;
  MedlStore(true, n);
  if (!IsamOK || n <= 0) {
    if (!StoppedByTheSystem(MemberNotStored(CurMedl.firstname.str(), CurMedl.lastname.str()))) Refused(rec[0]);
    return;
  }
  ImportProgress(CurMedl.SortOrdn.view(), 1, 0);
}

void ImportAnmVal(const Record& rec) {
  Fields f(rec);
  const std::int64_t season = f.Whole(1, 1, 1, kSeasons);
  if (f.bad()) {
    Refused(rec[0]);
    return;
  }
  if (!EndCompetition()) return;
  CloseCompetitionFiles();
  CurInfo.anmval = static_cast<std::int16_t>(season);
  OpenCompetitionFiles(true);
  const std::string no_season = W("Säsongen kunde inte öppnas: ") + rec[0];
  if (!SeasonOpen && !StoppedByTheSystem(no_season)) Log(no_season + " " + efiler::EngineFailureText());
}

void ImportTavling(const Record& rec) {
  if (!EndCompetition()) return;
  Fields f(rec);
  const Strng10 key = UpStr(f.Text(2, 2));
  std::int32_t recNr = 0;
  bool found = false;
  bool eof = false;
  AnmSeek(FindRtn, key.view(), recNr, found, eof);
  if (!found && RecordReadFailed()) {
    Refused(rec[0]);
    return;
  }
  if (!found && AnmCount() >= kMaxCompetitions) {
    LimitReached(W("Max antal tävlingsinbjudningar uppnått kan ej addera!"));
    return;
  }
  Competition c;
  c.isNew = !found;
  c.recNr = found ? recNr : 0;
  if (found) {
    c.stored = CurAnm;  // its entries are taken out of the statistics once it is rewritten
    c.stored_known = true;
    // The file's entries and team rows replace the stored ones.
    CurAnm.persAnm = persAnmArr();
    CurAnm.Sum = SumRec();
    CurLag.L = decltype(CurLag.L)();
  } else {
    ClearAnmRec();
  }
  AnmRec& a = CurAnm;
  a.tDatum = key;
  a.Tvl = f.Text(1, 1);
  a.Arr = f.Text(1, 2);
  a.arrurl = f.Text(1, 3);
  a.Dag = f.Text(2, 1);
  a.aDatum = f.Text(2, 3);
  a.iDatum = f.Text(2, 4);
  a.eDatum = f.Text(2, 5);
  a.avge = f.Amount(3, 1);
  a.avgu = f.Amount(3, 2);
  a.avgo = f.Amount(3, 3);
  a.efaktor = f.Text(3, 4);
  for (auto [n, flag] : {std::pair{5, &a.licens}, std::pair{6, &a.vakthund}}) {
    const std::string v = f.Text(3, n);
    if (v == "0" || v == "1") *flag = v == "1";
  }
  a.pgiro = f.Text(4, 1);
  a.bgiro = f.Text(4, 2);
  a.postgiromode = GiroKindOfCode(f.Text(4, 3));
  a.startlista = f.Amount(4, 4);
  for (int i = 1; i <= 3; ++i) a.logi[i] = f.Amount(4, 4 + i);
  for (int i = 1; i <= 4; ++i) a.adress[i] = f.Text(5, i);
  if (f.bad()) {
    Refused(rec[0]);
    return;
  }
  c.active = true;
  c.dirty = true;
  c.name = a.Arr.str() + " " + a.Dag.str() + " " + a.tDatum.str();
  TheRun().competition = c;
}

void ImportLaganm(const Record& rec) {
  Competition& c = TheRun().competition;
  Fields f(rec);
  laganmRec row;
  // A count of teams is never negative (the team grid keeps 0 or 1 a row);
  // the fee, place, starters and times may be, as the grid takes them.
  row.antal = static_cast<std::int16_t>(f.Whole(1, 1, 0, std::numeric_limits<std::int16_t>::max()));
  row.namn = f.Text(1, 2);
  row.avgift = f.Amount(1, 3);
  row.plats = f.WholeOf<std::int16_t>(1, 4);
  row.startande = f.WholeOf<std::int16_t>(1, 5);
  row.segrtid = f.WholeOf<std::int32_t>(1, 6);
  row.ltid = f.WholeOf<std::int32_t>(1, 7);
  if (!c.active || c.team_rows >= kTeamRows || f.bad()) {
    Refused(rec[0]);
    return;
  }
  CurLag.L[++c.team_rows] = row;
  LagTotals();
  c.dirty = true;
}

// The fee of a fee class (1 elite, 2 youth, 3 other) among three fees.
double FeeOf(std::uint8_t avgflag, double elite, double youth, double other) {
  switch (avgflag) {
    case fee::kElite: return elite;
    case fee::kYouth: return youth;
    case fee::kOther: return other;
    default: return 0;
  }
}

std::uint8_t MarkOf(const std::string& field) {
  const std::string code = UpStr(field.empty() ? std::string("  ") : field);
  for (std::size_t i = 0; i < MarkCodes.size(); ++i)
    if (UpStr(MarkCodes[i].view()) == code) return static_cast<std::uint8_t>(i);
  return 0;
}

// The record number of the member that a stored entry of these names had,
// each stored entry taken once: a rewritten competition keeps its entries'
// members also when another member has the same names. 0 when none.
std::int16_t StoredMemberOf(Competition& c, const std::string& first, const std::string& last) {
  if (!c.stored_known) return 0;
  const std::string up_first = UpStr(first), up_last = UpStr(last);
  for (int i = 1; i <= kEntrySlots; ++i) {
    const persanmRec& s = c.stored.persAnm[i];
    if (c.claimed[i] || s.prec <= 0 || UpStr(s.firstname.view()) != up_first || UpStr(s.lastname.view()) != up_last)
      continue;
    c.claimed[i] = true;
    return s.prec;
  }
  return 0;
}

// The member of an entry's names into CurMedl, added when no member has
// them; its record number, or 0 when it could not be added.
std::int32_t EntryPerson(Competition& c, const std::string& first, const std::string& last,
                         const std::string& klass) {
  persanmRec wanted;
  wanted.firstname = first;
  wanted.lastname = last;
  wanted.prec = StoredMemberOf(c, first, last);
  if (LookupEntryMember(wanted)) return MedlState[state::kRecNr];
  if (RecordReadFailed()) return 0;
  ClearMedlRec();
  CurMedl.firstname = first;
  CurMedl.lastname = last;
  CurMedl.aktiv = klass;
  std::int32_t n = 0;
  MedlStore(true, n);
  if (!IsamOK || n <= 0) return 0;
  ImportProgress(CurMedl.SortOrdn.view(), 1, 0);  // a record stored, as a member line's
  return n;
}

void ImportMedlanm(const Record& rec) {
  Competition& c = TheRun().competition;
  Fields f(rec);
  persanmRec slot;
  slot.klass = f.Text(1, 3);
  // The fee class and the entry kind as the entry slot keeps them.
  slot.avgflag = static_cast<std::uint8_t>(f.Whole(1, 4, fee::kNone, fee::kOther));
  slot.eavgflag = static_cast<std::uint8_t>(f.Whole(1, 5, fee::kOrdinary, fee::kLate));
  for (int i = 1; i <= 3; ++i) slot.logi[i] = f.WholeOf<std::uint8_t>(1, 5 + i) != 0;
  slot.plats = f.WholeOf<std::int16_t>(1, 9);
  slot.startande = f.WholeOf<std::int16_t>(1, 10);
  slot.segrtid = f.WholeOf<std::int32_t>(1, 11);
  slot.ltid = f.WholeOf<std::int32_t>(1, 12);
  slot.stid = f.WholeOf<std::int32_t>(1, 13);
  slot.mark = MarkOf(f.Text(1, 14));
  slot.bansize = f.WholeOf<std::uint32_t>(1, 15);
  KmTime(slot.ltid, slot.bansize, slot.kmtid);  // the file has none: worked out as the entry grid does
  slot.avgift = f.Amount(1, 16);
  slot.eavgift = f.Amount(1, 17);
  if (!c.active || c.entry_slots >= kEntrySlots || f.bad() || f.NoName(2, 1)) {
    Refused(rec[0]);
    return;
  }
  const std::int32_t member = EntryPerson(c, f.Text(1, 1), f.Text(1, 2), slot.klass.str());
  if (member <= 0) {
    if (!StoppedByTheSystem(MemberNotStored(f.Text(1, 1), f.Text(1, 2)))) Refused(rec[0]);
    return;
  }
  slot.prec = static_cast<std::int16_t>(member);
  slot.firstname = CurMedl.firstname;
  slot.lastname = CurMedl.lastname;
  const AnmRec& a = CurAnm;
  if (slot.avgift == 0) slot.avgift = FeeOf(slot.avgflag, a.avge, a.avgu, a.avgo);
  if (slot.eavgift == 0 && slot.eavgflag == fee::kLate) slot.eavgift = FeeOf(slot.avgflag, a.avgee, a.avgeu, a.avgeo);
  CurAnm.persAnm[++c.entry_slots] = slot;
  c.dirty = true;
}

void Parse(int section, const Record& rec) {
  switch (section) {
    case kBas: ImportBas(rec); break;
    case kPersoner: ImportPersoner(rec); break;
    case kTavling: ImportTavling(rec); break;
    case kLaganm: ImportLaganm(rec); break;
    case kMedlanm: ImportMedlanm(rec); break;
    case kAnmVal: ImportAnmVal(rec); break;
    default: break;
  }
}

// ---- One file ---------------------------------------------------------------------

// The section of a tag line: the first tag of the table that it holds
// anywhere, in upper case; -1 when none.
int SectionOfTag(const std::string& line) {
  const std::string up = UpStr(line);
  for (int s = 0; s < kSections; ++s)
    if (up.find(UpStr(Tag(s))) != std::string::npos) return s;
  return -1;
}

// A recognised tag: the section, or -2 when the open files refuse it.
int SectionStart(int section) {
  std::string refusal;
  if (!RegisterOpen) {
    MsgNr(kMsgNoDataBase);
    refusal = MsgBuf.str();
  } else if (section != kBas && !MedlOpen) {
    refusal = W("Förening ej vald: ") + Tag(section) + W(" importeras ej!");
  } else if ((section == kTavling || section == kLaganm || section == kMedlanm) && !SeasonOpen) {
    refusal = W("Säsong ej vald: ") + Tag(section) + W(" importeras ej!");
  }
  if (refusal.empty()) return section;
  Pip();
  MsgTxtAnsi(kMsgStatusLine, refusal);
  Log(refusal);
  return -2;
}

// Reads the open file record by record. True when the user cancelled.
bool ReadSections() {
  Run& run = TheRun();
  run.stop = false;
  // The competition read last, when it goes on here, was in the file before.
  run.counted.clear();
  if (run.competition.recNr != 0) run.competition.isNew = false;
  Record buffer(kRecordLines);
  std::string line;
  int section = kBas;
  bool accepted = false;
  bool aborted = false;
  while (!IxportEof() && !aborted && !run.stop) {
    int record_section = section;
    int count = 0;
    while (!IxportEof() && count <= kSectionTable[section].extra && section == record_section && !run.stop) {
      if (!IxportReadLongLine(line, kLineMax)) break;
      if (line.empty()) continue;
      if (line[0] == '*') {
        const int tag = SectionOfTag(line);
        if (tag < 0) {
          const std::string text = W("Okänd identifierare! Rad:") + IntStr(IxportLineCount(), 5);
          MsgTxtAnsi(kMsgInfoBox, text);
          Log(text);
          return false;
        }
        Log("importerar \"" + Tag(tag) + "\"");
        section = SectionStart(tag);
        if (section < 0) return false;
        accepted = true;
        // A new tag starts a new record: a record cut short by it is dropped.
        record_section = section;
        count = 0;
        continue;
      }
      if (line[0] == ';') {
        Log(line);
        MsgTxtAnsi(kMsgStatusLine, line.substr(0, 160));
        continue;
      }
      // The blank that the writer puts before a leading "*" or ";" goes again.
      if (line.size() >= 2 && line[0] == ' ' && (line[1] == '*' || line[1] == ';')) line.erase(0, 1);
      buffer[static_cast<std::size_t>(count++)] = line;
    }
    if (section == record_section && count > kSectionTable[section].extra && accepted) {
      buffer.resize(static_cast<std::size_t>(count));
      Parse(section, buffer);
      buffer.resize(kRecordLines);
    }
    aborted = CounterAborted();
  }
  return aborted;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  return path + std::string(name);
}

}  // namespace

void CountCompetitionTotals() {
  LagTotals();
  CurAnm.Sum = SumRec{};
  AnmFeeTotals(+1);
  const laganmRec& teams = CurLag.L[0];
  if (teams.antal > 0) {
    CurAnm.Sum.ord = CurAnm.Sum.all = teams.avgift;
    CurAnm.Sum.nord = teams.antal;
  }
}

void ResetImportRun() { TheRun() = Run(); }

bool ImportFile(WindowHandle owner, std::string_view name, std::string_view folder, int index, int count) {
  if (index == 1) {
    LstOpen("importlogg");
    Log("LOGGLISTA IMPORT");
    Log("");
  }
  Run& run = TheRun();
  run.write_failed = false;
  bool aborted = false;
  if (!EnoughMem(kLineBufferBytes)) {
    MsgTxtAnsi(kMsgStatusLine, W("Minnet på heapen räcker inte för variabeldeklaration."));
    Log(MsgBuf.view());
  } else {
    const std::string path = JoinPath(folder, name);
    if (IxportOpenRead(owner, ';', path, 4)) {
      Log("============================");
      Log("importerar \"" + path + "\"");
      Log("");
      aborted = ReadSections();
      if (aborted) {
        Log("");
        Log("<< avbrutet >>");
        Log("");
      }
    }
    if (!run.write_failed) StoreCompetition();
    if (run.write_failed) {
      // Nothing more is written: what the failed write was part of goes.
      run.competition = Competition();
      Log("");
      Log("<< avbrutet >>");
      Log("");
    }
    std::int32_t added = 0, modified = 0, lines = 0;
    if (!IxportClose(added, modified, lines)) Log(MsgBuf.view());
    Log("Adderade: " + IntStr(added, 3) + " Modifierade: " + IntStr(modified, 3) + " Rader: " + IntStr(lines, 3));
    Log("");
  }
  if (run.write_failed) {
    // The import is not done: the log ends without saying so, the status
    // line keeps the reason, and no further file is imported.
    LstClose();
    MsgTxtAnsi(kMsgStatusLine, run.failure);
    return false;
  }
  if (index >= count || aborted) {
    Log("IMPORT KLAR!");
    LstClose();
  }
  return !aborted;
}

void ImportFiles(WindowHandle owner) {
  ResetImportRun();
  ChooseImportFiles(owner, "Import", "01*", W("01*Bas02*Personer05*Tävling06*Laganm07*Medlanm04*AnmVal"),
                    "import/export|*.exp;*.txt;*.ixp;*.imp;*.vpx;*.txx;*.exx;*.mdl;*.lot", Konfig.IxportDir,
                    [](const ImportFileCall& f) { return ImportFile(f.owner, f.name, f.folder, f.index, f.count); });
  ResetImportRun();
}

}  // namespace medl
