/*
 * Implements the member lists, labels and slips. Each command picks through PickedMembers or
 * PickedCompetitions, starts its job, walks the pick with ForEachPicked while reading the current
 * record from CurMedl or CurAnm, and ends its job even when the start failed. Entry labels are
 * first collected as record numbers in EntryLabelItems and then printed: header, competition,
 * club-address and address labels, with each record read again. The combined slip command sums the
 * entries in one pass over the competitions, then prints one slip per member and a total.
 * CheckPayee fills CurGiro before any slip job starts.
 */
#include "reports/gulistmedl.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "forms/labels/eetikett32.h"
#include "forms/print/ewrite32.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"
#include "reports/guprinta.h"
#include "reports/guprinti.h"
#include "reports/guprintm.h"
#include "reports/gureport.h"

namespace medl {
namespace {

// The household key is the address and town joined and cut to 32 characters; members whose first
// 32 characters agree count as one household.
constexpr std::size_t kAddressKeyMax = 32;
// The amount asked of EnoughMem before household merging is used.
constexpr std::int64_t kAddressTableBytes = 2475;  // 75 texts of 32 characters and their lengths
// With 9 competitions, the competition labels hold 4, 4 and 1 lines.
constexpr int kCompetitionsPerLabel = 4;

// Every member pick of these lists: several members, the sort and filter
// dialogs first.
const MedlPickOptions kMemberPick{.multi = true, .sorter = true, .sforce = true, .filter = true, .fforce = true};
// Every competition pick: several competitions of any date with entries,
// in date order.
const AnmPickOptions kCompetitionPick{.multi = true, .datum = false, .xonly = true, .skod = 0};

// The pick, or nullptr when it was cancelled or is empty.
std::unique_ptr<TEPick> PickedMembers(WindowHandle owner) {
  auto pick = PickMembers(owner, MemberPickTitle(), kMemberPick);
  // A pick that exists but whose OkExec is false is dropped here, so callers test only for
  // nullptr.
  return pick && pick->OkExec() ? std::move(pick) : nullptr;
}

std::unique_ptr<TEPick> PickedCompetitions(WindowHandle owner) {
  auto pick = PickCompetitions(owner, CompetitionPickTitle(), kCompetitionPick);
  return pick && pick->OkExec() ? std::move(pick) : nullptr;
}

// ---- Labels ------------------------------------------------------------------------------

// Lines of one label, each ended by CR, within the label's capacity.
class LabelLines {
 public:
  LabelLines& operator<<(std::string_view text) {
    // The cap applies to the whole label text, so a long label is cut, not split.
    AppendCapped(text_, text, LabelText::kCapacity);
    return *this;
  }
  LabelLines& Line(std::string_view text) { return *this << text << "\r"; }
  bool Print() const { return LabelPrintText(text_); }
  bool Empty() const { return text_.empty(); }

 private:
  std::string text_;
};

// One item of the entry labels: an organiser or an entered member.
struct EntryLabelItem {
  enum class Kind { kCompetition, kMember } kind;
  std::int32_t rec;
  std::string competitionLine;  // a competition's Arr and tDatum
};

// The organisers and members of the picked competitions, each member once
// and, among the first kHouseholdItems items, one member per address.
class EntryLabelItems {
 public:
  explicit EntryLabelItems(bool households) : households_(households) {}

  void AddCompetition(std::int32_t rec) {
    // The competition line is built now from CurAnm; the print phase reads only the organiser's
    // address again.
    items_.push_back({EntryLabelItem::Kind::kCompetition, rec, CurAnm.Arr.str() + " " + CurAnm.tDatum.str()});
    // An empty key is never stored, so an organiser takes no address, but it still counts toward
    // the kHouseholdItems window through items_.size().
    Keep("");
  }

  // The member in CurMedl, record rec, unless already there.
  void AddMember(std::int32_t rec) {
    // A member entered in several competitions gets one item, matched by record number.
    if (members_.contains(rec)) return;
    const std::string key = (CurMedl.adress.str() + CurMedl.ort.str()).substr(0, kAddressKeyMax);
    // Empty addresses are never merged. A skipped member is not put in members_, so a later entry
    // of that member is tested again.
    if (households_ && !key.empty() && addresses_.contains(key)) return;
    members_.insert(rec);
    items_.push_back({EntryLabelItem::Kind::kMember, rec, ""});
    Keep(key);
  }

  const std::vector<EntryLabelItem>& items() const { return items_; }

 private:
  void Keep(const std::string& key) {
    // The size includes the item just added, so only the addresses of items 1..kHouseholdItems are
    // stored. After that, members at addresses not yet stored all get labels.
    if (households_ && items_.size() <= static_cast<std::size_t>(kHouseholdItems) && !key.empty())
      addresses_.insert(key);
  }

  bool households_;
  std::vector<EntryLabelItem> items_;
  std::set<std::int32_t> members_;
  std::set<std::string> addresses_;
};

bool ReadMember(std::int32_t rec) {
  bool found = false;
  bool eof = false;
  // Reads the record into CurMedl by record number; only found is returned, and eof is ignored.
  MedlSeek(RcRtn, "", rec, found, eof);
  return found;
}

bool ReadCompetition(std::int32_t rec) {
  bool found = false;
  bool eof = false;
  AnmSeek(RcRtn, "", rec, found, eof);
  return found;
}

// Collects the items with progress; false when the collection was cancelled.
bool CollectEntryLabels(WindowHandle owner, TEPick& pick, EntryLabelItems& items) {
  const int n = pick.Antal();
  int running = 0;
  bool cancelled = false;
  OpenCounterNoCancel(owner, 5, "");
  ForEachPicked(pick, [&](std::int32_t rec) {
    CounterText(2, "TvlAntal:" + IntStr(++running, 3) + " [" + IntStr(n, 3) + "]");
    items.AddCompetition(rec);
    for (int i = 1; i <= kEntrySlots; ++i) {
      // Slots run from 1 to kEntrySlots; a prec of 0 or less is an empty slot, and a member whose
      // record cannot be read is skipped.
      const std::int32_t member = CurAnm.persAnm[i].prec;
      if (member > 0 && ReadMember(member)) items.AddMember(member);
    }
    CounterText(3, "Tvl&MedlAntal:" + IntStr(static_cast<std::int32_t>(items.items().size()), 4) + " [" +
                       IntStr(kEntrySlots, 4) + "]");
    // Cancel is checked once per competition, so a competition's members are always collected in
    // full.
    cancelled = CounterAborted();
    return !cancelled;
  });
  CloseCounter();
  // False only on a cancel; an empty collection is tested by the caller.
  return !cancelled;
}

void PrintEntryLabels(const std::vector<EntryLabelItem>& items) {
  // If the header label fails, nothing else is printed; each later print failure likewise ends the
  // run.
  if (!LabelLines().Line("Adresser. ..").Line(CurInfo.Klubb.str() + " ").Line(W("Anmälning")).Print()) return;

  LabelLines competitions;
  int lines = 0;
  for (const EntryLabelItem& item : items) {
    if (item.kind != EntryLabelItem::Kind::kCompetition) continue;
    competitions.Line(item.competitionLine);
    if (++lines == kCompetitionsPerLabel) {
      if (!competitions.Print()) return;
      competitions = LabelLines();
      lines = 0;
    }
  }
  // The last, partly filled competition label.
  if (lines > 0 && !competitions.Print()) return;

  // One label for each of the three club addresses: the club name and that address's three lines.
  for (const TAdress* adress : {&CurInfo.adressS, &CurInfo.adressR, &CurInfo.adressK}) {
    LabelLines club;
    club.Line(CurInfo.Klubb);
    for (int k = 1; k <= 3; ++k) club.Line((*adress)[k]);
    if (!club.Print()) return;
  }

  for (const EntryLabelItem& item : items) {
    LabelText text;
    if (item.kind == EntryLabelItem::Kind::kCompetition) {
      // The items keep only record numbers, so each record is read again; one that can no longer
      // be read gets no label.
      if (!ReadCompetition(item.rec)) continue;
      FormAnmAdress(text);
    } else {
      if (!ReadMember(item.rec)) continue;
      FormMedlAdress(text);
    }
    if (!LabelPrintText(text.view())) return;
  }
}

// ---- Slips -------------------------------------------------------------------------------

// Fills the payee of the slips; false when it is missing and the user
// chooses to stop.
bool CheckPayee(SlipList list) {
  ClearGiroRec();
  // The payee name is cut to the slip field's capacity.
  CurGiro.Mottagare = CurInfo.Klubb.view().substr(0, MottagareStrng::kCapacity);
  CurGiro.TillG = PayeeGiroNumber(list, CurInfo.postgiromode).view();
  // Both the payee name and the giro number must be non-empty; otherwise a Yes to the question
  // stops the command.
  if (!CurGiro.Mottagare.empty() && !CurGiro.TillG.empty()) return true;
  MsgBuf = "Betalningsmottagare/GiroNr ej angivna. Avbryta ";
  return !MsgNr(kMsgQuestion);
}

// The sums of the picked members' entries in the picked competitions, by
// member record number: one walk over the picked competitions.
std::map<std::int32_t, EntrySums> SumEntries(TEPick& members, TEPick& competitions) {
  // The class is kept per picked member so that fees can be worked out per slot without reading
  // the member again.
  std::map<std::int32_t, std::string> classOf;
  ForEachPicked(members, [&](std::int32_t rec) {
    classOf[rec] = CurMedl.aktiv.str();
    return true;
  });
  std::map<std::int32_t, EntrySums> sums;
  const int n = competitions.Antal();
  int running = 0;
  ForEachPicked(competitions, [&](std::int32_t) {
    PrintStatus3(IntStr(++running, 3) + " [" + IntStr(n, 3) + "]");
    PrintStatus4("\"" + CurAnm.Arr.str() + "\"");
    for (int i = 1; i <= kEntrySlots; ++i) {
      const persanmRec& slot = CurAnm.persAnm[i];
      const auto member = classOf.find(slot.prec);
      // Empty slots and members who were not picked are skipped.
      if (slot.prec < 1 || member == classOf.end()) continue;
      double extras = 0;
      bool late = false;
      bool notStarted = false;
      const double fee = MemberEntryFee(slot, member->second);
      // Called with mode 0 to fill extras, late and notStarted for the slot.
      PrintMedlAnmRader(0, slot, fee, extras, late, notStarted);
      // Each entry counts 1 with its fee and extras. Late and not-started entries are added to all
      // as well, so those groups are parts of all.
      const EntryGroup entry{1, fee, extras};
      EntrySums& s = sums[slot.prec];
      s.all += entry;
      if (notStarted) s.notStarted += entry;
      if (late) s.late += entry;
    }
    // A print abort ends the walk; the sums gathered so far are returned.
    return !PrintAborted();
  });
  return sums;
}

}  // namespace

// ---- Member list -------------------------------------------------------------------------

void PrintMedlLista(WindowHandle owner, int layout) {
  const auto pick = PickedMembers(owner);
  if (!pick) return;
  const std::string title = "medlemsrapport";
  if (!StartListJob(title, owner)) return;
  PrintTitleBlock({title});
  PrintEndLine();
  PrintMedlemslistaHeading(layout);

  const int n = pick->Antal();
  int count = 0;
  ForEachPicked(*pick, [&](std::int32_t) {
    PrintProgress(++count, n);
    PrintStatus2(MemberName());
    PrintMedlRapport(layout);
    return !PrintAborted();
  });

  PrintEnsureRoom("", 1);
  PrintTab(1);
  // Counts the members actually printed, which is fewer than picked after an abort.
  PrintWriteLn("Antal utskrivna medlemmar:" + IntStr(count, 3));
  EndListJob();
}

// ---- Labels ------------------------------------------------------------------------------

void PrintMedlEtiketter(WindowHandle owner) {
  const auto pick = PickedMembers(owner);
  if (!pick) return;
  // LabelPrintEnd below runs whether or not the start succeeded.
  if (LabelPrintStart("medlemsadresser", owner)) {
    const bool all = pick->Alla();
    LabelLines header;
    // "Urval." marks a pick that is not every member.
    header.Line(all ? "Adresser. .." : "Adresser. .. Urval.").Line(CurInfo.Klubb.str() + " ");
    for (int k = 1; k <= 5; ++k)
      if (CurInfo.Category[k].filter) header << CurInfo.Category[k].Name << " ";
    header << "\r";
    int printed = 0;
    if (header.Print()) {
      ForEachPicked(*pick, [&](std::int32_t) {
        LabelText text;
        FormMedlAdress(text);
        if (!LabelPrintText(text.view())) return false;
        ++printed;
        return true;
      });
      // The count label: labels printed against members picked. The walk stops at the first label
      // that fails.
      LabelLines()
          .Line("Utskrivna etiketter:" + IntStr(printed, 3) + " [" + IntStr(pick->Antal(), 3) + "]")
          .Line(all ? "" : "Urval.")
          .Print();
    }
  }
  LabelPrintEnd();
}

void PrintAnmEtiketter(WindowHandle owner) {
  const auto pick = PickedCompetitions(owner);
  if (!pick) return;
  // Without room for the address table every entered member gets a label.
  EntryLabelItems items(EnoughMem(kAddressTableBytes));
  const bool collected = CollectEntryLabels(owner, *pick, items);
  // Labels print only after a full collection with at least one item.
  if (collected && !items.items().empty() && LabelPrintStart("anm.medl.etiketter", owner))
    PrintEntryLabels(items.items());
  LabelPrintEnd();
}

// ---- Slips -------------------------------------------------------------------------------

const Strng14& PayeeGiroNumber(SlipList list, Tgirotyp kind) {
  // A postgiro1 club is paid on its postgiro number, its member fees too.
  const bool bankgiro = kind == Tgirotyp::bankgiro || kind == Tgirotyp::bankgiro1 ||
                        (kind == Tgirotyp::postgiro1 && list == SlipList::kCompetitionFees);
  // A bankgiro or bankgiro1 club uses EgetBG for every list, a postgiro1 club only for
  // kCompetitionFees, and any other kind uses EgetPG.
  return bankgiro ? CurInfo.EgetBG : CurInfo.EgetPG;
}

Tgirotyp MemberFeeSlipKind(Tgirotyp clubKind) {
  // Swaps bankgiro and bankgiro1; every other kind is kept.
  switch (clubKind) {
    case Tgirotyp::bankgiro:
      return Tgirotyp::bankgiro1;
    case Tgirotyp::bankgiro1:
      return Tgirotyp::bankgiro;
    default:
      return clubKind;
  }
}

void PrintMedlAvgGiro(WindowHandle owner) {
  const auto pick = PickedMembers(owner);
  // Here the payee is checked after the pick, so a stop comes after picking.
  if (!pick || !CheckPayee(SlipList::kMemberFees)) return;
  const Tgirotyp kind = MemberFeeSlipKind(CurInfo.postgiromode);
  if (GiroPrintStart("medlemsgiro", owner)) {
    const int n = pick->Antal();
    int running = 0;
    ForEachPicked(*pick, [&](std::int32_t) {
      PrintProgress(++running, n);
      // A false from MedlGiro ends the walk.
      return MedlGiro(kind);
    });
  }
  GiroPrintEnd();
}

void PrintTvlGiro(WindowHandle owner) {
  // Only this slip command reports an empty competition file; PrintMedlTvlGiro returns silently.
  if (AnmCount() <= 0) {
    MsgTxtAnsi(kMsgStatusLine, W("Inga tävlingsinbjudningar inmatade!"));
    return;
  }
  if (!CheckPayee(SlipList::kCompetitionFees)) return;
  const auto pick = PickedCompetitions(owner);
  if (!pick) return;
  if (GiroPrintStart(W("tävlingsgiro"), owner)) {
    PrintStatus1(W("Giro för tävlingsanmälan"));
    const int n = pick->Antal();
    int running = 0;
    ForEachPicked(*pick, [&](std::int32_t) {
      PrintProgress(++running, n);
      // The fee table is rebuilt from CurAnm for each competition.
      const FeeTable table = BuildFeeTable();
      for (int i = 1; i <= kEntrySlots; ++i) {
        const persanmRec& slot = CurAnm.persAnm[i];
        if (slot.prec < 1) continue;
        LookupEntryMember(slot);
        // Shows the slot index against kEntrySlots, not the number of entries.
        PrintStatus3("Antal:" + IntStr(i, 4) + "[" + IntStr(kEntrySlots, 4) + "]");
        // A failed slip ends the whole walk, across competitions too.
        if (!FormAnmGiro(slot, SlotFee(slot, table))) return false;
      }
      return true;
    });
  }
  GiroPrintEnd();
}

void PrintMedlTvlGiro(WindowHandle owner) {
  if (AnmCount() <= 0 || MedlCount() <= 0) return;
  if (!CheckPayee(SlipList::kMemberCompetitionFees)) return;
  const auto members = PickedMembers(owner);
  if (!members) return;
  const auto competitions = PickedCompetitions(owner);
  if (!competitions) return;
  if (GiroPrintStart(W("tävlingsgiro"), owner)) {
    // Summing runs inside the started job, and its status lines show while it works.
    const std::map<std::int32_t, EntrySums> sums = SumEntries(*members, *competitions);
    EntrySums total;
    const int n = members->Antal();
    int running = 0;
    // An abort during summing skips every slip, the total included.
    bool cancelled = PrintAborted();
    if (!cancelled) {
      ForEachPicked(*members, [&](std::int32_t rec) {
        PrintStatus1("\"" + CurMedl.SortOrdn.str() + "\"");
        PrintProgress(++running, n);
        const auto member = sums.find(rec);
        // Picked members without entries get no slip and add nothing to the total.
        if (member == sums.end()) return true;
        total += member->second;
        cancelled = !FormMedlAnmSumma(member->second);
        return !cancelled;
      });
    }
    if (!cancelled) {
      // The member record is cleared so that the total slip carries only the name "Sammanlagt".
      ClearMedlRec();
      CurMedl.firstname = "Sammanlagt";
      FormMedlAnmSumma(total);
    }
  }
  GiroPrintEnd();
}

}  // namespace medl
