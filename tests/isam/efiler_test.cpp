// Engine start and stop, file blocks and their entry checks, and the
// facade's fixed choices.
#include <filesystem>

#include "base/codepage.h"
#include "isam/efiler.h"
#include "isam/isamname.h"
#include "isamtest.h"

namespace medl::test {
namespace {

TEST_F(EngineTest, StartAndStop) {
  EXPECT_EQ(isam::InitIsam(0, 7), 0);
  EXPECT_EQ(IsamError, 10451);
  EXPECT_EQ(isam::InitIsam(1, 8), 0);
  EXPECT_EQ(IsamError, 10310);
  EXPECT_EQ(isam::InitIsam(2, 8), 0);  // no network layer yet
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

TEST_F(EngineTest, NetworkSwitchInAnyCaseRefusesToStartWithItsText) {
  for (const std::string arg : {"/NET", "/net", "x/Netmode"}) {
    isam::ResetEngineForTests();
    std::vector<std::pair<int, std::string>> shown;
    EXPECT_FALSE(efiler::InitEngine({"medlvorp", arg}, [&](int n, const std::string& t) { shown.push_back({n, t}); }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, 201);
    EXPECT_EQ(shown[0].second,
              W("IsamDosError:   0 IsamError: 10310 IsamErrorClass:  4Ej tillräckligt minne vid initiering av "
                "BTREE!eller, Fel nätverk. Kan endast köras lokalt!eller, Arbetsstat"));
    EXPECT_EQ(shown[0].second.size(), 160u);
  }
}

}  // namespace
}  // namespace medl::test
