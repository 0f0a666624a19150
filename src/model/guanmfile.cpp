/*
 * Competition and team records are read and written here, along with their link, the fee totals
 * and the season statistics they feed. Competition seeks, stores and deletes run through the
 * keyed-layer routines set up by Competitions(); StoreTeamLink and UndoTeam wrap a store so that
 * the team record in CurLag is stored, added or deleted with it. AnmDelete with reallyDelete false
 * leaves the removed key in g_takenOut, and the next AnmStore takes it, so these two calls are
 * meant to come in that order. The totals routines walk the entry slots of CurAnm, adding to
 * CurAnm.Sum and, through CurMedl, to the category cells of CurInfo.
 */
#include "model/guanmfile.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/msgnumbers.h"
#include "model/gudefaults.h"
#include "model/gufileio.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"
#include "model/gurecords.h"

namespace medl {

namespace {

// AnmRecount checks that this much memory is free before it builds its work list: one persanm
// record's size per element of the slot array.
constexpr std::int64_t kSortWorkBytes = static_cast<std::int64_t>(persAnmArr::kCount) * persanmRec::kSize;
// A sort key holds at most this many characters of the class key.
constexpr int kSortKeyClassChars = 29;
constexpr int kRaceTimeKind = 4;

// Row 0 holds the total that LagTotals sums, so a count of zero or less there means no team rows.
bool TeamRecordEmpty() { return CurLag.L[0].antal <= 0; }

// A rewrite is allowed only while the buffer's DataStatus is 0 and slot recNr is live in the
// competition file.
bool MayRewriteCompetition(std::int32_t recNr) {
  return CurAnm.DataStatus == 0 && SlotLive(AnmFile, recNr, AnmRec::kSize);
}

// The competition whose key AnmDelete(..., false) took out for a rewrite.
TakenOutKey<AnmRec> g_takenOut;

// After a rewrite of the competition taken out failed: the competition as
// it was, with its key. False when the competition is no longer there.
bool PutBackCompetition(const TakenOutKey<AnmRec>& taken, bool rewrite) {
  // PutBackTakenOut works on the stored bytes of the slot, so the taken-out record is encoded
  // first; its date is the key put back.
  std::vector<std::uint8_t> bytes(AnmRec::kSize);
  taken.rec.Encode(bytes.data());
  return PutBackTakenOut(AnmFile, taken.recNr, bytes, taken.rec.tDatum.view(), rewrite);
}

// The competition file as the store and delete routines of the keyed
// layers run it; a store adds the team link steps.
KeyedLayer<AnmRec> Competitions() {
  // The layer is built anew on each call, so the prepare and undo steps that AnmStore adds to its
  // copy reach no other caller.
  return {.file = AnmFile, .open = SeasonOpen, .cur = CurAnm, .state = AnmState,
          .toStored = AnmRecToOem, .toAnsi = AnmRecToAnsi, .maxRecs = kMaxCompetitions,
          .key = [](const AnmRec& rec) { return rec.tDatum.view(); },  // the date
          .putBack = [](const TakenOutKey<AnmRec>& taken, bool rewrite) { PutBackCompetition(taken, rewrite); },
          .cache = CacheAnmRec};
}

// Writes the link of competition recNr as cleared, from the bytes just
// read, so that no later delete frees a team slot that is no longer its.
void StoreClearedLink(std::int32_t recNr, const std::vector<std::uint8_t>& bytes) {
  // It decodes the bytes just read rather than CurAnm, so the record written differs from the
  // stored one only in laganm.
  AnmRec onDisk = AnmRec::Decode(bytes.data());
  onDisk.laganm = 0;
  WriteRecord(AnmFile, recNr, onDisk);
}

// Step of AnmStore and AnmUpdate: an empty team record goes (with its
// link), any other is stored and linked. False when the team record could
// not be stored; created tells that a new team record was added.
bool StoreTeamLink(bool& created) {
  // Cleared first, so that UndoTeam after any early return undoes nothing.
  created = false;
  if (TeamRecordEmpty()) {
    if (CurAnm.laganm > 0) LagGetDelete(RcRtn, "", CurAnm.laganm, true);
    CurAnm.laganm = 0;
    return true;
  }
  std::int32_t team = CurAnm.laganm;
  // A link of 0 or less, or one to a slot that is not live, means a new team record. Team 0 lets
  // LagStore return the added slot: laganm 0 may become 3 with created true, while a live link 7
  // is rewritten in place with created false.
  const bool isNew = team <= 0 || !SlotLive(LagFile, team, LagRec::kSize);
  if (isNew) team = 0;
  LagStore(isNew, team);
  if (!IsamOK) return false;
  CurAnm.laganm = team;
  created = isNew;
  return true;
}

// Only a team record that this store added is taken back; a rewritten one stays as written.
void UndoTeam(bool created) {
  if (!created) return;
  UndoAdd(LagFile, CurAnm.laganm);
  CurAnm.laganm = 0;
}

// Sums the competition's extra charges for the flags the slot sets: flags 1 and 3 with charges 20
// and 5 give 25.
double SlotExtras(const persanmRec& slot) {
  double extras = 0;
  for (int i = 1; i <= 3; ++i)
    if (slot.logi[i]) extras += CurAnm.logi[i];
  return extras;
}

// Steps 1 to 3 of the totals: one entry into Sum of CurAnm.
void AddToSum(const persanmRec& slot, int sign, double fee) {
  // all takes the fee and the extras. The ordinary or the late counters follow eavgflag, and the
  // sub-counters follow avgflag; fee class none counts only in nord/ord or neft/eft. Any other
  // kind changes all alone. Counts saturate at 16 bits.
  SumRec& s = CurAnm.Sum;
  s.all += sign * fee + sign * SlotExtras(slot);
  if (slot.eavgflag == fee::kOrdinary) {
    s.nord = AddClamped16(s.nord, sign);
    s.ord += sign * fee;
    switch (slot.avgflag) {
      case fee::kElite: s.ne = AddClamped16(s.ne, sign); s.e += sign * fee; break;
      case fee::kYouth: s.nu = AddClamped16(s.nu, sign); s.u += sign * fee; break;
      case fee::kOther: s.no = AddClamped16(s.no, sign); s.o += sign * fee; break;
      default: break;
    }
  } else if (slot.eavgflag == fee::kLate) {
    s.neft = AddClamped16(s.neft, sign);
    s.eft += sign * fee;
    switch (slot.avgflag) {
      case fee::kElite: s.nee = AddClamped16(s.nee, sign); s.ee += sign * fee; break;
      case fee::kYouth: s.neu = AddClamped16(s.neu, sign); s.eu += sign * fee; break;
      case fee::kOther: s.neo = AddClamped16(s.neo, sign); s.eo += sign * fee; break;
      default: break;
    }
  }
}

// One element of the sort work list.
struct SortItem {
  // AnmRecount resets every slot's item to these defaults, keeping its own prec, so slots without
  // a found member keep this key.
  std::int16_t prec = 0;           // the slot before sorting
  Strng8 klass = "zzzzzzzz";       // class key
  std::int32_t ltid = 9999;        // member number
  std::int32_t stid = 86399;       // own time (23:59:59)
};

// Keys compare as strings: class first, then the time text, then the member number zero-padded to
// four digits (42 becomes "0042"), so that numeric order matches string order.
std::string SortKey(const SortItem& item) {
  return item.klass.str().substr(0, kSortKeyClassChars) + TimeStr(kRaceTimeKind, item.stid) +
         IntStrZero(item.ltid, 4);
}

}  // namespace

// SeekKeyed fills CurAnm and returns the stored bytes. A link to a team record that is missing or
// empty is then dropped both in memory and, when the status allows, in the file.
void AnmSeek(FixtRtnTypes mode, std::string& key, std::int32_t& recNr, bool& found, bool& eof) {
  std::vector<std::uint8_t> bytes;
  found = SeekKeyed(Competitions(), mode, key, recNr, eof, bytes);
  if (!found) return;
  if (CurAnm.laganm > 0) {
    std::int32_t team = CurAnm.laganm;
    bool teamFound = false;
    bool teamEof = false;
    LagSeek(RcRtn, "", team, teamFound, teamEof);
    bool unlink = false;
    if (teamFound && TeamRecordEmpty()) {
      LagGetDelete(RcRtn, "", CurAnm.laganm, true);
      unlink = true;
    } else if (!teamFound) {
      ClearLagRec();
      unlink = true;
    }
    if (unlink) {
      // Only a link known to be dead goes from the file; a failed read
      // leaves the file as it is.
      const bool certain = IsamOK;
      // The link in memory goes even when the file keeps it.
      CurAnm.laganm = 0;
      if (certain) StoreClearedLink(recNr, bytes);
    }
  } else {
    // Without a link, CurLag is cleared so that it does not show another competition's teams.
    ClearLagRec();
  }
  // The history copy is taken after the link is settled, so it holds laganm 0 when the team record
  // went.
  CacheAnmRec(recNr);
}

void AnmSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& recNr, bool& found, bool& eof) {
  // The other overload takes std::string&, so the view is copied into a local string.
  std::string text(key);
  AnmSeek(mode, text, recNr, found, eof);
}

void AnmStore(bool isNew, std::int32_t& recNr) {
  bool teamCreated = false;
  KeyedLayer<AnmRec> competitions = Competitions();
  // Both lambdas share teamCreated by reference, so undo knows whether prepare added a team
  // record.
  competitions.prepare = [&teamCreated] { return StoreTeamLink(teamCreated); };
  competitions.undo = [&teamCreated] { UndoTeam(teamCreated); };
  // std::exchange hands the taken-out key to this store and leaves g_takenOut empty, so a key is
  // put back at most once.
  StoreKeyed(competitions, std::exchange(g_takenOut, {}), isNew, recNr);
}

void AnmStoreCounted(bool isNew, std::int32_t& recNr, const SeasonStatsCopy& before) {
  AnmStore(isNew, recNr);
  // On failure the statistics go back to `before` and the club record is not written.
  if (!IsamOK) {
    before.Restore();  // the competition is as it was, and so are its counts
    return;
  }
  if (!before.Changed()) return;
  // The store's status is saved and put back around StoreClubRecord, so the status the caller sees
  // is the store's.
  const EngineStatus stored = EngineStatus::Now();
  StoreClubRecord();
  stored.Restore();
}

void AnmUpdate(std::int32_t recNr) {
  if (!SeasonOpen || !MayRewriteCompetition(recNr)) {
    RefuseCall();
    return;
  }
  // From here on, every path converts CurAnm back to ANSI. The team link is written before the
  // competition, and a failed competition write takes back a team record that was just added.
  AnmRecToOem();
  bool teamCreated = false;
  bool ok = StoreTeamLink(teamCreated);
  if (ok) {
    ok = WriteRecord(AnmFile, recNr, CurAnm);
    if (!ok) UndoTeam(teamCreated);
  }
  AnmRecToAnsi();
  if (ok) CacheAnmRec(recNr);
}

void AnmDelete(FixtRtnTypes mode, std::string_view key, std::int32_t recNr, bool reallyDelete) {
  // Cleared first, so that a failed take-out leaves no earlier key for the next AnmStore.
  g_takenOut = {};
  AnmRec rec;
  if (!TakeOutKeyed(Competitions(), mode, key, recNr, rec)) return;
  if (!reallyDelete) {
    g_takenOut = {AnmFile, recNr, rec};
    return;
  }
  // A competition that stays is keyed as before; one that went takes its
  // team record with it.
  if (!DeleteTakenOut(Competitions(), recNr, rec, "Anm\x84lningen")) return;
  // When the competition delete reported a failure, that status is put back after the team delete,
  // so that a successful team delete does not hide it.
  const EngineStatus outcome = EngineStatus::Now();
  if (CurAnm.laganm > 0) {
    LagGetDelete(RcRtn, "", CurAnm.laganm, true);
    CurAnm.laganm = 0;
  }
  if (!outcome.ok) outcome.Restore();
}

bool AnmKeyExists(std::string_view key, std::int32_t own) {
  if (!SeasonOpen) return false;
  // The key is cut to the engine's maximum key length and converted to OEM, the form AnmRecToOem
  // gives the stored records.
  return KeyHeldElsewhere(AnmFile, AnsiToOemText(key.substr(0, isam::kMaxKeyLen)), own);
}

void LagSeek(FixtRtnTypes mode, std::string_view, std::int32_t& recNr, bool& found, bool& eof) {
  // Set before any exit, so every early return reports nothing found.
  found = false;
  eof = true;
  if (LagFile == nullptr) {
    RefuseCall();
    return;
  }
  // Modes not listed here, such as RcRtn, read recNr as given.
  switch (mode) {
    case FindRtn:
    case SearchRtn: recNr = 0; break;  // the team file has no key
    case NextRtn: recNr = recNr + 1; break;
    case ClearRtn:
      recNr = 0;
      LagState[state::kRecNr] = 0;
      break;
    default: break;
  }
  // Slots run from 1 to FileLen - 1; with FileLen 5, recNr 4 is read and recNr 5 reports eof. Slot
  // 0 and any number past the end both report eof.
  const std::int32_t last = efiler::FileLen(LagFile) - 1;
  if (!IsamOK) return;
  eof = recNr > last;
  found = !eof && recNr >= 1;
  eof = !found;
  if (!found) return;
  std::vector<std::uint8_t> bytes;
  found = ReadSlot(LagFile, recNr, bytes, LagRec::kSize);
  if (!found) return;
  CurLag = LagRec::Decode(bytes.data());
  LagRecToAnsi();
  // A slot whose DataStatus is not 0 is reported as not found, and CurLag is cleared; the history
  // copy below is still taken.
  found = CurLag.DataStatus == 0;
  if (found)
    LagState[state::kRecNr] = recNr;
  else
    ClearLagRec();
  CacheLagRec(recNr);
}

void LagStore(bool isNew, std::int32_t& recNr) {
  if (LagFile == nullptr) {
    RefuseCall();
    if (isNew) recNr = 0;
    return;
  }
  // A rewrite is refused when the buffer's DataStatus is not 0 or the slot is not live.
  if (!isNew && (CurLag.DataStatus != 0 || !SlotLive(LagFile, recNr, LagRec::kSize))) {
    RefuseCall();
    return;
  }
  LagRecToOem();
  if (isNew) {
    CurLag.DataStatus = 0;
    std::int32_t added = 0;
    if (!AddRecord(LagFile, added, CurLag)) {
      recNr = 0;
      LagRecToAnsi();
      return;
    }
    recNr = added;
    LagState[state::kRecNr] = recNr;
    LagState[state::kChanged] = 1;
  }
  // A new record is written again after AddRecord into its slot; when that write fails the added
  // slot is taken back and recNr becomes 0.
  const bool ok = WriteRecord(LagFile, recNr, CurLag);
  if (!ok && isNew) {
    UndoAdd(LagFile, recNr);
    recNr = 0;
  }
  LagRecToAnsi();
  if (ok) CacheLagRec(recNr);
}

void LagGetDelete(FixtRtnTypes mode, std::string_view, std::int32_t recNr, bool reallyDelete) {
  // With FindRtn recNr becomes 0, whatever was passed.
  if (mode == FindRtn) recNr = 0;
  LagRec rec;
  if (!SlotInFile(LagFile, recNr) || !ReadRecord(LagFile, recNr, rec)) {
    RefuseCall();
    return;
  }
  // CurLag gets the record even when it is only being read.
  CurLag = rec;
  LagRecToAnsi();
  if (!reallyDelete) return;
  if (rec.DataStatus != 0) {  // never free a slot twice
    ClearLagRec();
    RefuseCall();
    return;
  }
  efiler::DeleteRec(LagFile, recNr);
  // On a failed delete CurLag keeps the record that was read.
  if (!IsamOK) return;
  ClearLagRec();
  LagState[state::kRecNr] = 0;
  LagState[state::kChanged] = 1;
}

void LagTotals() {
  // Rows of 2 teams at 100 and 1 team at 150 give antal 3 and avgift 350.
  laganmRec& totals = CurLag.L[0];
  totals.antal = 0;
  totals.namn = "";
  totals.avgift = 0;
  for (int r = 1; r <= kTeamRows; ++r) {
    const laganmRec& row = CurLag.L[r];
    totals.antal = AddClamped16(totals.antal, row.antal);
    totals.avgift += row.avgift * row.antal;
  }
}

bool AnmHasEntries() {
  // A team count that is not 0 decides on its own. Otherwise only the six sub-counters are summed,
  // so entries of fee class none do not count.
  const std::int16_t teams = CurLag.L[0].antal;
  if (teams != 0) return teams > 0;
  const SumRec& s = CurAnm.Sum;
  return s.ne + s.nu + s.no + s.nee + s.neu + s.neo > 0;
}

FeeTable BuildFeeTable() {
  // Each column is priced by EntryFee for its sample class, with ' ' for ordinary and 'E' for
  // late; columns 0 and 3 use the same class. The fee kind EntryFee returns is dropped.
  static const char* const kSampleClasses[4] = {"H60", "H21E", "H10", "H60"};
  FeeTable table{};
  for (int kind = 0; kind <= 1; ++kind) {
    for (int c = 0; c < 4; ++c) {
      std::uint8_t feeKind = 0;
      table[kind][c] = EntryFee(kind == 0 ? ' ' : 'E', Strng8(kSampleClasses[c]), Strng8(), feeKind);
    }
  }
  return table;
}

double SlotFee(const persanmRec& slot, const FeeTable& table) {
  // A nonzero sum of own fee and surcharge wins, whatever its sign. Otherwise, with eavgflag 1 and
  // avgflag 2, the fee is table[1][2].
  const double own = slot.avgift + slot.eavgift;
  if (own != 0) return own;
  // Kinds and fee classes that only foreign files hold are charged nothing.
  if (slot.eavgflag > fee::kLate || slot.avgflag > fee::kOther) return 0;
  return table[slot.eavgflag][slot.avgflag];
}

void AnmFeeTotals(int sign) {
  const FeeTable table = BuildFeeTable();
  for (int i = 1; i <= kEntrySlots; ++i) {
    const persanmRec slot = CurAnm.persAnm[i];
    if (slot.prec < 1) continue;
    const double fee = SlotFee(slot, table);
    AddToSum(slot, sign, fee);
    std::int32_t recNr = slot.prec;
    bool found = false;
    bool eof = false;
    // MedlSeek loads the slot's member into CurMedl, which InfoStatAdd then reads for the
    // category, so the order of these steps matters.
    MedlSeek(RcRtn, "", recNr, found, eof);
    if (found) InfoStatAdd(sign, slot.eavgflag, fee);
  }
}

void AnmStatTotals(int sign) {
  const FeeTable table = BuildFeeTable();
  for (int i = 1; i <= kEntrySlots; ++i) {
    const persanmRec slot = CurAnm.persAnm[i];
    if (slot.prec < 1 || !FindEntryMember(slot)) continue;
    InfoStatAdd(sign, slot.eavgflag, SlotFee(slot, table));
  }
}

void AnmRecount(WindowHandle owner, int sign) {
  if (!EnoughMem(kSortWorkBytes)) {
    MessageWithText(kMsgInfoBox, W("Minnesbrist vid uppdatering av räknare"));
    return;
  }
  // The work list is indexed by slot number 1..kEntrySlots, like persAnm.
  std::vector<SortItem> work(persAnmArr::kCount);
  OpenCounterNoCancel(owner, 4, "");
  CounterText(2, W("Vänta! Ordnar räknare.."));
  const FeeTable table = BuildFeeTable();

  int last = 0;
  for (int i = 1; i <= kEntrySlots; ++i) {
    work[i] = SortItem{};
    work[i].prec = static_cast<std::int16_t>(i);
    const persanmRec slot = CurAnm.persAnm[i];
    if (slot.prec < 1) continue;
    // last ends as the highest used slot. Empty slots below it keep the default key and take part
    // in the sort.
    last = i;
    CounterText(3, "Antal:" + IntStr(i, 4) + "[" + IntStr(kEntrySlots, 4) + "]");
    const double fee = SlotFee(slot, table);
    AddToSum(slot, sign, fee);
    if (!FindEntryMember(slot)) continue;  // an unknown member: counted in the totals only
    InfoStatAdd(sign, slot.eavgflag, fee);
    work[i].klass = KlassKey(slot.klass);
    work[i].stid = slot.ltid;
    work[i].ltid = MedlNumber(CurMedl.Lnr.view());
  }

  // Only adding (+1) with at least one used slot sorts, by an exchange sort over slots 1..last.
  if (sign == 1 && last >= 1) {
    CounterText(2, W("Vänta! Sorterar i nummerklassordning!"));
    for (int j = 1; j <= last - 1; ++j) {
      CounterText(3, "Antal:" + IntStr(j, 4) + " [" + IntStr(last, 4) + "]");
      for (int k = j + 1; k <= last; ++k)
        if (SortKey(work[j]) >= SortKey(work[k])) std::swap(work[j], work[k]);
    }
    // The slots are rebuilt from a copy through each item's prec; slots past last are left
    // cleared, and they were empty before.
    const persAnmArr sortWork = CurAnm.persAnm;
    CurAnm.persAnm = persAnmArr{};
    for (int k = 1; k <= last; ++k) CurAnm.persAnm[k] = sortWork[work[k].prec];
  }
  CloseCounter();
}

void InfoStatAdd(int sign, int kind, double fee) {
  // The category comes from CurMedl; a code with no category counts in the last one.
  int c = FindCategory();
  if (c < 1) c = kCategories;
  CategoryAnmRec* cell = CategoryAnmCell(CurInfo, CurInfo.anmval, c);
  CategoryAnmRec* totals = CategoryAnmCell(CurInfo, CurInfo.anmval, 0);
  if (cell == nullptr || totals == nullptr) return;  // no season
  // The category cell and the total cell 0 of the season get the same change; a kind that is
  // neither ordinary nor late changes nothing.
  for (CategoryAnmRec* r : {cell, totals}) {
    if (kind == fee::kOrdinary) {
      r->AnmCount = AddClamped16(r->AnmCount, sign);
      r->sumAnmavg += sign * fee;
    } else if (kind == fee::kLate) {
      r->EanmCount = AddClamped16(r->EanmCount, sign);
      r->sumEanmavg += sign * fee;
    }
  }
}

}  // namespace medl
