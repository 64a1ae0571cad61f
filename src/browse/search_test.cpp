/*
 * Checks the board seek and the thread search against small logs built in memory. The first tests
 * set current_entry, call SeekBoard or SearchThread and compare where it ends; the next two reach
 * the thread search by scripted keys in the entry list and the reader. The last test walks two
 * generated logs and folds what it reads, and where searches end, into a hash compared with a
 * stored one. Keys and checks are queued on the console before the call that consumes them, so
 * their order is part of each test.
 */
#include "browse/search.h"

#include <gtest/gtest.h>

#include <random>

#include "browse/entry_list.h"
#include "browse/reader.h"
#include "support/browse/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::MailFields;
using testing::MessageFields;
using testing::TestWorld;
using testing::U8;

// The board comes first here but the number first in MessageFields, so swapped arguments would
// still compile.
MessageFields OnBoard(int board, int number, const std::string& title = "題") {
  return MessageFields{number, "A1", "a", board, "b", title, {"本文"}};
}

class SearchTest : public ::testing::Test {
 protected:
  // This name hides the free function inside the fixture, hence the vope:: in the call.
  void SeekBoard(int direction) {
    vope::SeekBoard(world.browsing(), direction < 0 ? Toward::kBack : Toward::kForward);
  }
  // The thread searches as the commands call them, the not-found box read.
  bool FindAnswer(int board, int number) { return ThreadSearch(Toward::kForward, board, number); }
  bool FindAnswered(int board, int number) { return ThreadSearch(Toward::kBack, board, number); }
  bool ThreadSearch(Toward direction, int board, int number) {
    // A failed search waits for a key at its not-found box, so one is queued beforehand. A
    // successful search shows no such box and leaves the key unread; it is dropped below, or a
    // later search would take it.
    world.console().Key('x');
    const bool found = vope::SearchThread(world.browsing(), direction, board, number);
    if (found) world.console().ForgetScript();
    return found;
  }
  ScreenResult RunEntryList() { return vope::RunEntryList(world.browsing()); }
  ScreenResult RunReader() { return vope::RunReader(world.browsing()); }
  TestWorld world;
  // A reference into world's log, so it must be declared after world: members are initialised in
  // the order of declaration.
  int32_t& current_entry = world.log().current_entry;
};

TEST_F(SearchTest, SeekByBoard) {
  LogBuilder log;
  log.Message(OnBoard(3, 1)).Message(OnBoard(3, 2)).Message(OnBoard(5, 3)).Message(OnBoard(5, 4));
  log.Message(OnBoard(7, 5));
  world.ScanAndOpen(log);
  // Each case is start, direction, expected end. The boards are 3 3 5 5 7, so from entry 3 going
  // back, entry 2 is passed (also board 5) and entry 1 is the end. From 0 back and from 4 forward
  // the seek leaves the log and is clamped to the end entry.
  const std::tuple<int, int, int> cases[] = {{3, -1, 1}, {3, 1, 4}, {0, -1, 0},
                                             {4, 1, 4},  {2, 1, 4}, {1, 1, 2}};
  for (const auto& [from, direction, to] : cases) {
    current_entry = from;
    SeekBoard(direction);
    EXPECT_EQ(current_entry, to) << from << " " << direction;
  }
}

TEST_F(SearchTest, AMailStopsASeekAndATelegramDoesNot) {
  LogBuilder log;
  log.Message(OnBoard(3, 1)).Message(OnBoard(5, 2));
  log.Mail({});
  log.Message(OnBoard(5, 3));
  log.Telegram("A1", "a", "x");
  log.Message(OnBoard(5, 4)).Message(OnBoard(7, 5));
  world.ScanAndOpen(log);
  // From the telegram: of the board of the message before it.
  const std::tuple<int, int, int> cases[] = {{1, 1, 2},  {3, 1, 6}, {5, -1, 2},
                                             {2, -1, 1}, {4, 1, 6}, {4, -1, 2}};
  for (const auto& [from, direction, to] : cases) {
    current_entry = from;
    SeekBoard(direction);
    EXPECT_EQ(current_entry, to) << from << " " << direction;
  }
}

// The answered number is given just by the "Re:10)" in the title. Entries 1 and 4 answer #10 on
// board 5, entry 3 carries the same number on board 6, and entry 5 answers #11.
LogBuilder Thread() {
  LogBuilder log;
  log.Message(OnBoard(5, 10, "はじめ"));
  log.Message(OnBoard(5, 11, "Re:10)はじめ"));
  log.Mail({});
  log.Message(OnBoard(6, 12, "Re:10)ほかのボード"));
  log.Message(OnBoard(5, 13, "Re:10)はじめ"));
  log.Message(OnBoard(5, 14, "Re:11)はじめ"));
  return log;
}

TEST_F(SearchTest, ThreadSearchInBothDirections) {
  world.ScanAndOpen(Thread());
  current_entry = 0;
  EXPECT_TRUE(FindAnswer(5, 10));
  EXPECT_EQ(current_entry, 1);
  // The search starts after the current entry, so repeating it goes on from 1 to 4, past the mail
  // and the message of board 6.
  EXPECT_TRUE(FindAnswer(5, 10));
  EXPECT_EQ(current_entry, 4);
  EXPECT_FALSE(FindAnswer(5, 10));
  EXPECT_EQ(current_entry, 4);
  current_entry = 5;
  EXPECT_TRUE(FindAnswered(5, 11));
  EXPECT_EQ(current_entry, 1);
  current_entry = 3;
  EXPECT_FALSE(FindAnswered(6, 10));  // the answered message stands in another board
  EXPECT_EQ(current_entry, 3);
  current_entry = 0;
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"見つかりませんでした")), std::string::npos);
  });
  // Called without the helper so that the check runs before the key that closes the box. Going
  // back from entry 0 there is nothing to examine, so the search must fail.
  world.console().Key('x');
  EXPECT_FALSE(vope::SearchThread(world.browsing(), Toward::kBack, 5, 0));
  EXPECT_TRUE(world.console().ScriptDone());
}

TEST_F(SearchTest, AnswersOneAfterTheOtherFromTheList) {
  world.ScanAndOpen(Thread());
  world.console().Key('.').Then([&] {
    EXPECT_EQ(current_entry, 1);
    EXPECT_NE(world.screen().Row(11).find(U8(u8"これでよろしいですか？")), std::string::npos);
    EXPECT_EQ(world.screen().Row(1), "Message  #11 is from: A1 a");
  });
  // The search still looks for answers to #10, where it began: from #11 it goes to entry 4, not to
  // entry 5, which answers #11.
  world.console().Key('n').Then([&] { EXPECT_EQ(current_entry, 4); });
  world.console().Key('n').Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"見つかりませんでした")), std::string::npos);
  });
  world.console().Key('x').Then([&] {
    EXPECT_EQ(current_entry, 4);
    EXPECT_EQ(world.screen().Row(1), "Message  #13 is from: A1 a");
  });
  world.console().Key(',').Then([&] { EXPECT_EQ(current_entry, 0); });
  world.console().Key('.').Key('y').Then([&] {
    EXPECT_EQ(current_entry, 1);
    EXPECT_EQ(world.screen().Row(11), "");  // the question is gone
  });
  world.console().Key(0x1B);
  RunEntryList();
}

TEST_F(SearchTest, AnswersFromTheReader) {
  world.ScanAndOpen(Thread());
  world.console().Key('.').Then([&] {
    EXPECT_EQ(world.screen().Row(1), "Message  #11 is from: A1 a");
    EXPECT_NE(world.screen().Row(11).find(U8(u8"これでよろしいですか？")), std::string::npos);
  });
  world.console().Key('n').Then(
      [&] { EXPECT_EQ(world.screen().Row(1), "Message  #13 is from: A1 a"); });
  // The second n finds no further answer and x closes the box; the entry is then redrawn, so its
  // body is back on row 4.
  world.console().Key('n').Key('x').Then([&] {
    EXPECT_EQ(current_entry, 4);
    EXPECT_EQ(world.screen().Row(4), U8(u8"本文"));
  });
  world.console().Keys("X").Then([&] { EXPECT_EQ(current_entry, 3); });
  world.console().Key(0x1B);
  EXPECT_EQ(RunReader(), ScreenResult::kBack);
}

// Many boards and threads, with mails, telegrams, one-line boards, new files,
// long lines and noise between them; the last entry is cut off.
LogBuilder ThreadsLog(unsigned seed) {
  // The standard fixes this generator's output for a seed, and plain remainders keep the log the
  // same on each library. Adding, removing or reordering a draw changes the log and so the stored
  // digests.
  std::mt19937 random(seed);
  LogBuilder log;
  log.Prompt("R").ReadSince();
  for (int board = 1; board <= 9; ++board) log.BoardResult(board, 9, "ボード名", "検索中");
  log.BoardResult(15, 1, "ひとこと", "検索中", true);
  int number = 100;
  for (int i = 0; i < 180; ++i) {
    const int board = 1 + static_cast<int>(random() % 9);
    const unsigned what = random() % 20;
    if (what == 0) {
      log.Mail({});
    } else if (what == 1) {
      log.Telegram("A1", "a", "x");
    } else if (what == 2) {
      log.BoardResult(15, 1, "ひとこと", "検索中", true).Line("  1 A1 a : b");
    } else if (what == 3) {
      log.Raw(std::string(random() % 300, ' ')).Line("");
    } else {
      ++number;
      // One of the twelve numbers before this one: for 113, 101 to 112. The first messages can
      // name numbers below 101, which no message has, so some searches fail.
      const int answered = number - 1 - static_cast<int>(random() % 12);
      const std::string title = random() % 3 == 0 ? "題" : "Re:" + std::to_string(answered) + ")題";
      std::vector<std::string> body(random() % 6, "本文です。");
      if (random() % 7 == 0) body.push_back(std::string(100 + random() % 200, 'x'));
      // Each ninth number is written as 0, such as 108, so answers to it find no message and
      // several messages share a number.
      log.Message({number % 9 == 0 ? 0 : number, "A" + std::to_string(random() % 5), "ねこ", board,
                   "ボード名", title, body});
    }
  }
  log.SearchEnd().Prompt("F").FileSince().BoardResult(4, 3, "エリア", "検索中");
  for (int i = 1; i <= 5; ++i) log.NewFile(i, "A.LZH", i, "A1", "説明");
  log.SearchEnd().Prompt("R").ReadSince().BoardResult(2, 1, "ボード名", "検索中");
  log.Message(OnBoard(2, 150, "Re:101)題")).Message(OnBoard(2, 151, "Re:150)題"));
  log.Raw("Message  #152 is from: A1 a\r\nSection    2: b   Date: 96/07/13");
  return log;
}

uint64_t Fnv(uint64_t hash, std::string_view bytes) {
  // FNV-1a: xor, then multiply, with overflow wrapping in unsigned arithmetic. The cast keeps
  // bytes from 0x80 up from being sign-extended.
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

// A digest of every entry's header fields, where the log stands after them,
// its body lines, and where the seeks and the thread searches from it end;
// taken when each header became a value of its own (a kind that names no
// board has sec 0), with every seek and search from a board message, a mail,
// a new-file notice and a one-line board's entry ending where it ended before.
TEST_F(SearchTest, EveryEntryReadsSeeksAndSearchesAsTheFixtureHasIt) {
  const std::pair<unsigned, uint64_t> fixture[] = {{1, 5022990178905608285ULL},
                                                   {2, 15713738289843511406ULL}};
  for (const auto& [seed, want] : fixture) {
    world.ScanAndOpen(ThreadsLog(seed));
    uint64_t digest = 14695981039346656037ULL;
    // The separator keeps 1 then 23 apart from 12 then 3. The order of the add calls is part of
    // the digest.
    auto add = [&](int64_t n) { digest = Fnv(digest, std::to_string(n) + ";"); };
    add(world.log().counts.entry_count);
    for (int32_t e = 0; e < world.log().counts.entry_count; ++e) {
      const int kind = ReadIndexRecordAt(world.log(), e).kind;
      const EntryHeader h = HeaderOf(world.browsing(), e);
      add(kind);
      add(h.sec);
      add(h.num);
      add(h.re_num);
      for (const std::string* field : {&h.id, &h.handle, &h.title, &h.keisyo, &h.brd_name}) {
        digest = Fnv(digest, *field + ";");
      }
      // Records the position HeaderOf left, so no other read of the log may come between them.
      add(world.log().log->Tell());
      ReadIndexRecordAt(world.log(), e);
      LineTable table;
      BuildLineTable(*world.log().log, kind, table);
      add(table.count);
      for (int i = 0; i < table.count; ++i)
        digest = Fnv(digest, ReadBodyLine(*world.log().log, table, i));
      const int sec = h.sec, num = h.num, re_num = h.re_num;
      for (int direction : {-1, 1}) {
        // Each seek or search moves current_entry, so it is set back to e before the next.
        current_entry = e;
        SeekBoard(direction);
        add(current_entry);
      }
      if (kind != kBoardMessage) continue;
      current_entry = e;
      add(FindAnswered(sec, re_num));
      add(current_entry);
      current_entry = e;
      add(FindAnswer(sec, num));
      add(current_entry);
    }
    EXPECT_EQ(digest, want) << "seed " << seed << " entries " << world.log().counts.entry_count;
  }
}

}  // namespace
}  // namespace vope
