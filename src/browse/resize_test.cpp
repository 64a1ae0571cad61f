// A change of the terminal's size, or a stop, draws the entry list and the
// reader again, boxes over them too; a terminal that became too small is told
// to grow first.
#include <gtest/gtest.h>

#include "browse/entry_list.h"
#include "browse/reader.h"
#include "console/keys.h"
#include "platform/charset.h"
#include "support/browse/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::TestWorld;
using testing::U8;

class BrowseResizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogBuilder log;
    log.Message({1, "A1", "ねこ", 3, "b", "題1", {"本文の一行目"}});
    log.Message({2, "A1", "ねこ", 3, "b", "題2", {"二通目"}});
    world.ScanAndOpen(log);
  }
  std::string Row(int r) { return world.screen().Row(r); }
  TestWorld world;
};

TEST_F(BrowseResizeTest, TheListIsDrawnAgain) {
  world.console().Then([&] { world.Garble(); }).Key(kResizedKey).Then([&] {
    EXPECT_EQ(Row(4).substr(0, 9), "M003 0001");
    EXPECT_EQ(Row(5).substr(0, 9), "M003 0002");
    EXPECT_EQ(Row(6), "");
    EXPECT_EQ(Row(1), "Message  #1 is from: A1 " + U8(u8"ねこ"));
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kToChooser);
}

TEST_F(BrowseResizeTest, ABoxIsDrawnAgainOverItsScreen) {
  world.console().Key('\r').Key('q').Then([&] { world.Garble(); }).Key(kResizedKey).Then([&] {
    EXPECT_EQ(Row(4), U8(u8"本文の一行目"));  // the reader behind the question
    EXPECT_NE(Row(11).find(U8(u8"終了してよろしいですか？")), std::string::npos);
    EXPECT_NE(Row(13).find(U8(u8"はい")), std::string::npos);
  });
  world.console().Key('y');
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kEndProgram);
}

TEST_F(BrowseResizeTest, ATooSmallTerminalIsToldToGrowFirst) {
  world.console().Then([&] { world.console().SetSize(70, 25); }).Key(kResizedKey).Then([&] {
    // × takes two columns; the terminal draws it in one and the second stays blank.
    EXPECT_EQ(Row(0), U8(u8"画面を80桁× 25行以上にして下さい（ESCで終了）"));
    for (int r = 1; r < 25; ++r) EXPECT_EQ(Row(r), "") << r;  // the list is cleared away
  });
  // Other keys wait, an extended key too: Page Down's code is the byte of Q.
  world.console().Key('x').Extended(0x51).Key(' ');
  world.console().Then([&] { world.console().SetSize(80, 24); }).Key(kResizedKey);
  world.console().Then([&] { world.console().SetSize(100, 30); }).Key(kResizedKey).Then([&] {
    EXPECT_NE(Row(0).find(U8(u8"ＶＯＰＥ")), std::string::npos);
    EXPECT_EQ(Row(4).substr(0, 9), "M003 0001");
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kToChooser);
}

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// The reader keeps its top line when the size changes in the middle of a
// long entry, a box over it too, and after a wait for room; the list below it
// keeps its entry and its row.
TEST(BrowseResizeKeepsThePlace, TheReaderItsTopLineAndTheListItsEntryAndRow) {
  TestWorld world;
  LogBuilder log;
  for (int i = 0; i < 30; ++i) log.Message({i + 1, "A1", "ねこ", 3, "b", "題", {"短い"}});
  log.Message({31, "A1", "ねこ", 3, "b", "長い", Numbered(100)});
  world.ScanAndOpen(log);
  auto expect_top = [&](int top) {
    world.console().Then([&, top] {
      EXPECT_EQ(world.screen().Row(1).substr(0, 13), "Message  #31 ");
      EXPECT_EQ(world.screen().Row(4), "line " + std::to_string(top));
      EXPECT_EQ(world.screen().Row(23), top < 81 ? "line " + std::to_string(top + 19) : kEndMarker);
      EXPECT_NE(SjisFromUtf8(world.screen().Row(24)).find("  行 " + std::to_string(top + 1) + "-"),
                std::string::npos)
          << world.screen().Row(24);
    });
  };
  // The list's entry 31 on row 14: to row 14, then a page on.
  for (int i = 0; i < 10; ++i) world.console().Sent("\x1b[B");
  world.console().Sent("\x1b[6~");
  world.console().Sent("\r\r\r\x1b[B\x1b[B");  // the reader, 32 lines on
  expect_top(32);
  world.console().Then([&] { world.Garble(); }).Key(kResizedKey);
  expect_top(32);
  world.console().Sent("q").Then([&] { world.Garble(); }).Key(kResizedKey).Then([&] {
    EXPECT_NE(world.screen().Row(11).find(U8(u8"終了してよろしいですか？")), std::string::npos);
    EXPECT_EQ(world.screen().Row(4), "line 32");
  });
  world.console().Sent("n");
  expect_top(0);  // a box's answer draws the entry anew, from its start
  world.console().Sent("\x1b[6~\x1b[6~\x1b[6~\x1b[6~\x1b[6~");  // the last page
  expect_top(81);
  world.console().Then([&] { world.console().SetSize(80, 24); }).Key(kResizedKey);
  world.console().Then([&] { world.console().SetSize(80, 25); }).Key(kResizedKey);
  expect_top(81);
  world.console().Then([&] { EXPECT_EQ(world.screen().Row(22), "line 99"); });
  world.console().Sent("\x1b").Then([&] {
    EXPECT_EQ(world.log().current_entry, 30);
    EXPECT_EQ(world.screen().Row(14).substr(0, 9), "M003 0031");
    EXPECT_TRUE(world.screen().Attributes(14, 0).underline);
  });
  world.console().Then([&] { world.Garble(); }).Key(kResizedKey).Then([&] {
    EXPECT_EQ(world.log().current_entry, 30);
    EXPECT_EQ(world.screen().Row(14).substr(0, 9), "M003 0031");
    EXPECT_TRUE(world.screen().Attributes(14, 0).underline);
    EXPECT_EQ(world.screen().Row(4).substr(0, 9), "M003 0021");
    EXPECT_NE(world.screen().Row(24).find("31/31"), std::string::npos);
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kToChooser);
}

// After a stop the shell has drawn on the screen: the program draws it anew.
TEST_F(BrowseResizeTest, CtrlZStopsAndTheScreenIsDrawnAgainAfter) {
  world.console().Key('\r').Key('q').Then([&] { world.Garble(); }).Key(kSuspendKey).Then([&] {
    EXPECT_EQ(world.console().suspends(), 1);
    EXPECT_EQ(Row(4), U8(u8"本文の一行目"));
    EXPECT_NE(Row(11).find(U8(u8"終了してよろしいですか？")), std::string::npos);
    EXPECT_EQ(Row(20), "");
  });
  world.console().Key('y');
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kEndProgram);
}

}  // namespace
}  // namespace vope
