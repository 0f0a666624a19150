#include "sqliteside.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace medl::bench {

namespace {

// ---- The counting VFS --------------------------------------------------------

IoCounts g_counts;
// The default VFS, captured at first registration; null means the counting VFS is not yet
// registered.
sqlite3_vfs* g_base = nullptr;
// A copy of the default VFS with its own name, file size and xOpen, so every other VFS call goes
// straight to the default one.
sqlite3_vfs g_vfs;
constexpr const char* kVfsName = "medl-counting";

// SQLite allocates szOsFile bytes for each open file. The counting VFS asks for
// sizeof(CountingFile) plus the default's size, so the default's file fits right after this
// header.
struct CountingFile {
  sqlite3_file base;
  sqlite3_file* real;  // follows this struct in the same allocation
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

// Only reads, writes, truncations and syncs are counted below; every other method forwards
// unchanged.
int XClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int XRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  ++g_counts.reads;
  return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int XWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  ++g_counts.writes;
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int XTruncate(sqlite3_file* f, sqlite3_int64 size) {
  ++g_counts.writes;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int XSync(sqlite3_file* f, int flags) {
  ++g_counts.syncs;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int XFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int XLock(sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); }
int XUnlock(sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); }
int XCheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int XFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int XSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int XDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// The shared-memory methods forward too, which WAL mode uses.
int XShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
  return Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, p);
}
int XShmLock(sqlite3_file* f, int off, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), off, n, flags); }
void XShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int XShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int XFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), off, n, p); }
int XUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

// Version 3 tells SQLite the table includes the shared-memory methods and xFetch/xUnfetch, in the
// field order of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,          XClose,         XRead,         XWrite,      XTruncate,          XSync,
    XFileSize,  XLock,          XUnlock,       XCheckReservedLock, XFileControl, XSectorSize,
    XDeviceCharacteristics, XShmMap, XShmLock, XShmBarrier, XShmUnmap, XFetch, XUnfetch,
};

int XOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  auto* cf = reinterpret_cast<CountingFile*>(f);
  cf->real = reinterpret_cast<sqlite3_file*>(cf + 1);
  // Zeroing leaves the inner file's pMethods null, so the check below can tell whether the default
  // open installed methods.
  std::memset(cf->real, 0, static_cast<std::size_t>(g_base->szOsFile));
  const int rc = g_base->xOpen(g_base, name, cf->real, flags, out_flags);
  // SQLite calls xClose only when pMethods is set.
  cf->base.pMethods = cf->real->pMethods ? &kMethods : nullptr;
  return rc;
}

// Registering again does nothing. Passing 0 keeps the default VFS the default, so only opens that
// name kVfsName are counted.
void RegisterVfs() {
  if (g_base) return;
  g_base = sqlite3_vfs_find(nullptr);
  g_vfs = *g_base;
  g_vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + g_base->szOsFile;
  g_vfs.zName = kVfsName;
  // Registration links the VFS into SQLite's own list, so the copied link is cleared.
  g_vfs.pNext = nullptr;
  g_vfs.xOpen = XOpen;
  if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) Store::Fail("sqlite: cannot register the counting VFS");
}

// ---- The store -----------------------------------------------------------------

std::string DbName(const SqliteSettings& s) {
  // Spaces become dashes, so "one transaction" gives folder/sqlite-one-transaction.db.
  std::string name = SqliteModeName(s);
  for (char& c : name) c = c == ' ' ? '-' : c;
  return s.folder + "/sqlite-" + name + ".db";
}

// Any failure ends the run through Store::Fail with the SQL and SQLite's message, or "?" when
// SQLite gave none.
void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string text = err ? err : "?";
    sqlite3_free(err);
    Store::Fail("sqlite: " + sql + ": " + text);
  }
}

std::string PragmaText(sqlite3* db, const std::string& pragma) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, ("PRAGMA " + pragma).c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    if (const unsigned char* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
  }
  sqlite3_finalize(st);
  return out;
}

sqlite3* OpenDb(const SqliteSettings& s) {
  RegisterVfs();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(DbName(s).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kVfsName) != SQLITE_OK)
    Store::Fail("sqlite: cannot open " + DbName(s));
  // A negative cache_size is read by SQLite as KiB, so a cache_kib of 2000 gives
  // "cache_size=-2000".
  Exec(db, "PRAGMA cache_size=-" + std::to_string(s.cache_kib));
  Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
  // With memory mapping off, page reads go through xRead and are counted instead of being served
  // by the uncounted xFetch.
  Exec(db, "PRAGMA mmap_size=0");
  // With locking_mode=EXCLUSIVE set first, WAL keeps its index in memory.
  switch (s.journal) {
    // No rollback journal and no syncs, so a phase's writes are not protected against a crash.
    case SqliteJournal::kOff:
      Exec(db, "PRAGMA journal_mode=OFF");
      Exec(db, "PRAGMA synchronous=OFF");
      break;
    case SqliteJournal::kTruncate:
      Exec(db, "PRAGMA journal_mode=TRUNCATE");
      Exec(db, "PRAGMA synchronous=FULL");
      break;
    case SqliteJournal::kWal:
      Exec(db, "PRAGMA journal_mode=WAL");
      Exec(db, "PRAGMA synchronous=FULL");
      break;
  }
  return db;
}

// Ordering by k then id lets the rec_k index, which carries the rowid, deliver rows without a
// sort, as SqlitePlanCheck checks.
constexpr const char* kWalkSql = "SELECT id, k, data FROM rec ORDER BY k, id";
constexpr const char* kFindSql = "SELECT id, data FROM rec WHERE k = ?1";

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const SqliteSettings& s) : s_(s) {}
  ~SqliteStore() override { Close(); }

  const char* name() const override { return "sqlite"; }

  // The database and its journal, WAL and shared-memory files are deleted first, so the table
  // always starts empty. Deleting a file that is not there is ignored.
  void Create() override {
    Close();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((DbName(s_) + suffix).c_str());
    db_ = OpenDb(s_);
    Exec(db_, "CREATE TABLE rec(id INTEGER PRIMARY KEY, k TEXT NOT NULL, data BLOB NOT NULL)");
    Exec(db_, "CREATE INDEX rec_k ON rec(k)");
    Prepare();
  }

  // Reopens the files Create left. Without the table, Prepare fails and ends the run.
  void Open() override {
    if (db_) return;
    db_ = OpenDb(s_);
    Prepare();
  }

  // Every statement is finalized before the close, because sqlite3_close refuses while statements
  // are still open. Finalizing a null statement does nothing.
  void Close() override {
    for (sqlite3_stmt*& st : {std::ref(insert_), std::ref(find_), std::ref(walk_), std::ref(delete_)}) {
      sqlite3_finalize(st);
      st = nullptr;
    }
    if (db_ && sqlite3_close(db_) != SQLITE_OK) Fail("sqlite: close failed");
    db_ = nullptr;
  }

  // Without this setting, each statement commits in its own automatic transaction.
  void BeginPhase() override {
    if (s_.one_transaction_per_phase) Exec(db_, "BEGIN");
  }
  void EndPhase() override {
    if (s_.one_transaction_per_phase) Exec(db_, "COMMIT");
  }

  // SQLITE_STATIC makes SQLite use the caller's buffers without copying, so they need to live only
  // until StepDone, and each call rebinds all three values.
  void Insert(std::int32_t ref, const std::string& key, const std::vector<std::uint8_t>& rec) override {
    sqlite3_bind_int(insert_, 1, ref);
    sqlite3_bind_text(insert_, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 3, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
    StepDone(insert_, "INSERT");
    ++g_counts.changing_calls;
  }

  // Takes only the first row whose k matches, then resets the statement for the next call. On no
  // match it returns false and leaves ref and rec as they were.
  bool Find(const std::string& key, std::int32_t& ref, std::vector<std::uint8_t>& rec) override {
    sqlite3_bind_text(find_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(find_);
    bool found = false;
    if (rc == SQLITE_ROW) {
      ref = sqlite3_column_int(find_, 0);
      CopyBlob(find_, 1, rec);
      found = true;
    } else if (rc != SQLITE_DONE) {
      Fail(std::string("sqlite: SELECT: ") + sqlite3_errmsg(db_));
    }
    sqlite3_reset(find_);
    return found;
  }

  // Appends every row in key order. rec is a scratch buffer reused for each row and must already
  // hold kRecLen bytes.
  void Walk(std::vector<WalkEntry>& out, std::vector<std::uint8_t>& rec) override {
    int rc;
    while ((rc = sqlite3_step(walk_)) == SQLITE_ROW) {
      const std::int32_t ref = sqlite3_column_int(walk_, 0);
      // The key text stays valid only until the next step, so it is handed to Set before the loop
      // steps again.
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(walk_, 1));
      const auto n = static_cast<std::size_t>(sqlite3_column_bytes(walk_, 1));
      CopyBlob(walk_, 2, rec);
      out.emplace_back().Set(ref, k, n, rec.data());
    }
    if (rc != SQLITE_DONE) Fail(std::string("sqlite: walk: ") + sqlite3_errmsg(db_));
    sqlite3_reset(walk_);
  }

  // Deletes by id alone and ignores the key. It fails unless exactly one row went.
  void Delete(std::int32_t ref, const std::string&) override {
    sqlite3_bind_int(delete_, 1, ref);
    StepDone(delete_, "DELETE");
    if (sqlite3_changes(db_) != 1) Fail("sqlite: DELETE removed no row");
    ++g_counts.changing_calls;
  }

  // Prepared anew on each call, and returns -1 when the step yields no row.
  std::int64_t Count() override {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT count(*) FROM rec", -1, &st, nullptr);
    std::int64_t n = -1;
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }

  // Returns the process-wide totals, not the counts of this store alone.
  IoCounts Io() const override { return g_counts; }
  sqlite3* db() const { return db_; }

 private:
  void Prepare() {
    auto prep = [&](const char* sql, sqlite3_stmt*& st) {
      if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        Fail(std::string("sqlite: prepare ") + sql + ": " + sqlite3_errmsg(db_));
    };
    prep("INSERT INTO rec(id, k, data) VALUES(?1, ?2, ?3)", insert_);
    prep(kFindSql, find_);
    prep(kWalkSql, walk_);
    prep("DELETE FROM rec WHERE id = ?1", delete_);
  }

  // Every statement run here must finish in one step. The reset makes it ready to run again.
  void StepDone(sqlite3_stmt* st, const char* what) {
    if (sqlite3_step(st) != SQLITE_DONE) Fail(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(st);
  }

  // Rejects any blob whose length is not kRecLen, then copies it into rec, which must already be
  // that size.
  static void CopyBlob(sqlite3_stmt* st, int col, std::vector<std::uint8_t>& rec) {
    const void* p = sqlite3_column_blob(st, col);
    const int n = sqlite3_column_bytes(st, col);
    if (n != kRecLen) Fail("sqlite: a record of " + std::to_string(n) + " bytes");
    std::memcpy(rec.data(), p, static_cast<std::size_t>(n));
  }

  SqliteSettings s_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* walk_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

// Column 3 of an EXPLAIN QUERY PLAN row is its detail text. The rows are joined with "; ".
std::string Plan(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, (std::string("EXPLAIN QUERY PLAN ") + sql).c_str(), -1, &st, nullptr) != SQLITE_OK)
    Store::Fail(std::string("sqlite: EXPLAIN QUERY PLAN: ") + sqlite3_errmsg(db));
  while (sqlite3_step(st) == SQLITE_ROW) {
    if (!out.empty()) out += "; ";
    out += reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace

std::unique_ptr<Store> MakeSqliteStore(const SqliteSettings& settings) {
  return std::make_unique<SqliteStore>(settings);
}

// Only the journal-off mode is named by its transaction setting. TRUNCATE and WAL are named by the
// journal alone.
std::string SqliteModeName(const SqliteSettings& s) {
  switch (s.journal) {
    case SqliteJournal::kOff: return s.one_transaction_per_phase ? "one transaction" : "per statement";
    case SqliteJournal::kTruncate: return "TRUNCATE";
    case SqliteJournal::kWal: return "WAL";
  }
  return "?";
}

std::string SqliteDescription(const SqliteSettings& s) {
  SqliteStore store(s);
  store.Create();
  sqlite3* db = store.db();
  return "journal_mode=" + PragmaText(db, "journal_mode") + " synchronous=" + PragmaText(db, "synchronous") +
         " locking_mode=" + PragmaText(db, "locking_mode") + " page_size=" + PragmaText(db, "page_size") +
         " cache_size=" + PragmaText(db, "cache_size") + " mmap_size=" + PragmaText(db, "mmap_size") +
         (s.one_transaction_per_phase ? ", a phase in one transaction" : ", one transaction per statement");
}

const char* SqliteVersion() { return sqlite3_libversion(); }

std::string SqlitePlanCheck(const SqliteSettings& s, bool& ok) {
  SqliteStore store(s);
  store.Create();
  const std::string walk = Plan(store.db(), kWalkSql);
  const std::string find = Plan(store.db(), kFindSql);
  // ok holds only when the walk reads through rec_k with no temporary sort tree and the find also
  // uses rec_k.
  ok = walk.find("TEMP B-TREE") == std::string::npos && walk.find("USING INDEX rec_k") != std::string::npos &&
       find.find("USING INDEX rec_k") != std::string::npos;
  return "walk: " + walk + " | find: " + find;
}

}  // namespace medl::bench
