/*
 * Prints the season's entry reports from the competition file and the picked members.
 * SeasonEntries::Collect walks the competitions once in key order and keeps each competition with
 * an entered member, along with that member's places in it. EntryReport then goes through the
 * picked members, prints or counts their entries, and sums fees, extras, late and not-started
 * entries. PrintMedlAnmRapport follows a run that was not cancelled with a statistics page.
 * PrintMarken finds each member's highest badge mark over all competitions through BestBadges,
 * then prints, badge by badge, the picked members whose best mark it is. Both commands stop at
 * once when either file is empty.
 */
#include "reports/gulistanm.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/msgnumbers.h"
#include "forms/print/ewrite32.h"
#include "forms/bases/fixtwalk.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gurecords.h"
#include "reports/guprinta.h"
#include "reports/guprinti.h"
#include "reports/guprintm.h"
#include "reports/gureport.h"

namespace medl {
namespace {

constexpr int kSlotStep = 25;  // progress shows slots 1, 26, 51, ...
constexpr int kNameCell = 26;  // badge list: characters per name

// The competition file as a selector for WalkKeyOrder.
struct CompetitionFile {
  void FixtSelect(FixtRtnTypes mode, std::string_view key, std::int32_t& rec, bool& found, bool& end) {
    AnmSeek(mode, key, rec, found, end);
  }
};

// Visits every competition record in key order with a running count from 1. Both Collect functions
// read the visited competition from CurAnm.
template <class Visit>
void WalkCompetitions(Visit&& visit) {
  CompetitionFile file;
  int running = 0;
  WalkKeyOrder(file, [&](std::int32_t rec) { visit(rec, ++running); });
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "Inga tävlingsinbjudningar/medlemmar inmatade!" when either file is empty.
bool SeasonAndMembersHoldRecords() {
  // Both counts must be above 0; if either file is empty, the command stops after the status line.
  if (AnmCount() > 0 && MedlCount() > 0) return true;
  MessageWithText(kMsgStatusLine, W("Inga tävlingsinbjudningar/medlemmar inmatade!"));
  return false;
}

// ---- The member entry report -----------------------------------------------------------

// A number of entries with their fees and extras.
struct EntrySums {
  int count = 0;
  double fees = 0;
  double extras = 0;
  void Add(double fee, double extra) {
    ++count;
    fees += fee;
    extras += extra;
  }
  void Add(const EntrySums& other) {
    count += other.count;
    fees += other.fees;
    extras += other.extras;
  }
};

// The entries of one member: notStarted is a part of all, and late counts the entries that
// PrintMedlAnmRader flags as late.
struct MemberSums {
  EntrySums all;
  EntrySums notStarted;
  int late = 0;
};

struct ReportTotals {
  MemberSums entries;
  int members = 0;  // picked members with entries
  int most = 0;     // the most entries of one member
  std::set<std::int32_t> competitions;  // record numbers entered by a picked member
};

// One command's walk over the picked members.
class EntryReport {
 public:
  EntryReport(WindowHandle owner, TEPick& picked, int mode) : owner_(owner), picked_(picked), mode_(mode) {}

  // False when the walk was cancelled.
  bool Run();
  const ReportTotals& Totals() const { return totals_; }

 private:
  void Progress(int line, const std::string& text);
  bool Cancelled();
  // Prints (mode 1) and sums the entries of the member in CurMedl.
  MemberSums MemberEntries(std::int32_t member);
  void PrintMemberSums(const MemberSums& sums);

  WindowHandle owner_;
  TEPick& picked_;
  int mode_;
  bool listJob_ = false;    // mode 3: the job of the whole list runs
  bool memberJob_ = false;  // mode 1: the job of the member in hand runs
  bool counter_ = false;    // modes 0 and 1: the progress window is open
  SeasonEntries entries_;
  ReportTotals totals_;
};

void EntryReport::Progress(int line, const std::string& text) {
  if (counter_) {
    CounterText(line, text);
  } else if (line == 2) {
    PrintStatus2(text);
  } else if (line == 3) {
    PrintStatus3(text);
  }
}

// The cancel of the job in hand, else of the progress window.
bool EntryReport::Cancelled() {
  // With no print job running and no progress window, nothing reports a cancel, so the walk runs
  // to the end.
  const bool job = listJob_ || memberJob_;
  return (job && PrintAborted()) || ((job || counter_) && CounterAborted());
}

// Goes through the member's places from entries_ and restores each kept competition into CurAnm to
// read the member's slot. The fee comes from MemberEntryFee, while PrintMedlAnmRader prints per
// mode_ and sets extras, late and not-started. Each visited competition goes into
// totals_.competitions, and after a cancel the sums hold the entries up to it. CurAnm is left at
// the last competition read.
MemberSums EntryReport::MemberEntries(std::int32_t member) {
  MemberSums sums;
  const std::string competitions = IntStr(AnmCount(), 3);
  int running = 0;
  for (const SeasonEntries::Place& place : entries_.Of(member)) {
    ++running;
    CurAnm = entries_.Competition(place);
    const persanmRec& slot = CurAnm.persAnm[place.slot];
    Progress(3, W("Tävling: ") + IntStr(running, 3) + " [" + competitions + "] " + Quoted(CurAnm.Arr));
    totals_.competitions.insert(place.competition);
    const double fee = MemberEntryFee(slot);
    double extras = 0;
    bool late = false;
    bool notStarted = false;
    PrintMedlAnmRader(mode_, slot, fee, extras, late, notStarted);
    sums.all.Add(fee, extras);
    if (late) ++sums.late;
    if (notStarted) sums.notStarted.Add(fee, extras);
    if (Cancelled()) break;
  }
  return sums;
}

void EntryReport::PrintMemberSums(const MemberSums& sums) {
  // Only the full report prints the fee and extras columns. Example: with a shift of 3, the fees
  // start at column 52 and the extras at 62.
  const bool full = mode_ == anmrapport::kFull;
  auto line = [full](const std::string& label, const EntrySums& s) {
    PrintAt(1, label + IntStr(s.count, 3));
    if (full) {
      const int shift = MemberEntryShift();  // the columns of the entries above
      PrintAt(55 - shift, RealStr2(s.fees, 7));
      PrintAt(65 - shift, RealStr2(s.extras, 7));
    }
    PrintEndLine();
  };
  // The count report prints the member's line first. PrintEnsureRoom keeps the two sum lines
  // together, with the rule above them in the full report and below them otherwise.
  if (mode_ == anmrapport::kCount) PrintMedlRapport(2);
  PrintEnsureRoom("", 2);
  if (full) PrintRule();
  line(W("Antal tävlingsanmälningar   : "), sums.all);
  line(W("Antal \"ej start\" anmälningar: "), sums.notStarted);
  if (!full) PrintRule();
}

bool EntryReport::Run() {
  // The count report prints into one job for the whole list. The other modes show a cancellable
  // progress window and, in the full report, open a job per member.
  if (mode_ == anmrapport::kCount) {
    listJob_ = StartListJob("medlemsrapport", owner_);
    if (listJob_) {
      PrintTitleBlock({"medlemsrapport", ""});
      PrintMedlemslistaHeading(2);
    }
  } else {
    OpenCounterCancel(owner_, 5, W("Medlemmars anmälningar"));
    counter_ = true;
  }
  const std::string competitions = IntStr(AnmCount(), 3);
  // The season is collected once before the members, so no member's entries need a further seek.
  entries_.Collect([&](int running) {
    Progress(3, W("Tävling: ") + IntStr(running, 3) + " [" + competitions + "] " + Quoted(CurAnm.Arr));
  });

  bool cancelled = false;
  const int n = picked_.Antal();
  // Picks are read from index 0 until GetPickData answers a negative number; n only feeds the
  // progress text.
  for (int i = 0; !cancelled; ++i) {
    const std::int32_t member = picked_.GetPickData(i);
    if (member < 0) break;
    if (listJob_) PrintProgress(i + 1, n);
    Progress(2, counter_ ? IntStr(i + 1, 3) + " [" + IntStr(n, 3) + "] " + Quoted(MemberName()) : MemberName());
    // A member without entries shows in the progress but is neither counted nor printed.
    if (!entries_.Of(member).empty()) {
      ++totals_.members;
      // A per-member job that did not start and was not refused leaves the member summed without a
      // job or title block of its own.
      if (mode_ == anmrapport::kFull) {
        memberJob_ = StartListJob(W("anmälningar"), owner_);
        if (memberJob_) {
          PrintTitleBlock({W("anmälningar"), ""});
          PrintMedlemDetaljer();
        } else if (PrintRefused()) {
          // The print system took no job: the members after it stop, as
          // after a cancel.
          cancelled = true;
          break;
        }
      }
      // The sums are added to the totals even when the member's walk was cancelled. They are
      // printed only without a cancel, and never in the statistics mode.
      const MemberSums sums = MemberEntries(member);
      cancelled = Cancelled();
      if (!cancelled && mode_ != anmrapport::kStatistics) PrintMemberSums(sums);
      totals_.entries.all.Add(sums.all);
      totals_.entries.notStarted.Add(sums.notStarted);
      totals_.entries.late += sums.late;
      totals_.most = std::max(totals_.most, sums.all.count);
      if (memberJob_) {
        cancelled = cancelled || Cancelled();
        // A job that could not be delivered stops the report, as a cancel.
        if (!EndListJob()) cancelled = true;
        memberJob_ = false;
      }
    }
    cancelled = cancelled || Cancelled();
  }

  if (counter_) {
    CloseCounter();
    counter_ = false;
  }
  // The list job ends with the count of members that had entries, also after a cancel.
  if (listJob_) {
    cancelled = cancelled || Cancelled();
    PrintEnsureRoom("", 1);
    PrintAt(1, "Antal utskrivna medlemmar:" + IntStr(totals_.members, 3));
    PrintEndLine();
    if (!EndListJob()) cancelled = true;
    listJob_ = false;
  }
  return !cancelled;
}

// Called only after a report that was not cancelled. The distinct-competition line counts the
// competition records entered by any picked member.
void PrintStatistics(const ReportTotals& t, WindowHandle owner) {
  const std::string title = W("sammanställning");
  if (!StartListJob(title, owner)) return;
  PrintTitleBlock({title, ""});
  PrintEnsureRoom("", 10);
  PrintRule();
  const MemberSums& e = t.entries;
  for (const std::string& line : {
           W("Antal tävlingsanmälningar: ") + IntStr(e.all.count, 4),
           W("Antal \"ej start\" anmäln. : ") + IntStr(e.notStarted.count, 4),
           W("Därav efteranmälningar   : ") + IntStr(e.late, 4),
           W("Antal anmälda medlemmar  : ") + IntStr(t.members, 4),
           W("Mest anmälda medlemmen   : ") + IntStr(t.most, 4),
           W("Antal olika tävlingar    : ") + IntStr(static_cast<std::int32_t>(t.competitions.size()), 4),
           W("Summa anmälningsavgifter : ") + RealStr2(e.all.fees, 10),
           W("Summa \"ej start\" avgifter: ") + RealStr2(e.notStarted.fees, 10),
           W("Summa logi mm            : ") + RealStr2(e.all.extras, 10),
           W("Summa logi mm \"ej start\" : ") + RealStr2(e.notStarted.extras, 10),
       })
    PrintWriteLn(line);
  PrintRule();
  EndListJob();
}

// ---- The badge list ---------------------------------------------------------------------

struct PickedName {
  std::int32_t member = 0;
  std::string name;
};

// The cells the names of a badge stand in, from character column 1 of the
// print column: 26 characters wide, or where a name is wider in the current
// font, as wide as the widest name and a blank; as many on a line as the
// print column holds.
struct NameCells {
  // Example: with an average character width of 8 dots and 80 characters to a column, cell is 208
  // dots unless a name is wider. perLine is then (640 - 8) / 208 = 3, with names starting at 8,
  // 216 and 424.
  NameCells(const std::vector<PickedName>& picked, const BestBadges& best, int badge) {
    cell = kNameCell * Cell();
    for (const PickedName& p : picked)
      if (best.Of(p.member) == badge) cell = std::max(cell, PrintTextWidth(p.name) + PrintTextWidth(" "));
    // Never 0, so the division into perLine is defined.
    cell = std::max<std::int32_t>(cell, 1);
    perLine = std::max<std::int32_t>(1, (PrintCharsPerColumn() * Cell() - Cell()) / cell);
  }
  static std::int32_t Cell() { return PrintState().metrics.ave_char_width; }
  // Where name k of a line starts, in dots from the print column's edge.
  std::int32_t At(int k) const { return Cell() + k * cell; }
  std::int32_t cell = 0;
  std::int32_t perLine = 1;
};

// The heading is printed for every badge, even when no picked member holds it. The names then
// follow in pick order, perLine to a line.
void PrintBadge(int badge, const std::vector<PickedName>& picked, const BestBadges& best) {
  const std::string name = BadgeName(badge);
  PrintStatus1(name);
  PrintRule();
  PrintPushFont('B');
  PrintCheckRoom(true, 4);
  PrintEnsureRoom("", 2);
  PrintEndLine();
  PrintUnderlinedAt(1, name);
  PrintEndLine();
  PrintPopFont();

  PrintPushFont('N');
  const NameCells cells(picked, best, badge);
  const int n = static_cast<int>(picked.size());
  int k = 0;  // the names on the line
  // Progress counts over every picked member, including those whose best badge is another one.
  for (int i = 0; i < n && !PrintAborted(); ++i) {
    PrintProgress(i + 1, n);
    const PickedName& p = picked[static_cast<std::size_t>(i)];
    if (best.Of(p.member) != badge) continue;
    PrintStatus2(p.name);
    // A new line starts only when the next name arrives, so a full last line is not followed by an
    // empty one.
    if (k == cells.perLine) {
      PrintEndLine();
      k = 0;
    }
    if (k == 0) PrintEnsureRoom(name, 1);
    PrintGotoX(cells.At(k++));
    PrintWrite(p.name);
  }
  if (k > 0) PrintEndLine();
  PrintPopFont();
}

}  // namespace

// ---- What the lists keep of the season ------------------------------------------

void SeasonEntries::Collect(const std::function<void(int)>& afterCompetition) {
  // Clearing first lets a second Collect start afresh.
  byMember_.clear();
  kept_.clear();
  WalkCompetitions([&](std::int32_t rec, int running) {
    bool entered = false;
    for (int i = 1; i <= kEntrySlots; ++i) {
      if (const std::int32_t member = CurAnm.persAnm[i].prec; member > 0) {
        // The place's index is kept_.size() before this competition is pushed, which is the
        // position its copy takes once entered is set.
        byMember_[member].push_back({rec, i, kept_.size()});
        entered = true;
      }
    }
    // Competitions without entered members are not kept.
    if (entered) kept_.push_back(CurAnm);
    if (afterCompetition) afterCompetition(running);
  });
}

const std::vector<SeasonEntries::Place>& SeasonEntries::Of(std::int32_t member) const {
  // The static empty vector gives a lasting reference for a member without entries.
  static const std::vector<Place> none;
  const auto it = byMember_.find(member);
  return it == byMember_.end() ? none : it->second;
}

void BestBadges::Collect(const std::function<void(int, int)>& atSlot) {
  // 0 stands for no badge. Each slot of each competition can raise a member's value, so best_ ends
  // with the highest mark per member.
  std::fill(best_.begin(), best_.end(), 0);
  WalkCompetitions([&](std::int32_t, int running) {
    for (int i = 1; i <= kEntrySlots; ++i) {
      // Called at slots 1, 26, 51 and so on of each competition; PrintMarken shows the competition
      // at slot 1.
      if (atSlot && i % kSlotStep == 1) atSlot(running, i);
      const persanmRec& slot = CurAnm.persAnm[i];
      // Stored values are outside input: a badge beyond the table is none.
      if (slot.prec <= 0 || static_cast<std::size_t>(slot.prec) >= best_.size() || slot.mark > kBadges) continue;
      std::uint8_t& best = best_[static_cast<std::size_t>(slot.prec)];
      best = std::max(best, slot.mark);
    }
  });
}

int BestBadges::Of(std::int32_t member) const {
  // A member number outside the table reads as no badge.
  if (member <= 0 || static_cast<std::size_t>(member) >= best_.size()) return 0;
  return best_[static_cast<std::size_t>(member)];
}

std::string BadgeName(int index) {
  static const std::array<std::string, kBadges + 1> names = {
      "",
      "Brons",
      "Silver",
      "Guld",
      W("ungdomens Järn"),
      "ungdomens Brons",
      "ungdomens Silver",
      "ungdomens Guld",
      "ungdomens Elit",
      W("ungdomens Mästar"),
  };
  // Index 0 and anything outside 1..kBadges give an empty name.
  return index >= 1 && index <= kBadges ? names[static_cast<std::size_t>(index)] : std::string();
}

// ---- The commands ---------------------------------------------------------------------------

void PrintMedlAnmRapport(WindowHandle owner, int mode) {
  if (!SeasonAndMembersHoldRecords()) return;
  bool done = false;
  ReportTotals totals;
  {
    ParkedMemberFilter parked(0, true);
    const auto picked =
        PickMembers(owner, MemberPickTitle(), {.multi = true, .sorter = true, .sforce = true, .filter = true});
    if (!picked || !picked->OkExec()) return;
    EntryReport report(owner, *picked, mode);
    done = report.Run();
    totals = report.Totals();
  }
  // done is false after a cancel, a refused per-member job or a job that could not be delivered.
  if (done) PrintStatistics(totals, owner);
}

void PrintMarken(WindowHandle owner) {
  if (!SeasonAndMembersHoldRecords()) return;
  ParkedMemberFilter parked(0, true);
  const auto picked = PickMembers(owner, MemberPickTitle(), {.multi = true, .filter = true});
  if (!picked || !picked->OkExec()) return;

  const std::string title = W("erövrade märken");
  // The badge walk cannot be cancelled, and its window closes before the names are gathered.
  OpenCounterNoCancel(owner, 5, title);
  CounterText(2, W("letar tävlingar"));
  BestBadges best;
  const std::string competitions = IntStr(AnmCount(), 3);
  best.Collect([&](int running, int slot) {
    if (slot == 1) CounterText(3, W("Tävling ") + IntStr(running, 3) + " [" + competitions + "]");
    CounterText(4, W("Anmäld ") + IntStr(slot, 4) + " [" + IntStr(kEntrySlots, 4) + "]");
  });
  CloseCounter();

  std::vector<PickedName> names;
  // Names are taken in pick order with MemberName right after each GetPickData, as
  // EntryReport::Run does.
  for (int i = 0;; ++i) {
    const std::int32_t member = picked->GetPickData(i);
    if (member < 0) break;
    names.push_back({member, MemberName()});
  }

  // If the list job does not start, the command ends after the walk with nothing printed.
  if (!StartListJob(title, owner)) return;
  PrintTitleBlock({title + " " + TodayText(), ""});
  // Badges print from 1 upward and stop at a print cancel.
  for (int badge = 1; badge <= kBadges && !PrintAborted(); ++badge) PrintBadge(badge, names, best);
  EndListJob();
}

}  // namespace medl
