// The command-line tool: a sound block passes its check, a damaged one
// fails with a message that names the fault.
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "base/coding.h"
#include "isam/engine.h"
#include "isam/isamtool.h"
#include "isamtest.h"
#include "support/programs.h"

namespace medl::test {
namespace {

struct ToolRun {
  int status = -1;
  std::string output;
};

// The tool run with these arguments, as they stand (no shell between), its
// output and errors together.
ToolRun Tool(std::vector<std::string> args) {
  const TempDir out;
  args.insert(args.begin(), MEDL_ISAMTOOL);
  ToolRun r;
  r.status = RunProgram(args, out.File("output.txt"));
  r.output = ReadFile(out.File("output.txt"));
  return r;
}

TEST(IsamToolTest, VerifyWalkAndDump) {
  TempDir dir;
  for (const char* ext : {".DAT", ".IX", ".DIA"}) {
    std::filesystem::copy_file(TestData(std::string("recordfiles/twokeys") + ext), dir.File(std::string("b") + ext));
  }
  const std::string block = dir.File("b");
  ToolRun r = Tool({"verify", block});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("450 live records"), std::string::npos) << r.output;

  r = Tool({"walk", block, "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, ReadFile(TestData("recordfiles/twokeys.walk2")));

  r = Tool({"dump", block, "--pages"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("key 2: KeyLen 30 unique"), std::string::npos) << r.output;

  // Record 5 is live and indexed: marking it deleted leaves two dangling
  // references and a slot that is neither live nor free.
  auto dat = Bytes(block + ".DAT");
  coding::PutI32(dat.data() + 5 * 200, 77);
  WriteFile(block + ".DAT", std::string(dat.begin(), dat.end()));
  r = Tool({"verify", block});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("refers to slot 5"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("slot 5 is neither live nor on the free chain"), std::string::npos) << r.output;

  r = Tool({"verify", dir.File("missing")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("cannot open"), std::string::npos);
}

// A file of a block may be of any size (here a sparse terabyte): the check
// and the dump read only what the headers can use, and of the log only its
// size, so they report instead of running out of memory.
TEST(IsamToolTest, HugeFilesAreCheckedWithoutReadingThemWhole) {
  constexpr std::int64_t kTerabyte = std::int64_t{1} << 40;
  for (const char* huge : {".DIA", ".DAT", ".IX"}) {
    SCOPED_TRACE(huge);
    TempDir dir;
    for (const char* ext : {".DAT", ".IX", ".DIA"}) {
      std::filesystem::copy_file(TestData(std::string("recordfiles/twokeys") + ext), dir.File(std::string("b") + ext));
    }
    const std::string block = dir.File("b");
    ASSERT_EQ(::truncate((block + huge).c_str(), kTerabyte), 0);
    isam::VerifyReport report;
    bool sound = true;
    EXPECT_NO_THROW(sound = isam::VerifyBlock(block, report));
    EXPECT_EQ(report.live_records, 450);
    if (std::string(huge) == ".DIA") {
      EXPECT_FALSE(sound);
      ASSERT_EQ(report.faults.size(), 1u);
      EXPECT_NE(report.faults[0].find("the log holds records"), std::string::npos) << report.faults[0];
    } else {
      // Bytes past the last slot or page are no fault.
      EXPECT_TRUE(sound) << (report.faults.empty() ? "" : report.faults[0]);
    }
    std::ostringstream out;
    std::string error;
    bool dumped = false;
    EXPECT_NO_THROW(dumped = isam::DumpBlock(block, true, out, error));
    EXPECT_TRUE(dumped) << error;
    if (std::string(huge) != ".DIA") {
      EXPECT_NE(out.str().find(std::to_string(kTerabyte) + " bytes"), std::string::npos) << out.str().substr(0, 300);
    }
    EXPECT_NE(out.str().find("key 2: KeyLen 30 unique"), std::string::npos);
  }
}

TEST(IsamToolTest, ChangesFromTheCommandLine) {
  TempDir dir;
  const std::string block = dir.File("reg");
  EXPECT_EQ(Tool({"create", block, "40", "10:0", "5:1"}).status, 0);
  EXPECT_EQ(Tool({"addrec", block, "Anna"}).output, "1\n");
  EXPECT_EQ(Tool({"addrec", block, "\\xc5sa"}).output, "2\n");
  EXPECT_EQ(Tool({"addkey", block, "1", "1", "Anna"}).status, 0);
  EXPECT_EQ(Tool({"addkey", block, "1", "2", "\xc3\x85sa"}).status, 0);  // UTF-8 on the command line
  ToolRun r = Tool({"addkey", block, "1", "3", "Anna"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("engine error 10230"), std::string::npos) << r.output;
  EXPECT_EQ(Tool({"find", block, "1", "\\xc5sa"}).output, "\\xc5sa\t2\n");
  EXPECT_EQ(Tool({"search", block, "1", "B"}).output, "\\xc5sa\t2\n");
  EXPECT_EQ(Tool({"walk", block, "1"}).output, "Anna\t1\n\\xc5sa\t2\n");
  EXPECT_NE(Tool({"getrec", block, "2"}).output.find("c5 73 61"), std::string::npos);
  EXPECT_EQ(Tool({"verify", block}).status, 0);
  EXPECT_EQ(Tool({"delkey", block, "1", "2", "\\xc5sa"}).status, 0);
  EXPECT_EQ(Tool({"delrec", block, "2"}).status, 0);
  EXPECT_EQ(Tool({"verify", block}).status, 0);
  EXPECT_EQ(Tool({"delrec", block, "2"}).status, 1);  // not live any more

  // The calls of a fixture, made by the tool, give its data file.
  r = Tool({"run", dir.File("k63"), TestData("recordfiles/keys63.calls")});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFile(dir.File("k63.DAT")), ReadFile(TestData("recordfiles/keys63.DAT")));
}

// Malformed call files end with a message naming the line and what is
// wrong, before any call of that line is made.
TEST(IsamToolTest, MalformedCallsAreRefusedWithTheirLine) {
  TempDir dir;
  isam::ResetEngineForTests();
  ASSERT_EQ(isam::InitIsam(0, 8), 8);
  struct Case {
    const char* calls;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"create 40 1 x:0\n", "line 1: key description LEN:DUPS expected"},
      {"create 40 1 10:2\n", "line 1: key description LEN:DUPS expected"},
      {"create 40 1 10:yes\n", "line 1: key description LEN:DUPS expected"},
      {"create 40 2 10:0\n", "line 1: key description LEN:DUPS expected"},
      {"create 40 1 10:0 12:1\n", "line 1: more key descriptions than keys"},
      {"create 4O 1 10:0\n", "line 1: create RECLEN NKEYS"},
      {"create 40 99999999999 10:0\n", "line 1: create RECLEN NKEYS"},
      {"create 40 1 10:0\nopen\naddrec\n", "line 3: addrec SERIAL REF expected"},
      {"create 40 1 10:0\nopen\naddrec 5\n", "line 3: addrec SERIAL REF expected"},
      {"create 40 1 10:0\nopen\naddrec 5 1x\n", "line 3: addrec SERIAL REF expected"},
      {"create 40 1 10:0\nopen\naddrec 5 1\naddkey 1 1\n", "line 4: key text missing"},
      {"create 40 1 10:0\nopen\naddrec 5 1\naddkey 1 1 \n", "line 4: key text missing"},
      {"create 40 1 10:0\nopen\naddrec 5 1\naddkey one 1 A\n", "line 4: addkey KEY REF TEXT expected"},
      {"create 40 1 10:0\nopen\ndeleterec\n", "line 3: deleterec REF expected"},
      {"create 40 1 10:0\nopen now\n", "line 2: open takes nothing more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    std::string error;
    bool ok = true;
    EXPECT_NO_THROW(ok = isam::RunCalls(dir.File("b"), c.calls, error));
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.find(c.message), 0u) << error;
    EXPECT_TRUE(isam::Engine().open_blocks.empty());
  }
  // The duplicates flag is 0 or 1, and 1 makes an index of duplicates.
  std::string error;
  ASSERT_TRUE(isam::RunCalls(dir.File("d"), "create 40 2 10:1 10:0\nopen\naddrec 1 1\naddkey 1 1 A\naddkey 2 1 A\n"
                             "addkey 1 2 A\n", error)) << error;
  EXPECT_FALSE(isam::RunCalls(dir.File("d"), "open\naddkey 2 2 A\n", error));
  EXPECT_NE(error.find("engine error 10230"), std::string::npos) << error;
  isam::ResetEngineForTests();
}

TEST(IsamToolTest, MalformedArgumentsAreRefused) {
  TempDir dir;
  const std::string block = dir.File("reg");
  ASSERT_EQ(Tool({"create", block, "40", "10:0"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"run", block, dir.path()}, "not a file"},
      {{"run", block, dir.File("missing.calls")}, "cannot read"},
      {{"getrec", block, "1abc"}, "malformed number: 1abc"},
      {{"walk", block, "x"}, "malformed number: x"},
      {{"addkey", block, "1", "one", "A"}, "malformed number: one"},
      {{"create", dir.File("new"), "40", "10:x"}, "malformed key description"},
      {{"create", dir.File("new"), "4O", "10:0"}, "malformed number: 4O"},
      // Texts and names must be writable in Windows-1252 (\u0141 is not).
      {{"addkey", block, "1", "1", "\xc5\x81ukasz"}, "not writable in Windows-1252"},
      {{"addrec", block, "\xc5\x81ukasz"}, "not writable in Windows-1252"},
      {{"verify", dir.File("\xc5\x81")}, "not writable in Windows-1252"},
  };
  const auto dat = Bytes(block + ".DAT");
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += (shown.empty() ? "" : " ") + a;
    SCOPED_TRACE(shown);
    const ToolRun r = Tool(c.args);
    EXPECT_GT(r.status, 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_EQ(Bytes(block + ".DAT"), dat);
  EXPECT_FALSE(Exists(dir.File("new.DAT")));
  EXPECT_TRUE(Tool({"walk", block, "1"}).output.empty());
}

}  // namespace
}  // namespace medl::test
