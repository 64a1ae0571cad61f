#include "marks/read_marks.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "marks/log_keys.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "support/log/log_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::LogWorld;
using testing::MessageFields;
using testing::U8;

constexpr int64_t kMonday = 1893456000;

// A log of the same host a day later: the message and the mail again, among
// other entries and with other dialogue around them.
LogBuilder NextDay() {
  LogBuilder log;
  log.Line("ATDT0312345678").Line("CONNECT 28800").Prompt("R").ReadSince();
  log.BoardResult(3, 2, "ホビー", "検索中");
  log.Message({100, "A05678", "いぬ", 3, "ホビー", "前の記事", {"前"}});
  log.Message({101, "A01234", "ねこまた", 3, "ホビー", "模型", {"一行目", "二行目"}});
  log.SearchEnd().Prompt("M").Line("未読のメールがあります").Mail({});
  return log;
}

class ReadMarksTest : public ::testing::Test {
 protected:
  ReadMarks& Marks(bool wanted = true) {
    marks = std::make_unique<ReadMarks>(wanted, world.Path("vope.db"), [this] { return now; });
    return *marks;
  }
  // The marks of the log in a new run, as the log loop reads them.
  ReadMarks& OpenLog(const LogBuilder& log, const std::string& host = "") {
    world.ScanAndOpen(log);
    Marks().Open(world.display(), world.log(), host);
    return *marks;
  }
  std::vector<bool> ReadFlags() {
    std::vector<bool> flags;
    for (int32_t e = 0; e < world.log().counts.entry_count; ++e)
      flags.push_back(marks->of(e).read());
    return flags;
  }
  std::string Row(int r) { return world.screen().Row(r); }
  // A new database took the marks: every entry of the log unread, each read
  // mark kept from now on.
  void ExpectANewDatabase(ReadMarks& m) {
    EXPECT_TRUE(m.on());
    EXPECT_EQ(m.unread(), world.log().counts.entry_count);
    EXPECT_FALSE(m.NoteShown(world.display(), 0));
    EXPECT_TRUE(m.of(0).read());
  }
  LogWorld world;
  int64_t now = kMonday;
  std::unique_ptr<ReadMarks> marks;
};

// A message by its board and number, a notice by its area and number, the
// others by a hash of what the reader shows of them: the same entries of the
// next day's log have the same keys, wherever they stand.
TEST_F(ReadMarksTest, EachKindHasItsKey) {
  world.ScanAndOpen(testing::EntriesOfEveryKind());
  const std::vector<EntryKey> keys = EntryKeysOf(world.log());
  ASSERT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys[0], (EntryKey{kBoardMessage, 3, 101}));
  EXPECT_EQ(keys[3], (EntryKey{kNewFileNotice, 7, 1}));
  const std::vector<IndexRecord> records = ReadIndexRecords(world.log());
  for (size_t i : {1, 2, 4, 5, 6, 7, 8, 9}) {
    EXPECT_EQ(keys[i].area, 0) << i;
    EXPECT_EQ(keys[i].ref, static_cast<int64_t>(Fnv1a64(ShownBytes(world.log(), records[i])))) << i;
  }
  // The three telegrams differ; the mail's bytes end with its body, before the
  // host's delete question.
  EXPECT_NE(keys[1], keys[5]);
  EXPECT_NE(keys[5], keys[6]);
  const std::string mail = ShownBytes(world.log(), records[4]);
  EXPECT_EQ(mail.rfind("Private Message is from:", 0), 0u);
  EXPECT_TRUE(mail.ends_with("\r\n本文です。\r\n")) << mail;
  EXPECT_EQ(Fnv1a64(""), 14695981039346656037ULL);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);

  const std::vector<EntryKey> first = keys;
  world.ScanAndOpen(NextDay());
  const std::vector<EntryKey> next = EntryKeysOf(world.log());
  ASSERT_EQ(next.size(), 3u);
  EXPECT_EQ(next[1], first[0]);  // the message
  EXPECT_EQ(next[2], first[4]);  // the mail
}

// Read in one run, read in the next run's log of the same host, and of no other.
TEST_F(ReadMarksTest, MarksLastFromOneLogToTheNext) {
  ReadMarks& today = OpenLog(testing::EntriesOfEveryKind(), "atl");
  EXPECT_TRUE(today.on());
  EXPECT_EQ(today.unread(), 10);
  EXPECT_FALSE(today.NoteShown(world.display(), 0));
  EXPECT_FALSE(today.NoteShown(world.display(), 4));
  today.NoteAnswered(world.display(), 4);
  EXPECT_EQ(today.unread(), 8);
  now += 3600;
  ReadMarks& tomorrow = OpenLog(NextDay(), "atl");
  EXPECT_EQ(ReadFlags(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(tomorrow.of(1).read_at, kMonday);
  EXPECT_TRUE(tomorrow.of(2).answered());
  EXPECT_FALSE(tomorrow.of(1).answered());
  EXPECT_EQ(tomorrow.unread(), 1);
  OpenLog(NextDay(), "nifty");
  EXPECT_EQ(ReadFlags(), (std::vector<bool>{false, false, false}));
}

TEST_F(ReadMarksTest, ToggleAllReadAndTheNextUnread) {
  ReadMarks& m = OpenLog(testing::EntriesOfEveryKind());
  for (int32_t e : {0, 1, 2, 5, 6, 7, 8}) m.NoteShown(world.display(), e);
  // Unread: 3, 4, 9.
  struct Case {
    int32_t from;
    MarksDirection direction;
    int32_t entry;
    bool wrapped;
  };
  const Case cases[] = {
      {0, MarksDirection::kForward, 3, false},  {3, MarksDirection::kForward, 4, false},
      {4, MarksDirection::kForward, 9, false},  {9, MarksDirection::kForward, 3, true},
      {3, MarksDirection::kBackward, 9, true},  {9, MarksDirection::kBackward, 4, false},
      {5, MarksDirection::kBackward, 4, false},
  };
  for (const Case& c : cases) {
    const std::optional<UnreadFound> found = m.NextUnread(c.from, c.direction);
    ASSERT_TRUE(found) << c.from;
    EXPECT_EQ(found->entry, c.entry) << c.from;
    EXPECT_EQ(found->wrapped, c.wrapped) << c.from;
  }
  m.Toggle(world.display(), 3);
  m.Toggle(world.display(), 9);
  m.Toggle(world.display(), 0);  // read becomes unread
  EXPECT_EQ(m.unread(), 2);
  const std::optional<UnreadFound> only = m.NextUnread(0, MarksDirection::kForward);
  ASSERT_TRUE(only);
  EXPECT_EQ(only->entry, 4);
  // The only unread entry is found from itself, round the log.
  const std::optional<UnreadFound> self = m.NextUnread(4, MarksDirection::kForward);
  ASSERT_TRUE(self);
  EXPECT_EQ(self->entry, 0);
  m.MarkAllRead(world.display());
  EXPECT_EQ(m.unread(), 0);
  EXPECT_FALSE(m.NextUnread(0, MarksDirection::kForward));
  // As the next run finds them.
  OpenLog(testing::EntriesOfEveryKind());
  EXPECT_EQ(marks->unread(), 0);
}

// read_marks = 0: no database is opened, nothing is shown, nothing is made.
TEST_F(ReadMarksTest, MarksOffOpenNothing) {
  world.ScanAndOpen(testing::EntriesOfEveryKind());
  ReadMarks& m = Marks(false);
  m.Open(world.display(), world.log(), "");
  EXPECT_FALSE(m.on());
  EXPECT_FALSE(m.NoteShown(world.display(), 0));
  EXPECT_FALSE(m.of(0).read());
  EXPECT_TRUE(MarksPlaces(m.on(), m.of(0), m.unread()).empty());
  EXPECT_FALSE(world.Exists("vope.db"));
  EXPECT_TRUE(world.console().ScriptDone());
}

// A database that cannot be used: the box at the log's open names the file
// and the reason, and the run goes on without marks.
TEST_F(ReadMarksTest, ADatabaseThatCannotBeUsedIsSaidOnceAndTheRunGoesOn) {
  world.WriteFile("vope.db", std::string(4096, 'x'));
  world.console().Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"既読の印を記録できません：データベースのファイルではありません")),
              std::string::npos)
        << world.screen().Dump();
    EXPECT_NE(Row(12).find("vope.db"), std::string::npos);
  });
  world.console().Key('x');
  ReadMarks& m = OpenLog(testing::EntriesOfEveryKind());
  EXPECT_FALSE(m.on());
  EXPECT_FALSE(m.NoteShown(world.display(), 0));
  // K says that marks are off; the next log opens no box again.
  world.console().Then(
      [&] { EXPECT_NE(Row(12).find(U8(u8"既読の印は使われていません。")), std::string::npos); });
  world.console().Key('x');
  m.Toggle(world.display(), 0);
  world.ScanAndOpen(NextDay());
  m.Open(world.display(), world.log(), "");
  EXPECT_FALSE(m.on());
  EXPECT_TRUE(world.console().ScriptDone());
  EXPECT_EQ(world.ReadFile("vope.db"), std::string(4096, 'x'));
}

// A newer schema is kept aside, and the marks go on in a new database.
TEST_F(ReadMarksTest, ANewerDatabaseIsKeptAsideWithABox) {
  OpenLog(testing::EntriesOfEveryKind()).NoteShown(world.display(), 0);
  marks.reset();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(world.Path("vope.db").c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  world.console().Then([&] {
    EXPECT_NE(Row(12).find(U8(u8"以前の内容は ")), std::string::npos) << world.screen().Dump();
    EXPECT_NE(Row(12).find("vope.db.broken-"), std::string::npos);
  });
  world.console().Key('x');
  ExpectANewDatabase(OpenLog(testing::EntriesOfEveryKind()));
  EXPECT_TRUE(world.console().ScriptDone());
}

// Damage that SQLite finds as the log's marks are read: the database is kept
// aside, and the marks go on in a new one.
TEST_F(ReadMarksTest, ADamagedDatabaseIsKeptAsideWhenItsMarksAreRead) {
  {
    ReadMarks& m = OpenLog(testing::EntriesOfEveryKind());
    std::vector<EntryKey> many;
    for (int n = 0; n < 2000; ++n) many.push_back(EntryKey{kBoardMessage, 9, n});
    MarkStoreOpening opening = MarkStore::Open(world.Path("vope.db"), now);
    ASSERT_TRUE(opening.store && opening.store->SetRead("", many, now));
    m.NoteShown(world.display(), 0);
  }
  marks.reset();
  std::string bytes = world.ReadFile("vope.db");
  ASSERT_GE(bytes.size(), 16384u);
  std::fill(bytes.begin() + 4096, bytes.end(), '\xff');
  world.WriteFile("vope.db", bytes);
  world.console().Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"既読の印のファイルが使えなくなっていました。")), std::string::npos)
        << world.screen().Dump();
  });
  world.console().Key('x');
  ExpectANewDatabase(OpenLog(testing::EntriesOfEveryKind()));
  EXPECT_TRUE(world.console().ScriptDone());
  EXPECT_TRUE(world.Exists("vope.db.broken-" + [] {
    const LocalTime t = LocalTimeAt(kMonday);
    char name[16];
    std::snprintf(name, sizeof(name), "%04d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return std::string(name);
  }()));
}

// Another run holds the database's write lock beyond the wait after the log
// was opened: the read mark's box, and no marks from then on.
TEST_F(ReadMarksTest, AWriteThatFailsTurnsTheMarksOff) {
  ReadMarks& m = OpenLog(testing::EntriesOfEveryKind());
  ASSERT_TRUE(m.on());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(world.Path("vope.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  world.console().Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"ほかのプログラムが使用中です")), std::string::npos)
        << world.screen().Dump();
  });
  world.console().Key('x');
  EXPECT_TRUE(m.NoteShown(world.display(), 0));
  EXPECT_FALSE(m.on());
  EXPECT_FALSE(m.of(0).read());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(world.console().ScriptDone());
}

// A directory that cannot be written (as root, the test runs as nobody).
TEST_F(ReadMarksTest, ADirectoryThatCannotBeWrittenIsSaid) {
  world.ScanAndOpen(testing::EntriesOfEveryKind());
  ASSERT_EQ(chmod(world.dir().c_str(), 0555), 0);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        bool said = false;
        world.console().Then(
            [&] { said = Row(11).find(U8(u8"既読の印を記録できません：")) != std::string::npos; });
        world.console().Key('x');
        ReadMarks& m = Marks();
        m.Open(world.display(), world.log(), "");
        _exit(said && !m.on() && !m.NoteShown(world.display(), 0) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ASSERT_EQ(chmod(world.dir().c_str(), 0700), 0);
}

}  // namespace
}  // namespace vope
