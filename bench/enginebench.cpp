// Runs the same work on the record-file engine and on SQLite in two modes,
// turning who goes first from round to round, and prints per operation the
// time of each, their ratios and what each asked of the disk. Fast: the
// engine without save mode against SQLite without journal or syncs, with
// one transaction per statement and with a phase in one transaction.
// Durable: the engine in save mode against SQLite with synchronous=FULL and
// a rollback journal (TRUNCATE) or a write-ahead log (WAL). Run by hand;
// see README.md for the settings.
//
//   enginebench [--n 1600,10000,100000] [--durable-n SIZES] [--mode durable,fast]
//               [--order ascending,random] [--rounds R] [--durable-rounds R] [--buffers B]
//               [--record-cache-kib K] [--dir FOLDER] [--keep]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engineside.h"
#include "isam/btbase.h"
#include "machine.h"
#include "sqliteside.h"
#include "workload.h"

namespace medl::bench {

void Store::Fail(const std::string& what) {
  std::fprintf(stderr, "enginebench: %s\n", what.c_str());
  std::exit(2);
}

namespace {

struct Options {
  std::vector<int> sizes = {1600, 10000, 100000};
  std::vector<int> durable_sizes;  // empty: the same as sizes
  std::vector<std::string> modes = {"fast", "durable"};
  std::vector<std::string> orders = {"ascending", "random"};
  int rounds = 3;
  int durable_rounds = 3;
  int buffers = 200;
  int record_cache_kib = 2048;
  std::string dir = "medl-bench-data";
  bool keep = false;
};

std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: enginebench [--n 1600,10000,100000] [--durable-n SIZES] [--mode fast,durable]\n"
               "                   [--order ascending,random] [--rounds R] [--durable-rounds R] [--buffers B]\n"
               "                   [--record-cache-kib K] [--dir FOLDER] [--keep]\n");
  std::exit(1);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (a == "--n" || a == "--durable-n") {
      std::vector<int>& sizes = a == "--n" ? o.sizes : o.durable_sizes;
      sizes.clear();
      for (const auto& v : SplitList(value())) sizes.push_back(std::atoi(v.c_str()));
      if (sizes.empty()) Usage();
    } else if (a == "--mode") {
      o.modes = SplitList(value());
    } else if (a == "--order") {
      o.orders = SplitList(value());
    } else if (a == "--rounds") {
      o.rounds = std::atoi(value().c_str());
    } else if (a == "--durable-rounds") {
      o.durable_rounds = std::atoi(value().c_str());
    } else if (a == "--record-cache-kib") {
      o.record_cache_kib = std::atoi(value().c_str());
    } else if (a == "--buffers") {
      o.buffers = std::atoi(value().c_str());
    } else if (a == "--dir") {
      o.dir = value();
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      Usage();
    }
  }
  if (o.durable_sizes.empty()) o.durable_sizes = o.sizes;
  for (const auto* sizes : {&o.sizes, &o.durable_sizes}) {
    for (int n : *sizes) {
      if (n < 1) Usage();
    }
  }
  for (const auto& m : o.modes) {
    if (m != "fast" && m != "durable") Usage();
  }
  for (const auto& r : o.orders) {
    if (r != "ascending" && r != "random") Usage();
  }
  if (o.rounds < 1 || o.durable_rounds < 1 || o.buffers < 8 || o.record_cache_kib < 0) Usage();
  return o;
}

// A permutation of 0..n-1 from a fixed seed (the same on every run).
std::vector<std::int32_t> Shuffled(int n, std::uint32_t seed) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
  std::mt19937 gen(seed);
  for (int i = n - 1; i > 0; --i) {
    const auto j = static_cast<int>(gen() % static_cast<std::uint32_t>(i + 1));
    std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
  }
  return v;
}

std::vector<std::int32_t> Ascending(int n) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
  return v;
}

// The engine's cache: its page buffers and its record cache.
long EngineCacheBytes(const Options& o) {
  return static_cast<long>(o.buffers) * isam::kMaxPageBytes + static_cast<long>(o.record_cache_kib) * 1024;
}

// The SQLite page cache of the engine's size, in KiB.
int SqliteCacheKib(const Options& o) { return static_cast<int>((EngineCacheBytes(o) + 1023) / 1024); }

// The work of one configuration: which rank each step takes, and the
// reference and record of every rank.
struct Work {
  int n = 0;
  std::vector<std::int32_t> insert_order, find_order, delete_order;  // ranks
  std::vector<std::int32_t> ref_of_rank;
  std::vector<std::string> keys;                 // by rank
  std::vector<std::vector<std::uint8_t>> recs;  // by rank
  WalkResult expected_walk;
};

Work MakeWork(int n, bool random) {
  Work w;
  w.n = n;
  w.insert_order = random ? Shuffled(n, 11) : Ascending(n);
  w.find_order = random ? Shuffled(n, 23) : Ascending(n);
  w.delete_order = random ? Shuffled(n, 37) : Ascending(n);
  w.ref_of_rank.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) w.ref_of_rank[static_cast<std::size_t>(w.insert_order[static_cast<std::size_t>(i)])] = i + 1;
  w.keys.resize(static_cast<std::size_t>(n));
  w.recs.resize(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    w.keys[static_cast<std::size_t>(r)] = KeyOf(r);
    FillRecord(w.recs[static_cast<std::size_t>(r)], w.ref_of_rank[static_cast<std::size_t>(r)], w.keys[static_cast<std::size_t>(r)]);
    w.expected_walk.Add(w.keys[static_cast<std::size_t>(r)], w.ref_of_rank[static_cast<std::size_t>(r)]);
  }
  return w;
}

enum Phase { kInsert, kFind, kWalk, kDelete, kPhases };
constexpr int kReadRecordsPerRound = 200000;
const char* const kPhaseNames[kPhases] = {"insert", "find", "walk", "delete"};

struct Measure {
  double seconds = 0;
  IoCounts io;
};

// Runs one phase on one store and checks what it returned.
Measure RunPhase(Store& s, Phase phase, const Work& w) {
  std::vector<std::uint8_t> rec(kRecLen);
  std::vector<WalkEntry> entries;
  if (phase == kWalk) entries.reserve(static_cast<std::size_t>(w.n) + 1);
  std::int64_t found = 0;
  const IoCounts before = s.Io();
  const auto t0 = std::chrono::steady_clock::now();
  s.BeginPhase();
  switch (phase) {
    case kInsert:
      for (const std::int32_t r : w.insert_order) {
        const auto i = static_cast<std::size_t>(r);
        s.Insert(w.ref_of_rank[i], w.keys[i], w.recs[i]);
      }
      break;
    case kFind:
      for (const std::int32_t r : w.find_order) {
        const auto i = static_cast<std::size_t>(r);
        std::int32_t ref = 0;
        if (s.Find(w.keys[i], ref, rec) && ref == w.ref_of_rank[i] && RecordRef(rec.data()) == ref) ++found;
      }
      break;
    case kWalk:
      s.Walk(entries, rec);
      break;
    case kDelete:
      for (const std::int32_t r : w.delete_order) {
        const auto i = static_cast<std::size_t>(r);
        s.Delete(w.ref_of_rank[i], w.keys[i]);
      }
      break;
    case kPhases:
      break;
  }
  s.EndPhase();
  if (phase == kInsert || phase == kDelete) s.Close();  // what is left in memory reaches the files
  const auto t1 = std::chrono::steady_clock::now();
  Measure m;
  m.seconds = std::chrono::duration<double>(t1 - t0).count();
  const IoCounts after = s.Io();
  m.io = {after.syncs - before.syncs, after.reads - before.reads, after.writes - before.writes,
          after.changing_calls - before.changing_calls};

  // The checks, outside the time.
  const std::string who = s.name();
  if (phase == kInsert || phase == kDelete) s.Open();
  const std::int64_t count = s.Count();
  if (phase == kInsert && count != w.n) Store::Fail(who + ": " + std::to_string(count) + " records after the inserts");
  if (phase == kDelete && count != 0) Store::Fail(who + ": " + std::to_string(count) + " records after the deletes");
  if (phase == kFind && found != w.n) Store::Fail(who + ": found " + std::to_string(found) + " of " + std::to_string(w.n));
  if (phase == kWalk) {
    WalkResult walk;
    for (const WalkEntry& e : entries) walk.Add(e);
    if (walk.entries != w.n || walk.hash != w.expected_walk.hash || !walk.records_match)
      Store::Fail(who + ": the walk gave " + std::to_string(walk.entries) + " entries, not those expected in key order");
  }
  return m;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The sides of a run: the engine, then SQLite in its two modes.
constexpr int kSides = 3;
constexpr int kEngine = 0;

// The two SQLite modes a mode of the run compares the engine with.
std::vector<SqliteSettings> SqliteModes(const Options& o, bool durable) {
  const int kib = SqliteCacheKib(o);
  if (durable) return {{o.dir, kib, SqliteJournal::kTruncate, false}, {o.dir, kib, SqliteJournal::kWal, false}};
  return {{o.dir, kib, SqliteJournal::kOff, false}, {o.dir, kib, SqliteJournal::kOff, true}};
}

// One side's figures for one phase, per operation.
struct Figures {
  double us = 0;
  double syncs = 0, reads = 0, writes = 0, calls = 0;
  std::int64_t total_syncs = 0, total_calls = 0;  // of every round
};

struct Row {
  std::string mode, order;
  int n = 0;
  Phase phase = kInsert;
  Figures side[kSides];
  std::string sqlite_name[2];
  // SQLite's time over the engine's for each SQLite mode (above 1: the
  // engine is faster), and the stronger (faster) SQLite mode.
  double Ratio(int sqlite) const { return side[1 + sqlite].us / side[kEngine].us; }
  int Stronger() const { return side[1].us <= side[2].us ? 0 : 1; }
};

void PrintHeader(bool durable, const std::string& a, const std::string& b) {
  if (durable) {
    std::printf("| order | N | operation | engine us/op | engine syncs/call | SQLite %s us/op | SQLite %s us/op | "
                "x %s | x %s | SQLite syncs/op %s, %s | writes/op engine, %s, %s |\n",
                a.c_str(), b.c_str(), a.c_str(), b.c_str(), a.c_str(), b.c_str(), a.c_str(), b.c_str());
    std::printf("|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  } else {
    std::printf("| order | N | operation | engine us/op | SQLite %s us/op | SQLite %s us/op | x %s | x %s | "
                "reads, writes/op engine | %s | %s |\n",
                a.c_str(), b.c_str(), a.c_str(), b.c_str(), a.c_str(), b.c_str());
    std::printf("|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  }
}

void PrintRow(const Row& r) {
  const Figures& e = r.side[kEngine];
  const Figures& a = r.side[1];
  const Figures& b = r.side[2];
  if (r.mode == "durable") {
    char per_call[16] = "-";  // reads make no changing call
    if (e.calls > 0) std::snprintf(per_call, sizeof per_call, "%.2f", e.syncs / e.calls);
    std::printf("| %s | %d | %s | %.2f | %s | %.2f | %.2f | %.2f | %.2f | %.2f, %.2f | %.2f, %.2f, %.2f |\n",
                r.order.c_str(), r.n, kPhaseNames[r.phase], e.us, per_call, a.us, b.us, r.Ratio(0), r.Ratio(1),
                a.syncs, b.syncs, e.writes, a.writes, b.writes);
  } else {
    std::printf("| %s | %d | %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f, %.2f | %.2f, %.2f | %.2f, %.2f |\n",
                r.order.c_str(), r.n, kPhaseNames[r.phase], e.us, a.us, b.us, r.Ratio(0), r.Ratio(1), e.reads,
                e.writes, a.reads, a.writes, b.reads, b.writes);
  }
  std::fflush(stdout);
}

std::vector<Row> RunConfig(const Options& o, const std::string& mode, const std::string& order, int n) {
  const bool durable = mode == "durable";
  const Work w = MakeWork(n, order == "random");
  const std::vector<SqliteSettings> sqlite_modes = SqliteModes(o, durable);
  std::unique_ptr<Store> stores[kSides] = {MakeEngineStore(EngineSettings{o.dir, o.buffers, durable}),
                                           MakeSqliteStore(sqlite_modes[0]), MakeSqliteStore(sqlite_modes[1])};
  const int rounds = durable ? o.durable_rounds : o.rounds;
  std::vector<double> times[kSides][kPhases];
  IoCounts io[kSides][kPhases];   // of the first pass
  IoCounts all[kSides][kPhases];  // of every pass of every round
  for (int round = 0; round < rounds; ++round) {
    for (auto& s : stores) s->Create();
    // Who goes first turns from round to round: the engine, then each
    // SQLite mode.
    for (int p = 0; p < kPhases; ++p) {
      for (int k = 0; k < kSides; ++k) {
        const int side = (round + k) % kSides;
        // A read pass over few records takes well under a millisecond:
        // it is repeated, and every pass counts.
        const int passes = p == kFind || p == kWalk ? std::max(1, kReadRecordsPerRound / n) : 1;
        for (int pass = 0; pass < passes; ++pass) {
          const Measure m = RunPhase(*stores[side], static_cast<Phase>(p), w);
          times[side][p].push_back(m.seconds);
          if (pass == 0 && round == 0) io[side][p] = m.io;
          all[side][p].syncs += m.io.syncs;
          all[side][p].changing_calls += m.io.changing_calls;
        }
      }
    }
    for (auto& s : stores) s->Close();
  }
  std::vector<Row> rows;
  for (int p = 0; p < kPhases; ++p) {
    Row r;
    r.mode = mode;
    r.order = order;
    r.n = n;
    r.phase = static_cast<Phase>(p);
    for (int k = 0; k < 2; ++k) r.sqlite_name[k] = SqliteModeName(sqlite_modes[static_cast<std::size_t>(k)]);
    for (int side = 0; side < kSides; ++side) {
      Figures& f = r.side[side];
      const IoCounts& c = io[side][p];
      f.us = Median(times[side][p]) * 1e6 / n;
      f.syncs = static_cast<double>(c.syncs) / n;
      f.reads = static_cast<double>(c.reads) / n;
      f.writes = static_cast<double>(c.writes) / n;
      f.calls = static_cast<double>(c.changing_calls) / n;
      f.total_syncs = all[side][p].syncs;
      f.total_calls = all[side][p].changing_calls;
    }
    PrintRow(r);
    rows.push_back(r);
  }
  return rows;
}

// The targets: find and walk at least twice as fast, fast insert and
// delete faster, each against the stronger SQLite mode of its row; durable
// insert and delete with exactly three syncs per changing engine call (the
// log's before-images, the file, the log's cut), no more and no fewer.
void PrintTargets(const std::vector<Row>& rows) {
  std::printf("\nTargets:\n");
  int missed = 0;
  for (const Row& r : rows) {
    const Figures& e = r.side[kEngine];
    const int strong = r.Stronger();
    std::string want;
    bool met = true;
    char detail[160];
    if (r.phase == kFind || r.phase == kWalk || r.mode == "fast") {
      const double ratio = r.Ratio(strong);
      const bool reads = r.phase == kFind || r.phase == kWalk;
      want = std::string(reads ? "at least 2x as fast as" : "faster than") + " SQLite " + r.sqlite_name[strong];
      met = reads ? ratio >= 2.0 : ratio > 1.0;
      std::snprintf(detail, sizeof detail, "%.2fx; %.2fx against %s", ratio, r.Ratio(1 - strong),
                    r.sqlite_name[1 - strong].c_str());
    } else {
      want = "3 syncs per changing call";
      met = e.total_calls > 0 && e.total_syncs == 3 * e.total_calls;
      std::snprintf(detail, sizeof detail, "%lld syncs in %lld calls; %.2fx against %s, %.2fx against %s",
                    static_cast<long long>(e.total_syncs), static_cast<long long>(e.total_calls), r.Ratio(0),
                    r.sqlite_name[0].c_str(), r.Ratio(1), r.sqlite_name[1].c_str());
    }
    if (!met) ++missed;
    std::printf("  %-7s %-9s N=%-6d %-6s %s: %s (%s)\n", r.mode.c_str(), r.order.c_str(), r.n,
                kPhaseNames[r.phase], want.c_str(), met ? "met" : "MISSED", detail);
  }
  std::printf("%d target(s) missed\n", missed);
}

}  // namespace

int Main(int argc, char** argv) {
  Options o = ParseOptions(argc, argv);
  std::error_code ec;
  std::filesystem::create_directories(o.dir, ec);
  o.dir = std::filesystem::absolute(o.dir).string();
  bool in_memory = false;
  const std::string fs = FileSystemOf(o.dir, in_memory);

  std::printf("Machine: %s\n", MachineDescription().c_str());
  std::printf("Folder: %s on %s: %s\n", o.dir.c_str(), fs.c_str(),
              in_memory ? "IN MEMORY, so syncs cost nothing: durable figures mean nothing here"
                        : "a disk (not tmpfs), syncs reach the device");
  std::printf("SQLite %s\n", SqliteVersion());
  std::printf("Work: records of %d bytes, one key of %d characters in an index that admits duplicates;\n"
              "      N records inserted (AddRec + AddKey / INSERT), found (FindKey + GetRec / SELECT by key),\n"
              "      walked in key order (ClearKey, NextKey + GetRec / index scan ORDER BY k), deleted\n"
              "      (DeleteKey + DeleteRec / DELETE by id); insert and delete times include the close.\n"
              "      Find and walk passes repeat in a round until %d records are read; times are medians\n"
              "      over rounds and passes; reads and writes are those of a phase's first pass (the inserts\n"
              "      end with a close and a reopen, the finds come next, then the walk).\n",
              kRecLen, kKeyLen, kReadRecordsPerRound);
  std::printf("Cache: engine %d page buffers x %d bytes + record cache %d KiB = %ld bytes; SQLite cache_size=-%d (KiB)\n",
              o.buffers, isam::kMaxPageBytes, o.record_cache_kib, EngineCacheBytes(o), SqliteCacheKib(o));
  bool plan_ok = false;
  const std::string plan = SqlitePlanCheck(SqliteModes(o, false)[0], plan_ok);
  std::printf("SQLite plans: %s (%s)\n", plan.c_str(), plan_ok ? "no sort, index search" : "NOT AS EXPECTED");
  if (!plan_ok) return 2;
  for (const auto& mode : o.modes) {
    const bool durable = mode == "durable";
    std::printf("Settings %s (%d round(s), median): engine %s, one transaction per call\n", mode.c_str(),
                durable ? o.durable_rounds : o.rounds,
                durable ? "save mode (log, write-through, syncs)" : "save mode off");
    for (const SqliteSettings& s : SqliteModes(o, durable))
      std::printf("  SQLite %s: %s\n", SqliteModeName(s).c_str(), SqliteDescription(s).c_str());
  }
  std::printf("x: SQLite's time over the engine's (above 1: the engine is faster)\n");

  StartEngine(o.buffers, static_cast<std::size_t>(o.record_cache_kib) * 1024);
  std::vector<Row> rows;
  for (const auto& mode : o.modes) {
    const bool durable = mode == "durable";
    const std::vector<SqliteSettings> sqlite_modes = SqliteModes(o, durable);
    std::printf("\n%s\n\n", mode.c_str());
    PrintHeader(durable, SqliteModeName(sqlite_modes[0]), SqliteModeName(sqlite_modes[1]));
    for (const int n : durable ? o.durable_sizes : o.sizes) {
      for (const auto& order : o.orders) {
        auto r = RunConfig(o, mode, order, n);
        rows.insert(rows.end(), r.begin(), r.end());
      }
    }
  }
  StopEngine();
  PrintTargets(rows);
  if (!o.keep) std::filesystem::remove_all(o.dir, ec);
  return 0;
}

}  // namespace medl::bench

int main(int argc, char** argv) { return medl::bench::Main(argc, argv); }
