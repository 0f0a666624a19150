#include "reports/gutvlprint.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "forms/print/ewrite32.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "reports/gulistframe.h"
#include "reports/guprinta.h"
#include "reports/guprintm.h"
#include "reports/gureport.h"

namespace medl {
namespace {

constexpr std::size_t kGroupMax = 18;
constexpr std::size_t kStatusMax = 72;
constexpr int kNameColumn = 10;

// Reads the picked competition i into CurAnm, passing over items that
// answer 0 (i moves on); false past the end of the pick.
bool NextPicked(TEPick& pick, int& i) {
  for (;; ++i) {
    const std::int32_t rec = pick.GetPickData(i);
    if (rec < 0) return false;
    if (rec > 0) return true;
  }
}

// Cancelled by the job's button or by a progress window's.
bool Cancelled() { return PrintAborted() || CounterAborted(); }

// The title line in the big font, then an empty line.
void TitleLine(const std::string& title) {
  PrintTitleBlock({title});
  PrintEnsureRoom("", 1);
  PrintEndLine();
}

void ShowCompetition(int n, int total) {
  PrintProgress(n, total);
  PrintStatus2(CurAnm.tDatum.str() + " " + CurAnm.Arr.str());
}

// Text at the right edge of the print column.
void PrintRightAligned(std::string_view text) {
  PrintGotoX(PrintColumnWidth() - PrintTextWidth(text));
  PrintWrite(text);
}

std::string BadgeSuffix(int mark) {
  switch (mark) {
    case 1: return " B  ";
    case 2: return " S  ";
    case 3: return " G  ";
    default: return "    ";
  }
}

// ---- The entry letter ----------------------------------------------------------------

void LetterHead() {
  PrintTitleBlock({W("Anmälan: \"") + CurInfo.Klubb.str() + "\"",
                   "\"" + CurAnm.Arr.str() + "\" " + CurAnm.Dag.str() + " " + CurAnm.tDatum.str(),
                   "\"" + CurAnm.Tvl.str() + "\" "});
  PrintEnsureRoom("", 1);
  PrintEndLine();
}

void TeamLetter() {
  PrintAnmBrevLagHeading();
  for (int r = 1; r <= kTeamRows && !Cancelled(); ++r) {
    const laganmRec& row = CurLag.L[r];
    if (row.antal > 0 || !row.namn.empty()) PrintAnmBrevLagRad(true, r);
  }
  PrintAnmBrevLagRedovisning();
}

void IndividualLetter() {
  PrintAnmBrevHeading();
  const FeeTable table = BuildFeeTable();
  int extras[4] = {};
  bool otherClass = false;
  for (int i = 1; i <= kEntrySlots && !Cancelled(); ++i) {
    const persanmRec slot = CurAnm.persAnm[i];
    if (slot.prec < 1) continue;
    LookupEntryMember(slot);
    for (int k = 1; k <= 3; ++k) extras[k] += slot.logi[k] ? 1 : 0;
    FormAnmBrevRad(true, slot, SlotFee(slot, table), otherClass);
  }
  PrintAnmBrevRedovisning(extras[1], extras[2], extras[3], otherClass);
}

// ---- The result exchange ----------------------------------------------------------------

void PlacedLine(std::string_view left, std::string_view name, std::string_view right, bool teamPlace) {
  PrintPushFont('S');
  PrintEnsureRoom("", 1);
  PrintAt(1, left);
  if (!name.empty()) PrintAt(kNameColumn, name);
  if (teamPlace) {
    PrintGotoX(PrintColumnWidth() - PrintTextWidth("WWWW"));
    PrintWrite(right);
  } else {
    PrintRightAligned(right);
  }
  PrintEndLine();
  PrintPopFont();
}

// The print columns of the current printout set-up, at least one while the
// result exchange prints.
class AtLeastOneColumn {
 public:
  AtLeastOneColumn() : saved_(CurPrEnv.Printer.Kolumner) {
    CurPrEnv.Printer.Kolumner = std::max<std::int32_t>(saved_, 1);
  }
  ~AtLeastOneColumn() { CurPrEnv.Printer.Kolumner = saved_; }
  AtLeastOneColumn(const AtLeastOneColumn&) = delete;
  AtLeastOneColumn& operator=(const AtLeastOneColumn&) = delete;

 private:
  std::int32_t saved_;
};

// The competition pick of the entry letters: competitions with entries
// from today on, in date order.
constexpr AnmPickOptions kLetterPick{.multi = true, .datum = true, .xonly = true, .skod = 0};

}  // namespace

void PrintTvlLista(WindowHandle owner, int kind) {
  static const char* const kTitles[] = {"tävlingsinbjudningar", "tävlingsinbjudningar och anmälningar",
                                        "tävlingsresultat"};
  if (kind < tvlkind::kInvitations || kind > tvlkind::kResults || NoCompetitionsToList()) return;
  const std::unique_ptr<TEPick> picked = PickedForList(owner, kind);
  if (!picked) return;
  TEPick& pick = *picked;
  const std::string jobTitle = W("tävlingar");
  if (!StartListJob(jobTitle, owner)) return;
  TitleLine(W(kTitles[kind]));
  PrintTavlingHeading();
  const std::string today = TodayText();
  Strng18 lastGroup("xyz");
  int n = 0;
  for (int i = 0; NextPicked(pick, i); ++i) {
    ShowCompetition(++n, pick.Antal());
    const std::string date = CompetitionDateText(CurAnm);
    const std::string group = (kind == tvlkind::kResults ? date : CurAnm.iDatum.str()).substr(0, kGroupMax);
    int blockKind = kind;
    if (kind == tvlkind::kResults) blockKind = today >= date ? tvlkind::kResults : tvlkind::kEntries;
    PrintTvlListaRad(blockKind, lastGroup, group);
    if (Cancelled()) break;
  }
  EndListJob();
}

void PrintAnmBrev(WindowHandle owner) {
  if (NoCompetitionsToList()) return;
  const std::unique_ptr<TEPick> picked = PickedFromToday(PickCompetitions(owner, CompetitionPickTitle(), kLetterPick));
  if (!picked) return;
  TEPick& pick = *picked;
  const std::string jobTitle = W("anmälan");
  int n = 0;
  for (int i = 0; NextPicked(pick, i); ++i) {
    if (!StartListJob(jobTitle, owner)) {
      // A printer whose print system took no job stops the letters after it,
      // as a cancel; any other failed start is each letter's in turn.
      if (PrintRefused()) break;
      continue;
    }
    ShowCompetition(++n, pick.Antal());
    LetterHead();
    if (CurAnm.laganm > 0)
      TeamLetter();
    else
      IndividualLetter();
    // The next job arms its cancel afresh: read this one's before it ends.
    const bool cancelled = Cancelled();
    // A letter that could not be delivered stops the letters after it.
    if (!EndListJob() || cancelled) break;
  }
}

int PrintResultatBorsRad(bool print) {
  int lines = 0;
  if (CurLag.L[0].antal < 1) {
    for (int i = 1; i <= kEntrySlots; ++i) {
      const persanmRec& slot = CurAnm.persAnm[i];
      if (slot.prec < 1 || slot.plats <= 0) continue;
      ++lines;
      if (!print) continue;
      LookupEntryMember(slot);
      PlacedLine(slot.klass, CurMedl.firstname.str() + " " + CurMedl.lastname.str(),
                 IntStr(slot.plats, 3) + BadgeSuffix(slot.mark), false);
    }
    return lines;
  }
  for (int r = 1; r <= kTeamRows; ++r) {
    const laganmRec& row = CurLag.L[r];
    if (row.antal <= 0 || row.plats <= 0) continue;
    ++lines;
    if (print) PlacedLine(row.namn, "", IntStr(row.plats, 0), true);
  }
  return lines;
}

void PrintResultatBors(WindowHandle owner) {
  const std::unique_ptr<TEPick> picked = Picked(PickCompetitions(owner, CompetitionPickTitle(), kResultExchangePick));
  if (!picked) return;
  TEPick& pick = *picked;
  AtLeastOneColumn columns;
  const std::string jobTitle = W("resultatbörs");
  if (!StartListJob(jobTitle, owner)) return;
  TitleLine(jobTitle + " " + TodayText());
  PrintRule();
  int n = 0;
  for (int i = 0; NextPicked(pick, i); ++i) {
    PrintProgress(++n, pick.Antal());
    const int lines = PrintResultatBorsRad(false);
    if (lines > 0) {
      PrintPushFont('N');
      PrintCheckRoom(true, std::min(lines, 3) + 2);
      PrintEnsureRoom("", 2);
      PrintEndLine();
      PrintAt(1, CurAnm.Arr);
      PrintRightAligned(CurAnm.tDatum);
      PrintStatus2((CurAnm.Arr.str() + " " + CurAnm.tDatum.str()).substr(0, kStatusMax));
      PrintEndLine();
      PrintRule();
      PrintPopFont();
      PrintResultatBorsRad(true);
    }
    if (Cancelled()) break;
  }
  EndListJob();
}

}  // namespace medl
