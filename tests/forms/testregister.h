// A small register for the tests of the register-dialog base: records of 64
// bytes (a name, which is the key, and a town) in one record file whose
// index admits duplicate keys, as the member file's does, so that a key
// added twice shows. Its data layer follows the seek convention and
// rewrites a record as the file layers do (the new key in, the record, the
// old key out); its edit dialog edits the current buffer in place, keeps a
// copy for Cancel and refuses on OK a name that another record has.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/coding.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "forms/bases/emodal.h"
#include "forms/bases/eregform.h"
#include "forms/main/emainform.h"
#include "isam/efiler.h"
#include "isam/filer.h"
#include "isam/isamerrors.h"
#include "kit/faultfileops.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl::test {

struct TestRec {
  static constexpr std::size_t kSize = 64;
  std::int32_t DataStatus = 0;
  Strng30 name;  // the key
  Strng22 town;

  void Encode(std::uint8_t* out) const {
    std::fill(out, out + kSize, 0);
    coding::PutI32(out, DataStatus);
    coding::PutStr(out + 4, name);
    coding::PutStr(out + 35, town);
  }
  static TestRec Decode(const std::uint8_t* in) {
    TestRec r;
    r.DataStatus = coding::GetI32(in);
    r.name = coding::GetStr<30>(in + 4);
    r.town = coding::GetStr<22>(in + 35);
    return r;
  }
};

// The data layer of the test register.
class TestFileLayer {
 public:
  TestRec cur;  // the current buffer
  FileBlockPtr file = nullptr;
  // A rewrite that fails puts the old record and its key back (as the file
  // layers' rewrite does); false: a layer that takes the old key out first
  // and leaves the record as the failure left it, and its key out.
  bool restore_failed_rewrite = true;

  void CreateAndOpen(const std::string& block) {
    block_ = block;
    IsamKeyDescr descr;
    descr.Set(1, 30, true);
    efiler::CreateFileBlock(block, TestRec::kSize, 1, descr);
    ASSERT_TRUE(IsamOK);
    efiler::OpenFileBlock(file, block);
    ASSERT_TRUE(IsamOK);
  }
  void Close() {
    if (file) efiler::CloseFileBlock(file);
    file = nullptr;
  }

  void Seek(FixtRtnTypes mode, std::string_view key, std::int32_t& rec, bool& found, bool& eof) {
    found = false;
    eof = false;
    const std::int32_t last = efiler::FileLen(file) - 1;
    IsamKeyStr text(key.substr(0, 30));
    switch (mode) {
      case FindRtn: efiler::FindKey(file, 1, rec, text.view()); break;
      case NextRtn:
        efiler::NextKey(file, 1, rec, text);
        eof = !IsamOK;
        break;
      case ClearRtn:
        efiler::ClearKey(file, 1);
        rec = 0;
        break;
      default: break;
    }
    eof = eof || rec > last;
    found = IsamOK && !eof && rec != 0;
    eof = !found;
    if (!found) return;
    cur = Read(rec);
    found = IsamOK && cur.DataStatus == 0;
  }

  void Store(bool isNew, std::int32_t& rec) {
    if (isNew) {
      cur.DataStatus = 0;
      std::int32_t added = 0;
      efiler::AddRec(file, added, Bytes(cur));
      if (!IsamOK) {
        rec = 0;
        return;
      }
      efiler::AddKey(file, 1, added, cur.name.view());
      if (!IsamOK) {
        Failed([&] { efiler::DeleteRec(file, added); });
        rec = 0;
        return;
      }
      rec = added;
      return;
    }
    const TestRec old = Read(rec);
    if (!IsamOK || old.DataStatus != 0) {
      IsamSetError(10140);
      return;
    }
    const std::string old_key = old.name.str();
    const std::string new_key = cur.name.str();
    if (!restore_failed_rewrite) {
      efiler::DeleteKey(file, 1, rec, old_key);
      if (!IsamOK && IsamError == isamerr::kDeleteKeyNotFound) IsamOK = true;
      if (IsamOK) efiler::PutRec(file, rec, Bytes(cur));
      if (IsamOK) efiler::AddKey(file, 1, rec, new_key);
      return;
    }
    // A key already there is not added again; one that is missing is.
    const bool changed = new_key != old_key;
    const bool old_held = EntryHeld(old_key, rec);
    const bool new_held = changed ? EntryHeld(new_key, rec) : old_held;
    if (!new_held) {
      efiler::AddKey(file, 1, rec, new_key);
      if (!IsamOK) return;
    }
    efiler::PutRec(file, rec, Bytes(cur));
    if (IsamOK && changed && old_held) efiler::DeleteKey(file, 1, rec, old_key);
    // A failed write may still have reached the record (its flush failed):
    // the old record goes back, under its old key only.
    if (!IsamOK) Failed([&] {
      efiler::PutRec(file, rec, Bytes(old));
      if (changed && !new_held) efiler::DeleteKey(file, 1, rec, new_key);
    });
  }

  void Update(std::int32_t rec) { efiler::PutRec(file, rec, Bytes(cur)); }

  // A key that is not there stops the delete.
  void Delete(FixtRtnTypes mode, std::string_view key, std::int32_t rec, bool really) {
    if (mode == FindRtn) efiler::FindKey(file, 1, rec, key.substr(0, 30));
    const TestRec stored = Read(rec);
    if (!IsamOK || stored.DataStatus != 0) {
      IsamSetError(10140);
      return;
    }
    cur = stored;
    efiler::DeleteKey(file, 1, rec, stored.name.view());
    if (!IsamOK || !really) return;
    efiler::DeleteRec(file, rec);
  }

  // ---- For the tests ----
  std::int32_t Add(const std::string& name, const std::string& town = "") {
    cur = TestRec{};
    cur.name = name;
    cur.town = town;
    std::int32_t rec = 0;
    Store(true, rec);
    EXPECT_TRUE(IsamOK) << name;
    return rec;
  }
  TestRec Read(std::int32_t rec) {
    std::vector<std::uint8_t> bytes(TestRec::kSize);
    efiler::GetRec(file, rec, bytes);
    return TestRec::Decode(bytes.data());
  }
  bool KeyFound(std::string_view name) {
    std::int32_t ref = 0;
    efiler::FindKey(file, 1, ref, name);
    return IsamOK;
  }
  bool EntryHeld(std::string_view name, std::int32_t rec) {
    for (const auto& [text, ref] : Keys())
      if (text == name && ref == rec) return true;
    return false;
  }
  // Whether a record other than `own` is keyed under the name.
  bool KeyFoundElsewhere(std::string_view name, std::int32_t own) {
    for (const auto& [text, ref] : Keys())
      if (text == name && ref != own) return true;
    return false;
  }
  // Every entry of the index, in key order.
  std::vector<std::pair<std::string, std::int32_t>> Keys() {
    std::vector<std::pair<std::string, std::int32_t>> keys;
    efiler::ClearKey(file, 1);
    for (;;) {
      std::int32_t ref = 0;
      IsamKeyStr text;
      efiler::NextKey(file, 1, ref, text);
      if (!IsamOK) break;
      keys.emplace_back(text.str(), ref);
    }
    return keys;
  }
  bool KeyHasRef(std::int32_t rec) {
    for (const auto& k : Keys())
      if (k.second == rec) return true;
    return false;
  }
  // The live records.
  std::vector<std::int32_t> Live() {
    std::vector<std::int32_t> recs;
    const std::int32_t len = efiler::FileLen(file);
    for (std::int32_t r = 1; r < len; ++r)
      if (Read(r).DataStatus == 0) recs.push_back(r);
    return recs;
  }
  int LiveCount() { return efiler::UsedRecs(file); }

 private:
  static std::vector<std::uint8_t> Bytes(const TestRec& rec) {
    std::vector<std::uint8_t> b(TestRec::kSize);
    rec.Encode(b.data());
    return b;
  }
  // Undoes after a failure; the failure's status stays.
  template <class Undo>
  void Failed(Undo undo) {
    const int error = IsamError;
    undo();
    IsamSetError(error);
  }

  std::string block_;
};

// The register's edit dialog.
class TTestDlg : public TModalForm<TTestDlg, ModalView> {
 public:
  TTestDlg(TestFileLayer& data, bool adding, std::int32_t rec)
      : data(data), adding(adding), rec(rec), saved_(data.cur) {}
  void SetName(const std::string& name) { data.cur.name = name; }
  void SetTown(const std::string& town) { data.cur.town = town; }
  void OkClick() {
    if (data.KeyFoundElsewhere(data.cur.name.view(), rec)) {
      status = "finns redan";
      return;
    }
    Close(mr::kOk);
  }
  void CancelClick() {
    data.cur = saved_;
    Close(mr::kCancel);
  }

  TestFileLayer& data;
  const bool adding;
  const std::int32_t rec;
  std::string status;

 private:
  TestRec saved_;
};

class TTestReg : public TERegFormDlg {
 public:
  TTestReg(TestFileLayer& data, int limit = 10, WindowHandle owner = nullptr)
      : TERegFormDlg(owner, "medlvorp"), data_(data), limit_(limit) {
    Caption = "testregister";
  }

  std::set<std::string> refuse_delete;  // names CheckBeforeDeleting keeps
  std::vector<std::pair<int, int>> printed;  // DoThePrint's (p, n)
  int dialogs = 0;

 protected:
  allStrng FormRegStr() override {
    return PadStr(data_.cur.name.view().substr(0, 20), '.', 20) + " " + data_.cur.town.str();
  }
  bool CheckBeforeAdding() override {
    data_.cur = TestRec{};
    return data_.LiveCount() >= limit_;
  }
  bool CheckBeforeDeleting() override { return !refuse_delete.count(data_.cur.name.str()); }
  void DoTheDialog(bool add, int ix, std::int32_t rec) override {
    ++dialogs;
    TTestDlg dlg(data_, add, rec);
    RunEditDialog(add, ix, rec, [&] { return dlg.ShowModal(); });
  }
  void DoThePrint(int p, int n) override {
    printed.emplace_back(p, n);
    TERegFormDlg::DoThePrint(p, n);
  }
  void FixtSelect(FixtRtnTypes mode, std::string_view key, std::int32_t& rc, bool& exst, bool& end) override {
    data_.Seek(mode, key.substr(0, 30), rc, exst, end);
  }
  void PutRecSelect(std::int32_t rec) override { data_.Update(rec); }
  void AddRecSelect(bool recs, std::int32_t& rec) override { data_.Store(recs, rec); }
  void DelRecSelect(FixtRtnTypes mode, std::string_view key, std::int32_t rec, bool recs) override {
    data_.Delete(mode, key.substr(0, 30), rec, recs);
  }

 private:
  TestFileLayer& data_;
  int limit_;
};

// A data folder with the test register's file, the engine started over
// file operations that can fail one chosen call, and scripted services.
class RegisterTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    SetFileOps(&faults);
    ASSERT_EQ(isam::InitIsam(0, 200), 200);
    data.CreateAndOpen(dir.File("Test"));
  }
  void TearDown() override {
    data.Close();
    ResetProcessState();
    SetFileOps(nullptr);
  }

  std::unique_ptr<TTestReg> OpenRegister(int limit = 10) { return TERegFormDlg::Create<TTestReg>(data, limit); }

  // Every live record's key is in the index exactly once, and no key
  // stands for anything else.
  void ExpectEveryKeyOnce() {
    const auto keys = data.Keys();
    const auto live = data.Live();
    EXPECT_EQ(keys.size(), live.size());
    if (keys.size() != live.size())
      for (const auto& k : keys) ADD_FAILURE() << "key " << k.first << " " << k.second;
    for (std::int32_t r : live) {
      const std::string name = data.Read(r).name.str();
      int n = 0;
      for (const auto& k : keys) n += k.first == name && k.second == r;
      EXPECT_EQ(n, 1) << "record " << r << " " << name;
    }
  }
  // The bytes of every file of the data folder, with their names.
  std::string FolderBytes() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) all += name + ":" + ReadFile(dir.File(name)) + "\n";
    return all;
  }
  // The lines mirror the file: one per live record, with its text.
  void ExpectLinesMirrorTheFile(TTestReg& reg) {
    const auto live = data.Live();
    ASSERT_EQ(reg.Count(), static_cast<int>(live.size()));
    std::set<std::int32_t> seen;
    for (int i = 0; i < reg.Count(); ++i) {
      ASSERT_TRUE(reg.LineRec(i).has_value()) << i;
      const std::int32_t r = *reg.LineRec(i);
      EXPECT_TRUE(seen.insert(r).second) << "record " << r << " twice";
      const TestRec rec = data.Read(r);
      EXPECT_EQ(rec.DataStatus, 0) << "line " << i;
      EXPECT_EQ(reg.Line(i), PadStr(rec.name.view().substr(0, 20), '.', 20) + " " + rec.town.str());
    }
  }

  ScopedTestServices services;
  FaultFileOps faults;
  TempDir dir;
  TestFileLayer data;
};

}  // namespace medl::test
