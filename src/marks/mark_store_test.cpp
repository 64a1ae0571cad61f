#include "marks/mark_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/charset.h"
#include "platform/clock.h"
#include "support/platform/temp_directory.h"
#include "support/platform/virtual_screen.h"

namespace vope {
namespace {

using testing::TempDirectory;
using testing::U8;

std::string Sjis(const char8_t* text) {
  return SjisFromUtf8(U8(text));
}

constexpr int64_t kMonday = 1893456000;  // 2030-01-01 00:00 UTC

class MarkStoreTest : public ::testing::Test {
 protected:
  std::string db() const { return dir.Path("vope.db"); }
  std::unique_ptr<MarkStore> Open(int busy_ms = kMarksBusyMs) {
    MarkStoreOpening opening = MarkStore::Open(db(), kMonday, busy_ms);
    EXPECT_TRUE(opening.store) << opening.failure;
    EXPECT_EQ(opening.set_aside, "");
    return std::move(opening.store);
  }
  std::vector<Mark> Lookup(MarkStore& store, const std::string& host,
                           const std::vector<EntryKey>& keys) {
    std::vector<Mark> marks;
    EXPECT_TRUE(store.Lookup(host, keys, marks)) << store.failure();
    return marks;
  }
  // A statement run on a connection of the test's own; the first column of its first row.
  int64_t Query(const std::string& sql) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return value;
  }
  TempDirectory dir;
};

const EntryKey kMessage{1, 3, 101};
const EntryKey kOtherBoard{1, 4, 101};
const EntryKey kMail = HashedKey(2, "Private Message is from: A1 a to A2 b\r\n");

TEST_F(MarkStoreTest, MarksLastAndKeepTheirFirstReadingTime) {
  {
    auto store = Open();
    ASSERT_TRUE(store);
    const std::vector<Mark> none = Lookup(*store, "nifty", {kMessage, kMail});
    EXPECT_FALSE(none[0].read() || none[1].read() || none[0].answered());
    ASSERT_TRUE(store->SetRead("nifty", std::vector{kMessage, kMail}, kMonday));
    ASSERT_TRUE(store->SetRead("nifty", std::vector{kMessage}, kMonday + 60));
    ASSERT_TRUE(store->SetAnswered("nifty", kMail, kMonday + 120));
  }
  auto store = Open();
  ASSERT_TRUE(store);
  const std::vector<Mark> marks = Lookup(*store, "nifty", {kMail, kMessage, kOtherBoard});
  EXPECT_EQ(marks[0].read_at, kMonday);
  EXPECT_EQ(marks[0].answered_at, kMonday + 120);
  EXPECT_EQ(marks[1].read_at, kMonday);  // the first time it was read
  EXPECT_FALSE(marks[1].answered());
  EXPECT_FALSE(marks[2].read());  // the same number on another board
  // Another host shares nothing.
  EXPECT_FALSE(Lookup(*store, "pcvan", {kMessage})[0].read());
  // Unread: an answered entry keeps its row, one with no mark left has none.
  ASSERT_TRUE(store->SetUnread("nifty", kMail));
  ASSERT_TRUE(store->SetUnread("nifty", kMessage));
  const std::vector<Mark> after = Lookup(*store, "nifty", {kMail, kMessage});
  EXPECT_FALSE(after[0].read());
  EXPECT_TRUE(after[0].answered());
  EXPECT_FALSE(after[1].read());
  store.reset();
  EXPECT_EQ(Query("SELECT count(*) FROM marks"), 1);
  EXPECT_EQ(Query("PRAGMA user_version"), kMarksSchemaVersion);
  EXPECT_EQ(Query("SELECT count(*) FROM pragma_table_info('marks')"), 6);
}

// Many keys of one kind and area are read by one pass over their range, few
// one by one: both find every mark, hashes below zero too, in any order.
TEST_F(MarkStoreTest, LookupsOfFewAndOfManyKeysAgree) {
  auto store = Open();
  ASSERT_TRUE(store);
  std::mt19937_64 random(7);
  std::vector<EntryKey> keys;
  for (int i = 0; i < 400; ++i) keys.push_back(EntryKey{1, 3, 1000 + i * 3});
  for (int i = 0; i < 300; ++i) keys.push_back(EntryKey{2, 0, static_cast<int64_t>(random())});
  for (int i = 0; i < 10; ++i) keys.push_back(EntryKey{4, 7, i});
  keys.push_back(keys[5]);  // an entry captured twice in the log
  std::shuffle(keys.begin(), keys.end(), random);
  std::vector<EntryKey> read;
  for (size_t i = 0; i < keys.size(); i += 3) read.push_back(keys[i]);
  ASSERT_TRUE(store->SetRead("h", read, kMonday));
  const std::vector<Mark> all = Lookup(*store, "h", keys);
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool want = std::find(read.begin(), read.end(), keys[i]) != read.end();
    EXPECT_EQ(all[i].read(), want) << i;
    std::vector<Mark> one;
    ASSERT_TRUE(store->Lookup("h", std::vector{keys[i]}, one));
    EXPECT_EQ(one[0].read(), want) << i;
  }
}

// A file that is not a database stays as it is, and marks are off.
TEST_F(MarkStoreTest, AFileThatIsNotADatabaseIsLeftAlone) {
  const std::string text(8192, 'x');
  dir.WriteFile("vope.db", text);
  MarkStoreOpening opening = MarkStore::Open(db(), kMonday);
  EXPECT_FALSE(opening.store);
  EXPECT_EQ(opening.failure, Sjis(u8"データベースのファイルではありません"));
  EXPECT_EQ(dir.ReadFile("vope.db"), text);
}

// A database of a newer schema, or one SQLite finds damaged, is kept aside
// under the minute's name and a new one started.
TEST_F(MarkStoreTest, ANewerOrDamagedDatabaseIsKeptAside) {
  const std::string aside = db() + ".broken-" + [] {
    const LocalTime t = LocalTimeAt(kMonday);
    char name[16];
    std::snprintf(name, sizeof(name), "%04d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return std::string(name);
  }();
  {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetRead("h", std::vector{kMessage}, kMonday));
  }
  Query("PRAGMA user_version = 2");
  ASSERT_EQ(Query("PRAGMA user_version"), 2);
  MarkStoreOpening newer = MarkStore::Open(db(), kMonday);
  ASSERT_TRUE(newer.store) << newer.failure;
  EXPECT_EQ(newer.set_aside, aside);
  EXPECT_EQ(newer.failure, "");
  EXPECT_FALSE(Lookup(*newer.store, "h", {kMessage})[0].read());
  ASSERT_TRUE(newer.store->SetRead("h", std::vector{kMessage}, kMonday));
  newer.store.reset();
  EXPECT_TRUE(dir.Exists("vope.db.broken-" + aside.substr(aside.size() - 12)));

  // Damage in the table's pages shows at the first lookup: Renew keeps it aside.
  std::string bytes = dir.ReadFile("vope.db");
  ASSERT_GE(bytes.size(), 8192u);
  std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xff');
  dir.WriteFile("vope.db", bytes);
  auto damaged = Open();
  ASSERT_TRUE(damaged);
  std::vector<Mark> marks;
  EXPECT_FALSE(damaged->Lookup("h", std::vector{kMessage}, marks));
  EXPECT_TRUE(damaged->damaged());
  damaged.reset();
  MarkStoreOpening renewed = MarkStore::Renew(db(), kMonday);
  ASSERT_TRUE(renewed.store) << renewed.failure;
  EXPECT_EQ(renewed.set_aside, aside + "-2");
  EXPECT_FALSE(Lookup(*renewed.store, "h", {kMessage})[0].read());
}

// Another run that holds the write lock beyond the timeout: the database is
// not used, at the open or at a mark, and the other run's lock is kept.
TEST_F(MarkStoreTest, ALockHeldBeyondTheTimeoutIsSaid) {
  auto store = Open(200);
  ASSERT_TRUE(store);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(store->SetRead("h", std::vector{kMessage}, kMonday));
  EXPECT_EQ(store->failure(), Sjis(u8"ほかのプログラムが使用中です"));
  EXPECT_FALSE(store->damaged());
  // Reading goes on beside the other run's write.
  EXPECT_FALSE(Lookup(*store, "h", {kMessage})[0].read());
  MarkStoreOpening second = MarkStore::Open(db(), kMonday, 200);
  EXPECT_FALSE(second.store);
  EXPECT_EQ(second.failure, Sjis(u8"ほかのプログラムが使用中です"));
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store->SetRead("h", std::vector{kMessage}, kMonday));
}

// A directory that cannot be written (as root, the test runs as nobody): with
// no database yet, and with one already there.
TEST_F(MarkStoreTest, ADirectoryThatCannotBeWrittenIsSaid) {
  ASSERT_EQ(mkdir(dir.Path("ro").c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.dir().c_str(), 0755), 0);
  for (const bool existing : {false, true}) {
    if (existing) {
      MarkStoreOpening made = MarkStore::Open(dir.Path("ro/vope.db"), kMonday);
      ASSERT_TRUE(made.store);
      ASSERT_TRUE(made.store->SetRead("h", std::vector{kMessage}, kMonday));
    }
    ASSERT_EQ(chmod(dir.Path("ro").c_str(), 0555), 0);
    EXPECT_EXIT(
        {
          if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
          MarkStoreOpening opening = MarkStore::Open(dir.Path("ro/vope.db"), kMonday, 100);
          _exit(!opening.store && !opening.failure.empty() && opening.set_aside.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(chmod(dir.Path("ro").c_str(), 0755), 0);
  }
  EXPECT_TRUE(dir.Exists("ro/vope.db"));
}

// Killed in the middle of marking, one entry a transaction: every mark the
// run had committed is there, and the database opens.
TEST_F(MarkStoreTest, AKilledRunLeavesEveryCommittedMark) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_fds[0]);
    MarkStoreOpening opening = MarkStore::Open(db(), kMonday);
    if (!opening.store) _exit(1);
    for (int32_t n = 0;; ++n) {
      if (!opening.store->SetRead("h", std::vector{EntryKey{1, 3, n}}, kMonday)) _exit(1);
      if (write(pipe_fds[1], &n, sizeof(n)) != sizeof(n)) _exit(1);
    }
  }
  close(pipe_fds[1]);
  int32_t committed = -1;
  for (int32_t n; committed < 300 && read(pipe_fds[0], &n, sizeof(n)) == sizeof(n);) committed = n;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipe_fds[0]);
  ASSERT_GE(committed, 300);
  auto store = Open();
  ASSERT_TRUE(store);
  std::vector<EntryKey> keys;
  for (int32_t n = 0; n <= committed; ++n) keys.push_back(EntryKey{1, 3, n});
  const std::vector<Mark> marks = Lookup(*store, "h", keys);
  for (int32_t n = 0; n <= committed; ++n) EXPECT_TRUE(marks[static_cast<size_t>(n)].read()) << n;
}

}  // namespace
}  // namespace vope
