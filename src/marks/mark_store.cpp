#include "marks/mark_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

#include "base/text_utils.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace vope {

namespace {

// The steps of the schema; the number of steps is the version they make.
constexpr const char* kSchemaSteps[] = {
    // 1: a mark a row, keyed by host and entry; times in seconds since 1970, NULL for not.
    "CREATE TABLE marks ("
    " host TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " area INTEGER NOT NULL,"
    " ref INTEGER NOT NULL,"
    " read_at INTEGER,"
    " answered_at INTEGER,"
    " PRIMARY KEY (host, kind, area, ref)"
    ") WITHOUT ROWID",
};
static_assert(std::size(kSchemaSteps) == kMarksSchemaVersion);

// Fewer keys of one kind and area than this are looked up one by one; more,
// by one pass over the range of their refs.
constexpr size_t kRangeLookupKeys = 64;

// Why an SQLite call failed, as a box says it.
std::string ReasonOf(sqlite3* db, int rc) {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "ほかのプログラムが使用中です";
    case SQLITE_FULL:
      return "ディスクがいっぱいです";
    case SQLITE_NOTADB:
      return "データベースのファイルではありません";
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return "書き込めません";
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      if (db != nullptr && sqlite3_system_errno(db) != 0) {
        return FileErrorText(sqlite3_system_errno(db));
      }
      return "開けません";
    default:
      return SjisFromHost(sqlite3_errstr(rc));
  }
}

bool IsDamage(int rc) {
  return (rc & 0xFF) == SQLITE_CORRUPT;
}

}  // namespace

// A prepared statement, reset after each use.
class MarkStore::Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  int prepared() const { return rc_; }
  void Bind(int at, const std::string& text) {
    sqlite3_bind_text(stmt_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int at, int64_t value) { sqlite3_bind_int64(stmt_, at, value); }
  void BindKey(const std::string& host, const EntryKey& key) {
    Bind(1, host);
    Bind(2, static_cast<int64_t>(key.kind));
    Bind(3, static_cast<int64_t>(key.area));
    Bind(4, key.ref);
  }
  // SQLITE_ROW, SQLITE_DONE or the error.
  int Step() { return sqlite3_step(stmt_); }
  int64_t Column(int at) const { return sqlite3_column_int64(stmt_, at); }
  // Runs the statement to its end and resets it: SQLITE_DONE or the error.
  int Run() {
    int rc;
    while ((rc = Step()) == SQLITE_ROW) {
    }
    Reset();
    return rc;
  }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

namespace {

// The schema version of an open database, or the error as a negative value.
int SchemaVersion(sqlite3* db, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  int version = 0;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      version = sqlite3_column_int(stmt, 0);
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return version;
}

// Takes the database from its version to the program's, in one transaction.
int BringUpToDate(sqlite3* db, int version) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (int step = version; rc == SQLITE_OK && step < kMarksSchemaVersion; ++step) {
    rc = sqlite3_exec(db, kSchemaSteps[step], nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    // The version is the program's own constant, not outside input.
    const std::string set_version = Format("PRAGMA user_version = %d", kMarksSchemaVersion);
    rc = sqlite3_exec(db, set_version.c_str(), nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// The settings of every connection: WAL, whose readers and writer do not wait
// for each other, and a sync at checkpoints only.
int Configure(sqlite3* db, int busy_ms) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busy_ms);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* mode = sqlite3_column_text(stmt, 0);
      // A database that cannot take WAL (its directory cannot be written) stays in its mode.
      rc = mode != nullptr && std::string_view(reinterpret_cast<const char*>(mode)) == "wal"
               ? SQLITE_OK
               : SQLITE_READONLY;
    }
  }
  sqlite3_finalize(stmt);
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  return rc;
}

// The name a damaged database is kept under: PATH.broken-YYYYMMDDHHMM, with
// -2, -3 ... behind it when that is taken.
std::string SetAsideName(const std::string& path, int64_t now) {
  const LocalTime t = LocalTimeAt(now);
  const std::string base =
      path + Format(".broken-%04d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
  std::string name = base;
  for (int n = 2; PathExists(name) && n < 100; ++n) name = base + Format("-%d", n);
  return name;
}

// Keeps the database and its write-ahead log aside; the shared-memory file is
// made anew from them.
FileStatus SetAside(const std::string& path, const std::string& name) {
  const FileStatus moved = RenameFile(path, name);
  if (!moved) return moved;
  if (PathExists(path + "-wal")) RenameFile(path + "-wal", name + "-wal");
  DeleteFile(path + "-shm");
  return moved;
}

}  // namespace

MarkStore::MarkStore(sqlite3* db) : db_(db) {}

MarkStore::~MarkStore() {
  statements_.clear();  // before the connection they belong to
  sqlite3_close(db_);
}

int MarkStore::Prepare() {
  constexpr const char* kWhereKey = " WHERE host = ?1 AND kind = ?2 AND area = ?3";
  const std::string sql[] = {
      std::string("SELECT read_at, answered_at FROM marks") + kWhereKey + " AND ref = ?4",
      std::string("SELECT ref, read_at, answered_at FROM marks") + kWhereKey +
          " AND ref BETWEEN ?4 AND ?5 ORDER BY ref",
      "INSERT INTO marks (host, kind, area, ref, read_at) VALUES (?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT (host, kind, area, ref) DO UPDATE SET read_at = excluded.read_at"
      " WHERE read_at IS NULL",
      std::string("UPDATE marks SET read_at = NULL") + kWhereKey + " AND ref = ?4",
      std::string("DELETE FROM marks") + kWhereKey +
          " AND ref = ?4 AND read_at IS NULL AND answered_at IS NULL",
      "INSERT INTO marks (host, kind, area, ref, answered_at) VALUES (?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT (host, kind, area, ref) DO UPDATE SET answered_at = excluded.answered_at",
      "BEGIN",
      "BEGIN IMMEDIATE",
      "COMMIT",
      "ROLLBACK",
  };
  static_assert(std::size(sql) == kStatementCount);
  for (const std::string& text : sql) {
    statements_.push_back(std::make_unique<Statement>(db_, text.c_str()));
    if (statements_.back()->prepared() != SQLITE_OK) return statements_.back()->prepared();
  }
  return SQLITE_OK;
}

MarkStoreOpening MarkStore::Open(const std::string& path, int64_t now, int busy_ms) {
  return OpenFrom(path, now, busy_ms, false);
}

MarkStoreOpening MarkStore::Renew(const std::string& path, int64_t now, int busy_ms) {
  return OpenFrom(path, now, busy_ms, true);
}

std::unique_ptr<MarkStore> MarkStore::OpenOnce(const std::string& path, int busy_ms,
                                               std::string& failure, bool& damaged) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(HostFromSjis(path).c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  bool newer = false;
  if (rc == SQLITE_OK) rc = Configure(db, busy_ms);
  if (rc == SQLITE_OK) {
    const int version = SchemaVersion(db, rc);
    newer = rc == SQLITE_OK && version > kMarksSchemaVersion;
    if (rc == SQLITE_OK && version < kMarksSchemaVersion) rc = BringUpToDate(db, version);
  }
  std::unique_ptr<MarkStore> store(new MarkStore(db));  // closes the connection in every case
  if (rc == SQLITE_OK && !newer) rc = store->Prepare();
  // A write lock that another run holds beyond the timeout is found now,
  // not at the first mark.
  if (rc == SQLITE_OK && !newer) rc = store->Write([] { return SQLITE_OK; });
  if (rc == SQLITE_OK && !newer) return store;
  failure = newer ? std::string("新しい版のプログラムのファイルです") : ReasonOf(db, rc);
  damaged = newer || IsDamage(rc);
  return nullptr;
}

MarkStoreOpening MarkStore::OpenFrom(const std::string& path, int64_t now, int busy_ms,
                                     bool set_aside_first) {
  MarkStoreOpening opening;
  bool damaged = set_aside_first;
  // A database found damaged is kept aside once, and a new one opened.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (damaged) {
      const std::string name = SetAsideName(path, now);
      if (const FileStatus moved = SetAside(path, name); !moved) {
        if (opening.failure.empty()) opening.failure = FileErrorText(moved.error);
        return opening;
      }
      opening.set_aside = name;
    }
    damaged = false;
    opening.store = OpenOnce(path, busy_ms, opening.failure, damaged);
    if (opening.store) opening.failure.clear();
    if (opening.store || !damaged || !opening.set_aside.empty()) break;
  }
  return opening;
}

bool MarkStore::Fail(int rc) {
  failure_ = ReasonOf(db_, rc);
  damaged_ = IsDamage(rc);
  return false;
}

int MarkStore::Write(const std::function<int()>& steps) {
  int rc = statement(kBeginWrite).Run();
  if (rc != SQLITE_DONE) return rc;
  rc = steps();
  if (rc == SQLITE_OK)
    rc = statement(kCommit).Run() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
  if (rc != SQLITE_OK) statement(kRollback).Run();
  return rc;
}

int MarkStore::LookupOne(const std::string& host, const EntryKey& key, Mark& mark) {
  Statement& get = statement(kGet);
  get.BindKey(host, key);
  int rc = get.Step();
  mark = Mark{};
  if (rc == SQLITE_ROW) {
    mark = Mark{get.Column(0), get.Column(1)};
    rc = SQLITE_DONE;
  }
  get.Reset();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// One pass over the rows whose refs lie between the least and the greatest of
// the keys (of one kind and area, in order of ref), matched with them in turn.
int MarkStore::LookupRange(const std::string& host, std::span<const EntryKey> keys,
                           std::span<const size_t> order, std::vector<Mark>& marks) {
  Statement& range = statement(kRange);
  range.BindKey(host, keys[order.front()]);
  range.Bind(5, keys[order.back()].ref);
  size_t next = 0;
  int rc;
  while ((rc = range.Step()) == SQLITE_ROW) {
    const int64_t ref = range.Column(0);
    while (next < order.size() && keys[order[next]].ref < ref) ++next;
    for (; next < order.size() && keys[order[next]].ref == ref; ++next) {
      marks[order[next]] = Mark{range.Column(1), range.Column(2)};
    }
  }
  range.Reset();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool MarkStore::Lookup(const std::string& host, std::span<const EntryKey> keys,
                       std::vector<Mark>& marks) {
  marks.assign(keys.size(), Mark{});
  // The keys by kind, area and ref: each run of one kind and area is one group.
  std::vector<size_t> order(keys.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const EntryKey &x = keys[a], &y = keys[b];
    return std::tie(x.kind, x.area, x.ref) < std::tie(y.kind, y.area, y.ref);
  });
  int rc = statement(kBeginRead).Run() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
  for (size_t first = 0; rc == SQLITE_OK && first < order.size();) {
    size_t end = first;
    const EntryKey& head = keys[order[first]];
    while (end < order.size() && keys[order[end]].kind == head.kind &&
           keys[order[end]].area == head.area) {
      ++end;
    }
    const std::span<const size_t> group(order.data() + first, end - first);
    if (group.size() >= kRangeLookupKeys) {
      rc = LookupRange(host, keys, group, marks);
    } else {
      for (size_t i = 0; rc == SQLITE_OK && i < group.size(); ++i) {
        rc = LookupOne(host, keys[group[i]], marks[group[i]]);
      }
    }
    first = end;
  }
  const int end_rc = statement(kCommit).Run();
  if (rc == SQLITE_OK && end_rc != SQLITE_DONE) rc = end_rc;
  return rc == SQLITE_OK || Fail(rc);
}

bool MarkStore::SetRead(const std::string& host, std::span<const EntryKey> keys, int64_t when) {
  const int rc = Write([&] {
    Statement& read = statement(kRead);
    for (const EntryKey& key : keys) {
      read.BindKey(host, key);
      read.Bind(5, when);
      if (const int step = read.Run(); step != SQLITE_DONE) return step;
    }
    return SQLITE_OK;
  });
  return rc == SQLITE_OK || Fail(rc);
}

bool MarkStore::SetUnread(const std::string& host, const EntryKey& key) {
  const int rc = Write([&] {
    for (StatementId id : {kUnread, kForget}) {
      Statement& s = statement(id);
      s.BindKey(host, key);
      if (const int step = s.Run(); step != SQLITE_DONE) return step;
    }
    return SQLITE_OK;
  });
  return rc == SQLITE_OK || Fail(rc);
}

bool MarkStore::SetAnswered(const std::string& host, const EntryKey& key, int64_t when) {
  const int rc = Write([&] {
    Statement& answered = statement(kAnswered);
    answered.BindKey(host, key);
    answered.Bind(5, when);
    const int step = answered.Run();
    return step == SQLITE_DONE ? SQLITE_OK : step;
  });
  return rc == SQLITE_OK || Fail(rc);
}

}  // namespace vope
