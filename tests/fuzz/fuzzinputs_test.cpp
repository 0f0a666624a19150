// Every seed of the fuzz targets is a sound file and reads as one; every
// kept input that once crashed a target (tests/data/fuzz/TARGET) now ends
// in engine errors or refusals. The entries stop the process when a failed
// call leaves no error number.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "fuzzentries.h"
#include "fuzzimport.h"
#include "fuzzreaders.h"
#include "kit/processtest.h"

namespace medl::fuzz {
namespace {

struct Input {
  std::string target;  // block, log, konfig, import, chooser, email, records
  std::string path;
  bool seed = false;
};

void PrintTo(const Input& in, std::ostream* os) { *os << in.path; }


std::vector<Input> Inputs() {
  std::vector<Input> out;
  for (const char* t : {"block", "log", "konfig", "import", "chooser", "email", "records"}) {
    for (const bool seed : {true, false}) {
      const std::filesystem::path dir =
          std::filesystem::path(seed ? MEDL_FUZZ_SEEDS : MEDL_TEST_DATA "/fuzz") / t;
      if (!std::filesystem::is_directory(dir)) continue;
      std::vector<std::string> files;
      for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path().string());
      }
      std::sort(files.begin(), files.end());
      for (const auto& f : files) out.push_back({t, f, seed});
    }
  }
  return out;
}

std::vector<std::uint8_t> Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

Outcome RunInput(const Input& in) {
  const auto bytes = Read(in.path);
  if (in.target == "block") return RunBlockInput(bytes.data(), bytes.size());
  if (in.target == "log") return RunLogInput(bytes.data(), bytes.size());
  return RunKonfigInput(bytes.data(), bytes.size());
}

class FuzzInputTest : public test::ProcessTest, public ::testing::WithParamInterface<Input> {};

TEST_P(FuzzInputTest, ReadsWithoutFault) {
  const Input& in = GetParam();
  if (in.target == "import") {
    const std::vector<std::uint8_t> bytes = Read(in.path);
    const ImportOutcome out = RunImportInput(bytes.data(), bytes.size());
    EXPECT_GT(out.log_lines, 0);  // the log is printed whatever the file holds
    if (in.seed) {
      EXPECT_GE(out.clubs, 1);
    }
    return;
  }
  const std::string file = std::filesystem::path(in.path).filename().string();
  if (in.target == "chooser") {
    const std::vector<std::uint8_t> bytes = Read(in.path);
    const ChooserOutcome out = RunChooserInput(bytes.data(), bytes.size());
    EXPECT_GE(out.chosen, 1);  // the club file at least
    // The seeds' kinds by the import's kind list: the tag in either code
    // page and any letter case, cut at a blank or "=".
    const std::map<std::string, std::string> kinds = {
        {"club", "01"},          {"members", "02"},      {"competitions-cp1252", "05"},
        {"competitions-dos", "05"}, {"entries-tag-with-equals", "04"}, {"cr-line-ends", "06"},
        {"long-first-line", "07"}, {"no-star-line", "99"}, {"unknown-tag", "99"}, {"empty", "99"}};
    if (in.seed) {
      ASSERT_TRUE(kinds.count(file)) << "a chooser seed without its kind here";
      EXPECT_EQ(out.code, kinds.at(file)) << out.description;
    }
    return;
  }
  if (in.target == "email") {
    const std::vector<std::uint8_t> bytes = Read(in.path);
    const EmailOutcome out = RunEmailInput(bytes.data(), bytes.size());
    EXPECT_TRUE(out.loaded);
    if (in.seed) {
      EXPECT_EQ(out.password, file == "sealed" || file == "plain");
    }
    return;
  }
  if (in.target == "records") {
    const std::vector<std::uint8_t> bytes = Read(in.path);
    const RecordOutcome out = RunRecordInput(bytes.data(), bytes.size());
    if (in.seed) {
      EXPECT_GT(out.texts, 0);
      EXPECT_EQ(out.in_use, !file.ends_with("-ff"));  // all FF: a free slot's status word
    }
    return;
  }
  const Outcome out = RunInput(in);
  if (!in.seed) return;  // a damaged input only has to end well
  EXPECT_TRUE(out.opened) << "open failed with " << out.open_error;
  if (in.target == "block" && file != "empty" && file != "nokeys") {
    EXPECT_GT(out.entries, 0);
  }
  if (in.target == "log") {
    EXPECT_GT(out.entries, 0);  // the block is there after the replay
  }
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzInputTest, ::testing::ValuesIn(Inputs()),
                         [](const ::testing::TestParamInfo<Input>& info) {
                           std::string name = info.param.target + "_" + (info.param.seed ? "seed_" : "crash_") +
                                              std::filesystem::path(info.param.path).filename().string();
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace medl::fuzz
