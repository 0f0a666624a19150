// The record cache: whatever is done to the data file, and however it
// fails, a record read gives the bytes the file holds; a walk through the
// file in slot order reads it in few system reads.
#include <algorithm>
#include <random>

#include "base/coding.h"
#include "isam/reccache.h"
#include "isamtest.h"
#include "kit/faultfileops.h"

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
  // The second pass is all in the cache, the file's last chunk (which is
  // not whole) included.
  EXPECT_EQ(ops_.Calls(FaultFileOps::kRead) - first_pass, 0);
}

// The file's last chunk, kept with where the file ends, follows every
// change of the end: a write within it or past it, and a cut. Reading every
// slot (and the one past the end, which gives 10070) then asks the file
// for nothing; only a chunk the file has newly grown into is read, once.
TEST_F(RecordCacheTest, TheLastChunkFollowsTheEndOfTheFile) {
  Begin(std::size_t{1} << 20);
  for (std::uint32_t s = 1; s <= 10; ++s) Add(s);  // 12,364 bytes: 76 in the last chunk
  isam::CloseFileBlock(b_);
  isam::OpenFileBlock(b_, name_, false, false, true, false);
  ASSERT_TRUE(IsamOK);
  ExpectRecordsAsInFile();
  auto reads_for_all_slots = [&] {
    ops_.ResetCounts();
    ExpectRecordsAsInFile();
    return ops_.Calls(FaultFileOps::kRead);
  };
  EXPECT_EQ(reads_for_all_slots(), 0);

  Add(11);  // within the last chunk
  EXPECT_EQ(reads_for_all_slots(), 0);
  isam::DeleteRec(b_, 11);
  isam::PutRec(b_, 10, Record(1000, kRecLen));
  ASSERT_TRUE(IsamOK);
  EXPECT_EQ(reads_for_all_slots(), 0);
  EXPECT_EQ(Add(12), 11);  // slot 11 again, from the chain
  EXPECT_EQ(reads_for_all_slots(), 0);

  // A failed add of a new slot is put back and the file cut to its end;
  // the repair gives up what the cache held of the block.
  ops_.Arm(FaultFileOps::kWrite, 2, Action::kTornWrite);
  Add(13);
  EXPECT_EQ(IsamError, 10001);
  EXPECT_EQ(Bytes(name_ + ".DAT").size(), 12u * kRecLen);
  EXPECT_GT(reads_for_all_slots(), 0);
  EXPECT_EQ(reads_for_all_slots(), 0);

  // Slots 12 to 14 reach into the next chunk (from 16,384 on).
  for (std::uint32_t s = 14; s <= 16; ++s) Add(s);
  EXPECT_EQ(reads_for_all_slots(), 1);
  EXPECT_EQ(reads_for_all_slots(), 0);
}

// The cache on its own, on a file that is cut, lengthened and written past
// its end, as the engine's repair and writes do it: every read gives what
// the file holds, or ends where the file ends, with no read of the file
// once the last chunk is held.
TEST(RecordCacheEndTest, CutsAndWritesPastTheEndMoveIt) {
  TempDir dir;
  FaultFileOps ops;
  SetFileOps(&ops);
  FileBlock b;
  PrepareFile(b.data, dir.File("f.DAT"));
  ASSERT_TRUE(FileCreate(b.data));
  std::vector<std::uint8_t> file(10000);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(1 + i % 251);
  ASSERT_TRUE(FileWrite(b.data, 0, file.size(), file.data()));
  isam::RecordCache cache;
  cache.Allocate(16);
  std::vector<std::uint8_t> got(4000);
  // Reads [pos, pos + len) through the cache and checks it against `file`;
  // gives the reads of the file it took.
  auto read = [&](std::int64_t pos, std::size_t len) {
    ops.ResetCounts();
    IsamResetStatus();
    const bool ok = cache.Read(b, pos, len, got.data());
    const bool within = pos + static_cast<std::int64_t>(len) <= static_cast<std::int64_t>(file.size());
    EXPECT_EQ(ok, within) << pos << "+" << len;
    EXPECT_EQ(IsamError, within ? 0 : 10070) << pos << "+" << len;
    if (within) {
      EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(len), file.begin() + pos))
          << pos << "+" << len;
    }
    return ops.Calls(FaultFileOps::kRead);
  };
  auto resize = [&](std::size_t size) {
    ASSERT_TRUE(FileWrite(b.data, static_cast<std::int64_t>(size), 0, nullptr));
    cache.Cut(b, static_cast<std::int64_t>(size), true);
    file.resize(size, 0);
  };
  auto write = [&](std::int64_t pos, std::size_t len, std::uint8_t value) {
    const std::vector<std::uint8_t> bytes(len, value);
    ASSERT_TRUE(FileWrite(b.data, pos, len, bytes.data()));
    cache.Wrote(b, pos, len, bytes.data(), true);
    const auto end = static_cast<std::size_t>(pos) + len;
    if (file.size() < end) file.resize(end, 0);
    std::fill_n(file.begin() + pos, len, value);
  };

  EXPECT_EQ(read(8000, 1000), 1);  // chunks 1 and 2; the file ends in chunk 2
  EXPECT_EQ(read(9990, 20), 0);    // past the end
  resize(9000);                    // cut inside chunk 2
  EXPECT_EQ(read(8990, 20), 0);
  EXPECT_EQ(read(8500, 500), 0);
  resize(12000);                   // lengthened: zeros
  EXPECT_EQ(read(8900, 2000), 0);
  EXPECT_EQ(read(11990, 20), 0);
  write(11000, 500, 0xAB);         // within the last chunk
  EXPECT_EQ(read(10900, 700), 0);
  write(12100, 100, 0xCD);         // past the end, still in chunk 2
  EXPECT_EQ(read(11900, 300), 0);
  EXPECT_EQ(read(12190, 20), 0);
  write(13000, 10, 0xEF);          // in chunk 3: chunk 2 is whole now
  EXPECT_EQ(read(12000, 288), 0);
  EXPECT_EQ(read(12280, 730), 1);  // chunk 3 is read, and ends the file
  EXPECT_EQ(read(13005, 10), 0);
  resize(8192);                    // cut at a chunk's end
  EXPECT_EQ(read(8000, 192), 0);
  EXPECT_EQ(read(8190, 10), 1);    // where the file ends is no longer known
  SetFileOps(nullptr);
  FileClose(b.data);
}

}  // namespace
}  // namespace medl::test
