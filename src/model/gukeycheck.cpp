#include "model/gukeycheck.h"

#include <span>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/isamname.h"
#include "isam/btfileio.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gudefs.h"
#include "model/gufileio.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"

namespace medl {

namespace {

// Key 1 of records of kind Rec is the text of kind Text stored at
// Rec::kKeyOffset. A record whose stored length there is beyond the text's
// capacity holds no text there and tells no key.
template <class Rec, class Text>
isam::RecordKeyText KeyField() {
  return [](int key, std::span<const std::uint8_t> record, std::string& text) {
    if (key != 1 || record.size() != Rec::kSize) return false;
    const std::size_t len = record[Rec::kKeyOffset];
    if (len > Text::kCapacity) return false;
    const auto* chars = reinterpret_cast<const char*>(record.data() + Rec::kKeyOffset + 1);
    text.assign(chars, len);
    return true;
  };
}

// The texts of records of kind Rec whose stored length lies beyond their field.
template <class Rec>
isam::RecordFieldCheck TextsOf() {
  return [](std::span<const std::uint8_t> record) {
    return record.size() == Rec::kSize ? StoredTextFaults<Rec>(record.data()) : std::vector<std::string>{};
  };
}

// Indexet i "Medl01" lagat: 1 nyckel tillagd, 2 borttagna
std::string MendText(std::string_view shortName, int added, int removed) {
  std::string done;
  if (added > 0) done = CountText(added, "nyckel tillagd", "nycklar tillagda");
  if (removed > 0) {
    if (!done.empty()) done += ", " + CountText(removed, "borttagen", "borttagna");
    else done = CountText(removed, "nyckel borttagen", "nycklar borttagna");
  }
  return "Indexet i \"" + std::string(shortName) + "\" lagat: " + done;
}

// What damaged file the check found: the words, and the index file named
// (the data file is named by every text that tells it).
KeyCheckResult Damaged(bool dataFile, const FileBlock& file) {
  if (dataFile) return {KeysAtOpen::kDamaged, W("Datafilen är skadad"), ""};
  return {KeysAtOpen::kDamaged, W("Indexfilen är skadad"), efiler::FailureReason(0, Leaf(file.index.name))};
}

KeyCheckResult Failed() { return {KeysAtOpen::kFailed, {}, {}}; }

// The engine's status for a file the check could not read.
KeyCheckResult Unreadable(const isam::VerifyReport& report) {
  IsamResetStatus();
  ReportPrimitiveFailure(Primitive::kTransfer, dosfunc::kRead, report.read_error, report.read_file);
  return Failed();
}

// Each live slot of `file` read as Rec, in Windows-1252, to `count`.
template <class Rec>
void ForEachLive(FileBlockPtr file, void (*toAnsi)(Rec&), Rec& into, void (*count)()) {
  const std::int32_t slots = efiler::FileLen(file) - 1;
  for (std::int32_t n = 1; n <= slots; ++n) {
    Rec rec;
    if (!ReadRecord(file, n, rec) || rec.DataStatus != 0) continue;
    into = rec;
    toAnsi(into);
    count();
  }
}

}  // namespace

isam::RecordKeyText ClubFileKeys(std::string_view block) {
  switch (ClubFileKindOf(block)) {
    case ClubFileKind::kMembers: return KeyField<MedlRec, decltype(MedlRec::SortOrdn)>();
    case ClubFileKind::kCompetitions: return KeyField<AnmRec, decltype(AnmRec::tDatum)>();
    default: return {};
  }
}

isam::RecordFieldCheck ClubFileFields(std::string_view block) {
  switch (ClubFileKindOf(block)) {
    case ClubFileKind::kRegister: return TextsOf<InfoRec>();
    case ClubFileKind::kMembers: return TextsOf<MedlRec>();
    case ClubFileKind::kCompetitions: return TextsOf<AnmRec>();
    case ClubFileKind::kTeams: return TextsOf<LagRec>();
    case ClubFileKind::kOther: break;
  }
  return {};
}

KeyCheckResult CheckKeysAtOpen(FileBlockPtr file, const std::string& block, std::string_view shortName) {
  const isam::RecordKeyText keys = ClubFileKeys(block);
  isam::VerifyReport report;
  if (isam::VerifyOpenBlock(file, report, keys)) return {};
  if (report.read_error != 0) return Unreadable(report);
  if (report.data_damaged || report.index_damaged) return Damaged(report.data_damaged, *file);

  int added = 0;
  int removed = 0;
  for (const isam::KeyFault& fault : report.key_faults) {
    switch (fault.kind) {
      case isam::KeyFault::Kind::kNotLive:
      case isam::KeyFault::Kind::kWrongText:
        efiler::DeleteKey(file, fault.key, fault.ref, fault.text);
        ++removed;
        break;
      case isam::KeyFault::Kind::kUnkeyed:
        efiler::AddKey(file, fault.key, fault.ref, fault.text);
        ++added;
        break;
      case isam::KeyFault::Kind::kTwice:
        break;  // its entries under another text go as kWrongText
    }
    if (!IsamOK) return Failed();
  }
  // What the key calls left is checked again: a file that is still not
  // sound is not worked on.
  if (!isam::VerifyOpenBlock(file, report, keys)) {
    if (report.read_error != 0) return Unreadable(report);
    return Damaged(report.data_damaged, *file);
  }
  return {KeysAtOpen::kMended, MendText(shortName, added, removed), {}};
}

void RecountSeasonStatistics() {
  const int season = CurInfo.anmval;
  if (season < 1 || season > kSeasons) return;
  const MedlRec member = CurMedl;
  const AnmRec competition = CurAnm;
  for (int c = 0; c <= kCategories; ++c) CurInfo.CategoryAnm[season][c] = CategoryAnmRec{};
  const EngineStatus before = EngineStatus::Now();
  ForEachLive<AnmRec>(AnmFile, AnmRecToAnsi, CurAnm, [] { AnmStatTotals(1); });
  before.Restore();
  CurMedl = member;
  CurAnm = competition;
}

}  // namespace medl
