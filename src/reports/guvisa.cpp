/*
 * Builds the screen lists in result grid windows. Each command picks members or competitions,
 * opens the window with OpenList, writes a heading row and walks the pick with ForEachPicked,
 * which reads each picked record into CurMedl or CurAnm before the row code runs, so every row
 * function works on those shared buffers. Row code only appends cells with GridPut and ends rows
 * with GridLine, so the cells of a row must follow its heading. The competition and result
 * exchange lists run their row code twice, once counting and once filling, so a competition can be
 * left out or laid out before anything is written.
 */
#include "reports/guvisa.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "forms/grid/egridform.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gumisc.h"
#include "model/gurecords.h"
#include "reports/gulistanm.h"
#include "reports/gulistframe.h"
#include "reports/guprinta.h"
#include "reports/gureport.h"

namespace medl {
namespace {

// The format code passed to TimeStr for the runner's, the winner's and the behind times in the
// entries report.
constexpr int kRaceTimeWithSeconds = 9;
// The place value that counts an entry as not started in the member sums.
constexpr int kNotStarted = -3;
constexpr int kEntriesPerRow = 6;   // entries of a competition in one row of the entries list
constexpr int kNamesPerRow = 6;     // members under a badge in one row
constexpr int kResultIndent = 4;    // the empty cells in front of a further result exchange line
// Lines of the progress windows of the entries report and the badge list.
constexpr int kProgressLines = 5;

// ---- Shared pieces ------------------------------------------------------------------

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Opens the list's window: "<program>: <title>: <club> <date>".
void OpenList(WindowHandle owner, std::string_view title) {
  GridOpen(owner, AppName + ": " + std::string(title) + ": " + CurInfo.Klubb.str() + " " + TodayText());
}

// Puts the texts into the row, then ends it.
void PutRow(std::initializer_list<std::string> cells) {
  for (const std::string& cell : cells) GridPut(cell);
  GridLine("");
}


// The member pick of a screen list with its options; several may be picked.
std::unique_ptr<TEPick> PickedMembers(WindowHandle owner, MedlPickOptions options) {
  // Forced on whatever the caller passed, so every member list allows several members to be
  // picked.
  options.multi = true;
  // Picked turns a missing, cancelled or empty pick into nullptr, which each caller takes as show
  // nothing.
  return Picked(PickMembers(owner, MemberPickTitle(), options));
}

// Calls visit(rec) with every picked record read into its buffer.
template <class Visit>
void ForEachPicked(TEPick& pick, Visit&& visit) {
  // GetPickData(i) reads the i-th picked record into its buffer and returns its record number: a
  // negative number ends the walk, 0 is skipped without calling visit, and a false from visit
  // stops the walk at once, which is how a cancel ends the entries report.
  for (int i = 0;; ++i) {
    const std::int32_t rec = pick.GetPickData(i);
    if (rec < 0) return;
    if (rec == 0) continue;
    if (!visit(rec)) return;
  }
}

// A positive count in team row 0 makes the competition a team competition: the lists then show
// CurLag's team rows instead of CurAnm's entry slots.
bool TeamCompetition() { return CurLag.L[0].antal > 0; }

// "Tävling: " style progress: the running number and the season's count.
std::string OfCount(int n, int total, int width) {
  return IntStr(n, width) + " [" + IntStr(total, width) + "]";
}

// ---- Member list ------------------------------------------------------------------

std::string ChipText(std::int32_t number) { return number != 0 ? IntStr(number, 6) : " "; }

// The cells follow the heading row of ShowMedlLista; chip numbers, ranking and points of 0 show as
// a blank cell so the columns stay aligned.
void MedlListaRad() {
  const MedlRec& m = CurMedl;
  GridPut(m.Lnr.str());
  GridPut(m.lastname.str());
  GridPut(m.firstname.str());
  GridPut(m.adress.str());
  GridPut(m.postnr.str());
  GridPut(m.ort.str());
  GridPut(m.tfn.str());
  GridPut(m.emailadr.str());
  GridPut(m.persnr.str());
  GridPut(m.Utdkod.str());
  GridPut(m.avgkod.str());
  GridPut(m.funkt.str());
  GridPut(ChipText(m.bricknummersi));
  GridPut(ChipText(m.bricknummerem));
  GridPut(m.aktiv.str());
  GridPut(m.ranking != 0 ? "(" + IntStr(m.ranking, 5) + ")" : " ");
  GridPut(m.rankingpoints != 0 ? IntStrZero(m.rankingpoints, 5) : " ");
  GridLine("");
}

// ---- Entries of a member ---------------------------------------------------------------

// What one entry row adds to its member's sums.
struct EntryFigures {
  double extras = 0;
  bool late = false;
  bool notStarted = false;
};

// One entry of the member in CurMedl in the competition.
EntryFigures ShowMedlAnmRad(const AnmRec& competition, const persanmRec& slot, double fee) {
  GridPut(competition.tDatum.str());
  GridPut(competition.Tvl.str());
  GridPut(competition.Arr.str());
  GridPut(slot.klass.str());
  // A status code has no result to show: the four empty cells keep the fee and the extras under
  // their headings.
  if (IsStatusCode(slot.plats)) {
    GridPut(StatusWord(slot.plats, ListMedium::kScreen));
    for (int i = 0; i < 4; ++i) GridPut("");  // time, course, minutes per km, points
  } else {
    // Place and starters, e.g. "3 [24] ", then the runner's time with the badge code, the winner's
    // time in brackets and the gap in parentheses.
    GridPut(IntStr(slot.plats, 0) + " [" + IntStr(slot.startande, 0) + "] ");
    GridPut(TimeStr(kRaceTimeWithSeconds, slot.ltid) + " " + MarkCode(slot.mark).str() + " [" +
            TimeStr(kRaceTimeWithSeconds, slot.segrtid) + "](" +
            TimeStr(kRaceTimeWithSeconds, slot.ltid - slot.segrtid) + ")");
    // The course cells stay empty with no course length stored; minutes per km also need a
    // positive time, and points need only a positive time.
    GridPut(slot.bansize != 0 ? CourseText(slot.bansize) : "");
    GridPut(slot.bansize != 0 && slot.ltid > 0 ? MinutesPerKmText(slot.ltid, slot.bansize) : "");
    GridPut(slot.ltid > 0 ? PointsText(slot.segrtid, slot.ltid) : "");
  }
  EntryFigures figures;
  figures.late = slot.eavgflag != 0;
  // Worked out apart from the status word above, so the not-started code feeds the sums whichever
  // cells were shown.
  figures.notStarted = slot.plats == kNotStarted;
  GridPut(RealStr2(fee, 7));
  GridPut(figures.late ? "X " : "  ");
  // Only the marked extras 1 to 3 show the competition's price and add it to the sums; an unmarked
  // one keeps an empty cell.
  for (int i = 1; i <= 3; ++i) {
    if (slot.logi[i]) {
      GridPut(RealStr2(competition.logi[i], 6));
      figures.extras += competition.logi[i];
    } else {
      GridPut("");
    }
  }
  GridLine("");
  return figures;
}

// The totals of one member's entries, fresh for each member; the not-started figures are a part of
// the totals, not kept apart from them.
struct MemberSums {
  int entries = 0;
  double fees = 0;
  double extras = 0;
  int notStarted = 0;
  double notStartedFees = 0;
  double notStartedExtras = 0;
};

// The lines under a member's entries: the counts and sums, the name, and a
// heading row that separates the members.
void ShowMemberSums(const MemberSums& s) {
  // Each sum row starts with two empty cells and a label, so its count and sums fall in the cells
  // that follow.
  GridLine("");
  PutRow({"", "", W("tävlingsanm:"), IntStr(s.entries, 3), RealStr2(s.fees, 7), RealStr2(s.extras, 7)});
  PutRow({"", "", "\"ej start\":", IntStr(s.notStarted, 3), RealStr2(s.notStartedFees, 7),
          RealStr2(s.notStartedExtras, 7)});
  PutRow({"", CurMedl.firstname.str(), CurMedl.lastname.str(), CurMedl.aktiv.str()});
  GridMarkHead();
  GridLine("");
}

// ---- Competitions -------------------------------------------------------------------------

// Places the entries of CurAnm in rows from the second column, `perRow` to
// a row, and counts the rows; only counts unless it fills.
class EntryRows {
 public:
  // When filling, the first row starts with an empty cell so entries begin in the second column; a
  // counting pass writes nothing to the grid.
  EntryRows(int perRow, bool fill) : perRow_(perRow), fill_(fill) {
    if (fill_) GridPut("");
  }

  // One entry, and for a result list its result, which fills the row.
  void Add(const std::string& cell, const std::string* result) {
    // A full row is ended before the next entry, and when filling the new row again gets an empty
    // leading cell. Example: seven entries at six to a row give one full row, and the seventh
    // opens row two.
    if (inRow_ == perRow_) {
      if (fill_) {
        GridLine("");
        GridPut("");
      }
      ++lines_;
      inRow_ = 0;
    }
    if (fill_) GridPut(cell);
    ++inRow_;
    if (result) {
      if (fill_) GridPut(*result);
      // A result takes the rest of the row: marking the row full makes the next entry start a new
      // one, so result lists hold one entry per row.
      inRow_ = perRow_;
    }
  }

  // The rows taken.
  int Finish() {
    // A partly filled row counts as a row: seven entries at six to a row give 2; no entry at all
    // gives 0.
    if (fill_) GridLine("");
    if (inRow_ > 0) ++lines_;
    return lines_;
  }

 private:
  int perRow_;
  bool fill_;
  int inRow_ = 0;
  int lines_ = 0;
};

// The entries (team rows of a team competition) of CurAnm: counts them
// into n when n is 0, else fills them.
void ShowTvlAnmLista(int rowKind, int& n) {
  // The caller's n also sets the mode: 0 asks for a count only, anything else fills, and either
  // way n receives the number of rows taken.
  const bool fill = n != 0;
  const bool results = rowKind == tvlkind::kResults;
  EntryRows rows(results ? 1 : kEntriesPerRow, fill);
  std::string result;
  if (TeamCompetition()) {
    for (int r = 1; r <= kTeamRows; ++r) {
      const laganmRec& row = CurLag.L[r];
      if (row.antal <= 0) continue;
      // The result text is only built while filling; counting still passes the pointer so each
      // result takes a whole row in the count too.
      if (fill && results) result = TeamResultText(row, ListMedium::kScreen);
      rows.Add(row.namn.str(), results ? &result : nullptr);
    }
  } else {
    for (int i = 1; i <= kEntrySlots; ++i) {
      const persanmRec& slot = CurAnm.persAnm[i];
      if (slot.prec < 1) continue;
      std::string cell;
      if (fill) {
        // Only the filling pass looks up the entry's member and builds its texts; counting passes
        // an empty cell.
        LookupEntryMember(slot);
        cell = EntryText(slot);
        if (results) result = EntryResultText(slot, ListMedium::kScreen);
      }
      rows.Add(cell, results ? &result : nullptr);
    }
  }
  n = rows.Finish();
}

void ShowTvlListaRad(int rowKind) {
  const bool withEntries = rowKind == tvlkind::kEntries || rowKind == tvlkind::kResults;
  int n = 0;
  // The first pass only counts the entry rows into n; in a results list a competition with none is
  // left out entirely.
  if (withEntries) ShowTvlAnmLista(rowKind, n);
  if (rowKind == tvlkind::kResults && n == 0) return;
  const AnmRec& a = CurAnm;
  GridPut(a.tDatum.str());
  GridPut(a.Tvl.str());
  GridPut(a.Arr.str());
  if (rowKind != tvlkind::kResults) {
    GridPut(a.Dag.str() + " " + a.tDatum.str());
    GridPut(a.iDatum.str());
    GridPut(a.aDatum.str());
    GridPut(a.eDatum.str());
    // An X in a last cell when vakthund is set; otherwise the row ends one cell shorter.
    if (a.vakthund) GridPut("X");
  }
  GridLine("");
  // n now holds the count, so a nonzero n makes this second call fill the entries under the
  // competition row; with 0 it only counts again and writes nothing.
  if (withEntries) ShowTvlAnmLista(rowKind, n);
}

std::string TvlListaTitle(int kind) {
  switch (kind) {
    case tvlkind::kEntries: return W("aktuella tävlingsinbjudningar och anmälningar");
    case tvlkind::kResults: return W("tävlingsresultat");
    default: return W("aktuella tävlingsinbjudningar");
  }
}

// Marks 1 to 3 give a one-letter code padded to four characters, any other mark four blanks, so
// the place cells keep one width.
std::string BadgeOfPlace(std::uint8_t mark) {
  switch (mark) {
    case 1: return " B  ";
    case 2: return " S  ";
    case 3: return " G  ";
    default: return "    ";
  }
}

// The placed entries (team rows) of CurAnm: counts them, and with show
// also fills them, one to a row, each further row indented under
// "resultat" while fewer than limit are shown.
int ShowResultatBorsRad(bool show, int limit) {
  // Each placed entry is counted before show is checked, so a counting pass returns the same count
  // as the filling one. After each shown line whose number is below limit, kResultIndent empty
  // cells start the next row under the result column. Example: three placed entries with limit 3
  // give three lines, the first two followed by four empty cells.
  int count = 0;
  auto line = [&](std::initializer_list<std::string> cells) {
    ++count;
    if (!show) return;
    PutRow(cells);
    if (count < limit)
      for (int i = 0; i < kResultIndent; ++i) GridPut("");
  };
  if (TeamCompetition()) {
    for (int r = 1; r <= kTeamRows; ++r) {
      const laganmRec& row = CurLag.L[r];
      // A team row is listed only with a positive count and a positive place.
      if (row.antal > 0 && row.plats > 0) line({row.namn.str(), "", IntStr(row.plats, 0)});
    }
  } else {
    for (int i = 1; i <= kEntrySlots; ++i) {
      const persanmRec& slot = CurAnm.persAnm[i];
      // Empty slots and entries without a place above 0, status codes included, are left out.
      if (slot.prec < 1 || slot.plats < 1) continue;
      LookupEntryMember(slot);
      line({slot.klass.str(), MemberName(), IntStr(slot.plats, 3) + BadgeOfPlace(slot.mark)});
    }
  }
  return count;
}

}  // namespace

std::unique_ptr<TEPick> Picked(std::unique_ptr<TEPick> pick) {
  if (!pick || !pick->OkExec()) return nullptr;
  return pick;
}

std::unique_ptr<TEPick> PickedFromToday(std::unique_ptr<TEPick> pick) {
  if (pick && pick->OkExec()) return pick;
  // Only a pick that had no competition to offer reports it; a cancelled pick that offered some
  // stays silent.
  if (pick && pick->nitems <= 0) MsgTxtAnsi(kMsgStatusLine, W("inga tävlingar att välja"));
  return nullptr;
}

std::unique_ptr<TEPick> PickedForList(WindowHandle owner, int kind) {
  const bool results = kind == tvlkind::kResults;
  // Results pick competitions with entries with no date limit and skod 4; the other kinds pick by
  // date with skod 1 and go through PickedFromToday for its status text.
  const AnmPickOptions options{.multi = true, .datum = !results, .xonly = results, .skod = results ? 4 : 1};
  std::unique_ptr<TEPick> picked = PickCompetitions(owner, CompetitionPickTitle(), options);
  return results ? Picked(std::move(picked)) : PickedFromToday(std::move(picked));
}

void ShowMedlLista(WindowHandle owner) {
  const std::unique_ptr<TEPick> picked =
      PickedMembers(owner, {.sorter = true, .sforce = true, .filter = true, .fforce = true});
  if (!picked) return;
  OpenList(owner, "medlemsrapport");
  // One heading per cell of MedlListaRad, in the same order.
  for (const char* h : {"Lnr", "Efternamn", "Förnamn", "Adress", "Postnr", "Adrort", "Telefon", "Email", "Persnr",
                        "Ut", "Av", "Funkt", "BrickSI", "BrickEM", "Klass", "Ranking", "Poäng"})
    GridPut(W(h));
  GridLine("");
  ForEachPicked(*picked, [](std::int32_t) {
    MedlListaRad();
    return true;
  });
  GridShow();
}

void ShowKlassKontroll(WindowHandle owner) {
  // The status text is shown, but the command still goes on to the pick.
  if (MedlCount() == 0) MsgTxtAnsi(kMsgStatusLine, "Inga aktiva medlemmar inmatade!");
  // Held to the end of the command, so the stored member filter stays parked through the pick and
  // the walk.
  const ParkedMemberFilter parked(0, true);
  const std::unique_ptr<TEPick> picked = PickedMembers(owner, {.sorter = true, .filter = true});
  if (!picked) return;
  // Read once so every member is checked against the same year.
  const std::int32_t year = ThisYear();
  OpenList(owner, "klasskontroll");
  PutRow({"nr", "namn", "klass", "personnummer", "kommentar"});
  int rows = 0;
  ForEachPicked(*picked, [&](std::int32_t) {
    ClassAgeMessage comment;
    CheckMemberClass(year, CurMedl.persnr.view(), CurMedl.aktiv, comment);
    // A member whose class fits gives no comment and no row; only rows written are counted, shown
    // against the number picked.
    if (comment.empty()) return true;
    PutRow({CurMedl.Lnr.str(), MemberName(), CurMedl.aktiv.str(), CurMedl.persnr.str(), Quoted(comment.view())});
    ++rows;
    return true;
  });
  GridStatus("Antal: " + IntStr(rows, 3) + " [" + IntStr(picked->Antal(), 3) + "]");
  GridShow();
}

void ShowMedlAnmRapport(WindowHandle owner) {
  if (AnmCount() == 0 || MedlCount() == 0) {
    MsgTxtAnsi(kMsgStatusLine, W("Inga tävlingsinbjudningar/medlemmar inmatade!"));
    return;
  }
  const ParkedMemberFilter parked(0, true);
  const std::unique_ptr<TEPick> picked = PickedMembers(owner, {.sorter = true, .sforce = true, .filter = true});
  if (!picked) return;
  OpenList(owner, W("anmälningar"));
  OpenCounterCancel(owner, kProgressLines, W("Medlemmars anmälningar"));
  for (const char* h : {"datum", "tävling", "arrangör", "klass", "plac [av]", "tid märke [segr](efter)",
                        "banlängd", "kmtid", "poäng", "avgift", "eftanm", "logi1", "logi2", "logi3"})
    GridPut(W(h));
  GridLine("");
  SeasonEntries season;
  // Read before Collect so its progress line shows each competition against the season's count.
  const int competitions = AnmCount();
  season.Collect([&](int n) {
    CounterText(3, W("Tävling: ") + OfCount(n, competitions, 3) + " " + Quoted(CurAnm.Arr.str()));
  });
  const int total = picked->Antal();
  int position = 0;
  // Starts at the largest size_t, which no kept index matches, so the first entry without its own
  // fee always copies its competition into CurAnm.
  std::size_t inCurAnm = static_cast<std::size_t>(-1);  // the kept competition in CurAnm
  ForEachPicked(*picked, [&](std::int32_t member) {
    // Checked before each member, after each entry and after each member's sums; a false return
    // ends ForEachPicked, and the rows made so far stay in the grid.
    if (CounterAborted()) return false;
    CounterText(2, OfCount(++position, total, 3) + " " + Quoted(MemberName()));
    MemberSums sums;
    for (const SeasonEntries::Place& place : season.Of(member)) {
      const AnmRec& competition = season.Competition(place);
      const persanmRec& slot = competition.persAnm[place.slot];
      // The class fee reads the competition's fees from CurAnm: the kept
      // record (46 KB) is copied there only for an entry without its own fee.
      if (slot.avgift + slot.eavgift == 0 && place.kept != inCurAnm) {
        CurAnm = competition;
        inCurAnm = place.kept;
      }
      const double fee = MemberEntryFee(slot);
      const EntryFigures f = ShowMedlAnmRad(competition, slot, fee);
      ++sums.entries;
      sums.fees += fee;
      sums.extras += f.extras;
      if (f.notStarted) {
        ++sums.notStarted;
        sums.notStartedFees += fee;
        sums.notStartedExtras += f.extras;
      }
      if (CounterAborted()) return false;
    }
    ShowMemberSums(sums);
    return !CounterAborted();
  });
  CloseCounter();
  GridShow();
}

void ShowMarken(WindowHandle owner) {
  const ParkedMemberFilter parked(0, true);
  const std::unique_ptr<TEPick> picked = PickedMembers(owner, {.filter = true});
  if (!picked) return;
  // This progress window has no cancel: the whole season is always collected.
  OpenCounterNoCancel(owner, kProgressLines, W("erövrade märken"));
  CounterText(2, W("letar tävlingar"));
  BestBadges best;
  const int competitions = AnmCount();
  best.Collect([&](int n, int slot) {
    if (slot == 1) CounterText(3, W("Tävling ") + OfCount(n, competitions, 3));
    CounterText(4, W("Anmäld ") + OfCount(slot, kEntrySlots, 4));
  });
  CloseCounter();

  struct Member {
    int badge;
    std::string name;
  };
  std::vector<Member> members;
  // The picked members are read once, with their best badge, so each badge row below scans this
  // list without walking the pick again.
  ForEachPicked(*picked, [&](std::int32_t rec) {
    members.push_back({best.Of(rec), MemberName()});
    return true;
  });
  OpenList(owner, W("erövrade märken"));
  PutRow({W("märke"), "namn...."});
  // One row for each badge from 1 to kBadges, even when no member holds it; a member whose best
  // badge lies outside that range is in no row.
  for (int b = 1; b <= kBadges; ++b) {
    GridPut(BadgeName(b));
    int onRow = 0;
    for (const Member& m : members) {
      if (m.badge != b) continue;
      // After six names the row is ended and the next starts with an empty cell under the badge
      // column.
      if (onRow == kNamesPerRow) {
        GridLine("");
        GridPut("");
        onRow = 0;
      }
      GridPut(m.name);
      ++onRow;
    }
    GridLine("");
  }
  GridShow();
}

void ShowTvlLista(WindowHandle owner, int kind) {
  if (NoCompetitionsToList()) return;
  const std::unique_ptr<TEPick> picked = PickedForList(owner, kind);
  if (!picked) return;
  OpenList(owner, TvlListaTitle(kind));
  // An empty heading cell above the date cell of each competition row.
  GridPut("");
  GridPut(W("Tävling"));
  GridPut(W("Arrangör"));
  // Results lists leave out the four deadline headings, as ShowTvlListaRad leaves out their cells
  // for that kind.
  if (kind != tvlkind::kResults)
    for (const char* h : {"Tävl.datum", "Anm. datum lokalt", "Anm. till arr.", "EfterAnm. till arr."}) GridPut(W(h));
  GridLine("");
  const std::string today = TodayText();
  ForEachPicked(*picked, [&](std::int32_t) {
    int rowKind = kind;
    // Today's date text is compared as text with the competition's: one dated later than today is
    // shown with its entries, as in the entries list, instead of its results.
    if (kind == tvlkind::kResults)
      rowKind = today >= CompetitionDateText(CurAnm) ? tvlkind::kResults : tvlkind::kEntries;
    ShowTvlListaRad(rowKind);
    return true;
  });
  GridShow();
}

void ShowResultatBors(WindowHandle owner) {
  const std::unique_ptr<TEPick> picked = Picked(PickCompetitions(owner, CompetitionPickTitle(), kResultExchangePick));
  if (!picked) return;
  OpenList(owner, W("resultatbörs"));
  PutRow({"", W("tävling"), W("arrangör"), "", "resultat"});
  ForEachPicked(*picked, [](std::int32_t) {
    // A counting pass first: a competition without a placed entry gets no cells, only the empty
    // row below.
    const int count = ShowResultatBorsRad(false, 0);
    if (count > 0) {
      // Date, competition, organiser and an empty cell make as many cells as the kResultIndent
      // cells in front of each further line, so every result line starts in the same column.
      for (const std::string& cell : {CurAnm.tDatum.str(), CurAnm.Tvl.str(), CurAnm.Arr.str(), std::string()})
        GridPut(cell);
      // With the count as limit the last placed line gets no indent cells, and the GridLine below
      // ends an empty row.
      ShowResultatBorsRad(true, count);
    }
    GridLine("");
    return true;
  });
  GridShow();
}

}  // namespace medl
