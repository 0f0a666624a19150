// Record slots of the data file: the layout, the free chain and the
// refusals that keep the chain sound.
#include <filesystem>

#include "base/coding.h"
#include "isamtest.h"

namespace medl::test {
namespace {

using namespace coding;

// Each test gets a fresh block of 100-byte records with no index, and opens it through Open.
class DataFileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Start();
    name_ = Block("recs");
    // The key count is 0, so an empty key description is passed.
    isam::CreateFileBlock(name_, 100, 0, IsamKeyDescr{});
    ASSERT_TRUE(IsamOK);
  }
  void Open(bool save_mode = true) {
    isam::OpenFileBlock(b_, name_, false, false, save_mode, false);
    ASSERT_TRUE(IsamOK) << IsamError;
  }
  // Returns the slot AddRec chose for the new record.
  std::int32_t Add(std::uint32_t serial) {
    std::int32_t ref = 0;
    const auto rec = Record(serial, 100);
    isam::AddRec(b_, ref, rec);
    EXPECT_TRUE(IsamOK) << IsamError;
    return ref;
  }
  std::int32_t Word(const std::vector<std::uint8_t>& dat, std::size_t at) const { return GetI32(dat.data() + at); }
  std::vector<std::uint8_t> Dat() const { return Bytes(name_ + ".DAT"); }

  std::string name_;
  FileBlockPtr b_ = nullptr;
};

// A new data file is one 100-byte header slot: FirstFree -1 at offset 0 and record length 100 at
// offset 12. There is no .IX file, and .DIA appears only at the first open, one byte long.
TEST_F(DataFileTest, NewFileIsOneHeaderSlot) {
  const auto dat = Dat();
  ASSERT_EQ(dat.size(), 100u);
  std::vector<std::uint8_t> want(100, 0);
  PutI32(want.data(), -1);
  PutI32(want.data() + 12, 100);
  EXPECT_EQ(dat, want);
  EXPECT_FALSE(Exists(name_ + ".IX"));
  EXPECT_FALSE(Exists(name_ + ".DIA"));
  Open();
  EXPECT_EQ(isam::FileLen(b_), 1);
  EXPECT_EQ(isam::UsedRecs(b_), 0);
  EXPECT_EQ(Bytes(name_ + ".DIA").size(), 1u);
}

TEST_F(DataFileTest, FreeChainIsLastFreedFirstReused) {
  Open();
  EXPECT_EQ(Add(1), 1);
  EXPECT_EQ(Add(2), 2);
  EXPECT_EQ(Add(3), 3);
  // Three records plus the header slot: 4 * 100 bytes.
  EXPECT_EQ(Dat().size(), 400u);
  EXPECT_EQ(Bytes(name_ + ".DIA").size(), 1u);

  isam::DeleteRec(b_, 2);
  ASSERT_TRUE(IsamOK);
  // Freed slot 2 takes the old head of the chain, -1, and becomes the head at offset 0. The next
  // add reuses it.
  EXPECT_EQ(Word(Dat(), 200), -1);
  EXPECT_EQ(Word(Dat(), 0), 2);
  EXPECT_EQ(Add(4), 2);

  isam::DeleteRec(b_, 1);
  isam::DeleteRec(b_, 3);
  ASSERT_TRUE(IsamOK);
  const auto dat = Dat();
  EXPECT_EQ(Word(dat, 0), 3);    // FirstFree
  EXPECT_EQ(Word(dat, 4), 2);    // NumberFree
  EXPECT_EQ(Word(dat, 8), 3);    // NumRec
  EXPECT_EQ(Word(dat, 300), 1);  // slot 3 links to 1
  EXPECT_EQ(Word(dat, 100), -1);
  EXPECT_EQ(isam::UsedRecs(b_), 1);
  // In save mode, byte 20 stays 0 while the block is open.
  EXPECT_EQ(dat[20], 0);
  // A freed slot keeps its content but its first four bytes.
  const auto rec3 = Record(3, 100);
  EXPECT_TRUE(std::equal(rec3.begin() + 4, rec3.end(), dat.begin() + 304));

  std::vector<std::uint8_t> buf(100);
  // Slot 0 reads back as the header itself.
  isam::GetRec(b_, 0, buf);
  EXPECT_TRUE(std::equal(buf.begin(), buf.end(), dat.begin()));
  isam::GetRec(b_, 2, buf);
  EXPECT_EQ(buf, Record(4, 100));
}

TEST_F(DataFileTest, RefusalsLeaveTheFileAsItWas) {
  Open();
  Add(1);
  Add(2);
  isam::DeleteRec(b_, 2);
  const auto before = Dat();
  const auto rec = Record(9, 100);
  // One byte shorter than the record length.
  std::vector<std::uint8_t> small(99);
  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  };
  const std::vector<Case> cases = {
      {"PutRec 0", [&] { isam::PutRec(b_, 0, rec); }, 10130},
      {"PutRec past the slots", [&] { isam::PutRec(b_, 3, rec); }, 10135},
      {"PutRec negative", [&] { isam::PutRec(b_, -1, rec); }, 10135},
      {"PutRec short buffer", [&] { isam::PutRec(b_, 1, small); }, 10140},
      {"PutRec into a free slot", [&] { isam::PutRec(b_, 2, rec); }, 10135},
      {"AddRec short buffer", [&] { std::int32_t r = 0; isam::AddRec(b_, r, small); }, 10140},
      {"DeleteRec 0", [&] { isam::DeleteRec(b_, 0); }, 10135},
      {"DeleteRec past the slots", [&] { isam::DeleteRec(b_, 3); }, 10135},
      {"DeleteRec of a free slot", [&] { isam::DeleteRec(b_, 2); }, 10135},
      {"GetRec past the end", [&] { std::vector<std::uint8_t> r(100); isam::GetRec(b_, 5, r); }, 10070},
      {"GetRec short buffer", [&] { isam::GetRec(b_, 1, small); }, 10140},
  };
  // Each refusal must report no system error and must leave the file unchanged, byte for byte.
  for (const Case& c : cases) {
    c.call();
    EXPECT_FALSE(IsamOK) << c.what;
    EXPECT_EQ(IsamError, c.error) << c.what;
    EXPECT_EQ(IsamDosError, 0) << c.what;
    EXPECT_EQ(Dat(), before) << c.what;
  }
  // The free slot is reused once only.
  EXPECT_EQ(Add(3), 2);
  EXPECT_EQ(Add(4), 3);
}

TEST_F(DataFileTest, BrokenChainLinkIsRefused) {
  Open();
  Add(1);
  Add(2);
  isam::DeleteRec(b_, 2);
  isam::CloseFileBlock(b_);
  // Slot 2, the head of the chain, links to 0.
  auto dat = Dat();
  // A link of 0 points at the header slot, so AddRec refuses it with 10170 and writes nothing.
  PutI32(dat.data() + 200, 0);
  WriteFile(name_ + ".DAT", std::string(dat.begin(), dat.end()));
  Open();
  std::int32_t ref = 0;
  isam::AddRec(b_, ref, Record(3, 100));
  EXPECT_EQ(IsamError, 10170);
  EXPECT_EQ(Dat(), dat);
}

TEST_F(DataFileTest, OutsideSaveModeTheFileIsMarkedUntilClosed) {
  Open(false);
  Add(1);
  auto dat = Dat();
  // Outside save mode, byte 20 is set while the block is open, and NumRec at offset 8 still reads
  // 0.
  EXPECT_EQ(dat[20], 1);
  EXPECT_EQ(Word(dat, 8), 0);  // the header reaches the file at close
  isam::CloseFileBlock(b_);
  dat = Dat();
  EXPECT_EQ(dat[20], 0);
  EXPECT_EQ(Word(dat, 8), 1);
  EXPECT_FALSE(Exists(name_ + ".DIA"));

  // A file still marked, as a process killed outside save mode leaves it, is refused with 10010
  // and b_ stays null.
  dat[20] = 1;
  WriteFile(name_ + ".DAT", std::string(dat.begin(), dat.end()));
  isam::OpenFileBlock(b_, name_, false, false, true, false);
  EXPECT_EQ(IsamError, 10010);
  EXPECT_EQ(b_, nullptr);
}

TEST_F(DataFileTest, ReadOnlyBlockRefusesChanges) {
  Open();
  Add(1);
  isam::CloseFileBlock(b_);
  isam::OpenFileBlock(b_, name_, true, false, true, false);
  ASSERT_TRUE(IsamOK);
  std::int32_t ref = 0;
  isam::AddRec(b_, ref, Record(2, 100));
  EXPECT_EQ(IsamError, 10065);
  // Writes to a read-only block fail with error class 2, while reads still succeed.
  EXPECT_EQ(IsamErrorClass(), 2);
  isam::DeleteRec(b_, 1);
  EXPECT_EQ(IsamError, 10065);
  std::vector<std::uint8_t> buf(100);
  isam::GetRec(b_, 1, buf);
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(buf, Record(1, 100));
}

TEST_F(DataFileTest, LongPathsAreKeptWhole) {
  // Two blocks whose names agree in their first 256 bytes stay apart.
  const std::string folder = Block(std::string(200, 'f'));
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string a = folder + "/" + std::string(100, 'n') + "A";
  const std::string b = folder + "/" + std::string(100, 'n') + "B";
  // Both paths are over 300 bytes long and agree up to their last character.
  ASSERT_GT(a.size(), 300u);
  for (const std::string& name : {a, b}) {
    isam::CreateFileBlock(name, 100, 0, IsamKeyDescr{});
    ASSERT_TRUE(IsamOK);
  }
  FileBlockPtr ba = nullptr;
  isam::OpenFileBlock(ba, a, false, false, true, false);
  ASSERT_TRUE(IsamOK);
  std::int32_t ref = 0;
  isam::AddRec(ba, ref, Record(1, 100));
  isam::CloseFileBlock(ba);
  // Only block a gained a record; b is still just its header slot.
  EXPECT_EQ(Bytes(a + ".DAT").size(), 200u);
  EXPECT_EQ(Bytes(b + ".DAT").size(), 100u);
}

}  // namespace
}  // namespace medl::test
