// Insert and delete: the exact tree shapes, the fixtures' bytes, and a model
// of random changes checked against a sorted list.
#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "base/coding.h"
#include "isam/isamtool.h"
#include "isamtest.h"

namespace medl::test {
namespace {

using namespace coding;

// The bytes the format leaves open are cleared: key bytes past each key's
// length, in every item place of every page.
std::vector<std::uint8_t> MaskIndex(std::vector<std::uint8_t> ix, const std::vector<int>& key_lens) {
  std::int64_t row = 0;
  // A row holds one page of each index in key order, and each page is a 6-byte head plus 62 items
  // of key length plus 9 bytes. For key_lens {30} that gives 6 + 62 * 39 = 2424 bytes; for {18,
  // 30} it gives 1680 + 2424 = 4104.
  for (int len : key_lens) row += 6 + 62 * (len + 9);
  // Row 0 is skipped and left as it is, and only whole rows are masked, so a short tail at the end
  // of the file stays untouched.
  for (std::int64_t p = 1; (p + 1) * row <= static_cast<std::int64_t>(ix.size()); ++p) {
    std::int64_t off = p * row;
    for (int len : key_lens) {
      for (int i = 0; i < 62; ++i) {
        // Item i of the page starts after the 6-byte head; its ninth byte (it[8]) holds the key's
        // length and the text begins at it + 9.
        std::uint8_t* it = ix.data() + off + 6 + i * (len + 9);
        // The length byte is clamped to the field size so a larger stored value cannot push the
        // fill past this item.
        const int used = std::min<int>(it[8], len);
        // Zeroes the key bytes from the stored length up to the field size, leaving the length
        // byte and the used text as written.
        std::fill(it + 9 + used, it + 9 + len, 0);
      }
      off += 6 + 62 * (len + 9);
    }
  }
  return ix;
}

// Names a fixture under recordfiles/ and gives its key lengths in key order; MaskIndex needs them
// to find the pages.
struct CallsParam {
  const char* name;
  std::vector<int> key_lens;
};

// Each in local and in network mode.
class FixtureCallsTest : public EngineTest, public ::testing::WithParamInterface<std::tuple<CallsParam, int>> {};

TEST_P(FixtureCallsTest, SameCallsWriteTheSameBytes) {
  // The mode comes from the list 0 and 2 and is handed to Start as its second argument.
  const auto [p, mode] = GetParam();
  Start(200, mode);
  const std::string block = Block(p.name);
  std::string error;
  // Replays the fixture's recorded .calls file against a fresh block; the error string explains a
  // failure.
  ASSERT_TRUE(isam::RunCalls(block, ReadFile(TestData("recordfiles/" + std::string(p.name) + ".calls")), error))
      << error;
  const std::string want = TestData("recordfiles/" + std::string(p.name));
  // The data file must match byte for byte; only the index is masked before comparing.
  EXPECT_TRUE(Bytes(block + ".DAT") == Bytes(want + ".DAT"));
  const auto got_ix = MaskIndex(Bytes(block + ".IX"), p.key_lens);
  const auto want_ix = MaskIndex(Bytes(want + ".IX"), p.key_lens);
  // Sizes are checked first because std::mismatch reads want_ix as far as got_ix reaches.
  ASSERT_EQ(got_ix.size(), want_ix.size());
  const auto diff = std::mismatch(got_ix.begin(), got_ix.end(), want_ix.begin());
  EXPECT_TRUE(diff.first == got_ix.end()) << "first difference at byte " << (diff.first - got_ix.begin());
  // A finished run leaves the .DIA log at one byte.
  EXPECT_EQ(Bytes(block + ".DIA").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Blocks, FixtureCallsTest,
                         ::testing::Combine(::testing::Values(CallsParam{"keys63", {30}}, CallsParam{"members", {30}},
                                                              CallsParam{"twokeys", {18, 30}}),
                                            ::testing::Values(0, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<CallsParam, int>>& info) {
                           // Builds names such as "twokeysmode2".
                           return std::string(std::get<0>(info.param).name) + "mode" +
                                  std::to_string(std::get<1>(info.param));
                         });


// In local and in network mode.
class ReplayFixtureTest : public EngineTest, public ::testing::WithParamInterface<int> {};

// Copies a block whose log still holds a call that did not finish, opens it writable, and expects
// the files to equal the finished members fixture and the log to drop back to one byte.
TEST_P(ReplayFixtureTest, InterruptedCallIsReplayedAtOpen) {
  Start(200, GetParam());
  for (const char* ext : {".DAT", ".IX", ".DIA"}) {
    std::filesystem::copy_file(TestData(std::string("recordfiles/replay/members") + ext), Block(std::string("m") + ext));
  }
  // Guards the fixture itself: without a pending log there would be nothing to replay.
  ASSERT_GT(Bytes(Block("m.DIA")).size(), 1u);
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, Block("m"), false, false, true, false);
  ASSERT_TRUE(IsamOK) << IsamError;
  EXPECT_TRUE(Bytes(Block("m.DAT")) == Bytes(TestData("recordfiles/members.DAT")));
  EXPECT_TRUE(Bytes(Block("m.IX")) == Bytes(TestData("recordfiles/members.IX")));
  EXPECT_EQ(Bytes(Block("m.DIA")).size(), 1u);
  // The walk must yield as many entries as the recorded walk of index 1.
  EXPECT_EQ(WalkAll(b, 1).size(), ReadWalkFile(TestData("recordfiles/members.walk1")).size());
  isam::CloseFileBlock(b);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplayFixtureTest, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "mode" + std::to_string(info.param); });

// Each case damages a copy of a valid log; the open must fail with 10180, hand back no block and
// leave the damaged log as it was.
TEST_F(EngineTest, ReplayRefusesRecordsThatDoNotFitTheBlock) {
  Start();
  // Log records naming a key the block lacks, a foreign record length, a
  // page outside the index, an unknown tag.
  const std::vector<std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>>> cases = {
      {"key 2", [](std::vector<std::uint8_t>& log) { PutU16(log.data() + 1 + 2, 2); }},
      {"record length", [](std::vector<std::uint8_t>& log) { PutI32(log.data() + 1 + 4 + 12, 500); }},
      {"NumKeys", [](std::vector<std::uint8_t>& log) { PutI32(log.data() + 1 + 4 + 16, 3); }},
      {"page", [](std::vector<std::uint8_t>& log) { PutI32(log.data() + 37 + 6 + 41 * 39, 9999); }},
      {"tag", [](std::vector<std::uint8_t>& log) { PutU16(log.data() + 37, 77); }},
  };
  // Every case starts from the same good log bytes.
  const auto good = Bytes(TestData("recordfiles/replay/members.DIA"));
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    // The data and index files are restored on each pass, overwriting the copies left by the pass
    // before.
    for (const char* ext : {".DAT", ".IX"}) {
      std::filesystem::copy_file(TestData(std::string("recordfiles/replay/members") + ext), Block(std::string("m") + ext),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    auto log = good;
    damage(log);
    WriteFile(Block("m.DIA"), std::string(log.begin(), log.end()));
    FileBlockPtr b = nullptr;
    isam::OpenFileBlock(b, Block("m"), false, false, true, false);
    EXPECT_EQ(IsamError, 10180);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(Bytes(Block("m.DIA")), log);  // kept for the next try
  }
  // A read-only open cannot repair.
  FileBlockPtr b = nullptr;
  // The damaged log from the last case is still in place, and this open, with the first flag set
  // and the fifth cleared, fails with 10440 instead.
  isam::OpenFileBlock(b, Block("m"), true, false, false, false);
  EXPECT_EQ(IsamError, 10440);
}

// The shape of a one-key index: the root's count and its children's.
struct Shape {
  // Page number of the root; 0 means the index is empty.
  std::int32_t root = 0;
  // Item count read from the first two bytes of the root page.
  int root_count = 0;
  // Item count of each child, left to right; empty when the root is a leaf.
  std::vector<int> children;
  // Read from header offset 8.
  std::int32_t num_pages = 0;
  // Head of the free-page list, read from header offset 0; the tests expect -1 once the list is
  // used up.
  std::int32_t first_free = 0;
};

Shape ShapeOf(const std::string& block, int key_len) {
  const auto ix = Bytes(block + ".IX");
  // One-key row size, so page n sits at n * row.
  const std::int64_t row = 6 + 62 * (key_len + 9);
  Shape s;
  s.first_free = GetI32(ix.data());
  s.num_pages = GetI32(ix.data() + 8);
  s.root = GetI32(ix.data() + 16);
  if (s.root == 0) return s;
  const std::uint8_t* root = ix.data() + s.root * row;
  s.root_count = GetI16(root);
  // A zero leftmost child pointer at root + 2 marks the root as a leaf.
  if (GetI32(root + 2) == 0) return s;
  for (int i = 0; i <= s.root_count; ++i) {
    // Child 0 comes from the leftmost pointer and child i from bytes 4 to 7 of root item i - 1, so
    // root_count items give root_count + 1 children.
    const std::int32_t child = i == 0 ? GetI32(root + 2) : GetI32(root + 6 + (i - 1) * (key_len + 9) + 4);
    s.children.push_back(GetI16(ix.data() + child * row));
  }
  return s;
}

class TreeShapeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Start();
    name_ = Block("t");
    // One index of 30-byte keys with duplicates off.
    isam::CreateFileBlock(name_, 40, 1, Descr({{30, false}}));
    isam::OpenFileBlock(b_, name_, false, false, true, false);
    ASSERT_TRUE(IsamOK);
  }
  static std::string K(int i) {
    char t[16];
    // Zero padding makes text order match number order, e.g. K(6300) is "K06300" and sorts after
    // "K00132".
    std::snprintf(t, sizeof t, "K%05d", i);
    return t;
  }
  void Add(int i) {
    // The number is also used as the entry's reference.
    isam::AddKey(b_, 1, i, IsamKeyStr(K(i)));
    ASSERT_TRUE(IsamOK) << i << ": " << IsamError;
  }
  void Del(int i) {
    isam::DeleteKey(b_, 1, i, IsamKeyStr(K(i)));
    ASSERT_TRUE(IsamOK) << i << ": " << IsamError;
  }
  // Verification runs on the closed files, and the block is opened again so the test can go on.
  void Sound() {
    isam::CloseFileBlock(b_);
    isam::VerifyReport r;
    isam::VerifyBlock(name_, r);
    isam::OpenFileBlock(b_, name_, false, false, true, false);
    for (const auto& f : r.faults) {
      // Entries refer to record numbers that were never written, so that fault is expected.
      if (f.find("not a live record") == std::string::npos) ADD_FAILURE() << f;  // no records here
    }
  }
  Shape Now() const { return ShapeOf(name_, 30); }

  std::string name_;
  FileBlockPtr b_ = nullptr;
};

TEST_F(TreeShapeTest, SplitOnlyWhenNoSiblingHasRoom) {
  // 62 keys exactly fill the single leaf page.
  for (int i = 1; i <= 62; ++i) Add(i * 100);
  EXPECT_EQ(Now().root_count, 62);
  EXPECT_EQ(Now().num_pages, 1);
  Add(6300);  // no sibling yet: split into 31 and 31 under a new root
  Shape s = Now();
  // The two leaves take pages 1 and 2, so the new root is page 3.
  EXPECT_EQ(s.root, 3);
  EXPECT_EQ(s.root_count, 1);
  EXPECT_EQ(s.children, (std::vector<int>{31, 31}));
  // Keys above K06300 all go right: 31 + 9 = 40.
  for (int i = 64; i <= 72; ++i) Add(i * 100);  // right leaf: 40
  // K00101 to K00131 sort between K00100 and K00200, inside the left leaf: 31 + 31 = 62.
  for (int i = 101; i <= 131; ++i) Add(i);      // left leaf: 62
  EXPECT_EQ(Now().children, (std::vector<int>{62, 40}));
  // The full left leaf shares with its right sibling instead of splitting: 62 + 40 + 1 new key =
  // 103 items, 52 left, 51 right, and the root keeps one separator.
  Add(132);  // T = 103: the left keeps 52, the right gets 51
  s = Now();
  EXPECT_EQ(s.root_count, 1);
  EXPECT_EQ(s.children, (std::vector<int>{52, 51}));
  for (int i = 73; i <= 83; ++i) Add(i * 100);  // right: 62
  for (int i = 133; i <= 142; ++i) Add(i);      // left: 62
  EXPECT_EQ(Now().children, (std::vector<int>{62, 62}));
  // K00143 falls in the left leaf; 63 items less one separator raised to the root leave 31 and 31.
  Add(143);  // both full: the left splits and the root gains an item
  s = Now();
  EXPECT_EQ(s.root_count, 2);
  EXPECT_EQ(s.children, (std::vector<int>{31, 31, 62}));
  Sound();
}

TEST_F(TreeShapeTest, BorrowMergeAndPageReuse) {
  // The 63rd key splits the page into 31 and 31 under a root.
  for (int i = 1; i <= 63; ++i) Add(i * 10);
  for (int i = 64; i <= 72; ++i) Add(i * 10);
  EXPECT_EQ(Now().children, (std::vector<int>{31, 40}));
  // The left leaf drops to 30, under the minimum of 31; half the difference to the right's 40
  // comes over, (40 - 30) / 2 = 5.
  Del(10);  // m = 5 items come over: 35 and 35
  EXPECT_EQ(Now().children, (std::vector<int>{35, 35}));
  Sound();
  for (int i = 2; i <= 5; ++i) Del(i * 10);    // left 31
  for (int i = 64; i <= 67; ++i) Del(i * 10);  // right 31
  EXPECT_EQ(Now().children, (std::vector<int>{31, 31}));
  // The left drops to 30 and the right, at 31, cannot lend, so 30 + 31 + the separator make one
  // page of 62 and the one-item root disappears.
  Del(60);  // merge into one page of 62; the root page goes too
  Shape s = Now();
  EXPECT_EQ(s.root_count, 62);
  EXPECT_TRUE(s.children.empty());
  EXPECT_EQ(s.root, 1);
  EXPECT_EQ(s.first_free, 3);  // the root, freed last
  Sound();
  // The next split takes both freed pages, the last freed first.
  Add(1);
  s = Now();
  EXPECT_EQ(s.first_free, -1);
  EXPECT_EQ(s.root, 2);
  EXPECT_EQ(s.num_pages, 3);
  Sound();
  // Deleting every entry leaves an empty index.
  for (const Entry& e : WalkAll(b_, 1)) {
    isam::DeleteKey(b_, 1, e.ref, IsamKeyStr(e.text));
    ASSERT_TRUE(IsamOK);
  }
  s = Now();
  EXPECT_EQ(s.root, 0);
  const auto ix = Bytes(name_ + ".IX");
  EXPECT_EQ(GetI32(ix.data() + 22), 0);  // KeyCount
  Sound();
}

TEST_F(EngineTest, AddAndDeleteRefusals) {
  Start();
  const std::string name = Block("t");
  // Index 1 is unique, index 2 allows duplicates, both with 10-byte keys.
  isam::CreateFileBlock(name, 40, 2, Descr({{10, false}, {10, true}}));
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, name, false, false, true, false);
  isam::AddKey(b, 1, 5, IsamKeyStr("ANNA"));
  isam::AddKey(b, 2, 5, IsamKeyStr("ANNA"));
  ASSERT_TRUE(IsamOK);
  const auto before = Bytes(name + ".IX");
  // Same text under another reference is still a duplicate in a unique index.
  isam::AddKey(b, 1, 6, IsamKeyStr("ANNA"));
  EXPECT_EQ(IsamError, 10230);
  // In the duplicate index the same text with the same reference is refused.
  isam::AddKey(b, 2, 5, IsamKeyStr("ANNA"));
  EXPECT_EQ(IsamError, 10230);
  // Eleven characters exceed the 10-byte key.
  isam::AddKey(b, 1, 7, IsamKeyStr("ELEVEN CHAR"));
  EXPECT_EQ(IsamError, 10125);
  // Deleting in a duplicate index needs the matching reference as well as the text.
  isam::DeleteKey(b, 2, 6, IsamKeyStr("ANNA"));
  EXPECT_EQ(IsamError, 10220);
  isam::DeleteKey(b, 1, 5, IsamKeyStr("BO"));
  EXPECT_EQ(IsamError, 10220);
  // The block has only keys 1 and 2.
  isam::AddKey(b, 3, 5, IsamKeyStr("ANNA"));
  EXPECT_EQ(IsamError, 10164);
  // An entry must refer to a record.
  isam::AddKey(b, 1, 0, IsamKeyStr("BO"));
  EXPECT_EQ(IsamError, 10130);
  isam::AddKey(b, 2, -4, IsamKeyStr("BO"));
  EXPECT_EQ(IsamError, 10135);
  // None of the refused calls touched the index or wrote to the log.
  EXPECT_EQ(Bytes(name + ".IX"), before);
  EXPECT_EQ(Bytes(name + ".DIA").size(), 1u);
  isam::AddKey(b, 2, 6, IsamKeyStr("ANNA"));
  EXPECT_TRUE(IsamOK);
  // In a unique index the text alone names the entry.
  isam::DeleteKey(b, 1, 99, IsamKeyStr("ANNA"));
  EXPECT_TRUE(IsamOK);
  EXPECT_TRUE(WalkAll(b, 1).empty());
  EXPECT_EQ(WalkAll(b, 2).size(), 2u);
}

TEST_F(EngineTest, WalkGoesOnAfterAChangeOfItsIndex) {
  Start();
  const std::string name = Block("t");
  isam::CreateFileBlock(name, 40, 1, Descr({{10, false}}));
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, name, false, false, true, false);
  // 100 keys K1000, K1002 up to K1198, with references 1 to 199.
  for (int i = 0; i < 200; i += 2) isam::AddKey(b, 1, i + 1, IsamKeyStr("K" + std::to_string(1000 + i)));
  std::int32_t ref = 0;
  IsamKeyStr text;
  isam::ClearKey(b, 1);
  // The 50th step lands on K1000 + 2 * 49 = K1098.
  for (int i = 0; i < 50; ++i) isam::NextKey(b, 1, ref, text);
  ASSERT_EQ(text.str(), "K1098");
  isam::AddKey(b, 1, 1000, IsamKeyStr("K1099"));  // right after the position
  // Reference 0 is enough because index 1 is unique.
  isam::DeleteKey(b, 1, 0, IsamKeyStr("K1098"));  // the position itself
  isam::NextKey(b, 1, ref, text);
  EXPECT_EQ(text.str(), "K1099");
  isam::NextKey(b, 1, ref, text);
  EXPECT_EQ(text.str(), "K1100");
}

// Random adds and deletes on two indexes of one block, checked against
// sorted lists after every batch, with reopens and both buffer counts.
struct ChangeParam {
  // Length of index 1; index 2 always uses 5-byte keys with duplicates.
  int key_len;
  bool dups;
  // Buffer count passed to Start.
  int buffers;
};

class ChangeModelTest : public EngineTest, public ::testing::WithParamInterface<ChangeParam> {};

TEST_P(ChangeModelTest, RandomChangesMatchASortedList) {
  const ChangeParam p = GetParam();
  // Flushes are switched off through the file layer; the model only checks contents.
  NoSyncFileOps no_sync;  // flushes change nothing the model sees
  SetFileOps(&no_sync);
  Start(p.buffers);
  const std::string name = Block("m");
  isam::CreateFileBlock(name, 40, 2, Descr({{p.key_len, p.dups}, {5, true}}));
  // The seed depends on the key length, so each case replays the same sequence.
  std::mt19937 rng(77 + p.key_len);
  // Two entries equal under this order are what the engine must refuse as a duplicate in index 1.
  auto cmp = [&](const Entry& a, const Entry& b) { return EntryLess(a, b, p.dups); };
  std::vector<Entry> model;
  std::vector<Entry> model2;
  auto random_text = [&] {
    // Mixes ASCII with bytes at or above 0x80, so ordering of high bytes is exercised.
    static const std::string letters = "AaZz5\x80\x84\x8C\xC4\xE4\xFF";
    // Length runs from 0 to key_len, so empty texts occur too.
    std::string t(std::uniform_int_distribution<int>(0, p.key_len)(rng), ' ');
    for (char& c : t) c = letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(rng)];
    return t;
  };
  std::int32_t next_ref = 1;
  for (int batch = 0; batch < 4; ++batch) {
    FileBlockPtr b = nullptr;
    // Two batches outside save mode: pages then reach the file by eviction
    // and at close.
    isam::OpenFileBlock(b, name, false, false, batch % 2 == 0, false);
    ASSERT_TRUE(IsamOK);
    for (int op = 0; op < 1500; ++op) {
      // Draws 0 to 5 out of 0 to 9, about 60% adds; an empty model forces an add.
      const bool add = model.empty() || std::uniform_int_distribution<int>(0, 9)(rng) < 6;
      if (add) {
        Entry e{random_text(), next_ref++};
        const auto at = std::lower_bound(model.begin(), model.end(), e, cmp);
        // lower_bound gives the first entry not less than e, so it is a duplicate exactly when e
        // is not less than it either.
        const bool exists = at != model.end() && !cmp(e, *at);
        isam::AddKey(b, 1, e.ref, IsamKeyStr(e.text));
        ASSERT_EQ(IsamOK, !exists) << IsamError;
        if (exists) {
          ASSERT_EQ(IsamError, 10230);
        } else {
          model.insert(at, e);
        }
        // Index 2 gets the first 5 bytes even when index 1 refused the text; it allows duplicates
        // and the reference is new, so it always succeeds.
        Entry e2{e.text.substr(0, 5), e.ref};
        isam::AddKey(b, 2, e2.ref, IsamKeyStr(e2.text));
        ASSERT_TRUE(IsamOK);
        model2.insert(std::lower_bound(model2.begin(), model2.end(), e2,
                                       [](const Entry& x, const Entry& y) { return EntryLess(x, y, true); }),
                      e2);
      } else {
        // A separate random entry of each list is deleted, so the two indexes change
        // independently.
        const std::size_t i = std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(rng);
        isam::DeleteKey(b, 1, model[i].ref, IsamKeyStr(model[i].text));
        ASSERT_TRUE(IsamOK) << IsamError;
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        if (!model2.empty()) {
          const std::size_t j = std::uniform_int_distribution<std::size_t>(0, model2.size() - 1)(rng);
          isam::DeleteKey(b, 2, model2[j].ref, IsamKeyStr(model2[j].text));
          ASSERT_TRUE(IsamOK) << IsamError;
          model2.erase(model2.begin() + static_cast<std::ptrdiff_t>(j));
        }
      }
      // Every 100th step, starting at step 0, FindKey on a live text must return the first entry
      // with that text in model order.
      if (op % 100 == 0 && !model.empty()) {
        const Entry& e = model[std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(rng)];
        std::int32_t ref = 0;
        isam::FindKey(b, 1, ref, IsamKeyStr(e.text));
        ASSERT_TRUE(IsamOK);
        // The model stays sorted, so partition_point finds the first entry whose text is not less.
        const auto first = std::partition_point(model.begin(), model.end(),
                                                [&](const Entry& x) { return TextLess(x.text, e.text); });
        EXPECT_EQ(ref, first->ref);
      }
    }
    const auto walk = WalkAll(b, 1);
    // Index 1 is compared entry by entry, index 2 only by count.
    ASSERT_EQ(walk.size(), model.size());
    for (std::size_t i = 0; i < walk.size(); ++i) {
      ASSERT_EQ(walk[i].text, model[i].text);
      ASSERT_EQ(walk[i].ref, model[i].ref);
    }
    ASSERT_EQ(WalkAll(b, 2).size(), model2.size());
    isam::CloseFileBlock(b);
    ASSERT_TRUE(IsamOK);
    isam::VerifyReport r;
    // Verification runs after close, so pages held in buffers outside save mode have reached the
    // file.
    isam::VerifyBlock(name, r);
    for (const auto& f : r.faults) {
      if (f.find("not a live record") == std::string::npos) ADD_FAILURE() << f;
    }
    // The stored key count of index 1 must equal the model size.
    EXPECT_EQ(r.key_counts[1], static_cast<std::int32_t>(model.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(KeyLengthsAndBuffers, ChangeModelTest,
                         ::testing::Values(ChangeParam{1, true, 8}, ChangeParam{18, false, 8},
                                           ChangeParam{18, true, 200}, ChangeParam{30, false, 200},
                                           ChangeParam{30, true, 8}),
                         [](const ::testing::TestParamInfo<ChangeParam>& info) {
                           // Builds names such as "len18unique8buffers".
                           return "len" + std::to_string(info.param.key_len) + (info.param.dups ? "dups" : "unique") +
                                  std::to_string(info.param.buffers) + "buffers";
                         });

}  // namespace
}  // namespace medl::test
