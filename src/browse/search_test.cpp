#include "browse/search.h"

#include <gtest/gtest.h>

#include "browse/entry_list.h"
#include "browse/reader.h"
#include "support/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::MailFields;
using testing::MessageFields;
using testing::TestWorld;
using testing::U8;

MessageFields OnBoard(int board, int number, const std::string& title = "題") {
  return MessageFields{number, "A1", "a", board, "b", title, {"本文"}};
}

class SearchTest : public ::testing::Test {
 protected:
  void SeekBoard(int direction) { vope::SeekBoard(world.browsing(), direction); }
  int FindAnswer(int board, int number) {
    return vope::FindAnswer(world.browsing(), board, number);
  }
  int FindAnswered(int board, int number) {
    return vope::FindAnswered(world.browsing(), board, number);
  }
  int SearchThread(int direction, int board, int number) {
    return vope::SearchThread(world.browsing(), direction, board, number);
  }
  ScreenResult RunEntryList() { return vope::RunEntryList(world.browsing()); }
  ScreenResult RunReader() { return vope::RunReader(world.browsing()); }
  TestWorld world;
  int32_t& current_entry = world.log().current_entry;
};

TEST_F(SearchTest, SeekByBoard) {
  LogBuilder log;
  log.Message(OnBoard(3, 1)).Message(OnBoard(3, 2)).Message(OnBoard(5, 3)).Message(OnBoard(5, 4));
  log.Message(OnBoard(7, 5));
  world.ScanAndOpen(log);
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
  const std::tuple<int, int, int> cases[] = {{1, 1, 2}, {3, 1, 6}, {5, -1, 2}, {2, -1, 1}};
  for (const auto& [from, direction, to] : cases) {
    current_entry = from;
    SeekBoard(direction);
    EXPECT_EQ(current_entry, to) << from << " " << direction;
  }
}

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
  EXPECT_EQ(FindAnswer(5, 10), 0);
  EXPECT_EQ(current_entry, 1);
  EXPECT_EQ(FindAnswer(5, 10), 0);
  EXPECT_EQ(current_entry, 4);
  EXPECT_EQ(FindAnswer(5, 10), 1);
  EXPECT_EQ(current_entry, 4);
  current_entry = 5;
  EXPECT_EQ(FindAnswered(5, 11), 0);
  EXPECT_EQ(current_entry, 1);
  current_entry = 3;
  EXPECT_EQ(FindAnswered(6, 10), 1);  // the answered message stands in another board
  EXPECT_EQ(current_entry, 3);
  current_entry = 0;
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"見つかりませんでした")), std::string::npos);
  });
  world.console().Key('x');
  EXPECT_EQ(SearchThread(-1, 5, 0), 1);
  EXPECT_TRUE(world.console().ScriptDone());
}

TEST_F(SearchTest, AnswersOneAfterTheOtherFromTheList) {
  world.ScanAndOpen(Thread());
  world.console().Key('.').Then([&] {
    EXPECT_EQ(current_entry, 1);
    EXPECT_NE(world.screen().Row(11).find(U8(u8"これでよろしいですか？")), std::string::npos);
    EXPECT_EQ(world.screen().Row(1), "Message  #11 is from: A1 a");
  });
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
  world.console().Key('n').Key('x').Then([&] {
    EXPECT_EQ(current_entry, 4);
    EXPECT_EQ(world.screen().Row(4), U8(u8"本文"));
  });
  world.console().Keys("X").Then([&] { EXPECT_EQ(current_entry, 3); });
  world.console().Key(0x1B);
  EXPECT_EQ(RunReader(), ScreenResult::kBack);
}

}  // namespace
}  // namespace vope
