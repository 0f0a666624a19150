// Helpers for the engine's tests: a fixture that resets the engine, the
// records of the test data, an order of entries computed apart from the
// engine, and a writer of index trees straight into a block's files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/fileops.h"
#include "isam/btbase.h"
#include "isam/btfileio.h"
#include "isam/filer.h"
#include "kit/processtest.h"
#include "support/testsupport.h"

namespace medl::test {

// The system's file operations without the flushes to disk: for tests
// whose outcome flushing cannot change, and for process-kill tests (the
// system keeps what a killed process wrote).
class NoSyncFileOps final : public ForwardingFileOps {
 public:
  int Flush(int) override { return 0; }
};

class EngineTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    SetFileOps(nullptr);
  }
  void TearDown() override {
    ResetProcessState();
    SetFileOps(nullptr);
  }
  void Start(int buffers = 200, int mode = 0) { ASSERT_EQ(isam::InitIsam(mode, buffers), buffers); }
  std::string Block(const std::string& name) const { return dir_.File(name); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

// The record of serial i in the test data: status word 0, i, then
// "REC%08d:" repeated, cut to the record length.
std::vector<std::uint8_t> Record(std::uint32_t serial, int rec_len);

IsamKeyDescr Descr(const std::vector<std::pair<int, bool>>& keys);

struct Entry {
  std::string text;
  std::int32_t ref = 0;
};

// Entry order by the Windows-1252 characters' UTF-16 units (then the
// reference, in a duplicates index).
bool TextLess(const std::string& a, const std::string& b);
bool EntryLess(const Entry& a, const Entry& b, bool dups);

// Writes index `key` of the closed block `block` from entries in key order:
// a balanced tree whose pages but the root hold 31 to 62 items.
void BuildIndex(const std::string& block, int key, const std::vector<Entry>& sorted);

// Writes the data file of a block holding records 1..n (serials 1..n).
void WriteRecords(const std::string& block, int rec_len, int num_keys, int n);

// Reads a whole file as bytes.
std::vector<std::uint8_t> Bytes(const std::string& path);

// The entries of an index walked with ClearKey and NextKey.
std::vector<Entry> WalkAll(FileBlockPtr b, int key);

// Reads a walk list (text TAB ref per line, escaped texts).
std::vector<Entry> ReadWalkFile(const std::string& path);

}  // namespace medl::test
