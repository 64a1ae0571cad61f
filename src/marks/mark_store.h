// The marks database (vope.db): one table of read and answered marks keyed by
// host and entry, its schema version in user_version, WAL journal, a busy
// timeout so that two runs can share it, every statement prepared once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "marks/entry_key.h"

struct sqlite3;

namespace vope {

// The marks of one entry: when it was read and answered, in seconds since
// 1970; 0 for not.
struct Mark {
  int64_t read_at = 0;
  int64_t answered_at = 0;
  bool read() const { return read_at != 0; }
  bool answered() const { return answered_at != 0; }
};

// The schema, one step a version: steps[n] takes a database of version n to
// n + 1. Version 1 is the table marks.
constexpr int kMarksSchemaVersion = 1;
// How long a statement waits for a lock another run holds.
constexpr int kMarksBusyMs = 3000;

struct MarkStoreOpening;

class MarkStore {
 public:
  // Opens the database, creating or bringing up to date its table. A file
  // that SQLite finds damaged, or of a newer schema, is kept aside as
  // PATH.broken-YYYYMMDDHHMM (now the local time) and a new one started.
  static MarkStoreOpening Open(const std::string& path, int64_t now, int busy_ms = kMarksBusyMs);
  // Keeps aside a database found damaged after it was opened, and opens a new one.
  static MarkStoreOpening Renew(const std::string& path, int64_t now, int busy_ms = kMarksBusyMs);
  ~MarkStore();
  MarkStore(const MarkStore&) = delete;
  MarkStore& operator=(const MarkStore&) = delete;

  // The marks of the keys, in their order. False when the database failed
  // (failure() says why).
  bool Lookup(const std::string& host, std::span<const EntryKey> keys, std::vector<Mark>& marks);
  // Each a transaction of its own: the keys read at when (a read mark keeps
  // its first time), the key unread, the key answered at when.
  bool SetRead(const std::string& host, std::span<const EntryKey> keys, int64_t when);
  bool SetUnread(const std::string& host, const EntryKey& key);
  bool SetAnswered(const std::string& host, const EntryKey& key, int64_t when);
  // Why the last call that failed failed, as a box says it (Shift-JIS).
  const std::string& failure() const { return failure_; }
  // Whether SQLite found the database damaged in the last call that failed.
  bool damaged() const { return damaged_; }

 private:
  class Statement;
  // The statements, in the order Prepare makes them.
  enum StatementId {
    kGet,
    kRange,
    kRead,
    kUnread,
    kForget,
    kAnswered,
    kBeginRead,
    kBeginWrite,
    kCommit,
    kRollback,
    kStatementCount
  };
  explicit MarkStore(sqlite3* db);
  int Prepare();
  static MarkStoreOpening OpenFrom(const std::string& path, int64_t now, int busy_ms,
                                   bool set_aside_first);
  // One open of the database; none, with why and whether it is damaged (or
  // newer), when it cannot be used.
  static std::unique_ptr<MarkStore> OpenOnce(const std::string& path, int busy_ms,
                                             std::string& failure, bool& damaged);
  Statement& statement(StatementId id) { return *statements_[id]; }
  // The steps in one write transaction, rolled back when one fails: SQLite's
  // result, SQLITE_OK when all went in.
  int Write(const std::function<int()>& steps);
  int LookupOne(const std::string& host, const EntryKey& key, Mark& mark);
  int LookupRange(const std::string& host, std::span<const EntryKey> keys,
                  std::span<const size_t> order, std::vector<Mark>& marks);
  bool Fail(int rc);

  sqlite3* db_;
  std::vector<std::unique_ptr<Statement>> statements_;
  std::string failure_;
  bool damaged_ = false;
};

struct MarkStoreOpening {
  std::unique_ptr<MarkStore> store;  // none: marks are off for the run
  std::string failure;               // why, when there is none (Shift-JIS)
  std::string set_aside;             // where a damaged database was kept, when one was
};

}  // namespace vope
