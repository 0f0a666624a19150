// The record cache: whatever is done to the data file, and however it
// fails, a record read gives the bytes the file holds; a walk through the
// file in slot order reads it in few system reads.
#include <random>

#include "base/coding.h"
#include "isam/faultfileops.h"
#include "isam/reccache.h"
#include "isamtest.h"

namespace medl::test {
namespace {

using namespace coding;
using Action = FaultFileOps::Action;

constexpr int kRecLen = 1124;  // records straddle the cache's chunks

class RecordCacheTest : public EngineTest {
 protected:
  void Begin(std::size_t cache_bytes) {
    SetFileOps(&ops_);
    isam::SetRecordCacheBytes(cache_bytes);
    Start(8);
    name_ = Block("recs");
    isam::CreateFileBlock(name_, kRecLen, 0, IsamKeyDescr{});
    isam::OpenFileBlock(b_, name_, false, false, true, false);
    ASSERT_TRUE(IsamOK) << IsamError;
  }

  // Every slot read through the engine equals the file's bytes, and a slot
  // past the end gives 10070.
  void ExpectRecordsAsInFile() {
    const auto dat = Bytes(name_ + ".DAT");
    const auto slots = static_cast<std::int32_t>(dat.size() / kRecLen);
    std::vector<std::uint8_t> rec(kRecLen);
    for (std::int32_t r = 0; r < slots; ++r) {
      isam::GetRec(b_, r, rec);
      ASSERT_TRUE(IsamOK) << "slot " << r << ": " << IsamError;
      ASSERT_TRUE(std::equal(rec.begin(), rec.end(), dat.begin() + static_cast<std::ptrdiff_t>(r) * kRecLen))
          << "slot " << r;
    }
    isam::GetRec(b_, slots, rec);
    EXPECT_EQ(IsamError, 10070);
    EXPECT_EQ(IsamDosError, 0);
  }

  std::int32_t Add(std::uint32_t serial) {
    std::int32_t ref = 0;
    isam::AddRec(b_, ref, Record(serial, kRecLen));
    return ref;
  }

  NoSyncFileOps no_sync_;
  FaultFileOps ops_{&no_sync_};
  std::string name_;
  FileBlockPtr b_ = nullptr;
};

TEST_F(RecordCacheTest, ReadsSeeEveryChangeWithACacheOfAnySize) {
  for (const std::size_t cache : {std::size_t{0}, 3 * isam::RecordCache::kChunkBytes, std::size_t{2} << 20}) {
    SCOPED_TRACE("cache of " + std::to_string(cache) + " bytes");
    isam::ResetEngineForTests();
    Begin(cache);
    std::mt19937 rng(7);
    std::vector<std::int32_t> live;
    for (std::uint32_t serial = 1; serial <= 400; ++serial) {
      std::vector<std::uint8_t> rec(kRecLen);
      switch (live.empty() ? 0 : rng() % 4) {
        case 0:
        case 1:
          live.push_back(Add(serial));
          break;
        case 2: {
          const std::size_t i = rng() % live.size();
          isam::DeleteRec(b_, live[i]);
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
        default:
          isam::PutRec(b_, live[rng() % live.size()], Record(serial + 1000, kRecLen));
          break;
      }
      ASSERT_TRUE(IsamOK) << IsamError;
      // Reading between the changes fills the cache with what they change next.
      isam::GetRec(b_, live[rng() % live.size()], rec);
      if (serial % 50 == 0) ExpectRecordsAsInFile();
    }
    ExpectRecordsAsInFile();
    isam::CloseFileBlock(b_);
  }
}

TEST_F(RecordCacheTest, AFailedWriteLeavesWhatTheFileHolds) {
  Begin(std::size_t{1} << 20);
  for (std::uint32_t s = 1; s <= 20; ++s) Add(s);
  ExpectRecordsAsInFile();  // every slot is in the cache now
  // A rewrite in place is not logged: a torn write leaves half of it.
  ops_.Arm(FaultFileOps::kWrite, 1, Action::kTornWrite);
  isam::PutRec(b_, 7, Record(700, kRecLen));
  EXPECT_FALSE(IsamOK);
  ExpectRecordsAsInFile();
  // A failed delete is put back from the log.
  for (const Action action : {Action::kFail, Action::kTornWrite, Action::kShortWrite}) {
    ops_.Arm(FaultFileOps::kWrite, 2, action);
    isam::DeleteRec(b_, 9);
    EXPECT_EQ(IsamError, 10002);
    ExpectRecordsAsInFile();
  }
  // A failed add of a new slot is put back, and the file cut to its old end.
  ops_.Arm(FaultFileOps::kWrite, 2, Action::kTornWrite);
  Add(100);
  EXPECT_EQ(IsamError, 10001);
  EXPECT_EQ(Bytes(name_ + ".DAT").size(), 21u * kRecLen);
  ExpectRecordsAsInFile();
  // The file grows again past the cut.
  EXPECT_EQ(Add(101), 21);
  ExpectRecordsAsInFile();
}

// A read that misses the cache and fails gives up the chunk it was to
// fill: the next read of the same record gets the file's bytes, not those
// the chunk held before. Slot 15 lies inside one chunk, slot 3 across two.
TEST_F(RecordCacheTest, AFailedReadLeavesNothingOfItInTheCache) {
  Begin(3 * isam::RecordCache::kChunkBytes);
  for (std::uint32_t s = 1; s <= 20; ++s) Add(s);
  const auto dat = Bytes(name_ + ".DAT");
  std::vector<std::uint8_t> rec(kRecLen);
  for (const std::int32_t slot : {15, 3}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    // Fill the cache with chunks away from the slot.
    for (const std::int32_t other : {9, 1, 20}) isam::GetRec(b_, other == slot ? 10 : other, rec);
    ops_.Arm(FaultFileOps::kRead, 1, Action::kFail);
    isam::GetRec(b_, slot, rec);
    EXPECT_FALSE(IsamOK);
    EXPECT_TRUE(ops_.fired());
    ops_.Disarm();
    isam::GetRec(b_, slot, rec);
    ASSERT_TRUE(IsamOK) << IsamError;
    EXPECT_TRUE(std::equal(rec.begin(), rec.end(), dat.begin() + static_cast<std::ptrdiff_t>(slot) * kRecLen));
    ExpectRecordsAsInFile();
  }
}

TEST_F(RecordCacheTest, AWalkInSlotOrderReadsTheFileInFewReads) {
  Begin(std::size_t{2} << 20);
  for (std::uint32_t s = 1; s <= 300; ++s) Add(s);
  isam::CloseFileBlock(b_);
  isam::OpenFileBlock(b_, name_, false, false, true, false);
  ops_.ResetCounts();
  std::vector<std::uint8_t> rec(kRecLen);
  for (std::int32_t r = 1; r <= 300; ++r) {
    isam::GetRec(b_, r, rec);
    ASSERT_TRUE(IsamOK);
    ASSERT_EQ(GetU32(rec.data() + 4), static_cast<std::uint32_t>(r));
  }
  const int first_pass = ops_.Calls(FaultFileOps::kRead);
  EXPECT_LE(first_pass, 300 / 20);
  for (std::int32_t r = 300; r >= 1; --r) isam::GetRec(b_, r, rec);
  // The second pass is in the cache but for the file's last chunk, which is
  // not whole (the three records in it).
  EXPECT_LE(ops_.Calls(FaultFileOps::kRead) - first_pass, 3);
}

}  // namespace
}  // namespace medl::test
