// The log and the repair: a failure at any write or flush of a changing
// call leaves the files as they were before it, byte for byte; a crash at
// any of them is undone when the block is next opened; the log is always
// written before the pages it covers.
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <unistd.h>

#include "base/coding.h"
#include "isam/btlog.h"
#include "isam/engine.h"
#include "isam/isamtool.h"
#include "isamtest.h"
#include "kit/faultfileops.h"

namespace medl::test {
namespace {

using Action = FaultFileOps::Action;

struct Scenario {
  const char* name;
  std::vector<std::pair<int, bool>> keys;
  std::function<void(FileBlockPtr)> setup;  // builds the state before the call
  std::function<void(FileBlockPtr)> call;
  int repaired;
};

std::string K(int i) {
  char t[16];
  std::snprintf(t, sizeof t, "K%05d", i);
  return t;
}

void AddRecs(FileBlockPtr b, int n) {
  for (int i = 1; i <= n; ++i) {
    std::int32_t ref = 0;
    isam::AddRec(b, ref, Record(static_cast<std::uint32_t>(i), 60));
  }
}

void AddKeys(FileBlockPtr b, int key, int from, int to, int step = 1) {
  for (int i = from; i <= to; i += step) isam::AddKey(b, key, 1, IsamKeyStr(K(i)));
}

std::vector<Scenario> Scenarios() {
  return {
      {"AddRec of a new slot", {{10, false}}, [](FileBlockPtr b) { AddRecs(b, 5); },
       [](FileBlockPtr b) { std::int32_t r = 0; isam::AddRec(b, r, Record(99, 60)); }, 10001},
      {"AddRec of a freed slot", {{10, false}},
       [](FileBlockPtr b) { AddRecs(b, 5); isam::DeleteRec(b, 3); },
       [](FileBlockPtr b) { std::int32_t r = 0; isam::AddRec(b, r, Record(99, 60)); }, 10001},
      {"DeleteRec", {{10, false}}, [](FileBlockPtr b) { AddRecs(b, 5); isam::DeleteRec(b, 2); },
       [](FileBlockPtr b) { isam::DeleteRec(b, 4); }, 10002},
      {"AddKey into a leaf", {{10, false}}, [](FileBlockPtr b) { AddKeys(b, 1, 1, 200, 2); },
       [](FileBlockPtr b) { isam::AddKey(b, 1, 7, IsamKeyStr(K(100))); }, 10003},
      {"AddKey that splits the root into new rows", {{10, false}}, [](FileBlockPtr b) { AddKeys(b, 1, 1, 62); },
       [](FileBlockPtr b) { isam::AddKey(b, 1, 7, IsamKeyStr(K(100))); }, 10003},
      {"AddKey that takes two pages from the free chain", {{10, false}},
       [](FileBlockPtr b) {
         AddKeys(b, 1, 1, 63);
         isam::DeleteKey(b, 1, 1, IsamKeyStr(K(1)));  // merge: pages 2 and 3 go on the chain
       },
       [](FileBlockPtr b) { isam::AddKey(b, 1, 7, IsamKeyStr(K(100))); }, 10003},
      {"AddKey that passes items to the right sibling", {{10, false}},
       [](FileBlockPtr b) {
         AddKeys(b, 1, 1, 63);  // a root over two leaves of 31
         for (int i = 1; i <= 31; ++i) isam::AddKey(b, 1, 1, IsamKeyStr(K(i) + "a"));  // the left one full
       },
       [](FileBlockPtr b) { isam::AddKey(b, 1, 7, IsamKeyStr(K(0))); }, 10003},
      {"AddKey that passes items to the left sibling", {{10, false}},
       [](FileBlockPtr b) {
         AddKeys(b, 1, 1, 63);
         for (int i = 33; i <= 63; ++i) isam::AddKey(b, 1, 1, IsamKeyStr(K(i) + "a"));  // the right one full
       },
       [](FileBlockPtr b) { isam::AddKey(b, 1, 7, IsamKeyStr(K(99))); }, 10003},
      {"AddKey of a second key in rows of the first", {{10, false}, {10, true}},
       [](FileBlockPtr b) { AddKeys(b, 1, 1, 300); AddKeys(b, 2, 1, 62); },
       [](FileBlockPtr b) { isam::AddKey(b, 2, 7, IsamKeyStr(K(30))); }, 10003},
      {"DeleteKey that borrows", {{10, false}}, [](FileBlockPtr b) { AddKeys(b, 1, 1, 80); },
       [](FileBlockPtr b) { isam::DeleteKey(b, 1, 0, IsamKeyStr(K(3))); }, 10004},
      {"DeleteKey that merges and shrinks the root", {{10, false}}, [](FileBlockPtr b) { AddKeys(b, 1, 1, 63); },
       [](FileBlockPtr b) { isam::DeleteKey(b, 1, 0, IsamKeyStr(K(40))); }, 10004},
      {"DeleteKey of an inner entry", {{10, false}}, [](FileBlockPtr b) { AddKeys(b, 1, 1, 63); },
       [](FileBlockPtr b) { isam::DeleteKey(b, 1, 0, IsamKeyStr(K(32))); }, 10004},
  };
}

// What the engine shows of a block: its live records and every walk.
struct Snapshot {
  std::map<std::int32_t, std::vector<std::uint8_t>> records;
  std::vector<std::vector<std::pair<std::string, std::int32_t>>> walks;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(FileBlockPtr b, int keys) {
  Snapshot s;
  const std::int32_t slots = isam::FileLen(b);
  for (std::int32_t r = 1; r < slots; ++r) {
    std::vector<std::uint8_t> rec(60);
    isam::GetRec(b, r, rec);
    if (coding::GetI32(rec.data()) == 0) s.records[r] = rec;
  }
  for (int k = 1; k <= keys; ++k) {
    s.walks.emplace_back();
    for (const Entry& e : WalkAll(b, k)) s.walks.back().push_back({e.text, e.ref});
  }
  return s;
}

class LogTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetFileOps(&no_sync_);
    Start(8);
  }
  void Put(const std::map<std::string, std::vector<std::uint8_t>>& files) {
    for (const auto& [ext, bytes] : files) WriteFile(name_ + ext, std::string(bytes.begin(), bytes.end()));
  }
  std::map<std::string, std::vector<std::uint8_t>> Files() const {
    return {{".DAT", Bytes(name_ + ".DAT")}, {".IX", Bytes(name_ + ".IX")}, {".DIA", Bytes(name_ + ".DIA")}};
  }
  FileBlockPtr Open() {
    FileBlockPtr b = nullptr;
    isam::OpenFileBlock(b, name_, false, false, true, false);
    EXPECT_TRUE(IsamOK) << IsamError;
    return b;
  }
  // Runs `call` with the second flush (in a changing call, that of the
  // index) and every change after it failing, so that its repair fails too.
  static void FailWithItsRepair(FaultFileOps& ops, const std::function<void()>& call) {
    ops.Arm(FaultFileOps::kFlush, 2, Action::kFail);
    ops.before_change = [&](int) {
      if (ops.fired()) ops.Arm(FaultFileOps::kChanges, 1, Action::kFail);
    };
    call();
    EXPECT_EQ(IsamError, 10180);
    ops.before_change = nullptr;
    ops.Disarm();
  }
  void Sound() {
    isam::VerifyReport r;
    isam::VerifyBlock(name_, r);
    for (const auto& f : r.faults) {
      if (f.find("not a live record") == std::string::npos) ADD_FAILURE() << f;
    }
  }

  NoSyncFileOps no_sync_;
  std::string name_;
};

TEST_F(LogTest, AFailureAtAnyWriteOrFlushLeavesTheFilesAsTheyWere) {
  for (const Scenario& sc : Scenarios()) {
    SCOPED_TRACE(sc.name);
    name_ = Block(std::string("b") + std::to_string(&sc - &Scenarios()[0]));
    isam::CreateFileBlock(name_, 60, static_cast<int>(sc.keys.size()), Descr(sc.keys));
    FileBlockPtr b = Open();
    sc.setup(b);
    isam::CloseFileBlock(b);
    const auto before = Files();
    ASSERT_EQ(before.at(".DIA").size(), 1u);

    FaultFileOps ops(&no_sync_);
    SetFileOps(&ops);
    b = Open();
    const Snapshot snap_before = Take(b, static_cast<int>(sc.keys.size()));
    ops.ResetCounts();
    sc.call(b);
    ASSERT_TRUE(IsamOK) << IsamError;
    const int changes = ops.Calls(FaultFileOps::kChanges);
    const Snapshot snap_after = Take(b, static_cast<int>(sc.keys.size()));
    isam::CloseFileBlock(b);
    const auto after = Files();
    ASSERT_GE(changes, 3);

    for (const Action action : {Action::kFail, Action::kTornWrite, Action::kShortWrite}) {
      for (int i = 1; i <= changes; ++i) {
        SCOPED_TRACE("change " + std::to_string(i) + " of " + std::to_string(changes) + ", action " +
                     std::to_string(static_cast<int>(action)));
        Put(before);
        b = Open();
        ops.Arm(FaultFileOps::kChanges, i, action, winerr::kAccessDenied);
        sc.call(b);
        ops.Disarm();
        EXPECT_FALSE(IsamOK);
        EXPECT_EQ(IsamError, sc.repaired);
        EXPECT_EQ(IsamErrorClass(), 3);
        if (action != Action::kShortWrite) {
          EXPECT_EQ(IsamDosError, winerr::kAccessDenied);
        }
        EXPECT_TRUE(Take(b, static_cast<int>(sc.keys.size())) == snap_before);
        isam::CloseFileBlock(b);
        const auto now = Files();
        EXPECT_TRUE(now.at(".DAT") == before.at(".DAT"));
        EXPECT_TRUE(now.at(".IX") == before.at(".IX"));
        EXPECT_EQ(now.at(".DIA").size(), 1u);
      }
    }

    // A crash at any change: the next open undoes the call.
    for (int i = 1; i <= changes + 1; ++i) {
      SCOPED_TRACE("crash at change " + std::to_string(i));
      Put(before);
      SetFileOps(&ops);
      b = Open();
      ops.Arm(FaultFileOps::kChanges, i, Action::kCrash);
      sc.call(b);
      isam::ResetEngineForTests();  // the process dies: nothing more is written
      ops.Disarm();
      ops.Recover();
      SetFileOps(&no_sync_);
      Start(8);
      b = Open();
      ASSERT_NE(b, nullptr);
      // The call's last two changes cut the log and flush it: once the cut
      // has reached the file, the call is done.
      EXPECT_TRUE(Take(b, static_cast<int>(sc.keys.size())) == (i < changes ? snap_before : snap_after));
      isam::CloseFileBlock(b);
      EXPECT_EQ(Bytes(name_ + ".DIA").size(), 1u);
      Sound();
    }
    Put(after);
    Sound();
  }
}

TEST_F(LogTest, TheRepairThatFailsReports10180AndTheNextOpenRepairs) {
  name_ = Block("b");
  isam::CreateFileBlock(name_, 60, 1, Descr({{10, false}}));
  FileBlockPtr b = Open();
  AddKeys(b, 1, 1, 62);
  isam::CloseFileBlock(b);
  FaultFileOps ops(&no_sync_);
  SetFileOps(&ops);
  b = Open();
  const Snapshot before = Take(b, 1);
  // The index flush fails, and so does every change after it.
  FailWithItsRepair(ops, [&] { isam::AddKey(b, 1, 7, IsamKeyStr(K(100))); });
  isam::ResetEngineForTests();
  SetFileOps(&no_sync_);
  Start(8);
  EXPECT_GT(Bytes(name_ + ".DIA").size(), 1u);
  b = Open();
  EXPECT_TRUE(Take(b, 1) == before);
}

// A block that stays open after a failed repair must not go on from the
// half-undone files: the next change first replays the log, and when that
// fails too it changes nothing.
TEST_F(LogTest, AfterAFailedRepairTheNextChangeFinishesTheRepairFirst) {
  name_ = Block("b");
  isam::CreateFileBlock(name_, 60, 1, Descr({{10, false}}));
  FileBlockPtr b = Open();
  AddKeys(b, 1, 1, 62);
  isam::CloseFileBlock(b);
  FaultFileOps ops(&no_sync_);
  SetFileOps(&ops);
  b = Open();
  const Snapshot before = Take(b, 1);
  auto fail_the_split_and_its_repair = [&] {
    FailWithItsRepair(ops, [&] { isam::AddKey(b, 1, 7, IsamKeyStr(K(100))); });
  };
  fail_the_split_and_its_repair();

  // The replay fails as well: the call is refused and the log kept.
  ops.Arm(FaultFileOps::kChanges, 1, Action::kFail);
  isam::AddKey(b, 1, 8, IsamKeyStr(K(200)));
  EXPECT_EQ(IsamError, 10180);
  ops.Disarm();
  EXPECT_GT(Bytes(name_ + ".DIA").size(), 1u);

  // Now the replay works: the files are as before the split, then the key goes in.
  isam::AddKey(b, 1, 8, IsamKeyStr(K(200)));
  ASSERT_TRUE(IsamOK) << IsamError;
  EXPECT_EQ(Bytes(name_ + ".DIA").size(), 1u);
  EXPECT_EQ(WalkAll(b, 1).size(), 63u);
  isam::DeleteKey(b, 1, 8, IsamKeyStr(K(200)));
  ASSERT_TRUE(IsamOK) << IsamError;
  EXPECT_TRUE(Take(b, 1) == before);

  // Record calls finish it the same way.
  fail_the_split_and_its_repair();
  std::int32_t ref = 0;
  isam::AddRec(b, ref, Record(1, 60));
  ASSERT_TRUE(IsamOK) << IsamError;
  isam::CloseFileBlock(b);
  isam::VerifyReport report;
  isam::VerifyBlock(name_, report);
  for (const std::string& fault : report.faults) EXPECT_EQ(fault.find("KeyCount"), std::string::npos) << fault;
}

// The replay that finishes a failed repair puts pages back under the
// walks: a walk made over the half-undone index goes on from the entry it
// was given, not from its old place in a page that changed.
TEST_F(LogTest, AWalkGoesOnFromItsEntryAfterTheRepairIsFinished) {
  name_ = Block("b");
  isam::CreateFileBlock(name_, 60, 1, Descr({{10, false}}));
  FileBlockPtr b = Open();
  AddKeys(b, 1, 1, 80);  // leaves of 31 and 48 under a root
  isam::CloseFileBlock(b);
  FaultFileOps ops(&no_sync_);
  SetFileOps(&ops);
  b = Open();
  // A delete that borrows from the right leaf; its pages reach the file,
  // then the flush of the index and every write of the repair fail.
  FailWithItsRepair(ops, [&] { isam::DeleteKey(b, 1, 0, IsamKeyStr(K(3))); });
  std::int32_t ref = 0;
  IsamKeyStr text;
  isam::ClearKey(b, 1);
  for (int i = 0; i < 38; ++i) isam::NextKey(b, 1, ref, text);
  ASSERT_TRUE(IsamOK) << IsamError;
  ASSERT_EQ(text.str(), K(39));  // the 38th entry of the left leaf as the delete left it

  std::int32_t rec = 0;
  isam::AddRec(b, rec, Record(1, 60));  // replays the log first
  ASSERT_TRUE(IsamOK) << IsamError;
  isam::NextKey(b, 1, ref, text);
  EXPECT_TRUE(IsamOK) << IsamError;
  EXPECT_EQ(text.str(), K(40));
  EXPECT_EQ(WalkAll(b, 1).size(), 80u);
}

// The log is read record by record: a huge log (here a sparse terabyte of
// zeros after one header image) is refused at its first bad tag, not loaded.
TEST_F(LogTest, AHugeDamagedLogIsRefusedWithoutReadingItAll) {
  name_ = Block("b");
  isam::CreateFileBlock(name_, 60, 1, Descr({{10, false}}));
  FileBlockPtr b = Open();
  AddRecs(b, 3);
  isam::CloseFileBlock(b);
  std::string log(1, '\0');
  std::string rec(isam::kLogHeaderRecordBytes, '\0');
  auto* r = reinterpret_cast<std::uint8_t*>(rec.data());
  coding::PutU16(r, 1000);
  coding::PutI32(r + 4, -1);          // FirstFree
  coding::PutI32(r + 12, 2);          // NumRec
  coding::PutI32(r + 16, 60);         // RecLen
  coding::PutI32(r + 20, 1);          // NumKeys
  coding::PutI32(r + 32, -2);
  WriteFile(name_ + ".DIA", log + rec);
  ASSERT_EQ(::truncate((name_ + ".DIA").c_str(), std::int64_t{1} << 40), 0);
  b = nullptr;
  isam::OpenFileBlock(b, name_, false, false, true, false);
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(IsamError, 10180);
  EXPECT_EQ(b, nullptr);
}

// Checks the write-ahead rule at every write to the data and index files of
// one block: the bytes a write changes must be covered by a before-image
// that has reached the log and been flushed there (a page image of that
// page, a header image of that header), unless the call found nothing in
// use there: a slot or page past those the header images name, or one that
// a header image's link puts back on the chain.
class WriteAheadOps final : public ForwardingFileOps {
 public:
  void Watch(const FileBlock& b) {
    data_ = b.data.handle;
    index_ = b.index.handle;
    log_ = b.log.handle;
    rec_len_ = b.dh.rec_len;
    row_size_ = b.row_size;
    keys_.assign(b.keys.begin() + 1, b.keys.end());
  }
  std::vector<std::string> violations;

  int WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count, std::size_t& done) override {
    if (handle == log_) {
      const std::size_t end = static_cast<std::size_t>(pos) + count;
      if (written_.size() < end) written_.resize(end);
      std::memcpy(written_.data() + pos, buf, count);
    } else if (handle == data_ && count > 0) {
      CheckData(pos, count);
    } else if (handle == index_ && count > 0) {
      CheckIndex(pos, count);
    }
    return target().WriteAt(handle, pos, buf, count, done);
  }
  int Truncate(int handle, std::int64_t size) override {
    if (handle == log_) {
      // The cut may reach the disk before the flush: what is durable shrinks now.
      written_.resize(static_cast<std::size_t>(size));
      durable_.resize(std::min(durable_.size(), written_.size()));
    }
    return target().Truncate(handle, size);
  }
  int Flush(int handle) override {
    if (handle == log_) durable_ = written_;
    return 0;
  }
  int LockRange(int, std::int64_t, std::int64_t) override { return 0; }
  int UnlockRange(int, std::int64_t, std::int64_t) override { return 0; }

 private:
  struct HeaderImage {
    std::int32_t count = 0;  // NumRec of the data header, NumPages of a key header
  };
  // The flushed log's records: page images (key, page), the first image of
  // each header, and the slots and pages that images put back.
  struct Images {
    std::set<std::pair<int, std::int32_t>> pages;
    std::map<int, HeaderImage> headers;
    std::set<std::pair<int, std::int32_t>> put_back;
  };

  Images Durable() const {
    Images im;
    std::size_t at = 1;
    const auto* p = durable_.data();
    while (at + 4 <= durable_.size()) {
      const int tag = coding::GetU16(p + at);
      const int key = coding::GetU16(p + at + 2);
      if (tag >= 1 && tag <= 62 && key >= 1 && key <= static_cast<int>(keys_.size())) {
        const std::size_t items = static_cast<std::size_t>(tag) * keys_[key - 1].item_size;
        if (at + 14 + items > durable_.size()) break;
        im.pages.insert({key, coding::GetI32(p + at + 6 + items)});
        at += 14 + items;
      } else if (tag == isam::kLogHeaderTag) {
        if (at + isam::kLogHeaderRecordBytes > durable_.size()) break;
        const std::int32_t first_free = coding::GetI32(p + at + 4);
        const std::int32_t link = coding::GetI32(p + at + 32);
        if (link != isam::kLinkHeaderOnly) im.put_back.insert({key, first_free});
        if (!(key == 0 && link == 0)) im.headers.insert({key, {coding::GetI32(p + at + 12)}});
        at += isam::kLogHeaderRecordBytes;
      } else {
        break;
      }
    }
    return im;
  }

  void Violation(const std::string& what) { violations.push_back(what); }

  void CheckData(std::int64_t pos, std::size_t count) {
    const std::int64_t slot = pos / rec_len_;
    const Images im = Durable();
    const auto header = im.headers.find(0);
    if (slot != (pos + static_cast<std::int64_t>(count) - 1) / rec_len_) return Violation("a data write over two slots");
    if (header == im.headers.end()) return Violation("data slot " + std::to_string(slot) + " before the header image");
    if (slot == 0 || slot > header->second.count || im.put_back.contains({0, slot})) return;
    Violation("data slot " + std::to_string(slot) + " with no image in the log");
  }

  void CheckIndex(std::int64_t pos, std::size_t count) {
    const std::int64_t row = pos / row_size_;
    const std::int64_t from = pos % row_size_;
    const std::int64_t to = from + static_cast<std::int64_t>(count);
    const Images im = Durable();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      const int key = static_cast<int>(i) + 1;
      const isam::KeyDesc& kd = keys_[i];
      if (to <= kd.row_offset || from >= kd.row_offset + kd.h.page_bytes) continue;
      const auto header = im.headers.find(key);
      const std::string what = "key " + std::to_string(key) + " page " + std::to_string(row);
      if (row == 0) {
        if (header == im.headers.end()) Violation(what + " (its header) before its image");
        continue;
      }
      std::int32_t pages_before = 0;
      if (header != im.headers.end()) {
        pages_before = header->second.count;
      } else {
        // Not logged yet, so not written yet: the header on disk is the one the call found.
        std::uint8_t raw[4];
        std::size_t done = 0;
        target().ReadAt(index_, kd.row_offset + 8, raw, 4, done);
        pages_before = coding::GetI32(raw);
      }
      const auto page = static_cast<std::int32_t>(row);
      if (page > pages_before || im.pages.contains({key, page}) || im.put_back.contains({key, page})) continue;
      Violation(what + " with no image in the log");
    }
  }

  int data_ = -1, index_ = -1, log_ = -1;
  std::int64_t rec_len_ = 0;
  std::int64_t row_size_ = 0;
  std::vector<isam::KeyDesc> keys_;
  std::vector<std::uint8_t> written_;  // the log as written
  std::vector<std::uint8_t> durable_;  // the log as of its last flush
};

TEST_F(LogTest, PagesAndHeadersWaitForTheLog) {
  WriteAheadOps ops;
  SetFileOps(&ops);
  name_ = Block("b");
  isam::CreateFileBlock(name_, 60, 1, Descr({{30, false}}));
  FileBlockPtr b = Open();
  ops.Watch(*b);
  auto text = [](int i) { return IsamKeyStr(std::string(22, 'x') + K((i * 7919) % 100000)); };
  for (int i = 0; i < 6000; ++i) {
    isam::AddKey(b, 1, i + 1, text(i));
    ASSERT_TRUE(IsamOK);
    if (i % 20 == 0) {
      std::int32_t ref = 0;
      isam::AddRec(b, ref, Record(static_cast<std::uint32_t>(i), 60));
      ASSERT_TRUE(IsamOK);
      if (i % 40 == 0) isam::DeleteRec(b, ref);
      ASSERT_TRUE(IsamOK);
    }
  }
  for (int i = 0; i < 6000; i += 3) {
    isam::DeleteKey(b, 1, 0, text(i));
    ASSERT_TRUE(IsamOK);
  }
  EXPECT_TRUE(ops.violations.empty()) << ops.violations.size() << " writes, the first: " << ops.violations[0];

  // A page changed in a call and evicted before its end: the log goes first.
  isam::BeginCall(*b, 1);
  isam::PageBuffer* buf = isam::Cache().Fetch(*b, 1, 1);
  ASSERT_TRUE(isam::LogPage(*b, buf));
  isam::Cache().MarkDirty(buf);
  for (std::int32_t p = 2; p <= 12; ++p) ASSERT_NE(isam::Cache().Fetch(*b, 1, p), nullptr);
  EXPECT_EQ(isam::Cache().Lookup(*b, 1, 1), nullptr);  // written out
  EXPECT_TRUE(ops.violations.empty()) << ops.violations[0];
  // The check itself sees a page written while its image is only in memory.
  const std::int32_t root = b->keys[1].h.root;
  ASSERT_NE(root, 1);
  buf = isam::Cache().Fetch(*b, 1, root);
  ASSERT_NE(buf, nullptr);
  ASSERT_TRUE(isam::LogPage(*b, buf));
  ASSERT_TRUE(isam::WriteIndex(*b, b->PagePos(1, root), 6, buf->bytes));
  EXPECT_EQ(ops.violations.size(), 1u);
  ASSERT_TRUE(isam::CommitCall(*b));
  isam::EndCall(*b);
  isam::CloseFileBlock(b);
  SetFileOps(&no_sync_);
  Sound();
}

// The system's files without flushes, able to cut the nth write to a log
// after `keep` of its bytes as a power cut does: nothing written after it
// reaches any file. Notes the size of every log write.
class LogCutOps final : public ForwardingFileOps {
 public:
  explicit LogCutOps(FileOps& base) : ForwardingFileOps(&base) {}
  void CutAt(int nth, std::size_t keep) {
    log_writes.clear();
    nth_ = nth;
    keep_ = keep;
    cut_ = false;
  }
  std::vector<std::size_t> log_writes;

  int OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) override {
    const int e = target().OpenExisting(path, shared, read_only, handle);
    if (e == 0) logs_[handle] = path.ends_with(".DIA");
    return e;
  }
  int Create(const std::string& path, int& handle) override {
    const int e = target().Create(path, handle);
    if (e == 0) logs_[handle] = path.ends_with(".DIA");
    return e;
  }
  int Delete(const std::string& path) override { return cut_ ? 0 : target().Delete(path); }
  int WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count, std::size_t& done) override {
    done = count;
    if (cut_) return 0;
    if (logs_[handle] && count > 0) {
      log_writes.push_back(count);
      if (static_cast<int>(log_writes.size()) == nth_) {
        cut_ = true;
        std::size_t part = 0;
        return keep_ > 0 ? target().WriteAt(handle, pos, buf, keep_, part) : 0;
      }
    }
    return target().WriteAt(handle, pos, buf, count, done);
  }
  int Truncate(int handle, std::int64_t size) override { return cut_ ? 0 : target().Truncate(handle, size); }
  int Flush(int handle) override { return cut_ ? 0 : target().Flush(handle); }
  int LockRange(int, std::int64_t, std::int64_t) override { return 0; }
  int UnlockRange(int, std::int64_t, std::int64_t) override { return 0; }

 private:
  std::map<int, bool> logs_;
  int nth_ = 0;
  std::size_t keep_ = 0;
  bool cut_ = false;
};

// A power cut in the middle of a log write leaves the log holding a prefix
// of the call's records, and the files as the call found them: whatever
// the prefix, the next open replays it to sound files holding what they
// held before the call, and the next records and keys go in.
TEST_F(LogTest, ALogCutAtAnyByteReplaysToTheFilesBeforeTheCall) {
  LogCutOps ops(no_sync_);
  for (const Scenario& sc : Scenarios()) {
    SCOPED_TRACE(sc.name);
    const int keys = static_cast<int>(sc.keys.size());
    name_ = Block(std::string("c") + std::to_string(&sc - &Scenarios()[0]));
    SetFileOps(&no_sync_);
    isam::CreateFileBlock(name_, 60, keys, Descr(sc.keys));
    FileBlockPtr b = Open();
    sc.setup(b);
    isam::CloseFileBlock(b);
    const auto before = Files();

    SetFileOps(&ops);
    b = Open();
    const Snapshot snap_before = Take(b, keys);
    ops.CutAt(0, 0);
    sc.call(b);
    ASSERT_TRUE(IsamOK) << IsamError;
    const std::vector<std::size_t> writes = ops.log_writes;
    isam::CloseFileBlock(b);
    ASSERT_FALSE(writes.empty());

    for (std::size_t w = 0; w < writes.size(); ++w) {
      for (std::size_t keep = 0; keep < writes[w]; ++keep) {
        SCOPED_TRACE("log write " + std::to_string(w + 1) + " of " + std::to_string(writes.size()) + " cut after " +
                     std::to_string(keep) + " of its " + std::to_string(writes[w]) + " bytes");
        Put(before);
        SetFileOps(&ops);
        b = Open();
        ops.CutAt(static_cast<int>(w) + 1, keep);
        sc.call(b);
        isam::ResetEngineForTests();  // the power goes
        ops.CutAt(0, 0);
        SetFileOps(&no_sync_);
        Start(8);
        b = Open();
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(Take(b, keys) == snap_before);
        std::int32_t ref = 0;
        isam::AddRec(b, ref, Record(77, 60));
        EXPECT_TRUE(IsamOK) << IsamError;
        isam::AddKey(b, 1, ref, IsamKeyStr("Z"));
        EXPECT_TRUE(IsamOK) << IsamError;
        isam::CloseFileBlock(b);
        EXPECT_EQ(Bytes(name_ + ".DIA").size(), 1u);
        Sound();
        if (HasFailure()) return;
      }
    }
  }
}

TEST_F(LogTest, AFailedOpenLeavesNoLogBehind) {
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, Block("missing"), false, false, true, false);
  EXPECT_EQ(IsamError, 9903);
  EXPECT_EQ(b, nullptr);
  EXPECT_FALSE(Exists(Block("missing.DIA")));
  // A block whose index file is missing.
  name_ = Block("noindex");
  isam::CreateFileBlock(name_, 60, 1, Descr({{10, false}}));
  std::filesystem::remove(name_ + ".IX");
  isam::OpenFileBlock(b, name_, false, false, true, false);
  EXPECT_EQ(IsamError, 10010);
  EXPECT_EQ(b, nullptr);
  EXPECT_FALSE(Exists(name_ + ".DIA"));
}


// Logs written by hand, as an interrupted program leaves them: the replay
// follows the stored record format, not only what this engine writes.
using coding::GetI32;
using coding::PutI32;
using coding::PutU16;

class HandMadeLogTest : public LogTest {
 protected:
  // A block of ten records of 60 bytes whose slot 5 is free and links to 9;
  // the header on disk says what a call in flight had made of it.
  void MakeBlock() {
    name_ = Block("h");
    isam::CreateFileBlock(name_, 60, 0, Descr({}));
    FileBlockPtr b = Open();
    AddRecs(b, 10);
    isam::DeleteRec(b, 9);
    isam::DeleteRec(b, 5);
    isam::CloseFileBlock(b);
    auto dat = Bytes(name_ + ".DAT");
    ASSERT_EQ(GetI32(dat.data()), 5);
    ASSERT_EQ(GetI32(dat.data() + 5 * 60), 9);
    // The call took slot 5 (FirstFree 9, one free slot left), appended a
    // slot 11 and wrote over slot 5's link.
    PutI32(dat.data() + 0, 9);
    PutI32(dat.data() + 4, 1);
    PutI32(dat.data() + 8, 11);
    PutI32(dat.data() + 5 * 60, 0);
    dat.resize(12 * 60, 0xAB);
    WriteFile(name_ + ".DAT", std::string(dat.begin(), dat.end()));
  }
  // A header image of the data file as the call found it.
  static std::vector<std::uint8_t> DataImage(std::int32_t link) {
    std::vector<std::uint8_t> rec(36, 0);
    PutU16(rec.data(), 1000);
    PutU16(rec.data() + 2, 0);
    PutI32(rec.data() + 4, 5);    // FirstFree
    PutI32(rec.data() + 8, 2);    // NumberFree
    PutI32(rec.data() + 12, 10);  // NumRec
    PutI32(rec.data() + 16, 60);  // RecLen
    PutI32(rec.data() + 20, 0);   // NumKeys
    PutI32(rec.data() + 32, link);
    return rec;
  }
  void PutLog(const std::vector<std::uint8_t>& records) {
    std::string log(1, '\0');
    log.append(records.begin(), records.end());
    WriteFile(name_ + ".DIA", log);
  }
  void ExpectHeaderAsBefore() {
    FileBlockPtr b = Open();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(isam::FileLen(b), 11);
    EXPECT_EQ(isam::UsedRecs(b), 8);
    isam::CloseFileBlock(b);
    const auto dat = Bytes(name_ + ".DAT");
    EXPECT_EQ(GetI32(dat.data() + 0), 5);
    EXPECT_EQ(GetI32(dat.data() + 4), 2);
    EXPECT_EQ(GetI32(dat.data() + 8), 10);
    EXPECT_EQ(dat[20], 0);
    EXPECT_EQ(Bytes(name_ + ".DIA").size(), 1u);
  }
};

TEST_F(HandMadeLogTest, AHeaderImageWithItsLinkPutsTheTakenSlotBack) {
  MakeBlock();
  PutLog(DataImage(9));
  ExpectHeaderAsBefore();
  EXPECT_EQ(GetI32(Bytes(name_ + ".DAT").data() + 5 * 60), 9);  // slot 5 back on the chain
  // The next add takes slot 5 again, then 9.
  FileBlockPtr b = Open();
  std::int32_t ref = 0;
  isam::AddRec(b, ref, Record(50, 60));
  EXPECT_EQ(ref, 5);
  isam::AddRec(b, ref, Record(51, 60));
  EXPECT_EQ(ref, 9);
  isam::CloseFileBlock(b);
}

TEST_F(HandMadeLogTest, ARecordCutShortEndsTheLog) {
  MakeBlock();
  auto log = DataImage(-2);
  const auto second = DataImage(7);
  log.insert(log.end(), second.begin(), second.begin() + 20);  // the program stopped while writing it
  PutLog(log);
  ExpectHeaderAsBefore();
  EXPECT_EQ(GetI32(Bytes(name_ + ".DAT").data() + 5 * 60), 0);  // no link was written
}

TEST_F(HandMadeLogTest, TheEndTagStopsTheReplay) {
  MakeBlock();
  auto log = DataImage(9);
  log.push_back(0);
  log.push_back(0);
  PutU16(log.data() + 36, 2000);
  const auto after_end = DataImage(3);  // never applied
  log.insert(log.end(), after_end.begin(), after_end.end());
  PutLog(log);
  ExpectHeaderAsBefore();
  const auto dat = Bytes(name_ + ".DAT");
  EXPECT_EQ(GetI32(dat.data() + 5 * 60), 9);
}

}  // namespace
}  // namespace medl::test
