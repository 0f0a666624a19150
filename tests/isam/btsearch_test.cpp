// Search and walk of an index: the key order, the walking position after
// each lookup, and damaged trees that must give an error, not an overrun.
#include <algorithm>
#include <random>
#include <set>

#include "base/coding.h"
#include "isam/isamtool.h"
#include "isamtest.h"

namespace medl::test {
namespace {

using namespace coding;

// SearchTest builds one block with MakeBlock and then reads it through Open and ExpectNext.
// MakeBlock must run first, because Open reads name_ and fills b_.
class SearchTest : public EngineTest {
 protected:
  // A block with one index holding `entries` (any order), records 1..max ref.
  void MakeBlock(int key_len, bool dups, std::vector<Entry> entries) {
    name_ = Block("idx");
    // Records are 40 bytes long and the block has one index of the given key length. With dups
    // set, that index may hold one text under several references.
    isam::CreateFileBlock(name_, 40, 1, Descr({{key_len, dups}}));
    ASSERT_TRUE(IsamOK);
    std::int32_t max_ref = 0;
    for (const Entry& e : entries) max_ref = std::max(max_ref, e.ref);
    // A record is written for every reference up to the largest one, so each entry's ref names a
    // real record. With no entries, max_ref stays 0.
    WriteRecords(name_, 40, 1, max_ref);
    // The entries are sorted into index order with EntryLess, given the same dups flag, before
    // BuildIndex gets them. Callers may therefore list entries in any order.
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return EntryLess(a, b, dups); });
    BuildIndex(name_, 1, entries);
  }
  void Open() {
    isam::OpenFileBlock(b_, name_, false, false, true, false);
    ASSERT_TRUE(IsamOK) << IsamError;
  }
  // Takes one step of the walk on index 1 and checks both the text and the reference. A failing
  // ASSERT returns from this helper only, so the test goes on and the message names the expected
  // text.
  void ExpectNext(const std::string& text, std::int32_t ref) {
    std::int32_t r = 0;
    IsamKeyStr k;
    isam::NextKey(b_, 1, r, k);
    ASSERT_TRUE(IsamOK) << "expected " << text << ", error " << IsamError;
    EXPECT_EQ(k.str(), text);
    EXPECT_EQ(r, ref);
  }

  std::string name_;
  // Stays null until Open succeeds.
  FileBlockPtr b_ = nullptr;
};

TEST_F(SearchTest, EmptyIndex) {
  Start();
  MakeBlock(10, false, {});
  Open();
  std::int32_t ref = 0;
  IsamKeyStr k("A");
  // After ClearKey the walk starts at the front. On an empty index the very first NextKey already
  // reports the end, 10250.
  isam::ClearKey(b_, 1);
  isam::NextKey(b_, 1, ref, k);
  EXPECT_EQ(IsamError, 10250);
  isam::FindKey(b_, 1, ref, k);
  EXPECT_EQ(IsamError, 10200);
  // A key that is not found counts as error class 1.
  EXPECT_EQ(IsamErrorClass(), 1);
  isam::SearchKey(b_, 1, ref, k);
  EXPECT_EQ(IsamError, 10210);
  // Key numbers 2 and 0 lie outside a block with one index, so both give 10164 instead of a lookup
  // result.
  isam::FindKey(b_, 2, ref, k);
  EXPECT_EQ(IsamError, 10164);
  isam::FindKey(b_, 0, ref, k);
  EXPECT_EQ(IsamError, 10164);
}

TEST_F(SearchTest, UniqueLookupsAndTheirPositions) {
  Start();
  MakeBlock(10, false, {{"ANNA", 1}, {"BO", 2}, {"BOB", 3}});
  Open();
  std::int32_t ref = 0;
  IsamKeyStr k("BO");
  // FindKey wants the exact text. SearchKey takes the first entry at or after the text and writes
  // the found text back into k.
  isam::SearchKey(b_, 1, ref, k);
  EXPECT_EQ(ref, 2);
  EXPECT_EQ(k.str(), "BO");
  // BO < BOA < BOB, so SearchKey lands on BOB with ref 3 and rewrites k to "BOB".
  k = "BOA";
  isam::SearchKey(b_, 1, ref, k);
  EXPECT_EQ(ref, 3);
  EXPECT_EQ(k.str(), "BOB");
  // C sorts after every stored key, so SearchKey finds nothing and gives 10210.
  k = "C";
  isam::SearchKey(b_, 1, ref, k);
  EXPECT_EQ(IsamError, 10210);
  // B is not stored, but the failed FindKey still moves the walk: the next step gives BO, the
  // first entry after B.
  isam::FindKey(b_, 1, ref, IsamKeyStr("B"));
  EXPECT_EQ(IsamError, 10200);
  ExpectNext("BO", 2);
  isam::FindKey(b_, 1, ref, IsamKeyStr("ANNA"));
  EXPECT_EQ(ref, 1);
  ExpectNext("BO", 2);
  ExpectNext("BOB", 3);
  // After BOB the walk is at its end.
  isam::NextKey(b_, 1, ref, k);
  EXPECT_EQ(IsamError, 10250);
  ExpectNext("ANNA", 1);  // a walk past the end starts over
}

TEST_F(SearchTest, DuplicatesAreOrderedByReference) {
  Start();
  MakeBlock(10, true, {{"SMITH", 7}, {"SMITH", 3}, {"SMITHS", 1}});
  Open();
  std::int32_t ref = 0;
  // SMITH is stored under refs 3 and 7. FindKey returns the smaller ref, and the walk then passes
  // the other SMITH before it reaches SMITHS.
  isam::FindKey(b_, 1, ref, IsamKeyStr("SMITH"));
  EXPECT_EQ(ref, 3);
  ExpectNext("SMITH", 7);
  ExpectNext("SMITHS", 1);
  IsamKeyStr k;
  isam::NextKey(b_, 1, ref, k);
  EXPECT_EQ(IsamError, 10250);
  ExpectNext("SMITH", 3);
  // Not found: the position is already on the first entry after the text.
  isam::FindKey(b_, 1, ref, IsamKeyStr("SMIT"));
  EXPECT_EQ(IsamError, 10200);
  // So NextKey skips SMITH 3 and gives SMITH 7. The model test writes this rule as cursor = at + 1
  // for indexes with duplicates.
  ExpectNext("SMITH", 7);
}

TEST_F(SearchTest, OrderIsByCharactersNotBytes) {
  Start();
  // Windows-1252: 'Z' < 'a' < E4 (U+00E4) < 84 (U+201E); raw bytes would put
  // 84 before E4.
  const std::vector<Entry> entries = {{"Zeta", 1}, {"alfa", 2}, {"\xE4", 3}, {"\x84", 4}, {"\x84x", 5}};
  MakeBlock(10, false, entries);
  Open();
  // Each text must be found exactly, whatever its byte value.
  for (const Entry& e : entries) {
    std::int32_t ref = 0;
    isam::FindKey(b_, 1, ref, IsamKeyStr(e.text));
    EXPECT_TRUE(IsamOK) << e.text;
    EXPECT_EQ(ref, e.ref);
  }
  std::int32_t ref = 0;
  IsamKeyStr k("b");
  // In this order "b" falls after alfa and before E4, so SearchKey lands on ref 3.
  isam::SearchKey(b_, 1, ref, k);
  EXPECT_EQ(ref, 3);
  k = "\xE5";
  // The test expects E5 to fall after E4 and before 84 here, which gives ref 4.
  isam::SearchKey(b_, 1, ref, k);
  EXPECT_EQ(ref, 4);
  std::vector<std::int32_t> refs;
  // The full walk follows the character order, so the refs come out 1 to 5.
  for (const Entry& e : WalkAll(b_, 1)) refs.push_back(e.ref);
  EXPECT_EQ(refs, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

// The comparison of key texts against the order of their characters, with
// the first difference at every place of a 30-character key, between bytes
// whose characters sort apart from the bytes themselves, and with one text
// the start of the other.
TEST(KeyOrderTest, TextsCompareByTheirFirstDifferentCharacter) {
  const std::string bytes = "AaZz5\x7F\x80\x84\x8A\x9F\xA0\xC4\xE4\xFF";
  // common runs from 0 to kMaxKeyLen - 1, which puts the first difference at each position of the
  // key in turn.
  for (int common = 0; common < isam::kMaxKeyLen; ++common) {
    const std::string start(static_cast<std::size_t>(common), static_cast<char>('A' + common % 26));
    for (const char x : bytes) {
      for (const char y : bytes) {
        // Tails of length 0, 1 and 20 give texts of different lengths. After the cut to
        // kMaxKeyLen, one text is often the start of the other, or both are equal.
        const std::string tails[] = {"", "Q", std::string(20, '\x84'), std::string(20, '\xE4')};
        for (const std::string& tail_a : tails) {
          for (const std::string& tail_b : tails) {
            // When x == y and the tails are equal or cut away, a and b match, and the comparison
            // must give 0.
            const std::string a = (start + x + tail_a).substr(0, isam::kMaxKeyLen);
            const std::string b = (start + y + tail_b).substr(0, isam::kMaxKeyLen);
            const int c = isam::CompareKeyText(reinterpret_cast<const std::uint8_t*>(a.data()), static_cast<int>(a.size()),
                                               reinterpret_cast<const std::uint8_t*>(b.data()), static_cast<int>(b.size()));
            // TextLess from the test helpers sets the expected order. c must be exactly -1, 0 or
            // 1, not just carry the right sign.
            const int want = TextLess(a, b) ? -1 : (TextLess(b, a) ? 1 : 0);
            ASSERT_EQ(c, want) << common << " " << int(static_cast<unsigned char>(x)) << " "
                               << int(static_cast<unsigned char>(y)) << " " << tail_a.size() << " " << tail_b.size();
          }
        }
      }
    }
  }
}

// Random lookups and walks against a sorted list of the same entries.
struct ModelParam {
  int key_len;
  bool dups;
  // Passed to Start as the buffer count.
  int buffers;
};

class SearchModelTest : public SearchTest, public ::testing::WithParamInterface<ModelParam> {};

TEST_P(SearchModelTest, LookupsAndWalksMatchASortedList) {
  const ModelParam p = GetParam();
  Start(p.buffers);
  // The seed comes from the parameters, so each instantiation draws its own data while every run
  // repeats it.
  std::mt19937 rng(1234 + p.key_len * 7 + (p.dups ? 1 : 0));
  auto random_text = [&](int max_len) {
    // Lengths run from 0 to max_len, so empty texts occur too.
    std::string t(std::uniform_int_distribution<int>(0, max_len)(rng), ' ');
    // A few bytes whose characters sort apart from their byte values, and
    // the rest of the code page.
    static const std::string special = "AaZz5\x80\x84\x8A\x8C\x96\x9F\xC4\xE4\xFF";
    for (char& c : t) {
      // One draw in four takes any byte from 1 to 255. The rest take from special, so those bytes
      // appear often and texts often share their first characters.
      c = std::uniform_int_distribution<int>(0, 3)(rng) == 0
              ? static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng))
              : special[std::uniform_int_distribution<std::size_t>(0, special.size() - 1)(rng)];
    }
    return t;
  };
  std::vector<Entry> ref_list;
  {
    std::set<std::string> distinct;
    const std::size_t wanted = p.dups ? 1500 : 5000;
    // The set drops repeated texts. tries caps the loop at 20000 draws, because with key length 1
    // there are at most 256 distinct texts, far fewer than wanted.
    for (int tries = 0; distinct.size() < wanted && tries < 20000; ++tries) distinct.insert(random_text(p.key_len));
    const std::vector<std::string> texts(distinct.begin(), distinct.end());
    std::int32_t next_ref = 1;
    // Refs are 1 up to the number of slots, shuffled, so a text's references have nothing to do
    // with its place in the order. With duplicates the pool holds 5 per text, the most copies a
    // text can get.
    std::vector<std::int32_t> refs(texts.size() * (p.dups ? 5 : 1));
    for (std::size_t i = 0; i < refs.size(); ++i) refs[i] = static_cast<std::int32_t>(i + 1);
    std::shuffle(refs.begin(), refs.end(), rng);
    for (const std::string& t : texts) {
      const int copies = p.dups ? std::uniform_int_distribution<int>(1, 5)(rng) : 1;
      // next_ref walks through the shuffled pool, so no ref is used twice.
      for (int c = 0; c < copies; ++c) ref_list.push_back({t, refs[static_cast<std::size_t>(next_ref++ - 1)]});
    }
  }
  MakeBlock(p.key_len, p.dups, ref_list);
  // Sorted the same way MakeBlock sorts its own copy, so ref_list[i] is the i-th entry of a full
  // walk.
  std::sort(ref_list.begin(), ref_list.end(), [&](const Entry& a, const Entry& b) { return EntryLess(a, b, p.dups); });
  {
    isam::VerifyReport report;
    // The built tree must pass the verifier before any lookup is checked against the list.
    EXPECT_TRUE(isam::VerifyBlock(name_, report)) << (report.faults.empty() ? "" : report.faults[0]);
  }
  const std::size_t n = ref_list.size();
  // Index of the first entry whose text is not less than t, which is the first copy of t when t is
  // stored.
  auto lower = [&](const std::string& t) {
    return static_cast<std::size_t>(std::partition_point(ref_list.begin(), ref_list.end(),
                                                         [&](const Entry& e) { return TextLess(e.text, t); }) -
                                    ref_list.begin());
  };
  // Index of the first entry whose text is greater than t.
  auto upper = [&](const std::string& t) {
    return static_cast<std::size_t>(std::partition_point(ref_list.begin(), ref_list.end(),
                                                         [&](const Entry& e) { return !TextLess(t, e.text); }) -
                                    ref_list.begin());
  };

  // Each batch reopens the block, so the walk starts fresh and CloseFileBlock is checked three
  // times.
  for (int batch = 0; batch < 3; ++batch) {
    Open();
    ASSERT_EQ(WalkAll(b_, 1).size(), n);
    std::size_t cursor = 0;  // the entry the next NextKey returns (n: the end)
    for (int op = 0; op < 1500; ++op) {
      // Kinds 0 to 6 run FindKey, 7 to 13 run SearchKey, 14 to 18 take one to five NextKey steps,
      // and 19 runs ClearKey.
      const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
      // Half the texts are stored ones, so exact hits are common. The random rest mostly miss.
      std::string text = std::uniform_int_distribution<int>(0, 1)(rng) == 0
                             ? ref_list[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)].text
                             : random_text(p.key_len);
      std::int32_t ref = -5;
      if (kind < 7) {
        isam::FindKey(b_, 1, ref, IsamKeyStr(text));
        const std::size_t at = lower(text);
        const bool exists = at < n && ref_list[at].text == text;
        ASSERT_EQ(IsamOK, exists) << "FindKey " << isam::EscapeKeyText(text);
        if (exists) {
          EXPECT_EQ(ref, ref_list[at].ref);
          // After a hit, the walk goes on with the entry right after the found one, which may be
          // another copy of the same text.
          cursor = at + 1;
        } else {
          ASSERT_EQ(IsamError, 10200);
          // After a miss the rule depends on dups. Example with entries A, C and a search for B,
          // so at = 1: with duplicates the entry at 1 counts as passed and the next step gives
          // index 2, the end. Without duplicates the next step gives upper(B) = 1, which is C.
          cursor = p.dups ? (at < n ? at + 1 : 0) : upper(text);
        }
      } else if (kind < 14) {
        IsamKeyStr k(text);
        isam::SearchKey(b_, 1, ref, k);
        const std::size_t at = lower(text);
        // SearchKey succeeds exactly when some entry is at or after the text.
        ASSERT_EQ(IsamOK, at < n) << "SearchKey " << isam::EscapeKeyText(text);
        if (at < n) {
          EXPECT_EQ(ref, ref_list[at].ref);
          EXPECT_EQ(k.str(), ref_list[at].text);
          cursor = at + 1;
        } else {
          ASSERT_EQ(IsamError, 10210);
          // A failed SearchKey leaves the walk at its start.
          cursor = 0;
        }
      } else if (kind < 19) {
        for (int step = std::uniform_int_distribution<int>(1, 5)(rng); step > 0; --step) {
          IsamKeyStr k;
          isam::NextKey(b_, 1, ref, k);
          // Past the last entry NextKey reports 10250, and the step after that restarts at the
          // first entry; cursor = 0 models this.
          if (cursor < n) {
            ASSERT_TRUE(IsamOK) << IsamError;
            EXPECT_EQ(ref, ref_list[cursor].ref);
            EXPECT_EQ(k.str(), ref_list[cursor].text);
            ++cursor;
          } else {
            ASSERT_EQ(IsamError, 10250);
            cursor = 0;
          }
        }
      } else {
        // ClearKey sets the walk back to the front.
        isam::ClearKey(b_, 1);
        cursor = 0;
      }
    }
    isam::CloseFileBlock(b_);
    ASSERT_TRUE(IsamOK);
  }
}

// Key lengths 1, 18 and 30, with unique and duplicate indexes and 8 or 200 buffers. Key length 30
// runs with all four pairs of flags.
INSTANTIATE_TEST_SUITE_P(KeyLengthsAndBuffers, SearchModelTest,
                         ::testing::Values(ModelParam{1, false, 8}, ModelParam{1, true, 200},
                                           ModelParam{18, false, 200}, ModelParam{18, true, 8},
                                           ModelParam{30, false, 8}, ModelParam{30, true, 200},
                                           ModelParam{30, false, 200}, ModelParam{30, true, 8}),
                         [](const ::testing::TestParamInfo<ModelParam>& info) {
                           // Gives run names such as len18dups8buffers.
                           return "len" + std::to_string(info.param.key_len) + (info.param.dups ? "dups" : "unique") +
                                  std::to_string(info.param.buffers) + "buffers";
                         });

// Damage written into the files: each must end in an engine error.
class DamageTest : public SearchTest {
 public:
  // 5000 keys, K100000 to K104999, fill a tree of depth three, as the assert on depths[1] below
  // checks. This way the damage cases also reach inner pages.
  void SetUp() override {
    SearchTest::SetUp();
    Start(8);
    std::vector<Entry> entries;
    for (int i = 0; i < 5000; ++i) entries.push_back({"K" + std::to_string(100000 + i), i + 1});
    MakeBlock(10, false, entries);  // three levels
    isam::VerifyReport report;
    ASSERT_TRUE(isam::VerifyBlock(name_, report));
    ASSERT_EQ(report.depths[1], 3);
    // Byte copies of both files. The cases change these copies, and Save writes them back to disk.
    ix_ = Bytes(name_ + ".IX");
    dat_ = Bytes(name_ + ".DAT");
  }
  // Page size for key length 10 with 62 items: 6 + 62 * 19 = 1184 bytes. Page p starts at byte p *
  // kRow.
  static constexpr int kRow = 6 + 62 * 19;
  // The root page number is stored at offset 16 of the index file.
  std::int32_t Root() const { return GetI32(ix_.data() + 16); }
  std::uint8_t* PageAt(std::int32_t p) { return ix_.data() + static_cast<std::size_t>(p) * kRow; }
  void Save() {
    WriteFile(name_ + ".IX", std::string(ix_.begin(), ix_.end()));
    WriteFile(name_ + ".DAT", std::string(dat_.begin(), dat_.end()));
  }
  // Runs lookups over the whole key range and a walk; returns the first
  // error number met (0 when none).
  int Exercise() {
    isam::OpenFileBlock(b_, name_, false, false, true, false);
    // A refused open already counts as the error found.
    if (!IsamOK) return IsamError;
    int error = 0;
    // Every 97th key, i = 0, 97, ..., 4947, gives 52 FindKey calls spread over the whole range.
    for (int i = 0; i < 5000 && error == 0; i += 97) {
      std::int32_t ref = 0;
      isam::FindKey(b_, 1, ref, IsamKeyStr("K" + std::to_string(100000 + i)));
      if (!IsamOK) error = IsamError;
    }
    isam::ClearKey(b_, 1);
    // The cap of 20000 steps, four times the entry count, makes a loop through damaged pages end
    // the walk instead of hanging it. 10250, the normal end of the walk, is not an error.
    for (int steps = 0; error == 0 && steps < 20000; ++steps) {
      std::int32_t ref = 0;
      IsamKeyStr k;
      isam::NextKey(b_, 1, ref, k);
      if (!IsamOK && IsamError != 10250) error = IsamError;
      if (!IsamOK) break;
    }
    isam::CloseFileBlock(b_);
    return error;
  }

  std::vector<std::uint8_t> ix_;
  std::vector<std::uint8_t> dat_;
};

TEST_F(DamageTest, DamagedPagesGiveAnError) {
  struct Case {
    const char* what;
    std::function<void(DamageTest&)> damage;
  };
  const std::vector<Case> cases = {
      {"count above 62", [](DamageTest& t) { PutI16(t.PageAt(t.Root()), 63); }},
      {"negative count", [](DamageTest& t) { PutI16(t.PageAt(t.Root()), -1); }},
      {"child past the pages", [](DamageTest& t) { PutI32(t.PageAt(t.Root()) + 2, 100000); }},
      {"negative child", [](DamageTest& t) { PutI32(t.PageAt(t.Root()) + 2 + 4 + 4, -7); }},
      {"a child that is its own ancestor",
       [](DamageTest& t) {
         // mid is the child stored at offset 2 of the root. Pointing its own first child back at
         // the root makes a cycle that both the search and the verifier must catch.
         const std::int32_t mid = GetI32(t.PageAt(t.Root()) + 2);
         PutI32(t.PageAt(mid) + 2, t.Root());
       }},
  };
  // Each case must give 10140 through Exercise and must also fail VerifyBlock. Then the good index
  // bytes are written back, so every case starts from a sound tree.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto good = ix_;
    c.damage(*this);
    Save();
    EXPECT_EQ(Exercise(), 10140);
    isam::VerifyReport report;
    EXPECT_FALSE(isam::VerifyBlock(name_, report));
    ix_ = good;
    Save();
  }
}

TEST_F(DamageTest, DamagedHeadersRefuseTheOpen) {
  struct Case {
    const char* what;
    std::function<void(DamageTest&)> damage;
    int error;
  };
  const std::vector<Case> cases = {
      {"61 items per page", [](DamageTest& t) { PutU16(t.ix_.data() + 26, 61); }, 10122},
      {"63 items per page", [](DamageTest& t) { PutU16(t.ix_.data() + 26, 63); }, 10122},
      {"page size of no key length", [](DamageTest& t) { PutI32(t.ix_.data() + 12, 1000); }, 10120},
      {"page size of key length 31", [](DamageTest& t) { PutI32(t.ix_.data() + 12, 6 + 62 * 40); }, 10121},
      {"root past the pages", [](DamageTest& t) { PutI32(t.ix_.data() + 16, 100000); }, 10140},
      {"101 keys", [](DamageTest& t) { t.dat_[16] = 101; }, 10060},
      {"record length 20", [](DamageTest& t) { PutI32(t.dat_.data() + 12, 20); }, 10020},
      {"negative NumRec", [](DamageTest& t) { PutI32(t.dat_.data() + 8, -3); }, 10140},
      // More slots than a data file's offsets can reach.
      {"NumRec 2147483647", [](DamageTest& t) { PutI32(t.dat_.data() + 8, 0x7FFFFFFF); }, 10140},
      // Files shorter than their headers say: they lost their end.
      {"data file one byte short", [](DamageTest& t) { t.dat_.pop_back(); }, 10140},
      {"NumRec one past the file", [](DamageTest& t) { PutI32(t.dat_.data() + 8, GetI32(t.dat_.data() + 8) + 1); }, 10140},
      {"index file one byte short", [](DamageTest& t) { t.ix_.pop_back(); }, 10140},
      {"index file cut to 100 bytes", [](DamageTest& t) { t.ix_.resize(100); }, 10140},
      {"NumPages 1000000", [](DamageTest& t) { PutI32(t.ix_.data() + 8, 1000000); }, 10140},
  };
  // Both files are restored after each case, because some cases damage the data file and some
  // damage the index.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto good_ix = ix_;
    const auto good_dat = dat_;
    c.damage(*this);
    Save();
    EXPECT_EQ(Exercise(), c.error);
    ix_ = good_ix;
    dat_ = good_dat;
    Save();
  }
  // Files longer than their headers say, as an interrupted call leaves
  // them, open.
  dat_.resize(dat_.size() + 250, 0xAB);
  ix_.resize(ix_.size() + 3 * kRow, 0xCD);
  Save();
  EXPECT_EQ(Exercise(), 0);
  // A stored 0 items per page reads as 62.
  PutU16(ix_.data() + 26, 0);
  Save();
  EXPECT_EQ(Exercise(), 0);
}

TEST_F(DamageTest, RandomDamageNeverOverruns) {
  // A fixed seed makes the 150 rounds repeat exactly.
  std::mt19937 rng(99);
  const auto good = ix_;
  for (int round = 0; round < 150; ++round) {
    ix_ = good;
    // From 1 to 40 random byte writes anywhere in the index, headers included. A write may leave a
    // byte unchanged.
    for (int flips = std::uniform_int_distribution<int>(1, 40)(rng); flips > 0; --flips) {
      ix_[std::uniform_int_distribution<std::size_t>(0, ix_.size() - 1)(rng)] =
          static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(rng));
    }
    Save();
    const int error = Exercise();  // any result, but no crash and no hang
    // Any result from 9900 to 10499 is accepted as an engine error.
    EXPECT_TRUE(error == 0 || (error >= 9900 && error < 10500)) << error;
  }
}

}  // namespace
}  // namespace medl::test
