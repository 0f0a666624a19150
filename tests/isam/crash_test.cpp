// A child process adds and deletes records and keys in save mode and is
// killed, at a chosen write or flush of a call and at random moments. After
// each kill the block opens (replaying its log), checks sound, and holds
// every change whose call had returned; only the call in flight may be
// missing or present.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "base/coding.h"
#include "isam/isamtool.h"
#include "isamtest.h"
#include "kit/faultfileops.h"

namespace medl::test {
namespace {

// Record length of the crash block's data file.
constexpr int kCrashRecLen = 80;

// One call made by the child. Line sends it tagged 'I' before the call and 'A' after it, and Parse
// reads both kinds back.
struct Op {
  std::string type;  // addrec, addkey, delkey, delrec
  int key = 0;
  std::int32_t ref = 0;
  std::uint32_t serial = 0;
  // It is read back with >>, so a text with a space would be cut short. The S and G texts used
  // here have no spaces, and an empty text reads back empty.
  std::string text;

  std::string Line(char tag) const {
    std::ostringstream s;
    s << tag << ' ' << type << ' ' << key << ' ' << ref << ' ' << serial << ' ' << text << '\n';
    return s.str();
  }
  // substr(2) drops the tag and the space after it.
  static Op Parse(const std::string& line) {
    std::istringstream s(line.substr(2));
    Op op;
    s >> op.type >> op.key >> op.ref >> op.serial >> op.text;
    return op;
  }
};

// What a block holds: live records by reference, and the entries of the
// two indexes.
struct State {
  // Live records, by slot number, with the serial each one holds.
  std::map<std::int32_t, std::uint32_t> records;
  // Entries as (index number, text, ref).
  std::set<std::tuple<int, std::string, std::int32_t>> keys;
  bool operator==(const State&) const = default;

  // Applies one call to the model. Deleting an entry or record that is not there changes nothing.
  void Apply(const Op& op) {
    if (op.type == "addrec") records[op.ref] = op.serial;
    if (op.type == "delrec") records.erase(op.ref);
    if (op.type == "addkey") keys.insert({op.key, op.text, op.ref});
    if (op.type == "delkey") keys.erase({op.key, op.text, op.ref});
  }
};

State Read(FileBlockPtr b) {
  State s;
  // Slot 0 is the header, so reading starts at 1. A slot whose first four bytes are not 0 is
  // skipped as free, and every other slot must hold exactly Record(serial) as the child wrote it.
  for (std::int32_t r = 1; r < isam::FileLen(b); ++r) {
    std::vector<std::uint8_t> rec(kCrashRecLen);
    isam::GetRec(b, r, rec);
    if (coding::GetI32(rec.data()) != 0) continue;
    const std::uint32_t serial = coding::GetU32(rec.data() + 4);
    EXPECT_EQ(rec, Record(serial, kCrashRecLen)) << "slot " << r;
    s.records[r] = serial;
  }
  for (int k = 1; k <= 2; ++k) {
    for (const Entry& e : WalkAll(b, k)) s.keys.insert({k, e.text, e.ref});
  }
  return s;
}

void Send(int fd, const std::string& line) {
  // write may take only part of the line, so it loops. A failed write ends the child with status
  // 3, which the parent counts as a failure.
  for (std::size_t at = 0; at < line.size();) {
    const ssize_t n = ::write(fd, line.data() + at, line.size() - at);
    if (n <= 0) ::_exit(3);
    at += static_cast<std::size_t>(n);
  }
}

// The child: changes the block and reports each call before and after it.
[[noreturn]] void Child(const std::string& block, int fd, unsigned seed, int kill_at_change, int mode) {
  NoSyncFileOps no_sync;  // a killed process loses nothing the system holds
  FaultFileOps ops(&no_sync);
  if (kill_at_change > 0) {
    // Raises SIGKILL when before_change is called with the chosen number. The kill therefore hits
    // a file change inside some call, not a gap between calls.
    ops.before_change = [kill_at_change](int n) {
      if (n == kill_at_change) ::raise(SIGKILL);
    };
  }
  SetFileOps(&ops);
  isam::InitIsam(mode, 8);
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, block, false, false, true, false);
  if (!IsamOK) ::_exit(4);
  std::vector<std::pair<std::int32_t, std::string>> live;  // records with both keys
  {
    // A kill between the calls of one change can leave a record with one
    // key only; such records are left alone.
    std::set<std::pair<std::string, std::int32_t>> second;
    std::int32_t ref = 0;
    IsamKeyStr text;
    isam::ClearKey(b, 2);
    // Index 2 is read first, so that each index 1 entry can be checked for its partner.
    for (isam::NextKey(b, 2, ref, text); IsamOK; isam::NextKey(b, 2, ref, text)) second.insert({text.str(), ref});
    isam::ClearKey(b, 1);
    for (isam::NextKey(b, 1, ref, text); IsamOK; isam::NextKey(b, 1, ref, text)) {
      // The G text is the serial mod 7, taken from the digits after "S", the same way the adds
      // below build it.
      if (second.contains({"G" + std::to_string(std::stoul(text.str().substr(1)) % 7), ref})) {
        live.push_back({ref, text.str()});
      }
    }
  }
  std::mt19937 rng(seed);
  auto run = [&](Op op) {
    Send(fd, op.Line('I'));
    if (op.type == "addrec") {
      isam::AddRec(b, op.ref, Record(op.serial, kCrashRecLen));
    } else if (op.type == "delrec") {
      isam::DeleteRec(b, op.ref);
    } else if (op.type == "addkey") {
      isam::AddKey(b, op.key, op.ref, IsamKeyStr(op.text));
    } else {
      isam::DeleteKey(b, op.key, op.ref, IsamKeyStr(op.text));
    }
    if (!IsamOK) {
      Send(fd, "E " + std::to_string(IsamError) + "\n");
      ::_exit(5);
    }
    Send(fd, op.Line('A'));
    return op;
  };
  for (int i = 0; i < 150; ++i) {
    // Six draws in ten add a record, and an empty live list always adds, so the block tends to
    // grow over the rounds.
    if (live.empty() || std::uniform_int_distribution<int>(0, 9)(rng) < 6) {
      const std::uint32_t serial = seed * 1000 + static_cast<std::uint32_t>(i);
      // AddRec writes the new slot into op.ref. The 'A' line and the returned op carry that slot,
      // but the 'I' line still shows 0, so the parent matches an unanswered addrec by its serial.
      const Op rec = run({"addrec", 0, 0, serial, ""});
      const std::string text = "S" + std::to_string(serial);
      run({"addkey", 1, rec.ref, 0, text});
      run({"addkey", 2, rec.ref, 0, "G" + std::to_string(serial % 7)});
      live.push_back({rec.ref, text});
    } else {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
      const auto [ref, text] = live[at];
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
      // The keys are deleted before the record, the reverse of the order used for adding.
      run({"delkey", 1, ref, 0, text});
      run({"delkey", 2, ref, 0, "G" + std::to_string(std::stoul(text.substr(1)) % 7)});
      run({"delrec", 0, ref, 0, ""});
    }
  }
  isam::CloseFileBlock(b);
  ::_exit(0);
}

// In local and in network mode.
class CrashTest : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(CrashTest, KilledProcessLosesNothingThatWasDone) {
  const int mode = GetParam();
  Start(200, mode);
  const std::string block = Block("crash");
  isam::CreateFileBlock(block, kCrashRecLen, 2, Descr({{20, false}, {5, true}}));
  State model;
  std::mt19937 rng(2024);
  int killed = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The parent leaves the engine before forking; the child starts its own with InitIsam.
    isam::ExitIsam();
    // Even rounds kill at a chosen change from 1 to 600. Odd rounds kill after a random delay of
    // up to 8 ms.
    const bool chosen = round % 2 == 0;
    const int kill_at = chosen ? std::uniform_int_distribution<int>(1, 600)(rng) : 0;
    const int delay_us = std::uniform_int_distribution<int>(0, 8000)(rng);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Child(block, fds[1], static_cast<unsigned>(round + 1), kill_at, mode);
    }
    ::close(fds[1]);
    std::string lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delay_us);
    bool sent_kill = false;
    // Reads the child's lines until the pipe closes. In odd rounds the poll timeout is cut to the
    // time left, so the kill goes out on time.
    for (;;) {
      int wait_ms = 50;
      if (!chosen && !sent_kill) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
          ::kill(pid, SIGKILL);
          sent_kill = true;
        } else {
          wait_ms = static_cast<int>(left.count());
        }
      }
      pollfd p{fds[0], POLLIN, 0};
      // A timeout goes back to the top of the loop, so the deadline is checked again.
      if (::poll(&p, 1, wait_ms) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      // The pipe ends once the child has died or exited.
      if (n <= 0) break;
      lines.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that exits with anything but 0 (after a failed call, write or open) fails the test.
    // The last 300 bytes of its report go with the message.
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "child exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n" << lines.substr(lines.size() > 300 ? lines.size() - 300 : 0);
    if (WIFSIGNALED(status)) ++killed;

    // The calls that returned, and the one in flight.
    State done = model;
    std::optional<Op> in_flight;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      const Op op = Op::Parse(line);
      // An 'I' line marks a call as in flight, and its 'A' line applies it and clears the mark.
      // After the loop, in_flight is the one call that got no answer, if any.
      if (line[0] == 'I') {
        in_flight = op;
      } else {
        done.Apply(op);
        in_flight.reset();
      }
    }
    // The engine is restarted before the block is opened again, so the open replays the log in a
    // fresh engine.
    Start(200, mode);
    FileBlockPtr b = nullptr;
    isam::OpenFileBlock(b, block, false, false, true, false);
    ASSERT_TRUE(IsamOK) << IsamError;
    const State now = Read(b);
    isam::CloseFileBlock(b);
    isam::VerifyReport report;
    EXPECT_TRUE(isam::VerifyBlock(block, report)) << (report.faults.empty() ? "" : report.faults[0]);
    // The state read back must match the calls that returned, or those calls plus the whole call
    // in flight.
    bool matches = now == done;
    if (!matches && in_flight) {
      State with = done;
      if (in_flight->type == "addrec") {
        // Its slot was not reported: any one new record of its serial.
        for (const auto& [ref, serial] : now.records) {
          if (serial == in_flight->serial && !done.records.contains(ref)) with.records[ref] = serial;
        }
      } else {
        with.Apply(*in_flight);
      }
      matches = now == with;
    }
    ASSERT_TRUE(matches) << "in flight: " << (in_flight ? in_flight->Line('I') : "none");
    // The state read from disk becomes the model for the next round, since the outcome of the call
    // in flight is now settled.
    model = now;
  }
  // More than half of the 300 rounds must end in a kill; otherwise the child often finished before
  // it was hit.
  EXPECT_GT(killed, 150);
}

INSTANTIATE_TEST_SUITE_P(Modes, CrashTest, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "mode" + std::to_string(info.param); });

}  // namespace
}  // namespace medl::test
