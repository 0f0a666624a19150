#include "model/gumedlfile.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/coding.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/msgnumbers.h"
#include "isam/isamerrors.h"
#include "model/gudefaults.h"
#include "model/gufileio.h"
#include "model/gurecords.h"

namespace medl {

namespace {

constexpr int kKeyLastName = 18;
constexpr int kKeyFirstName = 5;
constexpr int kKeyAddress = 5;
constexpr int kKeyBirthYear = 2;
constexpr int kMaxClassAge = 100;

template <std::size_t N>
std::string KeyPart(LStr<N>& name, int width) {
  name = ProperStr(UpStr(name.view()));
  return PadSpaces(name.view().substr(0, width), width);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number of digits only; nothing for any other text.
std::optional<int> WholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool SameNames(const persanmRec& slot) {
  return UpStr(CurMedl.firstname.view()) == UpStr(slot.firstname.view()) &&
         UpStr(CurMedl.lastname.view()) == UpStr(slot.lastname.view());
}

// The member in CurMedl may be written over slot recNr: the slot holds a
// live member and the buffer a live record.
bool MayRewrite(std::int32_t recNr) {
  return CurMedl.DataStatus == 0 && SlotLive(MedlFile, recNr, MedlRec::kSize);
}

// The member whose key MedlDelete(..., false) took out for a rewrite.
TakenOutKey<MedlRec> g_takenOut;

// After a rewrite of the member taken out failed: the member as it was,
// with its key, and (when its key was taken out with its count) counted
// again in its fee category. False when the member is no longer there.
bool PutBackMember(const TakenOutKey<MedlRec>& taken, bool rewrite, bool recount = true) {
  std::vector<std::uint8_t> bytes(MedlRec::kSize);
  taken.rec.Encode(bytes.data());
  if (!PutBackTakenOut(MedlFile, taken.recNr, bytes, taken.rec.SortOrdn.view(), rewrite)) return false;
  if (!recount) return true;
  const MedlRec edited = CurMedl;
  CurMedl = taken.rec;
  MedlRecToAnsi();
  CategoryAddMember();
  CurMedl = edited;
  return true;
}

// Uncounts a member as stored (in the stored code page) from its fee
// category; the buffer stays as it is.
void UncountStored(const MedlRec& stored) {
  const MedlRec edited = CurMedl;
  CurMedl = stored;
  MedlRecToAnsi();
  CategoryRemoveMember();
  CurMedl = edited;
}

// The member file as the store and delete routines of the keyed layers
// run it.
KeyedLayer<MedlRec> Members() {
  return {.file = MedlFile, .open = MedlOpen, .cur = CurMedl, .state = MedlState,
          .toStored = MedlRecToOem, .toAnsi = MedlRecToAnsi, .maxRecs = kMaxMembers, .reportFailure = true,
          // the key made from the names in their proper case
          .prepare = [] { CurMedl.SortOrdn = MedlKey(); return true; },
          .key = [](const MedlRec& rec) { return rec.SortOrdn.view(); },
          // a rewrite put back is counted again in its category
          .putBack = [](const TakenOutKey<MedlRec>& taken, bool rewrite) { PutBackMember(taken, rewrite); },
          // a rewrite moves the member from the category it was stored in
          .stored = CategoryAddMember, .uncount = UncountStored, .cache = CacheMedlRec};
}

}  // namespace

Strng30 MedlKey() {
  std::string key = KeyPart(CurMedl.lastname, kKeyLastName);
  key += KeyPart(CurMedl.firstname, kKeyFirstName);
  key += KeyPart(CurMedl.adress, kKeyAddress);
  key += PadSpaces(CurMedl.persnr.view().substr(0, kKeyBirthYear), kKeyBirthYear);
  return Strng30(key);
}

Strng8 KlassKey(const Strng8& klass) {
  const std::string cls = klass.empty() ? std::string("zzzzzzzz") : klass.str();
  std::string key;
  if (cls.find("DIR") != std::string::npos) {
    key = "3" + cls;
  } else {
    key = cls.find('E') != std::string::npos ? "0" : "1";
    switch (cls.front()) {
      case 'H': key += "0"; break;
      case 'D': key += "1"; break;
      case 'N': key += "2"; break;
      default: key += "4"; break;
    }
    std::size_t i = 0;
    while (i + 1 < cls.size() && !IsDigit(cls[i])) ++i;
    if (!IsDigit(cls[i])) {
      key = "9" + cls;
    } else {
      std::size_t j = i;
      int age = 0;
      while (j < cls.size() && IsDigit(cls[j])) {
        age = std::min(age * 10 + (cls[j] - '0'), kMaxClassAge);  // ages above 100 order as 100
        ++j;
      }
      key += IntStrZero(kMaxClassAge - age, 3);
      if (j >= cls.size()) j = cls.size() - 1;
      if (static_cast<unsigned char>(cls[j]) <= '9') {
        key = PadStr(key, '0', 6);
      } else {
        std::string suffix = cls.substr(j);
        if (suffix.starts_with("AL"))
          suffix = "AK" + suffix.substr(2);
        else if (suffix.starts_with("AK"))
          suffix = "AL" + suffix.substr(2);
        key += suffix;
      }
    }
  }
  key += cls;
  return Strng8(key);  // the first 8 characters
}

void MedlSeek(FixtRtnTypes mode, std::string& key, std::int32_t& recNr, bool& found, bool& eof) {
  std::vector<std::uint8_t> bytes;
  found = SeekKeyed(Members(), mode, key, recNr, eof, bytes);
  if (found) CacheMedlRec(recNr);
}

void MedlSeek(FixtRtnTypes mode, std::string_view key, std::int32_t& recNr, bool& found, bool& eof) {
  std::string text(key);
  MedlSeek(mode, text, recNr, found, eof);
}

void MedlStore(bool isNew, std::int32_t& recNr) { StoreKeyed(Members(), std::exchange(g_takenOut, {}), isNew, recNr); }

void MedlUpdate(std::int32_t recNr) {
  if (!MayRewrite(recNr)) {
    RefuseCall();
    return;
  }
  MedlRecToOem();
  MedlState[state::kRecNr] = recNr;
  MedlState[state::kChanged] = 1;
  CurMedl.SortOrdn = MedlKey();
  const bool ok = WriteRecord(MedlFile, recNr, CurMedl);
  MedlRecToAnsi();
  if (ok) CacheMedlRec(recNr);
}

void MedlUpdateKeyed(std::int32_t recNr) {
  MedlRec stored;
  if (!MayRewrite(recNr) || !ReadRecord(MedlFile, recNr, stored)) {
    RefuseCall();
    return;
  }
  MedlUpdate(recNr);
  if (!IsamOK) return;
  // The index holds the key as it was stored, in the stored code page.
  const std::string oldKey = stored.SortOrdn.str();
  const std::string newKey = AnsiToOemText(CurMedl.SortOrdn.view());
  if (oldKey == newKey) return;
  // The new key in before the old one goes: the member is never out of sight.
  efiler::AddKey(MedlFile, 1, recNr, newKey);
  if (!IsamOK) return;
  efiler::DeleteKey(MedlFile, 1, recNr, oldKey);
  if (!IsamOK && IsamError == isamerr::kDeleteKeyNotFound) IsamOK = true;  // the index lacked it
}

void MedlDelete(FixtRtnTypes mode, std::string_view key, std::int32_t recNr, bool reallyDelete) {
  g_takenOut = {};
  MedlRec rec;
  if (!TakeOutKeyed(Members(), mode, key, recNr, rec)) return;
  if (!reallyDelete)
    g_takenOut = {MedlFile, recNr, rec};
  else if (!DeleteTakenOut(Members(), recNr, rec, "Medlemmen"))
    return;  // a member that stays is keyed as before
  CategoryRemoveMember();
}

bool RecountFeeCategories() {
  if (!MedlOpen) return false;
  const EngineStatus before = EngineStatus::Now();
  const CategoryArr kept = CurInfo.Category;
  const MedlRec current = CurMedl;
  for (CategoryRec& cat : CurInfo.Category) {
    cat.Count = 0;
    cat.sumavg = 0;
  }
  const std::int32_t len = efiler::FileLen(MedlFile);
  bool ok = IsamOK;
  std::vector<std::uint8_t> bytes;
  for (std::int32_t n = 1; ok && n < len; ++n) {
    ok = ReadSlot(MedlFile, n, bytes, MedlRec::kSize);
    if (!ok || coding::GetI32(bytes.data()) != 0) continue;  // a free slot
    CurMedl = MedlRec::Decode(bytes.data());
    MedlRecToAnsi();
    CategoryAddMember();
  }
  CurMedl = current;
  if (!ok) CurInfo.Category = kept;
  before.Restore();
  return ok;
}

bool MedlFilterMatch(bool active) {
  if (!active) return true;
  for (int i = 1; i <= kCategories; ++i) {
    const CategoryRec& cat = CurInfo.Category[i];
    if (cat.filter && CurMedl.avgkod == cat.Name) return true;
  }
  if (!CurMedl.aktiv.empty() && CurInfo.xfilter[1]) return true;
  if (!CurMedl.funkt.empty() && CurInfo.xfilter[2]) return true;

  const std::string_view filter = CurInfo.persfilter.view();
  if (filter.empty()) return false;
  const std::optional<int> year = WholeNumber(CurMedl.persnr.view().substr(0, 2));
  if (!year) return false;
  const char c = filter.front();
  const bool relation = c == '<' || c == '=' || c == '>';
  const int limit = WholeNumber(filter.substr(relation ? 1 : 0, 2)).value_or(0);
  if (c == '<') return *year < limit;
  if (c == '>') return *year > limit;
  return *year == limit;
}

void CreateMedlFiles(WindowHandle owner) {
  const std::int32_t members = MedlCount();
  if (members == 0) return;
  const std::int32_t club = InfoState[state::kRecNr];
  const std::string block = MedlBlockName(club);
  // The old file is kept aside, so that even this is not beyond undoing.
  // (The text is held in the DOS code page, as the question always was.)
  const std::string leaf = AsideFolder();
  if (!MessageWithText(kMsgCarefulQuestion, "\"" + Leaf(BlockNamesOnDisk(block).data) + "\" har " +
                                                CountText(members, "medlem", "medlemmar") +
                                                ". Alla medlemsdata, inkl. anm\x84lda medlemmar, kommer att raderas "
                                                "Ok! (filen flyttas till \"" + leaf + "\" i databiblioteket)"))
    return;
  OpenCounterNoCancel(owner, 3, "");
  CounterText(2, "Skapar nya medlemsfiler");

  efiler::CloseFileBlock(MedlFile);
  MedlFile = nullptr;
  MedlOpen = false;
  if (!KeepBlocksAside({block}, leaf)) {
    efiler::OpenFileBlock(MedlFile, block);  // the members stay as they were
    MedlOpen = IsamOK;
    if (!MedlOpen) MedlFile = nullptr;
    CloseCounter();
    return;
  }
  efiler::CreateFileBlock(block, static_cast<std::int32_t>(MedlRec::kSize), 1, MedlKeyDescr);
  if (IsamOK) efiler::OpenFileBlock(MedlFile, block);
  MedlOpen = IsamOK;
  if (MedlOpen) {
    for (CategoryRec& cat : CurInfo.Category) {
      cat.Count = 0;
      cat.medlavg = 0;
      cat.sumavg = 0;
    }
    WriteBackClub();
    MessageWithText(kMsgStatusLine, KeptAsideText(leaf));
  } else {
    MedlFile = nullptr;
    ReportFileFailure("Medl" + IntStrZero(club, 2));
    CloseCompetitionFiles();
  }
  MedlState[state::kChanged] = 1;
  ClearMedlRec();
  CloseCounter();
}

bool MedlKeyExists(std::string_view key, std::int32_t own) {
  if (!MedlOpen) return false;
  return KeyHeldElsewhere(MedlFile, AnsiToOemText(key.substr(0, isam::kMaxKeyLen)), own);
}

bool FindEntryMember(const persanmRec& slot) {
  std::int32_t recNr = slot.prec;
  bool found = false;
  bool eof = false;
  MedlSeek(RcRtn, "", recNr, found, eof);
  if (found && SameNames(slot)) return true;
  ClearMedlRec();
  CurMedl.firstname = slot.firstname;
  CurMedl.lastname = slot.lastname;
  std::string key = MedlKey().str();
  const std::string names = key.substr(0, kKeyLastName + kKeyFirstName);
  // The key holds only the start of the names: members of other names may
  // share it and stand first.
  for (MedlSeek(SearchRtn, key, recNr, found, eof); !eof && key.starts_with(names);
       MedlSeek(NextRtn, key, recNr, found, eof)) {
    if (found && SameNames(slot)) return true;
  }
  return false;
}

std::int32_t MedlNumber(std::string_view lnr) { return WholeNumber(lnr).value_or(0); }

}  // namespace medl
