// A club data base in a temporary data folder, for the tests of the file
// layers: the engine started by InitRecords, scripted services, and small
// helpers that make clubs, seasons, members and competitions the way the
// windows do.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/fileops.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "isam/filer.h"
#include "kit/faultfileops.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "model/guanmfile.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"
#include "support/testsupport.h"

namespace medl::test {

// The system's files without the flushes to disk, for tests whose outcome
// flushing cannot change and that write many records.
class NoFlushFileOps final : public ForwardingFileOps {
 public:
  int Flush(int) override { return 0; }
};

// The files of a club data base, with every write to the club register's
// data file failing while `failing` is set (a full disk under the register).
class RegisterWritesFail final : public ForwardingFileOps {
 public:
  using ForwardingFileOps::ForwardingFileOps;
  bool failing = false;

  int OpenExisting(const std::string& p, bool s, bool r, int& h) override {
    const int e = ForwardingFileOps::OpenExisting(p, s, r, h);
    if (e == 0) register_[h] = p.ends_with("MedlVorp.DAT");
    return e;
  }
  int Create(const std::string& p, int& h) override {
    const int e = ForwardingFileOps::Create(p, h);
    if (e == 0) register_[h] = p.ends_with("MedlVorp.DAT");
    return e;
  }
  int WriteAt(int h, std::int64_t pos, const void* b, std::size_t n, std::size_t& d) override {
    if (failing && register_[h]) {
      d = 0;
      return winerr::kDiskFull;
    }
    return ForwardingFileOps::WriteAt(h, pos, b, n, d);
  }

 private:
  std::map<int, bool> register_;
};

// Runs `change` over and over with the nth change of the files (n = 1, 2,
// ...) failing, `before` ahead of each run and `after` (with n) after each
// run that met its fault, until a run meets none. Returns how many failed.
inline int FailEachChangeInTurn(FaultFileOps& faults, const std::function<void()>& before,
                                const std::function<void()>& change, const std::function<void(int n)>& after) {
  int failures = 0;
  for (int n = 1; n < 200; ++n) {
    before();
    faults.Arm(FaultFileOps::kChanges, n, FaultFileOps::Action::kFail);
    change();
    const bool fired = faults.fired();
    faults.Disarm();
    if (!fired) break;
    ++failures;
    after(n);
  }
  return failures;
}

// Starts the engine over the data folder and makes a club register there
// holding one club of that name, with its member file open, as the club
// dialog makes them.
inline void MakeClubRegister(const std::string& folder, const std::string& club) {
  Konfig.AppDataDir[kThisAppNr].assign(folder);
  ASSERT_TRUE(InitRecords());
  CreateRegisterFile();
  OpenRegister();
  ASSERT_TRUE(RegisterOpen);
  ClearInfoRec();
  CurInfo.Klubb = club;
  std::int32_t n = 0;
  ClubStore(true, n);
  CreateMemberFile();
  ASSERT_TRUE(MedlOpen);
}

class ClubDbTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    SetFileOps(&files_);
    Konfig.AppDataDir[kThisAppNr].assign(dir_.path());
    ASSERT_TRUE(InitRecords());
    ASSERT_TRUE(EngineStarted);
  }
  void TearDown() override { ResetProcessState(); }

  std::string Path(const std::string& name) const { return dir_.File(name); }
  std::uintmax_t Size(const std::string& name) const { return std::filesystem::file_size(Path(name)); }
  bool Has(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.insert(e.path().filename());
    return names;
  }
  unsigned Mode(const std::string& name) const {
    struct stat st {};
    ::stat(Path(name).c_str(), &st);
    return st.st_mode & 0777;
  }

  // A register with no club, opened as at start.
  void NewRegister() {
    CreateRegisterFile();
    ASSERT_TRUE(IsamOK);
    OpenRegister();
    ASSERT_TRUE(RegisterOpen);
  }

  // Adds a club as the club dialog does and opens its member file.
  std::int32_t AddClub(const std::string& name) {
    if (MedlOpen) CloseMemberFile();
    ClearInfoRec();
    CurInfo.Klubb = name;
    std::int32_t n = 0;
    ClubStore(true, n);
    EXPECT_TRUE(IsamOK) << name;
    CreateMemberFile();
    EXPECT_TRUE(MedlOpen) << name;
    return n;
  }

  // Switches to season s as the season menu does (files made when missing).
  void ChooseSeason(int s) {
    CloseCompetitionFiles();
    CurInfo.anmval = static_cast<std::int16_t>(s);
    OpenCompetitionFiles(true);
  }

  std::int32_t AddMember(const std::string& last, const std::string& first, const std::string& lnr = "9999",
                         const std::string& avgkod = "ZZ", const std::string& adress = "",
                         const std::string& aktiv = "") {
    ClearMedlRec();
    CurMedl.lastname = last;
    CurMedl.firstname = first;
    CurMedl.adress = adress;
    CurMedl.aktiv = aktiv;
    CurMedl.persnr = "750101-1234";
    CurMedl.Lnr = lnr;
    CurMedl.avgkod = avgkod;
    std::int32_t n = 0;
    MedlStore(true, n);
    return n;
  }

  // The program killed now (nothing more reaches the files: the club record
  // is not written back) and started again over `folder`, as at a start:
  // the engine, the register and the remembered club 1.
  void KillAndRestart(const std::string& folder) {
    ResetProcessState();
    SetFileOps(&files_);
    Konfig.AppDataDir[kThisAppNr].assign(folder);
    ASSERT_TRUE(InitRecords());
    OpenRegister();
    Konfig.ClubNr = 1;
    ReopenLastClub();
    ASSERT_TRUE(MedlOpen);
  }

  // Every file of the folder `from` copied into the folder `to`: a data
  // folder as a kill now leaves it.
  static void CopyFolder(const std::string& from, const std::string& to) {
    for (const auto& e : std::filesystem::directory_iterator(from))
      std::filesystem::copy_file(e.path(), to + "/" + e.path().filename().string());
  }
  // How many changes of the files (writes, truncations, flushes) `act` makes.
  int ChangesOf(const std::function<void()>& act) {
    FaultFileOps counting(&files_);
    SetFileOps(&counting);
    act();
    SetFileOps(&files_);
    return counting.Calls(FaultFileOps::kChanges);
  }
  // Runs `act` with the data folder copied before each change it makes, and
  // once after it: what a program killed at each change, or after the last,
  // leaves behind.
  std::vector<std::unique_ptr<TempDir>> FolderBeforeEachChange(const std::function<void()>& act) {
    std::vector<std::unique_ptr<TempDir>> images;
    const auto image = [&] {
      images.push_back(std::make_unique<TempDir>());
      CopyFolder(Konfig.DataDir.str(), images.back()->path());
    };
    FaultFileOps faults(&files_);
    SetFileOps(&faults);
    faults.before_change = [&](int) { image(); };
    act();
    faults.before_change = nullptr;
    SetFileOps(&files_);
    image();
    return images;
  }

  std::int32_t AddCompetition(const std::string& date, const std::string& name = "Natt-OL") {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.Tvl = name;
    std::int32_t n = 0;
    AnmStore(true, n);
    return n;
  }

  ScopedTestServices services_;
  TempDir dir_;
  NoFlushFileOps files_;
};

}  // namespace medl::test
