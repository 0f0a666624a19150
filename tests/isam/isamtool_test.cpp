// The command-line tool: a sound block passes its check, a damaged one
// fails with a message that names the fault.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "base/coding.h"
#include "isamtest.h"

namespace medl::test {
namespace {

struct ToolRun {
  int status = -1;
  std::string output;
};

ToolRun Tool(const std::string& args) {
  ToolRun r;
  FILE* p = ::popen((std::string(MEDL_ISAMTOOL) + " " + args + " 2>&1").c_str(), "r");
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(IsamToolTest, VerifyWalkAndDump) {
  TempDir dir;
  for (const char* ext : {".DAT", ".IX", ".DIA"}) {
    std::filesystem::copy_file(TestData(std::string("recordfiles/twokeys") + ext), dir.File(std::string("b") + ext));
  }
  const std::string block = dir.File("b");
  ToolRun r = Tool("verify " + block);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("450 live records"), std::string::npos) << r.output;

  r = Tool("walk " + block + " 2");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, ReadFile(TestData("recordfiles/twokeys.walk2")));

  r = Tool("dump " + block + " --pages");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("key 2: KeyLen 30 unique"), std::string::npos) << r.output;

  // Record 5 is live and indexed: marking it deleted leaves two dangling
  // references and a slot that is neither live nor free.
  auto dat = Bytes(block + ".DAT");
  coding::PutI32(dat.data() + 5 * 200, 77);
  WriteFile(block + ".DAT", std::string(dat.begin(), dat.end()));
  r = Tool("verify " + block);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("refers to slot 5"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("slot 5 is neither live nor on the free chain"), std::string::npos) << r.output;

  r = Tool("verify " + dir.File("missing"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace medl::test
