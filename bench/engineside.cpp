/*
 * Puts the record-file engine behind the benchmark's Store interface and counts every disk call it
 * makes. StartEngine routes the engine's file operations through one shared counting layer before
 * InitIsam, and StopEngine removes it after ExitIsam. Each EngineStore reads the same running
 * totals, so a phase's figures are the difference between the totals before and after it.
 */
#include "engineside.h"

#include <cstring>

#include "base/fileops.h"
#include "isam/efiler.h"
#include "isam/filer.h"

namespace medl::bench {

namespace {

// The system's file operations, counting the calls that reach the disk.
class CountingFileOps final : public ForwardingFileOps {
 public:
  int ReadAt(int handle, std::int64_t pos, void* buf, std::size_t count, std::size_t& done) override {
    ++counts.reads;
    return target().ReadAt(handle, pos, buf, count, done);
  }
  int WriteAt(int handle, std::int64_t pos, const void* buf, std::size_t count, std::size_t& done) override {
    ++counts.writes;
    return target().WriteAt(handle, pos, buf, count, done);
  }
  // A truncation changes the file, so it counts as a write.
  int Truncate(int handle, std::int64_t size) override {
    ++counts.writes;
    return target().Truncate(handle, size);
  }
  int Flush(int handle) override {
    ++counts.syncs;
    return target().Flush(handle);
  }

  // Running totals that this code never resets. changing_calls is added to by the stores, not by
  // the file operations.
  IoCounts counts;
};

CountingFileOps& Ops() {
  static CountingFileOps ops;
  return ops;
}

void Check(const char* what) {
  if (!IsamOK) Store::Fail(std::string("engine: ") + what + " failed with " + std::to_string(IsamError));
}

class EngineStore final : public Store {
 public:
  explicit EngineStore(const EngineSettings& s) : s_(s), name_(s.folder + "/engine") {}
  ~EngineStore() override {
    if (b_) efiler::CloseFileBlock(b_);
  }

  const char* name() const override { return "engine"; }

  void Create() override {
    if (b_) Close();
    IsamKeyDescr descr;
    descr.Set(1, kKeyLen, true);
    efiler::CreateFileBlock(name_, kRecLen, 1, descr);
    Check("CreateFileBlock");
    Open();
  }

  void Open() override {
    isam::OpenFileBlock(b_, name_, false, false, s_.save_mode, false);
    Check("OpenFileBlock");
  }

  void Close() override {
    efiler::CloseFileBlock(b_);
    Check("CloseFileBlock");
  }

  void Insert(std::int32_t ref, const std::string& key, const std::vector<std::uint8_t>& rec) override {
    std::int32_t got = 0;
    efiler::AddRec(b_, got, rec);
    Check("AddRec");
    // Records are expected to get the numbers the workload assigned, 1, 2, 3 and so on in insert
    // order. Any other number ends the run.
    if (got != ref) Fail("engine: AddRec gave " + std::to_string(got) + ", expected " + std::to_string(ref));
    efiler::AddKey(b_, 1, got, key);
    Check("AddKey");
    // Counts two calls, and is reached only when both succeeded, since Check ends the program
    // otherwise. The durable target compares the syncs with this count.
    Ops().counts.changing_calls += 2;
  }

  bool Find(const std::string& key, std::int32_t& ref, std::vector<std::uint8_t>& rec) override {
    efiler::FindKey(b_, 1, ref, key);
    // A key that is not found returns false without ending the run, and the phase counts it as a
    // miss.
    if (!IsamOK) return false;
    efiler::GetRec(b_, ref, rec);
    Check("GetRec");
    return true;
  }

  void Walk(std::vector<WalkEntry>& out, std::vector<std::uint8_t>& rec) override {
    efiler::ClearKey(b_, 1);
    std::int32_t ref = 0;
    IsamKeyStr text;
    for (;;) {
      efiler::NextKey(b_, 1, ref, text);
      if (!IsamOK) break;
      efiler::GetRec(b_, ref, rec);
      Check("GetRec");
      out.emplace_back().Set(ref, text.view().data(), text.size(), rec.data());
    }
    // The loop stops at the first failing NextKey. Error 10250 is taken as the walk's normal end;
    // any other error ends the program.
    if (IsamError != 10250) Check("NextKey");
  }

  void Delete(std::int32_t ref, const std::string& key) override {
    efiler::DeleteKey(b_, 1, ref, key);
    Check("DeleteKey");
    efiler::DeleteRec(b_, ref);
    Check("DeleteRec");
    Ops().counts.changing_calls += 2;
  }

  std::int64_t Count() override { return efiler::UsedRecs(b_); }
  IoCounts Io() const override { return Ops().counts; }

 private:
  EngineSettings s_;
  std::string name_;
  FileBlockPtr b_ = nullptr;
};

}  // namespace

std::unique_ptr<Store> MakeEngineStore(const EngineSettings& settings) {
  return std::make_unique<EngineStore>(settings);
}

void StartEngine(int page_buffers, std::size_t record_cache_bytes) {
  SetFileOps(&Ops());
  isam::SetRecordCacheBytes(record_cache_bytes);
  if (isam::InitIsam(0, page_buffers) != page_buffers) Check("InitIsam");
}

void StopEngine() {
  efiler::ExitIsam();
  SetFileOps(nullptr);
}

}  // namespace medl::bench
