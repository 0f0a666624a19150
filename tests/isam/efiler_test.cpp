// Engine start and stop, file blocks and their entry checks, and the
// facade's fixed choices.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <set>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/eerror32.h"
#include "base/fileops.h"
#include "base/isamname.h"
#include "isam/btlock.h"
#include "isam/btlog.h"
#include "isam/efiler.h"
#include "isam/engine.h"
#include "isam/isamtool.h"
#include "isamtest.h"
#include "kit/faultfileops.h"

namespace medl::test {
namespace {

TEST_F(EngineTest, StartAndStop) {
  EXPECT_EQ(isam::InitIsam(0, 7), 0);
  EXPECT_EQ(IsamError, 10451);
  EXPECT_EQ(isam::InitIsam(1, 8), 0);
  EXPECT_EQ(IsamError, 10310);
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, Block("x"), false, false, true, false);
  EXPECT_EQ(IsamError, 10455);
  isam::ExitIsam();
  EXPECT_EQ(IsamError, 10455);
  isam::IsamExtendHandles(64);
  EXPECT_TRUE(IsamOK);
  isam::IsamExtendHandles(1 << 30);
  EXPECT_EQ(IsamError, 10192);
  EXPECT_EQ(isam::InitIsam(0, 8), 8);
  EXPECT_EQ(isam::InitIsam(0, 8), 0);
  EXPECT_EQ(IsamError, 10450);
  // Stopping closes the open blocks.
  isam::CreateFileBlock(Block("x"), 30, 1, Descr({{5, false}}));
  isam::OpenFileBlock(b, Block("x"), false, false, true, false);
  ASSERT_TRUE(IsamOK);
  isam::ExitIsam();
  EXPECT_TRUE(IsamOK);
  EXPECT_FALSE(isam::IsOpenBlock(b));
  Start();
  isam::OpenFileBlock(b, Block("x"), false, false, true, false);  // no longer held
  EXPECT_TRUE(IsamOK);
}

// Memory that runs out while the engine starts (here for the record
// cache, asked for more than any system holds) fails the start with 10000:
// no exception leaves it, and a later start works.
TEST_F(EngineTest, RunningOutOfMemoryAtTheStartFailsIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer stops the process at an allocation this large";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer stops the process at an allocation this large";
#endif
#endif
  isam::SetRecordCacheBytes(std::size_t{1} << 62);
  int buffers = -1;
  try {
    buffers = isam::InitIsam(0, 8);
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "std::bad_alloc left the engine";
  }
  EXPECT_EQ(buffers, 0);
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(IsamError, 10000);
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, Block("x"), false, false, true, false);
  EXPECT_EQ(IsamError, 10455);  // not started
  isam::SetRecordCacheBytes(isam::kDefaultRecordCacheBytes);
  EXPECT_EQ(isam::InitIsam(0, 8), 8);
}

TEST_F(EngineTest, EntryChecksInTheirOrder) {
  Start();
  isam::CreateFileBlock(Block("x"), 30, 1, Descr({{5, false}}));
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, Block("x"), true, false, false, false);
  ASSERT_TRUE(IsamOK);
  std::int32_t ref = 0;
  isam::AddKey(b, 2, 1, IsamKeyStr("A"));  // read-only comes before the key number
  EXPECT_EQ(IsamError, 10065);
  isam::FindKey(b, 2, ref, IsamKeyStr("A"));
  EXPECT_EQ(IsamError, 10164);
  FileBlockPtr stale = b;
  isam::CloseFileBlock(b);
  EXPECT_EQ(b, nullptr);
  // The freed block is not read: it is looked up among the open blocks.
  isam::FindKey(stale, 1, ref, IsamKeyStr("A"));
  EXPECT_EQ(IsamError, 10445);
  isam::CloseFileBlock(stale);
  EXPECT_EQ(IsamError, 10445);
  isam::UsedRecs(nullptr);
  EXPECT_EQ(IsamError, 10445);
}

TEST_F(EngineTest, CreateRefusalsLeaveAnOldBlock) {
  Start();
  const std::string name = Block("x");
  isam::CreateFileBlock(name, 30, 1, Descr({{5, false}}));
  const auto dat = Bytes(name + ".DAT");
  const std::vector<std::pair<std::function<void()>, int>> cases = {
      {[&] { isam::CreateFileBlock(name, 20, 1, Descr({{5, false}})); }, 10020},
      {[&] { isam::CreateFileBlock(name, 30, 101, IsamKeyDescr{}); }, 10050},
      {[&] { isam::CreateFileBlock(name, 20, 101, IsamKeyDescr{}); }, 10050},  // the last in order
      {[&] { isam::CreateFileBlock(name, 30, 1, Descr({{31, false}})); }, 10055},
      {[&] { isam::CreateFileBlock(name, 30, 2, Descr({{5, false}, {0, false}})); }, 10055},
  };
  for (const auto& [call, error] : cases) {
    call();
    EXPECT_EQ(IsamError, error);
    EXPECT_EQ(Bytes(name + ".DAT"), dat);
    EXPECT_TRUE(Exists(name + ".IX"));
  }
  isam::CreateFileBlock(Block("nokeys"), 30, 0, IsamKeyDescr{});
  EXPECT_TRUE(Exists(Block("nokeys.DAT")));
  EXPECT_FALSE(Exists(Block("nokeys.IX")));
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, Block("nokeys"), false, false, true, false);
  EXPECT_TRUE(IsamOK);
  isam::DeleteFileBlock(Block("nothing"));
  EXPECT_EQ(IsamError, 9903);
}

TEST_F(EngineTest, BlockNamesAndTheirFiles) {
  Start();
  // "data;index": the index file takes its own name, the log the data's.
  const std::string name = Block("d") + ";" + Block("i");
  isam::CreateFileBlock(name, 30, 1, Descr({{5, false}}));
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, name, false, false, true, false);
  ASSERT_TRUE(IsamOK);
  EXPECT_TRUE(Exists(Block("d.DAT")));
  EXPECT_TRUE(Exists(Block("i.IX")));
  EXPECT_EQ(Bytes(Block("d.DIA")).size(), 1u);
  isam::CloseFileBlock(b);
  EXPECT_EQ(Bytes(Block("d.DIA")).size(), 1u);  // the log stays
  // Files copied from Windows in other letter cases open, and are deleted.
  std::filesystem::rename(Block("d.DAT"), Block("D.dat"));
  std::filesystem::rename(Block("i.IX"), Block("I.ix"));
  std::filesystem::rename(Block("d.DIA"), Block("d.Dia"));
  isam::OpenFileBlock(b, name, false, false, true, false);
  ASSERT_TRUE(IsamOK) << IsamError;
  isam::AddKey(b, 1, 1, IsamKeyStr("A"));
  isam::CloseFileBlock(b);
  EXPECT_FALSE(Exists(Block("d.DIA")));
  isam::DeleteFileBlock(name);
  EXPECT_TRUE(IsamOK);
  EXPECT_TRUE(std::filesystem::is_empty(dir().path()));
}

TEST_F(EngineTest, OutsideSaveModeAnExistingLogIsReplayedAndDeleted) {
  Start();
  const std::string name = Block("x");
  isam::CreateFileBlock(name, 30, 1, Descr({{5, false}}));
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, name, false, false, true, false);
  isam::CloseFileBlock(b);
  ASSERT_TRUE(Exists(name + ".DIA"));
  isam::OpenFileBlock(b, name, false, false, false, false);
  EXPECT_TRUE(IsamOK);
  EXPECT_FALSE(Exists(name + ".DIA"));
  isam::CloseFileBlock(b);
  // Read-only without a log: none is made.
  isam::OpenFileBlock(b, name, true, false, true, false);
  EXPECT_TRUE(IsamOK);
  EXPECT_FALSE(Exists(name + ".DIA"));
}

// The system's files, but the nth call (counted over every kind) throws
// std::bad_alloc, as a primitive does when it cannot allocate; the handles
// that are open are known.
class ThrowingFileOps final : public ForwardingFileOps {
 public:
  void ThrowAt(int nth) {
    calls_ = 0;
    nth_ = nth;
    thrown = false;
  }
  std::set<int> open_handles;
  bool thrown = false;

  int OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) override {
    Due();
    const int e = target().OpenExisting(path, shared, read_only, handle);
    if (e == 0) open_handles.insert(handle);
    return e;
  }
  int Create(const std::string& path, int& handle) override {
    Due();
    const int e = target().Create(path, handle);
    if (e == 0) open_handles.insert(handle);
    return e;
  }
  int Close(int handle) override {
    Due();
    open_handles.erase(handle);
    return target().Close(handle);
  }
  int Delete(const std::string& path) override { return Due(), target().Delete(path); }
  int Size(int handle, std::int64_t& size) override { return Due(), target().Size(handle, size); }
  int ReadAt(int handle, std::int64_t pos, void* buf, std::size_t count, std::size_t& done) override {
    return Due(), target().ReadAt(handle, pos, buf, count, done);
  }
  int WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count, std::size_t& done) override {
    return Due(), target().WriteAt(handle, pos, buf, count, done);
  }
  int Truncate(int handle, std::int64_t size) override { return Due(), target().Truncate(handle, size); }
  int Flush(int handle) override { return Due(), target().Flush(handle); }
  int LockRange(int, std::int64_t, std::int64_t) override { return 0; }
  int UnlockRange(int, std::int64_t, std::int64_t) override { return 0; }

 private:
  void Due() {
    if (++calls_ == nth_) {
      thrown = true;
      throw std::bad_alloc();
    }
  }
  int calls_ = 0;
  int nth_ = 0;
};

// Running out of memory anywhere in an open (here in a log replay, and in
// the removal of the log outside save mode) is a failed open: no block is
// left listed or half freed, no file stays open, and the block opens
// afterwards with its records.
TEST_F(EngineTest, AnAllocationFailureDuringOpenLeavesNoBlockAndNoFileOpen) {
  Start();
  const std::string name = Block("x");
  isam::CreateFileBlock(name, 30, 1, Descr({{5, false}}));
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, name, false, false, true, false);
  std::int32_t ref = 0;
  for (int i = 1; i <= 3; ++i) isam::AddRec(b, ref, Record(i, 30));
  isam::CloseFileBlock(b);
  ASSERT_TRUE(IsamOK);
  // A log that holds one header image (the header as it is), so that the
  // open replays it.
  std::string image(isam::kLogHeaderRecordBytes, '\0');
  auto* r = reinterpret_cast<std::uint8_t*>(image.data());
  coding::PutU16(r, isam::kLogHeaderTag);
  coding::PutI32(r + 4, -1);   // FirstFree
  coding::PutI32(r + 12, 3);   // NumRec
  coding::PutI32(r + 16, 30);  // RecLen
  coding::PutI32(r + 20, 1);   // NumKeys
  coding::PutI32(r + 32, isam::kLinkHeaderOnly);
  const std::string dirty_log = std::string(1, '\0') + image;

  ThrowingFileOps ops;
  SetFileOps(&ops);
  for (const bool save_mode : {true, false}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE("save mode " + std::to_string(save_mode) + ", call " + std::to_string(n));
      WriteFile(name + ".DIA", dirty_log);
      ops.ThrowAt(n);
      b = nullptr;
      try {
        isam::OpenFileBlock(b, name, false, false, save_mode, false);
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "the open let std::bad_alloc escape";
      }
      if (!ops.thrown) {  // every call of the open has had its turn
        ops.ThrowAt(0);
        ASSERT_TRUE(IsamOK) << IsamError;
        isam::CloseFileBlock(b);
        break;
      }
      EXPECT_FALSE(IsamOK);
      EXPECT_EQ(IsamError, 10100);
      EXPECT_EQ(b, nullptr);
      EXPECT_TRUE(isam::Engine().open_blocks.empty());
      EXPECT_TRUE(ops.open_handles.empty()) << ops.open_handles.size() << " files left open";
      ops.ThrowAt(0);
      isam::OpenFileBlock(b, name, false, false, true, false);
      ASSERT_TRUE(IsamOK) << IsamError;
      EXPECT_EQ(isam::UsedRecs(b), 3);
      isam::CloseFileBlock(b);
      ASSERT_TRUE(ops.open_handles.empty());
    }
  }
  SetFileOps(nullptr);
}

// The system's files, with the handles that are open known, and every close
// of a handle that is not open (closed before) counted.
class HandleRecorder final : public ForwardingFileOps {
 public:
  std::set<int> open_handles;
  int repeated_closes = 0;

  int OpenExisting(const std::string& path, bool shared, bool read_only, int& handle) override {
    const int e = target().OpenExisting(path, shared, read_only, handle);
    if (e == 0) open_handles.insert(handle);
    return e;
  }
  int Create(const std::string& path, int& handle) override {
    const int e = target().Create(path, handle);
    if (e == 0) open_handles.insert(handle);
    return e;
  }
  int Close(int handle) override {
    if (open_handles.erase(handle) == 0) ++repeated_closes;
    return target().Close(handle);
  }
  int Flush(int) override { return 0; }
  int LockRange(int, std::int64_t, std::int64_t) override { return 0; }
  int UnlockRange(int, std::int64_t, std::int64_t) override { return 0; }

};

// A close that reports an error has still released its handle (as the
// system's close does): it is never closed again, where another file may
// have been given the same number. Each close of creating a block, opening
// it outside save mode over an old log, and opening it with a new log fails
// in turn.
TEST_F(EngineTest, AHandleWhoseCloseFailedIsNotClosedAgain) {
  Start();
  HandleRecorder files;
  FaultFileOps ops(&files);
  SetFileOps(&ops);
  const std::string name = Block("x");
  const auto create = [&] { isam::CreateFileBlock(name, 30, 1, Descr({{5, false}})); };
  const auto open_over_old_log = [&] {
    create();
    WriteFile(name + ".DIA", std::string(1, '\0'));
    FileBlockPtr b = nullptr;
    isam::OpenFileBlock(b, name, false, false, false, false);
    if (b) isam::CloseFileBlock(b);
  };
  const auto open_with_new_log = [&] {
    create();
    std::filesystem::remove(name + ".DIA");
    FileBlockPtr b = nullptr;
    isam::OpenFileBlock(b, name, false, false, true, false);
    if (b) isam::CloseFileBlock(b);
  };
  for (const auto& steps : {std::function<void()>(create), std::function<void()>(open_over_old_log),
                            std::function<void()>(open_with_new_log)}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE("close " + std::to_string(n));
      ops.Disarm();
      files.repeated_closes = 0;
      ops.Arm(FaultFileOps::kClose, n, FaultFileOps::Action::kFail);
      steps();
      EXPECT_EQ(files.repeated_closes, 0);
      EXPECT_TRUE(files.open_handles.empty()) << files.open_handles.size() << " files left open";
      if (!ops.fired()) break;
      EXPECT_FALSE(IsamOK);
    }
  }
  SetFileOps(nullptr);
}

// Running out of memory at any step of a changing call (or of a creation)
// is a failed call: no exception leaves the engine, the data and index
// files are put back byte for byte and the call reports the number of a
// repaired call; the block goes on sound. Before, the half-made change
// stayed in memory and the next call wrote it out.
TEST_F(EngineTest, RunningOutOfMemoryInACallPutsBackWhatItChanged) {
  Start(8);
  const std::string name = Block("x");
  ThrowingFileOps ops;
  SetFileOps(&ops);
  struct Call {
    const char* what;
    int repaired;
    bool chain_empty;  // the free slot is taken before the call
    std::function<void(FileBlockPtr)> run;
  };
  std::int32_t ref = 0;
  const std::vector<Call> calls = {
      {"AddKey with a split", 10003, false, [&](FileBlockPtr b) { isam::AddKey(b, 1, 1, IsamKeyStr("K050")); }},
      {"DeleteKey", 10004, false, [&](FileBlockPtr b) { isam::DeleteKey(b, 1, 0, IsamKeyStr("K105")); }},
      {"AddRec from the chain", 10001, false, [&](FileBlockPtr b) { isam::AddRec(b, ref, Record(63, 30)); }},
      {"AddRec at the end", 10001, true, [&](FileBlockPtr b) { isam::AddRec(b, ref, Record(64, 30)); }},
      {"DeleteRec", 10002, false, [&](FileBlockPtr b) { isam::DeleteRec(b, 5); }},
  };
  for (const Call& call : calls) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(call.what) + ", call " + std::to_string(n));
      ops.ThrowAt(0);
      isam::CreateFileBlock(name, 30, 1, Descr({{5, false}}));
      FileBlockPtr b = nullptr;
      isam::OpenFileBlock(b, name, false, false, true, false);
      for (int i = 1; i <= 62; ++i) {
        isam::AddRec(b, ref, Record(i, 30));
        isam::AddKey(b, 1, ref, IsamKeyStr("K" + std::to_string(100 + i)));
      }
      isam::DeleteRec(b, 62);
      isam::DeleteKey(b, 1, 62, IsamKeyStr("K162"));
      if (call.chain_empty) isam::AddRec(b, ref, Record(63, 30));
      ASSERT_TRUE(IsamOK);
      const auto dat = Bytes(name + ".DAT");
      const auto ix = Bytes(name + ".IX");
      ops.ThrowAt(n);
      try {
        call.run(b);
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "std::bad_alloc left the engine";
      }
      const bool thrown = ops.thrown;
      ops.ThrowAt(0);
      if (thrown) {
        // Before the call changed anything it is a plain failure (10140).
        EXPECT_FALSE(IsamOK);
        EXPECT_TRUE(IsamError == call.repaired || IsamError == 10140) << IsamError;
        EXPECT_EQ(Bytes(name + ".DAT"), dat);
        EXPECT_EQ(Bytes(name + ".IX"), ix);
      } else {
        EXPECT_TRUE(IsamOK) << IsamError;
      }
      isam::AddRec(b, ref, Record(70, 30));
      isam::AddKey(b, 1, ref, IsamKeyStr("K900"));
      EXPECT_TRUE(IsamOK) << IsamError;
      isam::CloseFileBlock(b);
      isam::VerifyReport report;
      EXPECT_TRUE(isam::VerifyBlock(name, report)) << report.faults.front();
      if (!thrown) break;
    }
  }
  // The same for a creation: it fails with 10090 and leaves no file.
  for (int n = 1;; ++n) {
    SCOPED_TRACE("CreateFileBlock, call " + std::to_string(n));
    ops.ThrowAt(n);
    try {
      isam::CreateFileBlock(Block("new"), 30, 1, Descr({{5, false}}));
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc left the engine";
    }
    const bool thrown = ops.thrown;
    ops.ThrowAt(0);
    EXPECT_TRUE(ops.open_handles.empty()) << ops.open_handles.size() << " files left open";
    if (!thrown) break;
    EXPECT_EQ(IsamError, 10090);
    EXPECT_FALSE(Exists(Block("new.DAT")));
    EXPECT_FALSE(Exists(Block("new.IX")));
  }
  SetFileOps(nullptr);
}

TEST_F(EngineTest, FacadeOpensInSaveModeWithoutSharingAndCutsKeys) {
  std::vector<std::pair<int, std::string>> shown;
  ASSERT_TRUE(efiler::InitEngine({"medlvorp"}, [&](int n, const std::string& t) { shown.push_back({n, t}); }));
  const std::string name = Block("Medl01");
  efiler::CreateFileBlock(name, 40, 1, Descr({{30, true}}));
  FileBlockPtr b = nullptr;
  efiler::OpenFileBlock(b, name);
  ASSERT_TRUE(IsamOK);
  EXPECT_EQ(Bytes(name + ".DIA").size(), 1u);
  FileBlockPtr second = nullptr;
  efiler::OpenFileBlock(second, name);  // no sharing, not even with ourselves
  EXPECT_FALSE(IsamOK);
  EXPECT_EQ(second, nullptr);

  std::int32_t ref = 0;
  efiler::AddRec(b, ref, Record(1, 40));
  const std::string long_key(35, 'k');
  efiler::AddKey(b, 1, ref, long_key);
  ASSERT_TRUE(IsamOK);
  std::int32_t found = 0;
  efiler::FindKey(b, 1, found, long_key.substr(0, 30) + "something else");
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(found, ref);
  IsamKeyStr text;
  efiler::ClearKey(b, 1);
  efiler::NextKey(b, 1, found, text);
  EXPECT_EQ(text.str(), std::string(30, 'k'));
  efiler::DeleteKey(b, 1, ref, long_key);
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(efiler::UsedRecs(b), 1);
  EXPECT_EQ(efiler::FileLen(b), 2);
  efiler::ExitIsam();
  EXPECT_TRUE(shown.empty());
}

TEST_F(EngineTest, ABlockAskedForSharingIsOpenedWithoutIt) {
  // Without a protocol that keeps two programs' changes apart, a second
  // opener of the block is refused in network mode as it is locally.
  for (const int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    isam::ResetEngineForTests();
    Start(8, mode);
    const std::string name = Block("x");
    isam::CreateFileBlock(name, 30, 1, Descr({{5, false}}));
    FileBlockPtr b = nullptr;
    isam::OpenFileBlock(b, name, false, false, true, true);
    ASSERT_TRUE(IsamOK) << IsamError;
    EXPECT_TRUE(b->data.exclusive);
    FileBlockPtr second = nullptr;
    isam::OpenFileBlock(second, name, false, false, true, true);
    EXPECT_FALSE(IsamOK);
    EXPECT_EQ(second, nullptr);
    isam::CloseFileBlock(b);
    EXPECT_TRUE(IsamOK);
  }
}

TEST_F(EngineTest, NetworkSwitchInAnyCaseStartsTheNetworkLayer) {
  struct Case {
    std::vector<std::string> args;
    int mode;
  };
  const std::vector<Case> cases = {{{"medlvorp", "/NET"}, 2}, {{"medlvorp", "/net"}, 2},
                                   {{"medlvorp", "-x", "x/Netmode"}, 2}, {{"medlvorp", "/nEt"}, 2},
                                   {{"medlvorp"}, 0}, {{"medlvorp", "/NE", "T"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    isam::ResetEngineForTests();
    std::vector<std::pair<int, std::string>> shown;
    ASSERT_TRUE(efiler::InitEngine(c.args, [&](int n, const std::string& t) { shown.push_back({n, t}); }));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(isam::Locks().mode(), c.mode);
    // The program's blocks work under it as they do locally.
    const std::string name = Block("Medl01");
    efiler::CreateFileBlock(name, 40, 1, Descr({{30, true}}));
    FileBlockPtr b = nullptr;
    efiler::OpenFileBlock(b, name);
    ASSERT_TRUE(IsamOK) << IsamError;
    std::int32_t ref = 0;
    efiler::AddRec(b, ref, Record(1, 40));
    efiler::AddKey(b, 1, ref, "BERG");
    std::int32_t found = 0;
    efiler::FindKey(b, 1, found, "BERG");
    EXPECT_TRUE(IsamOK);
    EXPECT_EQ(found, ref);
    efiler::ExitIsam();
    EXPECT_TRUE(IsamOK);
    EXPECT_EQ(isam::Locks().mode(), 0);
  }
}

TEST_F(EngineTest, EngineStartFailureIsShownWithItsText) {
  Start();
  std::vector<std::pair<int, std::string>> shown;
  EXPECT_FALSE(efiler::InitEngine({"medlvorp", "/net"}, [&](int n, const std::string& t) { shown.push_back({n, t}); }));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, 201);
  EXPECT_EQ(shown[0].second,
            W("IsamDosError:   0 IsamError: 10450 IsamErrorClass:  4Ej tillräckligt minne vid initiering av "
              "BTREE!eller, Fel nätverk. Kan endast köras lokalt!eller, Arbetsstat"));
  EXPECT_EQ(shown[0].second.size(), 160u);
}

// A failure of the system is told in words the user can act on, with the
// file that failed; a code that tells nothing of the kind names the file
// only, and a failure of the engine's own none.
TEST_F(EngineTest, AFailureSaysWhatTheSystemSaidAndOfWhichFile) {
  Start();
  FaultFileOps faults;
  SetFileOps(&faults);
  const std::string name = Block("Medl01");
  faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFail, WinErrorFromErrno(ENOSPC));
  efiler::CreateFileBlock(name, 40, 1, Descr({{30, true}}));
  EXPECT_EQ(IsamError, 10140);
  EXPECT_EQ(IsamDosFile, name + ".DAT");
  EXPECT_EQ(efiler::EngineFailureText(), W("Btree: Generellt fel (disken är full: \"Medl01.DAT\")"));

  const struct {
    int error;
    const char* words;
  } kCases[] = {
      {ENOSPC, "disken är full"}, {EDQUOT, "disken är full"}, {EFBIG, "disken är full"},
      {EROFS, "skrivskyddad"},    {EACCES, "åtkomst nekad"},  {EPERM, "åtkomst nekad"},
      {EIO, "läs-/skrivfel"},     {EWOULDBLOCK, "filen används av ett annat program"},
      {EINVAL, ""},               {ENOMEM, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    // The index file's first write: the file named is the index.
    faults.Arm(FaultFileOps::kWrite, 3, FaultFileOps::Action::kFail, WinErrorFromErrno(c.error));
    efiler::CreateFileBlock(name, 40, 1, Descr({{30, true}}));
    ASSERT_TRUE(faults.fired());
    ASSERT_FALSE(IsamOK);
    const std::string file = "\"Medl01.IX\"";
    EXPECT_EQ(efiler::EngineFailureReason(), *c.words ? " (" + W(c.words) + ": " + file + ")" : " (" + file + ")");
    EXPECT_EQ(efiler::EngineFailureText(), ErrorText(IsamError) + efiler::EngineFailureReason());
  }
  faults.Disarm();
  efiler::CreateFileBlock(name, 10, 1, Descr({{30, true}}));
  EXPECT_EQ(efiler::EngineFailureText(), ErrorText(10020));
  // The next call starts afresh.
  efiler::CreateFileBlock(name, 40, 1, Descr({{30, true}}));
  EXPECT_TRUE(IsamOK);
  EXPECT_EQ(IsamDosFile, "");
  EXPECT_EQ(efiler::EngineFailureReason(), "");
  SetFileOps(nullptr);
}

// An open that meets a missing or damaged file names it: a missing index
// is told as missing, damage as the engine's error with the file, and a
// log that cannot be replayed names the log. A missing or damaged index is
// told apart: the rebuild mends it.
TEST_F(EngineTest, AnOpenThatMeetsAMissingOrDamagedFileNamesIt) {
  Start();
  const std::string name = Block("Medl01");
  efiler::CreateFileBlock(name, 40, 1, Descr({{30, true}}));
  FileBlockPtr b = nullptr;
  efiler::OpenFileBlock(b, name);
  ASSERT_TRUE(IsamOK);
  efiler::CloseFileBlock(b);
  const struct {
    const char* what;
    const char* ext;
    bool remove;  // else overwritten with `bytes`
    std::string bytes;
    int error;
    const char* text;
    bool index;
  } kCases[] = {
      {"index missing", ".IX", true, "", 10010, "Btree: OpenFileBlock: Indexfilen saknas (\"Medl01.IX\")", true},
      {"index emptied", ".IX", false, "", 10070, "Btree: Läsning av fel antal bytes (\"Medl01.IX\")", true},
      {"key header of garbage", ".IX", false, std::string(300, '\x7f'), 10122, "Btree: errornr= 10122 (\"Medl01.IX\")",
       true},
      {"data header of garbage", ".DAT", false, std::string(300, '\x7f'), 10060,
       "Btree: OpenFileBlock: Fler än 750 index/fel dosfil (\"Medl01.DAT\")", false},
      {"log of garbage", ".DIA", false, std::string(300, '\x7f'), 10180,
       "Btree: Reparationsförsöket misslyckades (\"Medl01.DIA\")", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string file = name + c.ext;
    const std::string saved = ReadFile(file);
    if (c.remove)
      std::filesystem::remove(file);
    else
      WriteFile(file, c.bytes);
    b = nullptr;
    efiler::OpenFileBlock(b, name);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(IsamError, c.error);
    EXPECT_EQ(efiler::EngineFailureText(), W(c.text));
    EXPECT_EQ(efiler::EngineFailedOnIndex(), c.index);
    WriteFile(file, saved);
  }
  efiler::OpenFileBlock(b, name);
  EXPECT_TRUE(IsamOK);
  EXPECT_FALSE(efiler::EngineFailedOnIndex());
  efiler::CloseFileBlock(b);
  EXPECT_EQ(efiler::FailureReason(0, "Medl01.IX"), " (\"Medl01.IX\")");
  EXPECT_EQ(efiler::FailureReason(0, ""), "");
}

// A second program on the same data folder, started in network mode, is
// told that another program uses the files.
TEST_F(EngineTest, ASecondProgramIsToldTheFilesAreInUseByAnother) {
  ASSERT_TRUE(efiler::InitEngine({"medlvorp"}, nullptr));
  const std::string name = Block("Medl01");
  efiler::CreateFileBlock(name, 40, 1, Descr({{30, true}}));
  FileBlockPtr held = nullptr;
  efiler::OpenFileBlock(held, name);
  ASSERT_TRUE(IsamOK);

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t second = ::fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    // The second program: its own engine over the same files.
    ::close(out[0]);
    isam::ResetEngineForTests();
    FileBlockPtr b = nullptr;
    if (efiler::InitEngine({"medlvorp", "/NET"}, nullptr)) efiler::OpenFileBlock(b, name);
    const std::string text = IsamOK ? "opened" : efiler::EngineFailureText();
    const bool written = ::write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(out[1]);
  std::string told;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) told.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(second, &status, 0), second);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(told, W("Btree: Generellt fel (filen används av ett annat program: \"Medl01.DIA\")"));
  efiler::CloseFileBlock(held);
}

}  // namespace
}  // namespace medl::test
