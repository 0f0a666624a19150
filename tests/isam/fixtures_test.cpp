// The blocks written by an independent program to the same format: they
// open, every key is found and every index walks in the order of its list.
#include <filesystem>

#include "isam/isamtool.h"
#include "isamtest.h"

namespace medl::test {
namespace {

// One fixture: its file stem under recordfiles, the number of keys its index must report, and the
// buffer count passed to Start.
struct FixtureParam {
  const char* name;
  int keys;
  int buffers;
};

// Each in local and in network mode.
class FixtureReadTest : public EngineTest, public ::testing::WithParamInterface<std::tuple<FixtureParam, int>> {
 protected:
  // Copies the fixture's .DAT, .IX and .DIA files into the test directory under the same stem. It
  // returns the block path without an extension, which is the form the engine calls take.
  std::string CopyFixture(const std::string& name) {
    for (const char* ext : {".DAT", ".IX", ".DIA"}) {
      std::filesystem::copy_file(TestData("recordfiles/" + name + ext), Block(name + ext));
    }
    return Block(name);
  }
};

TEST_P(FixtureReadTest, FindsEveryKeyAndWalksInOrder) {
  const auto [p, mode] = GetParam();
  Start(p.buffers, mode);
  const std::string block = CopyFixture(p.name);
  isam::VerifyReport report;
  // The structural check runs before the engine opens the block, and only the first fault is
  // printed on failure.
  EXPECT_TRUE(isam::VerifyBlock(block, report)) << (report.faults.empty() ? "" : report.faults[0]);
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, block, false, false, true, false);
  ASSERT_TRUE(IsamOK) << IsamError;
  ASSERT_EQ(isam::NumberOfKeys(b), p.keys);
  for (int k = 1; k <= p.keys; ++k) {
    // Each key k has its own list, name.walkk. An empty list would make the comparisons below pass
    // vacuously, so it is refused.
    const auto want = ReadWalkFile(TestData("recordfiles/" + std::string(p.name) + ".walk" + std::to_string(k)));
    ASSERT_FALSE(want.empty());
    const auto got = WalkAll(b, k);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(got[i].text, want[i].text) << i;
      ASSERT_EQ(got[i].ref, want[i].ref) << i;
    }
    // FindKey gives the first entry of each text (the smallest reference).
    for (std::size_t i = 0; i < want.size(); ++i) {
      // Among entries with the same text, only the first one (the one with the smallest reference)
      // is looked up. FindKey and SearchKey with that exact text must land on it.
      if (i > 0 && want[i - 1].text == want[i].text) continue;
      std::int32_t ref = 0;
      isam::FindKey(b, k, ref, IsamKeyStr(want[i].text));
      ASSERT_TRUE(IsamOK) << isam::EscapeKeyText(want[i].text);
      EXPECT_EQ(ref, want[i].ref);
      IsamKeyStr text(want[i].text);
      isam::SearchKey(b, k, ref, text);
      EXPECT_EQ(ref, want[i].ref);
    }
  }
  // The record buffer takes the header's record length, and reading slot 1 must succeed.
  std::vector<std::uint8_t> rec(static_cast<std::size_t>(b->dh.rec_len));
  isam::GetRec(b, 1, rec);
  EXPECT_TRUE(IsamOK);
  isam::CloseFileBlock(b);
  EXPECT_TRUE(IsamOK);
}

// Each of the four fixtures runs in mode 0 and in mode 2, giving eight cases.
INSTANTIATE_TEST_SUITE_P(Blocks, FixtureReadTest,
                         ::testing::Combine(::testing::Values(FixtureParam{"keys63", 1, 200},
                                                              FixtureParam{"members", 1, 8},
                                                              FixtureParam{"twokeys", 2, 8},
                                                              FixtureParam{"twokeys", 2, 200}),
                                            ::testing::Values(0, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<FixtureParam, int>>& info) {
                           const FixtureParam& p = std::get<0>(info.param);
                           // Names join stem, buffers and mode, so twokeys with 8 buffers in mode
                           // 2 becomes twokeys8mode2. The buffer count keeps the two twokeys
                           // fixtures apart.
                           return std::string(p.name) + std::to_string(p.buffers) + "mode" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace medl::test
